// CSubUnitType: a regiment type and its script block.
#include "source/military/subunittype.h"

#include <algorithm>

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"

CSubUnitType::CSubUnitType(const std::string& name, int32_t index) : m_name(name), m_index(index) {}

CSubUnitType::~CSubUnitType() = default;

std::string CSubUnitType::GetDisplayName() const { return LocalizeKey(m_name); }

std::string CSubUnitType::GetCategoryName() const {
    return LocalizeKey(m_category == REGIMENT_CAVALRY        ? "CAVALRY"
                       : m_category == REGIMENT_ARQUEBUSIERS ? "ARQUEBUSIERS"
                                                             : "INFANTRY");
}

std::string CSubUnitType::GetDescription() const { return LocalizeKey(m_name + "DESCR"); }

CFixedPoint CSubUnitType::GetStatSum() const {
    int32_t sum = 0;
    for (int32_t stat : m_stats) sum += stat;
    return CFixedPoint(sum);
}

void CSubUnitType::WriteFields(CWriter& writer) const {
    writer.WriteKeyword(TOKEN_TYPE, m_category == REGIMENT_CAVALRY        ? TOKEN_CAVALRY
                                    : m_category == REGIMENT_ARQUEBUSIERS ? TOKEN_ARTILLERY
                                                                          : TOKEN_INFANTRY);
    writer.WriteInt(TOKEN_MANEUVER, m_maneuver);
    static const int STAT_KEYS[6] = {TOKEN_OFFENSIVE_MORALE, TOKEN_DEFENSIVE_MORALE, TOKEN_OFFENSIVE_FIRE,
                                     TOKEN_DEFENSIVE_FIRE,   TOKEN_OFFENSIVE_SHOCK,  TOKEN_DEFENSIVE_SHOCK};
    for (int32_t i = 0; i < 6; ++i) writer.WriteInt(STAT_KEYS[i], m_stats[i]);
}

void CSubUnitType::ReadField(CParser& parser, int keyId) {
    typedef CSubUnitType T;
    // Each fighting value is capped at MAX_STAT; it has no lower bound.
    auto stat = [](T& type, CParser& p) {
        static const int STAT_KEYS[6] = {TOKEN_OFFENSIVE_MORALE, TOKEN_DEFENSIVE_MORALE,
                                         TOKEN_OFFENSIVE_FIRE,   TOKEN_DEFENSIVE_FIRE,
                                         TOKEN_OFFENSIVE_SHOCK,  TOKEN_DEFENSIVE_SHOCK};
        const int* key = std::find(STAT_KEYS, STAT_KEYS + 6, p.GetKeyId());
        int32_t value = 0;
        if (key != STAT_KEYS + 6 && p.ReadInt(value))
            type.m_stats[key - STAT_KEYS] = std::min(value, MAX_STAT);
    };
    static const CKeyTable<T> KEYS(
        {{TOKEN_TYPE, KEY_VALUE,
          [](T& type, CParser& p) {
              const CToken& value = p.GetValueToken();
              type.m_category = value.Is(TOKEN_CAVALRY)     ? REGIMENT_CAVALRY
                                : value.Is(TOKEN_ARTILLERY) ? REGIMENT_ARQUEBUSIERS
                                                            : REGIMENT_INFANTRY;
          }},
         {TOKEN_MANEUVER, KEY_VALUE, [](T& type, CParser& p) { p.ReadInt(type.m_maneuver); }},
         {TOKEN_OFFENSIVE_MORALE, KEY_VALUE, stat},
         {TOKEN_DEFENSIVE_MORALE, KEY_VALUE, stat},
         {TOKEN_OFFENSIVE_FIRE, KEY_VALUE, stat},
         {TOKEN_DEFENSIVE_FIRE, KEY_VALUE, stat},
         {TOKEN_OFFENSIVE_SHOCK, KEY_VALUE, stat},
         {TOKEN_DEFENSIVE_SHOCK, KEY_VALUE, stat}});
    KEYS.Dispatch(*this, parser, keyId);
}
