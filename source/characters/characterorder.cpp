// CCharacterOrder: the right of another machine to send an order for a character; character references.
#include "source/characters/characterorder.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/objectref.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/session/commanddeclaration.h"
#include "brennagardlib/session/sessionrole.h"
#include "source/characters/character.h"

namespace {

const char* const SOURCE = "characterorder";

}  // namespace

CNamedObjectRef CharacterRef(const CCharacter* character) {
    CNamedObjectRef reference;
    reference.SetId(character ? character->GetId() : CId());
    reference.SetName(character ? character->GetDisplayName() : std::string());
    return reference;
}

CCharacter* ResolveCharacterRef(const CNamedObjectRef& reference) {
    CCharacter* character = GetCharacterById(reference.GetId());
    return character && character->IsValid() ? character : nullptr;
}

bool CCharacterOrder::IsValid() const { return IsSenderAllowed() && IsValidHere(); }

bool CCharacterOrder::IsSenderAllowed() const {
    // Made on this machine: the player's own order or the AI's.
    if (!GetSender()) return true;
    CSessionRole* context = GetSessionRole();
    // Only the host checks: every other machine runs the host's ordered stream, checked there.
    if (context && !context->IsHost()) return true;
    const int32_t machine = GetMachineId();
    const CCharacter* character = context ? context->GetMachineCharacter(machine) : nullptr;
    const SCommandDeclaration* declaration = GetDeclaration();
    std::string reason;
    if (!context) {
        reason = "no game";
    } else if (declaration && declaration->senderRule == SENDER_HOST) {
        reason = "only the host may send it";
    } else if (!character || !character->IsValid()) {
        reason = "its machine plays no character";
    } else if (IsAllowedFor(character, reason)) {
        return true;
    }
    const std::string who =
        character && character->IsValid() ? " (" + character->GetDisplayName() + ")" : std::string();
    Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Refused command " << GetTokenText(GetType()) << " from machine "
                                        << machine << who << ": " << reason << std::endl;
    return false;
}

bool CCharacterOrder::IsActingFor(const CCharacter* character, const CObjectRef& actor, std::string& reason) {
    if (character->GetId() == actor.GetId()) return true;
    reason = "its character is not character " + std::to_string(actor.GetId().GetId());
    return false;
}
