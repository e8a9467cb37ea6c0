// The game's application on a copy of the sample world: construction, the loading steps that exist and
// the sessions.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/mousedevice.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/gui/buttontype.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/windowtype.h"
#include "brennagardlib/platform/nullrenderdevice.h"
#include "brennagardlib/platform/window.h"
#include "brennagardlib/session/session.h"
#include "source/application/qz_application.h"
#include "source/characters/characteractiondatabase.h"
#include "source/characters/missiontype.h"
#include "source/characters/objectivedatabase.h"
#include "source/characters/objectivetype.h"
#include "source/map/map.h"
#include "source/mapgraphics/gamegraphics.h"
#include "source/titles/opinionmodifier.h"
#include "source/titles/opinionmodifierdatabase.h"
#include "tests/application/sampleworldtest.h"
#include "tests/support/recordinglogsink.h"

namespace {

namespace fs = std::filesystem;

// A mouse that records the cursor files it is given and the cursors selected.
class CCursorMouse : public CNullMouse {
public:
    // Replaces the list as a whole, so `files` shows the last loading only, while `selected` below
    // grows with every call and keeps the order of selection.
    void LoadCursors(const std::vector<std::string>& paths) override { files = paths; }
    void SetCursor(int32_t index) override { selected.push_back(index); }
    std::vector<std::string> files;
    std::vector<int32_t> selected;
};

// The real services with the recording mouse.
class CCursorSystem : public CWinSystem {
public:
    // Keeps a second pointer to the mouse it hands out, so the tests can read the record. It is
    // null until the mouse has been created and is usable only while that mouse lives.
    CMouseDevice* CreateMouse(void*, int32_t) override { return mouse = new CCursorMouse; }
    CCursorMouse* mouse = nullptr;
};

// Fixture that starts each test in a copy of the sample world, so files may be removed, renamed or
// added by relative path. The tests construct the application themselves, because many must first
// change files, settings or mods. Results are read from the log lines, the step trace and the
// recording mouse.
class ApplicationTest : public SampleWorldTest {
protected:
    void SetUp() override {
        // The system is created before the start and passed on to the base fixture; m_system stays
        // typed as the recording class so that its mouse can be reached.
        m_system = new CCursorSystem;
        StartInSampleWorld("qz_application_test_", m_system);
    }

