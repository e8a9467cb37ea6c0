// The log router, its two targets and the start-up of the eleven log files.
#include "brennagardlib/core/logrouter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/memoryfile.h"

namespace fs = std::filesystem;

namespace {

struct Line {
    uint32_t category;
    std::string file;
    int32_t line;
    std::string text;
};

// Keeps every line it is given, so a test can check which target a line reached and with which
// arguments. The optional flag reports destruction; it has to live outside the object, because the
// object can no longer be asked once a router call has deleted it.
class CRecordingTarget : public CLogSink {
public:
    explicit CRecordingTarget(bool* deleted = nullptr) : m_deleted(deleted) {}
    ~CRecordingTarget() override {
        if (m_deleted) *m_deleted = true;
    }
    void Write(uint32_t category, const std::string& file, int32_t line, const std::string& text) override {
        lines.push_back({category, file, line, text});
    }
    std::vector<Line> lines;

private:
    bool* m_deleted;
};

// A file whose writes fail like a full disc.
class CFullFile : public CMemoryFile {
public:
    // The base class gets no buffer. That works here because WriteString throws before any base
    // code could store text. The counter belongs to the caller, so it can still be read if the log
    // target gives the file up after the failure.
    explicit CFullFile(int* writes) : CMemoryFile(nullptr, true, MODE_TEXT, false), m_writes(writes) {}
    void WriteString(const std::string&) override {
        ++*m_writes;
        throw CFileException(1, "discfile", "Error while writing string: x");
    }

private:
    int* m_writes;
};

// Each test starts from an empty routing state with a recording default target.
class LogRouterTest : public ::testing::Test {
protected:
    // The default target is created on the heap because SetDefaultLogTarget takes ownership: it
    // deletes the target it replaces. Targets passed to SetLogTarget stay with the caller, which
    // is why the tests can put those on the stack.
    void SetUp() override {
        router = new CLogRouter;
        fallback = new CRecordingTarget;
        CLogRouter::SetDefaultLogTarget(fallback);
    }
    // Routes are shared by all routers and vanish with the last one, so deleting the router here
    // keeps routes to a finished test's stack targets out of the next test. The null default
    // target then frees the recording one.
    void TearDown() override {
        delete router;
        CLogRouter::SetDefaultLogTarget(nullptr);
    }
    CLogRouter* router = nullptr;
    CRecordingTarget* fallback = nullptr;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Text(const CByteBuffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize());
}

}  // namespace

TEST_F(LogRouterTest, EachLineReachesExactlyOneTarget) {
    CRecordingTarget game, other;
    CLogRouter::SetLogTarget(LOGCAT_GAME, &game);
    // Both categories must keep their own target although they share a bucket, so a lookup has to
    // compare the full category and not just the bucket.
    CLogRouter::SetLogTarget(LOGCAT_GAME + 511, &other);  // the same bucket
    router->Write(LOGCAT_GAME, "a.cpp", 3, "one\n");
    router->Write(LOGCAT_GAME + 511, "b.cpp", 4, "two\n");
    router->Write(LOGCAT_ERROR, "c.cpp", 5, "three\n");
    ASSERT_EQ(game.lines.size(), 1u);
    EXPECT_EQ(game.lines[0].file, "a.cpp");
    EXPECT_EQ(game.lines[0].line, 3);
    EXPECT_EQ(game.lines[0].text, "one\n");
    ASSERT_EQ(other.lines.size(), 1u);
    EXPECT_EQ(other.lines[0].category, LOGCAT_GAME + 511);
    ASSERT_EQ(fallback->lines.size(), 1u);
    EXPECT_EQ(fallback->lines[0].category, LOGCAT_ERROR);
    // The default target is not counted as a route, while two categories in one bucket count as
    // two.
    EXPECT_EQ(CLogRouter::GetRouteCount(), 2);
}

