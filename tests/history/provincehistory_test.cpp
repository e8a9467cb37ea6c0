// The province history: each command forward and backward, the reader's errors, the write form.
#include <gtest/gtest.h>

#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/log.h"
#include "source/history/provincehistory.h"
#include "source/map/settlement.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "tests/history/historyworld.h"

namespace {

using historytest::HistoryTest;

// Puts an empty history on one province, with id 3, over a technology table of a single group. The
// tests read script text into the history, and those that run a span of dates then check the
// province or the log.
class ProvinceHistoryTest : public HistoryTest {
protected:
    void SetUp() override {
        HistoryTest::SetUp();
        STechnologyGroup group;
        group.m_name = "land";
        // Technologies are addressed by their place in this table: farming is 0 and roads is 1,
        // which the GetLevel and SetLevel calls below rely on. Six levels make 5 the last index,
        // so a script level of 4 is taken and 6 is refused.
        for (const char* name : {"farming", "roads"}) {
            STechnology technology;
            technology.m_name = name;
            technology.m_levels.resize(6);
            group.m_technologies.push_back(technology);
        }
        SetTechnologyTable({group});
        m_province = &NewProvince(3);
        m_history = std::make_unique<CProvinceHistory>(m_province);
    }
    void TearDown() override {
        // The history was built on m_province, which the base TearDown destroys with its other
        // provinces, so the history has to go first.
        m_history.reset();
        HistoryTest::TearDown();
    }

    // The end date belongs to the span: an entry dated 1550.1.1 is applied by Forward("1550.1.1").
    void Forward(const char* to) { m_history->ExecuteBetween(CDate("1500.1.1"), CDate(to), 0); }
    // A start later than the end makes ExecuteBetween undo instead of apply. The entry on the
    // start date is undone too, so Back reverses Forward when both get the same date.
    void Back(const char* from) { m_history->ExecuteBetween(CDate(from), CDate("1500.1.1"), 0); }

    // Owned by m_provinces of the base fixture, so it is not deleted here.
    CProvince* m_province = nullptr;
    std::unique_ptr<CProvinceHistory> m_history;
};

// Culture, risk, county title and technology start from values of their own, so a backward run
// that merely cleared them would fail: roads must return to level 2, not to 0.
TEST_F(ProvinceHistoryTest, EachCommandAppliesForwardAndUndoesBackward) {
    CLandedTitle* county = GetTitleDatabase()->CreateLandedTitle("c_kitaura", 2);
    CLandedTitle* other = GetTitleDatabase()->CreateLandedTitle("c_minami", 2);
    m_province->SetCulture(Culture("minase"));
    // Raw values count thousandths: 3700 is a risk of 3.7, and the script's 2.5 is expected as
    // 2500.
    m_province->SetRevoltRisk(CFixedPoint::FromRaw(3700));
    m_province->SetCountyTitle(other);
    m_province->GetTechnology().SetLevel(1, 2);
    ReadText(*m_history,
             "1550.1.1 = {\n"
             "  culture = akitsu\n"
             "  revolt_risk = 2.5\n"
             "  building = walls\n"
             "  castle = keep\n"
             "  title = c_kitaura\n"
             "  tech_change = { technology = \"roads\" level = 4 }\n"
             "}\n");

    Forward("1550.1.1");
    EXPECT_EQ(Culture("akitsu"), m_province->GetCulture());
    EXPECT_EQ(2500, m_province->GetStoredRevoltRisk().GetRaw());
    EXPECT_TRUE(m_province->GetCastle().HasBuilding(Building("walls")));
    // Both building and castle add to the province's castle, so keep must stand beside walls and
    // not replace it.
    EXPECT_TRUE(m_province->GetCastle().HasBuilding(Building("keep")));
    EXPECT_EQ(county, m_province->GetCountyTitle());
    EXPECT_EQ(4u, m_province->GetTechnology().GetLevel(1));
    EXPECT_TRUE(Logged("advanced tech (hist) 'roads' to level 4"));

    Back("1550.1.1");
    EXPECT_EQ(Culture("minase"), m_province->GetCulture());
    // The whole previous risk comes back, its fraction included.
    EXPECT_EQ(3700, m_province->GetStoredRevoltRisk().GetRaw());
    EXPECT_FALSE(m_province->GetCastle().HasBuilding(Building("walls")));
    EXPECT_FALSE(m_province->GetCastle().HasBuilding(Building("keep")));
    EXPECT_EQ(other, m_province->GetCountyTitle());
    EXPECT_EQ(2u, m_province->GetTechnology().GetLevel(1));
}

// The entries stand in the text in reverse order of date, so the result can't come from file
// order. Three adjoining spans each pick up one of them, and the risk goes 1000, 2000, 3000.
TEST_F(ProvinceHistoryTest, OnlyTheEntriesOfTheRangeApplyAndUndatedCommandsComeFirst) {
    ReadText(*m_history,
             "1560.1.1 = { revolt_risk = 3 }\n"
             "1540.1.1 = { revolt_risk = 2 }\n"
             "revolt_risk = 1\n");
    // The undated command runs in a span that begins before year 1 and ends at 2.1.1, well ahead
    // of the dated entries.
    m_history->ExecuteBetween(CDate("-1.1.1"), CDate("2.1.1"), 0);
    EXPECT_EQ(1000, m_province->GetStoredRevoltRisk().GetRaw());
    // Only the 1540 entry lies in this span. Had 1560 run as well, the risk would be 3000.
    m_history->ExecuteBetween(CDate("2.1.1"), CDate("1550.1.1"), 0);
    EXPECT_EQ(2000, m_province->GetStoredRevoltRisk().GetRaw());
    m_history->ExecuteBetween(CDate("1550.1.1"), CDate("1560.1.1"), 0);
    EXPECT_EQ(3000, m_province->GetStoredRevoltRisk().GetRaw());
}

TEST_F(ProvinceHistoryTest, ValuesTheProvinceRefusesChangeNothing) {
    const struct {
        const char* text;
        const char* check;
    } cases[] = {
        // A negative risk is stored as 0.
        {"1550.1.1 = { revolt_risk = -2 }", "risk0"},
        // A misspelt title leaves the province without a county title.
        {"1550.1.1 = { title = c_nowhere }", "notitle"},
        // A level above the maximum or an unknown technology changes nothing and is no advance.
        {"1550.1.1 = { tech_change = { technology = \"farming\" level = 6 } }", "tech"},
        {"1550.1.1 = { tech_change = { technology = \"sailing\" level = 2 } }", "tech"},
    };
    // The province is shared by the cases, so risk and county title are set again for each one.
    // The technology levels are not, since the cases that touch them must leave them at 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new history for each case keeps the entries of the earlier cases from running again.
        m_history = std::make_unique<CProvinceHistory>(m_province);
        m_province->SetRevoltRisk(CFixedPoint::FromRaw(1000));
        m_province->SetCountyTitle(GetTitleDatabase()->CreateLandedTitle("c_old", 2));
        m_log.clear();
        ReadText(*m_history, c.text);
        Forward("1550.1.1");
        const std::string check = c.check;
        if (check == "risk0") {
            EXPECT_EQ(0, m_province->GetStoredRevoltRisk().GetRaw());
        }
        if (check == "notitle") {
            // A province without a county title still returns an object, one whose IsValid is
            // false, so the test calls through the pointer instead of comparing it with null.
            EXPECT_FALSE(m_province->GetCountyTitle()->IsValid());
        }
        if (check == "tech") {
            EXPECT_EQ(0u, m_province->GetTechnology().GetLevel(0));
            EXPECT_FALSE(Logged("advanced tech"));
        }
    }
}

