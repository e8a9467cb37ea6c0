// The panels around the map as a player meets them: kalgame started from the main menu on the hud save
// as the lord of Minase, whose host besieges Asahara beside a second army of his, whose castle builds,
// whose retinue is recruited and to whom the lord of Takase offers an alliance. The outliner is opened
// and its siege row picks the host; a category is turned off (settings.txt); an alert opens the
// character view and is dismissed; the offer is opened and agreed to (an alliance in the save); the two
// armies are merged (one in the save); the minimap moves the camera; the go-to box finds a province by
// the start of its name.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/application/replaytestkit.h"
#include "tests/support/sampleworld.h"

namespace fs = std::filesystem;
using namespace replaytest;

namespace {

// The save's record of the character of the id in its list of characters ("" when missing).
std::string Record(const std::string& save, int32_t id) {
    const size_t list = save.find("\ncharacter=\n{");
    if (list == std::string::npos) return "";
    const size_t at = save.find("\n\t" + std::to_string(id) + "=\n\t{", list);
    if (at == std::string::npos) return "";
    return save.substr(at, save.find("\n\t}", at) - at);
}

// The number of armies the save's character of the id owns (the "army=" blocks of his record).
int32_t ArmiesOf(const std::string& save, int32_t id) {
    const std::string record = Record(save, id);
    int32_t count = 0;
    for (size_t army = record.find("\n\t\t\tarmy="); army != std::string::npos;
         army = record.find("\n\t\t\tarmy=", army + 1))
        ++count;
    return count;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

// The camera's last place in the section: a note's or a "report camera" line's ("" when none).
std::string Camera(const std::string& section) {
    const std::regex place(R"(camera:? at (-?[\d.]+ -?[\d.]+ -?[\d.]+))");
    std::string found;
    for (std::sregex_iterator it(section.begin(), section.end(), place), end; it != end; ++it)
        found = (*it)[1];
    return found;
}

class KalgameHudPanelsReplayGlTest : public ::testing::TestWithParam<SScreen>, protected SReplayFolder {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            if (std::getenv("BRENNAGARD_REQUIRE_GL")) FAIL() << "no display";
            GTEST_SKIP() << "no display";
        }
        folder = fs::temp_directory_path() / ("kalgame_hudpanels_" + std::to_string(GetParam().width) + "x" +
                                              std::to_string(GetParam().height));
        fs::remove_all(folder);
        CopySampleWorld(folder);
        fs::create_directories(folder / "save games");
        fs::copy_file(fs::path(BRENNAGARD_SOURCE_DIR) / "data" / "save games" / "akitsu_hud.kdv",
                      folder / "save games" / "akitsu_hud.kdv", fs::copy_options::overwrite_existing);
        SetWindowSize(GetParam().width, GetParam().height);
    }
    void TearDown() override {
        if (!HasFailure() && !std::getenv("KEEP_REPLAY") && !folder.empty()) fs::remove_all(folder);
    }
};

