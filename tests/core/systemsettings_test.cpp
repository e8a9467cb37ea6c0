// The system settings: the engine keys of "settings.txt", loading, saving without losing the old file,
// and the machine description.
#include "brennagardlib/core/systemsettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/guisettings.h"
#include "brennagardlib/script/keywords.h"
#include "tests/core/settingstestsupport.h"

namespace {

namespace fs = std::filesystem;

// Drives CSystemSettings through real files in a test folder and compares what it holds, what it
// writes and what it logs. ReadFile parses the given path and also remembers it, and Save takes no
// argument, so a test reads first, even from a path with no file, to fix where Save will write.
// Save goes through a file with ".tmp" added to the name, which then takes the old file's place;
// the failure tests block one of these two steps. Log lines gather in m_lines, so a test can
// demand silence or count the messages.
class SystemSettingsTest : public settingstest::CSettingsTestBase {};

// What a settings object with every default writes.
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
    "ambient_volume=50.000000\n";

TEST_F(SystemSettingsTest, MissingFileKeepsDefaultsAndSavesThemInOrder) {
    CSystemSettings settings;
    EXPECT_EQ(settings.GetFileName(), "settings.txt");
    // There is no such file yet, but the call still has to store the full path: until then the
    // name is the bare "settings.txt", which is not tied to the test's folder.
    settings.ReadFile(Path("settings.txt"));
    EXPECT_EQ(settings.GetFileName(), Path("settings.txt"));
    EXPECT_EQ(settings.GetGuiSettings().GetLanguage(), 1);
    EXPECT_FALSE(settings.GetGuiSettings().HasSetLanguage());
    EXPECT_EQ(settings.GetMasterVolume(), 100.0f);
    EXPECT_EQ(settings.GetSoundFxVolume(), 100.0f);
    EXPECT_EQ(settings.GetMusicVolume(), 100.0f);
    EXPECT_EQ(settings.GetAmbientVolume(), 50.0f);
    EXPECT_EQ(settings.GetScrollSpeed(), 50.0f);
    EXPECT_EQ(settings.GetCameraRotationSpeed(), 50.0f);
    EXPECT_EQ(settings.GetZoomSpeed(), 50.0f);
    EXPECT_EQ(settings.GetMouseSpeed(), 50.0f);
    EXPECT_TRUE(m_lines.empty());

    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(ReadFile("settings.txt"), DEFAULT_FILE);
    // The temporary file has taken the settings file's place.
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"settings.txt"});
}

TEST_F(SystemSettingsTest, EmptyFileKeepsDefaults) {
    WriteFile("settings.txt", "");
    CSystemSettings settings;
    settings.ReadFile(Path("settings.txt"));
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(ReadFile("settings.txt"), DEFAULT_FILE);
}

TEST_F(SystemSettingsTest, NumbersAreStoredAsReadAndSettersClamp) {
    WriteFile("settings.txt", "zoom_speed=0.5\nscroll_speed=2\nmaster_volume=-1\nmouse_speed=7.25\n");
    CSystemSettings settings;
    settings.ReadFile(Path("settings.txt"));
    // Reading stores the numbers unchecked: 0.5 and 2 stay as they are, although the setters below
    // would raise both.
    EXPECT_EQ(settings.GetZoomSpeed(), 0.5f);
    EXPECT_EQ(settings.GetScrollSpeed(), 2.0f);
    EXPECT_EQ(settings.GetMasterVolume(), -1.0f);
    EXPECT_EQ(settings.GetMouseSpeed(), 7.25f);

    // The setter raises 0.5 to its lower bound 1, while 1.5 passes unchanged, so the value is
    // clamped and not rounded. The scroll speed works alike with the bound 5: 2 becomes 5 and 5.5
    // stays.
    settings.SetZoomSpeed(0.5f);
    EXPECT_EQ(settings.GetZoomSpeed(), 1.0f);
    settings.SetZoomSpeed(1.5f);
    EXPECT_EQ(settings.GetZoomSpeed(), 1.5f);
    settings.SetScrollSpeed(2.0f);
    EXPECT_EQ(settings.GetScrollSpeed(), 5.0f);
    settings.SetScrollSpeed(5.5f);
    EXPECT_EQ(settings.GetScrollSpeed(), 5.5f);
}

