// The first tutorial as a new player meets it: kalgame play=9 tutorial=1 opens its first page over a
// running game, the pause key does nothing on it, Next turns to the map page (diplomatic colours), the
// waiting page ends by itself when a month has gone, the task's hint opens, and the last page's Next
// returns to the main menu.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "tests/application/replaytestkit.h"
#include "tests/support/sampleworld.h"

namespace fs = std::filesystem;
using namespace replaytest;

namespace {

struct SScreenSize {
    int32_t width, height;
};

class KalgameTutorialReplayGlTest : public ::testing::TestWithParam<SScreenSize>, protected SReplayFolder {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            if (std::getenv("BRENNAGARD_REQUIRE_GL")) FAIL() << "no display";
            GTEST_SKIP() << "no display";
        }
        folder = fs::temp_directory_path() / ("kalgame_tutorial_" + std::to_string(GetParam().width) + "x" +
                                              std::to_string(GetParam().height));
        fs::remove_all(folder);
        CopySampleWorld(folder);
        SetWindowSize(GetParam().width, GetParam().height);
    }
    void TearDown() override {
        if (!HasFailure() && !folder.empty()) fs::remove_all(folder);
    }
    static SRect Located(const std::string& log, const std::string& tag, const std::string& element) {
        const size_t at = log.find("Replay note: " + tag + " ");
        for (const auto& entry : ReadLocated(at == std::string::npos ? std::string() : log.substr(at)))
            if (entry.first == element) return entry.second;
        return SRect();
    }
};

TEST_P(KalgameTutorialReplayGlTest, TheFirstLessonRunsPageByPageAndEndsAtTheMenu) {
    const std::string script =
        "wait 10\nwait camera 300\nscreenshot page1\nnote page1\nlocate tutorial_page/Text1\n"
        "key Pause\nwait 3\nnote refused\n"
        "click tutorial_page/NextButton\nwait 10\nwait camera 300\nscreenshot page2\nnote page2\n"
        "locate tutorial_page/Text1\n"
        "click tutorial_page/NextButton\nwait 5\nnote waiting\nlocate tutorial_page/NextButton\n"
        // The waiting page has no way on but the days: the game at its fastest.
        "type ++++\nwait element tutorial_task 3000\nwait 5\nnote task\nlocate tutorial_task/Text1\n"
        "key Pause\nwait 3\nnote task paused\n"
        "click tutorial_task/HintButton\nwait 5\nscreenshot hint\nnote hint\nlocate tutorial_hint/Text1\n"
        "click tutorial_task/NextButton\nwait 10\nnote last\nlocate tutorial_page/Text1\n"
        "click tutorial_page/NextButton\nwait screen frontend 600\nwait 10\nnote menu\nquit\n";
    ASSERT_EQ(RunKalgame("", script, "play=9 tutorial=1"), 0) << ReadText(folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    EXPECT_EQ(ErrorLog(), "");
    const std::string log = GameLog();
    const std::vector<SNote> notes = ReadNotes(log);
    const SNote* page1 = FindNote(notes, "page1");
    const SNote* refused = FindNote(notes, "refused");
    const SNote* waiting = FindNote(notes, "waiting");
    const SNote* task = FindNote(notes, "task");
    const SNote* taskPaused = FindNote(notes, "task paused");
    const SNote* menu = FindNote(notes, "menu");
    ASSERT_TRUE(page1 && refused && waiting && task && taskPaused && menu) << log;
    // The lesson runs over a running game; its first page refuses the pause key, the task page takes it.
    EXPECT_FALSE(page1->paused);
    EXPECT_FALSE(refused->paused);
    EXPECT_TRUE(taskPaused->paused);
    // The waiting page ended itself once February had come.
    EXPECT_EQ(waiting->date.substr(0, 7), "1560.1.");
    EXPECT_EQ(task->date.substr(0, 7), "1560.2.");
    EXPECT_EQ(menu->screen, "frontend");
    // Every page's window was shown: the first page's text box, the waiting page's next button, the
    // task, its hint below it and the last page.
    for (const char* tag : {"page1", "page2", "last"})
        EXPECT_GT(Located(log, tag, "tutorial_page/Text1").width, 0) << tag;
    EXPECT_GT(Located(log, "waiting", "tutorial_page/NextButton").width, 0);
    EXPECT_GT(Located(log, "task", "tutorial_task/Text1").width, 0);
    const SRect hint = Located(log, "hint", "tutorial_hint/Text1");
    EXPECT_GT(hint.y, Located(log, "task", "tutorial_task/Text1").y);

    // In the pictures: the first two pages' texts differ where they are drawn, the map under the second
    // page shows the realms' colours, and the hint's window stands over the map.
    const SPicture first = Picture("page1"), second = Picture("page2"), hintPicture = Picture("hint");
    // The window takes the screen less what the desktop keeps at its edges.
    ASSERT_GT(first.width, GetParam().width * 9 / 10);
    ASSERT_GT(second.height, GetParam().height * 9 / 10);
    const SRect text = Located(log, "page1", "tutorial_page/Text1");
    EXPECT_GT(second.CountChanged(first, text.x, text.y, text.width, 3 * text.height), 200);
    const int32_t mapY = GetParam().height / 2 + 40;
    EXPECT_GT(second.CountChanged(first, GetParam().width / 4, mapY, GetParam().width / 2, 120),
              GetParam().width / 2 * 120 / 20);
    EXPECT_GT(hintPicture.CountChanged(second, hint.x, hint.y, hint.width, hint.height), 100);
}

INSTANTIATE_TEST_SUITE_P(Screens, KalgameTutorialReplayGlTest,
                         ::testing::Values(SScreenSize{1280, 720}, SScreenSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<SScreenSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
