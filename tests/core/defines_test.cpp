// Tests of CDefines: the defaults of the four tables and the dates, and the reading of "defines.txt".
#include "brennagardlib/core/defines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/log.h"
#include "tests/support/recordinglogsink.h"

namespace {

// Picks one of the four tables so that a single loop can cover them all: Get and Size switch on it
// to reach the matching getter and count of CDefines, and DefaultRaw uses it as half of its lookup
// key.
enum ETable { CHARACTER, ECONOMY, MILITARY, DIPLOMACY };

// CDefines has a separate getter for each table; this hides the difference from ExpectTables. The
// return after the switch is reached only by a value outside the enum.
CFixedPoint Get(const CDefines& defines, ETable table, int index) {
    switch (table) {
        case CHARACTER:
            return defines.GetCharacterValue(index);
        case ECONOMY:
            return defines.GetEconomyValue(index);
        case MILITARY:
            return defines.GetMilitaryValue(index);
        case DIPLOMACY:
            return defines.GetDiplomacyValue(index);
    }
    return CFixedPoint();
}

int Size(ETable table) {
    switch (table) {
        case CHARACTER:
            return CDefines::CHARACTER_VALUE_COUNT;
        case ECONOMY:
            return CDefines::ECONOMY_VALUE_COUNT;
        case MILITARY:
            return CDefines::MILITARY_VALUE_COUNT;
        case DIPLOMACY:
            return CDefines::DIPLOMACY_VALUE_COUNT;
    }
    return 0;
}

// The raw defaults (thousandths) of every position; positions no rule consults are 0.
int32_t DefaultRaw(ETable table, int index) {
    struct SDefault {
        ETable m_table;
        int m_index;
        int32_t m_raw;
    };
    // A sparse list of the positions whose default is not 0. The economy has no row, so its whole
    // table is expected to start at 0.
    static const SDefault defaults[] = {
        {CHARACTER, 0, 14000}, {CHARACTER, 1, 45000},   {CHARACTER, 2, 1000},    {MILITARY, 1, 100},
        {MILITARY, 2, 10},     {MILITARY, 3, 4000},     {MILITARY, 5, 50},       {MILITARY, 11, 1000},
        {MILITARY, 20, 1000},  {DIPLOMACY, 1, -200000}, {DIPLOMACY, 2, -100000},
    };
    // A linear search on table and index together: MILITARY with 3 finds 4000, which is 4.0, while
    // ECONOMY with 0 runs through all rows and falls out to 0.
    for (const SDefault& entry : defaults) {
        if (entry.m_table == table && entry.m_index == index) return entry.m_raw;
    }
    return 0;
}

// Gives each test its own folder for "defines.txt" and collects the log in m_lines, so that a test
// can also assert that a read was silent.
class DefinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogSink(new CRecordingLogSink(&m_lines));
        // The folder carries the test's name, so two tests do not share a file. It is removed
        // before it is created because an aborted run may have left one behind.
        m_directory =
            std::filesystem::temp_directory_path() /
            ("defines_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(m_directory);
        std::filesystem::create_directories(m_directory);
    }
    void TearDown() override {
        // The singleton outlives a test body, so it is destroyed here; otherwise values read by
        // one test would be the starting point of the next.
        CDefines::DestroyInstance();
        // The sink holds a pointer to m_lines and must be detached before the fixture and that
        // vector are gone.
        SetLogSink(nullptr);
        std::filesystem::remove_all(m_directory);
    }

