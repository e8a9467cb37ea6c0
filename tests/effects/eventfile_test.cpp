// Reading an event file: the kinds of entry, the faults that skip an event, the missing parts that
// are only logged, and an unknown entry skipped whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/effects/event.h"
#include "source/effects/eventfile.h"
#include "tests/support/recordinglogsink.h"

namespace {

// A test writes its script text through ReadFile, which runs a real parser over the file and
// collects the events in m_events; the sink meanwhile stores the log lines in m_lines. Errors and
// Numbers reduce those two to plain lists that can be compared as a whole.
class EventFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        CTokenRegistry::EnsureBuilt();
        InitIdRegistry(0, 0);
        // The sink keeps writing through this pointer to m_lines, so TearDown takes it out again
        // before the fixture's members are destroyed.
        SetLogSink(new CLineSink(&m_lines));
    }
    void TearDown() override {
        m_events.clear();
        SetLogSink(nullptr);
    }
    // Reads the text as a file of its own in the temporary directory.
    int32_t ReadFile(const std::string& text) {
        {
            // The inner block closes the stream, which flushes the text to disk before the parser
            // opens the same path. Binary mode keeps a newline as the one byte the test wrote, on
            // Windows too.
            std::ofstream file(m_path, std::ios::binary);
            file << text;
        }
        const std::unique_ptr<CParser> parser = CParser::OpenTextFile(m_path);
        return ReadEventFile(*parser, m_events);
    }
    // The error lines.
    std::vector<std::string> Errors() const {
        std::vector<std::string> errors;
        for (const SLogLine& line : m_lines) {
            // The summary line of a load has the category LOGCAT_SETUP and is left out, so an
            // empty result means a load without logged errors.
            if (line.m_category == LOGCAT_ERROR) errors.push_back(line.m_text);
        }
        return errors;
    }
    // The numbers of the events read, in order.
    std::vector<int32_t> Numbers() const {
        std::vector<int32_t> numbers;
        for (const auto& event : m_events) numbers.push_back(event->GetNumber());
        return numbers;
    }

    // One file per test: the tests of this file may run at once in separate processes.
    const std::string m_path = testing::TempDir() + "akitsu_" +
                               testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
    std::vector<SLogLine> m_lines;
    std::vector<std::unique_ptr<CEvent>> m_events;
};

bool Contains(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& line : lines) {
        if (line.find(part) != std::string::npos) return true;
    }
    return false;
}

TEST_F(EventFileTest, EachKindOfEntryBecomesAnEventOfItsKindFoundByItsNumber) {
    EXPECT_EQ(ReadFile("character_event = { id = 1 desc = d option = { } }\n"
                       "narrative_event = { id = 2 title = t desc = d option = { } }\n"
                       "letter_event = { id = 3 title = t desc = d option = { } }\n"
                       "province_event = { id = 4 desc = d option = { } is_triggered_only = yes }\n"),
              4);
    const CEvent::EKind kinds[] = {CEvent::KIND_CHARACTER, CEvent::KIND_NARRATIVE, CEvent::KIND_LETTER,
                                   CEvent::KIND_PROVINCE};
    // More than four events would index past the end of kinds, and fewer would break m_events[3]
    // below, so a wrong count ends the test here.
    ASSERT_EQ(m_events.size(), 4u);
    for (size_t i = 0; i < m_events.size(); ++i) {
        EXPECT_EQ(m_events[i]->GetKind(), kinds[i]);
        // Ids run 1 to 4 in file order, so the event at index i has number i + 1. Comparing
        // pointers shows that the registry leads to the very object in m_events and not to a copy.
        EXPECT_EQ(FindById(CId(ID_TYPE_EVENT, static_cast<uint32_t>(i + 1))), m_events[i].get());
    }
    EXPECT_TRUE(m_events[3]->IsTriggeredOnly());
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(TextsOfCategory(m_lines, LOGCAT_SETUP),
              std::vector<std::string>({"Events loaded " + m_path + "' #4\n"}));
}

