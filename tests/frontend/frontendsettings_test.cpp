// The settings dialog: the steppings of its buttons, what Apply commits and when it asks for a restart,
// what Back restores, the file it writes, and the in-game variant.
#include "source/frontend/frontendsettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "brennagardlib/core/gamesettings.h"
#include "tests/frontend/frontendtestparts.h"
#include "tests/support/englishtexts.h"

namespace {

using frontendtest::CRecordingView;

// Settings of its own, a resolution in use, and a record of the gamma sent and the files written.
class CTestSettingsHost : public CSettingsHost {
public:
    // Hands out the test's own object by reference, so what the dialog stores can be read
    // directly, and a test can prepare values before it opens the dialog.
    CGameSettings& GetSettings() override { return settings; }
    void GetCurrentResolution(int32_t& w, int32_t& h) override {
        w = width;
        h = height;
    }
    void SetDeviceGamma(float factor) override { gammas.push_back(factor); }
    // Counts each attempt, failed ones included. With writeFile set, the real save of the base
    // class runs and saveResult is ignored; otherwise nothing reaches the disk and saveResult is
    // the answer.
    bool SaveSettings() override {
        ++saves;
        return writeFile ? CSettingsHost::SaveSettings() : saveResult;
    }
    CGameSettings settings;
    int32_t width = 1280;
    int32_t height = 720;
    std::vector<float> gammas;
    int32_t saves = 0;
    bool saveResult = true;
    bool writeFile = false;
};

// The root window comes first because the tab paths below are built from it, and constants of one
// source file are initialised in the order they are written.
const std::string W = "menu_settings";
const std::string GAME = W + "/menu_settings_GAME/";
const std::string VIDEO = W + "/menu_settings_VIDEO/";
const std::string AUDIO = W + "/menu_settings_AUDIO/";
const std::string CONTROLS = W + "/menu_settings_CONTROLS/";

// The dialog of the front end without a front end: Back is counted.
class CTestDialog : public CFrontEndSettings {
public:
    CTestDialog(CFrontEndView& view, CSettingsHost& host) : CFrontEndSettings(view, host, W) {}
    // Both BackButton and a successful Apply end here. Volumes are therefore restored after an
    // Apply too, which is harmless only because Apply has by then made the new volumes the ones to
    // restore.
    void Back() override {
        ++backs;
        Close();
        RestoreVolumes();
    }
    int32_t backs = 0;
};

class FrontEndSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each line is a key and its text. The _SUPPORTED keys mark English, German and Finnish as
        // languages that the stepping may stop at.
        gametest::UseEnglishTexts(
            "ENGLISH;English\nENGLISH_SUPPORTED;1\nGERMAN;German\nGERMAN_SUPPORTED;1\nFINNISH;Finnish\n"
            "FINNISH_SUPPORTED;1\nVERY_EASY;very easy\nEASY;easy\nNORMAL;normal\nHARD;hard\n"
            "VERY_HARD;very hard\nNEVER;never\nMONTHLY;monthly\nHALFYEAR;half year\nYEARLY;yearly\n"
            "FIVE_YEAR;five years\nRESTART_REQ_DESC;Restart\nSM_WP;Not written\n");
        CGraphicsSettings& graphics = m_host.settings.GetGraphicsSettings();
        // The tests rely on these positions: 1280x720 is index 1, and its 60 Hz is index 1 of {50,
        // 60}. The first rate of that size is 50 Hz, so a reset to the first rate shows up as a
        // change.
        graphics.SetDisplayModes({{1024, 768, {60, 75}}, {1280, 720, {50, 60}}, {1920, 1080, {60}}});
        graphics.SetResolution(1280, 720);
        graphics.SetRefreshRate(60);
        // The index of an entry is not its sample count. With only these two usable, the choices
        // are 0, 4 and 8.
        graphics.GetMultisampleEntry(2).usable = true;  // 4 samples
        graphics.GetMultisampleEntry(6).usable = true;  // 8 samples
    }
    void TearDown() override { gametest::DropEnglishTexts(); }
    // The constructor already opens the dialog and fills the view, so settings that a test wants
    // shown must be set before this call.
    std::unique_ptr<CTestDialog> Open() { return std::make_unique<CTestDialog>(m_view, m_host); }

    CRecordingView m_view;
    CTestSettingsHost m_host;
};

