// Runs the headless game runner on copies of the sample world: its summary and saves, its failures, and
// years from the fixture saves (a save split midway: kalrun_continue_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/application/kalruntest.h"

namespace {

namespace fs = std::filesystem;

// FNV-1a, 64 bits, as the summary documents it.
std::string Fnv1a(const std::string& bytes) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof(hex), "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

TEST_F(KalrunTest, SummaryLineDescribesTheRunAndTheWrittenSave) {
    const SKalrunResult run = Run({"days=40", "save=out", "autosave=15", "-mod", "sakura"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // One line: the keys in their order.
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
    EXPECT_EQ(run.out.rfind("date=1560.2.10 days=40 draws=", 0), 0u) << run.out;
    for (const char* key : {"seed", "characters", "armies", "wars"})
        EXPECT_EQ(run.summary.count(key), 1u) << key;
    const std::string save = ReadFile(SaveFile("out"));
    ASSERT_FALSE(save.empty());
    EXPECT_EQ(run.summary.at("hash"), Fnv1a(save));
    EXPECT_EQ(save.rfind("date=\"1560.2.10\"", 0), 0u);
    // Autosaves after days 15 and 30 only, each at its own date.
    EXPECT_EQ(ReadFile(SaveFile("out_15")).rfind("date=\"1560.1.16\"", 0), 0u);
    EXPECT_EQ(ReadFile(SaveFile("out_30")).rfind("date=\"1560.1.31\"", 0), 0u);
    EXPECT_FALSE(fs::exists(SaveFile("out_40")));
    EXPECT_NE(ReadFile(m_folder / "logs" / "system.log").find("\tMod: sakura\n"), std::string::npos);
}

TEST_F(KalrunTest, WithoutASaveNameNothingIsWrittenAndTheHashIsNone) {
    const SKalrunResult run = Run({"days=2", "timing"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.summary.at("hash"), "none");
    EXPECT_EQ(run.summary.at("days"), "2");
    EXPECT_EQ(run.summary.count("days_per_second"), 1u) << run.out;
    EXPECT_FALSE(fs::exists(m_folder / "save games"));
}

TEST_F(KalrunTest, FailuresEndWithAOneLineCauseAndWriteNoSave) {
    fs::create_directories(m_folder / "save games");
    std::ofstream(m_folder / "save games" / "garbage.kdv") << "this is { no save\n";
    // The start save cut inside its characters, and cut before its titles.
    const std::string start =
        ReadFile(fs::path(BRENNAGARD_SOURCE_DIR) / "tests/fixtures/game/akitsu_start.kdv");
    const std::string cut = start.substr(0, start.find("birth_date", start.find("\n\t5=\n")));
    std::ofstream(m_folder / "save games" / "cut.kdv", std::ios::binary) << cut;
    std::ofstream(m_folder / "save games" / "notitles.kdv", std::ios::binary)
        << start.substr(0, start.find("\ntitle=\n") + 1);
    const std::string cutLine = std::to_string(1 + std::count(cut.begin(), cut.end(), '\n'));
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    } cases[] = {
        {{"days=-3", "save=out"}, 2, "kalrun: bad option 'days=-3'"},
        {{"save=out", "speed=4"}, 2, "kalrun: bad option 'speed=4'"},
        {{"load=missing", "save=out"}, 1, "kalrun: no save game save games\\missing.kdv"},
        {{"load=garbage", "save=out"}, 1, "kalrun: could not load save game save games\\garbage.kdv"},
        {{"load=cut", "save=out"},
         1,
         "kalrun: could not load save game save games\\cut.kdv: the file ends inside a block near line " +
             cutLine + " (cut short)"},
        {{"load=notitles", "save=out"},
         1,
         "kalrun: could not load save game save games\\notitles.kdv: it lacks the block title that every "
         "save "
         "holds"},
    };
    for (const auto& c : cases) {
        fs::remove(m_folder / "logs" / "error.log");
        const SKalrunResult run = Run(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message << run.errors;
        // A save that is not there is named in the error log too.
        if (c.arguments[0] == "load=missing") {
            EXPECT_NE(ReadFile(m_folder / "logs" / "error.log")
                          .find("No save game save games\\missing.kdv to load"),
                      std::string::npos);
        }
        const std::string line =
            c.exitCode == 2 ? run.errors.substr(0, run.errors.find('\n')) : run.LastErrorLine();
        EXPECT_EQ(line.rfind(c.message, 0), 0u) << line;
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_FALSE(fs::exists(SaveFile("out"))) << c.message;
    }
    // A bad option is refused before anything is started: no log is written.
    fs::remove_all(m_folder / "logs");
    const SKalrunResult refused = Run({"threads=0"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(std::count(refused.errors.begin(), refused.errors.end(), '\n'), 1) << refused.errors;
    EXPECT_FALSE(fs::exists(m_folder / "logs"));
}

TEST_F(KalrunTest, SigtermAndSigintStopTheRunAfterTheDayInProgressWithoutASave) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        fs::remove_all(m_folder / "save games");
        fs::remove(m_folder / "days.txt");
        const pid_t pid = Start({"days=100000", "save=out", "hashlog=days.txt", "threads=1"});
        // Once a few days are played (each day writes its line of the hash log).
        const auto lines = [this] {
            const std::string log = ReadFile(m_folder / "days.txt");
            return std::count(log.begin(), log.end(), '\n');
        };
        for (int wait = 0; wait < 1200 && lines() < 3; ++wait) usleep(50000);
        ASSERT_GE(lines(), 3);
        kill(pid, signal);
        // The run ends within the day; one that goes on is killed, and the test fails.
        int status = 0;
        bool ended = false;
        for (int wait = 0; wait < 600 && !ended; ++wait) {
            ended = waitpid(pid, &status, WNOHANG) == pid;
            if (!ended) usleep(50000);
        }
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        ASSERT_TRUE(ended) << "kalrun went on after the signal";
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        const std::string errors = ReadFile(m_folder / "stderr.txt");
        const std::regex cause(
            "kalrun: stopped by a signal on [0-9.]+ after ([0-9]+) days; no save written\n$");
        std::smatch match;
        ASSERT_TRUE(std::regex_search(errors, match, cause)) << errors;
        // Every day it played is whole: the hash log has its line (after the line of the start).
        EXPECT_EQ(std::stol(match[1].str()) + 1, lines());
        EXPECT_TRUE(ReadFile(m_folder / "stdout.txt").empty());
        // No save, and no temporary file of one, is left.
        if (fs::exists(m_folder / "save games")) {
            EXPECT_TRUE(fs::is_empty(m_folder / "save games"));
        }
    }
}

TEST_F(KalrunTest, DataFolderThatDoesNotStartEndsWithExitCodeOne) {
    fs::remove(m_folder / "common" / "defines.txt");
    const SKalrunResult run = Run({"days=5", "save=out"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.LastErrorLine().find("defines.txt"), std::string::npos) << run.errors;
    EXPECT_FALSE(fs::exists(SaveFile("out")));
}

TEST_F(KalrunTest, FailedSaveIsLoggedAndKeepsTheEarlierSave) {
    // The temporary file of the save leads to a full disc.
    fs::create_directories(m_folder / "save games");
    std::ofstream(SaveFile("kept")) << "earlier save\n";
    fs::create_symlink("/dev/full", m_folder / "save games" / "kept.kdv.tmp");
    const SKalrunResult run = Run({"days=1", "save=kept"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.LastErrorLine().rfind("kalrun: could not write save game save games\\kept.kdv", 0), 0u)
        << run.errors;
    EXPECT_EQ(ReadFile(SaveFile("kept")), "earlier save\n");
    // The save path's error line goes to the error log and to the diagnostic channel.
    EXPECT_NE(run.errors.find("Could not write save game save games\\kept.kdv"), std::string::npos);
    EXPECT_NE(
        ReadFile(m_folder / "logs" / "error.log").find("Could not write save game save games\\kept.kdv"),
        std::string::npos);
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_folder / "save games" / "kept.kdv.tmp")));
}

// The block of a record in a save's text: the statement "<key>=" at the indentation of the depth with its
// braced value (empty when the save has none).
std::string Block(const std::string& save, const std::string& key, int depth = 0) {
    const std::string tabs(static_cast<size_t>(depth), '\t');
    const std::string head = "\n" + tabs + key + "=\n" + tabs + "{\n";
    const size_t start = save.find(head);
    if (start == std::string::npos) return std::string();
    const std::string tail = "\n" + tabs + "}\n";
    return save.substr(start + 1, save.find(tail, start) + tail.size() - 1 - start);
}

// A province's block; a character's; a landed title's.
std::string ProvinceBlock(const std::string& save, int id) { return Block(save, std::to_string(id)); }
std::string CharacterBlock(const std::string& save, int id) {
    return Block(Block(save, "character"), std::to_string(id), 1);
}
std::string TitleBlock(const std::string& save, const std::string& key) {
    return Block(Block(save, "title"), key, 1);
}

// The id block of a character reference under the key, as a save writes it inside a character.
std::string Reference(const std::string& key, int id) {
    return "\t\t" + key + "=\n\t\t{\n\t\t\tid=" + std::to_string(id) + "\n\t\t\ttype=45\n\t\t}\n";
}

// The characters of a new game of the sample world: the history's living and those its start adds
// (wives for unmarried rulers, children for childless couples, courtiers to fill the courts).
constexpr int START_CHARACTERS = 566;

const char* const START_SAVE = "tests/fixtures/game/akitsu_start.kdv";
const char* const MIDGAME_SAVE = "tests/fixtures/game/akitsu_midgame.kdv";

// The first line where the two texts differ, with its number; empty when they are the same.
std::string FirstDifferingLine(const std::string& got, const std::string& expected) {
    std::istringstream a(got);
    std::istringstream b(expected);
    std::string x;
    std::string y;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, x));
        const bool moreB = static_cast<bool>(std::getline(b, y));
        if (!moreA && !moreB) return got == expected ? "" : "the line ends differ";
        if (!moreA || !moreB || x != y)
            return "line " + std::to_string(line) + ": got \"" + (moreA ? x : "(end)") + "\", expected \"" +
                   (moreB ? y : "(end)") + "\"";
    }
}

