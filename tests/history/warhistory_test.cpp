// The war history: parties joining and leaving, names and battles forward and backward, the aggregate's
// date rule, the reader's errors, the write form and the war's save of its history.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "source/history/warhistory.h"
#include "source/military/battleresult.h"
#include "source/military/war.h"
#include "source/titles/landedtitle.h"
#include "tests/history/historyworld.h"

namespace {

using historytest::HistoryTest;

class WarHistoryTest : public HistoryTest {
protected:
    void SetUp() override {
        HistoryTest::SetUp();
        m_north = AddClan("e_kiriya", AddCharacter(10, "Tadamasa"));
        m_south = AddClan("e_hinoe", AddCharacter(20, "Munenori"));
        m_small = AddClan("k_sakaki", AddCharacter(30, "Yoshiaki"), 4);
        m_aggregate = std::make_unique<CWarHistory>(nullptr);
        m_war = std::make_unique<CWar>();
        m_war->SetHistory(std::make_unique<CWarHistory>(m_war.get(), m_aggregate.get()));
    }
    void TearDown() override {
        m_aggregate.reset();
        m_war.reset();
        HistoryTest::TearDown();
    }
    CWarHistory& History() { return *static_cast<CWarHistory*>(m_war->GetHistory()); }
    static bool Has(const CList<CLandedTitle*>& side, CLandedTitle* title) { return side.Contains(title); }