    // Replaces the previous "defines.txt" of the test. The stream is a temporary that closes at
    // the end of its statement, so the content is on disc before the path is returned; binary mode
    // keeps the line ends as given.
    std::string WriteFile(const std::string& content) {
        const std::string path = (m_directory / "defines.txt").string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // Every position of every table, compared with the expected raw values of `expected`, which
    // answers the default for positions it does not name.
    template <class TExpected>
    void ExpectTables(const CDefines& defines, TExpected expected) {
        for (ETable table : {CHARACTER, ECONOMY, MILITARY, DIPLOMACY}) {
            for (int index = 0; index < Size(table); ++index) {
                // Raw thousandths are compared, so the check is exact and free of rounding.
                EXPECT_EQ(Get(defines, table, index).GetRaw(), expected(table, index))
                    << "table " << table << " position " << index;
            }
        }
    }

    std::vector<std::string> m_lines;
    std::filesystem::path m_directory;
};

TEST_F(DefinesTest, DefaultsOfEveryPositionAndTheDates) {
    CDefines defines;
    ExpectTables(defines, DefaultRaw);
    EXPECT_EQ(defines.GetStartDate(), CDate());
    EXPECT_EQ(defines.GetEndDate(), CDate());
    EXPECT_EQ(defines.GetStartDate().ToString(), "1.1.1");
    EXPECT_EQ(defines.GetTypeToken(), 397);

    // The whole parts that the rules take.
    EXPECT_EQ(defines.GetCharacterValue(CDefines::CHARACTER_ADULT_AGE).GetRaw() / 1000, 14);
    EXPECT_EQ(defines.GetCharacterValue(CDefines::CHARACTER_MAX_PREGNANCY_AGE).GetRaw() / 1000, 45);
    EXPECT_EQ(defines.GetMilitaryValue(CDefines::MILITARY_COMBAT_ROLL_OFFSET).GetRaw() / 1000, 4);
    // Compared raw: -200000 stands for -200, so the sign is checked along with the size.
    EXPECT_EQ(defines.GetDiplomacyValue(CDefines::DIPLOMACY_DECLARE_WAR_RELATION_D).GetRaw(), -200000);
}

TEST_F(DefinesTest, SingletonIsMadeOnFirstUseAndFreshAfterDestroy) {
    CDefines* first = CDefines::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CDefines::GetInstance(), first);
    // Read through the first pointer and checked through GetInstance, which shows that both reach
    // the same object.
    first->Read(WriteFile("character = { 18 }\nstart_date = 1600.2.3\n"));
    EXPECT_EQ(CDefines::GetInstance()->GetCharacterValue(0).GetRaw(), 18000);

    CDefines::DestroyInstance();
    // From here on `first` points to a destroyed object and must not be used; only `fresh` is
    // read.
    CDefines* fresh = CDefines::GetInstance();
    EXPECT_EQ(fresh->GetCharacterValue(0).GetRaw(), 14000);
    EXPECT_EQ(fresh->GetStartDate(), CDate());
}

