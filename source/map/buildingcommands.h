// The building commands: a building ordered in a castle or torn down.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/objectref.h"
#include "brennagardlib/session/declaredcommand.h"
#include "source/characters/characterorder.h"

class CBuilding;
class CProvince;
class CSettlement;

// The fields and checks the two building commands share: the building type by its index and the
// province by its id (0: none, and then not written). An index or id outside its table resolves to the
// null building or to no province, which makes the command invalid. Another machine may send them only
// for a province its player's character owns.
class CBuildingOrder : public CWorldCommand {
public:
    // The building type of the index (the null building outside the table).
    CBuilding* GetBuilding() const;
    // The province of the id, or null when the id is outside the game's table.
    CProvince* GetProvince() const;
    int32_t GetBuildingIndex() const { return m_building; }
    int32_t GetProvinceId() const { return m_province; }

protected:
    explicit CBuildingOrder(int32_t typeId) : CWorldCommand(typeId) {}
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
