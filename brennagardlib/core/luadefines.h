// The named rule constants that the Lua defines file sets, and the interaction cost matrix.
#pragma once

#include <cstdint>

#include "brennagardlib/core/fixedpoint.h"

// Program-wide constants with compiled-in initial values, named after the keys of the Lua table
// NDefines and grouped by its sub-tables: NDefines::NMilitary::REGIMENT_SIZE is the key
// REGIMENT_SIZE of NDefines.NMilitary. The rules read them directly; CDefines::ReadLua sets the ones
// the file gives as numbers. Fixed-point constants are in thousandths. They are written only on the
// main thread, while the defines are read.
namespace NDefines {

// The keys of NDefines.NDiplomacy.
namespace NDiplomacy {
extern CFixedPoint BREAK_TRUCE_HONOR_COST;
extern CFixedPoint HOSTILE_TROOPS_HONOR_COST;
extern CFixedPoint CONCEDE_DEFEAT_HONOR;
extern CFixedPoint SUBJUGATION_HONOR;
extern CFixedPoint FIRST_MARRIAGE_HONOR;
extern CFixedPoint BETROTHAL_HONOR;
extern CFixedPoint SEND_GIFT_HONOR;
extern CFixedPoint GRANT_DAIMYO_TITLE_HONOR;
extern CFixedPoint GRANT_KOKUJIN_TITLE_HONOR;
extern CFixedPoint GRANT_KOKUJIN_TITLE_HONOR_HUGE;
extern CFixedPoint DECLINE_REVOKE_TITLE_HONOR_COST;
extern CFixedPoint JOIN_PLOT_HONOR_COST;
extern int32_t TRUCE_MONTHS;
extern int32_t NEGOTIATION_RIGHTS_MONTHS;
extern int32_t HOSTAGE_MONTHS;
extern CFixedPoint KILL_HOSTAGE_HONOR_COST;
extern CFixedPoint ATTACK_WHEN_OTHER_HAS_HOSTAGE_HONOR_COST;
extern CFixedPoint TRANSFER_BAD_RELATION_EXTRA_HONOR;
extern CFixedPoint TRANSFER_PRETENDER_EXTRA_HONOR;
extern CFixedPoint ATTACKING_MUCH_BIGGER_HONOR;
extern CFixedPoint ATTACKING_BIGGER_HONOR;
extern CFixedPoint ATTACKING_SMALLER_HONOR;
extern CFixedPoint ATTACKING_MUCH_SMALLER_HONOR;
extern int32_t HUGE_KOKUJIN_PRECENTAGE;
}  // namespace NDiplomacy

// The keys of NDefines.NCharacter.
namespace NCharacter {
extern CFixedPoint NEW_CLAN_FORCE_REQ;
extern CFixedPoint SWITCH_CLAN_FORCE_REQ;
extern int32_t KING_IMPREGNATION_INTERVAL;
extern int32_t DEFAULT_IMPREGNATION_INTERVAL;
extern int32_t MAX_NUMBER_OF_MARRIAGES;
extern int32_t WIFE_RANK_IMPREGNATION_INTERVAL;
extern CFixedPoint DEMAND_SEPPUKU_THRESHOLD;
extern int32_t DEMAND_SEPPUKU_DELAY;
extern CFixedPoint IGNORE_SEPPUKU_DEMAND_COST;
extern CFixedPoint VOLUNTARY_SEPPUKU_THRESHOLD;
extern CFixedPoint VOLUNTARY_SEPPUKU_HONOR;
extern CFixedPoint START_HONOR;
extern CFixedPoint HIGH_HONOR;
extern CFixedPoint LOW_HONOR;
extern int32_t CHANGE_AMBITION_YEARS;
extern int32_t EXPOSED_PLOT_MONTHS;
extern int32_t MAX_DEMESNE_SIZE;
extern int32_t RETURN_FROM_ACTION_DAYS;
extern CFixedPoint LEVY_MAINTENANCE_FACTOR;
extern CFixedPoint RONIN_MAINTENANCE_FACTOR;
extern CFixedPoint RETINUE_MAINTENANCE_FACTOR;
extern CFixedPoint NORMAL_DEATH_HONOR_FACTION;
extern CFixedPoint BATTLE_DEATH_HONOR_FACTION;
extern CFixedPoint SEPPUKU_DEATH_HONOR_FACTION;
extern CFixedPoint INDPENDANT_TROOP_CONTROL_FRACTION;
extern int32_t VICTORY_CONTROL_PERCENTAGE;
extern int32_t SHOGUNATE_CLAIM_MONTH;
extern CFixedPoint MAX_HONOR;
extern CFixedPoint VASSAL_TAX;
extern CFixedPoint VASSAL_FREE_TAX;
extern CFixedPoint STARTING_MONEY;
extern int32_t BIG_COURT;
extern int32_t SMALL_COURT;
}  // namespace NCharacter

// The keys of NDefines.NMilitary.
namespace NMilitary {
extern CFixedPoint TROOPAMOUNT_PER_LEVY_SIZE;
extern CFixedPoint INF_BASE_SHOCK;
extern CFixedPoint INF_BASE_FIRE;
extern CFixedPoint INF_BASE_MORALE;
extern CFixedPoint CAV_BASE_SHOCK;
extern CFixedPoint CAV_BASE_FIRE;
extern CFixedPoint CAV_BASE_MORALE;
extern CFixedPoint ARQ_BASE_SHOCK;
extern CFixedPoint ARQ_BASE_FIRE;
extern CFixedPoint ARQ_FIRST_VOLLEY_MULTIPLIER;
extern CFixedPoint MAX_MULTIPLIER_BONUS;
extern CFixedPoint BASE_LEVY_INF_REINFORCE;
extern CFixedPoint BASE_LEVY_CAV_REINFORCE;
extern CFixedPoint LEVY_RETENTION_HOSTILE;
extern CFixedPoint LEVY_RETENTION_NEUTRAL;
extern CFixedPoint LEVY_RETENTION_FRIENDLY;
extern int32_t RETINUE_MOVE;
extern int32_t RETINUE_MOVE_ENEMY;
extern int32_t RETINUE_MOVE_VARIANCE;
extern int32_t STARTING_RONIN_RETINUES;
extern int32_t MAX_RONIN_RETINUES;
extern int32_t N_RETINUE_CAV;
extern int32_t N_RETINUE_INF;
extern int32_t REGIMENT_SIZE;
extern CFixedPoint INFANTRY_COST;
extern CFixedPoint ARQUEBUS_COST;
extern CFixedPoint CAVALRY_COST;
extern int32_t RECRUIT_TIME;
extern int32_t DAYS_PER_SIEGE_PHASE;
extern int32_t SIEGE_FOOD_SHORTAGE;
extern int32_t SIEGE_WATER_SHORTAGE;
extern int32_t SIEGE_BREACH;
extern int32_t SIEGE_DESERTATION;
extern int32_t SIEGE_SURRENDER;
extern int32_t SIEGE_MAX_RESULT;
}  // namespace NMilitary

// The keys of NDefines.NProvince.
namespace NProvince {
extern int32_t START_MANUFACTORY_SLOTS;
extern int32_t MAX_MANUFACTORY_SLOTS;
extern int32_t DEFAULT_BASE_TAX;
extern int32_t EXTEND_MANUFACTORY_DAYS;
extern int32_t GOOD_COUNCILLOR;
extern CFixedPoint REVOLT_RISK_DECAY;
extern int32_t BASE_REBEL_FACTOR;
extern CFixedPoint REBEL_NEIGHBOUR_BONUS;
extern int32_t CONQUERED_DAYS;
extern CFixedPoint WESTERN_COMPLETE_RATIO;
}  // namespace NProvince

// The keys of NDefines.NNinja.
namespace NNinja {
extern int32_t UNDERMINE_DAYS;
extern int32_t WEAKEN_DEFENSE_DAYS;
extern CFixedPoint UNDERMINE_HONOR;
extern int32_t MISSION_PROGRESS;
}  // namespace NNinja

// The keys of NDefines.NAI.
namespace NAI {
extern int32_t INTERACTION_THRESHOLD_FOR_NO;
extern int32_t INTERACTION_THRESHOLD_FOR_YES;
extern int32_t INTERACTION_MIN_DAYS_REJECTED;
extern int32_t INTERACTION_DAYS_REJECTED_RANDOM;
extern int32_t INTERACTION_OPINION_CHANGE_TO_DISCARD_REJECTION;
extern int32_t MINIMUM_WAR_MONTHS;
extern int32_t STALEMATE_WAR_MONTHS;
extern int32_t OPTIMAL_VASSALS;
extern int32_t WAR_TREASURY_MONTHS;
extern CFixedPoint TRANSFER_VASSAL_COUNT_FACTOR;
}  // namespace NAI

// The keys of NDefines.NGraphics.
namespace NGraphics {
extern float PROVINCE_NAME_DRAW_DISTANCE;
}  // namespace NGraphics

// Rows of the interaction cost matrix: the character interaction types 0 to 37.
constexpr int INTERACTION_COUNT = 38;

// Columns of the interaction cost matrix.
enum ECostKind {
    COST_MONEY = 0,
    COST_HONOR_BASE = 1,
    COST_HONOR_EXTRA = 2,
    COST_PRESTIGE = 3,
    COST_KIND_COUNT = 4
};

// The cost of each interaction type in each cost kind; all 0 until the file sets them. The key of
// an entry is the interaction's name, "_", the kind's name and "_COST", in NDefines.NDiplomacy.
extern CFixedPoint INTERACTION_COSTS[INTERACTION_COUNT][COST_KIND_COUNT];
// The names of the interaction types, by row.
extern const char* const INTERACTION_NAMES[INTERACTION_COUNT];
// The names of the cost kinds, by column: "MONEY", "HONOR_BASE", "HONOR_EXTRA", "PRESTIGE".
extern const char* const COST_KIND_NAMES[COST_KIND_COUNT];

// The cost of the interaction type in the cost kind; 0 for a row or column outside the matrix.
CFixedPoint GetInteractionCost(int interaction, int kind);

// Gives every constant its compiled-in initial value again and every cost 0, and closes the
// interpreter of the defines, so that the next reading starts from an empty one.
void ResetToInitialValues();

}  // namespace NDefines
