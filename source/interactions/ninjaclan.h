// The static data of the ninja clans read from "ninjas.txt": the mission types by number and the clans,
// with the price of a mission.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/script/persistent.h"

// The mission type numbers, the positions of their names in the fixed table of names.
enum ENinjaMissionType : int32_t {
    NINJA_IDLE = 0,
    NINJA_ASSASSINATE = 1,
    NINJA_PROTECT = 2,
    NINJA_KIDNAP = 3,
    NINJA_FREE_HOSTAGE = 4,
    NINJA_WEAKEN_DEFENSES = 5,
    NINJA_UNDERMINE_FACTION = 6,
    NINJA_BURN_MANUFACTORY = 7,
    NINJA_UNDERMINE_HONOR = 8,
    // The number of types; also the number a name outside the table gets.
    NINJA_MISSION_TYPE_COUNT = 9
};

// The number of the first table name equal to the name (exact bytes), or 9 when none is.
int32_t CNinjaMissionTypeFromName(const std::string& name);
// The table's name of the number 0..8; an empty text for any other number.
const char* GetNinjaMissionTypeName(int32_t number);

// One "ninja_mission" block: what a mission of a type costs, how long it takes and how hard it is.
class CNinjaMissionType : public CDefinitionReader {
public:
    CNinjaMissionType() = default;
    // A type that no block defined: number n, everything else 0.
    explicit CNinjaMissionType(int32_t number) : m_number(number) {}

    // "type" (the name, which also sets the number), "cost", "time", "difficulty", "discovery_chance".
    void ReadField(CParser& parser, int keyId) override;

    const std::string& GetName() const { return m_name; }
    int32_t GetNumber() const { return m_number; }
    int32_t GetDifficulty() const { return m_difficulty; }
    int32_t GetDiscoveryChance() const { return m_discoveryChance; }
    int32_t GetTime() const { return m_time; }
    CFixedPoint GetCost() const { return m_cost; }

private:
    std::string m_name;
    int32_t m_number = NINJA_MISSION_TYPE_COUNT;
    int32_t m_difficulty = 0;
    int32_t m_discoveryChance = 0;
    int32_t m_time = 0;
    CFixedPoint m_cost;
};

// One "ninja_clan" block: a band of agents with its ability and stealth.
class CNinjaClan : public CDefinitionReader {
public:
    explicit CNinjaClan(int32_t index = 0) : m_index(index) {}

    // "name", "ability", "stealth".
    void ReadField(CParser& parser, int keyId) override;

    // (ability + 1) x (stealth + 1) / 10: raw (ability + 1) x (stealth + 1) x 100.
    CFixedPoint GetBaseValue() const;
    // The price of a mission of the type number: the type's cost times the base value; 0 for a number
    // without a type.
    CFixedPoint GetMissionCost(int32_t type) const;

    int32_t GetIndex() const { return m_index; }
    const std::string& GetName() const { return m_name; }
    int32_t GetAbility() const { return m_ability; }
    int32_t GetStealth() const { return m_stealth; }
    void SetAbility(int32_t ability) { m_ability = ability; }
    void SetStealth(int32_t stealth) { m_stealth = stealth; }

private:
    int32_t m_index;
    std::string m_name;
    int32_t m_ability = 0;
    int32_t m_stealth = 0;
};
