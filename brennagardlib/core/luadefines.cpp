// The named rule constants of the Lua defines file, the interaction cost matrix, and CDefines::ReadLua.
#include "brennagardlib/core/luadefines.h"

#include <lua.hpp>

#include <cfloat>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/luainterface.h"

// Every constant: its sub-table, kind, key and compiled-in initial value (thousandths for FIXED).
#define LUA_DEFINES(X)                                                    \
    X(NDiplomacy, FIXED, BREAK_TRUCE_HONOR_COST, 20000)                   \
    X(NDiplomacy, FIXED, HOSTILE_TROOPS_HONOR_COST, 25000)                \
    X(NDiplomacy, FIXED, CONCEDE_DEFEAT_HONOR, 10000)                     \
    X(NDiplomacy, FIXED, SUBJUGATION_HONOR, 25000)                        \
    X(NDiplomacy, FIXED, FIRST_MARRIAGE_HONOR, 5000)                      \
    X(NDiplomacy, FIXED, BETROTHAL_HONOR, 3000)                           \
    X(NDiplomacy, FIXED, SEND_GIFT_HONOR, 1000)                           \
    X(NDiplomacy, FIXED, GRANT_DAIMYO_TITLE_HONOR, 15000)                 \
    X(NDiplomacy, FIXED, GRANT_KOKUJIN_TITLE_HONOR, 10000)                \
    X(NDiplomacy, FIXED, GRANT_KOKUJIN_TITLE_HONOR_HUGE, 10000)           \
    X(NDiplomacy, FIXED, DECLINE_REVOKE_TITLE_HONOR_COST, 10000)          \
    X(NDiplomacy, FIXED, JOIN_PLOT_HONOR_COST, 5000)                      \
    X(NDiplomacy, INT, TRUCE_MONTHS, 24)                                  \
    X(NDiplomacy, INT, NEGOTIATION_RIGHTS_MONTHS, 12)                     \
    X(NDiplomacy, INT, HOSTAGE_MONTHS, 60)                                \
    X(NDiplomacy, FIXED, KILL_HOSTAGE_HONOR_COST, 20000)                  \
    X(NDiplomacy, FIXED, ATTACK_WHEN_OTHER_HAS_HOSTAGE_HONOR_COST, 10000) \
    X(NDiplomacy, FIXED, TRANSFER_BAD_RELATION_EXTRA_HONOR, 10000)        \
    X(NDiplomacy, FIXED, TRANSFER_PRETENDER_EXTRA_HONOR, 10000)           \
    X(NDiplomacy, FIXED, ATTACKING_MUCH_BIGGER_HONOR, 0)                  \
    X(NDiplomacy, FIXED, ATTACKING_BIGGER_HONOR, 0)                       \
    X(NDiplomacy, FIXED, ATTACKING_SMALLER_HONOR, 0)                      \
    X(NDiplomacy, FIXED, ATTACKING_MUCH_SMALLER_HONOR, 0)                 \
    X(NDiplomacy, INT, HUGE_KOKUJIN_PRECENTAGE, 0)                        \
    X(NCharacter, FIXED, NEW_CLAN_FORCE_REQ, 100)                         \
    X(NCharacter, FIXED, SWITCH_CLAN_FORCE_REQ, 50)                       \
    X(NCharacter, INT, KING_IMPREGNATION_INTERVAL, 2)                     \
    X(NCharacter, INT, DEFAULT_IMPREGNATION_INTERVAL, 100)                \
    X(NCharacter, INT, MAX_NUMBER_OF_MARRIAGES, 4)                        \
    X(NCharacter, INT, WIFE_RANK_IMPREGNATION_INTERVAL, 2)                \
    X(NCharacter, FIXED, DEMAND_SEPPUKU_THRESHOLD, 15000)                 \
    X(NCharacter, INT, DEMAND_SEPPUKU_DELAY, 60)                          \
    X(NCharacter, FIXED, IGNORE_SEPPUKU_DEMAND_COST, 5000)                \
    X(NCharacter, FIXED, VOLUNTARY_SEPPUKU_THRESHOLD, 10000)              \
    X(NCharacter, FIXED, VOLUNTARY_SEPPUKU_HONOR, 3000)                   \
    X(NCharacter, FIXED, START_HONOR, 30000)                              \
    X(NCharacter, FIXED, HIGH_HONOR, 75000)                               \
    X(NCharacter, FIXED, LOW_HONOR, 25000)                                \
    X(NCharacter, INT, CHANGE_AMBITION_YEARS, 5)                          \
    X(NCharacter, INT, EXPOSED_PLOT_MONTHS, 3)                            \
    X(NCharacter, INT, MAX_DEMESNE_SIZE, 5)                               \
    X(NCharacter, INT, RETURN_FROM_ACTION_DAYS, 30)                       \
    X(NCharacter, FIXED, LEVY_MAINTENANCE_FACTOR, 100)                    \
    X(NCharacter, FIXED, RONIN_MAINTENANCE_FACTOR, 0)                     \
    X(NCharacter, FIXED, RETINUE_MAINTENANCE_FACTOR, 50)                  \
    X(NCharacter, FIXED, NORMAL_DEATH_HONOR_FACTION, 0)                   \
    X(NCharacter, FIXED, BATTLE_DEATH_HONOR_FACTION, 500)                 \
    X(NCharacter, FIXED, SEPPUKU_DEATH_HONOR_FACTION, 300)                \
    X(NCharacter, FIXED, INDPENDANT_TROOP_CONTROL_FRACTION, 50)           \
    X(NCharacter, INT, VICTORY_CONTROL_PERCENTAGE, 50)                    \
    X(NCharacter, INT, SHOGUNATE_CLAIM_MONTH, 36)                         \
    X(NCharacter, FIXED, MAX_HONOR, 100000)                               \
    X(NCharacter, FIXED, VASSAL_TAX, 500)                                 \
    X(NCharacter, FIXED, VASSAL_FREE_TAX, 10000)                          \
    X(NCharacter, FIXED, STARTING_MONEY, 5000)                            \
    X(NCharacter, INT, BIG_COURT, 20)                                     \
    X(NCharacter, INT, SMALL_COURT, 6)                                    \
    X(NMilitary, FIXED, TROOPAMOUNT_PER_LEVY_SIZE, 0)                     \
    X(NMilitary, FIXED, INF_BASE_SHOCK, 1000)                             \
    X(NMilitary, FIXED, INF_BASE_FIRE, 1000)                              \
    X(NMilitary, FIXED, INF_BASE_MORALE, 1000)                            \
    X(NMilitary, FIXED, CAV_BASE_SHOCK, 1000)                             \
    X(NMilitary, FIXED, CAV_BASE_FIRE, 1000)                              \
    X(NMilitary, FIXED, CAV_BASE_MORALE, 1000)                            \
    X(NMilitary, FIXED, ARQ_BASE_SHOCK, 1000)                             \
    X(NMilitary, FIXED, ARQ_BASE_FIRE, 1000)                              \
    X(NMilitary, FIXED, ARQ_FIRST_VOLLEY_MULTIPLIER, 2000)                \
    X(NMilitary, FIXED, MAX_MULTIPLIER_BONUS, 1000)                       \
    X(NMilitary, FIXED, BASE_LEVY_INF_REINFORCE, 1)                       \
    X(NMilitary, FIXED, BASE_LEVY_CAV_REINFORCE, 1)                       \
    X(NMilitary, FIXED, LEVY_RETENTION_HOSTILE, 200)                      \
    X(NMilitary, FIXED, LEVY_RETENTION_NEUTRAL, 700)                      \
    X(NMilitary, FIXED, LEVY_RETENTION_FRIENDLY, 1000)                    \
    X(NMilitary, INT, RETINUE_MOVE, 30)                                   \
    X(NMilitary, INT, RETINUE_MOVE_ENEMY, 15)                             \
    X(NMilitary, INT, RETINUE_MOVE_VARIANCE, 11)                          \
    X(NMilitary, INT, STARTING_RONIN_RETINUES, 2)                         \
    X(NMilitary, INT, MAX_RONIN_RETINUES, 40)                             \
    X(NMilitary, INT, N_RETINUE_CAV, 3)                                   \
    X(NMilitary, INT, N_RETINUE_INF, 6)                                   \
    X(NMilitary, INT, REGIMENT_SIZE, 1000)                                \
    X(NMilitary, FIXED, INFANTRY_COST, 3000)                              \
    X(NMilitary, FIXED, ARQUEBUS_COST, 3000)                              \
    X(NMilitary, FIXED, CAVALRY_COST, 5000)                               \
    X(NMilitary, INT, RECRUIT_TIME, 30)                                   \
    X(NMilitary, INT, DAYS_PER_SIEGE_PHASE, 30)                           \
    X(NMilitary, INT, SIEGE_FOOD_SHORTAGE, 7)                             \
    X(NMilitary, INT, SIEGE_WATER_SHORTAGE, 10)                           \
    X(NMilitary, INT, SIEGE_BREACH, 12)                                   \
    X(NMilitary, INT, SIEGE_DESERTATION, 15)                              \
    X(NMilitary, INT, SIEGE_SURRENDER, 17)                                \
    X(NMilitary, INT, SIEGE_MAX_RESULT, 10)                               \
    X(NProvince, INT, START_MANUFACTORY_SLOTS, 4)                         \
    X(NProvince, INT, MAX_MANUFACTORY_SLOTS, 4)                           \
    X(NProvince, INT, DEFAULT_BASE_TAX, 10)                               \
    X(NProvince, INT, EXTEND_MANUFACTORY_DAYS, 365)                       \
    X(NProvince, INT, GOOD_COUNCILLOR, 9)                                 \
    X(NProvince, FIXED, REVOLT_RISK_DECAY, 50)                            \
    X(NProvince, INT, BASE_REBEL_FACTOR, 4)                               \
    X(NProvince, FIXED, REBEL_NEIGHBOUR_BONUS, 3000)                      \
    X(NProvince, INT, CONQUERED_DAYS, 180)                                \
    X(NProvince, FIXED, WESTERN_COMPLETE_RATIO, 500)                      \
    X(NNinja, INT, UNDERMINE_DAYS, 365)                                   \
    X(NNinja, INT, WEAKEN_DEFENSE_DAYS, 90)                               \
    X(NNinja, FIXED, UNDERMINE_HONOR, 10000)                              \
    X(NNinja, INT, MISSION_PROGRESS, 10)                                  \
    X(NAI, INT, INTERACTION_THRESHOLD_FOR_NO, 0)                          \
    X(NAI, INT, INTERACTION_THRESHOLD_FOR_YES, 0)                         \
    X(NAI, INT, INTERACTION_MIN_DAYS_REJECTED, 0)                         \
    X(NAI, INT, INTERACTION_DAYS_REJECTED_RANDOM, 0)                      \
    X(NAI, INT, INTERACTION_OPINION_CHANGE_TO_DISCARD_REJECTION, 0)       \
    X(NAI, INT, MINIMUM_WAR_MONTHS, 0)                                    \
    X(NAI, INT, STALEMATE_WAR_MONTHS, 0)                                  \
    X(NAI, INT, OPTIMAL_VASSALS, 0)                                       \
    X(NAI, INT, WAR_TREASURY_MONTHS, 0)                                   \
    X(NAI, FIXED, TRANSFER_VASSAL_COUNT_FACTOR, 0)                        \
    X(NGraphics, FLOAT, PROVINCE_NAME_DRAW_DISTANCE, 0.0)