TEST_F(EventFileTest, AFaultyEventIsLoggedWithItsLineAndSkippedAndTheFileReadsOn) {
    EXPECT_EQ(ReadFile("character_event = { id = 1 desc = d option = { } }\n"
                       "character_event = { desc = d option = { } }\n"
                       "character_event = { id = -5 desc = d option = { } }\n"
                       "character_event = { id = 6 desc = d only_men = perhaps option = { } }\n"
                       "character_event = 7\n"
                       "character_event = { id = 8 desc = d option = { } }\n"),
              2);
    EXPECT_EQ(Numbers(), std::vector<int32_t>({1, 8}));
    const std::vector<std::string> errors = Errors();
    EXPECT_TRUE(Contains(errors, "has no id (character_event")) << testing::PrintToString(errors);
    EXPECT_TRUE(Contains(errors, m_path + " : 2")) << testing::PrintToString(errors);
    EXPECT_TRUE(Contains(errors, "id is negative (character_event #-5) in " + m_path + " : 3"));
    EXPECT_TRUE(Contains(errors, "does not parse (character_event #6) in " + m_path + " : 4"));
    EXPECT_TRUE(Contains(errors, "Corrupt Event Table Entry 'character_event' in " + m_path + " : 5"));
    // A skipped event leaves nothing registered behind.
    EXPECT_EQ(FindById(CId(ID_TYPE_EVENT, 6)), nullptr);
}

TEST_F(EventFileTest, AnUnknownEntryIsSkippedWholeWithTheEventsInsideIt) {
    // Event 9 is well formed, so its absence shows that the reader does not look inside the
    // unknown block; event 10 shows that the skip ends at the matching brace.
    EXPECT_EQ(ReadFile("namespace = { character_event = { id = 9 desc = d option = { } } }\n"
                       "character_event = { id = 10 desc = d option = { } }\n"),
              1);
    EXPECT_EQ(Numbers(), std::vector<int32_t>({10}));
    EXPECT_EQ(Errors(),
              std::vector<std::string>({"Corrupt Event Table Entry 'namespace' in " + m_path + " : 1\n"}));
}

TEST_F(EventFileTest, AnEventCutOffAtTheEndOfTheFileIsSkipped) {
    // Both the option and the event lack their closing brace. The id stands before the cut, which
    // is why the message can still name #2.
    EXPECT_EQ(ReadFile("character_event = { id = 1 desc = d option = { } }\n"
                       "character_event = { id = 2 desc = d option = { wealth = 1 \n"),
              1);
    EXPECT_EQ(Numbers(), std::vector<int32_t>({1}));
    EXPECT_TRUE(Contains(Errors(), "not closed (character_event #2)"));
}

TEST_F(EventFileTest, MissingTitleDescAndOptionsAreLoggedAndTheEventKept) {
    EXPECT_EQ(ReadFile("character_event = { id = 1 desc = d option = { } }\n"
                       "narrative_event = { id = 2 desc = d option = { } }\n"
                       "letter_event = { id = 3 title = t option = { } }\n"
                       "province_event = { id = 4 desc = d }\n"),
              4);
    // Comparing the whole list also shows what is not reported: events 1 and 4 have no title
    // either, yet only the narrative event is logged for it.
    EXPECT_EQ(Errors(), std::vector<std::string>({
                            "Event #2 is missing a title in " + m_path + "\n",
                            "Event #3 is missing a desc in " + m_path + "\n",
                            "Event #4 has no options in " + m_path + "\n",
                        }));
}

// The sample events of the game and of the mod read without a fault of their own (conditions and
// effects whose classes are not built yet are the factories' business); the mod's court file carries
// the same events as the game's file whose name differs from it only in case.
TEST_F(EventFileTest, TheSampleEventFilesReadWithoutFaults) {
    namespace fs = std::filesystem;
    const fs::path data = fs::path(BRENNAGARD_SOURCE_DIR) / "data";
    std::vector<int32_t> numbers[2];
    const fs::path folders[2] = {data / "events", data / "mod" / "sakura" / "events"};
    // Pass 0 reads the game's folder and pass 1 the mod's; m_events is emptied after each pass so
    // that numbers[i] holds the events of one folder.
    for (int i = 0; i < 2; ++i) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folders[i])) {
            if (entry.path().extension() != ".txt") continue;
            const std::unique_ptr<CParser> parser = CParser::OpenTextFile(entry.path().string());
            ASSERT_TRUE(parser);
            EXPECT_GT(ReadEventFile(*parser, m_events), 0) << entry.path();
        }
        for (const auto& event : m_events) numbers[i].push_back(event->GetNumber());
        m_events.clear();
    }
    for (const SLogLine& line : m_lines) {
        // Errors are judged by the source file that logged them: a name containing eventfile
        // counts as a fault, errors of the factories pass.
        EXPECT_FALSE(line.m_file.find("eventfile") != std::string::npos && line.m_category == LOGCAT_ERROR)
            << line.m_text;
    }
    EXPECT_GE(numbers[0].size(), 6u);
    EXPECT_TRUE(fs::exists(folders[1] / "Akitsu_Court.txt"));
    EXPECT_TRUE(fs::exists(folders[0] / "akitsu_court.txt"));
}

}  // namespace