// With 5 choices the values run from 0 to 4, so one step up from 4 wraps to 0 and one step down
// from 0 wraps to 4.
TEST(FrontEndSettingsSteppingTest, DifficultyAndAutosaveCycleAtBothEnds) {
    const struct { int32_t value, step, expected; } cases[] = {{4, 1, 0}, {0, -1, 4}, {2, 1, 3}, {3, -1, 2}};
    for (const auto& test : cases)
        EXPECT_EQ(CFrontEndSettings::Cycle(test.value, test.step, 5), test.expected) << test.value;
}

TEST(FrontEndSettingsSteppingTest, MultisampleSteppingPassesUnsupportedLevelsAndOff) {
    // The array is indexed by entry, while the level passed in and returned is a sample count.
    // Index 2 comes back as 4 and index 6 as 8.
    std::array<bool, 15> supported{};
    supported[2] = supported[6] = true;  // 4 and 8 samples
    const struct {
        int32_t level, step, expected;
    } cases[] = {{0, 1, 4}, {4, 1, 8}, {8, 1, 0}, {0, -1, 8}, {8, -1, 4}, {4, -1, 0}, {16, 1, 0}};
    // Zero is off and is a stop in the cycle, so stepping up goes 0, 4, 8, 0. The last case starts
    // from 16, which is not supported itself, and still ends at off.
    for (const auto& test : cases)
        EXPECT_EQ(CFrontEndSettings::StepMultisample(test.level, test.step, supported), test.expected)
            << test.level << " by " << test.step;
    // With nothing supported, off is the only stop left, so the search comes back to 0 in both
    // directions.
    const std::array<bool, 15> none{};
    EXPECT_EQ(CFrontEndSettings::StepMultisample(0, 1, none), 0);
    EXPECT_EQ(CFrontEndSettings::StepMultisample(0, -1, none), 0);
}

// With no language supported the stepping has nothing to stop at: it must still end, on the choice.
TEST(FrontEndSettingsSteppingTest, LanguageSteppingSkipsUnsupportedAndEndsWhenNoneIsSupported) {
    // Index 13 is the last of the 14. One step up from it wraps to 0, which is unsupported, and
    // goes on to 1; one step down from 1 passes 0 and lands on 13.
    std::array<bool, 14> supported{};
    supported[1] = supported[3] = supported[13] = true;
    EXPECT_EQ(CFrontEndSettings::StepLanguage(1, 1, supported), 3);
    EXPECT_EQ(CFrontEndSettings::StepLanguage(3, 1, supported), 13);
    EXPECT_EQ(CFrontEndSettings::StepLanguage(13, 1, supported), 1);
    EXPECT_EQ(CFrontEndSettings::StepLanguage(1, -1, supported), 13);
    const std::array<bool, 14> none{};
    EXPECT_EQ(CFrontEndSettings::StepLanguage(5, 1, none), 5);
    EXPECT_EQ(CFrontEndSettings::StepLanguage(5, -1, none), 5);
}

