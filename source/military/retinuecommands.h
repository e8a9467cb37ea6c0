// The commands that form armies and retinues: a new army formed of regiments, a retinue recruited or cut
// back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/objectref.h"
#include "brennagardlib/session/declaredcommand.h"
#include "source/characters/characterorder.h"

class CCharacter;
class CUnit;

// Who is told of an army that create_unit formed (the in-game screen, which selects a new army of its
// own player); the context is handed back. Null removes the handler.
using ArmyFormedHandler = void (*)(CUnit* army, void* context);
void SetArmyFormedHandler(ArmyFormedHandler handler, void* context);
// The handler's context while one is installed, else null.
void* GetArmyFormedContext();

// create_unit: the character forms a new army in the province out of regiments that stand elsewhere.
// Invalid for a reference to no character, a province id outside the game's table, or a regiment number
// that was never handed out; a regiment that has meanwhile gone is skipped. Another machine may send it
// only for its own player's character, and only with regiments that character owns.
class CCreateUnitCommand : public TDeclaredCommand<CCreateUnitCommand, CWorldCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CCreateUnitCommand() = default;
    // `aiNumber` is handed to the character's AI with the new army.
    CCreateUnitCommand(const CCharacter* character, int32_t provinceId, int32_t aiNumber,
                       const std::vector<int32_t>& regiments);
    void Execute() override;

protected:
    bool IsValidHere() const override;
    bool IsAllowedFrom(const SCommandSender& sender, std::string& reason) const override;

private:
    CNamedObjectRef m_character;
    int32_t m_province = -1;
    int32_t m_aiNumber = 0;
    std::vector<int32_t> m_regiments;
};

// recruit: the character hires a wandering ronin band (its index in the manager's bands; it must stand in
// a province he owns) or, with retinue -1, queues one regiment of the first kind asked for (cavalry before
// infantry before arquebusiers). Another machine may send it only for its own player's character.
class CRecruitCommand : public TDeclaredCommand<CRecruitCommand, CWorldCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CRecruitCommand() = default;
    CRecruitCommand(const CCharacter* character, int32_t retinue, int32_t cavalry, int32_t infantry,
                    int32_t arquebus);
    void Execute() override;
    // The kind a new retinue takes: 1 cavalry, 0 infantry, 2 arquebusiers, -1 none asked for.
    int32_t GetNewRetinueKind() const;
    const CNamedObjectRef& GetCharacter() const { return m_character; }
    // The band's index, or -1 for single regiments.
    int32_t GetRetinue() const { return m_retinue; }
    int32_t GetCavalry() const { return m_cavalry; }
    int32_t GetInfantry() const { return m_infantry; }
    int32_t GetArquebus() const { return m_arquebus; }

protected:
    bool IsValidHere() const override;
    bool IsAllowedFrom(const SCommandSender& sender, std::string& reason) const override;

private:
    CNamedObjectRef m_character;
    int32_t m_retinue = -1;
    int32_t m_infantry = 0;
    int32_t m_cavalry = 0;
    int32_t m_arquebus = 0;
};

// cancel_retinue: regiments still queued in a recruitment of single regiments (not a hired band) are
// struck off from the end of its queue. Invalid for an id the retinue manager does not hold. Another
// machine may send it only for a recruitment its player's character owns.
class CCancelRetinueCommand : public TDeclaredCommand<CCancelRetinueCommand, CWorldCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CCancelRetinueCommand() = default;
    CCancelRetinueCommand(int32_t retinueId, int32_t cavalry, int32_t infantry, int32_t arquebus);
    void Execute() override;

protected:
    bool IsValidHere() const override;
    bool IsAllowedFrom(const SCommandSender& sender, std::string& reason) const override;

private:
    int32_t m_retinue = -1;
    int32_t m_infantry = 0;
    int32_t m_cavalry = 0;
    int32_t m_arquebus = 0;
};