// The three kinds of the list, FIXED, INT and FLOAT, are pasted onto the macro names below to pick
// a C++ type and an initial-value expression. A further kind needs a type macro, an initial-value
// macro, an enumerator in EKind, and a case in both Store and ResetToInitialValues.
#define LUA_DEFINE_TYPE_FIXED CFixedPoint
#define LUA_DEFINE_TYPE_INT int32_t
#define LUA_DEFINE_TYPE_FLOAT float
#define LUA_DEFINE_INITIAL_FIXED(value) CFixedPoint::FromRaw(value)
#define LUA_DEFINE_INITIAL_INT(value) value
#define LUA_DEFINE_INITIAL_FLOAT(value) static_cast<float>(value)
// Each list row becomes one definition of a static member, for example "int32_t
// NDefines::NDiplomacy::TRUCE_MONTHS = 24;". The semicolon is part of the macro because the rows
// of the list have no separators.
#define LUA_DEFINE_CONSTANT(table, kind, key, value) \
    LUA_DEFINE_TYPE_##kind NDefines::table::key = LUA_DEFINE_INITIAL_##kind(value);
// These values stay in force for each constant until a reading finds a number under its key.
LUA_DEFINES(LUA_DEFINE_CONSTANT)
#undef LUA_DEFINE_CONSTANT