TEST_F(LogRouterTest, ReplacedTargetsAreNeitherUsedNorDeleted) {
    // Declared before the target that points to it: locals are destroyed in reverse order, so the
    // target's destructor still finds a live flag at the end of the test.
    bool firstDeleted = false;
    CRecordingTarget first(&firstDeleted), second;
    CLogRouter::SetLogTarget(7, &first);
    CLogRouter::SetLogTarget(7, &second);
    EXPECT_EQ(CLogRouter::GetRouteCount(), 1);
    router->Write(7, "f", 1, "x");
    EXPECT_TRUE(first.lines.empty());
    EXPECT_EQ(second.lines.size(), 1u);
    EXPECT_FALSE(firstDeleted);

    bool defaultDeleted = false;
    CRecordingTarget* replacement = new CRecordingTarget(&defaultDeleted);
    // This call deletes the fixture's default target, so fallback dangles from here on and must
    // not be read again in this test.
    CLogRouter::SetDefaultLogTarget(replacement);
    // If setting the same object again deleted the old target first, the router would be left with
    // a dangling pointer. The flag and the write that follows would show it.
    CLogRouter::SetDefaultLogTarget(replacement);  // the same object stays
    EXPECT_FALSE(defaultDeleted);
    router->Write(8, "f", 1, "y");
    EXPECT_EQ(replacement->lines.size(), 1u);
    CLogRouter::SetDefaultLogTarget(nullptr);
    EXPECT_TRUE(defaultDeleted);
    router->Write(8, "f", 1, "dropped");  // no default target: the line is dropped
    // The object was deleted when the replacement was installed; clearing the pointer keeps the
    // fixture from holding a stale address.
    fallback = nullptr;
}

TEST_F(LogRouterTest, RoutesGoWithTheLastRouter) {
    CRecordingTarget target;
    CLogRouter::SetLogTarget(LOGCAT_SETUP, &target);
    CLogRouter* second = new CLogRouter;
    delete second;  // another router still exists: the routes stay
    router->Write(LOGCAT_SETUP, "f", 1, "x");
    EXPECT_EQ(target.lines.size(), 1u);
    delete router;
    // The member is refilled because the test still needs a router to write through and TearDown
    // deletes whatever it holds.
    router = new CLogRouter;
    EXPECT_EQ(CLogRouter::GetRouteCount(), 0);
    router->Write(LOGCAT_SETUP, "f", 1, "y");
    EXPECT_EQ(target.lines.size(), 1u);
    // The default target outlives the last router, unlike the routes: "y" finds no route under the
    // new router and lands here.
    EXPECT_EQ(fallback->lines.size(), 1u);
}

TEST(LogTargetTest, ShortFileNameIsThePartAfterTheLastBackslash) {
    EXPECT_EQ(ShortLogFileName("source\\core\\discfile.cpp"), "discfile.cpp");
    // A forward slash does not separate: without a backslash the whole path is returned. A
    // trailing backslash leaves an empty name.
    EXPECT_EQ(ShortLogFileName("source/core/discfile.cpp"), "source/core/discfile.cpp");
    EXPECT_EQ(ShortLogFileName("a/b\\c"), "c");
    EXPECT_EQ(ShortLogFileName("dir\\"), "");
    EXPECT_EQ(ShortLogFileName(""), "");
}

TEST(LogTargetTest, DebugOutputShowsTheCategoryName) {
    CDebugOutputLogTarget target;
    ::testing::internal::CaptureStderr();
    // The text already ends in a newline and this target adds one of its own, hence the blank line
    // in the expected output. The file target adds none.
    target.Write(LOGCAT_SETUP, "src\\setup.cpp", 12, "loaded\n");
    target.Write(7, "a/b.cpp", -1, "CALL_STACK");
    target.Write(LOGCAT_ERROR, "e.cpp", 0, "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Setup[setup.cpp:12]: loaded\n\n"
              "UNKNOWN CATEGORY: 7  [a/b.cpp:-1]: CALL_STACK\n"
              "Error[e.cpp:0]: \n");
}

