// add_character_message_interest_command: a player follows or ignores a character's messages.
#include "source/application/messageinterestcommand.h"

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/session/sessionrole.h"
#include "source/characters/character.h"

namespace {

// The character the reference names, or null when it names none.
CCharacter* Resolve(const CObjectRef& reference) {
    // A character that is found must also pass IsValid, so callers need one null test for both a
    // missing and an invalid character.
    CCharacter* character = GetCharacterById(reference.GetId());
    return character && character->IsValid() ? character : nullptr;
}

// Has the form CCharacter calls through the pointer set in RegisterMaker; the new command is
// returned as a raw pointer, so whoever receives it must take it over.
CCommand* MakeCommand(const CCharacter* player, const CCharacter* actor, bool positive) {
    return new CAddCharacterMessageInterestCommand(player, actor, positive);
}

}  // namespace

const SCommandDeclaration& CAddCharacterMessageInterestCommand::Declaration() {
    typedef CAddCharacterMessageInterestCommand C;
    static constexpr SRecordField FIELDS[] = {
        RecordField<&C::m_character>(TOKEN_CHARACTER),
        RecordField<&C::m_actor>(TOKEN_ACTOR),
        RecordField<&C::m_positive>(TOKEN_POSITIVE),
    };
    // The sender class is wide; IsAllowedFrom narrows it to the sender's own character. The
    // declaration is static because callers get a reference to it.
    static constexpr SCommandDeclaration DECLARATION = DeclareCommand(
        TOKEN_ADD_CHARACTER_MESSAGE_INTEREST_COMMAND, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS);
    return DECLARATION;
}

CAddCharacterMessageInterestCommand::CAddCharacterMessageInterestCommand()
    : m_character(GetNullCharacter()), m_actor(GetNullCharacter()) {}

// The casts only drop const for the reference members; Execute later changes the character's
// interest list, but not through these pointers: it looks both characters up again by id.
CAddCharacterMessageInterestCommand::CAddCharacterMessageInterestCommand(const CCharacter* character,
                                                                         const CCharacter* actor,
                                                                         bool positive)
    : m_character(const_cast<CCharacter*>(character)),
      m_actor(const_cast<CCharacter*>(actor)),
      m_positive(positive) {}

void CAddCharacterMessageInterestCommand::RegisterMaker() {
    CCharacter::SetMessageInterestCommandMaker(&MakeCommand);
    CCharacter::InstallMessageSubjectTest();
}

bool CAddCharacterMessageInterestCommand::IsValidHere() const {
    return Resolve(m_character) && Resolve(m_actor);
}

bool CAddCharacterMessageInterestCommand::IsAllowedFrom(const SCommandSender& sender,
                                                        std::string& reason) const {
    // The null test comes first so that a sender without a character is refused even if the
    // command names a null id.
    if (!sender.character.IsNull() && sender.character == m_character.GetId()) return true;
    reason = "its player is not character " + std::to_string(m_character.GetId().GetId());
    return false;
}

void CAddCharacterMessageInterestCommand::Execute() {
    CCharacter* character = Resolve(m_character);
    CCharacter* actor = Resolve(m_actor);
    // Looks both up again rather than relying on IsValidHere, so the command does nothing if
    // either no longer resolves.
    if (!character || !actor) return;
    if (m_positive) {
        character->AddMessageInterest(actor);
    } else {
        // m_positive starts as false, so a command whose flag was never set ends up here.
        character->RemoveMessageInterest(actor);
    }
}
