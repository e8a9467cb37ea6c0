// Tests of the Lua defines: the initial value of every constant, the reading of "defines.lua" with
// its typed conversions, reloads, missing tables and keys, Lua errors and the sandbox.
#include "brennagardlib/core/luadefines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/log.h"
#include "tests/support/recordinglogsink.h"

namespace {

// Selects both how ValueOf casts the untyped address and what a number from Lua becomes: FIXED
// holds thousandths, INT loses its fraction, and FLOAT is stored in single precision.
enum EKind { FIXED, INT, FLOAT };

// One constant: its Lua sub-table and key, its kind, where it lives and its initial value (raw
// thousandths for FIXED).
struct SEntry {
    const char* m_table;
    const char* m_key;
    EKind m_kind;
    // The type is lost here, so m_kind must match the constant's real type; a wrong kind would
    // compile and read the memory as something else.
    void* m_variable;
    double m_initial;
};

// Name strings and address come from the same tokens, so a key that does not exist as a constant
// fails to compile and the text cannot drift from the variable. The kind is not checked this way.
#define DEFINE_ENTRY(table, kind, key, initial) \
    { #table, #key, kind, &NDefines::table::key, initial }
// Initial values of FIXED rows are raw: 20000 means 20.0 and 100 means 0.1. The order matters to
// EveryKeyReachesItsConstant, which derives each test value from the position. The interaction
// costs are a separate matrix and are not listed here.
const SEntry ENTRIES[] = {
    DEFINE_ENTRY(NDiplomacy, FIXED, BREAK_TRUCE_HONOR_COST, 20000),
    DEFINE_ENTRY(NDiplomacy, FIXED, HOSTILE_TROOPS_HONOR_COST, 25000),
    DEFINE_ENTRY(NDiplomacy, FIXED, CONCEDE_DEFEAT_HONOR, 10000),
    DEFINE_ENTRY(NDiplomacy, FIXED, SUBJUGATION_HONOR, 25000),
    DEFINE_ENTRY(NDiplomacy, FIXED, FIRST_MARRIAGE_HONOR, 5000),
    DEFINE_ENTRY(NDiplomacy, FIXED, BETROTHAL_HONOR, 3000),
    DEFINE_ENTRY(NDiplomacy, FIXED, SEND_GIFT_HONOR, 1000),
    DEFINE_ENTRY(NDiplomacy, FIXED, GRANT_DAIMYO_TITLE_HONOR, 15000),
    DEFINE_ENTRY(NDiplomacy, FIXED, GRANT_KOKUJIN_TITLE_HONOR, 10000),
    DEFINE_ENTRY(NDiplomacy, FIXED, GRANT_KOKUJIN_TITLE_HONOR_HUGE, 10000),
    DEFINE_ENTRY(NDiplomacy, FIXED, DECLINE_REVOKE_TITLE_HONOR_COST, 10000),
    DEFINE_ENTRY(NDiplomacy, FIXED, JOIN_PLOT_HONOR_COST, 5000),
    DEFINE_ENTRY(NDiplomacy, INT, TRUCE_MONTHS, 24),
    DEFINE_ENTRY(NDiplomacy, INT, NEGOTIATION_RIGHTS_MONTHS, 12),
    DEFINE_ENTRY(NDiplomacy, INT, HOSTAGE_MONTHS, 60),
    DEFINE_ENTRY(NDiplomacy, FIXED, KILL_HOSTAGE_HONOR_COST, 20000),
    DEFINE_ENTRY(NDiplomacy, FIXED, ATTACK_WHEN_OTHER_HAS_HOSTAGE_HONOR_COST, 10000),
    DEFINE_ENTRY(NDiplomacy, FIXED, TRANSFER_BAD_RELATION_EXTRA_HONOR, 10000),
    DEFINE_ENTRY(NDiplomacy, FIXED, TRANSFER_PRETENDER_EXTRA_HONOR, 10000),
    DEFINE_ENTRY(NDiplomacy, FIXED, ATTACKING_MUCH_BIGGER_HONOR, 0),
    DEFINE_ENTRY(NDiplomacy, FIXED, ATTACKING_BIGGER_HONOR, 0),
    DEFINE_ENTRY(NDiplomacy, FIXED, ATTACKING_SMALLER_HONOR, 0),
    DEFINE_ENTRY(NDiplomacy, FIXED, ATTACKING_MUCH_SMALLER_HONOR, 0),
    DEFINE_ENTRY(NDiplomacy, INT, HUGE_KOKUJIN_PRECENTAGE, 0),
    DEFINE_ENTRY(NCharacter, FIXED, NEW_CLAN_FORCE_REQ, 100),
    DEFINE_ENTRY(NCharacter, FIXED, SWITCH_CLAN_FORCE_REQ, 50),
    DEFINE_ENTRY(NCharacter, INT, KING_IMPREGNATION_INTERVAL, 2),
    DEFINE_ENTRY(NCharacter, INT, DEFAULT_IMPREGNATION_INTERVAL, 100),
    DEFINE_ENTRY(NCharacter, INT, MAX_NUMBER_OF_MARRIAGES, 4),
    DEFINE_ENTRY(NCharacter, INT, WIFE_RANK_IMPREGNATION_INTERVAL, 2),
    DEFINE_ENTRY(NCharacter, FIXED, DEMAND_SEPPUKU_THRESHOLD, 15000),
    DEFINE_ENTRY(NCharacter, INT, DEMAND_SEPPUKU_DELAY, 60),
    DEFINE_ENTRY(NCharacter, FIXED, IGNORE_SEPPUKU_DEMAND_COST, 5000),
    DEFINE_ENTRY(NCharacter, FIXED, VOLUNTARY_SEPPUKU_THRESHOLD, 10000),
    DEFINE_ENTRY(NCharacter, FIXED, VOLUNTARY_SEPPUKU_HONOR, 3000),
    DEFINE_ENTRY(NCharacter, FIXED, START_HONOR, 30000),
    DEFINE_ENTRY(NCharacter, FIXED, HIGH_HONOR, 75000),
    DEFINE_ENTRY(NCharacter, FIXED, LOW_HONOR, 25000),
    DEFINE_ENTRY(NCharacter, INT, CHANGE_AMBITION_YEARS, 5),
    DEFINE_ENTRY(NCharacter, INT, EXPOSED_PLOT_MONTHS, 3),
    DEFINE_ENTRY(NCharacter, INT, MAX_DEMESNE_SIZE, 5),
    DEFINE_ENTRY(NCharacter, INT, RETURN_FROM_ACTION_DAYS, 30),
    DEFINE_ENTRY(NCharacter, FIXED, LEVY_MAINTENANCE_FACTOR, 100),
    DEFINE_ENTRY(NCharacter, FIXED, RONIN_MAINTENANCE_FACTOR, 0),
    DEFINE_ENTRY(NCharacter, FIXED, RETINUE_MAINTENANCE_FACTOR, 50),
    DEFINE_ENTRY(NCharacter, FIXED, NORMAL_DEATH_HONOR_FACTION, 0),
    DEFINE_ENTRY(NCharacter, FIXED, BATTLE_DEATH_HONOR_FACTION, 500),
    DEFINE_ENTRY(NCharacter, FIXED, SEPPUKU_DEATH_HONOR_FACTION, 300),
    DEFINE_ENTRY(NCharacter, FIXED, INDPENDANT_TROOP_CONTROL_FRACTION, 50),
    DEFINE_ENTRY(NCharacter, INT, VICTORY_CONTROL_PERCENTAGE, 50),
    DEFINE_ENTRY(NCharacter, INT, SHOGUNATE_CLAIM_MONTH, 36),
    DEFINE_ENTRY(NCharacter, FIXED, MAX_HONOR, 100000),
    DEFINE_ENTRY(NCharacter, FIXED, VASSAL_TAX, 500),
    DEFINE_ENTRY(NCharacter, FIXED, VASSAL_FREE_TAX, 10000),
    DEFINE_ENTRY(NCharacter, FIXED, STARTING_MONEY, 5000),
    DEFINE_ENTRY(NCharacter, INT, BIG_COURT, 20),
    DEFINE_ENTRY(NCharacter, INT, SMALL_COURT, 6),
    DEFINE_ENTRY(NMilitary, FIXED, TROOPAMOUNT_PER_LEVY_SIZE, 0),
    DEFINE_ENTRY(NMilitary, FIXED, INF_BASE_SHOCK, 1000),
    DEFINE_ENTRY(NMilitary, FIXED, INF_BASE_FIRE, 1000),
    DEFINE_ENTRY(NMilitary, FIXED, INF_BASE_MORALE, 1000),
    DEFINE_ENTRY(NMilitary, FIXED, CAV_BASE_SHOCK, 1000),
    DEFINE_ENTRY(NMilitary, FIXED, CAV_BASE_FIRE, 1000),
    DEFINE_ENTRY(NMilitary, FIXED, CAV_BASE_MORALE, 1000),
    DEFINE_ENTRY(NMilitary, FIXED, ARQ_BASE_SHOCK, 1000),
    DEFINE_ENTRY(NMilitary, FIXED, ARQ_BASE_FIRE, 1000),
    DEFINE_ENTRY(NMilitary, FIXED, ARQ_FIRST_VOLLEY_MULTIPLIER, 2000),
    DEFINE_ENTRY(NMilitary, FIXED, MAX_MULTIPLIER_BONUS, 1000),
    DEFINE_ENTRY(NMilitary, FIXED, BASE_LEVY_INF_REINFORCE, 1),
    DEFINE_ENTRY(NMilitary, FIXED, BASE_LEVY_CAV_REINFORCE, 1),
    DEFINE_ENTRY(NMilitary, FIXED, LEVY_RETENTION_HOSTILE, 200),
    DEFINE_ENTRY(NMilitary, FIXED, LEVY_RETENTION_NEUTRAL, 700),
    DEFINE_ENTRY(NMilitary, FIXED, LEVY_RETENTION_FRIENDLY, 1000),
    DEFINE_ENTRY(NMilitary, INT, RETINUE_MOVE, 30),
    DEFINE_ENTRY(NMilitary, INT, RETINUE_MOVE_ENEMY, 15),
    DEFINE_ENTRY(NMilitary, INT, RETINUE_MOVE_VARIANCE, 11),
    DEFINE_ENTRY(NMilitary, INT, STARTING_RONIN_RETINUES, 2),
    DEFINE_ENTRY(NMilitary, INT, MAX_RONIN_RETINUES, 40),
    DEFINE_ENTRY(NMilitary, INT, N_RETINUE_CAV, 3),
    DEFINE_ENTRY(NMilitary, INT, N_RETINUE_INF, 6),
    DEFINE_ENTRY(NMilitary, INT, REGIMENT_SIZE, 1000),
    DEFINE_ENTRY(NMilitary, FIXED, INFANTRY_COST, 3000),
    DEFINE_ENTRY(NMilitary, FIXED, ARQUEBUS_COST, 3000),
    DEFINE_ENTRY(NMilitary, FIXED, CAVALRY_COST, 5000),
    DEFINE_ENTRY(NMilitary, INT, RECRUIT_TIME, 30),
    DEFINE_ENTRY(NMilitary, INT, DAYS_PER_SIEGE_PHASE, 30),
    DEFINE_ENTRY(NMilitary, INT, SIEGE_FOOD_SHORTAGE, 7),
    DEFINE_ENTRY(NMilitary, INT, SIEGE_WATER_SHORTAGE, 10),
    DEFINE_ENTRY(NMilitary, INT, SIEGE_BREACH, 12),
    DEFINE_ENTRY(NMilitary, INT, SIEGE_DESERTATION, 15),
    DEFINE_ENTRY(NMilitary, INT, SIEGE_SURRENDER, 17),
    DEFINE_ENTRY(NMilitary, INT, SIEGE_MAX_RESULT, 10),
    DEFINE_ENTRY(NProvince, INT, START_MANUFACTORY_SLOTS, 4),
    DEFINE_ENTRY(NProvince, INT, MAX_MANUFACTORY_SLOTS, 4),
    DEFINE_ENTRY(NProvince, INT, DEFAULT_BASE_TAX, 10),
    DEFINE_ENTRY(NProvince, INT, EXTEND_MANUFACTORY_DAYS, 365),
    DEFINE_ENTRY(NProvince, INT, GOOD_COUNCILLOR, 9),
    DEFINE_ENTRY(NProvince, FIXED, REVOLT_RISK_DECAY, 50),
    DEFINE_ENTRY(NProvince, INT, BASE_REBEL_FACTOR, 4),
    DEFINE_ENTRY(NProvince, FIXED, REBEL_NEIGHBOUR_BONUS, 3000),
    DEFINE_ENTRY(NProvince, INT, CONQUERED_DAYS, 180),
    DEFINE_ENTRY(NProvince, FIXED, WESTERN_COMPLETE_RATIO, 500),
    DEFINE_ENTRY(NNinja, INT, UNDERMINE_DAYS, 365),
    DEFINE_ENTRY(NNinja, INT, WEAKEN_DEFENSE_DAYS, 90),
    DEFINE_ENTRY(NNinja, FIXED, UNDERMINE_HONOR, 10000),
    DEFINE_ENTRY(NNinja, INT, MISSION_PROGRESS, 10),
    DEFINE_ENTRY(NAI, INT, INTERACTION_THRESHOLD_FOR_NO, 0),
    DEFINE_ENTRY(NAI, INT, INTERACTION_THRESHOLD_FOR_YES, 0),
    DEFINE_ENTRY(NAI, INT, INTERACTION_MIN_DAYS_REJECTED, 0),
    DEFINE_ENTRY(NAI, INT, INTERACTION_DAYS_REJECTED_RANDOM, 0),
    DEFINE_ENTRY(NAI, INT, INTERACTION_OPINION_CHANGE_TO_DISCARD_REJECTION, 0),
    DEFINE_ENTRY(NAI, INT, MINIMUM_WAR_MONTHS, 0),
    DEFINE_ENTRY(NAI, INT, STALEMATE_WAR_MONTHS, 0),
    DEFINE_ENTRY(NAI, INT, OPTIMAL_VASSALS, 0),
    DEFINE_ENTRY(NAI, INT, WAR_TREASURY_MONTHS, 0),
    DEFINE_ENTRY(NAI, FIXED, TRANSFER_VASSAL_COUNT_FACTOR, 0),
    DEFINE_ENTRY(NGraphics, FLOAT, PROVINCE_NAME_DRAW_DISTANCE, 0),
};
#undef DEFINE_ENTRY

// The constant's value: raw thousandths for FIXED.
double ValueOf(const SEntry& entry) {
    // A double represents each int32_t and each float exactly, so the three kinds can be compared
    // with EXPECT_EQ without a tolerance.
    switch (entry.m_kind) {
        case FIXED:
            return static_cast<CFixedPoint*>(entry.m_variable)->GetRaw();
        case INT:
            return *static_cast<int32_t*>(entry.m_variable);
        case FLOAT:
            return *static_cast<float*>(entry.m_variable);
    }
    // No enumerator gets this far; the return gives the function a value on every path.
    return 0.0;
}

// The constants and the log sink are process-wide, so each test starts from reset values and a
// fresh sink and restores both at the end. A test typically writes a Lua file, has CDefines read
// it, then checks the constants and the lines collected in m_lines.
class LuaDefinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        NDefines::ResetToInitialValues();
        SetLogSink(new CRecordingLogSink(&m_lines));
        // The test's name is part of the path, so tests of this fixture that run at the same time
        // in separate processes do not delete each other's files.
        m_directory = std::filesystem::temp_directory_path() /
                      ("luadefines_test_" +
                       std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(m_directory);
        std::filesystem::create_directories(m_directory);
    }
    void TearDown() override {
        NDefines::ResetToInitialValues();
        // The sink points to m_lines, so it is taken away while the fixture and its vector still
        // exist.
        SetLogSink(nullptr);
        std::filesystem::remove_all(m_directory);
    }

    std::string WriteFile(const std::string& content, const std::string& name = "defines.lua") {
        const std::string path = (m_directory / name).string();
        // The stream is a temporary that is closed at the end of this statement, so the content is
        // on disk before the path is returned. A name with a subdirectory needs that directory to
        // exist already.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // Reads the Lua text as the defines file.
    void ReadLua(const std::string& content) { CDefines::ReadLuaFile(WriteFile(content)); }

    // The logged lines that start with the category.
    std::vector<std::string> Lines(uint32_t category) const {
        std::vector<std::string> found;
        // The space ends the number: without it, category 4 would also match lines that begin with
        // "4096".
        const std::string prefix = std::to_string(category) + " ";
        for (const std::string& line : m_lines) {
            if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
        }
        return found;
    }

    // Checks all listed constants except the named ones, so a test also notices a value that
    // changed by mistake. Keys are compared without their table, and the interaction costs are not
    // covered.
    void ExpectEveryInitialValueExcept(const std::vector<std::string>& changedKeys) {
        for (const SEntry& entry : ENTRIES) {
            bool changed = false;
            for (const std::string& key : changedKeys) changed = changed || key == entry.m_key;
            if (!changed) {
                EXPECT_EQ(ValueOf(entry), entry.m_initial) << entry.m_table << "." << entry.m_key;
            }
        }
    }

    std::vector<std::string> m_lines;
    std::filesystem::path m_directory;
};

TEST_F(LuaDefinesTest, EveryConstantStartsAtItsInitialValue) {
    // Guards the table against lost rows; the count of notes in ReadsTheFixture relies on the same
    // 117.
    EXPECT_EQ(sizeof(ENTRIES) / sizeof(ENTRIES[0]), 117u);
    ExpectEveryInitialValueExcept({});
    for (int row = 0; row < NDefines::INTERACTION_COUNT; ++row) {
        for (int kind = 0; kind < NDefines::COST_KIND_COUNT; ++kind) {
            EXPECT_EQ(NDefines::GetInteractionCost(row, kind), CFixedPoint());
        }
    }
}

TEST_F(LuaDefinesTest, SampleOfInitialValuesAndTheCostNames) {
    struct SSample {
        double m_actual;
        double m_expected;
    };
    // These numbers are written out separately from ENTRIES, so a wrong initial value copied into
    // that table has a second check. Fixed-point samples are raw: 700 stands for 0.7.
    const SSample samples[] = {
        {static_cast<double>(NDefines::NMilitary::REGIMENT_SIZE), 1000},
        {static_cast<double>(NDefines::NCharacter::VICTORY_CONTROL_PERCENTAGE), 50},
        {static_cast<double>(NDefines::NCharacter::SHOGUNATE_CLAIM_MONTH), 36},
        {static_cast<double>(NDefines::NProvince::WESTERN_COMPLETE_RATIO.GetRaw()), 500},
        {static_cast<double>(NDefines::NMilitary::BASE_LEVY_INF_REINFORCE.GetRaw()), 1},
        {static_cast<double>(NDefines::NMilitary::LEVY_RETENTION_NEUTRAL.GetRaw()), 700},
        {static_cast<double>(NDefines::NCharacter::SWITCH_CLAN_FORCE_REQ.GetRaw()), 50},
        {static_cast<double>(NDefines::NNinja::MISSION_PROGRESS), 10},
        {static_cast<double>(NDefines::NProvince::EXTEND_MANUFACTORY_DAYS), 365},
        {static_cast<double>(NDefines::NDiplomacy::ATTACKING_MUCH_BIGGER_HONOR.GetRaw()), 0},
        {static_cast<double>(NDefines::NAI::WAR_TREASURY_MONTHS), 0},
        {static_cast<double>(NDefines::NGraphics::PROVINCE_NAME_DRAW_DISTANCE), 0},
    };
    for (const SSample& sample : samples) EXPECT_EQ(sample.m_actual, sample.m_expected);

    // The names are parts of the Lua keys, so their spelling has to match the files exactly,
    // oddities included. The rows picked cover both ends of the list, 0 and 37, where a missing or
    // extra name would shift the rest.
    EXPECT_STREQ(NDefines::INTERACTION_NAMES[0], "IMPRISON_CHARACTER_INTERACTION");
    EXPECT_STREQ(NDefines::INTERACTION_NAMES[19], "OFFER_SUCCESSION_MARRIGE_INTERACTION");
    EXPECT_STREQ(NDefines::INTERACTION_NAMES[32], "MAKE_CHIEF_NEGOTIATOR");
    EXPECT_STREQ(NDefines::INTERACTION_NAMES[37], "USURP_CLAN_INTERACTION");
    EXPECT_STREQ(NDefines::COST_KIND_NAMES[NDefines::COST_HONOR_EXTRA], "HONOR_EXTRA");
    // Outside the matrix the cost is 0.
    NDefines::INTERACTION_COSTS[0][0] = CFixedPoint(5);
    EXPECT_EQ(NDefines::GetInteractionCost(0, 0), CFixedPoint(5));
    // The matrix has 38 rows and 4 kinds, so 38 and 4 are the first indices past the end. A bad
    // index gives 0 and does not read beyond the array.
    EXPECT_EQ(NDefines::GetInteractionCost(-1, 0), CFixedPoint());
    EXPECT_EQ(NDefines::GetInteractionCost(38, 0), CFixedPoint());
    EXPECT_EQ(NDefines::GetInteractionCost(0, 4), CFixedPoint());
}

TEST_F(LuaDefinesTest, ReadsTheFixture) {
    CDefines::ReadLuaFile(std::string(BRENNAGARD_SOURCE_DIR) + "/tests/fixtures/defines/defines.lua");
    EXPECT_EQ(NDefines::NDiplomacy::BREAK_TRUCE_HONOR_COST.GetRaw(), 12500);
    EXPECT_EQ(NDefines::NDiplomacy::TRUCE_MONTHS, 36);
    EXPECT_EQ(NDefines::NDiplomacy::HUGE_KOKUJIN_PRECENTAGE, 40);
    EXPECT_EQ(NDefines::NCharacter::MAX_NUMBER_OF_MARRIAGES, 3);
    EXPECT_EQ(NDefines::NCharacter::START_HONOR.GetRaw(), 35000);
    EXPECT_EQ(NDefines::NCharacter::INDPENDANT_TROOP_CONTROL_FRACTION.GetRaw(), 75);
    EXPECT_EQ(NDefines::NMilitary::REGIMENT_SIZE, 500);
    EXPECT_EQ(NDefines::NMilitary::SIEGE_DESERTATION, 14);
    EXPECT_EQ(NDefines::NMilitary::LEVY_RETENTION_NEUTRAL.GetRaw(), 650);
    EXPECT_EQ(NDefines::NProvince::WESTERN_COMPLETE_RATIO.GetRaw(), 400);
    EXPECT_EQ(NDefines::NNinja::MISSION_PROGRESS, 12);
    EXPECT_EQ(NDefines::NAI::OPTIMAL_VASSALS, 8);
    EXPECT_EQ(NDefines::NAI::TRANSFER_VASSAL_COUNT_FACTOR.GetRaw(), 250);
    // 450.5 has an exact single-precision form, so the comparison needs no tolerance.
    EXPECT_EQ(NDefines::NGraphics::PROVINCE_NAME_DRAW_DISTANCE, 450.5f);
    ExpectEveryInitialValueExcept(
        {"BREAK_TRUCE_HONOR_COST", "TRUCE_MONTHS", "HUGE_KOKUJIN_PRECENTAGE", "MAX_NUMBER_OF_MARRIAGES",
         "START_HONOR", "INDPENDANT_TROOP_CONTROL_FRACTION", "REGIMENT_SIZE", "SIEGE_DESERTATION",
         "LEVY_RETENTION_NEUTRAL", "WESTERN_COMPLETE_RATIO", "MISSION_PROGRESS", "OPTIMAL_VASSALS",
         "TRANSFER_VASSAL_COUNT_FACTOR", "PROVINCE_NAME_DRAW_DISTANCE"});

    EXPECT_EQ(NDefines::GetInteractionCost(11, NDefines::COST_MONEY).GetRaw(), 2250);
    EXPECT_EQ(NDefines::GetInteractionCost(11, NDefines::COST_HONOR_BASE).GetRaw(), 5000);
    EXPECT_EQ(NDefines::GetInteractionCost(20, NDefines::COST_PRESTIGE).GetRaw(), -1500);
    // The smallest step a fixed-point value can hold: raw 1 is 0.001.
    EXPECT_EQ(NDefines::GetInteractionCost(37, NDefines::COST_HONOR_EXTRA).GetRaw(), 1);
    // Row 11 has other costs in the file but no prestige cost, so this one keeps its 0: each kind
    // is looked up by its own key.
    EXPECT_EQ(NDefines::GetInteractionCost(11, NDefines::COST_PRESTIGE).GetRaw(), 0);

    // Every table is there: nothing is reported as an error; keys the file leaves out are noted.
    EXPECT_TRUE(Lines(LOGCAT_BRENNAGARD_ERROR).empty());
    EXPECT_TRUE(Lines(LOGCAT_KERNEL_RELEASE).empty());
    const std::vector<std::string> notes = Lines(LOGCAT_KERNEL_FINE);
    // One note per key the file leaves out: 117 constants less the 14 set, plus 38 times 4 = 152
    // costs less the 4 set, which makes 251. A key added to the fixture changes this count.
    EXPECT_EQ(notes.size(), 117u - 14u + 152u - 4u);
    EXPECT_NE(
        std::find(
            notes.begin(), notes.end(),
            "2 luadefines: Lua defines: NDefines.NMilitary.SIEGE_SURRENDER is not set; its value is kept.\n"),
        notes.end());
}

TEST_F(LuaDefinesTest, EveryKeyReachesItsConstant) {
    std::ostringstream lua;
    // All seven tables must exist before the assignments below, because indexing a missing one
    // would stop the script at that line.
    lua << "NDefines = { NDiplomacy = {}, NCharacter = {}, NMilitary = {}, NProvince = {}, NNinja = {}, NAI "
           "= {},"
           " NGraphics = {} }\n";
    int i = 0;
    for (const SEntry& entry : ENTRIES) {
        // Each key gets a different number, so two swapped keys cannot go unnoticed. The first
        // entry becomes 1.25 and the last, the 117th, 117.25.
        lua << "NDefines." << entry.m_table << "." << entry.m_key << " = " << ++i << ".25\n";
    }
    for (int row = 0; row < NDefines::INTERACTION_COUNT; ++row) {
        for (int kind = 0; kind < NDefines::COST_KIND_COUNT; ++kind) {
            // The value encodes the cell: row 37, kind 3 gives 37 * 4 + 3 = 151, written as 151.5.
            // The 4 is the number of kinds, so no two cells share a value.
            lua << "NDefines.NDiplomacy." << NDefines::INTERACTION_NAMES[row] << "_"
                << NDefines::COST_KIND_NAMES[kind] << "_COST = " << row * 4 + kind << ".5\n";
        }
    }
    ReadLua(lua.str());

    i = 0;
    for (const SEntry& entry : ENTRIES) {
        ++i;
        // The same ".25" ends differently by kind: entry 1 is FIXED and 1.25 becomes raw 1250,
        // entry 13 is INT and 13.25 becomes 13, and entry 117 is FLOAT and keeps 117.25.
        const double expected = entry.m_kind == FIXED ? i * 1000 + 250 : entry.m_kind == INT ? i : i + 0.25;
        EXPECT_EQ(ValueOf(entry), expected) << entry.m_table << "." << entry.m_key;
    }
    for (int row = 0; row < NDefines::INTERACTION_COUNT; ++row) {
        for (int kind = 0; kind < NDefines::COST_KIND_COUNT; ++kind) {
            EXPECT_EQ(NDefines::GetInteractionCost(row, kind).GetRaw(), (row * 4 + kind) * 1000 + 500);
        }
    }
    // With every key set to a number there is nothing to note. The message is evaluated only when
    // the check fails, so front() is never called on an empty vector.
    EXPECT_TRUE(m_lines.empty()) << m_lines.front();
}

TEST_F(LuaDefinesTest, TypedConversions) {
    ReadLua(
        "NDefines = {\n"
        "  NDiplomacy = { BREAK_TRUCE_HONOR_COST = 0.0005, HOSTILE_TROOPS_HONOR_COST = 0.0004,\n"
        "                 CONCEDE_DEFEAT_HONOR = -0.25, SUBJUGATION_HONOR = 1.0015,\n"
        "                 TRUCE_MONTHS = '24', NEGOTIATION_RIGHTS_MONTHS = true, HOSTAGE_MONTHS = {} },\n"
        "  NCharacter = { KING_IMPREGNATION_INTERVAL = 2.9, DEFAULT_IMPREGNATION_INTERVAL = -2.9,\n"
        "                 MAX_NUMBER_OF_MARRIAGES = 2^24 + 1, BIG_COURT = 1e12, SMALL_COURT = 0/0 },\n"
        "  NGraphics = { PROVINCE_NAME_DRAW_DISTANCE = 1/3 },\n"
        "}\n");
    // Fixed-point values are rounded to the nearest thousandth, halves away from zero in these
    // cases: 0.0005 is half a thousandth and gives 1, 0.0004 gives 0, and 1.0015 gives 1002.
    EXPECT_EQ(NDefines::NDiplomacy::BREAK_TRUCE_HONOR_COST.GetRaw(), 1);
    EXPECT_EQ(NDefines::NDiplomacy::HOSTILE_TROOPS_HONOR_COST.GetRaw(), 0);
    EXPECT_EQ(NDefines::NDiplomacy::CONCEDE_DEFEAT_HONOR.GetRaw(), -250);
    EXPECT_EQ(NDefines::NDiplomacy::SUBJUGATION_HONOR.GetRaw(), 1002);
    // A numeric string, a boolean and a table are no numbers: the constants keep their values.
    EXPECT_EQ(NDefines::NDiplomacy::TRUCE_MONTHS, 24);
    EXPECT_EQ(NDefines::NDiplomacy::NEGOTIATION_RIGHTS_MONTHS, 12);
    EXPECT_EQ(NDefines::NDiplomacy::HOSTAGE_MONTHS, 60);
    // Ints pass through single precision and are truncated toward zero.
    EXPECT_EQ(NDefines::NCharacter::KING_IMPREGNATION_INTERVAL, 2);
    EXPECT_EQ(NDefines::NCharacter::DEFAULT_IMPREGNATION_INTERVAL, -2);
    // 2^24 + 1 is 16777217, the first whole number single precision cannot hold, so it arrives as
    // 16777216. A direct conversion from Lua's double would keep the 1.
    EXPECT_EQ(NDefines::NCharacter::MAX_NUMBER_OF_MARRIAGES, 16777216);
    // Beyond the int range (and not a number at all): the lowest int, as the processor converts.
    EXPECT_EQ(NDefines::NCharacter::BIG_COURT, INT32_MIN);
    // 0/0 is not a number in Lua's arithmetic but still has the Lua type number, so it is
    // converted and not kept out like the string above.
    EXPECT_EQ(NDefines::NCharacter::SMALL_COURT, INT32_MIN);
    EXPECT_EQ(NDefines::NGraphics::PROVINCE_NAME_DRAW_DISTANCE, static_cast<float>(1.0 / 3.0));

    const std::vector<std::string> notes = Lines(LOGCAT_KERNEL_FINE);
    EXPECT_NE(
        std::find(notes.begin(), notes.end(),
                  "2 luadefines: Lua defines: NDefines.NDiplomacy.TRUCE_MONTHS is not a number; its value is "
                  "kept.\n"),
        notes.end());
}

TEST_F(LuaDefinesTest, ReloadKeepsValuesOfKeysThatWereRemoved) {
    ReadLua("NDefines = { NMilitary = { REGIMENT_SIZE = 800, RECRUIT_TIME = 45 } }");
    EXPECT_EQ(NDefines::NMilitary::REGIMENT_SIZE, 800);
    EXPECT_EQ(NDefines::NMilitary::RECRUIT_TIME, 45);
    ReadLua("NDefines = { NMilitary = { RECRUIT_TIME = 50 } }");
    // The second file replaces the whole NDefines table, so the key is gone from Lua. The constant
    // stays at the 800 of the first reading and does not fall back to its initial 1000.
    EXPECT_EQ(NDefines::NMilitary::REGIMENT_SIZE, 800);
    EXPECT_EQ(NDefines::NMilitary::RECRUIT_TIME, 50);

    // A reload whose file fails to run leaves the tables of the earlier reading in the interpreter.
    ReadLua(
        "NDefines.NMilitary.RECRUIT_TIME = 55\nerror('half way')\nNDefines.NMilitary.REGIMENT_SIZE = 1\n");
    // The assignment before the error took effect and the constants are still read after the
    // failed run. The script could index NDefines without creating it because the interpreter
    // lives on between readings.
    EXPECT_EQ(NDefines::NMilitary::RECRUIT_TIME, 55);
    // The assignment after the error never ran, so the 1 does not show up.
    EXPECT_EQ(NDefines::NMilitary::REGIMENT_SIZE, 800);
}

TEST_F(LuaDefinesTest, AWarTreasuryOfNoMonthsIsLoggedAndCountsAsOne) {
    // The AI divides by it: a file giving 0 or less would make it divide by zero.
    const std::string path = (m_directory / "defines.lua").string();
    for (const char* months : {"0", "-3"}) {
        // Without this the second pass could be satisfied by a line from the first.
        m_lines.clear();
        ReadLua(std::string("NDefines = { NAI = { WAR_TREASURY_MONTHS = ") + months + " } }");
        // The constant starts at 0, so a 1 can only come from the correction made while reading.
        EXPECT_EQ(NDefines::NAI::WAR_TREASURY_MONTHS, 1) << months;
        const std::vector<std::string> errors = Lines(LOGCAT_BRENNAGARD_ERROR);
        EXPECT_NE(std::find(errors.begin(), errors.end(),
                            std::string("4096 luadefines: Lua defines: NAI.WAR_TREASURY_MONTHS is ") +
                                months + ", below 1; 1 is used, in " + path + "\n"),
                  errors.end())
            << months;
    }
    // A value of 1 or more passes unchanged.
    ReadLua("NDefines = { NAI = { WAR_TREASURY_MONTHS = 12 } }");
    EXPECT_EQ(NDefines::NAI::WAR_TREASURY_MONTHS, 12);
}

TEST_F(LuaDefinesTest, MissingTablesAreLoggedAndKeepTheirValues) {
    ReadLua("NDefines = { NMilitary = { REGIMENT_SIZE = 600 }, NAI = 5 }");
    EXPECT_EQ(NDefines::NMilitary::REGIMENT_SIZE, 600);
    ExpectEveryInitialValueExcept({"REGIMENT_SIZE"});
    const std::vector<std::string> errors = Lines(LOGCAT_BRENNAGARD_ERROR);
    // Of the seven tables only NMilitary is usable. Five are absent and NAI is a number, which
    // counts as missing too, so six errors are expected.
    ASSERT_EQ(errors.size(), 6u);
    const std::string path = (m_directory / "defines.lua").string();
    EXPECT_EQ(errors[0], "4096 luadefines: Lua defines: NDefines.NDiplomacy is not a table in " + path +
                             "; its values are kept.\n");
    // The errors follow the order in which the tables are read; with NMilitary left out, NAI is
    // the fifth.
    EXPECT_NE(errors[4].find("NDefines.NAI is not a table"), std::string::npos);

    // A file that leaves no NDefines behind.
    m_lines.clear();
    ReadLua("NDefines = nil");
    // REGIMENT_SIZE is excepted because it still holds the 600 from the first reading.
    ExpectEveryInitialValueExcept({"REGIMENT_SIZE"});
    // A missing outer table gives one error for the whole file, not one for each table inside it.
    ASSERT_EQ(Lines(LOGCAT_BRENNAGARD_ERROR).size(), 1u);
    EXPECT_EQ(Lines(LOGCAT_BRENNAGARD_ERROR)[0], "4096 luadefines: Lua defines: NDefines is not a table in " +
                                                     path + "; the values are kept.\n");
}

TEST_F(LuaDefinesTest, SyntaxErrorIsLoggedAndTheValuesStay) {
    // The closing brace of the outer table is missing, so the chunk does not compile and not even
    // its valid part runs.
    ReadLua("NDefines = { NMilitary = { REGIMENT_SIZE = 900 }\n");
    ExpectEveryInitialValueExcept({});
    const std::vector<std::string> errors = Lines(LOGCAT_KERNEL_RELEASE);
    ASSERT_EQ(errors.size(), 1u);
    // Comparing the position with 0 demands that the line starts with this text, while the checks
    // after it accept theirs anywhere. The rest of the line holds the chunk's name and is not
    // compared.
    EXPECT_EQ(errors[0].find("3 luainterface: \nLUA Error: [string \""), 0u) << errors[0];
    EXPECT_NE(errors[0].find("'}' expected"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(" - no script source to reload\n"), std::string::npos);

    // Reading goes on afterwards.
    ReadLua("NDefines = { NMilitary = { REGIMENT_SIZE = 900 } }\n");
    // A failed parse must not leave the interpreter in a state that spoils the next reading.
    EXPECT_EQ(NDefines::NMilitary::REGIMENT_SIZE, 900);
}

TEST_F(LuaDefinesTest, RunTimeErrorKeepsWhatWasDefinedBefore) {
    ReadLua(
        "NDefines = { NNinja = { UNDERMINE_DAYS = 100 } }\nlocal x = nil + 1\nNDefines.NNinja.UNDERMINE_DAYS "
        "= 5");
    // Adding to nil stops the script on its second line. The table from the first line is still
    // read, so the value is 100 and not the 5 assigned after the error.
    EXPECT_EQ(NDefines::NNinja::UNDERMINE_DAYS, 100);
    EXPECT_EQ(Lines(LOGCAT_KERNEL_RELEASE).size(), 1u);
}

TEST_F(LuaDefinesTest, HostileMetatablesAreContained) {
    // Here a plain key lookup can itself raise a Lua error: NNinja raises on any key, and the
    // outer table raises on any missing name but NAI. Such errors must end the one lookup and not
    // escape from ReadLuaFile as a crash.
    ReadLua(
        "NDefines = setmetatable({ NNinja = setmetatable({}, { __index = function(t, k) error('no ' .. k) "
        "end }) },\n"
        "  { __index = function(t, k) if k == 'NAI' then return { OPTIMAL_VASSALS = 3 } end error('no ' .. "
        "k) end })");
    // NAI exists only through the outer __index function, so lookups do honour metatables. It is
    // also read after the lookups that raised, which shows that reading carries on past them.
    EXPECT_EQ(NDefines::NAI::OPTIMAL_VASSALS, 3);
    ExpectEveryInitialValueExcept({"OPTIMAL_VASSALS"});
    EXPECT_FALSE(Lines(LOGCAT_KERNEL_RELEASE).empty());
}

TEST_F(LuaDefinesTest, TheFileRunsInASandbox) {
    const std::string marker = (m_directory / "marker").string();
    // The size is set before the forbidden call, so the test can show both that the call fails and
    // that the definitions made earlier still count.
    ReadLua(
        "NDefines = { NMilitary = { REGIMENT_SIZE = 700 } }\n"
        "os.execute('touch " +
        marker + "')\n");
    // The marker would exist if the shell command had run, so this checks the effect itself and
    // not just the error message.
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_EQ(NDefines::NMilitary::REGIMENT_SIZE, 700);
    ASSERT_EQ(Lines(LOGCAT_KERNEL_RELEASE).size(), 1u);
    EXPECT_NE(Lines(LOGCAT_KERNEL_RELEASE)[0].find("attempt to index global 'os' (a nil value)"),
              std::string::npos);

    m_lines.clear();
    // Further ways to reach files, modules or new code from a script. Each script fails with
    // exactly one logged error, which makes the four counted below.
    ReadLua("io.open('" + marker + "', 'w')");
    ReadLua("dofile('" + marker + "')");
    ReadLua("require('os')");
    ReadLua("loadstring('x = 1')()");
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_EQ(Lines(LOGCAT_KERNEL_RELEASE).size(), 4u);
}

TEST_F(LuaDefinesTest, MissingFileRaises) {
    const std::string missing = (m_directory / "missing.lua").string();
    // A file that cannot be opened raises to the caller, whereas errors inside the Lua text are
    // logged and the reading continues.
    EXPECT_THROW(CDefines::ReadLuaFile(missing), CFileException);
    ExpectEveryInitialValueExcept({});
}

TEST_F(LuaDefinesTest, ReadLuaFindsTheFileInTheCommonDirectory) {
    // WriteFile does not create directories, so "common" has to be there first.
    std::filesystem::create_directories(m_directory / "common");
    WriteFile("NDefines = { NProvince = { CONQUERED_DAYS = 90 } }", "common/defines.lua");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(m_directory);
    // Read without directory settings: the relative path is resolved from the working directory.
    CDefines::ReadLua();
    EXPECT_EQ(NDefines::NProvince::CONQUERED_DAYS, 90);

    // The new value differs from the first, so the second check cannot pass on a constant left
    // over from the earlier reading.
    WriteFile("NDefines = { NProvince = { CONQUERED_DAYS = 91 } }", "common/defines.lua");
    CreateDirectorySettings();
    CDefines::ReadLua();
    EXPECT_EQ(NDefines::NProvince::CONQUERED_DAYS, 91);
    // The settings are a shared instance and would otherwise change how later tests find their
    // files.
    CDirectorySettings::DestroyInstance();
    // The working directory is put back before TearDown removes m_directory, so the process does
    // not stand in a deleted directory.
    std::filesystem::current_path(previous);
}

}  // namespace