TEST_F(SystemSettingsTest, LanguageValues) {
    struct SCase {
        const char* value;
        int language;
    };
    const SCase cases[] = {
        {"l_english", 1},
        {"l_french", 2},
        {"l_german", 3},
        {"l_polish", 4},
        {"l_spanish", 5},
        {"l_italian", 6},
        {"l_swedish", 7},
        {"l_czech", 8},
        {"l_hungarian", 9},
        {"l_dutch", 10},
        {"l_portugese", 11},
        {"l_russian", 12},
        {"l_finnish", 13},
        {"L_SWEDISH", 7},
        // A word outside the table, a keyword in quotes (a string token) and a number leave index 1.
        {"l_klingon", 1},
        {"\"l_swedish\"", 1},
        {"7", 1},
    };
    for (const SCase& c : cases) {
        WriteFile("settings.txt", std::string("gui={ language=") + c.value + " }\n");
        // A new object per case matters: a value that is not recognised leaves the index as it
        // was, so a shared object would still hold 7 from L_SWEDISH when l_klingon is tried.
        CSystemSettings settings;
        settings.ReadFile(Path("settings.txt"));
        EXPECT_EQ(settings.GetGuiSettings().GetLanguage(), c.language) << c.value;
        EXPECT_EQ(settings.GetGuiSettings().GetTextContext(), CTextContext(0, 0, 0, c.language)) << c.value;
    }
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(SystemSettingsTest, GuiBlockIsWrittenByItsFlags) {
    struct SCase {
        const char* file;
        const char* gui;
    };
    // has_set_language=no leaves no line in the output, and the language line comes first even
    // when the file had the two keys the other way round.
    const SCase cases[] = {
        {"gui={ language=l_swedish has_set_language=no }", "gui=\n{\nlanguage=l_swedish\n}\n"},
        {"gui={ language=l_swedish has_set_language=yes }",
         "gui=\n{\nlanguage=l_swedish\nhas_set_language=yes\n}\n"},
        {"gui={ has_set_language=yes language=l_finnish }",
         "gui=\n{\nlanguage=l_finnish\nhas_set_language=yes\n}\n"},
    };
    for (const SCase& c : cases) {
        WriteFile("settings.txt", c.file);
        CSystemSettings settings;
        settings.ReadFile(Path("settings.txt"));
        ASSERT_TRUE(settings.Save());
        // The gui block opens the file, so only as many characters as the expected block has are
        // compared. Its closing brace is among them, so an extra line inside the block would still
        // be noticed.
        EXPECT_EQ(ReadFile("settings.txt").substr(0, std::string(c.gui).size()), c.gui) << c.file;
    }
}

TEST_F(SystemSettingsTest, LanguageOutsideTheTableWritesNoLanguageLine) {
    CSystemSettings settings;
    // 0 and 14 lie just outside the table's range of 1 to 13. Setting 0 before the read works
    // because a missing file changes nothing.
    settings.GetGuiSettings().SetLanguage(0);
    settings.ReadFile(Path("settings.txt"));
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(ReadFile("settings.txt").substr(0, 12), "gui=\n{\n}\ngra");
    settings.GetGuiSettings().SetLanguage(14);
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(ReadFile("settings.txt").substr(0, 12), "gui=\n{\n}\ngra");
}

TEST_F(SystemSettingsTest, UnknownKeysAreIgnoredSilently) {
    WriteFile(
        "settings.txt",
        "colour=blue\nplugins={ a=1 b={ c=2 } }\ngui={ theme=dark language=l_german }\nmusic_volume=30\n");
    CSystemSettings settings;
    settings.ReadFile(Path("settings.txt"));
    // Getting 3 and 30 requires that an unknown block is skipped to its matching brace, inner
    // block included; stopping at the first closing brace would leave a stray one in front of the
    // gui block.
    EXPECT_EQ(settings.GetGuiSettings().GetLanguage(), 3);
    EXPECT_EQ(settings.GetMusicVolume(), 30.0f);
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(SystemSettingsTest, FaultyValuesAreLoggedAndTheOthersKept) {
    WriteFile("settings.txt",
              "music_volume=loud\nscroll_speed=12\nmaster_volume={ 1 2 }\nambient_volume=10\n");
    CSystemSettings settings;
    settings.ReadFile(Path("settings.txt"));
    EXPECT_EQ(settings.GetMusicVolume(), 100.0f);
    EXPECT_EQ(settings.GetScrollSpeed(), 12.0f);
    // The block where a number belongs is passed over whole; the statement after it is read.
    EXPECT_EQ(settings.GetMasterVolume(), 100.0f);
    EXPECT_EQ(settings.GetAmbientVolume(), 10.0f);
    ASSERT_EQ(LinesWith("Malformed").size(), 1u);
    EXPECT_NE(m_lines[0].find("Malformed token: loud"), std::string::npos) << m_lines[0];
}

TEST_F(SystemSettingsTest, GraphicsBlockIsReadAndWrittenInItsForm) {
    // firstRun is taken without a log line but does not come back in the saved text. adapter and
    // vsync do come back, although an object with every default writes neither.
    WriteFile("settings.txt",
              "graphics=\n{\n\tsize={ x=1280 y=1024 }\n\trefreshRate=75\n\tfullScreen=no\n"
              "\tadapter=1\n\tvsync=no\n\tfirstRun=yes\n}\n");
    CSystemSettings settings;
    settings.ReadFile(Path("settings.txt"));
    const CGraphicsSettings& graphics = settings.GetGraphicsSettings();
    int32_t width = 0;
    int32_t height = 0;
    graphics.GetResolution(width, height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 1024);
    EXPECT_EQ(graphics.GetRefreshRate(), 75);
    EXPECT_FALSE(graphics.IsFullScreen());
    EXPECT_EQ(graphics.GetAdapter(), 1);
    EXPECT_TRUE(m_lines.empty());
    ASSERT_TRUE(settings.Save());
    const std::string saved = ReadFile("settings.txt");
    const std::string written =
        "graphics=\n{\nsize=\n{\n\tx=1280\n\ty=1024\n}\nrefreshRate=75\nfullScreen=no\nshadows=no\n"
        "shadowSize=2048\nmulti_sampling=0\nanisotropic_filtering=0\ngamma=50.000000\nadapter=1\nvsync=no\n}"
        "\n";
    // A search is used because the gui block stands before this one. The keys missing from the
    // input, shadows to gamma, are written with their defaults.
    EXPECT_NE(saved.find(written), std::string::npos) << saved;

    // Read back, the block gives the same text again.
    CSystemSettings again;
    again.ReadFile(Path("settings.txt"));
    ASSERT_TRUE(again.Save());
    EXPECT_EQ(ReadFile("settings.txt"), saved);
}

TEST_F(SystemSettingsTest, SaveReplacesTheOldFile) {
    WriteFile("settings.txt", "music_volume=30\n");
    CSystemSettings settings;
    settings.ReadFile(Path("settings.txt"));
    settings.SetMusicVolume(40.0f);
    ASSERT_TRUE(settings.Save());
    EXPECT_NE(ReadFile("settings.txt").find("music_volume=40.000000\n"), std::string::npos);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"settings.txt"});
}

