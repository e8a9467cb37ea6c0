// The ninja mission types and clans: their names, blocks and prices.
#include "source/interactions/ninjaclan.h"

#include <cstdint>

#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "source/interactions/ninjaclanmanager.h"

namespace {

// Turns mission names into numbers and back, reads the mission type and clan blocks through key
// tables, and prices missions. A name's position here is its number, so the order must match
// ENinjaMissionType. A price joins both kinds of data: the type's cost, fetched from the manager,
// times a base value made from the clan's ability and stealth.
const char* const TYPE_NAMES[NINJA_MISSION_TYPE_COUNT] = {
    "idle",
    "assasinate",
    "protect",
    "kidnap",
    "free_hostage",
    "weaken_defenses",
    "undermine_faction",
    "burn_manufactory",
    "undermine_honor",
};

}  // namespace

int32_t CNinjaMissionTypeFromName(const std::string& name) {
    for (int32_t i = 0; i < NINJA_MISSION_TYPE_COUNT; ++i) {
        if (name == TYPE_NAMES[i]) return i;
    }
    return NINJA_MISSION_TYPE_COUNT;
}

const char* GetNinjaMissionTypeName(int32_t number) {
    return number >= 0 && number < NINJA_MISSION_TYPE_COUNT ? TYPE_NAMES[number] : "";
}

void CNinjaMissionType::ReadField(CParser& parser, int keyId) {
    typedef CNinjaMissionType T;
    // Built once and shared by all objects of the class, so each handler works on the object
    // passed to it and captures nothing.
    static const CKeyTable<T> KEYS(
        {{TOKEN_TYPE, KEY_VALUE,
          [](T& t, CParser& p) {
              if (!p.ReadString(t.m_name)) return;
              // Name and number are set together. An unknown name gives 9, by which ReadDatabase
              // recognises the block and leaves it out.
              t.m_number = CNinjaMissionTypeFromName(t.m_name);
          }},
         {TOKEN_COST, KEY_VALUE, [](T& t, CParser& p) { p.ReadFixedPoint(t.m_cost); }},
         {TOKEN_TIME, KEY_VALUE, [](T& t, CParser& p) { p.ReadInt(t.m_time); }},
         {TOKEN_DIFFICULTY, KEY_VALUE, [](T& t, CParser& p) { p.ReadInt(t.m_difficulty); }},
         {TOKEN_DISCOVERY_CHANCE, KEY_VALUE, [](T& t, CParser& p) { p.ReadInt(t.m_discoveryChance); }}},
        {KEY_ANY, [](T& t, CParser& p) { t.CDefinitionReader::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CNinjaClan::ReadField(CParser& parser, int keyId) {
    typedef CNinjaClan T;
    static const CKeyTable<T> KEYS(
        {{TOKEN_NAME, KEY_VALUE, [](T& t, CParser& p) { p.ReadString(t.m_name); }},
         {TOKEN_ABILITY, KEY_VALUE, [](T& t, CParser& p) { p.ReadInt(t.m_ability); }},
         {TOKEN_STEALTH, KEY_VALUE, [](T& t, CParser& p) { p.ReadInt(t.m_stealth); }}},
        {KEY_ANY, [](T& t, CParser& p) { t.CDefinitionReader::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

CFixedPoint CNinjaClan::GetBaseValue() const {
    // Ability 4 and stealth 3 give 5 x 4 x 100 = 2000 raw, that is 2.000. The added ones keep a
    // clan with 0 in both at 0.100 instead of 0.
    const int64_t raw = (static_cast<int64_t>(m_ability) + 1) * (static_cast<int64_t>(m_stealth) + 1) * 100;
    return CFixedPoint::FromRaw(static_cast<int32_t>(static_cast<uint32_t>(raw)));
}

CFixedPoint CNinjaClan::GetMissionCost(int32_t type) const {
    const CNinjaClanManager* manager = CNinjaClanManager::GetExisting();
    // GetMissionType, unlike GetRecordType, returns null for a type the file did not define, so
    // such a mission costs 0, as it does while no manager exists.
    const CNinjaMissionType* slot = manager ? manager->GetMissionType(type) : nullptr;
    if (!slot) return CFixedPoint();
    return slot->GetCost() * GetBaseValue();
}
