// The military, religion and succession screens as a player meets them: kalgame started from the main
// menu as the lord of Mizusawa. On the armies save he raises every levy, sorts his armies twice and sends
// the levies home; he disbands a retinue regiment, orders a rider regiment and cancels it and takes a
// religious decision; on the retinue save he joins the faction he favours; on the succession save he dies
// and his heir goes on. The saved games hold what he did.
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

struct SScreenSize {
    int32_t width, height;
};

class KalgameMilitaryReplayGlTest : public ::testing::TestWithParam<SScreenSize>, protected SReplayFolder {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            if (std::getenv("BRENNAGARD_REQUIRE_GL")) FAIL() << "no display";
            GTEST_SKIP() << "no display";
        }
        folder = fs::temp_directory_path() / ("kalgame_military_" + std::to_string(GetParam().width) + "x" +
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
    // From the main menu into the armies save as the lord of Mizusawa (the fourth of its list).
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
    // The element's place and text from the last "locate" line of it before the note, or after it.
    struct SLocated {
        int32_t y = -1;
        std::string text;
    };
    static SLocated Located(const std::string& log, const std::string& element) {
        const std::regex pattern("Replay: element " +
                                 std::regex_replace(element, std::regex(R"([#/])"), R"(\$&)") +
                                 R"( at -?\d+ (-?\d+) size \d+ \d+(?: frame \d+)? lines "([^"]*)\")");
        std::smatch match;
        SLocated found;
        std::istringstream in(log);
        std::string line;
        while (std::getline(in, line)) {
            if (std::regex_search(line, match, pattern)) found = {std::stoi(match[1]), match[2]};
        }
        return found;
    }
    // The log from the note to the next note.
    static std::string Between(const std::string& log, const std::string& tag) {
        const size_t at = log.find("Replay note: " + tag + " ");
        if (at == std::string::npos) return std::string();
        const size_t next = log.find("Replay note: ", at + 1);
        return log.substr(at, next == std::string::npos ? std::string::npos : next - at);
    }
};

TEST_P(KalgameMilitaryReplayGlTest, TheLordRaisesEveryLevySortsHisArmiesAndSendsTheLeviesHome) {
    const std::string script =
        IntoTheGame() +
        "click icon_topbar_military\nwait element domestic_military 300\nwait 10\nmove at 900 400\nwait 5\n"
        "screenshot levies\nnote levies\nlocate list/military_levy_entry#0/army_name\n"
        "locate list/military_levy_entry#1/army_name\nlocate list/military_levy_entry#0/raise_button_lable\n"
        "click raise_all\nwait 20\nnote raised\nlocate list/military_levy_entry#0/raise_button_lable\n"
        "click raise_army\nwait 10\nnote armies\nlocate list/military_unit_entry#0/army_name\n"
        "locate list/military_unit_entry#1/army_name\n"
        "click sortbutton_name\nwait 5\nnote sorted\nlocate list/military_unit_entry#0/army_name\n"
        "locate list/military_unit_entry#1/army_name\n"
        "click sortbutton_name\nwait 5\nnote reversed\nlocate list/military_unit_entry#0/army_name\n"
        "locate list/military_unit_entry#1/army_name\nmove at 900 400\nwait 5\nscreenshot armies\n"
        "click raise_levies\nwait 5\nclick disband_all\nwait element AgreeButton 300\nwait 5\n"
        "screenshot disband\nclick AgreeButton\nwait 20\nnote disbanded\n"
        "locate list/military_levy_entry#0/raise_button_lable\n" +
        SaveAs("levies") + "quit\n";
    ASSERT_EQ(RunKalgame("", script, ""), 0) << ReadText(folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    EXPECT_EQ(UnexpectedErrors(), "");
    const std::string log = GameLog();

    // The levy rows name their provinces; raise_all raises the levies and disband_all sends them home.
    EXPECT_EQ(Located(Between(log, "levies"), "list/military_levy_entry#0/army_name").text, "Kazahaya");
    EXPECT_EQ(Located(Between(log, "levies"), "list/military_levy_entry#1/army_name").text, "Tsukishima");
    EXPECT_EQ(Located(Between(log, "levies"), "list/military_levy_entry#0/raise_button_lable").text, "Raise");
    EXPECT_EQ(Located(Between(log, "raised"), "list/military_levy_entry#0/raise_button_lable").text,
              "Disband");
    EXPECT_EQ(Located(Between(log, "disbanded"), "list/military_levy_entry#0/raise_button_lable").text,
              "Raise");
    // The raised levies marched as armies named after their provinces; once home, the save has none.
    EXPECT_NE(Between(log, "armies").find("Levy of"), std::string::npos);
    const std::string save = ReadText(folder / "save games" / "levies.kdv");
    ASSERT_FALSE(save.empty());
    EXPECT_EQ(save.find("\"Levy of "), std::string::npos);

    // A sort by name and the same sort again: the first row moves.
    const SLocated sortedA = Located(Between(log, "sorted"), "list/military_unit_entry#0/army_name");
    const SLocated sortedB = Located(Between(log, "sorted"), "list/military_unit_entry#1/army_name");
    const SLocated reversedA = Located(Between(log, "reversed"), "list/military_unit_entry#0/army_name");
    ASSERT_FALSE(sortedA.text.empty()) << log;
    ASSERT_GT(sortedA.y, 0);
    ASSERT_GT(sortedB.y, 0);
    EXPECT_NE(sortedA.y, reversedA.y) << sortedA.text << " / " << reversedA.text;

    // What the player sees: the view on the left with its rows drawn, the map beside it.
    for (const char* name : {"levies", "armies", "disband"}) {
        const SPicture picture = Picture(name);
        // The window fits the desktop: a few pixels may go to its frame.
        ASSERT_GT(picture.width, GetParam().width * 9 / 10) << name;
        ASSERT_GT(picture.height, GetParam().height * 9 / 10) << name;
    }
    const SPicture levies = Picture("levies"), armies = Picture("armies");
    // The army rows replace the levy rows in the list; the map right of the view stays as it was.
    EXPECT_GT(armies.CountChanged(levies, 16, 300, 380, 300), 2000);
    EXPECT_LT(armies.CountChanged(levies, armies.width - 200, 300, 100, 100), 100);
}

TEST_P(KalgameMilitaryReplayGlTest, TheLordDisbandsARetinueRegimentRecruitsOneAndTakesAReligiousDecision) {
    const std::string script =
        IntoTheGame() +
        "click icon_topbar_military\nwait element domestic_military 300\nwait 10\nnote retinue\n"
        "locate total_army_retinue_value\nmove at 900 400\nwait 5\nscreenshot military\n"
        "click remove_retinue_inf_button\nwait 10\nnote removed\nlocate total_army_retinue_value\n"
        "click construction_switch\nwait element recruit_retinue 300\nwait 5\n"
        "click personal_list/retinue#1/button\nwait 10\nnote ordered\n"
        "locate personal_list/retinue#1/progress_info\nmove at 900 400\nwait 5\nscreenshot ordered\n"
        "click personal_list/retinue#1/cancel\nwait 10\nnote cancelled\n"
        "locate personal_list/retinue#1/progress_info\nclick cancel_button\n"
        "click icon_topbar_religion\nwait element domestic_religion 300\nwait 10\nnote religion\n"
        "locate factions_listbox/faction_entry#0/faction_name\n"
        "locate factions_listbox/faction_entry#1/faction_name\n"
        "locate factions_listbox/faction_entry#2/faction_name\n"
        "click decision_listbox/rel_decision_entry#0/select_button\nwait 10\nmove at 900 400\nwait 5\n"
        "screenshot religion\n" +
        SaveAs("retinue") + "quit\n";
    ASSERT_EQ(RunKalgame("", script, ""), 0) << ReadText(folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    EXPECT_EQ(UnexpectedErrors(), "");
    const std::string log = GameLog();

    // One own foot regiment of the retinue disbanded: one fewer against the same force limit.
    const std::string before = Located(Between(log, "retinue"), "total_army_retinue_value").text;
    const std::string after = Located(Between(log, "removed"), "total_army_retinue_value").text;
    ASSERT_GE(before.size(), 5u) << log;
    EXPECT_EQ(std::stoi(before.substr(2)), std::stoi(after.substr(2)) + 1) << before << " / " << after;
    EXPECT_EQ(before.substr(before.find('/')), after.substr(after.find('/')));

    // The rider regiment is ordered and recruited, then cancelled.
    EXPECT_EQ(Located(Between(log, "ordered"), "personal_list/retinue#1/progress_info").text,
              "Recruiting(1)");
    EXPECT_EQ(Located(Between(log, "cancelled"), "personal_list/retinue#1/progress_info").text, "");

    // The three factions in their order, and the decision taken is in the save.
    const std::string religion = Between(log, "religion");
    EXPECT_EQ(Located(religion, "factions_listbox/faction_entry#0/faction_name").text,
              "followers of the kami");
    EXPECT_EQ(Located(religion, "factions_listbox/faction_entry#1/faction_name").text, "Buddhists");
    EXPECT_EQ(Located(religion, "factions_listbox/faction_entry#2/faction_name").text, "Christians");
    const std::string save = ReadText(folder / "save games" / "retinue.kdv");
    ASSERT_FALSE(save.empty());
    EXPECT_NE(save.find("walked_to_the_great_shrine"), std::string::npos);

    // The recruiting panel stands right of the view, over the map.
    const SPicture military = Picture("military"), ordered = Picture("ordered");
    EXPECT_GT(ordered.CountChanged(military, 440, 100, 340, 300), 20000);
    EXPECT_LT(ordered.CountChanged(military, military.width - 200, 300, 100, 100), 100);
}

// The succession save: the lord of Mizusawa's first day brings his last; he closes his eyes in the
// event's window, the succession screen names him and his heir, the kinsman elected to his clan title and
// the pretenders, and after it the military view is the heir's.
TEST_P(KalgameMilitaryReplayGlTest, TheSuccessionScreenNamesBothRulersAndTheHeirTakesTheLevies) {
    fs::copy_file(fs::path(BRENNAGARD_SOURCE_DIR) / "data" / "save games" / "akitsu_succession.kdv",
                  folder / "save games" / "akitsu_succession.kdv", fs::copy_options::overwrite_existing);
    fs::remove(folder / "save games" / "akitsu_armies.kdv");
    const std::string script =
        IntoTheGame() +
        "key Pause\nwait element EventOptionButton1 1200\nkey Pause\nclick EventOptionButton1\n"
        "wait element succession 300\nwait 10\nnote succession\nlocate desc_text\n"
        "locate successor_listbox/succession_entry#0/name\nlocate "
        "successor_listbox/succession_entry#0/title\n"
        "locate pretender_listbox/pretender_entry#0/name\nlocate "
        "pretender_listbox/pretender_entry#1/name\nmove at 20 700\nwait 5\nscreenshot succession\n"
        "click proceed_button\nwait 10\nnote proceeded\nlocate succession\n"
        "click icon_topbar_military\nwait element domestic_military 300\nwait 10\nnote heir\n"
        "locate ruler_name\nlocate list/military_levy_entry#0/army_name\nmove at 20 700\nwait 5\n"
        "screenshot heir\nquit\n";
    ASSERT_EQ(RunKalgame("", script, ""), 0) << ReadText(folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    EXPECT_EQ(UnexpectedErrors(), "");
    const std::string log = GameLog();
    // The located text joins its wrapped lines with '|' where the line broke at a blank.
    std::string text = Located(Between(log, "succession"), "desc_text").text;
    for (char& c : text) c = c == '|' ? ' ' : c;
    EXPECT_NE(text.find("Mizusawa Sadamune"), std::string::npos) << text;
    EXPECT_NE(text.find("Natural causes"), std::string::npos) << text;
    // The voters elected his kinsman, the lord of the north, to the clan title (and the kingdom with it,
    // whose hereditary name he takes and which the list leaves out beside the clan title); the clan
    // title's other nominees are the pretenders.
    const std::string shown = Between(log, "succession");
    EXPECT_EQ(Located(shown, "successor_listbox/succession_entry#0/name").text, "Mizusawa Michiyasu")
        << shown;
    EXPECT_FALSE(Located(shown, "successor_listbox/succession_entry#0/title").text.empty());
    EXPECT_EQ(shown.find("successor_listbox/succession_entry#1"), std::string::npos);
    EXPECT_FALSE(Located(shown, "pretender_listbox/pretender_entry#0/name").text.empty()) << shown;
    EXPECT_FALSE(Located(shown, "pretender_listbox/pretender_entry#1/name").text.empty()) << shown;
    EXPECT_NE(Between(log, "proceeded").find("element succession is not shown"), std::string::npos);
    const std::string heir = Between(log, "heir");
    // His eldest son, heir to his lands by primogeniture, rules now, and the screen named him.
    const std::string ruler = Located(heir, "ruler_name").text;
    EXPECT_EQ(ruler, "Mizusawa Sadayuki") << heir;
    EXPECT_NE(text.find(ruler), std::string::npos) << text << " / " << ruler;
    EXPECT_FALSE(Located(heir, "list/military_levy_entry#0/army_name").text.empty()) << heir;
    // The screen in the middle, over the map: it changes the picture there, and the heir's view replaces it.
    const SPicture succession = Picture("succession"), after = Picture("heir");
    EXPECT_GT(
        succession.CountChanged(after, succession.width / 2 - 250, succession.height / 2 - 200, 500, 400),
        20000);
}

// The retinue save: the lord of Mizusawa finds his retinue orders on his panel, one regiment recruiting and
// two queued, and the ronin band resting in Minase; then, as he favours the followers of the kami, he
// sides with them.
TEST_P(KalgameMilitaryReplayGlTest, TheLordWatchesHisRetinueOrdersAndJoinsTheFactionHeFavours) {
    const fs::path saves = folder / "save games";
    fs::copy_file(fs::path(BRENNAGARD_SOURCE_DIR) / "data" / "save games" / "akitsu_retinue.kdv",
                  saves / "akitsu_retinue.kdv", fs::copy_options::overwrite_existing);
    fs::remove(saves / "akitsu_armies.kdv");
    const std::string script =
        IntoTheGame() +
        "click icon_topbar_military\nwait element domestic_military 300\n"
        "click construction_switch\nwait element recruit_retinue 300\nwait 10\nnote panel\n"
        "locate personal_list/retinue#0/progress_info\nlocate personal_list/retinue#1/progress_info\n"
        "locate personal_list/retinue#2/progress_info\nlocate recruit_retinue/list/retinue#0/name\n"
        "locate recruit_retinue/list/retinue#0/location\nlocate recruit_retinue/list/retinue#0/inf\n"
        "move at 900 400\nwait 5\nscreenshot panel\nclick cancel_button\n"
        "click icon_topbar_religion\nwait element domestic_religion 300\nwait 10\nnote religion\n"
        "locate factions_listbox/faction_entry#0/player_relation\n"
        "click factions_listbox/faction_entry#0/join_button\nwait element AgreeButton 300\nwait 5\n"
        "move at 20 700\nwait 5\nscreenshot asked\nclick AgreeButton\nwait 20\nnote joined\n"
        "locate factions_listbox/faction_entry#0/followers/faction_member_entry#0/relation\n"
        "move at 20 700\nwait 5\nscreenshot joined\n" +
        SaveAs("joined") + "quit\n";
    ASSERT_EQ(RunKalgame("", script, ""), 0) << ReadText(folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    EXPECT_EQ(UnexpectedErrors(), "");
    const std::string log = GameLog();
    // His order: the foot regiment recruiting, the two rider regiments queued behind it, no gunners.
    const std::string panel = Between(log, "panel");
    EXPECT_EQ(Located(panel, "personal_list/retinue#0/progress_info").text.rfind("Recruiting(1)", 0), 0u)
        << panel;
    EXPECT_EQ(Located(panel, "personal_list/retinue#1/progress_info").text, "Queued(2)");
    EXPECT_EQ(Located(panel, "personal_list/retinue#2/progress_info").text, "");
    // The band resting in his province is the one on offer.
    EXPECT_EQ(Located(panel, "recruit_retinue/list/retinue#0/name").text, "Sugiura Hayato");
    EXPECT_EQ(Located(panel, "recruit_retinue/list/retinue#0/location").text, "Minase");
    EXPECT_EQ(Located(panel, "recruit_retinue/list/retinue#0/inf").text, "4000");
    EXPECT_EQ(Located(Between(log, "religion"), "factions_listbox/faction_entry#0/player_relation").text,
              "1");
    // His clan follows the faction now, with his relation.
    EXPECT_EQ(Located(Between(log, "joined"),
                      "factions_listbox/faction_entry#0/followers/faction_member_entry#0/relation")
                  .text,
              "1")
        << log;
    const auto count = [](const std::string& text) {
        size_t n = 0;
        for (size_t at = text.find("\tfaction=1\n"); at != std::string::npos;
             at = text.find("\tfaction=1\n", at + 1))
            ++n;
        return n;
    };
    const std::string before = ReadText(saves / "akitsu_retinue.kdv");
    const std::string after = ReadText(saves / "joined.kdv");
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(count(after), count(before) + 1);
    // The dialog stands over the view and the map; once agreed it is gone.
    const SPicture asked = Picture("asked"), joined = Picture("joined");
    EXPECT_GT(asked.CountChanged(joined, 0, 0, asked.width, asked.height), 5000);
}

INSTANTIATE_TEST_SUITE_P(Screens, KalgameMilitaryReplayGlTest,
                         ::testing::Values(SScreenSize{1280, 720}, SScreenSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<SScreenSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
