// The province commands: a building ordered in a castle or torn down, a new army formed of regiments,
// a retinue recruited or cut back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/objectref.h"

#include "brennagardlib/session/declaredcommand.h"
#include "source/application/controlcommand.h"

class CBuilding;
class CCharacter;
class CProvince;
class CSettlement;
class CSubUnit;
class CUnit;

// The fields and checks the two building commands share: the building type by its index and the
// province by its id (0: none, and then not written). An index or id outside its table resolves to the
// null building or to no province, which makes the command invalid. Another machine may send them only
// for a province its player's character owns.
class CBuildingOrder : public CControlCommand {
public:
    // The building type of the index (the null building outside the table).
    CBuilding* GetBuilding() const;
    // The province of the id, or null when the id is outside the game's table.
    CProvince* GetProvince() const;
    int32_t GetBuildingIndex() const { return m_building; }
    int32_t GetProvinceId() const { return m_province; }

protected:
    explicit CBuildingOrder(int32_t typeId) : CControlCommand(typeId) {}
    // Takes the index of the building type and the id of the settlement's province.
    void SetTarget(const CBuilding* building, const CSettlement* settlement);
    CBuildingOrder(const CBuildingOrder& other) = default;
    bool IsAllowedFrom(const SCommandSender& sender, std::string& reason) const override;

    int32_t m_building = 0;
    int32_t m_province = 0;
};

// constructbuilding: the castle of the province starts the building at once, for its build time, and
// the owner pays the cost. Valid while no construction is under way there (a stalled one is replaced).
class CConstructBuildingCommand : public TDeclaredCommand<CConstructBuildingCommand, CBuildingOrder> {
public:
    static const SCommandDeclaration& Declaration();
    CConstructBuildingCommand() : CConstructBuildingCommand(nullptr, nullptr) {}
    CConstructBuildingCommand(const CBuilding* building, const CSettlement* settlement);
    void Execute() override;

protected:
    bool IsValidHere() const override;
};

// destroybuilding: the castle of the province loses the building. Valid while the castle has it.
class CDestroyBuildingCommand : public TDeclaredCommand<CDestroyBuildingCommand, CBuildingOrder> {
public:
    static const SCommandDeclaration& Declaration();
    CDestroyBuildingCommand() : CDestroyBuildingCommand(nullptr, nullptr) {}
    CDestroyBuildingCommand(const CBuilding* building, const CSettlement* settlement);
    void Execute() override;

protected:
    bool IsValidHere() const override;
};

// create_unit: the character forms a new army in the province out of regiments that stand elsewhere.
// Invalid for a reference to no character, a province id outside the game's table, or a regiment number
// that was never handed out; a regiment that has meanwhile gone is skipped. Another machine may send it
// only for its own player's character, and only with regiments that character owns.
class CCreateUnitCommand : public TDeclaredCommand<CCreateUnitCommand, CControlCommand> {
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
class CRecruitCommand : public TDeclaredCommand<CRecruitCommand, CControlCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CRecruitCommand() = default;
    CRecruitCommand(const CCharacter* character, int32_t retinue, int32_t cavalry, int32_t infantry,
                    int32_t arquebus);
    void Execute() override;
    // The kind a new retinue takes: 1 cavalry, 0 infantry, 2 arquebusiers, -1 none asked for.
    int32_t GetNewRetinueKind() const;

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
class CCancelRetinueCommand : public TDeclaredCommand<CCancelRetinueCommand, CControlCommand> {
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
