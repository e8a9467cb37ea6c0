// Runs the kalgame program headless on a copy of the sample data (or a broken folder) and checks how
// start-up ends and what it leaves behind.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/sampleworld.h"

namespace fs = std::filesystem;

namespace {

const char* const kLogNames[] = {"game", "ai",      "setup", "error",  "system",  "memory",
                                 "time", "message", "text",  "random", "graphics"};

// The line the program logs to the system log when it enters its main loop.
const char* const kMainLoopLine = "Entering the main loop.";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// How a run ended.
struct SRun {
    int exitCode = -1;
    // True when the program reached its main loop (and was then asked to terminate).
    bool reachedMainLoop = false;
    // What the program wrote to standard error (message boxes among it).
    std::string errors;
};

class KalgameTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder =
            fs::temp_directory_path() /
            ("kalgame_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Copies the sample world into the test folder.
    void CopySampleData() { CopySampleWorld(folder); }

    // Runs kalgame headless in the folder with the arguments. When the system log (named with the prefix
    // and postfix) shows that the main loop was entered, the program is sent SIGTERM, which closes its
    // window; a program that ends by itself is simply waited for. Gives up after 30 seconds.
    SRun Run(const std::string& arguments, const std::string& systemLog = "system.log") {
        const std::string log = "logs/" + systemLog;
        // The line of an earlier run must not count for this one.
        std::error_code ignored;
        fs::remove(folder / "logs" / systemLog, ignored);
        const std::string script =
            "cd '" + folder.string() + "' && (BRENNAGARD_HEADLESS=1 '" BRENNAGARD_BINARY_DIR "/kalgame' " +
            arguments +
            " 2>stderr.txt & pid=$!; i=0;"
            " while ! grep -qs '" +
            kMainLoopLine + "' '" + log +
            "'; do"
            "   if ! kill -0 $pid 2>/dev/null; then wait $pid; exit $?; fi;"
            "   i=$((i+1)); if [ $i -ge 600 ]; then kill -KILL $pid; wait $pid; exit 98; fi;"
            "   sleep 0.05;"
            " done;"
            " kill -TERM $pid; wait $pid; exit $?)";
        const int status = std::system(script.c_str());
        SRun run;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.reachedMainLoop = ReadFile(folder / "logs" / systemLog).find(kMainLoopLine) != std::string::npos;
        run.errors = ReadFile(folder / "stderr.txt");
        return run;
    }

    fs::path folder;
};

TEST_F(KalgameTest, SampleWorldRunsHeadlessUntilTerminatedAndEndsWithZero) {
    CopySampleData();
    const std::string settings = ReadFile(folder / "settings.txt");
    const SRun run = Run("");
    EXPECT_TRUE(run.reachedMainLoop) << run.errors;
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // The main loop returns and the program shuts down in order: the graphics object reports the textures
    // it still holds as it goes.
    EXPECT_NE(ReadFile(folder / "logs" / "system.log").find("Leaving the main loop."), std::string::npos);
    EXPECT_NE(run.errors.find("Textures still loaded when Graphics exists:"), std::string::npos)
        << run.errors;
    for (const char* name : kLogNames) {
        EXPECT_TRUE(fs::exists(folder / "logs" / (std::string(name) + ".log"))) << name;
    }
    const std::string setup = ReadFile(folder / "logs" / "setup.log");
    EXPECT_NE(setup.find("Checksum is Kaldera v1.04 ("), std::string::npos) << setup;
    // The settings are not saved at the end.
    EXPECT_EQ(ReadFile(folder / "settings.txt"), settings);
}

// Without a window the menus' music does not play: a test or a tool must not be heard.
TEST_F(KalgameTest, HeadlessTheMusicIsSilent) {
    CopySampleData();
    const SRun run = Run("");
    ASSERT_TRUE(run.reachedMainLoop) << run.errors;
    const std::string system = ReadFile(folder / "logs" / "system.log");
    EXPECT_NE(system.find("No window: the music is silent."), std::string::npos) << system;
    EXPECT_EQ(system.find("Init Music"), std::string::npos) << system;
    EXPECT_EQ(system.find("Playing music"), std::string::npos) << system;
}

TEST_F(KalgameTest, SampleWorldScriptBlocksStartWithoutAnUnknownKey) {
    CopySampleData();
    const SRun run = Run("");
    ASSERT_TRUE(run.reachedMainLoop) << run.errors;
    // The titles' allow, gain_effect and lose_effect blocks are read by the condition and effect
    // readers; none of their keys may be unknown to them or to the title reader, none of their values of
    // the wrong form, and none unusable to the value readers.
    const std::string errors = ReadFile(folder / "logs" / "error.log");
    for (const char* line : {"Unknown trigger-type ", "Unknown effect-type '", "' expects a ",
                             "Unknown field '", "Malformed", "Value '"})
        EXPECT_EQ(errors.find(line), std::string::npos) << line << "\n" << errors;
}

TEST_F(KalgameTest, SystemLogHasTheGraphicsProbeAndTheDevice) {
    CopySampleData();
    const SRun run = Run("");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const std::string system = ReadFile(folder / "logs" / "system.log");
    // In this order: the probe at the end of the settings, then the device of the application.
    const char* const lines[] = {"Graphic Adapters: ",
                                 "Checking for multi-sampling support:",
                                 "Succeeded to create a device [D3DCREATE_HARDWARE_VERTEXPROCESSING].",
                                 "Pixel Shader version: 3.0",
                                 "Direct3D Created",
                                 "Usable res: 1024 768 60",
                                 "\tFullscreen=no\n\tResolution=1024x768\n",
                                 "Done creating device.",
                                 kMainLoopLine};
    size_t at = 0;
    for (const char* line : lines) {
        const size_t found = system.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << system;
        at = found;
    }
}

TEST_F(KalgameTest, LogFileNamesTakePrefixAndPostfix) {
    CopySampleData();
    const SRun run = Run("-logprefix=a -logpostfix=2", "asystem2.log");
    EXPECT_TRUE(run.reachedMainLoop) << run.errors;
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    for (const char* name : kLogNames) {
        EXPECT_TRUE(fs::exists(folder / "logs" / ("a" + std::string(name) + "2.log"))) << name;
    }
    EXPECT_FALSE(fs::exists(folder / "logs" / "game.log"));
}

TEST_F(KalgameTest, PreviousRunsLogsAreEmptied) {
    CopySampleData();
    fs::create_directories(folder / "logs");
    std::ofstream(folder / "logs" / "ai.log") << "old content\n";
    EXPECT_EQ(Run("").exitCode, 0);
    EXPECT_EQ(ReadFile(folder / "logs" / "ai.log"), "");
}

TEST_F(KalgameTest, SystemLogHasTheVersionAndModLines) {
    CopySampleData();
    const struct {
        const char* arguments;
        const char* line;
    } cases[] = {{"-mod missing", "\tFailed to load mod: missing\n"}, {"-mod sakura", "\tMod: sakura\n"}};
    for (const auto& c : cases) {
        const SRun run = Run(c.arguments);
        EXPECT_EQ(run.exitCode, 0) << c.arguments << run.errors;
        const std::string system = ReadFile(folder / "logs" / "system.log");
        EXPECT_NE(system.find("Kaldera Version "), std::string::npos) << system;
        EXPECT_NE(system.find(c.line), std::string::npos) << system;
    }
}

TEST_F(KalgameTest, UnwritableLogFolderEndsWithAnError) {
    CopySampleData();
    // A file where the log folder should be: the log files cannot be opened.
    std::ofstream(folder / "logs") << "not a folder";
    const SRun run = Run("");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("File exception: "), std::string::npos) << run.errors;
}