CFixedPoint NDefines::INTERACTION_COSTS[NDefines::INTERACTION_COUNT][NDefines::COST_KIND_COUNT];

// The position of a name is its row in INTERACTION_COSTS, so the order must match the interaction
// ids passed to GetInteractionCost. The text is also the first part of the Lua key, so spellings
// such as MARRIGE, and the names without the _INTERACTION ending, have to agree with the file
// letter for letter. A list shorter than INTERACTION_COUNT would still compile and leave null
// pointers, which ReadCosts would turn into strings.
const char* const NDefines::INTERACTION_NAMES[NDefines::INTERACTION_COUNT] = {
    "IMPRISON_CHARACTER_INTERACTION",
    "RELEASE_FROM_PRISON_INTERACTION",
    "EXECUTE_IMPRISONED_INTERACTION",
    "EXILE_IMPRISONED_INTERACTION",
    "RETIRE_TO_MONASTERY_INTERACTION",
    "DEMAND_RELIGIOUS_CONVERSION_INTERACTION",
    "TRANSFER_VASSAL_INTERACTION",
    "CLAIM_TITLE_INTERACTION",
    "REVOKE_TITLE_INTERACTION",
    "AWARD_HONORARY_TITLE_INTERACTION",
    "SEND_ASSASSIN_INTERACTION",
    "DECLARE_WAR_INTERACTION",
    "OFFER_PEACE_INTERACTION",
    "SEND_GIFT_INTERACTION",
    "OFFER_ALLIANCE_INTERACTION",
    "CANCEL_ALLIANCE_INTERACTION",
    "OFFER_VASSALIZATION_INTERACTION",
    "ARRANGE_BETROTHAL_INTERACTION",
    "BREAK_BETROTHAL_INTERACTION",
    "OFFER_SUCCESSION_MARRIGE_INTERACTION",
    "OFFER_MARRIGE_INTERACTION",
    "RANSOM_CHARACTER_INTERACTION",
    "EDUCATE_CHARACTER_INTERACTION",
    "ABANDON_AMBITION_INTERACTION",
    "STOP_BACKING_AMBITION_INTERACTION",
    "INVITE_TO_PLOT_INTERACTION",
    "GRANT_LANDED_TITLE_INTERACTION",
    "APPOINT_TO_OFFICE_INTERACTION",
    "FORM_CLAN_INTERACTION",
    "JOIN_CLAN_INTERACTION",
    "DEMAND_SEPPUKU_INTERACTION",
    "JOIN_CLAN_CIVILWAR_INTERACTION",
    "MAKE_CHIEF_NEGOTIATOR",
    "DEMAND_NEGOTIATION_RIGHTS",
    "WITHDRAW_NEGOTIATION_RIGHTS",
    "ASK_JOIN_CLAN_INTERACTION",
    "PETITION_FOR_DAIMYO_TITLE_INTERACTION",
    "USURP_CLAN_INTERACTION"};

