// Runs the headless game runner on copies of the sample world: its summary and saves, its failures, and
// the determinism of a year across thread counts and across a save and load midway.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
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
        const SKalrunResult run = Run(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message << run.errors;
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
    // The save path's error line goes to the diagnostic channel.
    EXPECT_NE(run.errors.find("Could not write save game save games\\kept.kdv"), std::string::npos);
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_folder / "save games" / "kept.kdv.tmp")));
}

TEST_F(KalrunTest, AYearIsTheSameOnOneThreadOnAllThreadsAndAcrossASaveAndLoad) {
    const SKalrunResult one = Run({"threads=1", "save=one"});
    ASSERT_EQ(one.exitCode, 0) << one.errors;
    const SKalrunResult all = Run({"save=all"});
    ASSERT_EQ(all.exitCode, 0) << all.errors;
    const SKalrunResult half = Run({"days=182", "save=half"});
    ASSERT_EQ(half.exitCode, 0) << half.errors;
    // A save read and written on the same day is the save itself.
    const SKalrunResult back = Run({"load=half", "days=0", "save=back"});
    ASSERT_EQ(back.exitCode, 0) << back.errors;
    // The summary gives the generator's state that the continued run starts from. A loaded game runs
    // every character's monthly step on its first day (that the step was done is not saved), so the
    // continued year is compared with itself across thread counts, not with the unbroken year.
    const std::vector<std::string> restArguments = {
        "load=half", "days=183", "seed=" + half.summary.at("seed"), "draws=" + half.summary.at("draws")};
    std::vector<std::string> restOne = restArguments;
    restOne.insert(restOne.end(), {"threads=1", "save=rest1"});
    std::vector<std::string> restAll = restArguments;
    restAll.push_back("save=rest");
    const SKalrunResult rest1 = Run(restOne);
    ASSERT_EQ(rest1.exitCode, 0) << rest1.errors;
    const SKalrunResult rest = Run(restAll);
    ASSERT_EQ(rest.exitCode, 0) << rest.errors;

    EXPECT_EQ(one.summary.at("date"), "1561.1.1");
    EXPECT_EQ(one.out, all.out);
    const std::string year = ReadFile(SaveFile("one"));
    ASSERT_FALSE(year.empty());
    EXPECT_EQ(ReadFile(SaveFile("all")), year);
    EXPECT_NE(ReadFile(SaveFile("half")), year);
    EXPECT_EQ(ReadFile(SaveFile("back")), ReadFile(SaveFile("half")));
    EXPECT_EQ(rest.summary.at("date"), "1561.1.1");
    EXPECT_EQ(rest.out, rest1.out);
    EXPECT_EQ(ReadFile(SaveFile("rest")), ReadFile(SaveFile("rest1")));
}

// The block of a province in a save's text (empty when the save has none).
std::string ProvinceBlock(const std::string& save, int id) {
    const std::string head = "\n" + std::to_string(id) + "=\n{\n";
    const size_t start = save.find(head);
    if (start == std::string::npos) return std::string();
    return save.substr(start + 1, save.find("\n}\n", start) + 2 - start);
}