TEST(LogTargetTest, FileTargetWritesBracketedLinesAndSkipsCallStack) {
    // The buffer stands outside the inner block so that it outlives the target writing into it,
    // and it is read after the target is gone.
    CByteBuffer buffer;
    {
        CFileLogTarget target(new CMemoryFile(&buffer, true, CFile::MODE_TEXT, false));
        target.Write(LOGCAT_GAME, "x\\game.cpp", 40, "started\n");
        target.Write(LOGCAT_GAME, "x\\game.cpp", 41, "CALL_STACK");
        // Skipping needs an exact match: "CALL_STACK" alone is left out, but with a newline behind
        // it the text is an ordinary line and is written.
        target.Write(LOGCAT_GAME, "game.cpp", 42, "CALL_STACK\n");
        target.Write(LOGCAT_GAME, "y/z.cpp", 43, "no newline");
    }
    EXPECT_EQ(Text(buffer), "[game.cpp:40]: started\n[game.cpp:42]: CALL_STACK\n[y/z.cpp:43]: no newline");
}

TEST(LogTargetTest, FailingFileIsReportedOnceAndThenDropped) {
    int writes = 0;
    CFileLogTarget target(new CFullFile(&writes));
    ::testing::internal::CaptureStderr();
    EXPECT_NO_THROW(target.Write(LOGCAT_GAME, "g.cpp", 1, "first\n"));
    EXPECT_NO_THROW(target.Write(LOGCAT_GAME, "g.cpp", 2, "second\n"));
    const std::string output = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(target.HasFailed());
    // The second Write returns without touching the file, so the count stays at 1 and the error is
    // not reported again.
    EXPECT_EQ(writes, 1);
    EXPECT_NE(output.find("Error while writing string: x"), std::string::npos) << output;
    // The first newline being the last character proves that there is a single line. Empty output
    // would fail too, as the search for the error text above shows.
    EXPECT_EQ(output.find('\n'), output.size() - 1) << output;  // one report line
}

TEST(LogStartupTest, ElevenFilesAndTheirRoutes) {
    const fs::path dir = fs::temp_directory_path() / "h1_logrouter_startup";
    fs::remove_all(dir);
    fs::create_directories(dir / "logs");
    const char* const names[] = {"game", "ai",      "setup", "error",  "system",  "memory",
                                 "time", "message", "text",  "random", "graphics"};
    // Every log file gets old content first. The exact comparisons further down then prove that
    // start-up empties the files and does not append to them.
    for (const char* name : names)
        std::ofstream(dir / "logs" / ("a" + std::string(name) + "2.log")) << "old run\n";
    const fs::path previous = fs::current_path();
    // The log paths are relative to the working directory, so the test moves into its own
    // directory before the router is installed.
    fs::current_path(dir);

    ::testing::internal::CaptureStderr();
    CLogRouter* router = InstallLogRouter("a", "2");
    EXPECT_EQ(GetLogSink(), router);
    Log("src\\game.cpp", 1, LOGCAT_GAME) << "game line" << std::endl;
    Log("setup.cpp", 2, LOGCAT_SETUP) << "setup line" << std::endl;
    Log("e.cpp", 3, LOGCAT_BRENNAGARD_ERROR) << "engine error" << std::endl;
    Log("s.cpp", 4, LOGCAT_KERNEL_RELEASE) << "system line" << std::endl;
    Log("m.cpp", 5, LOGCAT_GRAPHICS) << "graphics line" << std::endl;
    Log("g.cpp", 6, LOGCAT_ERROR) << "game error" << std::endl;
    // Category 7 has no route and no name, so it goes to the default target and appears as an
    // unknown category.
    Log("u.cpp", 7, 7) << "unknown" << std::endl;
    Log("a.cpp", 8, LOGCAT_AI) << "ai line" << std::endl;
    Log("r.cpp", 9, LOGCAT_RANDOM) << "draw" << std::endl;
    Log("t.cpp", 10, LOGCAT_TIMING) << "took" << std::endl;
    Log("y.cpp", 11, LOGCAT_MEMORY) << "bytes" << std::endl;
    Log("w.cpp", 12, LOGCAT_TEXT_WARNINGS) << "no text" << std::endl;
    Log("x.cpp", 13, LOGCAT_MESSAGING_DEBUG) << "command" << std::endl;
    const std::string debug = ::testing::internal::GetCapturedStderr();
    // The sink and the default target are both process-wide and would leak into later tests. They
    // are taken down before the files are read.
    SetLogSink(nullptr);
    CLogRouter::SetDefaultLogTarget(nullptr);
    fs::current_path(previous);

    const fs::path logs = dir / "logs";
    EXPECT_EQ(ReadFile(logs / "agame2.log"), "[game.cpp:1]: game line\n");
    EXPECT_EQ(ReadFile(logs / "asetup2.log"), "[setup.cpp:2]: setup line\n");
    // The game's errors join the engine's in the error file.
    EXPECT_EQ(ReadFile(logs / "aerror2.log"), "[e.cpp:3]: engine error\n[g.cpp:6]: game error\n");
    EXPECT_EQ(ReadFile(logs / "asystem2.log"), "[s.cpp:4]: system line\n");
    EXPECT_EQ(ReadFile(logs / "agraphics2.log"), "[m.cpp:5]: graphics line\n");
    // The game's other categories have their files too.
    const struct {
        const char* name;
        const char* text;
    } files[] = {{"ai", "[a.cpp:8]: ai line\n"},    {"random", "[r.cpp:9]: draw\n"},
                 {"time", "[t.cpp:10]: took\n"},    {"memory", "[y.cpp:11]: bytes\n"},
                 {"text", "[w.cpp:12]: no text\n"}, {"message", "[x.cpp:13]: command\n"}};
    for (const auto& file : files)
        EXPECT_EQ(ReadFile(logs / ("a" + std::string(file.name) + "2.log")), file.text);
    // Every line but the five categories routed to a file alone still shows on the diagnostic channel.
    for (const char* line : {"Error[g.cpp:6]: game error\n", "UNKNOWN CATEGORY: 7  [u.cpp:7]: unknown\n",
                             "[a.cpp:8]: ai line\n", "[r.cpp:9]: draw\n", "[x.cpp:13]: command\n"})
        EXPECT_NE(debug.find(line), std::string::npos) << line << debug;
    EXPECT_EQ(debug.find("game line"), std::string::npos) << debug;
    fs::remove_all(dir);
}

