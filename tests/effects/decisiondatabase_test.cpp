// The decision database: the groups of a decision file and their flags, the modifier values of a law,
// lookups and the fallback entry, and a corrupt group.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/effects/decision.h"
#include "source/effects/decisiondatabase.h"
#include "source/map/modifiertype.h"
#include "source/titles/law.h"
#include "source/titles/lawtable.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// Reads decision files into a new CDecisionDatabase and checks which table each group fills, what
// a lookup returns and what is logged. No world is needed: SetUp builds the tokens and modifier
// types and directs the log into m_lines. GetInstance creates the database on first use and
// TearDown destroys it, so no entry passes from one test to the next.
class DecisionDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        CTokenRegistry::EnsureBuilt();
        // The log owns the sink, but the sink writes into m_lines, so it has to be taken out
        // before the fixture is destroyed.
        SetLogSink(new CLineSink(&m_lines));
        CModifierType::CreateAll();
    }
    void TearDown() override {
        CDecisionDatabase::DestroyInstance();
        CModifierType::DestroyAll();
        // Comes last, so whatever the two calls above log still has somewhere to go.
        SetLogSink(nullptr);
    }
    std::vector<SLogLine> m_lines;
};

TEST_F(DecisionDatabaseTest, GroupsGiveTheirEntriesTablesAndFlags) {
    CDecisionDatabase& database = *CDecisionDatabase::GetInstance();
    database.ReadFile(
        *TextParser("decisions = { hold_feast = { potential = { always = yes } } }\n"
                    "laws = { crown_charters = { global_tax_modifier = 0.1 } }\n"
                    "succession_laws = { succ_primogeniture = { effect = { set_global_flag = x } } }\n"
                    "de_jure_laws = { kings_peace = { global_revolt_risk = -1 } }\n"
                    "plot = { seize_power = { } }\n"
                    "religion = { build_shrine = { } }\n"));
    // Three groups fill the law table: a succession law and a de jure law are laws too, and each
    // carries one flag more. Decisions, plot and religion entries carry none of the three.
    const struct {
        CDecision* entry;
        bool law, succession, deJure;
    } cases[] = {
        {database.GetDecision("hold_feast"), false, false, false},
        {database.GetLaw("crown_charters"), true, false, false},
        {database.GetLaw("succ_primogeniture"), true, true, false},
        {database.GetLaw("kings_peace"), true, false, true},
        {database.GetPlotDecision("seize_power"), false, false, false},
        {database.GetReligionDecision("build_shrine"), false, false, false},
    };
    for (const auto& c : cases) {
        // A failed lookup returns the fallback entry and not null, so without this check the flags
        // of the fallback could be compared by mistake.
        ASSERT_TRUE(c.entry->IsValid());
        EXPECT_EQ(c.entry->IsLaw(), c.law) << c.entry->GetKey();
        EXPECT_EQ(c.entry->IsSuccessionLaw(), c.succession) << c.entry->GetKey();
        EXPECT_EQ(c.entry->IsDeJureLaw(), c.deJure) << c.entry->GetKey();
    }
    EXPECT_EQ(database.GetLaw("crown_charters")->GetValue(MODIFIER_GLOBAL_TAX_MODIFIER), CFixedPoint(0.1));
    // A name from another table, and no name at all, give the fallback.
    EXPECT_EQ(database.GetLaw("hold_feast"), database.GetNullDecision());
    EXPECT_FALSE(database.GetDecision("nothing")->IsValid());
    // Three laws were read, one from each law group; the fourth entry is the fallback, which sits
    // in the table as well.
    EXPECT_EQ(database.GetEntries(CDecisionDatabase::TABLE_LAWS).size(), 4u);
    EXPECT_TRUE(TextsOfCategory(m_lines, LOGCAT_ERROR).empty());
}

