// The 53 modifier types and the global table that holds them by index.
#include "source/map/modifiertype.h"

#include <cstdint>
#include <vector>

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"

namespace {

// The type table: one type per index while CreateAll's types exist, else all null.
CModifierType* g_types[MODIFIER_TYPE_COUNT] = {};

// One row supplies the constant data for one type: CreateAll copies it into a CModifierType and
// SScriptKeyIndex reads its key. It has no index field, because the row's position is the index,
// so rows must stay in EModifierType order. The rows are filled by position, so swapping two of
// the bool fields here would still compile and silently change the meaning of every row.
struct SModifierTypeRow {
    int m_scriptKey;
    const char* m_localisationKey;
    bool m_percent;
    bool m_positiveIsGood;
    bool m_monthly;
};

// The types in index order. The revolt-risk, attrition, recruit-speed and maintenance types are the
// ones whose positive values are bad; the two defensive types share one label.
const SModifierTypeRow TYPE_ROWS[MODIFIER_TYPE_COUNT] = {
    {TOKEN_LEVY_SIZE, "LEVY_SIZE", false, true, false},
    {TOKEN_MINIMUM_REVOLT_RISK, "MINIMUM_REVOLT_RISK", false, false, false},
    {TOKEN_LOCAL_REVOLT_RISK, "LOCAL_REVOLT_RISK", false, false, false},
    {TOKEN_GLOBAL_REVOLT_RISK, "GLOBAL_REVOLT_RISK", false, false, false},
    {TOKEN_TAX_INCOME, "TAX_INCOME", false, true, false},
    {TOKEN_LOCAL_TAX_MODIFIER, "LOCAL_TAX_MODIFIER", true, true, false},
    {TOKEN_GLOBAL_TAX_MODIFIER, "GLOBAL_TAX_MODIFIER", true, true, false},
    {TOKEN_LAND_MORALE, "LAND_MORALE", false, true, false},
    {TOKEN_LAND_FORCELIMIT_MODIFIER, "LAND_FORCELIMIT_MODIFIER", true, true, false},
    {TOKEN_ATTRITION, "ATTRITION", false, false, false},
    {TOKEN_MAX_ATTRITION, "MAX_ATTRITION", false, false, false},
    {TOKEN_SUPPLY_LIMIT, "SUPPLY_LIMIT", false, true, false},
    {TOKEN_FORT_LEVEL, "FORT_LEVEL", false, true, false},
    {TOKEN_LOCAL_REGIMENT_RECRUIT_SPEED, "REGIMENT_RECRUIT_SPEED", true, false, false},
    {TOKEN_GARRISON_GROWTH, "GARRISON_GROWTH", true, true, false},
    {TOKEN_DISCIPLINE, "DISCIPLINE", true, true, false},
    {TOKEN_LOCAL_DEFENSIVE, "DEFENSIVE", true, true, false},
    {TOKEN_GLOBAL_DEFENSIVE, "DEFENSIVE", true, true, false},
    {TOKEN_MONTHLY_CHARACTER_HONOR, "MONTHLY_CHARACTER_HONOR", false, true, true},
    {TOKEN_MAINTENANCE_COST, "MAINTENANCE_COST", true, false, false},
    {TOKEN_MARTIAL, "MARTIAL_MOD", false, true, false},
    {TOKEN_INTRIGUE, "INTRIGUE_MOD", false, true, false},
    {TOKEN_DIPLOMACY, "DIPLOMACY_MOD", false, true, false},
    {TOKEN_FERTILITY, "FERTILITY_MOD", true, true, false},
    {TOKEN_HEALTH, "HEALTH_MOD", false, true, false},
    {TOKEN_INFANTRY_LEVY, "MODIFIER_INFANTRY_LEVY", false, true, false},
    {TOKEN_INFANTRY_MORALE, "MODIFIER_INFANTRY_MORALE", false, true, false},
    {TOKEN_INFANTRY_FIRE, "MODIFIER_INFANTRY_FIRE", false, true, false},
    {TOKEN_INFANTRY_SHOCK, "MODIFIER_INFANTRY_SHOCK", false, true, false},
    {TOKEN_CAVALRY_LEVY, "MODIFIER_CAVALRY_LEVY", false, true, false},
    {TOKEN_CAVALRY_MORALE, "MODIFIER_CAVALRY_MORALE", false, true, false},
    {TOKEN_CAVALRY_FIRE, "MODIFIER_CAVALRY_FIRE", false, true, false},
    {TOKEN_CAVALRY_SHOCK, "MODIFIER_CAVALRY_SHOCK", false, true, false},
    {TOKEN_ARTILLERY_LEVY, "MODIFIER_ARTILLERY_LEVY", false, true, false},
    {TOKEN_ARTILLERY_MORALE, "MODIFIER_ARTILLERY_MORALE", false, true, false},
    {TOKEN_ARTILLERY_FIRE, "MODIFIER_ARTILLERY_FIRE", false, true, false},
    {TOKEN_ARTILLERY_SHOCK, "MODIFIER_ARTILLERY_SHOCK", false, true, false},
    {TOKEN_LOCAL_MOVEMENT_SPEED, "MODIFIER_LOCAL_SPEED", false, true, false},
    {TOKEN_LEVY_REINFORCE_SPEED, "MODIFIER_LEVY_REINFORCE_SPEED", true, true, false},
    {TOKEN_GLOBAL_LEVY_REINFORCE_SPEED, "MODIFIER_GLOBAL_LEVY_REINFORCE_SPEED", true, true, false},
    {TOKEN_RETINUE_REINFORCE_SPEED, "MODIFIER_RETINUE_REINFORCE_SPEED", true, true, false},
    {TOKEN_LEADER_MORALE, "MODIFIER_LEADER_MORALE", true, true, false},
    {TOKEN_LEADER_SHOCK, "MODIFIER_LEADER_SHOCK", true, true, false},
    {TOKEN_LEADER_FIRE, "MODIFIER_LEADER_FIRE", true, true, false},
    {TOKEN_LEADER_SIEGE, "MODIFIER_LEADER_SIEGE", false, true, false},
    {TOKEN_LEADER_MANEUVER, "MODIFIER_LEADER_MANEUVER", false, true, false},
    {TOKEN_SHINTO_RELATION, "MODIFIER_SHINTO_RELATION", false, true, false},
    {TOKEN_BUDDHIST_RELATION, "MODIFIER_BUDDHIST_RELATION", false, true, false},
    {TOKEN_CHRISTIAN_RELATION, "MODIFIER_CHRISTIAN_RELATION", false, true, false},
    {TOKEN_FORCE_LIMIT, "MODIFIER_FORCELIMIT_BASE", false, true, false},
    {TOKEN_NINJA_RECRUITMENT_CHANCE, "MODIFIER_NINJA_RECRUITMENT_CHANCE", true, true, false},
    {TOKEN_MUSKET_VALUE, "MODIFIER_MUSKETVALUE", false, true, true},
    {TOKEN_MERCENARY_CHANCE, "MODIFIER_MERCENARY_CHANCE", true, true, false},
};

}  // namespace

