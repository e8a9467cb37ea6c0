// CClaimCommand: its declaration, validity, the sender's right and effect.
#include "source/characters/claimcommand.h"

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"
#include "source/world/worldlists.h"

// Carries a character's claim of victory as a recorded command that keeps only a reference to him.
// Validity and execution each resolve that reference anew, so a claim whose character can no
// longer be found does nothing.
const SCommandDeclaration& CClaimCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CClaimCommand::m_character>(TOKEN_CHARACTER),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_CLAIM, SENDER_ANYONE, COMMAND_RECORDED, FIELDS, COMMAND_OWN_KEYS_FIRST);
    return DECLARATION;
}

CClaimCommand::CClaimCommand() : m_character(GetNullCharacter()) {}

CClaimCommand::CClaimCommand(const CObjectRef& character) { m_character.SetId(character.GetId()); }

// A realm share exactly equal to the percentage is enough; a reference that resolves to nothing
// makes the claim invalid.
bool CClaimCommand::IsValidHere() const {
    const CCharacter* character = ResolveCharacterRef(m_character);
    return character && character->GetRealmSharePercent() >= NDefines::NCharacter::VICTORY_CONTROL_PERCENTAGE;
}

bool CClaimCommand::IsAllowedFrom(const SCommandSender& sender, std::string& reason) const {
    // Without the null test a sender holding no character would match a command whose own
    // reference is null.
    if (!sender.character.IsNull() && sender.character == m_character.GetId()) return true;
    reason = "its player does not hold character " + std::to_string(m_character.GetId().GetId());
    return false;
}

void CClaimCommand::Execute() {
    CCharacter* character = ResolveCharacterRef(m_character);
    CWorldLists* lists = GetWorldLists();
    if (lists && character) lists->StartClaim(character);
}
