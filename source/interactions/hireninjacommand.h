// CHireNinjaCommand: a character sends the ninja clan that works for him on a mission, or calls it back.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/objectref.h"
#include "brennagardlib/session/declaredcommand.h"
#include "source/characters/characterorder.h"

class CCharacter;
class CProvince;

// hire_ninja_command: valid when the clan's record has the character as its employer and either the
// mission type is 0 while the clan is on a mission (calling it back), or the clan waits idle, the
// character can pay the clan's price for the type and the target and province suit it. Executing it
// takes the price from him (also for a call-back, which costs the idle mission's price) and starts the
// mission, or sends the clan on to a new employer. Another machine may send it only for its player's own
// character, with a clan and a type that exist.
class CHireNinjaCommand : public TDeclaredCommand<CHireNinjaCommand, CCharacterOrder> {
public:
    static const SCommandDeclaration& Declaration();
    CHireNinjaCommand() = default;
    CHireNinjaCommand(const CCharacter* employer, int32_t clan, int32_t missionType, const CCharacter* target,
                      const CProvince* province);
    void Execute() override;

protected:
    bool IsValidHere() const override;
    bool IsAllowedFor(const CCharacter* character, std::string& reason) const override;

private:
    CNamedObjectRef m_character;
    CNamedObjectRef m_target;
    int32_t m_province = 0;
    int32_t m_mission = 0;
    int32_t m_clan = 0;
};
