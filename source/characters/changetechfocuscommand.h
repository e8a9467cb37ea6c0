// CChangeTechFocusCommand: change_techfocus_command, the order that sets a character's technology focus in
// one technology group.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/objectref.h"
#include "brennagardlib/session/declaredcommand.h"
#include "source/characters/characterorder.h"

class CCharacter;

// The owner's focus entry of the technology group becomes the technology. Valid for an owner who is a
// character and a group of his focus list (one entry per technology group); a group outside it is logged
// and refused, so that nothing is written outside the list. Another machine may send it only for its
// player's character.
class CChangeTechFocusCommand : public TDeclaredCommand<CChangeTechFocusCommand, CCharacterOrder> {
public:
    static const SCommandDeclaration& Declaration();
    CChangeTechFocusCommand() : CChangeTechFocusCommand(nullptr, 0, 0) {}
    CChangeTechFocusCommand(const CCharacter* owner, int32_t group, int32_t technology);
    void Execute() override;

protected:
    bool IsValidHere() const override;
    bool IsAllowedFor(const CCharacter* character, std::string& reason) const override;

private:
    CNamedObjectRef m_owner;
    int32_t m_group = 0;
    int32_t m_technology = 0;
};