    CCursorSystem* m_system = nullptr;
};

// Separates what the constructor gives from what Init adds. The sessions, the clock and a first
// checksum exist at once, while the graphics and the product checksum need Init.
TEST_F(ApplicationTest, ConstructionMakesTheFirstSessionAndInitNamesTheProductChecksum) {
    m_application = std::make_unique<CApplication>(m_system, &m_settings);
    EXPECT_EQ(CApplication::GetInstance(), m_application.get());
    ASSERT_NE(m_application->GetSession(), nullptr);
    EXPECT_EQ(m_application->GetSecondSession(), nullptr);
    EXPECT_NE(m_application->GetClock(), nullptr);
    EXPECT_EQ(m_application->GetChecksum().GetName(), "Kaldera v1.0.0");
    EXPECT_EQ(m_application->GetGraphics(), nullptr);

    m_application->Init();
    EXPECT_EQ(m_application->GetProductChecksum().GetName(), "QZ2 1.0");
    EXPECT_EQ(m_application->GetProductChecksum().GetExecutable(), 668);
    EXPECT_EQ(m_application->GetProductChecksum().GetData(), 667);
    // The spelling is that of the logged text itself, so it has to match letter for letter.
    EXPECT_TRUE(Logged("Initiliasing Music & Sound<")) << m_lines.size();
    EXPECT_TRUE(Logged("Checksum is Kaldera v1.04 ("));
    EXPECT_FALSE(Logged("Sound disabled"));
    // The data checksum covers the rule data: it is no longer empty.
    EXPECT_NE(m_application->GetVersionChecksum().GetData(), 0);
}

// Follows the null device's counters through normal frames, the loss of the device and its reset.
// The counters are compared with values taken after Init, since start-up already shows frames of
// its own.
TEST_F(ApplicationTest, InitCreatesTheGraphicsAndTheFirstStateDrawsClearedFrames) {
    m_application = std::make_unique<CApplication>(m_system, &m_settings);
    m_application->Init();
    CGameGraphics* graphics = m_application->GetGraphics();
    ASSERT_NE(graphics, nullptr);
    EXPECT_EQ(CGraphics::GetInstance(), graphics);
    // Headless, the device is the null one; creation has shown one black frame, and the loading steps
    // have shown the loading screen: frames are counted from the end of Init.
    auto* device = dynamic_cast<platform::CNullRenderDevice*>(graphics->GetDevice());
    // Stops the test if the graphics runs on another kind of device, because everything below
    // reads the null device's counters.
    ASSERT_NE(device, nullptr);
    const auto shown = device->GetPresentCount();
    const auto cleared = device->GetClearCount();
    const int32_t frames = graphics->GetFrameCount();
    EXPECT_GE(shown, 1u);
    EXPECT_TRUE(Logged("Done creating device."));
    // The first frame makes the empty-frame state current; from then on each frame is cleared and shown.
    for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(m_application->RunFrame(false));
    // Three calls give only two frames, as the first is spent on changing the state. The same
    // holds for the presents on the next line.
    EXPECT_EQ(graphics->GetFrameCount(), frames + 2);
    EXPECT_EQ(device->GetPresentCount(), shown + 2);
    // The labels of the menu's buttons are drawn into their textures once, as they are first shown
    // (each such draw clears its texture); then a frame is one clear.
    EXPECT_GE(device->GetClearCount(), cleared + 2);
    // A new base after the labels have been drawn. From here on one frame must mean exactly one
    // clear and one present.
    const auto steady = device->GetClearCount();
    ASSERT_TRUE(m_application->RunFrame(false));
    EXPECT_EQ(device->GetPresentCount(), shown + 3);
    EXPECT_EQ(device->GetClearCount(), steady + 1);
    // A lost device draws nothing until it is reset.
    device->LoseDevice(0);
    // Without a pause the graphics may try the reset straight away, so the test need not wait. The
    // two calls that follow bring the device back but show nothing; the present count moves again
    // only with the third.
    graphics->SetLossPause(0);
    ASSERT_TRUE(m_application->RunFrame(false));
    ASSERT_TRUE(m_application->RunFrame(false));
    EXPECT_EQ(device->GetPresentCount(), shown + 3);
    EXPECT_TRUE(graphics->WasReset());
    ASSERT_TRUE(m_application->RunFrame(false));
    EXPECT_EQ(device->GetPresentCount(), shown + 4);

    // The graphics goes with the application, so `graphics` and `device` must not be used after
    // this line.
    m_application.reset();
    EXPECT_EQ(CGraphics::GetInstance(), nullptr);
}

// Checks reading and resolving separately: the log line and the window show that the file was
// read, and the sprite of the button shows that inherited values were filled in.
TEST_F(ApplicationTest, InitReadsTheInterfaceGuiFilesIntoTheGuiAndResolvesThem) {
    m_application = std::make_unique<CApplication>(m_system, &m_settings);
    m_application->Init();
    CGui* gui = m_application->GetGui();
    ASSERT_NE(gui, nullptr);
    EXPECT_TRUE(Logged("Loaded GUI Definition File: interface\\sample_window.gui"));
    const auto* window = dynamic_cast<const CWindowType*>(gui->GetType("sample_window"));
    // The cast gives null both for a missing type and for one that is not a window, so this one
    // check covers both.
    ASSERT_NE(window, nullptr);
    // Resolved once: the chain of button parents has given the OK button its sprite.
    ASSERT_NE(window->FindChildButton("OK_Button"), nullptr);
    EXPECT_EQ(window->FindChildButton("OK_Button")->GetSprite(), "GFX_sample_button");
}

// The recording mouse shows which paths the application passes on and in which order. The position
// in the list is the index for SetCursor, so `gfx/cursors/busy.ani` at position 1 matches the
// selected cursor 1.
TEST_F(ApplicationTest, CursorsComeFromTheGfxDirectoryAndTheBusyCursorIsShown) {
    m_application = std::make_unique<CApplication>(m_system, &m_settings);
    m_application->Init();
    ASSERT_NE(m_system->mouse, nullptr);
    const std::vector<std::string>& files = m_system->mouse->files;
    ASSERT_EQ(files.size(), 10u);
    EXPECT_EQ(files[0], "gfx/cursors/normal.cur");
    EXPECT_EQ(files[1], "gfx/cursors/busy.ani");
    EXPECT_EQ(files[9], "gfx/cursors/move_to_enemy_province.cur");
    // Comparing the whole list also shows that Init selects a cursor once only and does not change
    // back to the normal one.
    EXPECT_EQ(m_system->mouse->selected, std::vector<int32_t>{1});
}

// With `extend`, each file is looked up on its own: one that the mod has comes from the mod, and
// the others still come from the game. The mod ships only the busy cursor, so just entry 1 may
// point into it.
TEST_F(ApplicationTest, ModExtendingGfxGivesOnlyItsOwnCursor) {
    fs::create_directories("mod/pointer/gfx/cursors");
    // The content does not matter, since the recording mouse keeps paths and opens nothing. The
    // unnamed stream closes at the end of the statement, so the file is complete before the mod is
    // loaded.
    std::ofstream("mod/pointer/gfx/cursors/busy.ani") << "RIFF";
    std::ofstream("mod/pointer.mod") << "name = \"Pointer\"\nextend = \"gfx\"\n";
    // The mod has to be loaded before Init, which is when the cursor paths are worked out.
    ASSERT_TRUE(CDirectorySettings::GetInstance()->LoadMod("pointer"));
    m_application = std::make_unique<CApplication>(m_system, &m_settings);
    m_application->Init();
    const std::vector<std::string>& files = m_system->mouse->files;
    ASSERT_EQ(files.size(), 10u);
    EXPECT_NE(files[1].find("pointer"), std::string::npos) << files[1];
    for (size_t i = 0; i < files.size(); ++i) {
        if (i == 1) continue;
        EXPECT_EQ(files[i].find("pointer"), std::string::npos) << files[i];
    }
}

TEST_F(ApplicationTest, NegativeMasterVolumeSwitchesSoundOff) {
    // Has to be set before Init, which makes the decision about sound. A negative volume is a
    // switch and not a level, and the log gives it as the reason.
    m_settings.SetMasterVolume(-1.0f);
    m_application = std::make_unique<CApplication>(m_system, &m_settings);
    m_application->Init();
    EXPECT_TRUE(Logged("Sound disabled (mastervolume is set to a negative value in settings.txt)."));
}

TEST_F(ApplicationTest, MissingDefinesFileStopsInit) {
    fs::remove("common/defines.txt");
    // Stands outside the expectation on purpose: construction does not need the defines, and only
    // Init may throw.
    m_application = std::make_unique<CApplication>(m_system, &m_settings);
    EXPECT_THROW(m_application->Init(), CFileException);
}

// The steps of Init in their order, the 32 steps of the database loading in theirs between "databases"
// and "events".
const std::vector<std::string> STEPS = {
    "paths", "defines", "clock", "window and input", "cursors", "sound", "graphics",
    "graphical culture types", "gfx files", "map sprites progress", "map sprites", "gui", "loading screen",
    "databases",
    // The database loading.
    "loading screen: databases", "modifier types", "opinion modifiers", "regiment types", "static modifiers",
    "event modifiers", "character actions", "cultures", "coats of arms", "buildings", "ninja clans",
    "null objects", "landed titles", "dynasties", "traits", "rebel types", "message types",
    "databases timing", "game state", "loading screen: map", "map", "job titles", "minor titles",
    "on actions", "objectives", "missions", "triggered modifiers", "decisions", "loading screen: history",
    "history", "history timing", "map icon sprites", "hints",
    // The rest of Init.
    "graphical map", "events", "sound effects", "flags", "world", "front end", "checksum", "bookmarks",
    "product checksum"};

// The data files that start-up opens, in order, without a mod.
const std::vector<std::string> FILES = {"common\\graphicalculturetype.txt",
                                        "common\\opinion_modifiers.txt",
                                        "common\\units.txt",
                                        "common\\static_modifiers.txt",
                                        "common\\event_modifiers.txt",
                                        "common\\job_actions.txt",
                                        "common\\cultures.txt",
                                        "interface\\coats_of_arms.txt",
                                        "common\\buildings.txt",
                                        "common\\ninjas.txt",
                                        "common\\landed_titles.txt",
                                        "common\\dynasties.txt",
                                        "common\\traits.txt",
                                        "common\\rebel_types.txt",
                                        "interface\\messagetypes.txt",
                                        "common\\job_titles.txt",
                                        "common\\minor_titles.txt",
                                        "common\\on_actions.txt",
                                        "common\\objectives.txt",
                                        "common\\missions.txt",
                                        "common\\triggered_modifiers.txt",
                                        "common\\hints.txt",
                                        "interface\\sound.sfx",
                                        "common\\bookmarks.txt"};

// The trace's step names and its opened files apart.
struct STrace {
    // The two lists each keep their own order, but how steps and files were mixed in the trace is
    // lost.
    std::vector<std::string> steps;
    std::vector<std::string> files;
};
STrace SplitTrace(const std::vector<std::string>& trace) {
    STrace split;
    for (const std::string& entry : trace) {
        if (entry.rfind("> ", 0) == 0) {
            split.files.push_back(entry.substr(2));
        } else {
            split.steps.push_back(entry);
        }
    }
    return split;
}

// Compares the complete lists, so a step or data file that is added, dropped or moved in Init has
// to be changed in STEPS or FILES too. The order matters because later databases refer to earlier
// ones.
TEST_F(ApplicationTest, InitRunsItsStepsAndOpensTheDataFilesInOrder) {
    m_application = std::make_unique<CApplication>(m_system, &m_settings);
    std::vector<std::string> trace;
    // The application writes into this vector through the pointer, so it must be set before Init
    // and the vector must stay alive while loading runs.
    m_application->SetStepTrace(&trace);
    m_application->Init();
    const STrace split = SplitTrace(trace);
    EXPECT_EQ(split.steps, STEPS);
    EXPECT_EQ(split.files, FILES);
    // The opinion modifiers' reader is wired: the sample world's modifiers are there.
    EXPECT_EQ(GetOpinionModifierDatabase()->GetModifier("shared_tea")->GetOpinion(), 5);
}

// Sorts the log into set-up and timing lines by category and source, then compares the order of
// each. The two kinds are checked apart, so their order relative to each other is not fixed.
TEST_F(ApplicationTest, LoadingWritesItsSetupAndTimingLinesInOrder) {
    m_application = std::make_unique<CApplication>(m_system, &m_settings);
    m_application->Init();
    // A recorded line starts with its category number, then the source's name and a colon. Cutting
    // off this prefix leaves the text alone, with its line break.
    const std::string setup = std::to_string(LOGCAT_SETUP) + " qz_application: ";
    // The loading sequence's and the data checksum's timing lines (the map's own readers time
    // themselves too).
    const std::string timings[] = {std::to_string(LOGCAT_TIMING) + " qz_application: ",
                                   std::to_string(LOGCAT_TIMING) + " checksum: "};
    std::vector<std::string> setupLines;
    std::vector<std::string> timingTexts;
    for (const std::string& line : m_lines) {
        if (line.rfind(setup, 0) == 0) setupLines.push_back(line.substr(setup.size()));
        // The text of a timing line up to its figure.
        for (const std::string& timing : timings) {
            if (line.rfind(timing, 0) != 0) continue;
            const std::string text = line.substr(timing.size());
            // The measured time differs from run to run, so the text is cut at its first digit: a
            // line beginning `Loading GUI <` and followed by a figure keeps just that beginning. A
            // text without digits would be kept whole.
            timingTexts.push_back(text.substr(0, text.find_first_of("0123456789")));
        }
    }
    const std::vector<std::string> expectedSetup = {"Opinion Modifiers Initialized\n",
                                                    "SubunitDatabase Phase #1 Initialized\n",
                                                    "Static Modifiers Initialized\n",
                                                    "Event Modifiers Initialized\n",
                                                    "CharacterActionDatabase Initialized\n",
                                                    "CultureDatabase Initialized\n",
                                                    "Generating coats of arms\n",
                                                    "BuildingDatabase Initialized\n",
                                                    "Ninjas initialized\n",
                                                    "Land Titles Initialized\n",
                                                    "DynastyDatabase Initialized\n",
                                                    "Traits Modifiers Initialized\n",
                                                    "Rebel Types Initialized\n",
                                                    "Map Initialized\n",
                                                    "Job Initialized\n",
                                                    "Minor Initialized\n",
                                                    "On Actions Modifiers Initialized\n",
                                                    "Objectives Initialized\n",
                                                    "Missions Initialized\n",
                                                    "Triggered Modifiers Initialized\n",
                                                    "History Initialized\n"};
    // The last Setup line is the data checksum's.
    ASSERT_EQ(setupLines.size(), expectedSetup.size() + 1);
    // The size check above makes sure that there is a last line to leave out. That line carries a
    // computed checksum, so it is compared by its beginning only.
    EXPECT_EQ(std::vector<std::string>(setupLines.begin(), setupLines.end() - 1), expectedSetup);
    EXPECT_EQ(setupLines.back().rfind("Checksum is Kaldera v1.04 (", 0), 0u) << setupLines.back();
    const std::vector<std::string> expectedTiming = {
        "Initiliasing Music & Sound<",   "Loading .gfx files <",
        "Loading Animated Map-Sprites<", "Loading GUI <",
        "Loading Databases <",           "Loading History Database <",
        "Initialising Graphical Map <",  "Loading Events <",
        "Loading Soundeffects <",        "Loading Flags <",
        "Idler Initialised <",           "Creating checksum for all files took "};
    EXPECT_EQ(timingTexts, expectedTiming);
    // The sample world's database files load without a complaint (the map's readers check their own).
    for (const std::string& line : m_lines) {
        // The space after the number is part of the prefix, so a category whose number merely
        // begins with the same digits is not taken for an error.
        const bool error = line.rfind(std::to_string(LOGCAT_ERROR) + " ", 0) == 0 ||
                           line.rfind(std::to_string(LOGCAT_BRENNAGARD_ERROR) + " ", 0) == 0;
        const bool databaseFile =
            line.find("common") != std::string::npos || line.find("interface") != std::string::npos;
        // A line fails only if it is an error and also names one of the two directories; errors
        // about other files are left to other tests.
        EXPECT_FALSE(error && databaseFile) << line;
    }
}

// Hides one file at a time and expects Init to stop in the step that reads it. A step is recorded
// as it begins, so the last one in the trace is the one that failed. The flag in each case tells
// whether the database loading logs the failure on its way out.
TEST_F(ApplicationTest, MissingFileStopsStartUpAtItsStep) {
    struct SCase {
        const char* m_file;
        const char* m_lastStep;
        // Inside the database loading a failure is logged and boxed before it passes on.
        bool m_inDatabases;
    };
    const SCase cases[] = {
        {"common/graphicalculturetype.txt", "graphical culture types", false},
        {"common/opinion_modifiers.txt", "opinion modifiers", true},
        {"common/traits.txt", "traits", true},
        {"interface/messagetypes.txt", "message types", true},
        {"common/hints.txt", "hints", true},
        {"common/bookmarks.txt", "bookmarks", false},
    };
    for (const SCase& entry : cases) {
        const std::string saved = entry.m_file + std::string(".saved");
        // The file is moved away and put back at the end of the case, so each case lacks exactly
        // one file.
        fs::rename(entry.m_file, saved);
        m_lines.clear();
        std::vector<std::string> trace;
        m_application = std::make_unique<CApplication>(m_system, &m_settings);
        m_application->SetStepTrace(&trace);
        EXPECT_THROW(m_application->Init(), CFileException) << entry.m_file;
        const STrace split = SplitTrace(trace);
        ASSERT_FALSE(split.steps.empty());
        EXPECT_EQ(split.steps.back(), entry.m_lastStep) << entry.m_file;
        // The logged message names the file: "File exception:\n", then the exception's description.
        const std::string errorLine = std::to_string(LOGCAT_ERROR) + " qz_application: File exception:\n";
        // Only the bare file name is compared, because the log may write the directories with
        // another separator than the path given here.
        const std::string name = fs::path(entry.m_file).filename().string();
        int errorLines = 0;
        for (const std::string& line : m_lines) {
            if (line.rfind(errorLine, 0) != 0) continue;
            ++errorLines;
            EXPECT_NE(line.find("Could not open file: "), std::string::npos) << line;
            EXPECT_NE(line.find(name), std::string::npos) << line;
        }
        // Inside the database loading the exception is logged once and still reaches the caller.
        // Elsewhere it passes without this line, so the expected count is 0.
        EXPECT_EQ(errorLines, entry.m_inDatabases ? 1 : 0) << entry.m_file;
        // The world and the map are made once for a process; each case starts without them.
        m_application.reset();
        // For cases that stop before the map is made, the deletion below has nothing to free. The
        // application goes first, ahead of the world and the map.
        DestroyGameState();
        delete CMap::GetCurrent();
        fs::rename(saved, entry.m_file);
    }
}

// The databases whose entries point into others (the objective types at traits, the job actions and the
// mission types at modifiers and conditions) go with the rest at unloading: a second start-up in the same
// process reads them afresh instead of keeping entries whose pointers lead into freed databases.
TEST_F(ApplicationTest, UnloadingEmptiesTheDatabasesThatPointIntoOthers) {
    struct SCounts {
        size_t objectives;
        size_t actions;
        size_t missions;
    };
    // Fetches each database anew at every call instead of keeping pointers, since the unloading
    // between the calls may replace them.
    auto counts = [] {
        return SCounts{CObjectiveDatabase::GetInstance()->GetAll().size(),
                       CCharacterActionDatabase::GetInstance()->GetAll().size(),
                       GetMissionDatabase()->GetCount()};
    };
    m_application = std::make_unique<CApplication>(m_system, &m_settings);
    m_application->Init();
    const SCounts loaded = counts();
    // A count of 1 would be the null entry alone, so more than 1 is needed to show that objectives
    // and actions were really read. The missions have no such entry, and there more than 0 is
    // enough.
    ASSERT_GT(loaded.objectives, 1u);
    ASSERT_GT(loaded.actions, 1u);
    ASSERT_GT(loaded.missions, 0u);
    // Entry 0 is the null entry, so 1 is the first one read from the file. The key is copied as
    // text because the entry itself does not survive the unloading.
    const std::string first = CObjectiveDatabase::GetInstance()->GetAll()[1]->GetKey();

    // The application is destroyed before the databases are unloaded, so nothing of it is left
    // that could still use their entries.
    m_application.reset();
    CApplication::UnloadAll();
    // Only the null entries that a fresh database makes.
    const SCounts unloaded = counts();
    EXPECT_EQ(unloaded.objectives, 1u);
    EXPECT_EQ(unloaded.actions, 1u);
    EXPECT_EQ(unloaded.missions, 0u);

    m_application = std::make_unique<CApplication>(m_system, &m_settings);
    m_application->Init();
    const SCounts again = counts();
    EXPECT_EQ(again.objectives, loaded.objectives);
    EXPECT_EQ(again.actions, loaded.actions);
    EXPECT_EQ(again.missions, loaded.missions);
    EXPECT_EQ(CObjectiveDatabase::GetInstance()->GetAll()[1]->GetKey(), first);
}

// The custom file is optional: it is missing from FILES, and start-up goes on without it. When
// present, it must be opened directly before the game's own file, not merely somewhere earlier.
TEST_F(ApplicationTest, CustomMessageTypesAreReadBeforeTheGamesOwn) {
    std::ofstream("interface/messagetypes_custom.txt") << "# A player's own message settings.\n";
    m_application = std::make_unique<CApplication>(m_system, &m_settings);
    std::vector<std::string> trace;
    m_application->SetStepTrace(&trace);
    m_application->Init();
    const std::vector<std::string> files = SplitTrace(trace).files;
    const auto custom = std::find(files.begin(), files.end(), "interface\\messagetypes_custom.txt");
    // Both checks guard the step to the next element: the custom file must have been found and
    // must not be the last one opened.
    ASSERT_NE(custom, files.end());
    ASSERT_NE(custom + 1, files.end());
    EXPECT_EQ(*(custom + 1), "interface\\messagetypes.txt");
}

// Runs the two ways a mod can change a directory, one after the other. Extending falls back to the
// game's file for each one the mod lacks; replacing does not fall back, so a single missing file
// stops the loading.
TEST_F(ApplicationTest, DatabaseFilesFollowTheModOfTheCommonDirectory) {
    // Extend: only the file the mod ships comes from it.
    fs::create_directories("mod/smith/common");
    std::ofstream("mod/smith/common/buildings.txt") << "# The smiths' own buildings.\n";
    std::ofstream("mod/smith.mod") << "name = \"Smith\"\nextend = \"common\"\n";
    ASSERT_TRUE(CDirectorySettings::GetInstance()->LoadMod("smith"));
    m_application = std::make_unique<CApplication>(m_system, &m_settings);
    std::vector<std::string> trace;
    m_application->SetStepTrace(&trace);
    m_application->Init();
    for (const std::string& file : SplitTrace(trace).files) {
        // The two conditions must agree for every file: the buildings file has to come from the
        // mod, and no other file may. One comparison therefore catches both a missed replacement
        // and a wrong one.
        EXPECT_EQ(file.find("smith") != std::string::npos, file.find("buildings") != std::string::npos)
            << file;
    }
    // The first application is gone before the second is made. The second start stops at the
    // traits, which come before the game state and the map, so it never reaches the steps that
    // make those.
    m_application.reset();

    // Replace: a file the mod lacks is not looked for in the game's directory; loading stops there,
    // before the map.
    fs::copy("common", "mod/smith/common",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // The mod now has a full copy of the directory except for this file, so the traits are the
    // only thing that can stop the loading.
    fs::remove("mod/smith/common/traits.txt");
    std::ofstream("mod/smith.mod") << "name = \"Smith\"\nreplace = \"common\"\n";
    // The mod is loaded again because its description has changed from extending to replacing.
    ASSERT_TRUE(CDirectorySettings::GetInstance()->LoadMod("smith"));
    trace.clear();
    // The first start logged that the map was ready. Without clearing, the last check of this test
    // would find that old line.
    m_lines.clear();
    m_application = std::make_unique<CApplication>(m_system, &m_settings);
    m_application->SetStepTrace(&trace);
    EXPECT_THROW(m_application->Init(), CFileException);
    EXPECT_EQ(SplitTrace(trace).steps.back(), "traits");
    // The path in the message begins with the mod's directory, which shows that the file was
    // looked for there and not in the game's own.
    EXPECT_TRUE(Logged("Could not open file: mod"));
    EXPECT_FALSE(Logged("Map Initialized"));
}

// Covers both uses of SetSession. Setting the current session again must leave it in place and
// usable, and setting another makes that one current.
TEST_F(ApplicationTest, SetSessionReplacesTheSessionAndKeepsTheSameOne) {
    m_application = std::make_unique<CApplication>(m_system, &m_settings);
    CSession* first = m_application->GetSession();
    m_application->SetSession(first);
    EXPECT_EQ(m_application->GetSession(), first);
    SSessionParameters parameters;
    parameters.name = "Second";
    // The new session is handed over as a raw pointer and is not deleted here. After the change
    // `first` is not used any more.
    CSession* second = new CSession(parameters);
    m_application->SetSession(second);
    EXPECT_EQ(m_application->GetSession(), second);
    // Only the main session exists: executing commands runs it alone.
    m_application->ExecuteSessionCommands();
}

}  // namespace
