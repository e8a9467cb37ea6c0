// The landed-title history: holders, lieges, laws and flags forward and backward, errors, write form.
#include <gtest/gtest.h>

#include <string>

#include "source/characters/demesne.h"
#include "source/history/titlehistory.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "tests/history/historyworld.h"

namespace {

using historytest::HistoryTest;

// Puts a history on the county title c_kitaura, with two characters who can hold it and a duchy
// that can be its liege. The characters' ids 10 and 11 are the numbers that the holder commands
// name.
class TitleHistoryTest : public HistoryTest {
protected:
    void SetUp() override {
        HistoryTest::SetUp();
        m_lord = AddCharacter(10, "Tadamasa");
        m_heir = AddCharacter(11, "Tadakatsu");
        m_clan = AddClan("e_kiriya", m_lord);
        // The duchy is created with tier 3 and the county with 2. A liege must rank above its
        // title, so this order lets d_kitaura be the liege of c_kitaura.
        m_duchy = GetTitleDatabase()->CreateLandedTitle("d_kitaura", 3);
        m_county = GetTitleDatabase()->CreateLandedTitle("c_kitaura", 2);
        m_history = std::make_unique<CTitleHistory>(m_county);
    }
    void TearDown() override {
        // The history was built on a title of this world, so it ends before the base fixture takes
        // the world down.
        m_history.reset();
        HistoryTest::TearDown();
    }
    void Forward(const char* to) { m_history->ExecuteBetween(CDate("1500.1.1"), CDate(to), 0); }
    // The later date comes first, which makes the run go backward and undo the entries, the one on
    // the given date included.
    void Back(const char* from) { m_history->ExecuteBetween(CDate(from), CDate("1500.1.1"), 0); }

