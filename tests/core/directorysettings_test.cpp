// The data directories and mods: the mod file, the modes, the paths to open, the listing rule and
// names that would lead out of the game folder.
#include "brennagardlib/core/directorysettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "brennagardlib/script/persistent.h"
#include "brennagardlib/script/writer.h"
#include "tests/core/settingstestsupport.h"

namespace {

namespace fs = std::filesystem;

// The position in this list is the directory's index in CDirectorySettings, so the order must
// match the DIR_ constants: "events" at 1 is DIR_EVENTS.
const char* const DIRECTORIES[CDirectorySettings::DIRECTORY_COUNT] = {
    "common",       "events", "gfx",   "history",  "interface",
    "localisation", "map",    "sound", "missions", "decisions",
};

// A game folder made from the mod fixture and made the working directory for the test.
class DirectorySettingsTest : public settingstest::CSettingsTestBase {
protected:
    void SetUp() override {
        // Comes first because the lines below already use m_dir.
        CSettingsTestBase::SetUp();
        // The tests work on a copy, so files they add do not end up in the fixture.
        fs::copy(Fixture("mods"), m_dir, fs::copy_options::recursive);
        m_previous = fs::current_path();
        // Mod files and data paths are relative, such as "mod\\gfxmod\\gfx", and are looked up
        // from the working directory.
        fs::current_path(m_dir);
    }
    void TearDown() override {
        // The process leaves the test's folder before the base class cleans up, since a working
        // directory cannot be removed on every platform.
        fs::current_path(m_previous);
        CDirectorySettings::DestroyInstance();
        CSettingsTestBase::TearDown();
    }
    // The modes of the ten directories.
    static std::vector<int> Modes(const CDirectorySettings& settings) {
        std::vector<int> modes;
        for (int i = 0; i < CDirectorySettings::DIRECTORY_COUNT; ++i) modes.push_back(settings.GetMode(i));
        return modes;
    }
    // The settings are those of no mod: every mode 0 and every mod directory the game's.
    static void ExpectNoMod(const CDirectorySettings& settings) {
        EXPECT_EQ(Modes(settings), std::vector<int>(10, 0));
        // After a failed load the mod directories carry the game's names, while settings that
        // never tried a mod have empty ones, as NoModUsesTheGameDirectories checks.
        for (int i = 0; i < CDirectorySettings::DIRECTORY_COUNT; ++i) {
            EXPECT_EQ(settings.GetModDirectoryName(i), DIRECTORIES[i]) << i;
        }
        EXPECT_EQ(settings.GetModName(), "");
        EXPECT_EQ(settings.GetActiveModName(), "");
        // The file name starts with a separator and is put straight after the directory name; none
        // is added.
        EXPECT_EQ(settings.GetFilePath(CDirectorySettings::DIR_GFX, "\\FX\\coa_shield.fx"),
                  "gfx\\FX\\coa_shield.fx");
    }

