// The characters view as a player meets it: kalgame started from the main menu on the armies save as the
// lord of Minase. He opens the CHARACTERS tab, sorts by age twice, keeps only the women, and opens one of
// them from her portrait.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/application/replaytestkit.h"
#include "tests/support/sampleworld.h"

namespace fs = std::filesystem;
using namespace replaytest;

namespace {

constexpr int32_t kRows = 9;

class KalgameCharactersReplayGlTest : public ::testing::TestWithParam<SScreen>, protected SReplayFolder {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            if (std::getenv("BRENNAGARD_REQUIRE_GL")) FAIL() << "no display";
            GTEST_SKIP() << "no display";
        }
        // A folder of each test's own: run as separate processes, two tests of one size may run at once.
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = fs::temp_directory_path() /
                 ("kalgame_characters_" + test.substr(0, test.find('/')) + "_" +
                  std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height));
        fs::remove_all(folder);
        CopySampleWorld(folder);
        fs::create_directories(folder / "save games");
        fs::copy_file(fs::path(BRENNAGARD_SOURCE_DIR) / "data" / "save games" / "akitsu_armies.kdv",
                      folder / "save games" / "akitsu_armies.kdv", fs::copy_options::overwrite_existing);
        SetWindowSize(GetParam().width, GetParam().height);
    }
    void TearDown() override {
        if (!HasFailure() && !folder.empty()) fs::remove_all(folder);
    }
    std::string UnexpectedErrors() const {
        std::istringstream in(ErrorLog());
        std::string line, found;
        while (std::getline(in, line)) {
            if (line.empty() || line.find("Saved AI of character 9 who has no AI") != std::string::npos ||
                line.find("Couldn't find texture file: .") != std::string::npos)
                continue;
            found += line + "\n";
        }
        return found;
    }
    static std::string LocateRows(const char* field) {
        std::string steps;
        for (int32_t row = 0; row < kRows; ++row)
            steps += "locate charview_entry#" + std::to_string(row) + "/" + field + "\n";
        return steps;
    }
    // The texts of the rows' field in the section, top to bottom, the hidden rows left out.
    static std::vector<std::string> RowTexts(const std::string& section, const char* field) {
        std::vector<std::string> texts;
        for (int32_t row = 0; row < kRows; ++row) {
            const std::string text =
                LocatedText(section, "charview_entry#" + std::to_string(row) + "/" + field);
            if (!text.empty()) texts.push_back(text);
        }
        return texts;
    }
};

