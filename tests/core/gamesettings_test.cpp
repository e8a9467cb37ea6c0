// The game settings: the game's keys of "settings.txt", their order and formats, the map rendering
// options and the hint manager's part in saving.
#include "brennagardlib/core/gamesettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/core/hintsettingshook.h"
#include "brennagardlib/core/maprenderingoptions.h"
#include "tests/core/settingstestsupport.h"

namespace {

// Runs the settings object through text files: a test writes settings.txt, has it read, checks the
// values through the getters and compares the text that saving puts back. Read and Saved work on
// the same name, so a save replaces the text the test had written. Messages logged while reading
// gather in m_lines, which LinesWith filters by a piece of text. The hook to the hint manager
// belongs to the settings class and not to one object, so it is the one piece of state here that
// TearDown has to undo.
class GameSettingsTest : public settingstest::CSettingsTestBase {
protected:
    // A test may have installed a local CFakeHints as the hook. Clearing the pointer here keeps
    // later tests from reaching an object that is gone; gtest calls TearDown also after a failed
    // assertion.
    void TearDown() override {
        CGameSettings::SetHintSettingsHook(nullptr);
        CSettingsTestBase::TearDown();
    }
    // The settings read from a file of the given text.
    void Read(CGameSettings& settings, const std::string& text) {
        // The object is not reset first: values set on it before the call stay unless the text
        // names them. Some tests use this to start from render flags of 0.
        WriteFile("settings.txt", text);
        settings.ReadFile(Path("settings.txt"));
    }
    // What the settings write.
    std::string Saved(CGameSettings& settings) {
        // An EXPECT and not an ASSERT, because gtest's fatal assertions can be used only in
        // functions that return void.
        EXPECT_TRUE(settings.Save());
        return ReadFile("settings.txt");
    }
};

// A hint manager of fixed hints.
class CFakeHints : public CHintSettingsHook {
public:
    bool AreHintsOn() const override { return m_on; }
    // The list given by a test also sets the number of hints, so an empty m_disabled makes a hint
    // manager without hints.
    int GetHintCount() const override { return static_cast<int>(m_disabled.size()); }
    // The index is not checked; the caller has to stay within 0 to GetHintCount() - 1.
    bool IsHintDisabled(int index) const override { return m_disabled[static_cast<size_t>(index)]; }
    // Records the value and leaves m_on as it is, so a test can tell that the call arrived without
    // the answer of AreHintsOn changing.
    void SetHintsEnabled(bool enabled) override { m_passed.push_back(enabled); }

