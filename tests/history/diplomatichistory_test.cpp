// The diplomatic history: hostage records holding over their dates in both directions, the reader and
// the write form.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "source/history/diplomatichistory.h"
#include "tests/history/historyworld.h"

namespace {

using historytest::HistoryTest;

// Reads hostage statements from text into a diplomatic history and checks when the hostage stands
// in the holder's list. SetUp adds characters 12 and 20, the ids by which the texts name the two
// parties. ReadFile loads the records, Move runs them between two dates and Held looks at what
// that left behind. The holder's list carries over from one Move to the next, so a move has to
// start at a date whose state matches the one the last move left.
class DiplomaticHistoryTest : public HistoryTest {
protected:
    void SetUp() override {
        HistoryTest::SetUp();
        m_hostage = AddCharacter(12, "Kiyomasa");
        m_holder = AddCharacter(20, "Munenori");
    }
    void ReadFile(const std::string& text) {
        std::unique_ptr<CParser> parser = TextParser(text);
        m_history.ReadHostageFile(*parser);
    }
    bool Held() const {
        const std::vector<CCharacter*>& list = m_holder->GetHostageList();
        return std::find(list.begin(), list.end(), m_hostage) != list.end();
    }
    void Move(const char* from, const char* to) { m_history.ExecuteBetween(CDate(from), CDate(to), 0); }

    CCharacter* m_hostage = nullptr;
    CCharacter* m_holder = nullptr;
    CDiplomaticHistory m_history;
};

TEST_F(DiplomaticHistoryTest, AHostageIsHeldExactlyOverHisDates) {
    ReadFile("hostage = { actor = 12 recipient = 20 start_date = 1600.1.1 end_date = 1610.1.1 }\n");
    // The rows are one journey: each starts at the date where the row before it ended. The third
    // stops on the end date itself and he is still held, so that day belongs to the span.
    const struct {
        const char* from;
        const char* to;
        bool held;
    } steps[] = {
        {"2.1.1", "1599.12.1", false},
        {"1599.12.1", "1605.1.1", true},
        {"1605.1.1", "1610.1.1", true},
        // The relation ends once history passes its end date.
        {"1610.1.1", "1611.1.1", false},
        {"1611.1.1", "1605.1.1", true},
        {"1605.1.1", "1590.1.1", false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.from) + " -> " + step.to);
        Move(step.from, step.to);
        EXPECT_EQ(step.held, Held());
    }
    // Straight past the whole span: never held.
    Move("2.1.1", "1611.1.1");
    EXPECT_FALSE(Held());
}

TEST_F(DiplomaticHistoryTest, DatesPartiesAndBadStatements) {
    ReadFile(
        "truce = { first = 1 }\n"
        "hostage = { first = 12 second = 20 end_date = 1620.1.1 start_date = 1630.1.1 }\n"
        "hostage = { actor = 12 recipient = 99 start_date = 1600.1.1 end_date = 1610.1.1 colour = red }\n");
    EXPECT_TRUE(Logged("Unknown History Command ==>'colour'<==  for diplomacy: "));
    // The truce makes no record, while the unknown colour key does not cost its statement the
    // record.
    ASSERT_EQ(2, m_history.GetChildCount());
    const auto* first = dynamic_cast<const CDiplomaticRecord*>(m_history.GetChildren()[0]);
    ASSERT_NE(nullptr, first);
    // A start after the end raises the end to it.
    EXPECT_EQ(CDate("1630.1.1"), first->GetEndDate());
    // A party that names no character leaves the record without effect.
    Move("2.1.1", "1605.1.1");
    // By 1605 the first record, starting in 1630, has not begun, and the second names 99, whom
    // SetUp does not add.
    EXPECT_TRUE(m_holder->GetHostageList().empty());
}

TEST_F(DiplomaticHistoryTest, TheWriteFormReadsBackTheSameRecords) {
    ReadFile("hostage = { actor = 12 recipient = 20 start_date = 1600.1.1 end_date = 1610.1.1 }\n");
    const std::string written = Written(m_history);
    CDiplomaticHistory again;
    std::unique_ptr<CParser> parser = TextParser(written);
    again.ReadHostageFile(*parser);
    // Compares the two texts, not the records; the search for the end date below rules out two
    // equal but empty texts.
    EXPECT_EQ(written, Written(again));
    EXPECT_NE(std::string::npos, written.find("end_date=\"1610.1.1\"")) << written;
}

}  // namespace