// The position is the column in INTERACTION_COSTS, and the text is the middle part of the Lua key
// built in ReadCosts.
const char* const NDefines::COST_KIND_NAMES[NDefines::COST_KIND_COUNT] = {"MONEY", "HONOR_BASE",
                                                                          "HONOR_EXTRA", "PRESTIGE"};

namespace {

// Passed to Log as the source file name. It holds no backslash, so ShortLogFileName leaves it
// whole and the lines begin with "[luadefines:" in a log file.
const char* const SOURCE = "luadefines";

// The enumerator names are formed by pasting KIND_ and the kind of a list row, so they must keep
// that spelling.
enum EKind { KIND_FIXED, KIND_INT, KIND_FLOAT };

// One constant as the reader sees it.
struct SLuaDefine {
    // The sub-table name, compared as text in ReadTables to notice where the next group starts.
    const char* m_table;
    const char* m_key;
    EKind m_kind;
    // Points at the NDefines member itself, with its type erased. Only m_kind tells which type to
    // cast back to; both come from the same list row that defined the member, so they agree.
    void* m_target;
    // The list value as written, which for KIND_FIXED is thousandths and not units. A double holds
    // every 32-bit integer exactly, so the integer kinds lose nothing here.
    double m_initial;
};

// Turns the same rows into descriptions, for example {"NDiplomacy", "TRUCE_MONTHS", KIND_INT,
// &NDefines::NDiplomacy::TRUCE_MONTHS, 24.0}. Since member and key come from one token, the name
// looked up in Lua cannot drift from the member it fills.
#define LUA_DEFINE_DESCRIPTION(table, kind, key, value) \
    {#table, #key, KIND_##kind, &NDefines::table::key, static_cast<double>(value)},
// Keeps the order of the list. Rows of one sub-table must stay adjacent: a split group would be
// looked up again, and for NDiplomacy the whole cost matrix would be read again too.
const SLuaDefine LUA_DEFINE_TABLE[] = {LUA_DEFINES(LUA_DEFINE_DESCRIPTION)};
#undef LUA_DEFINE_DESCRIPTION

// The sub-table that holds the interaction costs.
const char* const COST_TABLE = "NDiplomacy";

// The interpreter the defines run in. It is a sandbox: the file comes from a data directory that a
// mod can replace. It lives from the first reading to the program's end, so that a reload runs the
// file over the globals of the earlier reading.
std::unique_ptr<CLuaState>& GetDefinesState() {
    // Null until ReadLuaFile creates the interpreter, and null again after a panic or
    // ResetToInitialValues. Callers get a reference to the owning pointer itself, so their reset
    // calls act on this one.
    static std::unique_ptr<CLuaState> state;
    return state;
}

// The number in single precision; values beyond its range become infinities.
float ToSingle(double value) {
    // Converting a double outside the range of float is undefined in C++, so both ends are tested
    // first. NaN fails both comparisons and reaches the cast, where it stays NaN.
    if (value > static_cast<double>(FLT_MAX)) return std::numeric_limits<float>::infinity();
    if (value < -static_cast<double>(FLT_MAX)) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// The number in single precision, truncated toward zero; what the processor's conversion gives
// (the lowest int) for values outside the int range and for NaN.
int32_t ToInt(double value) {
    // Going through single precision comes first and can change large values: 16777217 becomes
    // 16777216 before it is truncated. Small ones only lose their fraction, so 2.9 gives 2 and
    // -2.9 gives -2.
    const float single = ToSingle(value);
    // The upper bound is exclusive because 2147483648 does not fit an int32_t, while -2147483648
    // does. NaN and the infinities from ToSingle fail the test, so the cast sees only values it
    // can represent.
    if (single >= -2147483648.0f && single < 2147483648.0f) return static_cast<int32_t>(single);
    return std::numeric_limits<int32_t>::min();
}

// Converts a number from the Lua file to the kind of the constant and overwrites the member. The
// value is in whole units: 0.05 for a FIXED constant becomes 50 thousandths, from the floor of
// (0.05 + 0.0005) * 1000 = 50.5.
void Store(const SLuaDefine& define, double value) {
    switch (define.m_kind) {
        case KIND_FIXED:
            // Single precision, plus 0.0005, times 1000, floor: the nearest thousandth, halves upward.
            *static_cast<CFixedPoint*>(define.m_target) = CFixedPoint(ToSingle(value));
            break;
        case KIND_INT:
            *static_cast<int32_t*>(define.m_target) = ToInt(value);
            break;
        case KIND_FLOAT:
            *static_cast<float*>(define.m_target) = ToSingle(value);
            break;
    }
}

// Indexes the table (argument 1) with the key (argument 2) and returns the value; run protected,
// since a metatable of the file's may raise errors.
int GetField(lua_State* state) {
    // Replaces the key on top of the stack with the value found. An __index metamethod may run
    // here, which is Lua code of the file and can fail like any other.
    lua_gettable(state, 1);
    return 1;
}

// Pushes table[key] of the table at the absolute stack index; after an error (reported) pushes nil.
void PushField(lua_State* state, int tableIndex, const char* key) {
    // Remembered so that the error path can return to exactly this height before it pushes its
    // nil.
    const int top = lua_gettop(state);
    lua_pushcfunction(state, GetField);
    // The index has to be absolute: the function is already on the stack, so a relative index
    // would now name another slot.
    lua_pushvalue(state, tableIndex);
    lua_pushstring(state, key);
    // The call consumes the function and its two arguments and leaves either the one result or an
    // error message. Either way a single value ends up above the old top, so callers can pop one
    // without asking which case occurred.
    if (lua_pcall(state, 2, 1, 0) != 0) {
        CLuaInterface::ReportError(state);
        lua_settop(state, top);
        lua_pushnil(state);
    }
}

// Pushes the sub-table NDefines[name] (NDefines at the absolute index) and answers true; logs and
// pushes nothing when it is not a table.
bool PushSubTable(lua_State* state, int definesIndex, const char* name, const std::string& path) {
    // The sub-table lands directly above the current top. ReadTables cuts the stack back to
    // NDefines before the call, which is what makes definesIndex + 1 its index afterwards.
    PushField(state, definesIndex, name);
    if (lua_type(state, -1) == LUA_TTABLE) return true;
    // Removes the nil or other value, so that a false answer leaves the stack as it was.
    lua_pop(state, 1);
    Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
        << "Lua defines: NDefines." << name << " is not a table in " << path << "; its values are kept."
        << std::endl;
    return false;
}

// Reads table[key] (table at the absolute index) as a number into `value`: true when it is one.
// Anything else (a missing key included) is logged and answers false.
bool ReadNumber(lua_State* state, int tableIndex, const char* table, const char* key, double& value) {
    PushField(state, tableIndex, key);
    // The exact type is tested, not convertibility: Lua would accept the string "24" as a number,
    // but here it counts as "not a number" and the constant keeps its value.
    const int type = lua_type(state, -1);
    if (type == LUA_TNUMBER) value = static_cast<double>(lua_tonumber(state, -1));
    // Popped before the outcome is examined, so both answers leave the stack balanced. `value` is
    // untouched when the answer is false.
    lua_pop(state, 1);
    if (type == LUA_TNUMBER) return true;
    // InstallLogRouter sets no route for this category, so with its routing a missing key shows
    // only on the diagnostic channel, while the LOGCAT_BRENNAGARD_ERROR lines of this reader go to
    // the "error" log file.
    Log(SOURCE, __LINE__, LOGCAT_KERNEL_FINE)
        << "Lua defines: NDefines." << table << "." << key
        << (type == LUA_TNIL ? " is not set" : " is not a number") << "; its value is kept." << std::endl;
    return false;
}

// Reads the interaction cost matrix from the sub-table at the absolute index.
void ReadCosts(lua_State* state, int costIndex) {
    // Tries every pairing of interaction and cost kind. A key that is absent is logged by
    // ReadNumber and leaves its cell as it was, so after a reload a removed key still has its
    // earlier cost.
    for (int row = 0; row < NDefines::INTERACTION_COUNT; ++row) {
        for (int kind = 0; kind < NDefines::COST_KIND_COUNT; ++kind) {
            // Row 0 with kind 0 gives "IMPRISON_CHARACTER_INTERACTION_MONEY_COST".
            const std::string key = std::string(NDefines::INTERACTION_NAMES[row]) + "_" +
                                    NDefines::COST_KIND_NAMES[kind] + "_COST";
            double value = 0.0;
            if (ReadNumber(state, costIndex, COST_TABLE, key.c_str(), value)) {
                // The same conversion as for a FIXED constant in Store, so costs are written in
                // whole units in the file as well.
                NDefines::INTERACTION_COSTS[row][kind] = CFixedPoint(ToSingle(value));
            }
        }
    }
}

// Copies the values of the NDefines table the file left in the interpreter.
void ReadTables(lua_State* state, const std::string& path) {
    const int top = lua_gettop(state);
    // At the deepest point this reader has six values of its own on the stack: the globals,
    // NDefines, a sub-table, and the function, table and key pushed by PushField. If the space
    // cannot be had, nothing is read and all values stay.
    if (!lua_checkstack(state, 8)) return;
    // Copies the globals table to an ordinary stack slot, so that PushField can look up NDefines
    // in it under the same protection as any other field.
    lua_pushvalue(state, LUA_GLOBALSINDEX);
    // The index is taken before PushField pushes anything, so it names the globals table.
    PushField(state, lua_gettop(state), "NDefines");
    const int definesIndex = lua_gettop(state);
    // Also reached when the lookup itself failed, since PushField then leaves nil.
    if (lua_type(state, definesIndex) != LUA_TTABLE) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Lua defines: NDefines is not a table in " << path << "; the values are kept." << std::endl;
        lua_settop(state, top);
        return;
    }

    // The constants come grouped by sub-table; each sub-table is looked up once.
    const char* current = nullptr;
    // Whether the current group's sub-table is on the stack at definesIndex + 1; it holds for all
    // rows of the group.
    bool present = false;
    for (const SLuaDefine& define : LUA_DEFINE_TABLE) {
        // Compares the text, because equal string literals need not share one address.
        if (!current || std::strcmp(current, define.m_table) != 0) {
            // Drops the sub-table of the previous group, if there was one, so that the next lands
            // in the same slot.
            lua_settop(state, definesIndex);
            current = define.m_table;
            present = PushSubTable(state, definesIndex, current, path);
            // The costs share NDiplomacy with ordinary constants and are read once, when that
            // group begins.
            if (present && std::strcmp(current, COST_TABLE) == 0) ReadCosts(state, definesIndex + 1);
        }
        double value = 0.0;
        // Testing `present` first means a missing sub-table is reported once by PushSubTable and
        // not again for each of its keys.
        if (present && ReadNumber(state, definesIndex + 1, define.m_table, define.m_key, value)) {
            Store(define, value);
            // The AI divides by the months of war it keeps money for: none or fewer count as one.
            if (define.m_target == &NDefines::NAI::WAR_TREASURY_MONTHS &&
                NDefines::NAI::WAR_TREASURY_MONTHS < 1) {
                // Logged before the correction, so the message shows the stored value that was
                // rejected. The test works on the converted integer: 0.5 in the file truncates to
                // 0 and is raised to 1 as well.
                Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
                    << "Lua defines: NAI.WAR_TREASURY_MONTHS is " << NDefines::NAI::WAR_TREASURY_MONTHS
                    << ", below 1; 1 is used, in " << path << std::endl;
                NDefines::NAI::WAR_TREASURY_MONTHS = 1;
            }
        }
    }
    // The interpreter outlives this call, so the stack must return to its earlier height or every
    // reload would leave values behind.
    lua_settop(state, top);
}

}  // namespace

// Answers a default-constructed CFixedPoint for an id or kind outside the matrix instead of
// reading beyond it. That is the same value ResetToInitialValues gives every cost, so a caller
// cannot tell the two cases apart.
CFixedPoint NDefines::GetInteractionCost(int interaction, int kind) {
    if (interaction < 0 || interaction >= INTERACTION_COUNT || kind < 0 || kind >= COST_KIND_COUNT) {
        return CFixedPoint();
    }
    return INTERACTION_COSTS[interaction][kind];
}

// Puts back the compiled-in values of the list and forgets the interpreter. It does not go through
// Store, because m_initial already holds thousandths for FIXED: 20000 must become 20.0 through
// FromRaw, where Store would take it as 20000 units.
void NDefines::ResetToInitialValues() {
    for (const SLuaDefine& define : LUA_DEFINE_TABLE) {
        switch (define.m_kind) {
            case KIND_FIXED:
                *static_cast<CFixedPoint*>(define.m_target) =
                    CFixedPoint::FromRaw(static_cast<int32_t>(define.m_initial));
                break;
            case KIND_INT:
                *static_cast<int32_t*>(define.m_target) = static_cast<int32_t>(define.m_initial);
                break;
            case KIND_FLOAT:
                *static_cast<float*>(define.m_target) = static_cast<float>(define.m_initial);
                break;
        }
    }
    // The costs have no entries in the list, so they are cleared separately.
    for (auto& row : INTERACTION_COSTS) {
        for (CFixedPoint& cost : row) cost = CFixedPoint();
    }
    // Without this, the next reading would run over the old globals, and an NDefines table left
    // there could bring back values that were just reset.
    GetDefinesState().reset();
}

// Uses the configured common directory when directory settings exist, else a path relative to the
// working directory.
void CDefines::ReadLua() {
    const CDirectorySettings* settings = CDirectorySettings::GetInstance();
    ReadLuaFile(settings ? settings->GetFilePath(CDirectorySettings::DIR_COMMON, "//defines.lua")
                         : std::string("common//defines.lua"));
}

// Runs the file and then copies its numbers into the NDefines members. It reports problems through
// the log and returns nothing, so callers cannot see whether values were read or kept.
void CDefines::ReadLuaFile(const std::string& path) {
    std::unique_ptr<CLuaState>& state = GetDefinesState();
    try {
        // Created only when none is held, so a reload reuses the interpreter and its globals.
        if (!state) state.reset(new CLuaState(CLuaState::LIBRARIES_SANDBOX));
        // A load or run error has been logged; whatever the interpreter holds is read all the same.
        state->RunFile(path, std::string());
        // After a failed first run NDefines is usually absent and the values are kept. After a
        // failed reload the table of the earlier reading may still be there, in which case its
        // numbers are stored again.
        ReadTables(state->GetLuaState(), path);
    } catch (const CLuaPanicException& exception) {
        // The interpreter cannot be trusted after a panic; the next reading starts a fresh one.
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Lua defines: " << exception.GetDescriptionText() << " while reading " << path << std::endl;
        // Clears the shared pointer through the reference. Constants stored before the panic keep
        // their new values; those not yet reached keep their old ones.
        state.reset();
    }
}
