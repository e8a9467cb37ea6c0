// Armies on the move in the sample world: kalrun plays the armies save (two clans' armies, one of them
// crossing the Minase strait) and the saved armies stand where their marches took them, with the marches
// in the random log. The computer's plans are left out of the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/application/kalruntest.h"

namespace {

namespace fs = std::filesystem;

// The text of the army block whose name line is `name`, up to the regiments.
std::string ArmyBlock(const std::string& save, const std::string& name) {
    const size_t at = save.find("name=\"" + name + "\"");
    if (at == std::string::npos) return "";
    return save.substr(at, save.find("regiment=", at) - at);
}

TEST_F(KalrunTest, ArmiesOfTheArmiesSaveMarchAcrossTheStraitAndOverLand) {
    fs::create_directories(m_folder / "save games");
    fs::copy_file(fs::path(BRENNAGARD_SOURCE_DIR) / "tests/fixtures/game/akitsu_armies.kdv",
                  SaveFile("akitsu_armies"));
    const std::string before = ReadFile(SaveFile("akitsu_armies"));
    ASSERT_NE(ArmyBlock(before, "Minase Vanguard").find("location=9"), std::string::npos);
    ASSERT_NE(ArmyBlock(before, "Takase Host").find("location=4"), std::string::npos);

    // Without the computer's plans: its lords would send these armies elsewhere (and raise and march
    // their own), and the run is to show the marches the save ordered.
    const SKalrunResult run =
        Run({"load=akitsu_armies", "days=120", "threads=1", "randomlog", "noai", "save=marched"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string after = ReadFile(SaveFile("marched"));
    ASSERT_FALSE(after.empty());
    // The two armies, and those of levies drilled meanwhile.
    EXPECT_EQ(run.summary.at("armies"), std::to_string(2 + Count(after, "name=\"Army of "))) << run.out;
    // Both reached the end of their paths: standing, no path left.
    const std::string vanguard = ArmyBlock(after, "Minase Vanguard");
    const std::string host = ArmyBlock(after, "Takase Host");
    EXPECT_NE(vanguard.find("location=2"), std::string::npos) << vanguard;
    EXPECT_NE(vanguard.find("previous=1"), std::string::npos) << vanguard;
    EXPECT_NE(host.find("location=20"), std::string::npos) << host;
    EXPECT_EQ(vanguard.find("path="), std::string::npos) << vanguard;

    // Each step of the marches is in the random log: four arrivals. The "Random" category has no log
    // file of its own and goes to the diagnostic channel.
    const std::string& random = run.errors;
    size_t arrivals = 0;
    for (size_t at = random.find("progress arrived"); at != std::string::npos;
         at = random.find("progress arrived", at + 1))
        ++arrivals;
    EXPECT_EQ(arrivals, 4u) << random.substr(0, 2000);

    // Without the plans, too, the marches end alike on all threads and when saved and loaded on the way.
    const SKalrunResult checked =
        Run({"load=akitsu_armies", "days=120", "threads=8", "noai", "check_every=30", "save=checked"});
    ASSERT_EQ(checked.exitCode, 0) << checked.errors;
    EXPECT_EQ(ReadFile(SaveFile("checked")), after);
}

}  // namespace