TEST_P(KalgameHudPanelsReplayGlTest, ThePanelsAroundTheMapAct) {
    const std::string script =
        IntoSavedGame(0, 3) +
        "wait 30\nnote started\nmove at 700 650\nwait 3\nscreenshot start\n"
        // The outliner: opened from the top bar; a category turned off; the siege row picks the host.
        "click main/icon_topbar_outliner\nwait element outliner 100\nwait 10\nmove at 700 650\nwait 3\n"
        "screenshot outliner\nlocate outliner\nlocate outliner_siege_entry/entry_text\n"
        "locate outliner_buildarmy_entry/entry_text\n"
        "click outliner/outliner_toggle_demesne\nwait 5\nnote toggled\n"
        "click outliner_siege_entry/outliner_standard\nwait 10\nnote siege\n"
        "click main/icon_topbar_outliner\nwait 5\nclick at 700 650\nwait 10\n"
        // An alert: its click opens what it points at; a right click offers to dismiss it.
        "locate alerticon_window/alerticon\nclick alerticon_window/alerticon\nwait 10\nnote alert\n"
        "locate character_info\n"
        "rclick alerticon_window/alerticon\nwait element alerticon_window/dismiss 100\nwait 5\n"
        "click alerticon_window/dismiss\nwait 10\nnote dismissed\nlocate alerticon_window/alerticon\n"
        "click topbar_ruler_portrait\nwait 10\n"
        // The offer: opened from its icon and agreed to.
        "locate diploicon/shield\nclick diploicon/shield\nwait element AgreeButton 200\nwait 5\n"
        "move at 700 650\nwait 3\nscreenshot offer\nlocate header\n"
        "click AgreeButton\nwait 10\nnote agreed\nlocate diploicon/shield\n"
        // The two armies in Asahara picked by a box and merged.
        "drag army 1\nwait element multi_unitpanel 100\nwait 5\nnote boxed\nlocate multi_unitpanel/desc\n"
        "click multi_unitpanel/mergebutton\nwait 20\nnote merged\n" +
        SaveGameSteps("merged") +
        // The minimap moves the camera; the go-to box finds a province by the start of its name.
        "click minimap_menu\nwait 5\nnote minimap\nclick minimap/minimap_pic\nwait camera 300\n"
        "report camera\nclick minimap/minimap_findprov\nwait element goto_box 100\ntype Kiri\nwait 5\n"
        "locate goto_box/provinces\nkey Return\nwait camera 300\nnote went\nreport camera\nquit\n";
    ASSERT_EQ(RunKalgame("", script, ""), 0) << ReadText(folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    EXPECT_EQ(ErrorLog(), "") << "no unexpected error line";
    const std::string log = GameLog();
    const std::vector<std::pair<std::string, SRect>> located = ReadLocated(log);

    // The outliner's rows: the siege of Asahara and the retinue being recruited, drawn over the map.
    EXPECT_NE(LocatedText(log, "outliner_siege_entry/entry_text").find("Asahara"), std::string::npos) << log;
    EXPECT_EQ(LocatedText(log, "outliner_buildarmy_entry/entry_text").rfind("Retinue(1,000 +1,000)", 0), 0u)
        << log;
    const SRect outliner = Located(located, "outliner", 0);
    const SRect row = Located(located, "outliner_siege_entry/entry_text", 0);
    EXPECT_GT(Picture("outliner").CountChanged(Picture("start"), row.x, row.y, row.width, row.height), 100)
        << "the row's text is drawn";
    EXPECT_GT(outliner.x, GetParam().width - 300);
    EXPECT_TRUE(
        std::regex_search(ReadText(folder / "settings.txt"), std::regex(R"(outliner=\s*\{\s*yes no)")))
        << "the demesne's toggle is written";
    EXPECT_NE(NoteSection(log, "siege").find("selected army"), std::string::npos)
        << "the siege row picks the host";

    // The missing heir's alert opens the lord's character view; dismissed, the next alert takes its place.
    EXPECT_NE(log.find("element alerticon_window/alerticon at"), std::string::npos);
    EXPECT_GT(Located(located, "character_info", 0).width, 0) << "the character view opened";
    EXPECT_NE(log.find("size 32 32 frame 4"), std::string::npos) << "the first alert is the missing heir's";
    EXPECT_NE(NoteSection(log, "dismissed").find("size 32 32 frame 1"), std::string::npos)
        << NoteSection(log, "dismissed");

    // The offer: its icon right of the alerts, its dialog, gone once agreed to.
    const SRect icon = Located(located, "diploicon/shield", 0);
    EXPECT_GT(icon.x, Located(located, "alerticon_window/alerticon", 0).x);
    EXPECT_NE(LocatedText(log, "header"), "");
    EXPECT_NE(NoteSection(log, "agreed").find("element diploicon/shield is not shown"), std::string::npos);

    // Merged: one army of the lord's left.
    EXPECT_NE(NoteSection(log, "boxed").find("lines \"2 "), std::string::npos) << NoteSection(log, "boxed");
    EXPECT_NE(NoteSection(log, "boxed").find("selected army 3 at 1 path army 2 at 1 path"),
              std::string::npos);
    const std::string start = ReadText(folder / "save games" / "akitsu_hud.kdv");
    const std::string merged = ReadText(folder / "save games" / "merged.kdv");
    ASSERT_FALSE(merged.empty());
    EXPECT_EQ(ArmiesOf(start, 9), 2);
    EXPECT_EQ(ArmiesOf(merged, 9), 1);
    // The offer answered: the lord's queue is empty and the hostages are exchanged.
    EXPECT_NE(Record(start, 9).find("character_action="), std::string::npos);
    EXPECT_EQ(Record(merged, 9).find("character_action="), std::string::npos);
    EXPECT_EQ(Count(merged, "first_hostage="), Count(start, "first_hostage=") + 1);

    // The minimap's click and the go-to box each moved the camera.
    const std::string before = Camera(NoteSection(log, "merged"));
    const std::string clicked = Camera(NoteSection(log, "minimap"));
    const std::string went = Camera(NoteSection(log, "went"));
    EXPECT_NE(clicked, "");
    EXPECT_NE(went, "");
    EXPECT_NE(clicked, before);
    EXPECT_NE(went, clicked);
}

INSTANTIATE_TEST_SUITE_P(Screens, KalgameHudPanelsReplayGlTest,
                         ::testing::Values(SScreen{1280, 720}, SScreen{1920, 1080}),
                         [](const ::testing::TestParamInfo<SScreen>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