TEST_F(KalgameTest, NoLocalisationTableEndsWithTheWorkingDirectoryMessage) {
    CopySampleData();
    fs::remove_all(folder / "localisation");
    const SRun run = Run("");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.reachedMainLoop);
    EXPECT_NE(run.errors.find("The working directory doesn't seem to be correct."), std::string::npos)
        << run.errors;
}

TEST_F(KalgameTest, MissingDefinesFileEndsStartUpWithItsMessage) {
    CopySampleData();
    fs::remove(folder / "common" / "defines.txt");
    const SRun run = Run("");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.reachedMainLoop);
    EXPECT_NE(run.errors.find("defines.txt"), std::string::npos) << run.errors;
    EXPECT_NE(ReadFile(folder / "logs" / "error.log").find("defines.txt"), std::string::npos);
}

TEST_F(KalgameTest, AMissingSaveToLoadEndsWithItsCauseOnStandardErrorAndInTheErrorLog) {
    CopySampleData();
    for (const char* arguments : {"play=1 load=missing", "devview load=missing"}) {
        SCOPED_TRACE(arguments);
        fs::remove(folder / "logs" / "error.log");
        const SRun run = Run(arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.errors.find("kalgame: no save game save games\\missing.kdv"), std::string::npos)
            << run.errors;
        // Once on standard error: the error log's copy goes to the file alone.
        EXPECT_EQ(run.errors.find("No save game"), std::string::npos) << run.errors;
        EXPECT_NE(
            ReadFile(folder / "logs" / "error.log").find("No save game save games\\missing.kdv to load"),
            std::string::npos);
    }
}