// A null label key becomes an empty string, since building a std::string from a null pointer is
// undefined.
CModifierType::CModifierType(const char* localisationKey, int scriptKey, int index, bool percent,
                             bool positiveIsGood, bool monthly)
    : m_localisationKey(localisationKey ? localisationKey : ""),
      m_scriptKey(scriptKey),
      m_index(index),
      m_percent(percent),
      m_positiveIsGood(positiveIsGood),
      m_monthly(monthly) {}

// Pointers obtained from Get before a repeated call dangle afterwards, because the old types are
// deleted and new ones allocated.
void CModifierType::CreateAll() {
    // Frees the types of an earlier call, which would otherwise leak when their slots are
    // overwritten. On the first call every slot is null and deleting null does nothing.
    DestroyAll();
    for (int i = 0; i < MODIFIER_TYPE_COUNT; ++i) {
        const SModifierTypeRow& row = TYPE_ROWS[i];
        // Passing i as the index keeps GetIndex equal to the slot the type sits in. The table owns
        // the object until DestroyAll.
        g_types[i] = new CModifierType(row.m_localisationKey, row.m_scriptKey, i, row.m_percent,
                                       row.m_positiveIsGood, row.m_monthly);
    }
}

void CModifierType::DestroyAll() {
    // The loop variable is a reference to the slot, so the null written below lands in the table
    // and not in a copy.
    for (CModifierType*& type : g_types) {
        delete type;
        // With the slot nulled, a second DestroyAll deletes nothing twice, Get answers null and
        // FindIndexByScriptKey answers -1.
        type = nullptr;
    }
}

const CModifierType* CModifierType::Get(int index) {
    // Valid indices run from 0 to 52, so MODIFIER_TYPE_COUNT itself (53) is already outside.
    if (index < 0 || index >= MODIFIER_TYPE_COUNT) {
        return nullptr;
    }
    return g_types[index];
}

namespace {

// The row of each script key (the first row of a key), by its token id; -1 for the other ids. Every value
// of every modifier block in a save is looked up here.
struct SScriptKeyIndex {
    // An int8_t holds the rows 0 to 52 and the -1 marker; row numbers above 127 would not fit.
    std::vector<int8_t> m_rowOf;
    SScriptKeyIndex() {
        // Walking backwards lets the lowest row win a shared key: if rows 3 and 7 had the same
        // key, 7 would be stored first and then overwritten by 3.
        for (int i = MODIFIER_TYPE_COUNT - 1; i >= 0; --i) {
            const int key = TYPE_ROWS[i].m_scriptKey;
            if (key < 0) continue;
            // Grows the vector just far enough for this key and fills the gap with -1. With 10
            // entries and key 40 it grows to 41, ids 10 to 39 reading -1 and id 40 being set next.
            if (static_cast<size_t>(key) >= m_rowOf.size()) m_rowOf.resize(static_cast<size_t>(key) + 1, -1);
            m_rowOf[static_cast<size_t>(key)] = static_cast<int8_t>(i);
        }
    }
};

}  // namespace

// Turns a token id into a type index with one array read instead of a search through the rows.
int CModifierType::FindIndexByScriptKey(int tokenId) {
    // Built once, on the first call, from the constant rows and not from g_types, so it stays
    // valid when the types are destroyed and created again.
    static const SScriptKeyIndex INDEX;
    // Ids above the largest script key have no entry in the vector, so they are answered before it
    // is read.
    if (tokenId < 0 || static_cast<size_t>(tokenId) >= INDEX.m_rowOf.size()) return -1;
    const int row = INDEX.m_rowOf[static_cast<size_t>(tokenId)];
    // A type's key is its row's: the table holds the types of the rows while they exist.
    return row >= 0 && g_types[row] ? row : -1;
}

// The text is looked up at every call and nothing is cached. It does not identify a type: indices
// 16 and 17 both use "DEFENSIVE" and give the same name.
std::string CModifierType::GetLocalizedName() const { return LocalizeKey(m_localisationKey); }