    bool m_on = true;
    std::vector<bool> m_disabled;
    // The values passed to SetHintsEnabled, in the order of the calls.
    std::vector<bool> m_passed;
};

// What a game settings object with every default writes.
const char* const DEFAULT_FILE =
    "gui=\n{\nlanguage=l_english\n}\n"
    "graphics=\n{\nsize=\n{\n\tx=1920\n\ty=1080\n}\nrefreshRate=60\nfullScreen=yes\nshadows=no\nshadowSize="
    "2048\n"
    "multi_sampling=0\nanisotropic_filtering=0\ngamma=50.000000\n}\n"
    "sound_fx_volume=100.000000\n"
    "music_volume=100.000000\n"
    "scroll_speed=50.000000\n"
    "camera_rotation_speed=50.000000\n"
    "zoom_speed=50.000000\n"
    "mouse_speed=50.000000\n"
    "master_volume=100.000000\n"
    "ambient_volume=50.000000\n"
    "mapRenderingOptions=\n{\n"
    "draw_terrain=yes\ndraw_water=yes\ndraw_borders=yes\ndraw_trees=yes\ndraw_rivers=yes\ndraw_postfx=yes\n"
    "draw_sky=yes\ndraw_bloom=yes\ndraw_tooltips=yes\ndraw_hires_terrain=no\ndraw_citysprawl=yes\n"
    "legacy_mode=no\n}\n"
    "lastplayer=\"\"\n"
    "lasthost=\"\"\n"
    "serveradress=\"lobby.brennagard.example\"\n"
    "autosave=\"YEARLY\"\n"
    "difficulty=\"NORMAL\"\n"
    "outliner=\n{\nyes yes yes yes yes yes yes yes yes yes yes \n}\n"
    "windowmovetime=0.200000\n"
    "hints=yes\n"
    "camera_speed=50.000000\n"
    "camera_tilt=50.000000\n"
    "centered_zoom_in=yes\n";

TEST_F(GameSettingsTest, DefaultsAreWrittenInOrder) {
    CGameSettings settings;
    // Save takes no path. The tests read settings.txt first, even where they have written no text
    // to it, and then find the saved text under that name. With nothing to read, the defaults
    // stay.
    settings.ReadFile(Path("settings.txt"));
    EXPECT_EQ(settings.GetDifficulty(), CGameSettings::NORMAL);
    EXPECT_EQ(settings.GetAutosave(), CGameSettings::AUTOSAVE_YEARLY);
    // The repeat time, the interval factor, the render flags, the mask and the mode have no key in
    // DEFAULT_FILE, so the comparison of the saved text cannot cover them and the getters have to.
    EXPECT_EQ(settings.GetSelectionRepeatTime(), 3.0f);
    EXPECT_EQ(settings.GetRefreshIntervalFactor(), 1.0f);
    EXPECT_EQ(settings.GetMapRenderingOptions().GetRenderFlags(), 0xFFFFu);
    EXPECT_EQ(settings.GetMapRenderingOptions().GetMask(), 0xFFFFu);
    EXPECT_EQ(settings.GetMapRenderingOptions().GetMode(), 0);
    EXPECT_TRUE(settings.GetMapRenderingOptions().GetMapObjects());
    EXPECT_EQ(Saved(settings), DEFAULT_FILE);
}

TEST_F(GameSettingsTest, FullFileRoundTrip) {
    CGameSettings settings;
    settings.ReadFile(Fixture("settings/full.txt"));
    // Checked before anything else is read, so that a message here can come only from the fixture.
    EXPECT_TRUE(m_lines.empty());
    EXPECT_EQ(settings.GetGuiSettings().GetLanguage(), 7);
    EXPECT_TRUE(settings.GetGuiSettings().HasSetLanguage());
    // The language is the fourth value of the text context. The number 7 is the one written back
    // below as l_swedish.
    EXPECT_EQ(settings.GetTextContext(), CTextContext(0, 0, 0, 7));
    EXPECT_EQ(settings.GetSoundFxVolume(), 80.5f);
    // -1 is the lowest master volume that is kept as read, not a sign of a failed read, and it is
    // written back as -1.000000.
    EXPECT_EQ(settings.GetMasterVolume(), -1.0f);
    EXPECT_EQ(settings.GetZoomSpeed(), 0.5f);
    const CMapRenderingOptions& options = settings.GetMapRenderingOptions();
    for (int i = 0; i < CMapRenderingOptions::OPTION_COUNT; ++i) {
        // The fixture switches the options in turn, even indexes off and odd ones on. In the saved
        // text draw_terrain=no is followed by draw_water=yes, so two neighbouring keywords that
        // changed places would show. The outliner toggles below follow the same pattern.
        EXPECT_EQ(options.IsOptionOn(i), i % 2 == 1) << i;
    }
    EXPECT_EQ(settings.GetLastPlayer(), "Player One");
    EXPECT_EQ(settings.GetLastHost(), "host.test.example");
    EXPECT_EQ(settings.GetServerAddress(), "lobby.test.example");
    // 0 is the autosave level NEVER and the difficulty 3 is HARD, as the saved text below shows.
    EXPECT_EQ(settings.GetAutosave(), 0);
    EXPECT_EQ(settings.GetDifficulty(), 3);
    for (int i = 0; i < CGameSettings::OUTLINER_TOGGLE_COUNT; ++i) {
        EXPECT_EQ(settings.GetOutlinerToggles()[static_cast<size_t>(i)], i % 2 == 1) << i;
    }
    EXPECT_TRUE(settings.IsOutlinerOpen());
    EXPECT_TRUE(settings.GetArrangedMarriages());
    EXPECT_EQ(settings.GetWindowMoveTime(), 0.5f);
    EXPECT_FALSE(settings.GetHintsFlag());
    EXPECT_EQ(settings.GetDisabledHints(), (std::vector<uint8_t>{1, 0, 1}));
    EXPECT_EQ(settings.GetCameraSpeed(), 75.0f);
    EXPECT_EQ(settings.GetCameraTilt(), 20.0f);
    EXPECT_FALSE(settings.GetCenteredZoomIn());

    // Turns the object from the fixture to the test's own settings.txt before saving. Nothing has
    // been written there yet, so the values read from the fixture stay.
    settings.ReadFile(Path("settings.txt"));
    const std::string saved = Saved(settings);
    EXPECT_EQ(
        saved,
        "gui=\n{\nlanguage=l_swedish\nhas_set_language=yes\n}\n"
        "graphics=\n{\nsize=\n{\n\tx=1280\n\ty=1024\n}\nrefreshRate=75\nfullScreen=no\nshadows=yes\n"
        "shadowSize=1024\nmulti_sampling=4\nanisotropic_filtering=2\ngamma=40.000000\nadapter=1\nvsync=no\n}"
        "\n"
        "sound_fx_volume=80.500000\n"
        "music_volume=20.000000\n"
        "scroll_speed=12.000000\n"
        "camera_rotation_speed=33.000000\n"
        "zoom_speed=0.500000\n"
        "mouse_speed=70.000000\n"
        "master_volume=-1.000000\n"
        "ambient_volume=10.000000\n"
        "mapRenderingOptions=\n{\n"
        "draw_terrain=no\ndraw_water=yes\ndraw_borders=no\ndraw_trees=yes\ndraw_rivers=no\ndraw_postfx=yes\n"
        "draw_sky=no\ndraw_bloom=yes\ndraw_tooltips=no\ndraw_hires_terrain=yes\ndraw_citysprawl=no\n"
        "legacy_mode=yes\n}\n"
        "lastplayer=\"Player One\"\n"
        "lasthost=\"host.test.example\"\n"
        "serveradress=\"lobby.test.example\"\n"
        "autosave=\"NEVER\"\n"
        "difficulty=\"HARD\"\n"
        "outliner=\n{\nno yes no yes no yes no yes no yes no \n}\n"
        "outliner_open=yes\n"
        "arranged_marriages=yes\n"
        "windowmovetime=0.500000\n"
        "hints=no\n"
        "disabled_hints=\n{\n1 0 1 }\n"
        "camera_speed=75.000000\n"
        "camera_tilt=20.000000\n"
        "centered_zoom_in=no\n");

    // Read back, the saved file gives the same settings and the same text.
    CGameSettings again;
    again.ReadFile(Path("settings.txt"));
    // Comparing whole texts also covers values that were not asked for above, such as those of the
    // graphics block.
    EXPECT_EQ(Saved(again), saved);
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(GameSettingsTest, DifficultyAndAutosaveTexts) {
    struct SCase {
        const char* file;
        int32_t difficulty;
        int32_t autosave;
    };
    // The numbers are the levels' places in their order: VERY_EASY 0, EASY 1, NORMAL 2, HARD 3,
    // VERY_HARD 4, and NEVER 0, MONTHLY 1, HALFYEAR 2, YEARLY 3, FIVE_YEAR 4. The third row shows
    // that the quotes may be left out.
    const SCase cases[] = {
        {"difficulty=\"HARD\"\nautosave=\"NEVER\"\n", 3, 0},
        {"difficulty=\"VERY_EASY\"\nautosave=\"FIVE_YEAR\"\n", 0, 4},
        {"difficulty=VERY_HARD\nautosave=MONTHLY\n", 4, 1},
        {"difficulty=\"EASY\"\nautosave=\"HALFYEAR\"\n", 1, 2},
        // An empty text and a text of no level leave the defaults; the comparison is case-sensitive.
        {"difficulty=\"\"\nautosave=\"\"\n", 2, 3},
        {"difficulty=\"hard\"\nautosave=\"WEEKLY\"\n", 2, 3},
    };
    for (const SCase& c : cases) {
        CGameSettings settings;
        Read(settings, c.file);
        EXPECT_EQ(settings.GetDifficulty(), c.difficulty) << c.file;
        EXPECT_EQ(settings.GetAutosave(), c.autosave) << c.file;
        const std::string saved = Saved(settings);
        // Both lines are searched for as one text, so their order is checked too: the first row
        // gives difficulty before autosave, yet autosave="NEVER" has to be saved directly before
        // difficulty="HARD".
        EXPECT_NE(saved.find("autosave=\"" + AutosaveToText(c.autosave) + "\"\ndifficulty=\"" +
                             DifficultyToText(c.difficulty) + "\"\n"),
                  std::string::npos)
            << c.file;
    }
    // The two directions answer differently when nothing fits: a number outside 0 to 4 gives an
    // empty text, and an unknown text gives -1, which is itself no level.
    EXPECT_EQ(DifficultyToText(5), "");
    EXPECT_EQ(AutosaveToText(-1), "");
    EXPECT_EQ(DifficultyFromText("NORMAL"), 2);
    EXPECT_EQ(AutosaveFromText("YEARLY"), 3);
    EXPECT_EQ(DifficultyFromText("Normal"), -1);
}

TEST_F(GameSettingsTest, UnknownLevelTextIsReported) {
    CGameSettings settings;
    Read(settings, "difficulty=\"IMPOSSIBLE\"\n");
    EXPECT_EQ(settings.GetDifficulty(), 2);
    // An ASSERT, since the next line takes m_lines[0], which must not be done on an empty list.
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_NE(m_lines[0].find("Malformed token: IMPOSSIBLE"), std::string::npos) << m_lines[0];
}

TEST_F(GameSettingsTest, CameraValuesAreClamped) {
    struct SCase {
        const char* file;
        float speed;
        float tilt;
    };
    // Speed and tilt share the limits 5 and 100, and a value on a limit stays. A nan is neither
    // below nor above a limit when compared, so it needs a rule of its own: it is expected to end
    // at 5.
    const SCase cases[] = {
        {"camera_speed=2\ncamera_tilt=500\n", 5.0f, 100.0f},
        {"camera_speed=500\ncamera_tilt=2\n", 100.0f, 5.0f},
        {"camera_speed=5\ncamera_tilt=100\n", 5.0f, 100.0f},
        {"camera_speed=42.5\ncamera_tilt=nan\n", 42.5f, 5.0f},
    };
    for (const SCase& c : cases) {
        CGameSettings settings;
        Read(settings, c.file);
        EXPECT_EQ(settings.GetCameraSpeed(), c.speed) << c.file;
        EXPECT_EQ(settings.GetCameraTilt(), c.tilt) << c.file;
    }
    // A value read past the limits is logged with the file and its line.
    m_lines.clear();
    CGameSettings read;
    Read(read, "camera_speed=40\ncamera_tilt=500\n");
    ASSERT_EQ(LinesWith("camera_tilt").size(), 1u);
    EXPECT_NE(LinesWith("camera_tilt")[0].find("values 5 to 100, clamped to 100, in file "),
              std::string::npos)
        << LinesWith("camera_tilt")[0];
    EXPECT_NE(LinesWith("camera_tilt")[0].find("settings.txt : 2"), std::string::npos)
        << LinesWith("camera_tilt")[0];
    EXPECT_TRUE(LinesWith("camera_speed").empty());
    CGameSettings settings;
    // The setters clamp without a file being read: 4.9 becomes 5 and 100.1 becomes 100.
    settings.SetCameraSpeed(4.9f);
    EXPECT_EQ(settings.GetCameraSpeed(), 5.0f);
    settings.SetCameraTilt(100.1f);
    EXPECT_EQ(settings.GetCameraTilt(), 100.0f);
}

// The volumes, gamma, multisampling, anisotropy and refresh rate of settings.txt are held to their
// ranges; each value past them is clamped and logged with the file and its line, and the values
// within them are read as they stand.
TEST_F(GameSettingsTest, OutOfRangeValuesAreClampedAndLoggedWithTheirLine) {
    struct SCase {
        const char* line;
        const char* key;
        // A plain function pointer is enough because the lambdas below capture nothing; one that
        // captured could not be stored here.
        float (*get)(const CGameSettings&);
        float expected;
        bool logged;
    };
    auto gamma = [](const CGameSettings& s) { return s.GetGraphicsSettings().GetGamma(); };
    auto samples = [](const CGameSettings& s) {
        // Whole numbers are turned into float so that one column serves all the rows. The expected
        // ones lie far below 2^24, where float still holds each whole number exactly, so EXPECT_EQ
        // needs no tolerance.
        return static_cast<float>(s.GetGraphicsSettings().GetMultiSamplingSetting());
    };
    auto anisotropy = [](const CGameSettings& s) {
        return static_cast<float>(s.GetGraphicsSettings().GetAnisotropicFiltering());
    };
    auto refresh = [](const CGameSettings& s) {
        return static_cast<float>(s.GetGraphicsSettings().GetRefreshRate());
    };
    auto effects = [](const CGameSettings& s) { return s.GetSoundFxVolume(); };
    auto music = [](const CGameSettings& s) { return s.GetMusicVolume(); };
    auto master = [](const CGameSettings& s) { return s.GetMasterVolume(); };
    auto ambient = [](const CGameSettings& s) { return s.GetAmbientVolume(); };
    auto scroll = [](const CGameSettings& s) { return s.GetScrollSpeed(); };
    auto zoom = [](const CGameSettings& s) { return s.GetZoomSpeed(); };
    auto width = [](const CGameSettings& s) {
        int32_t w = 0, h = 0;
        // The call gives both sides at once. Having one getter per side lets the rows for "size"
        // check the clamped side and the kept one separately.
        s.GetGraphicsSettings().GetResolution(w, h);
        return static_cast<float>(w);
    };
    auto height = [](const CGameSettings& s) {
        int32_t w = 0, h = 0;
        s.GetGraphicsSettings().GetResolution(w, h);
        return static_cast<float>(h);
    };
    // The rows show where clamping begins: music_volume=100 lies on the limit and is silent, while
    // 150 for the effects is cut to 100 and logged. A nan becomes 0 and is logged. One "size" row
    // expects a message although its width of 1920 is kept, because the message belongs to the key
    // and is caused by the height.
    const SCase cases[] = {
        {"graphics={\ngamma=250\n}\n", "gamma", gamma, 100.0f, true},
        {"graphics={\ngamma=-4\n}\n", "gamma", gamma, 0.0f, true},
        {"graphics={\ngamma=62.5\n}\n", "gamma", gamma, 62.5f, false},
        {"graphics={\nmulti_sampling=64\n}\n", "multi_sampling", samples, 16.0f, true},
        {"graphics={\nmulti_sampling=8\n}\n", "multi_sampling", samples, 8.0f, false},
        {"graphics={\nanisotropic_filtering=-3\n}\n", "anisotropic_filtering", anisotropy, 0.0f, true},
        {"graphics={\nrefreshRate=100000\n}\n", "refreshRate", refresh, 1000.0f, true},
        {"sound_fx_volume=150\n", "sound_fx_volume", effects, 100.0f, true},
        {"music_volume=-5\n", "music_volume", music, 0.0f, true},
        {"music_volume=100\n", "music_volume", music, 100.0f, false},
        {"ambient_volume=nan\n", "ambient_volume", ambient, 0.0f, true},
        // Below 0 the master volume switches the ambience off: kept down to -1.
        {"master_volume=-1\n", "master_volume", master, -1.0f, false},
        {"master_volume=-30\n", "master_volume", master, -1.0f, true},
        {"master_volume=1e9\n", "master_volume", master, 100.0f, true},
        // The speeds keep the sliders' range; below the setters' limits they stay as read.
        {"scroll_speed=500\n", "scroll_speed", scroll, 100.0f, true},
        {"scroll_speed=2\n", "scroll_speed", scroll, 2.0f, false},
        {"zoom_speed=-3\n", "zoom_speed", zoom, 0.0f, true},
        {"zoom_speed=0.5\n", "zoom_speed", zoom, 0.5f, false},
        // A window larger than any screen: each side clamped, the other kept.
        {"graphics={\nsize={ x=20000 y=900 }\n}\n", "size", width, 16384.0f, true},
        {"graphics={\nsize={ x=1920 y=99999 }\n}\n", "size", height, 16384.0f, true},
        {"graphics={\nsize={ x=1920 y=99999 }\n}\n", "size", width, 1920.0f, true},
        {"graphics={\nsize={ x=16384 y=1080 }\n}\n", "size", width, 16384.0f, false},
    };
    for (const SCase& c : cases) {
        // Without this, messages of an earlier row with the same key would be counted again.
        m_lines.clear();
        CGameSettings settings;
        Read(settings, std::string("hints=yes\n") + c.line);
        EXPECT_EQ(c.get(settings), c.expected) << c.line;
        const std::vector<std::string> lines = LinesWith(c.key);
        // Exactly one message or none. It has to be an ASSERT because lines[0] is used below.
        ASSERT_EQ(lines.size(), c.logged ? 1u : 0u) << c.line;
        if (!c.logged) continue;
        // The value's line: the second of the file, the third inside the graphics block.
        const std::string where = std::string("settings.txt : ") + (c.line[0] == 'g' ? "3" : "2");
        EXPECT_NE(lines[0].find("clamped to"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(where), std::string::npos) << lines[0];
    }
}

TEST_F(GameSettingsTest, OutlinerBlock) {
    CGameSettings settings;
    Read(settings, "outliner={ no no no }\n");
    const std::array<bool, 11>& toggles = settings.GetOutlinerToggles();
    // Three values for eleven toggles: indexes 0 to 2 become no, 3 to 10 keep their default yes,
    // and the short list is not an error.
    for (size_t i = 0; i < toggles.size(); ++i) EXPECT_EQ(toggles[i], i >= 3) << i;
    EXPECT_TRUE(m_lines.empty());

    // Values past the eleventh are reported once and skipped; the statement after the block is read.
    CGameSettings longer;
    Read(longer, "outliner={ no no no no no no no no no no no no no }\nhints=no\n");
    for (bool toggle : longer.GetOutlinerToggles()) EXPECT_FALSE(toggle);
    // The default of the flag is yes, so a no can come only from the statement behind the block.
    // It shows that skipping the extra values stopped at the closing brace.
    EXPECT_FALSE(longer.GetHintsFlag());
    EXPECT_EQ(LinesWith("Malformed").size(), 1u);
}

TEST_F(GameSettingsTest, DisabledHintBlocksAppend) {
    CGameSettings settings;
    Read(settings, "disabled_hints={ 1 0 }\ndisabled_hints={ 0 1 1 }\n");
    // The first value of the second block becomes index 2, behind the two of the first block. A
    // later block therefore adds entries and does not replace the ones already read.
    EXPECT_EQ(settings.GetDisabledHints(), (std::vector<uint8_t>{1, 0, 0, 1, 1}));
}

TEST_F(GameSettingsTest, LoopbackServerAddressIsNotTaken) {
    CGameSettings settings;
    Read(settings, "serveradress=\"localhost\"\n");
    EXPECT_EQ(settings.GetServerAddress(), CGameSettings::DEFAULT_SERVER_ADDRESS);
    // The second read tells two behaviours apart: "localhost" leaves the address taken just before
    // it and does not bring the default back.
    Read(settings, "serveradress=\"lobby.other.example\"\nserveradress=\"localhost\"\n");
    EXPECT_EQ(settings.GetServerAddress(), "lobby.other.example");
}

TEST_F(GameSettingsTest, HintManagerStateIsSaved) {
    CFakeHints hints;
    hints.m_on = false;
    // These states differ from the stored ones in the flag, in length and in content, so the saved
    // "0 1 1 0" with hints=no can have come only from the hook.
    hints.m_disabled = {false, true, true, false};
    CGameSettings::SetHintSettingsHook(&hints);
    CGameSettings settings;
    // The stored flag and list are older than the hint manager's state.
    Read(settings, "hints=yes\ndisabled_hints={ 1 1 }\n");
    const std::string saved = Saved(settings);
    // The neighbouring keys are part of the searched text, which also fixes the place of the two
    // hint entries in the file.
    EXPECT_NE(saved.find("windowmovetime=0.200000\nhints=no\ndisabled_hints=\n{\n0 1 1 0 }\ncamera_speed="),
              std::string::npos)
        << saved;

    // A hint manager without hints: no disabled_hints line.
    hints.m_on = true;
    hints.m_disabled.clear();
    // The list read from the file, 1 1, is not used as a fallback: an installed hint manager
    // decides even when it has no hints.
    EXPECT_NE(Saved(settings).find("hints=yes\ncamera_speed="), std::string::npos);

    // SetHintsEnabled sets the flag and passes the value on to the hook. SetHintsFlag below sets
    // the flag alone, so m_passed stays at one entry.
    settings.SetHintsEnabled(false);
    EXPECT_FALSE(settings.GetHintsFlag());
    EXPECT_EQ(hints.m_passed, std::vector<bool>{false});
    settings.SetHintsFlag(true);
    EXPECT_TRUE(settings.GetHintsFlag());
    EXPECT_EQ(hints.m_passed.size(), 1u);
}

TEST_F(GameSettingsTest, WithoutHintManagerTheStoredHintsAreSaved) {
    CGameSettings settings;
    Read(settings, "hints=no\ndisabled_hints={ 1 0 7 }\n");
    // With no hook the stored values are written. The 7 comes back as 1, since the entries are
    // saved as plain on or off.
    EXPECT_NE(Saved(settings).find("hints=no\ndisabled_hints=\n{\n1 0 1 }\ncamera_speed="),
              std::string::npos);
    // With no hook to pass the value to, the call still has to set the flag.
    settings.SetHintsEnabled(true);
    EXPECT_TRUE(settings.GetHintsFlag());
}

TEST_F(GameSettingsTest, FlagsWrittenOnlyWhenSet) {
    CGameSettings settings;
    settings.ReadFile(Path("settings.txt"));
    settings.SetOutlinerOpen(true);
    std::string saved = Saved(settings);
    // The text runs from the closing brace of the outliner block to windowmovetime, so the check
    // would also fail if arranged_marriages were written while it is off.
    EXPECT_NE(saved.find("}\noutliner_open=yes\nwindowmovetime="), std::string::npos);
    settings.SetOutlinerOpen(false);
    settings.SetArrangedMarriages(true);
    saved = Saved(settings);
    EXPECT_NE(saved.find("}\narranged_marriages=yes\nwindowmovetime="), std::string::npos);
    // A flag that was switched off again loses its line altogether; it is not written as no.
    EXPECT_EQ(saved.find("outliner_open"), std::string::npos);
}

TEST_F(GameSettingsTest, MapRenderingOptionsErrorsAreLoggedAndReadingGoesOn) {
    CGameSettings settings;
    // The default flags already contain the map objects bit. Starting from 0 makes it visible
    // whether PostRead has run.
    settings.GetMapRenderingOptions().SetRenderFlags(0);
    Read(settings,
         "mapRenderingOptions={ draw_sky=no draw_nothing=yes draw_bloom=maybe draw_trees=no }\n"
         "camera_speed=60\n");
    const CMapRenderingOptions& options = settings.GetMapRenderingOptions();
    // draw_sky stands before the two errors and draw_trees behind them, and both are taken.
    // draw_bloom, whose value cannot be read, keeps its default yes.
    EXPECT_FALSE(options.IsOptionOn(CMapRenderingOptions::DRAW_SKY));
    EXPECT_TRUE(options.IsOptionOn(CMapRenderingOptions::DRAW_BLOOM));
    EXPECT_FALSE(options.IsOptionOn(CMapRenderingOptions::DRAW_TREES));
    EXPECT_EQ(settings.GetCameraSpeed(), 60.0f);
    // The block had errors: one line for them, and no PostRead (the flags stay 0).
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_NE(m_lines[0].find("Unexpected token: draw_nothing"), std::string::npos) << m_lines[0];
    EXPECT_NE(m_lines[0].find("Malformed token: maybe"), std::string::npos) << m_lines[0];
    EXPECT_EQ(options.GetRenderFlags(), 0u);
}

TEST_F(GameSettingsTest, MapRenderingOptionsPostReadSetsTheMapObjectsBit) {
    CGameSettings settings;
    settings.GetMapRenderingOptions().SetRenderFlags(0);
    Read(settings, "mapRenderingOptions={ draw_sky=no }\n");
    // Switching draw_sky off does not touch the render flags. The value comes from PostRead alone:
    // 0 with the map objects bit 0x040 added.
    EXPECT_EQ(settings.GetMapRenderingOptions().GetRenderFlags(), 0x040u);

    CMapRenderingOptions options;
    // The same step in the other direction: with map objects off, PostRead clears the bit, and
    // 0xFFFF without 0x040 is 0xFFBF.
    options.SetMapObjects(false);
    options.PostRead();
    EXPECT_EQ(options.GetRenderFlags(), 0xFFBFu);
}

TEST(MapRenderingOptions, FlagsMaskAndMode) {
    CMapRenderingOptions options;
    // Toggling flips the given bits: 0xFFFF with 0x101 flipped is 0xFEFE.
    options.ToggleFlags(0x001 | 0x100);
    EXPECT_EQ(options.GetRenderFlags(), 0xFEFEu);
    options.SetMask(0xFFBA);
    options.SetMode(2);
    // The effective flags are those present in both the flags and the mask: 0xFEFE & 0xFFBA is
    // 0xFEBA. The mode takes no part in it.
    EXPECT_EQ(options.GetEffectiveFlags(), 0xFEBAu);
    EXPECT_EQ(options.GetMode(), 2);
    options.ToggleOption(CMapRenderingOptions::LEGACY_MODE);
    EXPECT_TRUE(options.IsOptionOn(CMapRenderingOptions::LEGACY_MODE));
    // An index outside the options is accepted and has no effect: it still reads as off, and the
    // keyword for -1 is 0.
    options.SetOption(99, true);
    EXPECT_FALSE(options.IsOptionOn(99));
    EXPECT_EQ(CMapRenderingOptions::OptionKeyword(-1), 0);
}

TEST_F(GameSettingsTest, SingletonAndTextContextCopy) {
    CGameSettings* settings = CGameSettings::GetInstance();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(CGameSettings::GetInstance(), settings);
    // The instance outlives this test, so the language set here stays. The other tests build their
    // own settings objects and do not see it.
    settings->GetGuiSettings().SetLanguage(3);
    CTextContext context = settings->GetTextContext();
    EXPECT_EQ(context, CTextContext(0, 0, 0, 3));
    // Changing the returned context must not reach back into the settings, where the language
    // stays 3.
    context.language = 5;
    EXPECT_EQ(settings->GetGuiSettings().GetLanguage(), 3);
}

TEST_F(GameSettingsTest, FaultyFileKeepsWhatWasRead) {
    CGameSettings settings;
    settings.ReadFile(Fixture("settings/errors.txt"));
    EXPECT_EQ(settings.GetMusicVolume(), 100.0f);
    // 12 here and 10 for the ambience differ from the default of 50, so they were taken from the
    // file in spite of its errors. The difficulty stays at its default 2 because IMPOSSIBLE names
    // no level.
    EXPECT_EQ(settings.GetScrollSpeed(), 12.0f);
    EXPECT_FALSE(settings.GetMapRenderingOptions().IsOptionOn(CMapRenderingOptions::DRAW_SKY));
    EXPECT_EQ(settings.GetDifficulty(), 2);
    EXPECT_EQ(settings.GetAutosave(), 3);
    EXPECT_EQ(settings.GetMasterVolume(), 100.0f);
    EXPECT_EQ(settings.GetAmbientVolume(), 10.0f);
    EXPECT_FALSE(LinesWith("Unexpected token: draw_nothing").empty());
    EXPECT_FALSE(LinesWith("Malformed token: IMPOSSIBLE").empty());
}

}  // namespace