TEST_F(SystemSettingsTest, ReadOnlySettingsFileIsReplaced) {
    WriteFile("settings.txt", "music_volume=30\n");
    // The default mode of fs::permissions replaces all bits, so no write bit is left. Under POSIX,
    // renaming over a file needs write access to the folder, not to the file, so the save can
    // succeed where opening the old file for writing would fail.
    fs::permissions(Path("settings.txt"), fs::perms::owner_read | fs::perms::group_read);
    CSystemSettings settings;
    settings.ReadFile(Path("settings.txt"));
    settings.SetMusicVolume(40.0f);
    ASSERT_TRUE(settings.Save());
    EXPECT_NE(ReadFile("settings.txt").find("music_volume=40.000000\n"), std::string::npos);
}

TEST_F(SystemSettingsTest, FailedWriteLeavesTheOldFile) {
    // Where the new file would be written stands a folder: the write fails before the old file is
    // touched.
    WriteFile("settings.txt", "music_volume=30\n");
    // The inner folder keeps the blocking one from being empty: fs::remove deletes an empty folder
    // and would clear the way, but fails on a filled one.
    fs::create_directories(m_dir / "settings.txt.tmp" / "inside");
    CSystemSettings settings;
    settings.ReadFile(Path("settings.txt"));
    settings.SetMusicVolume(40.0f);
    EXPECT_FALSE(settings.Save());
    EXPECT_EQ(ReadFile("settings.txt"), "music_volume=30\n");
    ASSERT_EQ(m_lines.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix check; whatever
    // reason follows the last colon is left open.
    EXPECT_EQ(m_lines[0].rfind(
                  "4096 systemsettings: Could not save settings to \"" + Path("settings.txt") + "\": ", 0),
              0u)
        << m_lines[0];
    // A failed save does not roll back the value in memory, so saving again later could still
    // write 40.
    EXPECT_EQ(settings.GetMusicVolume(), 40.0f);
}

TEST_F(SystemSettingsTest, FailedReplaceLeavesNoTemporaryFile) {
    // The settings path names a folder: the new file is written but cannot take its place.
    fs::create_directories(m_dir / "settings.txt" / "inside");
    CSystemSettings settings;
    settings.ReadFile(Path("settings.txt"));
    EXPECT_FALSE(settings.Save());
    EXPECT_TRUE(fs::is_directory(m_dir / "settings.txt" / "inside"));
    // Here the write succeeds and only the replacing fails, so the save has to delete its own
    // temporary file.
    EXPECT_FALSE(fs::exists(m_dir / "settings.txt.tmp"));
    EXPECT_EQ(LinesWith("Could not save settings").size(), 1u);
}

TEST_F(SystemSettingsTest, UnwritableFolderIsLoggedNotThrown) {
    // A path below a plain file cannot be created by anyone, whatever the user's rights.
    WriteFile("plain", "x");
    CSystemSettings settings;
    settings.ReadFile(Path("plain/settings.txt"));
    EXPECT_FALSE(settings.Save());
    EXPECT_EQ(LinesWith("Could not save settings").size(), 1u);
    EXPECT_EQ(ReadFile("plain"), "x");
}

TEST_F(SystemSettingsTest, ReadOnlyFolderKeepsTheOldFile) {
    WriteFile("ro/settings.txt", "music_volume=30\n");
    // The settings file is created first, as this takes the folder's write bit away. The execute
    // bit stays because without it the file inside could not be opened for reading either.
    fs::permissions(m_dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    {
        // A user who may write anyway (the administrator) cannot be stopped by a read-only folder.
        std::ofstream probe(Path("ro/probe"));
        if (probe) GTEST_SKIP() << "read-only folders are writable for this user";
    }
    CSystemSettings settings;
    settings.ReadFile(Path("ro/settings.txt"));
    settings.SetMusicVolume(40.0f);
    EXPECT_FALSE(settings.Save());
    EXPECT_EQ(ReadFile("ro/settings.txt"), "music_volume=30\n");
    EXPECT_EQ(LinesWith("Could not save settings").size(), 1u);
}

TEST_F(SystemSettingsTest, SettingsPathThatIsAFolderLeavesDefaults) {
    fs::create_directories(m_dir / "settings.txt");
    CSystemSettings settings;
    settings.ReadFile(Path("settings.txt"));
    // Some systems open a folder for reading and fail only at the first read, so both ways of
    // failing have to end with the defaults.
    EXPECT_EQ(settings.GetMusicVolume(), 100.0f);
    EXPECT_EQ(settings.GetGuiSettings().GetLanguage(), 1);
}

TEST_F(SystemSettingsTest, LoadReadsTheFileAndDescribesTheMachine) {
    WriteFile("settings.txt", "music_volume=30\n");
    CSystemSettings settings;
    EXPECT_TRUE(settings.Load(Path("settings.txt")));
    EXPECT_EQ(settings.GetMusicVolume(), 30.0f);
    // The machine's description comes first; the graphics probe's lines follow it.
    ASSERT_GE(m_lines.size(), 4u);
    EXPECT_EQ(m_lines[0].rfind("3 systemsettings: System memory:   ", 0), 0u) << m_lines[0];
    // Amounts differ between machines, so just the label and the unit are compared. size() - 3 is
    // unsigned: for a line under three characters it would wrap and substr would throw.
    EXPECT_EQ(m_lines[0].substr(m_lines[0].size() - 3), "MB\n");
    EXPECT_EQ(m_lines[1].rfind("3 systemsettings: CPU speed:       ", 0), 0u) << m_lines[1];
    EXPECT_EQ(m_lines[1].substr(m_lines[1].size() - 4), "MHz\n");
    EXPECT_EQ(m_lines[2].rfind("3 systemsettings: Number of processors: ", 0), 0u) << m_lines[2];
    EXPECT_EQ(m_lines[3].rfind("3 systemsettings: CPU type: ", 0), 0u) << m_lines[3];
    // With exactly four lines the loop does not run, so a machine for which the graphics probe
    // logs nothing passes too.
    for (size_t i = 4; i < m_lines.size(); ++i) {
        EXPECT_EQ(m_lines[i].rfind("3 graphicssettings: ", 0), 0u) << m_lines[i];
    }
}

TEST(SystemSettingsMemory, LoggedMegabytesAreRoundedUpToSixteen) {
    const uint64_t mb = 1024 * 1024;
    // 1000 is 62.5 times 16 and goes up to 63 * 16 = 1008; 4097 goes up to 257 * 16 = 4112, while
    // 4096 is a multiple already. The five odd bytes in the fourth case are dropped before the
    // rounding, otherwise it would give 16400.
    EXPECT_EQ(CSystemSettings::ToLoggedMegabytes(1000 * mb), 1008u);
    EXPECT_EQ(CSystemSettings::ToLoggedMegabytes(4096 * mb), 4096u);
    EXPECT_EQ(CSystemSettings::ToLoggedMegabytes(4097 * mb), 4112u);
    EXPECT_EQ(CSystemSettings::ToLoggedMegabytes(16384 * mb + 5), 16384u);
    EXPECT_EQ(CSystemSettings::ToLoggedMegabytes(0), 0u);
}

}  // namespace