TEST_F(DecisionDatabaseTest, ACorruptGroupIsSkippedWholeAndTheLaterEntryOfANameWins) {
    CDecisionDatabase& database = *CDecisionDatabase::GetInstance();
    database.ReadFile(
        *TextParser("laws = { crown_charters = { global_tax_modifier = 0.1 } }\n"
                    "laws = { crown_charters = { global_tax_modifier = 0.2 } }\n"
                    "edicts = { new_edict = { } }\n"
                    "laws = { after_the_error = { } }\n"));
    // The first file group gave 0.1 and the second 0.2 under the same name, so the law now holds
    // the later value.
    EXPECT_EQ(database.GetLaw("crown_charters")->GetValue(MODIFIER_GLOBAL_TAX_MODIFIER), CFixedPoint(0.2));
    // The group's entries are not read; the groups after it are.
    EXPECT_FALSE(database.GetLaw("new_edict")->IsValid());
    // Asked in both tables, to show that the skipped group did not land in another one.
    EXPECT_FALSE(database.GetDecision("new_edict")->IsValid());
    EXPECT_TRUE(database.GetLaw("after_the_error")->IsValid());
    const std::vector<std::string> errors = TextsOfCategory(m_lines, LOGCAT_ERROR);
    // One line for the whole group: its inner entry new_edict adds no error of its own.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Corrupt Decision Table Entry - edicts"), std::string::npos) << errors[0];
    EXPECT_EQ(TextsOfCategory(m_lines, LOGCAT_SETUP).back(), "Decisions loaded ' #3\n");
    // A group key with a plain value is skipped the same way.
    database.ReadFile(*TextParser("laws = 3\nlaws = { next_file = { } }\n"));
    EXPECT_TRUE(database.GetLaw("next_file")->IsValid());
    // The log is not cleared between the two reads, so this is the edicts error plus one for laws
    // = 3.
    EXPECT_EQ(TextsOfCategory(m_lines, LOGCAT_ERROR).size(), 2u);
}

// The titles find their laws through the database while it exists, and through nothing once it is gone
// (no look-up reaches a deleted database).
TEST_F(DecisionDatabaseTest, TheDatabaseIsTheTitlesLawTableWhileItExists) {
    // Nothing has asked for the database in this test yet, so this also covers destroying one that
    // does not exist.
    CDecisionDatabase::DestroyInstance();
    EXPECT_EQ(CLawTable::Get(), nullptr);
    CDecisionDatabase::GetInstance()->ReadFile(
        *TextParser("decisions = { hold_feast = { } }\nlaws = { crown_charters = { } tax_law_0 = { } }\n"));
    // Creating the database is enough to make it the law table; the test makes no separate call to
    // register it.
    EXPECT_EQ(CLawTable::Get(), CDecisionDatabase::GetInstance());
    // hold_feast is found by name only among the decisions. no_decision is the key of the fallback
    // entry, which is in the law table but is not valid.
    const struct {
        const char* name;
        bool found;
    } cases[] = {
        {"crown_charters", true}, {"tax_law_0", true}, {"hold_feast", false}, {"no_decision", false}};
    for (const auto& c : cases) {
        // Unlike GetLaw, this gives a null pointer when there is no valid law, hence the test
        // before the key is read.
        CLaw* law = CLawTable::FindValid(c.name);
        EXPECT_EQ(law != nullptr, c.found) << c.name;
        if (law) {
            EXPECT_EQ(law->GetKey(), c.name);
        }
    }
    std::vector<std::string> keys;
    // GetAll does list the fallback, in first place, followed by the laws in the order of the
    // file. The keys are copied as strings, so they do not depend on the database that is
    // destroyed below.
    for (const CLaw* law : CLawTable::GetAll()) keys.push_back(law->GetKey());
    EXPECT_EQ(keys, (std::vector<std::string>{"no_decision", "crown_charters", "tax_law_0"}));

    CDecisionDatabase::DestroyInstance();
    // With the database gone, each of the three lookups must still answer, with null or an empty
    // list.
    EXPECT_EQ(CLawTable::Get(), nullptr);
    EXPECT_EQ(CLawTable::FindValid("crown_charters"), nullptr);
    EXPECT_TRUE(CLawTable::GetAll().empty());
}

}  // namespace