    fs::path m_previous;
};

TEST_F(DirectorySettingsTest, NoModUsesTheGameDirectories) {
    CreateDirectorySettings();
    CDirectorySettings* settings = CDirectorySettings::GetInstance();
    ASSERT_NE(settings, nullptr);
    // A second call keeps the existing object, so pointers taken earlier stay valid.
    CreateDirectorySettings();
    EXPECT_EQ(CDirectorySettings::GetInstance(), settings);
    for (int i = 0; i < CDirectorySettings::DIRECTORY_COUNT; ++i) {
        EXPECT_EQ(settings->GetDirectoryName(i), DIRECTORIES[i]);
        EXPECT_EQ(settings->GetModDirectoryName(i), "");
        EXPECT_EQ(settings->GetMode(i), 0);
    }
    EXPECT_EQ(settings->GetFilePath(CDirectorySettings::DIR_GFX, "\\FX\\coa_shield.fx"),
              "gfx\\FX\\coa_shield.fx");
    EXPECT_EQ(settings->GetFilePath(CDirectorySettings::DIR_COMMON, "\\defines.txt"), "common\\defines.txt");
    // Indexes outside the table answer nothing instead of reading past it.
    EXPECT_EQ(settings->GetMode(10), 0);
    EXPECT_EQ(settings->GetDirectoryName(-1), "");
    EXPECT_EQ(settings->GetModDirectoryName(10), "");
    EXPECT_EQ(settings->GetFilePath(10, "\\a.txt"), "");
    CDirectorySettings::DestroyInstance();
    // GetInstance only returns what CreateDirectorySettings made; it does not make an object on
    // demand.
    EXPECT_EQ(CDirectorySettings::GetInstance(), nullptr);
}

TEST_F(DirectorySettingsTest, ExtendIsLowerCasedAndBuildsTheModDirectory) {
    CDirectorySettings settings;
    EXPECT_TRUE(settings.LoadMod("extendevents"));
    // Mode 2 marks an extended directory, and only index 1, the events, has it. Its mod directory
    // is built as mod, mod name and directory; the others keep the game's.
    EXPECT_EQ(Modes(settings), (std::vector<int>{0, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(settings.GetModDirectoryName(CDirectorySettings::DIR_EVENTS), "mod\\extendevents\\events");
    EXPECT_EQ(settings.GetModDirectoryName(CDirectorySettings::DIR_COMMON), "common");
    EXPECT_EQ(settings.GetModName(), "Extended Events");
    // The active mod name is the one passed to LoadMod, while GetModName gives the title "Extended
    // Events".
    EXPECT_EQ(settings.GetActiveModName(), "extendevents");
    ASSERT_EQ(m_lines.size(), 1u);
    // A recorded line starts with the category number and the source's name, then the text.
    EXPECT_EQ(m_lines[0], "3 directorysettings: Loading mod extendevents\n");
}

TEST_F(DirectorySettingsTest, LaterStatementForTheSameDirectoryWins) {
    CDirectorySettings settings;
    EXPECT_TRUE(settings.LoadMod("replacemap"));
    EXPECT_EQ(settings.GetMode(CDirectorySettings::DIR_MAP), 2);
    EXPECT_EQ(settings.GetModDirectoryName(CDirectorySettings::DIR_MAP), "mod\\replacemap\\map");
    // A mod may load without a title; the name is then empty, which does not mean that no mod is
    // active.
    EXPECT_EQ(settings.GetModName(), "");
}

TEST_F(DirectorySettingsTest, ExtendedDirectoryPrefersTheModsFile) {
    CDirectorySettings settings;
    ASSERT_TRUE(settings.LoadMod("gfxmod"));
    EXPECT_EQ(settings.GetFilePath(CDirectorySettings::DIR_GFX, "\\FX\\coa_shield.fx"),
              "mod\\gfxmod\\gfx\\FX\\coa_shield.fx");
    // The mod has no file of this name, so the path falls back to the game's directory.
    EXPECT_EQ(settings.GetFilePath(CDirectorySettings::DIR_GFX, "\\FX\\other.fx"), "gfx\\FX\\other.fx");
    // A directory the mod leaves alone.
    EXPECT_EQ(settings.GetFilePath(CDirectorySettings::DIR_MAP, "\\default.map"), "map\\default.map");
}

TEST_F(DirectorySettingsTest, ReplacedDirectoryUsesTheModsPathAlways) {
    CDirectorySettings settings;
    ASSERT_TRUE(settings.LoadMod("listreplace"));
    // No existence check for a replaced directory: the mod has b.txt but no a.txt, and the path
    // still points into the mod. The game's file must not show through.
    EXPECT_EQ(settings.GetFilePath(CDirectorySettings::DIR_EVENTS, "\\a.txt"),
              "mod\\listreplace\\events\\a.txt");
    EXPECT_EQ(settings.GetFilePath(CDirectorySettings::DIR_EVENTS, "\\b.txt"),
              "mod\\listreplace\\events\\b.txt");
}

TEST_F(DirectorySettingsTest, UnknownDirectoryIsReportedAndNothingApplied) {
    CDirectorySettings settings;
    EXPECT_FALSE(settings.LoadMod("badmusic"));
    // The start of the load is logged before the mod file is examined, so a failure leaves two
    // lines and the second one is the reason.
    ASSERT_EQ(m_lines.size(), 2u);
    EXPECT_EQ(m_lines[0], "3 directorysettings: Loading mod badmusic\n");
    EXPECT_EQ(m_lines[1], "4096 directorysettings: Error in modfile. Token \"music\" is not recognised.\n");
    // All or nothing: the "extend = gfx" and "replace = common" around the fault are not applied.
    ExpectNoMod(settings);
}

TEST_F(DirectorySettingsTest, MissingModFile) {
    CDirectorySettings settings;
    EXPECT_FALSE(settings.LoadMod("nothere"));
    ASSERT_EQ(m_lines.size(), 2u);
    EXPECT_EQ(m_lines[1], "4096 directorysettings: Modfile mod\\nothere.mod couldn't be opened.\n");
    ExpectNoMod(settings);
}

TEST_F(DirectorySettingsTest, MalformedModFileAppliesNothing) {
    CDirectorySettings settings;
    EXPECT_FALSE(settings.LoadMod("malformed"));
    // Filtered by text because only the number of "Malformed" lines matters here.
    EXPECT_EQ(LinesWith("Malformed").size(), 1u);
    ExpectNoMod(settings);
}

TEST_F(DirectorySettingsTest, FailedModLeavesNoTraceOfAnEarlierOne) {
    CDirectorySettings settings;
    // A mod that loads is needed first: without it, the check below could not tell a reset from
    // settings that were never changed.
    ASSERT_TRUE(settings.LoadMod("gfxmod"));
    EXPECT_FALSE(settings.LoadMod("badmusic"));
    ExpectNoMod(settings);
}

TEST_F(DirectorySettingsTest, ModNamesLeadingOutOfTheGameFolderAreRejected) {
    // A mod file outside the game folder that a name could reach.
    WriteFile("outside.mod", "extend = gfx\n");
    fs::create_directories(m_dir / "game" / "mod");
    // The game folder is now one level deeper, so that the parent with outside.mod lies outside
    // it.
    fs::current_path(m_dir / "game");
    // Parent steps with both separators, rooted paths, drive letters with and without a separator,
    // and a zero byte. The last needs the explicit length 4, as a plain literal would end at the
    // zero and give "ab".
    const std::string names[] = {"..\\outside",        "../outside",   "..",
                                 "x\\..\\..\\outside", "/tmp/outside", "\\outside",
                                 "C:outside",          "c:\\outside",  std::string("ab\0c", 4)};
    for (const std::string& name : names) {
        // Cleared for each name, so the exact count below covers a single load.
        m_lines.clear();
        CDirectorySettings settings;
        EXPECT_FALSE(settings.LoadMod(name)) << name;
        ASSERT_EQ(m_lines.size(), 2u) << name;
        EXPECT_EQ(m_lines[1], "4096 directorysettings: Mod name \"" + name +
                                  "\" leads outside the game folder; the mod is not loaded.\n");
        ExpectNoMod(settings);
    }
    CDirectorySettings settings;
    // An empty name is refused as well; whether it is logged is left open here.
    EXPECT_FALSE(settings.LoadMod(""));
}

TEST_F(DirectorySettingsTest, FilePathsLeadingOutOfTheGameFolderAreRejected) {
    CDirectorySettings settings;
    ASSERT_TRUE(settings.LoadMod("gfxmod"));
    // A refused path is an empty string. The directories of an extended mod and those of the game
    // alone go through the same check, with either separator.
    EXPECT_EQ(settings.GetFilePath(CDirectorySettings::DIR_GFX, "\\..\\..\\secret.txt"), "");
    EXPECT_EQ(settings.GetFilePath(CDirectorySettings::DIR_COMMON, "/../secret.txt"), "");
    EXPECT_EQ(settings.GetFilePath(CDirectorySettings::DIR_COMMON, "\\a:b"), "");
    EXPECT_EQ(LinesWith("leads outside the game folder and is not used.").size(), 3u);
    // The message quotes the joined path, directory included, with the separator as it was passed.
    EXPECT_EQ(LinesWith("Path \"common/../secret.txt\"").size(), 1u);
}

// Needs no fixture: the check is a static function called on path text, with none of these paths
// set up on disc.
TEST(DirectorySettingsPaths, InsideTheGameFolder) {
    struct SCase {
        std::string path;
        bool inside;
    };
    // The rule looks at whole components: a ".." is refused even where the path would stay inside,
    // as in "gfx\\..", while "..." and "..x" are ordinary names. A leading separator, a colon
    // anywhere and a zero byte are refused too. The length 6 keeps the bytes after the zero in the
    // string.
    const SCase cases[] = {
        {"", true},
        {"gfx\\FX\\coa_shield.fx", true},
        {"mod\\my mod\\events", true},
        {"mod\\my.mod.v2\\gfx", true},
        {"..", false},
        {"gfx\\..\\..\\x", false},
        {"gfx/../x", false},
        {"gfx\\..", false},
        {"\\root", false},
        {"/root", false},
        {"C:\\game", false},
        {"gfx\\a:b", false},
        {std::string("gfx\0..", 6), false},
        {"gfx\\...\\x", true},
        {"gfx\\..x\\y", true},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(CDirectorySettings::IsPathInsideGameFolder(c.path), c.inside) << c.path;
    }
}

TEST_F(DirectorySettingsTest, ListingRule) {
    CDirectorySettings game;
    EXPECT_EQ(game.ListDataFiles(CDirectorySettings::DIR_EVENTS, ".txt"),
              (std::vector<std::string>{"events\\a.txt", "events\\b.txt", "events\\c.txt"}));

    // Extend: the mod's files, then the game's that no mod file hides.
    CDirectorySettings extend;
    ASSERT_TRUE(extend.LoadMod("listmod"));
    // The mod has b and d, the game a, b and c. The mod's two come first, its b hides the game's
    // b, and a and c follow.
    EXPECT_EQ(extend.ListDataFiles(CDirectorySettings::DIR_EVENTS, ".txt"),
              (std::vector<std::string>{"mod\\listmod\\events\\b.txt", "mod\\listmod\\events\\d.txt",
                                        "events\\a.txt", "events\\c.txt"}));

    // Replace: the mod's files only.
    CDirectorySettings replace;
    ASSERT_TRUE(replace.LoadMod("listreplace"));
    EXPECT_EQ(replace.ListDataFiles(CDirectorySettings::DIR_EVENTS, ".txt"),
              (std::vector<std::string>{"mod\\listreplace\\events\\b.txt"}));
    EXPECT_EQ(replace.ListDataFiles(CDirectorySettings::DIR_EVENTS, ".csv"), std::vector<std::string>{});
    // An index outside the table gives an empty list.
    EXPECT_EQ(replace.ListDataFiles(42, ".txt"), std::vector<std::string>{});
}

TEST_F(DirectorySettingsTest, WritesNothing) {
    CDirectorySettings settings;
    ASSERT_TRUE(settings.LoadMod("gfxmod"));
    // The settings are read and never saved: they have no form to write at all.
    EXPECT_FALSE((std::is_base_of_v<CPersistent, CDirectorySettings>));
}

}  // namespace

// The listing by lower-cased name: the game's files, then the mod's; a mod file replaces the game's of
// its name in any letter case, and the paths keep the names as the disc holds them.
TEST_F(DirectorySettingsTest, ListingByLowerCasedName) {
    // The case differs on purpose: the folder is "Events" on disc but is asked for as "events",
    // and some names and one extension are in capitals.
    for (const char* name :
         {"game/Events/b.txt", "game/Events/A.txt", "game/Events/c.TXT", "game/Events/notes.md",
          "modsame/events/b.txt", "modcase/events/a.txt", "modcase/events/D.txt"}) {
        WriteFile(name, "\n");
    }
    // A folder whose name ends in ".txt" must not be listed as a file.
    fs::create_directories(m_dir / "game" / "Events" / "folder.txt");
    struct SCase {
        const char* m_what;
        int m_mode;
        const char* m_mod;
        std::vector<std::string> m_paths;
    };
    const std::string game = "game\\events\\";
    // The game only case passes a mod folder to show that it is ignored. In lower-cased order the
    // game has A, b, c. The b of modsame takes the place of the game's b, and the a.txt of modcase
    // hides A.txt although the case differs. A mod folder that does not exist counts as empty.
    const SCase cases[] = {
        {"game only",
         CDirectorySettings::MODE_GAME,
         "modcase\\events",
         {game + "A.txt", game + "b.txt", game + "c.TXT"}},
        {"mod replaces",
         CDirectorySettings::MODE_EXTEND,
         "modsame\\events",
         {game + "A.txt", game + "c.TXT", "modsame\\events\\b.txt"}},
        {"mod replaces by case, mod adds",
         CDirectorySettings::MODE_EXTEND,
         "modcase\\events",
         {game + "b.txt", game + "c.TXT", "modcase\\events\\a.txt", "modcase\\events\\D.txt"}},
        {"mod alone",
         CDirectorySettings::MODE_REPLACE,
         "modcase\\events",
         {"modcase\\events\\a.txt", "modcase\\events\\D.txt"}},
        {"missing mod folder",
         CDirectorySettings::MODE_EXTEND,
         "nomod\\events",
         {game + "A.txt", game + "b.txt", game + "c.TXT"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_what);
        std::vector<std::string> paths;
        // The mode and both folders are passed in, so the cases need no mod file and no settings
        // object.
        for (const CDirectorySettings::SDataFile& file :
             CDirectorySettings::ListFilesByName(c.m_mode, "game\\events", c.m_mod, ".txt")) {
            paths.push_back(file.m_path);
            // The folder is named in another case than on the disc: every path still opens.
            EXPECT_TRUE(CSystem::GetInstance()->FileExists(file.m_path)) << file.m_path;
        }
        EXPECT_EQ(paths, c.m_paths);
    }
    // Through the settings: the directory's own mode and folders.
    CDirectorySettings extend;
    ASSERT_TRUE(extend.LoadMod("listmod"));
    std::vector<std::string> paths;
    for (const CDirectorySettings::SDataFile& file :
         extend.ListDataFilesByName(CDirectorySettings::DIR_EVENTS, ".txt"))
        paths.push_back(file.m_path);
    // The same mod gives b, d, a, c in ListDataFiles; here the game's files come first. A caller
    // for whom later files override earlier ones depends on which of the two it uses.
    EXPECT_EQ(paths,
              (std::vector<std::string>{"events\\a.txt", "events\\c.txt", "mod\\listmod\\events\\b.txt",
                                        "mod\\listmod\\events\\d.txt"}));
}