TEST_P(KalgameCharactersReplayGlTest, TheCharactersAreListedSortedFilteredAndOpened) {
    const std::string script =
        IntoSavedGame(0, 3) + "move at 700 300\nwait 5\nscreenshot before\n" +
        "click icon_topbar_characters\nwait element domestic_characters 300\nwait 10\nmove at 700 300\n"
        "wait 5\nscreenshot characters\nnote opened\n" +
        LocateRows("character_name") + LocateRows("character_age") +
        "click sort_buttons/sortbutton_age\nwait 5\nnote oldest\n" + LocateRows("character_age") +
        "click sort_buttons/sortbutton_age\nwait 5\nnote youngest\n" + LocateRows("character_age") +
        "click filter_buttons/filterbutton_women\nwait 10\nmove at 700 300\nwait 5\nscreenshot women\n"
        "note women\n" +
        LocateRows("character_name") +
        "click charview_entry#0/portrait_button\nwait element dynastic_view 300\nwait 5\nnote opened_one\n"
        "locate domestic_characters\nquit\n";
    ASSERT_EQ(RunKalgame("", script, ""), 0) << ReadText(folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    EXPECT_EQ(UnexpectedErrors(), "");
    const std::string log = GameLog();

    // Opened: the rows are full and in the order of their names.
    const std::vector<std::string> names = RowTexts(NoteSection(log, "opened"), "character_name");
    ASSERT_EQ(names.size(), static_cast<size_t>(kRows)) << log;
    for (size_t i = 1; i < names.size(); ++i) EXPECT_LE(names[i - 1], names[i]) << i;

    // By age: the oldest first, then the youngest first.
    auto ages = [&log](const std::string& tag) {
        std::vector<int32_t> out;
        for (const std::string& text : RowTexts(NoteSection(log, tag), "character_age"))
            out.push_back(std::atoi(text.c_str()));
        return out;
    };
    const std::vector<int32_t> oldest = ages("oldest"), youngest = ages("youngest");
    ASSERT_EQ(oldest.size(), static_cast<size_t>(kRows));
    ASSERT_EQ(youngest.size(), static_cast<size_t>(kRows));
    for (size_t i = 1; i < oldest.size(); ++i) EXPECT_GE(oldest[i - 1], oldest[i]) << i;
    for (size_t i = 1; i < youngest.size(); ++i) EXPECT_LE(youngest[i - 1], youngest[i]) << i;
    EXPECT_GT(oldest.front(), youngest.front());

    // Only women: a shorter or other list than everyone's.
    const std::vector<std::string> women = RowTexts(NoteSection(log, "women"), "character_name");
    ASSERT_FALSE(women.empty()) << log;
    EXPECT_NE(women, names);

    // Her portrait opened the character view over the list.
    EXPECT_NE(NoteSection(log, "opened_one").find("element domestic_characters is not shown"),
              std::string::npos)
        << NoteSection(log, "opened_one");

    // What the player sees: the view drawn over the map's left, its rows' letters white.
    const SPicture before = Picture("before"), characters = Picture("characters");
    ASSERT_GT(characters.width, GetParam().width * 9 / 10);
    EXPECT_GT(characters.CountChanged(before, 16, 240, 380, 400), 380 * 400 / 10);
    const std::vector<std::pair<std::string, SRect>> located = ReadLocated(NoteSection(log, "opened"));
    const SRect firstName = Located(located, "charview_entry#0/character_name");
    EXPECT_GT(CountPixels(characters, firstName, IsWhite), 10);
}

// The ruler's portrait opens the character view on him; a child's portrait opens the child, the back
// button the ruler again.
TEST_P(KalgameCharactersReplayGlTest, TheRulerAChildAndBackInTheCharacterView) {
    const std::string script =
        IntoSavedGame(0, 3) + "move at 700 300\nwait 5\nscreenshot before\n" +
        "click topbar_ruler_portrait\nwait element dynastic_view 300\nwait 10\nmove at 700 300\nwait 5\n"
        "screenshot ruler\nnote ruler\nlocate character_info/name\nlocate character_info/born\n"
        "locate vassals_nr\nlocate button_back\n"
        "click character_50#2/portrait\nwait 10\nmove at 700 300\nwait 5\nscreenshot child\nnote child\n"
        "locate character_info/name\nlocate button_back\n"
        "click button_back\nwait 10\nnote back\nlocate character_info/name\nquit\n";
    ASSERT_EQ(RunKalgame("", script, ""), 0) << ReadText(folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    EXPECT_EQ(UnexpectedErrors(), "");
    const std::string log = GameLog();
    const std::string ruler = LocatedText(NoteSection(log, "ruler"), "character_info/name");
    const std::string child = LocatedText(NoteSection(log, "child"), "character_info/name");
    ASSERT_FALSE(ruler.empty()) << log;
    ASSERT_FALSE(child.empty()) << log;
    EXPECT_NE(ruler, child);
    EXPECT_EQ(LocatedText(NoteSection(log, "back"), "character_info/name"), ruler);
    // The back button shows only once there is somewhere to go back to.
    EXPECT_NE(NoteSection(log, "ruler").find("element button_back is not shown"), std::string::npos);
    EXPECT_EQ(NoteSection(log, "child").find("element button_back is not shown"), std::string::npos);

    const SPicture before = Picture("before"), shown = Picture("ruler");
    EXPECT_GT(shown.CountChanged(before, 16, 120, 380, 400), 380 * 400 / 10);
    const SRect name = Located(ReadLocated(NoteSection(log, "ruler")), "character_info/name");
    EXPECT_GT(CountPixels(shown, name, IsWhite), 20);
}

INSTANTIATE_TEST_SUITE_P(Screens, KalgameCharactersReplayGlTest,
                         ::testing::Values(SScreen{1280, 720}, SScreen{1920, 1080}),
                         [](const ::testing::TestParamInfo<SScreen>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
