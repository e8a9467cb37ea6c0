// A battle in the sample world: kalrun plays the battle save (two clans at war whose armies converge on
// Kiriyama, one over the Minase strait, one over the Hino river). The battle starts when the second army
// arrives, is saved mid-battle, fights on from the saved game to its end, and the war keeps its record
// and its score. The computer's plans are left out of the runs: its lords would send both hosts elsewhere
// and raise armies of their own that fight other battles.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/application/kalruntest.h"

namespace {

namespace fs = std::filesystem;

// The text of the save's block that starts with `head` ("\nkey=\n{\n" form), up to its closing brace.
std::string BlockAfter(const std::string& save, const std::string& head) {
    const size_t at = save.find(head);
    if (at == std::string::npos) return "";
    const size_t end = save.find("\n}\n", at + 1);
    return save.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

TEST_F(KalrunTest, TheArmiesOfTwoClansAtWarMeetFightSavedMidBattleAndTheWarRecordsTheBattle) {
    fs::create_directories(m_folder / "save games");
    fs::copy_file(fs::path(BRENNAGARD_SOURCE_DIR) / "tests/fixtures/game/akitsu_battle.kdv",
                  SaveFile("battle"));
    const std::string start = ReadFile(SaveFile("battle"));
    ASSERT_NE(start.find("name=\"Strait War\""), std::string::npos);
    ASSERT_EQ(start.find("\ncombat=\n"), std::string::npos);

    // The second army reaches Kiriyama on the 18th day: the battle runs on the 22nd.
    const SKalrunResult first = Run({"load=battle", "days=22", "threads=1", "randomlog", "noai", "save=mid"});
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    EXPECT_EQ(Count(first.errors, "Create COMBAT"), 1u) << first.errors.substr(0, 2000);
    EXPECT_NE(first.errors.find("Land Intercept"), std::string::npos);
    const std::string mid = ReadFile(SaveFile("mid"));
    const std::string combat = BlockAfter(mid, "\ncombat=\n{\n");
    ASSERT_EQ(Count(combat, "land_combat="), 1u) << combat;
    EXPECT_NE(combat.find("location=2"), std::string::npos) << combat;
    EXPECT_EQ(BlockAfter(mid, "name=\"Strait War\"").find("battle="), std::string::npos);

    // From the saved game the battle goes on to its end, and the beaten army marches off at once (it
    // used to pick the impassable peaks next door, find no path and be caught again); no combat is left
    // to save. The generator is seeded afresh for a battle that leaves the beaten army standing (under
    // other draws it can be wiped out, and nothing is left to march).
    const SKalrunResult second =
        Run({"load=mid", "days=20", "threads=1", "randomlog", "noai", "seed=1", "save=end"});
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    EXPECT_EQ(Count(second.errors, "End Combat"), 1u);
    EXPECT_EQ(Count(second.errors, "Create COMBAT"), 0u);
    const size_t ended = second.errors.find("End Combat");
    EXPECT_NE(second.errors.find("Executing command move_order", ended), std::string::npos);
    const std::string end = ReadFile(SaveFile("end"));
    EXPECT_EQ(end.find("\ncombat=\n"), std::string::npos);
    const std::string war = BlockAfter(end, "name=\"Strait War\"");
    EXPECT_NE(war.find("battle=\n"), std::string::npos) << war;
    EXPECT_NE(war.find("name=\"Kiriyama\""), std::string::npos) << war;
    // One side scored the battle.
    EXPECT_TRUE(war.find("attacker_score=0") == std::string::npos ||
                war.find("defender_score=0") == std::string::npos)
        << war;
}

}  // namespace