TEST_F(FrontEndSettingsTest, OpensOnTheVideoTabWithTheSettingsShown) {
    // Both values sit at an end of their range, so the clicks further down test the wrap through
    // the dialog itself.
    m_host.settings.SetDifficulty(4);
    m_host.settings.SetAutosave(0);
    auto dialog = Open();
    EXPECT_TRUE(m_view.IsShown(W + "/menu_settings_VIDEO"));
    EXPECT_FALSE(m_view.IsShown(W + "/menu_settings_GAME"));
    // The game tab is hidden at this point, so its texts must be filled when the dialog opens and
    // not when the tab is chosen.
    EXPECT_EQ(m_view.texts[GAME + "difficulty_value"], "very hard");
    EXPECT_EQ(m_view.texts[GAME + "autosave_value"], "never");
    EXPECT_EQ(m_view.texts[GAME + "language_value"], "English");
    EXPECT_EQ(m_view.texts[VIDEO + "resolution_value"], "1280x720");
    EXPECT_EQ(m_view.texts[VIDEO + "refreshrate_value"], "60 Hz");
    EXPECT_EQ(dialog->GetResolutionIndex(), 1);
    EXPECT_EQ(dialog->GetRefreshIndex(), 1);
    EXPECT_TRUE(dialog->IsLanguageSupported(1));
    EXPECT_FALSE(dialog->IsLanguageSupported(2));
    // Increasing from very hard gives very easy; decreasing autosave from never gives five years.
    dialog->HandleClick(GAME + "increase_difficulty_button");
    dialog->HandleClick(GAME + "decrease_autosave_button");
    EXPECT_EQ(m_view.texts[GAME + "difficulty_value"], "very easy");
    EXPECT_EQ(m_view.texts[GAME + "autosave_value"], "five years");
    dialog->HandleClick(W + "/settings_tab_1");
    EXPECT_TRUE(m_view.IsShown(W + "/menu_settings_GAME"));
    EXPECT_FALSE(m_view.IsShown(W + "/menu_settings_VIDEO"));
    // The tooltip follows the value just stepped to, not the one the dialog opened with.
    EXPECT_EQ(dialog->GetDifficultyTooltip(), "DIFFICULTY_TIP_VERY_EASY");
}

TEST_F(FrontEndSettingsTest, NoSupportedMultisampleLevelDisablesItsButtonsAndShowsZero) {
    // Takes back the two levels that SetUp made usable. It has to happen before Open, which reads
    // them to set the buttons.
    m_host.settings.GetGraphicsSettings().GetMultisampleEntry(2).usable = false;
    m_host.settings.GetGraphicsSettings().GetMultisampleEntry(6).usable = false;
    auto dialog = Open();
    EXPECT_EQ(m_view.states[VIDEO + "decrease_multisample_button"], BUTTON_DISABLED);
    EXPECT_EQ(m_view.states[VIDEO + "increase_multisample_button"], BUTTON_DISABLED);
    EXPECT_EQ(m_view.texts[VIDEO + "multisample_value"], "0");
}

// What Apply commits, and which changes call for a restart.
TEST_F(FrontEndSettingsTest, ApplyAsksForARestartOnlyForResolutionRefreshMultisampleOrLanguage) {
    // In the last case, stepping up from 60 Hz wraps to 50 Hz and stepping down wraps back to 60
    // Hz. The rate ends as it began, so no restart is due.
    const struct {
        const char* name;
        std::vector<std::string> clicks;
        bool restart;
    } cases[] = {
        {"nothing", {}, false},
        {"difficulty", {GAME + "increase_difficulty_button"}, false},
        {"resolution", {VIDEO + "increase_resolution_button"}, true},
        {"refresh rate", {VIDEO + "decrease_refreshrate_button"}, true},
        {"multisampling", {VIDEO + "increase_multisample_button"}, true},
        {"language", {GAME + "increase_language_button"}, true},
        // Back on the same size, but at its first rate (50 Hz), not the 60 Hz in use.
        {"resolution there and back",
         {VIDEO + "increase_resolution_button", VIDEO + "decrease_resolution_button"},
         true},
        {"refresh rate there and back",
         {VIDEO + "increase_refreshrate_button", VIDEO + "decrease_refreshrate_button"},
         false},
    };
    for (const auto& test : cases) {
        // Each case needs untouched settings and an empty record. The dialog of the previous case
        // is already gone here, as it lives only for one pass of the loop, so nothing refers to
        // the objects being overwritten.
        m_host = CTestSettingsHost();
        m_view = CRecordingView();
        // Called by hand, since the test framework runs it once per test only. It must follow the
        // two assignments, which wipe the display modes and usable levels it sets.
        SetUp();
        // Set after the view was replaced, or the assignment would reset it.
        m_view.noticeShown = true;
        auto dialog = Open();
        for (const std::string& click : test.clicks) EXPECT_TRUE(dialog->HandleClick(click)) << click;
        dialog->HandleClick(W + "/ApplyButton");
        const bool noticed =
            std::find(m_view.notices.begin(), m_view.notices.end(), "Restart") != m_view.notices.end();
        EXPECT_EQ(noticed, test.restart) << test.name;
        EXPECT_EQ(dialog->HasRestartNotice(), test.restart) << test.name;
        // Apply leaves the dialog exactly once, whether or not it asked for a restart.
        EXPECT_EQ(dialog->backs, 1) << test.name;
    }
}