    CLandedTitle* m_north = nullptr;
    CLandedTitle* m_south = nullptr;
    CLandedTitle* m_small = nullptr;
    std::unique_ptr<CWarHistory> m_aggregate;
    std::unique_ptr<CWar> m_war;
};

TEST_F(WarHistoryTest, TheAggregateAppliesEveryJoinUpToTheTargetDate) {
    ReadText(History(),
             "name = \"Kitaura war\"\n"
             "1570.1.1 = { add_attacker = 10 add_defender = 20 }\n"
             "1575.1.1 = { rem_defender = 20 }\n");
    // A war begun before the target date has its parties there, not only on the day it began.
    m_aggregate->ExecuteAt(CDate("-1.1.1"), CDate("1572.1.1"), 0);
    EXPECT_EQ("Kitaura war", m_war->GetName());
    EXPECT_TRUE(Has(m_war->GetAttackers(), m_north));
    EXPECT_TRUE(Has(m_war->GetDefenders(), m_south));

    m_aggregate->ExecuteAt(CDate("1572.1.1"), CDate("1575.1.1"), 0);
    EXPECT_FALSE(Has(m_war->GetDefenders(), m_south));

    // Going back undoes the commands of the blocks of the range, latest first.
    m_aggregate->ExecuteAt(CDate("1575.1.1"), CDate("1560.1.1"), 0);
    EXPECT_FALSE(Has(m_war->GetAttackers(), m_north));
    EXPECT_FALSE(Has(m_war->GetDefenders(), m_south));
}

TEST_F(WarHistoryTest, TheFirstJoinDatesTheWarAndGoingBackBeforeItClearsTheDates) {
    // The game's wars made at the start take their dates from the history war: without them a war under
    // way at the start would begin on the default date.
    ReadText(History(),
             "1559.6.1 = { add_attacker = 10 add_defender = 20 }\n"
             "1562.3.1 = { add_attacker = 10 }\n");
    m_aggregate->ExecuteAt(CDate("1500.1.1"), CDate("1565.1.1"), 0);
    EXPECT_EQ(CDate("1559.6.1"), m_war->GetStartDate());
    EXPECT_EQ(CDate("1559.6.1"), m_war->GetActionDate());
    m_aggregate->ExecuteAt(CDate("1565.1.1"), CDate("1560.1.1"), 0);
    EXPECT_EQ(CDate("1559.6.1"), m_war->GetStartDate());
    m_aggregate->ExecuteAt(CDate("1560.1.1"), CDate("1559.1.1"), 0);
    EXPECT_EQ(CDate(), m_war->GetStartDate());
    EXPECT_EQ(CDate(), m_war->GetActionDate());
    // A war dated already (by a save or a running game) keeps its dates.
    m_war->SetStartDate(CDate("1550.1.1"));
    m_aggregate->ExecuteAt(CDate("1559.1.1"), CDate("1565.1.1"), 0);
    EXPECT_EQ(CDate("1550.1.1"), m_war->GetStartDate());
}

TEST_F(WarHistoryTest, PartyCommandsInBothDirections) {
    const struct {
        const char* text;
        int clan;  // 0 north, 1 south, 2 the king-tier clan
        bool attacker;
        bool before;
        bool after;
    } cases[] = {
        {"add_attacker = 10", 0, true, false, true},
        {"add_defender = 20", 1, false, false, true},
        {"rem_attacker = 10", 0, true, true, false},
        {"rem_defender = 20", 1, false, true, false},
        // Only emperor-tier clans join, in both directions; leaving has no such test.
        {"add_attacker = 30", 2, true, false, false},
        {"rem_attacker = 30", 2, true, true, false},
        // A party who names no character changes nothing.
        {"add_attacker = 77", 0, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CLandedTitle* clan = (c.clan == 0 ? m_north : c.clan == 1 ? m_south : m_small);
        CWar war;
        CWarHistory history(&war);
        if (c.before) {
            c.attacker ? war.AddAttacker(clan, false) : war.AddDefender(clan, false);
        }
        ReadText(history, std::string("1570.1.1 = { ") + c.text + " }\n");
        const auto side = [&]() -> const CList<CLandedTitle*>& {
            return c.attacker ? war.GetAttackers() : war.GetDefenders();
        };
        history.ExecuteBetween(CDate("1560.1.1"), CDate("1570.1.1"), 0);
        EXPECT_EQ(c.after, Has(side(), clan));
        history.ExecuteBetween(CDate("1570.1.1"), CDate("1560.1.1"), 0);
        EXPECT_EQ(c.before, Has(side(), clan));
    }
}

TEST_F(WarHistoryTest, BattlesNamesAndBadStatements) {
    ReadText(History(),
             "1571.3.1 = {\n"
             "  name = \"Second war\"\n"
             "  battle = { name = \"Kawa\" location = 4 }\n"
             "  battle = { name = \"Nowhere\" }\n"
             "  add_attacker = 99\n"
             "  truce = yes\n"
             "}\n");
    EXPECT_TRUE(Logged("Battleresult missing location for Nowhere"));
    EXPECT_TRUE(Logged("Unknown ID 99 add_attacker in "));
    EXPECT_FALSE(Logged("truce"));

    m_war->SetName("First war");
    m_aggregate->ExecuteAt(CDate("1571.1.1"), CDate("1571.3.1"), 0);
    EXPECT_EQ("Second war", m_war->GetName());
    // Going forward leaves the battle results as they are.
    EXPECT_TRUE(m_war->GetBattleResults().empty());

    CBattleResult listed;
    m_war->AddBattleResult(&listed, true);
    m_aggregate->ExecuteAt(CDate("1571.3.1"), CDate("1571.1.1"), 0);
    EXPECT_EQ("First war", m_war->GetName());
    EXPECT_EQ(1u, m_war->GetBattleResults().size());
}

TEST_F(WarHistoryTest, UndatedCommandsReachTheAggregateOnlyBeforeTheFirstBlock) {
    ReadText(History(), "name = \"Early\"\n1570.1.1 = { add_attacker = 10 }\nadd_defender = 20\n");
    EXPECT_EQ(3, History().GetChildCount());
    EXPECT_EQ(2, m_aggregate->GetChildCount());
}

TEST_F(WarHistoryTest, TheWarSavesItsHistoryAndReadsItBack) {
    ReadText(
        History(),
        "name = \"Kitaura war\"\n"
        "1570.1.1 = { add_attacker = 10 add_defender = 20 battle = { name = \"Kawa\" location = 4 } }\n");
    const std::string saved = WriteText([&](CWriter& writer) { m_war->WriteFields(writer); });
    EXPECT_NE(std::string::npos, saved.find("history=")) << saved;

    CWar loaded;
    loaded.SetHistory(std::make_unique<CWarHistory>(&loaded));
    ReadText(loaded, saved);
    EXPECT_EQ(Written(History()), Written(*static_cast<CWarHistory*>(loaded.GetHistory())));
    EXPECT_FALSE(Logged("Unknown statement"));
}

}  // namespace