TEST_F(KalrunTest, EveryShippedSaveLoadedAndSavedOnTheSameDayWritesBackByteForByte) {
    // The saves of the sample world and the fixtures: the start save holds what the history says
    // (families, a hostage, a truce, a civil war, running modifiers, castles); the midgame save adds what
    // only a running game keeps (a construction, spent levies, a betrothal, nominations, factions, flags
    // and variables, a marshal at his job action, a remembered refusal); the others armies on the march,
    // a battle, a siege, ninja missions, offers, rebels and a triggered modifier. All of it is read into
    // the world and written again unchanged (the dynasties' sweep at the start keeps every clan with a
    // living member), so each is in the form and key order the game writes.
    fs::create_directories(m_folder / "save games");
    std::vector<fs::path> saves;
    for (const char* folder : {"data/save games", "tests/fixtures/game"}) {
        for (const fs::directory_entry& entry :
             fs::directory_iterator(fs::path(BRENNAGARD_SOURCE_DIR) / folder))
            if (entry.path().extension() == ".kdv") saves.push_back(entry.path());
    }
    std::sort(saves.begin(), saves.end());
    ASSERT_GE(saves.size(), 10u);
    for (const fs::path& path : saves) {
        SCOPED_TRACE(path.string());
        fs::copy_file(path, SaveFile("shipped"), fs::copy_options::overwrite_existing);
        fs::remove(m_folder / "logs" / "error.log");
        const SKalrunResult run = Run({"load=shipped", "days=0", "save=back"});
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        if (path.filename() == "akitsu_start.kdv" || path.filename() == "akitsu_midgame.kdv") {
            EXPECT_EQ(run.summary.at("characters"), std::to_string(START_CHARACTERS));
        }
        EXPECT_EQ(FirstDifferingLine(ReadFile(SaveFile("back")), ReadFile(path)), "");
        EXPECT_EQ(ReadFile(m_folder / "logs" / "error.log"), "");
    }
}