TEST_F(FrontEndSettingsTest, ApplyCommitsTheChosenValuesAndAResolutionChangeResetsTheRate) {
    auto dialog = Open();
    dialog->HandleClick(VIDEO + "decrease_refreshrate_button");
    EXPECT_EQ(m_view.texts[VIDEO + "refreshrate_value"], "50 Hz");
    dialog->HandleClick(VIDEO + "increase_resolution_button");
    EXPECT_EQ(m_view.texts[VIDEO + "resolution_value"], "1920x1080");
    EXPECT_EQ(dialog->GetRefreshIndex(), 0);
    dialog->HandleClick(VIDEO + "increase_resolution_button");
    // The last of the three modes wraps to the first, whose first rate is 60 Hz although it also
    // offers 75.
    EXPECT_EQ(m_view.texts[VIDEO + "resolution_value"], "1024x768");  // wraps
    EXPECT_EQ(m_view.texts[VIDEO + "refreshrate_value"], "60 Hz");
    dialog->HandleClick(VIDEO + "increase_multisample_button");
    dialog->HandleClick(GAME + "increase_difficulty_button");
    // The view is changed directly, with no click and no Update, so Apply has to read the sliders
    // and the hints box itself.
    m_view.sliders[VIDEO + "gamma_slider"] = 150;
    // Slider positions are not speeds: position 2 is stored as 5.0 and position 0 as 1.0, as the
    // checks below show.
    m_view.sliders[CONTROLS + "scrollspeed_slider"] = 2;
    m_view.sliders[CONTROLS + "zoomspeed_slider"] = 0;
    m_view.checks[GAME + "hints_checkbox"] = false;
    dialog->Apply();
    const CGameSettings& settings = m_host.settings;
    int32_t width = 0;
    int32_t height = 0;
    settings.GetGraphicsSettings().GetResolution(width, height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    EXPECT_EQ(settings.GetGraphicsSettings().GetRefreshRate(), 60);
    EXPECT_EQ(settings.GetGraphicsSettings().GetMultiSamplingSetting(), 4);
    // One step up from the default of 2, normal, gives 3, hard.
    EXPECT_EQ(settings.GetDifficulty(), 3);
    // The slider's 150 is held to 100. The device gets the stored value divided by 50, hence the
    // factor of 2.0 below.
    EXPECT_FLOAT_EQ(settings.GetGraphicsSettings().GetGamma(), 100.0f);
    // An assertion rather than an expectation, because back() on an empty vector is undefined.
    ASSERT_FALSE(m_host.gammas.empty());
    EXPECT_FLOAT_EQ(m_host.gammas.back(), 2.0f);
    EXPECT_FLOAT_EQ(settings.GetScrollSpeed(), 5.0f);
    EXPECT_FLOAT_EQ(settings.GetZoomSpeed(), 1.0f);
    EXPECT_FALSE(settings.GetHintsFlag());
    EXPECT_EQ(m_host.saves, 1);
}

TEST_F(FrontEndSettingsTest, BackRestoresTheVolumesInEffectAndAfterApplyKeepsThem) {
    auto dialog = Open();
    EXPECT_EQ(m_view.sliders[AUDIO + "mastervolume_slider"], 100);
    m_view.sliders[AUDIO + "mastervolume_slider"] = 30;
    m_view.sliders[AUDIO + "musicvolume_slider"] = 10;
    // Update copies the slider positions into the settings. Without it the volumes would still be
    // 100, and Back would have nothing to undo.
    dialog->Update();
    // Live while the dialog is open.
    EXPECT_FLOAT_EQ(m_host.settings.GetMasterVolume(), 30.0f);
    EXPECT_FLOAT_EQ(m_host.settings.GetMusicVolume(), 10.0f);
    dialog->HandleClick(W + "/BackButton");
    EXPECT_FLOAT_EQ(m_host.settings.GetMasterVolume(), 100.0f);
    EXPECT_FLOAT_EQ(m_host.settings.GetMusicVolume(), 100.0f);

    // Opening again takes the volumes then in effect as the ones that Back returns to.
    dialog->Open();
    m_view.sliders[AUDIO + "mastervolume_slider"] = 40;
    dialog->Update();
    // Apply makes 40 the volume to keep. The 70 tried after the next opening is dropped again, and
    // Back returns to 40, not to the original 100.
    dialog->Apply();
    EXPECT_FLOAT_EQ(m_host.settings.GetMasterVolume(), 40.0f);
    dialog->Open();
    m_view.sliders[AUDIO + "mastervolume_slider"] = 70;
    dialog->Update();
    dialog->Back();
    EXPECT_FLOAT_EQ(m_host.settings.GetMasterVolume(), 40.0f);
}

TEST_F(FrontEndSettingsTest, LiveControlsActWhileOpen) {
    auto dialog = Open();
    m_view.sliders[VIDEO + "gamma_slider"] = 75;
    m_view.sliders[CONTROLS + "cameraspeed_slider"] = 2;
    m_view.sliders[CONTROLS + "cameratilt_slider"] = 80;
    dialog->Update();
    // Exactly one entry after one Update means that opening the dialog sends no gamma by itself.
    ASSERT_EQ(m_host.gammas.size(), 1u);
    // The factor is the slider position divided by 50, so 75 gives 1.5.
    EXPECT_FLOAT_EQ(m_host.gammas[0], 1.5f);
    EXPECT_FLOAT_EQ(m_host.settings.GetCameraSpeed(), 5.0f);
    EXPECT_FLOAT_EQ(m_host.settings.GetCameraTilt(), 80.0f);
    // Gamma is stored only by Apply.
    EXPECT_FLOAT_EQ(m_host.settings.GetGraphicsSettings().GetGamma(), 50.0f);
    // The present values are read first, so the test checks that a click flips them and does not
    // depend on the defaults.
    const bool trees = m_host.settings.GetMapRenderingOptions().IsOptionOn(CMapRenderingOptions::DRAW_TREES);
    const bool centred = m_host.settings.GetCenteredZoomIn();
    // These boxes act on the click itself; no Update or Apply follows before the check.
    dialog->HandleClick(VIDEO + "trees_checkbox");
    dialog->HandleClick(CONTROLS + "centered_zoomin_checkbox");
    EXPECT_NE(m_host.settings.GetMapRenderingOptions().IsOptionOn(CMapRenderingOptions::DRAW_TREES), trees);
    EXPECT_NE(m_host.settings.GetCenteredZoomIn(), centred);
}

TEST_F(FrontEndSettingsTest, ANegativeMasterVolumeDisablesTheVolumeSliders) {
    // Must be set before Open, which decides there whether the sliders can be used.
    m_host.settings.SetMasterVolume(-1.0f);
    auto dialog = Open();
    for (const char* slider :
         {"mastervolume_slider", "effectvolume_slider", "musicvolume_slider", "ambient_slider"})
        EXPECT_FALSE(m_view.sliderEnabled[AUDIO + slider]) << slider;
    // Update must leave the volume alone here. Copying the disabled slider's position would
    // overwrite the -1.
    dialog->Update();
    EXPECT_FLOAT_EQ(m_host.settings.GetMasterVolume(), -1.0f);
}

TEST_F(FrontEndSettingsTest, AFailedWriteShowsTheAlertAndTheDialogStaysOpen) {
    // The host then reports failure without touching the disk, so only the dialog's reaction is
    // tested.
    m_host.saveResult = false;
    auto dialog = Open();
    dialog->Apply();
    ASSERT_EQ(m_view.notices.size(), 1u);
    EXPECT_EQ(m_view.notices[0], "Not written");
    EXPECT_TRUE(dialog->IsOpen());
    // Back is reached only after a successful save. Both buttons stay usable, so the player can
    // try again or leave.
    EXPECT_EQ(dialog->backs, 0);
    EXPECT_EQ(m_view.states[W + "/ApplyButton"], BUTTON_NORMAL);
    EXPECT_EQ(m_view.states[W + "/BackButton"], BUTTON_NORMAL);
}

// The file Apply writes: the chosen values in "settings.txt" put in place whole, and a folder that
// cannot be written reported as a failure.
TEST_F(FrontEndSettingsTest, ApplyWritesTheSettingsFileAndReportsAnUnwritableOne) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kal_settings_apply_test";
    // An interrupted earlier run may have left files here, which would upset the count of entries
    // below.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    m_host.writeFile = true;
    // The folder was just emptied, so there is nothing to read; the call matters because it fixes
    // the path that the later save writes to.
    m_host.settings.ReadFile((folder / "settings.txt").string());
    auto dialog = Open();
    dialog->HandleClick(GAME + "increase_difficulty_button");
    dialog->Apply();
    std::ifstream in(folder / "settings.txt");
    std::stringstream text;
    text << in.rdbuf();
    // If no file was written, the stream yields no text and this check fails. The file holds the
    // key HARD, not the displayed text "hard".
    EXPECT_NE(text.str().find("difficulty=\"HARD\""), std::string::npos) << text.str();
    EXPECT_TRUE(m_view.notices.empty());
    // Only the settings file is left: the temporary one took its place.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);

    // A folder where the file should be: it cannot be replaced.
    std::filesystem::create_directories(folder / "blocked" / "inside");
    // Points the next save at the folder itself. Its subfolder keeps it from being empty, so a
    // plain remove could not clear the way either.
    m_host.settings.ReadFile((folder / "blocked").string());
    dialog->Open();
    dialog->Apply();
    // The first Apply raised no notice, so this single one belongs to the blocked save.
    EXPECT_EQ(m_view.notices.size(), 1u);
    EXPECT_TRUE(dialog->IsOpen());
    // The checks above are expectations, which carry on after a failure, so the folder is still
    // cleaned up when one of them fails.
    std::filesystem::remove_all(folder);
}

