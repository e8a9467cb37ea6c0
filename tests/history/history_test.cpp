// The history node: the grammar of history files, the order of entries, execution between two dates
// in both directions and passes, the write form and entries shared by two lists.
#include "source/history/history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// A kind of history for the tests: "step = N" records +N going forward and -N going backward;
// "late = N" does the same in pass 1. The container records its OnExecuted calls.
class CTraceCommand : public CHistory {
public:
    CTraceCommand(std::vector<std::string>* trace, int keyword) : m_trace(trace), m_keyword(keyword) {}
    int GetKeyword() const override { return m_keyword; }
    int GetPass() const override { return m_keyword == LateToken() ? 1 : 0; }
    void Execute(bool forward) override {
        m_trace->push_back((forward ? "+" : "-") + std::to_string(m_value));
    }
    int Write(CWriter& writer) const override {
        writer.WriteInt(m_keyword, m_value);
        return 0;
    }
    static int LateToken() { return GetTokenId("late"); }

    int32_t m_value = 0;

private:
    std::vector<std::string>* m_trace;
    int m_keyword;
};

void ReadTraceCommand(CHistory& receiver, CParser& parser, int keyId, std::vector<std::string>* trace) {
    if (keyId != GetTokenId("step") && keyId != CTraceCommand::LateToken()) {
        CHistory::ReportUnknownCommand(parser, "'<==  for Trace", "test");
        return;
    }
    CTraceCommand* command = new CTraceCommand(trace, keyId);
    parser.ReadInt(command->m_value);
    receiver.AddAtOwnDate(command);
}

class CTraceBlock : public CHistory {
public:
    explicit CTraceBlock(std::vector<std::string>* trace) : m_trace(trace) {}
    int GetKeyword() const override { return TOKEN_HISTORY; }
    void ReadField(CParser& parser, int keyId) override { ReadTraceCommand(*this, parser, keyId, m_trace); }
    void WriteFields(CWriter& writer) const override { WriteEntries(writer); }

private:
    std::vector<std::string>* m_trace;
};

class CTraceHistory : public CHistory {
public:
    explicit CTraceHistory(std::vector<std::string>* trace) : m_trace(trace) {}
    int GetKeyword() const override { return TOKEN_HISTORY; }
    bool IsContainer() const override { return true; }
    void ReadField(CParser& parser, int keyId) override {
        if (IsDateKeyText(parser.GetKeyToken().GetText())) {
            ReadDatedBlock(parser, new CTraceBlock(m_trace));
        } else {
            ReadTraceCommand(*this, parser, keyId, m_trace);
        }
    }
    void WriteFields(CWriter& writer) const override { WriteEntries(writer); }
    void OnExecuted(bool forward) override { m_trace->push_back(forward ? "done+" : "done-"); }

private:
    std::vector<std::string>* m_trace;
};

class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        CTokenRegistry::EnsureBuilt();
        GetTokenId("step");
        GetTokenId("late");
        SetLogSink(new CLineSink(&m_lines));
    }
    void TearDown() override { SetLogSink(nullptr); }

    void Read(CHistory& history, const std::string& text) {
        std::unique_ptr<CParser> parser = TextParser(text);
        history.Read(*parser);
    }
    // Runs the container from one date to the other in passes 0 and 1 and returns the trace.
    std::vector<std::string> Between(CHistory& history, const char* from, const char* to) {
        m_trace.clear();
        history.ExecuteBetween(CDate(from), CDate(to), 0);
        history.ExecuteBetween(CDate(from), CDate(to), 1);
        return m_trace;
    }

    std::vector<std::string> m_trace;
    std::vector<SLogLine> m_lines;
};

const char* const FILE_TEXT =
    "step = 1\n"
    "1600.1.1 = { step = 60 late = 61 step = 62 }\n"
    "1550.1.1 = { step = 50 }\n"
    "1600.1.1 = { step = 63 }\n"
    "1650.1.1 = { }\n"
    "step = 2\n"
    "1.1.1 = { step = 10 }\n"
    "step = 3\n";