// The faulty statements come before a good one in the same block. The unknown command has a nested
// block, which must be skipped up to its own closing brace for culture to be read as a command.
TEST_F(ProvinceHistoryTest, BadStatementsAreLoggedAndTheRestLoads) {
    ReadText(*m_history,
             "1550.1.1 = {\n"
             "  castle = moat\n"
             "  weather = { rain = yes }\n"
             "  culture = akitsu\n"
             "}\n");
    // Both messages are expected before anything is executed: they come from reading the text.
    EXPECT_TRUE(Logged("Unknown building ==>'moat'<==  for province: "));
    EXPECT_TRUE(Logged("Unknown History Command ==>'weather'<==  for province: "));
    Forward("1550.1.1");
    EXPECT_EQ(Culture("akitsu"), m_province->GetCulture());
    EXPECT_TRUE(m_province->GetCastle().GetBuildings().empty());
}

// Compares the written text with what a second history writes after reading it, not with the
// source, because writing changes the form: building comes out as castle, and effect is left out.
TEST_F(ProvinceHistoryTest, TheWriteFormReadsBackTheSameHistory) {
    GetTitleDatabase()->CreateLandedTitle("c_kitaura", 2);
    ReadText(*m_history,
             "1550.1.1 = { revolt_risk = 2.5 building = walls title = c_kitaura\n"
             "  tech_change = { technology = \"roads\" level = 4 }\n"
             "  effect = { }\n"
             "}\n"
             "culture = akitsu\n");
    const std::string written = Written(*m_history);
    EXPECT_NE(std::string::npos, written.find("castle=\"walls\"")) << written;
    EXPECT_NE(std::string::npos, written.find("tech_change")) << written;
    EXPECT_EQ(std::string::npos, written.find("effect")) << written;

    CProvinceHistory again(m_province);
    ReadText(again, written);
    EXPECT_EQ(written, Written(again));
    // The log is not cleared in between, so this covers both reads: effect is accepted by the
    // reader although it is not written.
    EXPECT_EQ(0, CountLogged("Unknown History Command"));
}

}  // namespace