TEST_F(KalrunTest, TheStartSaveLoadedAndSavedOnTheSameDayWritesBackByteForByte) {
    // Clans, families holding the titles, a hostage, a truce, factions, castles and a construction: all
    // of it is read into the world and written again unchanged (the dynasties' sweep at the start keeps
    // every clan with a living member).
    fs::create_directories(m_folder / "save games");
    const fs::path start = fs::path(BRENNAGARD_SOURCE_DIR) / "tests/fixtures/game/akitsu_start.kdv";
    fs::copy_file(start, SaveFile("akitsu_start"));
    const SKalrunResult run = Run({"load=akitsu_start", "days=0", "save=back"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.summary.at("characters"), "15");
    EXPECT_EQ(ReadFile(SaveFile("back")), ReadFile(start));
    EXPECT_EQ(ReadFile(m_folder / "logs" / "error.log"), "");
}

TEST_F(KalrunTest, TenYearsFromTheStartSaveBuryTheOldAndPassTheirTitlesAlikeOnOneAndAllThreads) {
    fs::create_directories(m_folder / "save games");
    fs::copy_file(fs::path(BRENNAGARD_SOURCE_DIR) / "tests/fixtures/game/akitsu_start.kdv",
                  SaveFile("akitsu_start"));
    const SKalrunResult one = Run({"load=akitsu_start", "days=3650", "threads=1", "save=one"});
    ASSERT_EQ(one.exitCode, 0) << one.errors;
    const std::string game = ReadFile(m_folder / "logs" / "game.log");
    const SKalrunResult all = Run({"load=akitsu_start", "days=3650", "save=all"});
    ASSERT_EQ(all.exitCode, 0) << all.errors;

    EXPECT_EQ(one.summary.at("date"), "1570.1.1");
    EXPECT_EQ(one.out, all.out);
    const std::string decade = ReadFile(SaveFile("one"));
    EXPECT_EQ(ReadFile(SaveFile("all")), decade);
    EXPECT_EQ(ReadFile(m_folder / "logs" / "error.log"), "");

    // Old Sadamune of the Mizusawa does not see 1570; his elective clan title passes to a kinsman, and
    // the deaths and the titles gained are logged.
    EXPECT_LT(std::stoi(one.summary.at("characters")), 15);
    EXPECT_NE(game.find("Death of Mizusawa Sadamune (9)"), std::string::npos) << game;
    EXPECT_NE(game.find("TITLE_GAINED"), std::string::npos);
    const size_t clan = decade.find("\te_clanleader_3=");
    ASSERT_NE(clan, std::string::npos);
    const size_t holder = decade.find("holder=", clan);
    const size_t id = decade.find("id=", holder);
    ASSERT_NE(id, std::string::npos);
    EXPECT_NE(std::stoi(decade.substr(id + 3)), 9);
}

// The state of provinces 1 to 3 that the scenario history does not give (running modifiers, a
// construction under way, spent levies, flags, variables and a changed base tax), written in a save's form.
const char* const PROVINCE_STATE[] = {
    "1=\n{\n\tflags=\n\t{\n\t}\n\tvariables=\n\t{\n\t}\n\tname=\"Asahara\"\n\tculture=\"Japanese\"\n"
    "\trevolt_risk=30.000\n"
    "\tmodifier=\n\t{\n\t\tmodifier=\"peasant_unrest\"\n\t\tdate=\"1560.6.1\"\n\t\tinherit=no\n\t\thidden="
    "no\n\t}\n"
    "\tmodifier=\n\t{\n\t\tmodifier=\"bountiful_harvest\"\n\t\tdate=\"1562.1.1\"\n\t\tinherit=no\n\t\thidden="
    "no\n"
    "\t}\n\tcastle=\n\t{\n\t\ttype=castle\n\t\ttrade_post=4\n\t\tpalisade=yes\n\t\tstone_walls=yes\n"
    "\t\tgreat_keep=yes\n\t\tlevy=\n\t\t{\n\t\t\ttroops=\n\t\t\t{\n\t\t\t\t0.500 0.200 0.000 \n\t\t\t}\n"
    "\t\t\tmaxValue=\n\t\t\t{\n\t\t\t\t2.000 1.000 0.000 \n\t\t\t}\n\t\t}\n\t}\n\twestern=no\n"
    "\ttitle=\"c_asahara\"\n\ttechnology=\n\t{\n\t}\n}\n",
    "2=\n{\n\tflags=\n\t{\n\t}\n\tvariables=\n\t{\n\t}\n\tname=\"Kiriyama\"\n\tculture=\"minase_folk\"\n"
    "\trevolt_risk=5.000\n"
    "\tmodifier=\n\t{\n\t\tmodifier=\"temple_festival\"\n\t\tdate=\"1.1.1\"\n\t\tinherit=no\n\t\thidden="
    "yes\n\t}\n"
    "\tcastle=\n\t{\n\t\ttype=castle\n\t\tbuilding_construction=\n\t\t{\n\t\t\tstart_date=\"1559.10.1\"\n"
    "\t\t\tdate=\"1560.10.1\"\n\t\t\tbuilding=2\n\t\t}\n\t\ttrade_post=4\n\t\tpalisade=yes\n\t\tlevy=\n\t\t{"
    "\n"
    "\t\t\ttroops=\n\t\t\t{\n\t\t\t\t0.500 0.200 0.000 \n\t\t\t}\n\t\t\tmaxValue=\n\t\t\t{\n"
    "\t\t\t\t2.000 1.000 0.000 \n\t\t\t}\n\t\t}\n\t}\n\twestern=no\n\ttitle=\"c_kiriyama\"\n"
    "\ttechnology=\n\t{\n\t}\n}\n",
    "3=\n{\n\tflags=\n\t{\n\t\tpirate_haven=\n\t\t{\n\t\t\tstatus=yes\n\t\t\tdate=\"1559.8.15\"\n\t\t}\n\t}\n"
    "\tvariables=\n\t{\n\t\tharbour_fees=2.500\n\t}\n\tname=\"Mizuho\"\n\tculture=\"Japanese\"\n\tcastle="
    "\n\t{\n"
    "\t\ttype=castle\n\t\ttrade_post=4\n\t\tpalisade=yes\n\t\tdrill_yard=yes\n\t\tlevy=\n\t\t{\n\t\t\ttroops="
    "\n"
    "\t\t\t{\n\t\t\t\t0.500 0.200 0.000 \n\t\t\t}\n\t\t\tmaxValue=\n\t\t\t{\n\t\t\t\t2.000 1.000 0.000 \n"
    "\t\t\t}\n\t\t}\n\t}\n\twestern=no\n\ttitle=\"c_mizuho\"\n\ttechnology=\n\t{\n\t}\n\tbase_tax=14.000\n}"
    "\n",
};

TEST_F(KalrunTest, AYearFromTheStartSaveDecaysRevoltRiskExpiresModifiersBuildsAndReinforces) {
    fs::create_directories(m_folder / "save games");
    std::string start = ReadFile(fs::path(BRENNAGARD_SOURCE_DIR) / "tests/fixtures/game/akitsu_start.kdv");
    for (int id = 1; id <= 3; ++id) {
        const std::string block = ProvinceBlock(start, id);
        ASSERT_FALSE(block.empty()) << id;
        start.replace(start.find("\n" + block) + 1, block.size(), PROVINCE_STATE[id - 1]);
    }
    std::ofstream(SaveFile("akitsu_start"), std::ios::binary) << start;
    const SKalrunResult run = Run({"load=akitsu_start", "days=365", "save=year"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.summary.at("date"), "1561.1.1");
    // The loaded rulers stand in their provinces from the first day (a ruler found nowhere would be
    // taken for lost in province 0 and die); this year takes only old Sadamune (78), by his age.
    EXPECT_EQ(run.summary.at("characters"), "14");
    const std::string save = ReadFile(SaveFile("year"));

    // 30 less 0.050 on each of 365 days and 0.083 at each of 12 turns of the month.
    const std::string asahara = ProvinceBlock(save, 1);
    EXPECT_NE(asahara.find("revolt_risk=10.754\n"), std::string::npos) << asahara;
    EXPECT_NE(asahara.find("culture=\"Japanese\""), std::string::npos) << asahara;
    // The unrest ran out in June; the harvest lasts into 1562.
    EXPECT_EQ(asahara.find("peasant_unrest"), std::string::npos) << asahara;
    EXPECT_NE(asahara.find("bountiful_harvest"), std::string::npos) << asahara;

    // A risk of 5 is gone within the year and is no longer written; a modifier without end stays.
    const std::string kiriyama = ProvinceBlock(save, 2);
    EXPECT_EQ(kiriyama.find("revolt_risk"), std::string::npos) << kiriyama;
    EXPECT_NE(kiriyama.find("temple_festival"), std::string::npos) << kiriyama;
    // Its stone walls, due 1560.10.1, are built and the construction is gone; its levy, spent to 0.5
    // infantry and 0.2 cavalry, has grown by 0.1 and 0.05 a month up to its maximum of 2 and 1.
    EXPECT_NE(kiriyama.find("stone_walls=yes"), std::string::npos) << kiriyama;
    EXPECT_EQ(kiriyama.find("building_construction"), std::string::npos) << kiriyama;
    EXPECT_NE(kiriyama.find("1.700 0.800 0.000"), std::string::npos) << kiriyama;

    // Flags, variables and base tax are kept as they were.
    const std::string mizuho = ProvinceBlock(save, 3);
    for (const char* kept : {"pirate_haven=", "harbour_fees=2.500", "base_tax=14.000"})
        EXPECT_NE(mizuho.find(kept), std::string::npos) << kept << "\n" << mizuho;

    // Every county is held within a clan of the top tier, so no county revolts and no rebel army rises.
    EXPECT_EQ(save.find("army="), std::string::npos);
}

}  // namespace
