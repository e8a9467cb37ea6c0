// CChangeTechFocusCommand: its declaration, validity, the sender's right and effect.
#include "source/characters/changetechfocuscommand.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"
#include "source/characters/characterorder.h"

// Both tables are static constexpr, so the returned reference stays good after the call and each
// call gives the same object.
const SCommandDeclaration& CChangeTechFocusCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CChangeTechFocusCommand::m_owner>(TOKEN_OWNER),
        RecordField<&CChangeTechFocusCommand::m_group>(TOKEN_TECHNOLOGY_GROUP),
        RecordField<&CChangeTechFocusCommand::m_technology>(TOKEN_TECHNOLOGY),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_CHANGE_TECHFOCUS_COMMAND, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS);
    return DECLARATION;
}

// The owner is kept as a reference, not a pointer, so the methods below resolve it again each
// time; the default constructor passes null here.
CChangeTechFocusCommand::CChangeTechFocusCommand(const CCharacter* owner, int32_t group, int32_t technology)
    : m_owner(CharacterRef(owner)), m_group(group), m_technology(technology) {}

bool CChangeTechFocusCommand::IsValidHere() const {
    const CCharacter* owner = ResolveCharacterRef(m_owner);
    // An owner that does not resolve is refused without a log line, unlike a bad group.
    if (!owner) return false;
    // With 5 focus entries, groups 0 to 4 pass, while -1 and 5 are logged and refused.
    if (m_group >= 0 && m_group < owner->GetTechnologyFocusCount()) return true;
    Log("changetechfocuscommand", __LINE__, LOGCAT_ERROR)
        << "Command change_techfocus_command not carried out: technology group " << m_group
        << " is not one of the " << owner->GetTechnologyFocusCount() << " groups" << std::endl;
    return false;
}

void CChangeTechFocusCommand::Execute() {
    CCharacter* owner = ResolveCharacterRef(m_owner);
    // The result is dropped: a group outside the list changes nothing here either.
    if (owner) owner->SetTechnologyFocus(m_group, m_technology);
}

// Only the owner decides the right to send; group and technology play no part.
bool CChangeTechFocusCommand::IsAllowedFor(const CCharacter* character, std::string& reason) const {
    return IsActingFor(character, m_owner, reason);
}