// The graphical map is made at start-up after the map: its renderer's load steps in order in the
// graphics log, then the timed step with its seconds on the timing output (standard error).
TEST_F(KalgameTest, SampleWorldLogsTheMapGraphicsLoadStepsAndTheGraphicalMapStep) {
    CopySampleData();
    const SRun run = Run("");
    ASSERT_TRUE(run.reachedMainLoop) << run.errors;
    const std::string graphics = ReadFile(folder / "logs" / "graphics.log");
    size_t at = 0;
    for (const char* step :
         {"LOAD_GFX_MRDMAP_SHADERS", "LOAD_GFX_MRDMAP_TERRAIN", "LOAD_GFX_MRDMAP_BORDERS",
          "LOAD_GFX_MRDMAP_RIVERS", "LOAD_GFX_MRDMAP_TEXTURES", "LOAD_GFX_MRDMAP_TREES", "LOAD_GFX\n"}) {
        const size_t found = graphics.find("Loading map graphics: " + std::string(step), at);
        ASSERT_NE(found, std::string::npos) << step << "\n" << graphics;
        at = found + 1;
    }
    const std::regex timed("Initialising Graphical Map <[0-9][0-9.e+-]*>");
    EXPECT_TRUE(std::regex_search(run.errors, timed)) << run.errors;
    // The timed step follows the load steps: the map's textures are loaded by then.
    EXPECT_LT(run.errors.find("Loading Databases <"), run.errors.find("Initialising Graphical Map <"));
}

}  // namespace

namespace {

TEST_F(KalgameTest, MissingDatabaseFileEndsStartUpWithTheFileExceptionBox) {
    CopySampleData();
    for (const char* file : {"common/traits.txt", "interface/messagetypes.txt"}) {
        const fs::path path = folder / file;
        const std::string content = ReadFile(path);
        fs::remove(path);
        const SRun run = Run("");
        EXPECT_EQ(run.exitCode, 1) << file;
        EXPECT_FALSE(run.reachedMainLoop) << file;
        // The box of the database loading: its title, then "File exception:", a line break and the
        // description that names the file.
        const size_t box = run.errors.find("File exception!: File exception:\n");
        ASSERT_NE(box, std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find(path.filename().string(), box), std::string::npos) << run.errors;
        // The databases before the failing one were read; the map after it was not.
        const std::string setup = ReadFile(folder / "logs" / "setup.log");
        EXPECT_NE(setup.find("Opinion Modifiers Initialized"), std::string::npos) << setup;
        EXPECT_EQ(setup.find("Map Initialized"), std::string::npos) << setup;
        std::ofstream(path, std::ios::binary) << content;
    }
}

}  // namespace
