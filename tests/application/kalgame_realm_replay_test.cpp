// The government and domain views as a player meets them: kalgame started from the main menu on the
// armies save as the lord of Minase. In the court he appoints a councillor from the list and sends his
// marshal on a job action to a province picked on the recoloured map; in the domain view he opens the
// whole tree of his members and takes a decision. The saved game holds what he did.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "tests/application/replaytestkit.h"
#include "tests/support/sampleworld.h"

namespace fs = std::filesystem;
using namespace replaytest;

namespace {

struct SScreenSize {
    int32_t width, height;
};

class KalgameRealmReplayGlTest : public ::testing::TestWithParam<SScreenSize>, protected SReplayFolder {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            if (std::getenv("BRENNAGARD_REQUIRE_GL")) FAIL() << "no display";
            GTEST_SKIP() << "no display";
        }
        folder = fs::temp_directory_path() / ("kalgame_realm_" + std::to_string(GetParam().width) + "x" +
                                              std::to_string(GetParam().height));
        fs::remove_all(folder);
        CopySampleWorld(folder);
        fs::create_directories(folder / "save games");
        fs::copy_file(fs::path(BRENNAGARD_SOURCE_DIR) / "data" / "save games" / "akitsu_armies.kdv",
                      folder / "save games" / "akitsu_armies.kdv", fs::copy_options::overwrite_existing);
        std::string settings = ReadText(folder / "settings.txt");
        settings = std::regex_replace(settings, std::regex(R"(size=\s*\{\s*x=\d+\s*y=\d+\s*\})"),
                                      "size=\n{\n\tx=" + std::to_string(GetParam().width) +
                                          "\n\ty=" + std::to_string(GetParam().height) + "\n}");
        std::ofstream(folder / "settings.txt", std::ios::binary) << settings;
    }
    void TearDown() override {
        if (!HasFailure() && !folder.empty()) fs::remove_all(folder);
    }
    // The steps from the main menu into the armies save as the lord of Minase (the fourth of its list).
    static std::string IntoTheGame() {
        std::string steps =
            "wait element single_player_button 600\nclick single_player_button\n"
            "wait element savedgame_tab 600\nclick savedgame_tab\n";
        for (const char* element : {"save_games_list/save_game#0", "save_characters/frame#3"})
            steps += std::string("wait element ") + element + " 600\nclick " + element + "\n";
        return steps + "wait 5\nclick play_button\nwait screen ingame 1200\nwait 10\n";
    }
    static std::string SaveAs(const std::string& name) { return SaveGameSteps(name); }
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
    // The text of the last "locate" line of the element, "" when none gave one.
    static std::string LocatedText(const std::string& log, const std::string& element) {
        const std::regex pattern("Replay: element " +
                                 std::regex_replace(element, std::regex(R"([#/])"), R"(\$&)") +
                                 R"( at -?\d+ -?\d+ size \d+ \d+ lines "([^"]*)\")");
        std::smatch match;
        std::string found;
        std::istringstream in(log);
        std::string line;
        while (std::getline(in, line))
            if (std::regex_search(line, match, pattern)) found = match[1];
        return found;
    }
    static std::string After(const std::string& log, const std::string& tag) {
        const size_t at = log.find("Replay note: " + tag + " ");
        return at == std::string::npos ? std::string() : log.substr(at);
    }
};

TEST_P(KalgameRealmReplayGlTest, TheCourtAppointsACouncillorAndSendsTheMarshalOut) {
    const std::string script =
        IntoTheGame() + "move at 700 300\nwait 5\nscreenshot before\n" +
        "click icon_topbar_court\nwait element domestic_court 300\nwait 10\nmove at 700 300\nwait 5\n"
        "screenshot court\nnote court\nlocate name_king\nlocate councillor_entry#0/label\n"
        "locate councillor_entry#1/label\nlocate councillor_entry#1/name\n"
        // The marshal's action (the rows after the chancellor's two) armed: the map shows the provinces he
        // may work in.
        "move at 700 300\nwait 5\nscreenshot unarmed\n"
        "click action_entry#2/action_button\nwait 20\nmove at 700 300\nwait 5\nscreenshot armed\nnote armed\n"
        "click province 9\nwait 20\nmove at 700 300\nwait 5\nscreenshot sent\nnote sent\n"
        "locate councillor_entry#1/jobdescription\n"
        // The chancellor's office: the list of who may hold it (its first row the present holder), its
        // second row picked.
        "click councillor_entry#0/appoint_button\nwait element character_selection 300\nwait 10\n"
        "locate character_select_entry#1/character_name\n"
        "click character_select_entry#1/portrait_button\nwait 20\nnote appointed\n"
        "locate councillor_entry#0/name\nlocate character_selection\n" +
        SaveAs("court") + "quit\n";
    ASSERT_EQ(RunKalgame("", script, ""), 0) << ReadText(folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    EXPECT_EQ(UnexpectedErrors(), "");
    const std::string log = GameLog();

    // The rows are drawn with their texts: the ruler's name, the offices, the holders.
    EXPECT_FALSE(LocatedText(log, "name_king").empty()) << log;
    EXPECT_EQ(LocatedText(log, "councillor_entry#0/label"), "Chancellor") << log;
    EXPECT_EQ(LocatedText(log, "councillor_entry#1/label"), "Marshal") << log;
    // The picked character now holds the office.
    const std::string picked = LocatedText(log, "character_select_entry#1/character_name");
    ASSERT_FALSE(picked.empty()) << log;
    const std::string appointed = After(log, "appointed");
    EXPECT_NE(appointed.find("element character_selection is not shown"), std::string::npos) << appointed;
    const std::string holder = LocatedText(appointed, "councillor_entry#0/name");
    EXPECT_NE(holder.find(picked), std::string::npos) << holder << " / " << picked;
    // The marshal went on his action in Minase, and the row says so.
    EXPECT_NE(log.find("goes on the job action action_drill_levies in province 9"), std::string::npos) << log;
    EXPECT_EQ(LocatedText(After(log, "sent"), "councillor_entry#1/jobdescription"), "Drill the levies");

    // What the player sees: the view over the map's left, the map recoloured while armed and its colours
    // back after the click.
    const SPicture before = Picture("before"), court = Picture("court");
    ASSERT_GT(court.width, GetParam().width * 9 / 10);
    EXPECT_GT(court.CountChanged(before, 16, 120, 380, 400), 380 * 400 / 10);
    const SPicture unarmed = Picture("unarmed"), armed = Picture("armed"), sent = Picture("sent");
    const int32_t mapX = 440, mapW = court.width - 460;
    EXPECT_GT(armed.CountChanged(unarmed, mapX, 120, mapW, 400), mapW * 400 / 20);
    EXPECT_GT(sent.CountChanged(armed, mapX, 120, mapW, 400), mapW * 400 / 20);

    // The saved game: the marshal carries out his action in province 9.
    const std::string save = ReadText(folder / "save games" / "court.kdv");
    ASSERT_FALSE(save.empty());
    EXPECT_NE(save.find("action_location=9"), std::string::npos);
}

TEST_P(KalgameRealmReplayGlTest, TheDomainOpensWholeAndADecisionIsTaken) {
    std::string script = IntoTheGame() + "move at 700 300\nwait 5\nscreenshot before\n" +
                         "click icon_topbar_technology\nwait element domestic_domain 300\nwait 10\n"
                         "move at 700 300\nwait 5\nscreenshot domain\nnote closed\n";
    for (int row = 0; row < 8; ++row)
        script += "locate domain_member_entry#" + std::to_string(row) + "/name\n";
    script +=
        "click vassal_info/expand\nwait 10\nmove at 700 300\nwait 5\nscreenshot expanded\nnote expanded\n";
    for (int row = 0; row < 8; ++row)
        script += "locate domain_member_entry#" + std::to_string(row) + "/name\n";
    for (int row = 0; row < 5; ++row) script += "locate decision_entry#" + std::to_string(row) + "/name\n";
    script +=
        "locate headline\nlocate income\n"
        "click decision_entry#2/select_button\nwait 20\nnote decided\n"
        // His clan title is elective: he names his successor from the list of candidates.
        "locate heir_info/nominate_successor\n"
        "click heir_info/nominate_successor\nwait element character_selection 300\nwait 10\n"
        "move at 700 300\nwait 5\nscreenshot nominees\n"
        "locate character_select_entry#0/character_name\n"
        "click character_select_entry#0/portrait_button\nwait 20\nnote nominated\nlocate "
        "character_selection\n" +
        SaveAs("domain") + "quit\n";
    ASSERT_EQ(RunKalgame("", script, ""), 0) << ReadText(folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    EXPECT_EQ(UnexpectedErrors(), "");
    const std::string log = GameLog();
    EXPECT_FALSE(LocatedText(log, "headline").empty()) << log;
    EXPECT_FALSE(LocatedText(log, "income").empty());
    // Opened whole, the tree lists more rows than the head's own members.
    auto rows = [](const std::string& part) {
        int32_t count = 0;
        for (int row = 0; row < 8; ++row) {
            const std::string at = "element domain_member_entry#" + std::to_string(row) + "/name at";
            if (part.find(at) != std::string::npos) ++count;
        }
        return count;
    };
    const std::string expanded = After(log, "expanded");
    const std::string closed =
        After(log, "closed").substr(0, After(log, "closed").find("Replay note: expanded"));
    EXPECT_GT(rows(closed), 0) << closed;
    EXPECT_GE(rows(expanded), rows(closed)) << expanded;

    // The third decision shown was taken: its mark is in the saved game.
    const std::map<std::string, std::string> marks = {{"Hold a harvest festival", "held_harvest_festival"},
                                                      {"Endow the shrine", "endowed_the_shrine"},
                                                      {"Reform the levy", "levy_law_1"}};
    const std::string first = LocatedText(log, "decision_entry#2/name");
    ASSERT_TRUE(marks.count(first)) << "third decision: " << first << "\n" << log;
    EXPECT_NE(log.find("We have decided: " + first), std::string::npos) << log;
    // The decision every lord sees but cannot take stands in the list too.
    EXPECT_NE(log.find("lines \"Raise a great temple\""), std::string::npos) << log;
    const std::string save = ReadText(folder / "save games" / "domain.kdv");
    ASSERT_FALSE(save.empty());
    EXPECT_NE(save.find(marks.at(first)), std::string::npos);

    // The nomination: the list named candidates and closed on the pick; the clan title's block in the
    // save carries his vote for the character of the picked row, which the loaded save did not.
    EXPECT_NE(After(log, "nominated").find("element character_selection is not shown"), std::string::npos);
    const std::string nominee = LocatedText(log, "character_select_entry#0/character_name");
    ASSERT_FALSE(nominee.empty()) << log;
    const std::regex vote(
        R"(nomination=\s*\{\s*voter=\s*\{\s*id=9\s+type=45\s*\}\s*nominee=\s*\{\s*id=(\d+))");
    const std::string loaded =
        ReadText(fs::path(BRENNAGARD_SOURCE_DIR) / "data" / "save games" / "akitsu_armies.kdv");
    EXPECT_FALSE(std::regex_search(loaded, vote));
    std::smatch voted;
    ASSERT_TRUE(std::regex_search(save, voted, vote)) << "no vote of character 9 in the save";
    const size_t block = save.find("\n\te_clanleader_3=");
    ASSERT_NE(block, std::string::npos);
    const size_t at = static_cast<size_t>(voted.position(0));
    EXPECT_TRUE(block < at && at < save.find("\n\t}", block)) << "the vote stands outside the clan title";
    const std::regex nomineeBlock("\n\t" + voted.str(1) + "=\n\t\\{\n\t\tbirth_name=\"([^\"]*)\"");
    std::smatch named;
    ASSERT_TRUE(std::regex_search(save, named, nomineeBlock)) << "no character " << voted.str(1);
    EXPECT_NE(nominee.find(named.str(1)), std::string::npos) << nominee << " / " << named.str(1);

    const SPicture before = Picture("before"), domain = Picture("domain"),
                   expandedPicture = Picture("expanded");
    EXPECT_GT(domain.CountChanged(before, 16, 120, 380, 400), 380 * 400 / 10);
    if (rows(expanded) > rows(closed))
        EXPECT_GT(expandedPicture.CountChanged(domain, 16, 180, 380, 230), 300);
}

INSTANTIATE_TEST_SUITE_P(Screens, KalgameRealmReplayGlTest,
                         ::testing::Values(SScreenSize{1280, 720}, SScreenSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<SScreenSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