TEST_F(FrontEndSettingsTest, TheInGameVariantKeepsTheDifficultyAndHandsBackOnBack) {
    // Declared before the dialog, whose callback holds a reference to it, so that it outlives the
    // dialog.
    int32_t backs = 0;
    // Set before the dialog is built, which makes 60 the volume to return to. The slider takes it
    // to 20 while open, and Back brings 60 back.
    m_host.settings.SetMusicVolume(60.0f);
    CInGameSettings dialog(m_view, m_host, [&backs] { ++backs; });
    // This variant has its own root window, so the path constants at the top do not apply to it.
    const std::string game = "menu_settings_ingame/menu_settings_ingame_GAME/";
    EXPECT_EQ(m_view.states[game + "decrease_difficulty_button"], BUTTON_DISABLED);
    EXPECT_EQ(m_view.states[game + "increase_difficulty_button"], BUTTON_DISABLED);
    m_view.sliders["menu_settings_ingame/menu_settings_ingame_AUDIO/musicvolume_slider"] = 20;
    dialog.Update();
    EXPECT_FLOAT_EQ(m_host.settings.GetMusicVolume(), 20.0f);
    dialog.HandleClick("menu_settings_ingame/BackButton");
    EXPECT_EQ(backs, 1);
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_FLOAT_EQ(m_host.settings.GetMusicVolume(), 60.0f);
}

}  // namespace