    CCharacter* m_lord = nullptr;
    CCharacter* m_heir = nullptr;
    CLandedTitle* m_clan = nullptr;
    CLandedTitle* m_duchy = nullptr;
    CLandedTitle* m_county = nullptr;
    std::unique_ptr<CTitleHistory> m_history;
};

// Walks through the holders in adjoining spans, each starting where the last one ended, then goes
// back over two changes at once.
TEST_F(TitleHistoryTest, HoldersChangeByDateAndComeBackGoingBackward) {
    ReadText(*m_history,
             "1550.1.1 = { holder = 10 }\n"
             "1570.6.1 = { holder = 11 }\n"
             "1580.1.1 = { holder = 0 }\n");
    Forward("1560.1.1");
    EXPECT_EQ(m_lord, m_county->GetHolder());
    EXPECT_TRUE(m_lord->GetDemesne().HoldsTitle(m_county));

    // Only the change of 1570.6.1 falls between these dates, so the title passes straight from one
    // holder to the next.
    m_history->ExecuteBetween(CDate("1560.1.1"), CDate("1575.1.1"), 0);
    EXPECT_EQ(m_heir, m_county->GetHolder());
    EXPECT_FALSE(m_lord->GetDemesne().HoldsTitle(m_county));
    // The previous holder keeps the title among his old holdings.
    bool old = false;
    for (CLandedTitle* title : m_lord->GetDemesne().GetOldHoldings()) old = old || title == m_county;
    EXPECT_TRUE(old);

    // Holder 0 is the script's way to leave a title unheld. It is no unknown character, so nothing
    // may be logged for it.
    m_history->ExecuteBetween(CDate("1575.1.1"), CDate("1590.1.1"), 0);
    EXPECT_FALSE(m_county->GetHolder()->IsValid());
    EXPECT_FALSE(Logged("Invalid character"));

    // Back to before 1570.6.1: undone latest first, the lord holds it again.
    m_history->ExecuteBetween(CDate("1590.1.1"), CDate("1560.1.1"), 0);
    // Undoing 1580 gives the title back to 11, and undoing 1570.6.1 then gives it to 10. In the
    // opposite order 11 would be left as the holder.
    EXPECT_EQ(m_lord, m_county->GetHolder());
}

// All three values end with an unheld title, but only 999, a number that no character has, is
// reported. The report comes from reading, before the entry is executed.
TEST_F(TitleHistoryTest, UnknownOrMalformedHoldersLeaveTheTitleUnheld) {
    const struct {
        const char* value;
        bool logged;
    } cases[] = {{"999", true}, {"0", false}, {"nobody", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The lord holds the title beforehand, so that losing it is a visible change and the
        // backward run has a holder to restore.
        m_county->SetHolder(m_lord, false, false, false);
        m_history = std::make_unique<CTitleHistory>(m_county);
        m_log.clear();
        ReadText(*m_history, std::string("1550.1.1 = { holder = ") + c.value + " }\n");
        EXPECT_EQ(c.logged, Logged("Invalid character 999'<==  in "));
        Forward("1550.1.1");
        EXPECT_FALSE(m_county->GetHolder()->IsValid());
        Back("1550.1.1");
        EXPECT_EQ(m_lord, m_county->GetHolder());
    }
}

// The first liege is undated and the rest is dated, which shows how far a backward run reaches.
TEST_F(TitleHistoryTest, LiegesLawsAndFlags) {
    ReadText(*m_history,
             "liege = d_kitaura\n"
             "1550.1.1 = { law = \"tax_law_1\" law = \"tax_law_1\" set_title_flag = \"founded\" }\n"
             "1560.1.1 = { liege = d_nowhere clr_title_flag = \"founded\" }\n");
    // The span starts before year 1 so that the undated liege is applied along with the 1550
    // entry.
    m_history->ExecuteBetween(CDate("-1.1.1"), CDate("1555.1.1"), 0);
    EXPECT_EQ(m_duchy, m_county->GetLiegeTitle());
    // The same law given twice is kept twice.
    EXPECT_EQ(2u, m_county->GetHistoricalLaws().size());

    m_history->ExecuteBetween(CDate("1555.1.1"), CDate("1565.1.1"), 0);
    // A liege key that names no title makes the title independent.
    EXPECT_FALSE(m_county->GetLiegeTitle()->IsValid());

    // Undoes 1560 and then 1550, which takes both laws away. The undated liege lies before 1500
    // and stays, so the duchy is the liege again.
    m_history->ExecuteBetween(CDate("1565.1.1"), CDate("1500.1.1"), 0);
    EXPECT_EQ(m_duchy, m_county->GetLiegeTitle());
    EXPECT_TRUE(m_county->GetHistoricalLaws().empty());
}

TEST_F(TitleHistoryTest, ALiegeThatDoesNotRankAboveTheTitleIsLoggedWithFileAndLineAndDropped) {
    // A second county: of the title's own tier.
    GetTitleDatabase()->CreateLandedTitle("c_minami", 2);
    const struct {
        const char* m_text;
        CLandedTitle* m_liege;  // of the county after the history ran; null: none
        const char* m_logged;   // null: nothing
    } cases[] = {
        {"1550.1.1 = { liege = d_kitaura }", m_duchy, nullptr},
        {"1550.1.1 = {\nliege = c_kitaura\n}", nullptr,
         "The liege c_kitaura of title c_kitaura does not rank above it (a circle of lieges), dropped, in "
         "file  : "
         "2"},
        {"1550.1.1 = { liege = c_minami }", nullptr,
         "The liege c_minami of title c_kitaura does not rank above it"},
        // A refused liege leaves the earlier one in place.
        {"1550.1.1 = { liege = d_kitaura }\n1560.1.1 = { liege = c_minami }", m_duchy,
         "The liege c_minami of title c_kitaura does not rank above it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_text);
        // The county is shared by the cases, and the first leaves it under the duchy, which would
        // hide whether a later liege was refused.
        m_county->ClearDeFactoLiege();
        m_log.clear();
        CTitleHistory history(m_county);
        ReadText(history, c.m_text);
        history.ExecuteBetween(CDate("1500.1.1"), CDate("1570.1.1"), 0);
        // A title without a liege returns the shared null title and not a null pointer, so a null
        // in the table is turned into that title before comparing.
        EXPECT_EQ(m_county->GetLiegeTitle(), c.m_liege ? c.m_liege : GetNullLandedTitle());
        // One refused liege gives exactly one line for reading and executing together.
        EXPECT_EQ(CountLogged("does not rank above it"), c.m_logged ? 1 : 0);
        if (c.m_logged) {
            EXPECT_TRUE(Logged(c.m_logged));
        }
    }
}

// An unheld title and a missing liege are changes in their own right. If the writer left them out,
// the history read back would keep the earlier holder or liege.
TEST_F(TitleHistoryTest, TheWriteFormKeepsUnheldTitlesAndNullLieges) {
    ReadText(*m_history,
             "holder = 10\n"
             "1550.1.1 = { holder = 0 liege = d_nowhere law = \"tax_law_1\" set_title_flag = \"x\" }\n"
             "1560.1.1 = { liege = d_kitaura clr_title_flag = \"x\" }\n"
             "1570.1.1 = { bogus = 3 }\n");
    EXPECT_TRUE(Logged("Unknown History Command ==>'bogus'<==  for Country"));
    const std::string written = Written(*m_history);
    EXPECT_NE(std::string::npos, written.find("holder=0")) << written;
    EXPECT_NE(std::string::npos, written.find("liege=")) << written;

    // Gives the county a holder before the copy runs, so that it ends unheld only if the copy's
    // own commands make it so.
    m_county->SetHolder(m_heir, false, false, false);
    CTitleHistory again(m_county);
    ReadText(again, written);
    EXPECT_EQ(written, Written(again));
    // Stops at 1555, between the entry that clears holder and liege and the one of 1560 that would
    // set d_kitaura as liege.
    again.ExecuteBetween(CDate("-1.1.1"), CDate("1555.1.1"), 0);
    EXPECT_FALSE(m_county->GetHolder()->IsValid());
    EXPECT_FALSE(m_county->GetLiegeTitle()->IsValid());
}

}  // namespace