TEST_F(DefinesTest, ReadsTheFullFixture) {
    CDefines defines;
    defines.Read(std::string(BRENNAGARD_SOURCE_DIR) + "/tests/fixtures/defines/defines.txt");
    EXPECT_EQ(defines.GetStartDate(), CDate("1560.1.1"));
    EXPECT_EQ(defines.GetEndDate(), CDate("1650.12.31"));
    EXPECT_EQ(defines.GetStartDate().GetYear(), 1560);
    // Months and days count from 0 while years do not: "1650.12.31" gives month 11 and day 30, and
    // "1560.1.1" gives year 1560.
    EXPECT_EQ(defines.GetEndDate().GetMonth(), 11);
    EXPECT_EQ(defines.GetEndDate().GetDay(), 30);

    // The four arrays hold the expected raw values, such as 50500 for 50.5 and -1 for -0.001.
    // ExpectTables indexes them up to the table's count without a check, so each must be at least
    // as long as its table: 20, 3, 22 and 5 entries here.
    const int32_t character[] = {16000, 50500, 2000,  3000,  4000,  5000,  6000,  7000,  8000,  9000,
                                 10000, 11000, 12000, 13000, 14000, 15000, 16000, 17000, 18000, 19999};
    const int32_t economy[] = {100, 200, 300};
    const int32_t military[] = {0,    200, 20, 5000, 0, 60, 0, 0, 0, 0,    0,
                                2000, 0,   0,  0,    0, 0,  0, 0, 0, 1500, -1};
    const int32_t diplomacy[] = {0, -150000, -75500, 0, 7000};
    ExpectTables(defines, [&](ETable table, int index) {
        switch (table) {
            case CHARACTER:
                return character[index];
            case ECONOMY:
                return economy[index];
            case MILITARY:
                return military[index];
            case DIPLOMACY:
                return diplomacy[index];
        }
        return 0;
    });
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(DefinesTest, EmptyFileKeepsEveryDefault) {
    CDefines defines;
    defines.Read(WriteFile(""));
    ExpectTables(defines, DefaultRaw);
    EXPECT_EQ(defines.GetStartDate(), CDate());
    EXPECT_EQ(defines.GetEndDate(), CDate());
    // An empty file is valid input and is not reported.
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(DefinesTest, ListsShorterOrLongerThanTheirTable) {
    CDefines defines;
    // Two values set the first two positions; the others keep their defaults. The economy list is
    // longer than its table: the rest is dropped and the next statement is read.
    defines.Read(
        WriteFile("character = { 20 46 }\n"
                  "economy = { 1 2 3 4 5 6 }\n"
                  "diplomacy = { 1 abc -2.5 }\n"
                  "start_date = 1570.6.15\n"));
    // The named positions are tested first and the rest fall through to DefaultRaw. The return
    // type is deduced, so every branch has to give the same type; this holds where int32_t is int.
    ExpectTables(defines, [](ETable table, int index) {
        if (table == CHARACTER && index == 0) return 20000;
        if (table == CHARACTER && index == 1) return 46000;
        if (table == ECONOMY) return (index + 1) * 1000;
        // A token that is not a number stores 0.
        if (table == DIPLOMACY && index == 0) return 1000;
        // The default of this position is -200000, so a 0 proves that "abc" overwrote it and took
        // up a place in the list; -2.5 therefore lands in position 2.
        if (table == DIPLOMACY && index == 1) return 0;
        if (table == DIPLOMACY && index == 2) return -2500;
        return DefaultRaw(table, index);
    });
    EXPECT_EQ(defines.GetStartDate(), CDate("1570.6.15"));
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(DefinesTest, BlockClosedByTheEndOfTheFileKeepsItsValues) {
    CDefines defines;
    // The date stands before the open block, and the block has neither a "}" nor a final line end.
    defines.Read(WriteFile("end_date = 1700.1.1\nmilitary = { 9 8 7"));
    EXPECT_EQ(defines.GetMilitaryValue(0).GetRaw(), 9000);
    EXPECT_EQ(defines.GetMilitaryValue(1).GetRaw(), 8000);
    EXPECT_EQ(defines.GetMilitaryValue(2).GetRaw(), 7000);
    // The list ended after three values, so the fourth position still has its default of 4.0.
    EXPECT_EQ(defines.GetMilitaryValue(3).GetRaw(), 4000);
    EXPECT_EQ(defines.GetEndDate(), CDate("1700.1.1"));
}

TEST_F(DefinesTest, DateThatIsNoDateLeavesTheDate) {
    CDefines defines;
    // The valid start date comes first, so a failed parse that reset the date would be noticed;
    // the end date has no earlier value and must stay at its default.
    defines.Read(WriteFile("start_date = 1600.3.4\nstart_date = soon\nend_date = 1600.13\n"));
    EXPECT_EQ(defines.GetStartDate(), CDate("1600.3.4"));
    EXPECT_EQ(defines.GetEndDate(), CDate());
}

TEST_F(DefinesTest, ListKeyWithASingleValueIsMalformedAndLaterStatementsAreRead) {
    CDefines defines;
    // A table key must have a block; a plain value changes nothing and does not swallow what follows.
    defines.Read(WriteFile("character = 5\nmilitary = { 2 }\nstart_date = 1610.1.1\n"));
    EXPECT_EQ(defines.GetCharacterValue(0).GetRaw(), 14000);
    // Had the lone 5 been taken as the start of a list, this statement would have been lost.
    EXPECT_EQ(defines.GetMilitaryValue(0).GetRaw(), 2000);
    EXPECT_EQ(defines.GetStartDate(), CDate("1610.1.1"));
    // An assertion that stops the test, because the next line reads m_lines[0].
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_NE(m_lines[0].find("Malformed token: 5"), std::string::npos) << m_lines[0];
}

TEST_F(DefinesTest, UnknownKeysArePassedOverSilently) {
    CDefines defines;
    // The block of an unknown key is skipped whole: its "}" does not end the file.
    defines.Read(WriteFile("unknown_key = 3\nbogus = { character = { 1 } }\ndiplomacy = { 4 }\n"));
    // The "character" inside the skipped block is not applied as if it stood at the top level.
    EXPECT_EQ(defines.GetCharacterValue(0).GetRaw(), 14000);
    EXPECT_EQ(defines.GetDiplomacyValue(0).GetRaw(), 4000);
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(DefinesTest, NestedBlockInAListDoesNotEndTheFile) {
    CDefines defines;
    defines.Read(WriteFile("economy = { 1 { 2 } 3 }\nstart_date = 1620.1.1\n"));
    EXPECT_EQ(defines.GetEconomyValue(0).GetRaw(), 1000);
    // The inner block takes up no position: 1 goes to position 0, { 2 } is passed over, and 3 goes
    // to position 1.
    EXPECT_EQ(defines.GetEconomyValue(1).GetRaw(), 3000);
    EXPECT_EQ(defines.GetStartDate(), CDate("1620.1.1"));
}

TEST_F(DefinesTest, MissingFileRaisesAndKeepsTheValues) {
    CDefines defines;
    defines.Read(WriteFile("character = { 30 }\n"));
    const std::string missing = (m_directory / "missing.txt").string();
    try {
        defines.Read(missing);
        // Reached only when Read returns normally; FAIL then ends the test.
        FAIL() << "no exception";
    } catch (const CFileException& exception) {
        EXPECT_EQ(exception.GetDescriptionText(), "Could not open file: " + missing);
    }
    // The failed read leaves the 30 of the earlier file, so opening the file has to be tried
    // before any value is reset.
    EXPECT_EQ(defines.GetCharacterValue(0).GetRaw(), 30000);
}

}  // namespace
