// CCharacterOrder: the right of another machine to send an order for a character; character references.
#include "source/characters/characterorder.h"

#include "brennagardlib/core/objectref.h"
#include "source/characters/character.h"

CNamedObjectRef CharacterRef(const CCharacter* character) {
    CNamedObjectRef reference;
    reference.SetId(character ? character->GetId() : CId());
    reference.SetName(character ? character->GetDisplayName() : std::string());
    return reference;
}

CCharacter* ResolveCharacterRef(const CNamedObjectRef& reference) {
    // The lookup goes by id alone. The name carried in the reference is not compared, so a
    // differing name does not stop it from resolving.
    CCharacter* character = GetCharacterById(reference.GetId());
    // An invalid character becomes null here, so callers need a single test.
    return character && character->IsValid() ? character : nullptr;
}

CCharacter* SenderCharacter(const SCommandSender& sender) {
    if (sender.character.IsNull()) return nullptr;
    CCharacter* character = GetCharacterById(sender.character);
    return character && character->IsValid() ? character : nullptr;
}

SSenderNeeds CWorldCommand::GetSenderNeeds() const {
    SSenderNeeds needs;
    needs.world = true;
    return needs;
}

SSenderNeeds CCharacterOrder::GetSenderNeeds() const {
    SSenderNeeds needs;
    needs.world = true;
    // IsAllowedFrom hands on the sender's character without a null test and relies on this need
    // being declared.
    needs.character = true;
    needs.namedInRefusal = true;
    return needs;
}

bool CCharacterOrder::IsAllowedFrom(const SCommandSender& sender, std::string& reason) const {
    return IsAllowedFor(SenderCharacter(sender), reason);
}

// Ids are compared, not names. The character is dereferenced untested, so it must not be null; the
// reason is written only on refusal and keeps its old text when the result is true.
bool CCharacterOrder::IsActingFor(const CCharacter* character, const CObjectRef& actor, std::string& reason) {
    if (character->GetId() == actor.GetId()) return true;
    reason = NotActingFor(actor.GetId());
    return false;
}