TEST_F(HistoryTest, EntriesStandInDateOrderWithUndatedCommandsFirstAndFileOrderWithinADate) {
    CTraceHistory history(&m_trace);
    Read(history, FILE_TEXT);

    std::vector<std::string> dates;
    for (const CHistory* entry : history.GetChildren()) dates.push_back(entry->GetDate().ToString());
    // The empty block of 1650 sits at 1.1.1 too.
    EXPECT_EQ(dates, (std::vector<std::string>{"1.1.1", "1.1.1", "1.1.1", "1.1.1", "1.1.1", "1550.1.1",
                                               "1600.1.1", "1600.1.1"}));
    // Run everything from before year 1: file order within each date, the pass-1 command after the rest.
    EXPECT_EQ(Between(history, "0.1.1", "1700.1.1"),
              (std::vector<std::string>{"+1", "+2", "+10", "+3", "+50", "+60", "+62", "+63", "done+", "+61",
                                        "done+"}));
    // The dated block's commands carry its date.
    EXPECT_EQ(history.GetChildren().back()->GetChildren().front()->GetDate().ToString(), "1600.1.1");
}

TEST_F(HistoryTest, ExecutionBetweenTwoDatesExcludesTheStartAndIncludesTheEnd) {
    CTraceHistory history(&m_trace);
    Read(history, FILE_TEXT);

    EXPECT_EQ(Between(history, "1550.1.1", "1600.1.1"),
              (std::vector<std::string>{"+60", "+62", "+63", "done+", "+61", "done+"}));
    EXPECT_EQ(Between(history, "1.1.1", "1550.1.1"), (std::vector<std::string>{"+50", "done+", "done+"}));
    // Equal dates execute nothing and count as going backward.
    EXPECT_EQ(Between(history, "1600.1.1", "1600.1.1"), (std::vector<std::string>{"done-", "done-"}));
}

TEST_F(HistoryTest, GoingBackUndoesTheCommandsOfDatedBlocksLatestFirst) {
    CTraceHistory history(&m_trace);
    Read(history, FILE_TEXT);

    EXPECT_EQ(Between(history, "1600.1.1", "1549.12.31"),
              (std::vector<std::string>{"-63", "-62", "-60", "-50", "done-", "-61", "done-"}));
}

TEST_F(HistoryTest, BadKeysAreLoggedAndTheRestOfTheFileLoads) {
    CTraceHistory history(&m_trace);
    Read(history,
         "0.5.1 = { step = 5 }\n"
         "1600.x = { step = 7 }\n"
         "1560.1.1 = { 1570.1.1 = { step = 8 } unknown = 4 step = 9 }\n"
         "-5.1.1 = { step = 11 }\n"
         "step = 12\n");

    const std::vector<std::string> errors = TextsOfCategory(m_lines, LOGCAT_ERROR);
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[0], "Unknown History Command ==>'0.5.1'<==  for Trace");
    // A date key that does not parse is logged with its file and line and its block skipped (it used to
    // run at 1.1.1, before every dated block).
    EXPECT_EQ(errors[1].rfind("History date '1600.x' is no date, its block skipped, in file ", 0), 0u)
        << errors[1];
    EXPECT_NE(errors[1].find(" : 2"), std::string::npos) << errors[1];
    EXPECT_EQ(errors[2], "Unknown History Command ==>'1570.1.1'<==  for Trace");
    EXPECT_EQ(errors[3], "Unknown History Command ==>'unknown'<==  for Trace");
    // The negative year is a date.
    EXPECT_EQ(Between(history, "-10.1.1", "1700.1.1"),
              (std::vector<std::string>{"+11", "+12", "+9", "done+", "done+"}));
}

TEST_F(HistoryTest, TheWriteFormReadsBackToTheSameHistory) {
    CTraceHistory history(&m_trace);
    Read(history, FILE_TEXT);
    const std::string text = WriteText([&](CWriter& writer) { writer.WriteRoot(history); });

    CTraceHistory again(&m_trace);
    Read(again, text);
    EXPECT_EQ(WriteText([&](CWriter& writer) { writer.WriteRoot(again); }), text);
    EXPECT_EQ(Between(again, "0.1.1", "1700.1.1"), Between(history, "0.1.1", "1700.1.1"));
}

TEST_F(HistoryTest, AnEntryInTwoListsOutlivesTheFirstAndIsAddedOnce) {
    CTraceHistory* database = new CTraceHistory(&m_trace);
    CTraceHistory log(&m_trace);
    Read(*database, "1600.1.1 = { step = 60 }\n");
    CHistory* block = database->GetChildren().front();
    log.AddEntry(block);
    log.AddEntry(block);
    EXPECT_EQ(log.GetChildCount(), 1);

    delete database;
    EXPECT_EQ(Between(log, "1599.1.1", "1600.1.1"), (std::vector<std::string>{"+60", "done+", "done+"}));
    log.Clear();
    EXPECT_EQ(log.GetChildCount(), 0);
    EXPECT_EQ(log.GetDate().ToString(), "1.1.1");
}

}  // namespace
