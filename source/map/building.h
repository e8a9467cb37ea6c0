// CBuilding: a building type a castle can have built, and the holding types the types belong to.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "source/map/modifier.h"

class CConditionBlock;
class CParser;

// The holding types: the block of the building file a type is defined in, and the kind of a settlement.
enum EHoldingType : int32_t {
    HOLDING_CASTLE = 0,
    HOLDING_CITY = 1,
    HOLDING_TEMPLE = 2,
    HOLDING_TRADE_POST = 3,
    HOLDING_NONE = 4,
};
constexpr int32_t HOLDING_TYPE_COUNT = 4;

// The holding type of a keyword (`castle`, `city`, `temple`, `trade_post`); HOLDING_NONE for any other.
int32_t HoldingTypeFromKeyword(const std::string& keyword);
// "castle", "city", "temple", "trade_post", else "none".
const char* HoldingTypeName(int32_t holdingType);

// A building type of the building file: a modifier set that its castle adds to its own, a cost and a build
// time, the buildings it needs and those that forbid it, and its flags. Owned by the building database;
// settlements, constructions and commands refer to it by pointer or by index.
class CBuilding : public CModifier {
public:
    // A type of that name at the index of the database, defined in the block of the holding type. Its
    // name becomes a keyword token (settlements write their buildings by it) and its display name is
    // the name's localised text.
    CBuilding(const std::string& name, int32_t index, int32_t holdingType);
    ~CBuilding() override;

    // The keys of a building block: flags, cost, time, technology, trigger, faction, the name lists of
    // prerequisites and exclusions; every other key is a modifier value.
    void ReadField(CParser& parser, int keyId) override;
    // The display name.
    std::string GetName() const override;
    // The localised text of name + "_short" and of name + "_desc".
    std::string GetShortName() const;
    std::string GetDescription() const;
    // False only for the null building "nobuilding".
    virtual bool IsValid() const { return true; }

    // Turns the prerequisite and exclusion names into types (a name of no type gives the null building,
    // which no settlement ever has; a name of the type itself is dropped) and frees the names.
    void ResolveLinks();
    // Stores the AI's judgement of the set: its AI value without a province, divided by 1000.
    void CacheAIValue();

    int32_t GetToken() const { return m_token; }
    const std::string& GetKey() const { return m_name; }
    const std::string& GetFactionName() const { return m_factionName; }
    // 0 buddhist, 1 shinto, 2 christian, 3 none.
    int32_t GetReligion() const { return m_religion; }
    int32_t GetIndex() const { return m_index; }
    int32_t GetHoldingType() const { return m_holdingType; }
    bool IsTradePostBuilding() const { return m_holdingType == HOLDING_TRADE_POST; }
    bool IsCapital() const { return m_capital; }
    bool IsPort() const { return m_port; }
    bool IsOnMap() const { return m_onMap; }
    bool NeedsConfirm() const { return m_confirm; }
    // 1 or more: buildable only in western provinces.
    int32_t GetTechnology() const { return m_technology; }
    CFixedPoint GetBuildCost() const { return m_buildCost; }
    // Days.
    int32_t GetBuildTime() const { return m_buildTime; }
    float GetAIValueCache() const { return m_aiValue; }
    int32_t GetMonthlyCount() const { return m_monthlyCount; }
    void IncrementMonthlyCount() { ++m_monthlyCount; }
    void ResetMonthlyCount() { m_monthlyCount = 0; }
    const std::vector<CBuilding*>& GetPrerequisites() const { return m_prerequisites; }
    const std::vector<CBuilding*>& GetExclusions() const { return m_exclusions; }
    // The condition block of `trigger`, or null when the block had none.
    const CConditionBlock* GetTrigger() const { return m_trigger.get(); }

private:
    void ReadNames(CParser& parser, std::vector<std::string>& names);
    static std::vector<CBuilding*> ResolveNames(const std::vector<std::string>& names, const CBuilding* self);

    int32_t m_token;
    std::string m_name;
    std::string m_displayName;
    std::string m_factionName;
    int32_t m_religion;
    int32_t m_index;
    bool m_capital = false;
    bool m_port = false;
    float m_aiValue = 0.0f;
    CFixedPoint m_buildCost;
    int32_t m_buildTime = 1;
    int32_t m_holdingType;
    bool m_onMap = false;
    int32_t m_monthlyCount = 0;
    std::unique_ptr<CConditionBlock> m_trigger;
    std::vector<CBuilding*> m_prerequisites;
    std::vector<std::string> m_prerequisiteNames;
    std::vector<CBuilding*> m_exclusions;
    std::vector<std::string> m_exclusionNames;
    bool m_confirm = false;
    int32_t m_technology = 0;
};

// The null building "nobuilding": index 0, holding type castle; what every failed lookup answers.
class CNullBuilding : public CBuilding {
public:
    CNullBuilding();
    bool IsValid() const override { return false; }
};