TEST(LogStartupTest, UnopenableLogFileRaisesAndKeepsTheSink) {
    const fs::path dir = fs::temp_directory_path() / "h1_logrouter_blocked";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A plain file occupies the name of the directory, so no log file can be opened beneath it,
    // whatever rights the test runs with.
    std::ofstream(dir / "logs") << "a file where the directory should be";
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    CLogSink* before = GetLogSink();
    try {
        InstallLogRouter("", "");
        ADD_FAILURE() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.GetDescriptionText(), "Could not open file: logs\\game.log");
    }
    // A start-up that fails halfway must not leave a half-built router as the sink; the earlier
    // one stays in place.
    EXPECT_EQ(GetLogSink(), before);
    fs::current_path(previous);
    EXPECT_EQ(GetLogFilePath("p", "game", "q"), "logs\\pgameq.log");
    fs::remove_all(dir);
}

TEST(LogStartupTest, ASecondStartUpReplacesTheFirst) {
    const fs::path dir = fs::temp_directory_path() / "h1_logrouter_twice";
    fs::remove_all(dir);
    // Unlike the first start-up test, this one does not create the "logs" directory, so the
    // start-up itself has to.
    fs::create_directories(dir);
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    ::testing::internal::CaptureStderr();
    InstallLogRouter("first", "");
    Log("a.cpp", 1, LOGCAT_GAME) << "one\n";
    CLogRouter* second = InstallLogRouter("second", "");
    EXPECT_EQ(GetLogSink(), second);
    Log("a.cpp", 2, LOGCAT_GAME) << "two\n";
    Log("a.cpp", 3, LOGCAT_SETUP) << "three\n";
    SetLogSink(nullptr);
    CLogRouter::SetDefaultLogTarget(nullptr);
    // The game and setup categories go to their files alone, so any output here would come from
    // the replacement itself, such as a line that lost its route.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    fs::current_path(previous);
    // The first file keeps its line and gets nothing more: after the second start-up the routes
    // lead to the new files.
    EXPECT_EQ(ReadFile(dir / "logs" / "firstgame.log"), "[a.cpp:1]: one\n");
    EXPECT_EQ(ReadFile(dir / "logs" / "secondgame.log"), "[a.cpp:2]: two\n");
    EXPECT_EQ(ReadFile(dir / "logs" / "secondsetup.log"), "[a.cpp:3]: three\n");
    fs::remove_all(dir);
}