TEST_F(KalrunTest, ANewGameHoldsTheFamiliesHostageTruceAndRunningModifiersOfTheHistory) {
    const SKalrunResult run = Run({"days=0", "save=start"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(ReadFile(m_folder / "logs" / "error.log"), "");
    const std::string save = ReadFile(SaveFile("start"));

    // Married couples with their children, both sides of each link: Nobutada and Kaoru with Nobumasa,
    // Yoshitaka and Sen with Yoshinari and Kaede, and the older couples of the clan heads.
    const struct {
        int husband;
        int wife;
        std::vector<int> children;
    } families[] = {{3, 19, {20}}, {11, 21, {22, 23}}, {1, 2, {3, 4}}, {5, 6, {7, 25, 8}}};
    for (const auto& family : families) {
        const std::string husband = CharacterBlock(save, family.husband);
        const std::string wife = CharacterBlock(save, family.wife);
        EXPECT_NE(husband.find(Reference("spouse", family.wife)), std::string::npos) << husband;
        EXPECT_NE(wife.find(Reference("spouse", family.husband)), std::string::npos) << wife;
        for (const int child : family.children) {
            EXPECT_NE(husband.find(Reference("child", child)), std::string::npos) << child;
            EXPECT_NE(CharacterBlock(save, child).find(Reference("father", family.husband)),
                      std::string::npos)
                << child;
        }
    }
    // Sadayuki of Shiokaze, unmarried in history, takes a wife at the start.
    EXPECT_NE(CharacterBlock(save, 10).find("\t\tspouse=\n"), std::string::npos);

    // Eleven clans hold their clan titles; the Mizusawa elect their head; the Hinoe boy heir's uncle is
    // his regent-to-be; the Kiriya are at civil war and the Hinoe at war with their neighbours.
    int clans = 0;
    for (int dynasty = 1; dynasty <= 40; ++dynasty) {
        if (TitleBlock(save, "e_clanleader_" + std::to_string(dynasty)).find("holder=") != std::string::npos)
            ++clans;
    }
    EXPECT_EQ(clans, 11);
    EXPECT_NE(TitleBlock(save, "e_clanleader_3").find("law=\"succ_feudal_elective\""), std::string::npos);
    EXPECT_NE(CharacterBlock(save, 67).find("\t\ttitle=\"title_regent\""), std::string::npos);
    EXPECT_NE(save.find("name=\"Civil War of the Kiriya\""), std::string::npos);
    EXPECT_NE(save.find("name=\"Second Kanabe War\""), std::string::npos);
    // A web of vassals three tiers deep: Hayama Munetsugu holds Tsurumaki under the heir's province of
    // Mizuho, which the heir holds under his father's realm of Western Akitsu.
    const struct {
        const char* title;
        int holder;
        const char* liege;
    } web[] = {
        {"c_tsurumaki", 30, "d_mizuho"}, {"d_mizuho", 3, "k_western"}, {"k_western", 1, "e_clanleader_1"}};
    for (const auto& link : web) {
        const std::string title = TitleBlock(save, link.title);
        EXPECT_NE(title.find(std::string("liege=\"") + link.liege + "\""), std::string::npos) << title;
        EXPECT_NE(title.find("holder=\n\t\t{\n\t\t\tid=" + std::to_string(link.holder) + "\n"),
                  std::string::npos)
            << title;
    }

    // The Kiriya owe the Asahara a hostage: Tadanao lives at the Asahara court until 1565, recorded in the
    // clans' relation.
    const std::string tadanao = CharacterBlock(save, 8);
    EXPECT_NE(tadanao.find("hostage=\"e_clanleader_1\""), std::string::npos) << tadanao;
    EXPECT_NE(tadanao.find(Reference("host", 1)), std::string::npos) << tadanao;
    // (The relation names its parties in index order, the Asahara first.)
    EXPECT_NE(TitleBlock(save, "e_clanleader_2").find("first_hostage_end=\"1565.1.1\""), std::string::npos);
    // The border war ended in a truce of the Kiriya and the Mizusawa.
    EXPECT_NE(TitleBlock(save, "e_clanleader_3").find("truce=\"1562.1.1\""), std::string::npos);

    // The running modifiers of the provinces' and the global history, with their ends.
    const struct {
        std::string block;
        const char* modifier;
        const char* date;
    } modifiers[] = {
        {ProvinceBlock(save, 1), "peasant_unrest", "1560.5.31"},
        {ProvinceBlock(save, 2), "temple_festival", "1.1.1"},
        {ProvinceBlock(save, 9), "pirate_raids", "1560.4.1"},
        {ProvinceBlock(save, 12), "bountiful_harvest", "1562.1.1"},
        {CharacterBlock(save, 5), "court_scandal", "1560.5.1"},
        {CharacterBlock(save, 11), "tea_master_guest", "1560.7.20"},
    };
    for (const auto& m : modifiers) {
        const size_t at = m.block.find(std::string("modifier=\"") + m.modifier + "\"");
        ASSERT_NE(at, std::string::npos) << m.modifier;
        EXPECT_EQ(m.block.find(std::string("date=\"") + m.date + "\"", at), m.block.find("date=", at))
            << m.modifier;
    }
}

TEST_F(KalrunTest, AFirstDecadeFromANewGameLogsNoError) {
    // Every log category has its file: error.log holds every error of the map, the history, the new
    // game's start and ten years of play, and there is none.
    const SKalrunResult run = Run({"days=3650", "threads=1"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.summary.at("date"), "1570.1.1");
    EXPECT_TRUE(fs::exists(m_folder / "logs" / "error.log"));
    EXPECT_EQ(ReadFile(m_folder / "logs" / "error.log"), "");
    const std::string game = ReadFile(m_folder / "logs" / "game.log");
    EXPECT_NE(game.find("Death of"), std::string::npos);
    EXPECT_NE(game.find("TITLE_GAINED"), std::string::npos);
    // The clan heads' treasuries settle every month, and the courts are filled when the game begins and
    // again as they thin.
    EXPECT_NE(game.find("TREASURY: "), std::string::npos);
    EXPECT_NE(game.find("COURT_FILLED: "), std::string::npos);
}

TEST_F(KalrunTest, TenYearsFromTheStartSaveBuryTheOldAndPassTheirTitlesAlikeOnOneAndAllThreads) {
    fs::create_directories(m_folder / "save games");
    fs::copy_file(fs::path(BRENNAGARD_SOURCE_DIR) / START_SAVE, SaveFile("akitsu_start"));
    const SKalrunResult one = Run({"load=akitsu_start", "days=3650", "threads=1", "save=one"});
    ASSERT_EQ(one.exitCode, 0) << one.errors;
    const std::string game = ReadFile(m_folder / "logs" / "game.log");
    // parallel_min=0: every pass of the run on all threads is shared out, however few its characters.
    const SKalrunResult all = Run({"load=akitsu_start", "days=3650", "parallel_min=0", "save=all"});
    ASSERT_EQ(all.exitCode, 0) << all.errors;

    EXPECT_EQ(one.summary.at("date"), "1570.1.1");
    EXPECT_EQ(one.out, all.out);
    const std::string decade = ReadFile(SaveFile("one"));
    EXPECT_EQ(ReadFile(SaveFile("all")), decade);
    EXPECT_EQ(ReadFile(m_folder / "logs" / "error.log"), "");

    // Old Sadamune of the Mizusawa does not see 1570; his elective clan title passes to a kinsman, and
    // the deaths and the titles gained are logged. The young men who came to serve at the courts
    // outnumber the dead.
    EXPECT_GT(std::stoi(one.summary.at("characters")), START_CHARACTERS);
    EXPECT_NE(game.find("Death of Mizusawa Sadamune (9)"), std::string::npos) << game;
    EXPECT_NE(game.find("TITLE_GAINED"), std::string::npos);
    // Rulers short of money set out to fill their treasuries, and some fill them: their missions lapse.
    EXPECT_GE(Count(game, "A mission mission_fill_the_treasury is created"), 5u);
    EXPECT_GE(Count(game, "The mission mission_fill_the_treasury lapses"), 2u);
    const size_t clan = decade.find("\te_clanleader_3=");
    ASSERT_NE(clan, std::string::npos);
    const size_t holder = decade.find("holder=", clan);
    const size_t id = decade.find("id=", holder);
    ASSERT_NE(id, std::string::npos);
    EXPECT_NE(std::stoi(decade.substr(id + 3)), 9);
}

// The interaction ids of the offers waiting in the characters' queues ("character_action" blocks) of the
// save.
std::vector<int> WaitingOfferIds(const std::string& save) {
    std::vector<int> ids;
    const std::string key = "character_action=";
    for (size_t at = save.find(key); at != std::string::npos; at = save.find(key, at + 1)) {
        const size_t open = save.find('{', at);
        size_t close = open;
        for (int depth = 0; close < save.size(); ++close) {
            if (save[close] == '{') ++depth;
            if (save[close] == '}' && --depth == 0) break;
        }
        const std::string block = save.substr(open, close - open);
        const std::string id = "interaction_id=";
        for (size_t i = block.find(id); i != std::string::npos; i = block.find(id, i + 1))
            ids.push_back(std::stoi(block.substr(i + id.size())));
    }
    return ids;
}

TEST_F(KalrunTest, OffersDecidedByTheirRecipientsAreAnsweredOnTheirDaysAlikeOnOneAndAllThreads) {
    // A white peace taken, hostages exchanged, a dead lord's offer declined on the spot, a marriage and a
    // betrothal taken, a county granted, and the requests to break away and to take over a clan refused.
    fs::create_directories(m_folder / "save games");
    fs::copy_file(fs::path(BRENNAGARD_SOURCE_DIR) / "tests/fixtures/game/akitsu_offers.kdv",
                  SaveFile("offers"));
    const SKalrunResult run = Run({"load=offers", "days=6", "save=out"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(ReadFile(m_folder / "logs" / "error.log"), "");
    const std::string game = ReadFile(m_folder / "logs" / "game.log");
    const struct {
        const char* message;
        size_t count;
    } messages[] = {
        {"Message OFFER_PEACE_INTERACTION_ACCEPT: TERMS=", 1},
        {"Message EXCHANGE_HOSTAGE_INTERACTION_ACCEPT:", 1},
        {"Message OFFER_VASSALIZATION_INTERACTION_DECLINE:", 1},
        // The save's two, and one that a lord proposes in these days.
        {"Message OFFER_MARRIGE_INTERACTION_ACCEPT:", 3},
        {"Message GRANT_LANDED_TITLE_INTERACTION_ACCEPT:", 1},
        {"Message FORM_CLAN_INTERACTION_DECLINE:", 1},
        {"Message USURP_CLAN_INTERACTION_DECLINE:", 1},
    };
    for (const auto& m : messages) EXPECT_EQ(Count(game, m.message), m.count) << m.message;
    const std::string save = ReadFile(SaveFile("out"));
    // Every offer the save held is answered; what waits now are the lords' own proposals of these days.
    const std::vector<int> saved = WaitingOfferIds(ReadFile(SaveFile("offers")));
    ASSERT_EQ(saved.size(), 8u);
    for (const int id : WaitingOfferIds(save))
        EXPECT_EQ(std::find(saved.begin(), saved.end(), id), saved.end()) << "offer " << id << " still waits";
    // The Kanabe war is over with a truce of its own day; each clan of the exchange holds a hostage.
    const size_t ended = save.find("previous_war=\n{\n\tname=\"Second Kanabe War\"");
    EXPECT_NE(ended, std::string::npos);
    EXPECT_NE(save.find("truce=\"1562.1.3\""), std::string::npos);
    EXPECT_NE(save.find("first_hostage_end=\"1565.1.4\""), std::string::npos);
    EXPECT_NE(save.find("second_hostage_end=\"1565.1.4\""), std::string::npos);
    // Kagehisa and Kikue are wed, Katsunori and Kiyoko betrothed.
    const auto block = [&save](const std::string& number) {
        const size_t at = save.find("\n\t" + number + "=\n\t{\n", save.find("\ncharacter=\n"));
        return at == std::string::npos ? std::string() : save.substr(at, save.find("\n\t}\n", at) - at);
    };
    const auto names = [](const std::string& record, const char* key, const char* number) {
        return record.find(std::string("\t\t") + key + "=\n\t\t{\n\t\t\tid=" + number + "\n") !=
               std::string::npos;
    };
    EXPECT_TRUE(names(block("69"), "spouse", "384"));
    EXPECT_TRUE(names(block("384"), "spouse", "69"));
    EXPECT_TRUE(names(block("292"), "betrothal", "258"));
    EXPECT_TRUE(names(block("258"), "betrothal", "292"));
    // Ishizue is Korenobu's, who rules it with the computer's mind of his own from that day.
    const size_t ishizue = save.find("\n\tc_ishizue=\n");
    ASSERT_NE(ishizue, std::string::npos);
    EXPECT_EQ(save.find("\t\tholder=\n\t\t{\n\t\t\tid=154\n", ishizue), save.find("\t\tholder=\n", ishizue));
    const std::string ai = save.substr(0, save.find("\nrandom=\n"));
    EXPECT_NE(ai.find("\n\t154=\n"), std::string::npos);
    // The clan that broke away is at war with the one it left; Kagenori's clan is in civil war.
    EXPECT_NE(save.find("attacker=\"e_clanleader_12\"\n\tdefender=\"e_clanleader_32\""), std::string::npos);
    EXPECT_EQ(Count(game, "CIVIL_WAR: "), 1u);
    EXPECT_NE(save.find("attacker=\"e_clanleader_13\"\n\tdefender=\"e_clanleader_31\""), std::string::npos);

    const SKalrunResult single = Run({"load=offers", "days=6", "save=single", "threads=1"});
    ASSERT_EQ(single.exitCode, 0) << single.errors;
    EXPECT_EQ(ReadFile(SaveFile("single")), save);
    // Saved midway, with offers still waiting, and loaded: the rest of the run ends where the unbroken one
    // does, byte for byte.
    for (int split : {2, 4}) {
        SCOPED_TRACE(split);
        const SKalrunResult half = Run({"load=offers", "days=" + std::to_string(split), "save=half"});
        ASSERT_EQ(half.exitCode, 0) << half.errors;
        const SKalrunResult rest = Run({"load=half", "days=" + std::to_string(6 - split), "save=rest"});
        ASSERT_EQ(rest.exitCode, 0) << rest.errors;
        EXPECT_EQ(ReadFile(SaveFile("rest")), save);
    }
    EXPECT_EQ(ReadFile(m_folder / "logs" / "error.log"), "");
}

TEST_F(KalrunTest, AYearOfTheMidgameSaveBuildsReinforcesExpiresModifiersAndMarriesTheBetrothed) {
    fs::create_directories(m_folder / "save games");
    fs::copy_file(fs::path(BRENNAGARD_SOURCE_DIR) / MIDGAME_SAVE, SaveFile("midgame"));
    const SKalrunResult run = Run({"load=midgame", "days=365", "save=year"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.summary.at("date"), "1561.1.1");
    EXPECT_EQ(ReadFile(m_folder / "logs" / "error.log"), "");
    // The loaded rulers stand in their provinces from the first day (a ruler found nowhere would be
    // taken for lost in province 0 and die): none dies this year but of illness and age. The young men who
    // come to serve at the courts join them, and so do the children born and the courtiers made for the
    // courts that are too small (the new game fills the courts, so the year may need none).
    const std::string game = ReadFile(m_folder / "logs" / "game.log");
    const size_t arrivals = Count(game, "Message CHARARRIVEUS: NEW_NAME=");
    const size_t births = Count(game, "Birth: ");
    const size_t deaths = Count(game, "Death of ");
    size_t made = 0;
    const std::string filled = "new courtiers";
    for (size_t at = game.find(filled); at != std::string::npos; at = game.find(filled, at + 1)) {
        const size_t number = game.rfind(" takes ", at);
        made += static_cast<size_t>(std::stoi(game.substr(number + 7)));
    }
    // The leaders of the ronin bands that gather to keep their number, and of the risings; the sons who
    // take the offices of fathers who died.
    made += Count(game, "RONIN_BAND: ") + Count(game, "RISING_LEADER: ") + Count(game, "OFFICE_PASSED: ");
    EXPECT_GT(arrivals, 0u);
    EXPECT_GT(births, 0u);
    // (A lord may also die dishonoured, now that the computer's lords war and plot.) Each death names its
    // cause.
    EXPECT_EQ(Count(game, ", reason 1, age ") + Count(game, ", reason 0, age "), deaths);
    EXPECT_EQ(Count(game, ": natural causes\n") + Count(game, ": forced seppuku, his honour gone\n"), deaths);
    EXPECT_EQ(run.summary.at("characters"),
              std::to_string(START_CHARACTERS - deaths + arrivals + births + made));
    const std::string save = ReadFile(SaveFile("year"));

    // 30 less 0.050 on each of 365 days and 0.083 at each of 12 turns of the month.
    const std::string asahara = ProvinceBlock(save, 1);
    EXPECT_NE(asahara.find("revolt_risk=10.754\n"), std::string::npos) << asahara;
    EXPECT_NE(asahara.find("culture=\"Japanese\""), std::string::npos) << asahara;
    // The unrest ran out in May and the pirates in April; the harvest lasts into 1562 and the festival
    // has no end.
    EXPECT_EQ(asahara.find("peasant_unrest"), std::string::npos) << asahara;
    EXPECT_EQ(ProvinceBlock(save, 9).find("pirate_raids"), std::string::npos);
    EXPECT_NE(ProvinceBlock(save, 12).find("bountiful_harvest"), std::string::npos);
    // The characters' modifiers ran out in May and July and are gone from their records.
    EXPECT_EQ(CharacterBlock(save, 5).find("court_scandal"), std::string::npos);
    EXPECT_EQ(CharacterBlock(save, 11).find("tea_master_guest"), std::string::npos);

    // A risk of 5 is gone within the year and is no longer written; a modifier without end stays.
    const std::string kiriyama = ProvinceBlock(save, 2);
    EXPECT_EQ(kiriyama.find("\trevolt_risk"), std::string::npos) << kiriyama;
    EXPECT_NE(kiriyama.find("temple_festival"), std::string::npos) << kiriyama;
    // Its stone walls, due 1560.10.1, are built and the construction is gone; its levy, spent to a
    // quarter (0.5 infantry and 0.25 cavalry), grows by 0.1 and 0.05 a month towards its maximum of 2 and
    // 1: at the year's end it stands above what it was (the lord may have raised it meanwhile, so the
    // twelve months' growth need not all be there).
    EXPECT_NE(kiriyama.find("stone_walls=yes"), std::string::npos) << kiriyama;
    // (A new construction the lord has ordered since may stand; the walls' own is gone.)
    EXPECT_EQ(kiriyama.find("start_date=\"1559.10.1\""), std::string::npos) << kiriyama;
    std::smatch levy;
    const std::regex troops(R"(levy=\s*\{\s*troops=\s*\{\s*([0-9.]+) ([0-9.]+) )");
    ASSERT_TRUE(std::regex_search(kiriyama, levy, troops)) << kiriyama;
    const double infantry = std::stod(levy[1]), cavalry = std::stod(levy[2]);
    EXPECT_TRUE(infantry > 0.5 && infantry <= 2.0 && cavalry > 0.25 && cavalry <= 1.0) << levy[0];

    // Kagenori forgot in March that he had refused Nobuhide's hostages.
    EXPECT_EQ(CharacterBlock(save, 68).find("rejected"), std::string::npos) << CharacterBlock(save, 68);

    // Flags, variables and base tax are kept as they were.
    const std::string mizuho = ProvinceBlock(save, 3);
    for (const char* kept : {"pirate_haven=", "harbour_fees=2.500", "base_tax=14.000"})
        EXPECT_NE(mizuho.find(kept), std::string::npos) << kept << "\n" << mizuho;

    // Kiku came of age in August and married Sadatsugu, joining the Mizusawa court: his father Sadamune's,
    // or Sadayuki's if the old man died this year; the betrothal is over.
    const std::string kiku = CharacterBlock(save, 25);
    EXPECT_NE(kiku.find(Reference("spouse", 15)), std::string::npos) << kiku;
    const int court = game.find("Death of Mizusawa Sadamune") != std::string::npos ? 10 : 9;
    EXPECT_NE(kiku.find(Reference("host", court)), std::string::npos) << kiku;
    EXPECT_EQ(kiku.find("betrothal"), std::string::npos) << kiku;
    EXPECT_NE(CharacterBlock(save, 15).find(Reference("spouse", 25)), std::string::npos);

    // The Mizusawa's votes and the clans' factions are kept; so are the hostage and the truce.
    const std::string mizusawa = TitleBlock(save, "e_clanleader_3");
    for (const char* kept : {"nomination=", "faction=0", "truce=\"1562.1.1\""})
        EXPECT_NE(mizusawa.find(kept), std::string::npos) << kept << "\n" << mizusawa;
    EXPECT_NE(TitleBlock(save, "e_clanleader_2").find("faction=1"), std::string::npos);
    EXPECT_NE(CharacterBlock(save, 8).find("hostage=\"e_clanleader_1\""), std::string::npos);

    // Every county is held within a clan of the top tier, so no county revolts: the armies the characters
    // keep are those of drilled levies and the settlement levies their lords raised. A rebel army that a
    // province's monthly revolt roll raised stands apart, at the top of the save.
    EXPECT_EQ(Count(save, "\t\t\tarmy="), Count(save, "name=\"Army of ") + Count(save, "name=\"Levy of "));
}

}  // namespace
