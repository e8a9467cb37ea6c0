// CModifierType: the fixed table of the 53 modifier types (script key, label, display flags) and their
// indices.
#pragma once

#include <string>

// Index of each modifier type: the position of its value in every modifier set.
enum EModifierType {
    MODIFIER_LEVY_SIZE = 0,
    MODIFIER_MINIMUM_REVOLT_RISK = 1,
    MODIFIER_LOCAL_REVOLT_RISK = 2,
    MODIFIER_GLOBAL_REVOLT_RISK = 3,
    MODIFIER_TAX_INCOME = 4,
    MODIFIER_LOCAL_TAX_MODIFIER = 5,
    MODIFIER_GLOBAL_TAX_MODIFIER = 6,
    MODIFIER_LAND_MORALE = 7,
    MODIFIER_LAND_FORCELIMIT_MODIFIER = 8,
    MODIFIER_ATTRITION = 9,
    MODIFIER_MAX_ATTRITION = 10,
    MODIFIER_SUPPLY_LIMIT = 11,
    MODIFIER_FORT_LEVEL = 12,
    MODIFIER_LOCAL_REGIMENT_RECRUIT_SPEED = 13,
    MODIFIER_GARRISON_GROWTH = 14,
    MODIFIER_DISCIPLINE = 15,
    MODIFIER_LOCAL_DEFENSIVE = 16,
    MODIFIER_GLOBAL_DEFENSIVE = 17,
    MODIFIER_MONTHLY_CHARACTER_HONOR = 18,
    MODIFIER_MAINTENANCE_COST = 19,
    MODIFIER_MARTIAL = 20,
    MODIFIER_INTRIGUE = 21,
    MODIFIER_DIPLOMACY = 22,
    MODIFIER_FERTILITY = 23,
    MODIFIER_HEALTH = 24,
    MODIFIER_INFANTRY_LEVY = 25,
    MODIFIER_INFANTRY_MORALE = 26,
    MODIFIER_INFANTRY_FIRE = 27,
    MODIFIER_INFANTRY_SHOCK = 28,
    MODIFIER_CAVALRY_LEVY = 29,
    MODIFIER_CAVALRY_MORALE = 30,
    MODIFIER_CAVALRY_FIRE = 31,
    MODIFIER_CAVALRY_SHOCK = 32,
    MODIFIER_ARTILLERY_LEVY = 33,
    MODIFIER_ARTILLERY_MORALE = 34,
    MODIFIER_ARTILLERY_FIRE = 35,
    MODIFIER_ARTILLERY_SHOCK = 36,
    MODIFIER_LOCAL_MOVEMENT_SPEED = 37,
    MODIFIER_LEVY_REINFORCE_SPEED = 38,
    MODIFIER_GLOBAL_LEVY_REINFORCE_SPEED = 39,
    MODIFIER_RETINUE_REINFORCE_SPEED = 40,
    MODIFIER_LEADER_MORALE = 41,
    MODIFIER_LEADER_SHOCK = 42,
    MODIFIER_LEADER_FIRE = 43,
    MODIFIER_LEADER_SIEGE = 44,
    MODIFIER_LEADER_MANEUVER = 45,
    MODIFIER_SHINTO_RELATION = 46,
    MODIFIER_BUDDHIST_RELATION = 47,
    MODIFIER_CHRISTIAN_RELATION = 48,
    MODIFIER_FORCE_LIMIT = 49,
    MODIFIER_NINJA_RECRUITMENT_CHANCE = 50,
    MODIFIER_MUSKET_VALUE = 51,
    MODIFIER_MERCENARY_CHANCE = 52,
    MODIFIER_TYPE_COUNT = 53
};

// One modifier type. The 53 types are made once by CreateAll and never change.
class CModifierType {
public:
    CModifierType(const char* localisationKey, int scriptKey, int index, bool percent, bool positiveIsGood,
                  bool monthly);

    // Creates the 53 types in index order and places each at its index in the type table (a second call
    // replaces the table). Must run before any modifier block is read.
    static void CreateAll();
    // Deletes the types and empties the table.
    static void DestroyAll();
    // The type of an index, or null when the index is outside 0..52 or the table is not built.
    static const CModifierType* Get(int index);
    // The index of the type whose script key has the token id, or -1 when none has it (or no table).
    static int FindIndexByScriptKey(int tokenId);

    // The label's localisation key ("LEVY_SIZE").
    const std::string& GetLocalisationKey() const { return m_localisationKey; }
    // The label: the localisation key resolved in the game's text context.
    std::string GetLocalizedName() const;
    // The keyword token id that sets this type in script files.
    int GetScriptKey() const { return m_scriptKey; }
    // The position of this type's value in every set.
    int GetIndex() const { return m_index; }
    // True when values are shown multiplied by 100 with one decimal and "%".
    bool IsPercent() const { return m_percent; }
    // True when a positive value is good for its holder (shown in green).
    bool IsPositiveGood() const { return m_positiveIsGood; }
    // True when a value is shown with the localised monthly suffix.
    bool IsMonthly() const { return m_monthly; }

private:
    std::string m_localisationKey;
    int m_scriptKey;
    int m_index;
    bool m_percent;
    bool m_positiveIsGood;
    bool m_monthly;
};
