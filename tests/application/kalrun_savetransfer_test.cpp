// kalrun host= load= on several machines: the host sends its save to a machine whose save folder lacks
// it, which stores it byte for byte and plays on from it alike; a machine holding the file takes none;
// a machine that joins the running game gets the file too. Each machine is its own process on its own
// 127.0.0.x.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/application/kalruntest.h"

namespace {

const char* const SAVE = "akitsu_start";

class KalrunSaveTransferTest : public KalrunTest {
protected:
    void SetUp() override {
        KalrunTest::SetUp();
        // The transfer's TCP port follows the offset: runs side by side keep apart.
        m_offset = 1000 + static_cast<int32_t>(getpid() % 2800) * 10;
        setenv("BRENNAGARD_NET_PORT_OFFSET", std::to_string(m_offset).c_str(), 1);
        PutSave(m_folder);
    }
    // The sample world's start save in the machine's save folder.
    static void PutSave(const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder / "save games");
        std::filesystem::copy_file(
            std::filesystem::path(BRENNAGARD_SOURCE_DIR) / "tests/fixtures/game/akitsu_start.kdv",
            SaveFile(folder, SAVE), std::filesystem::copy_options::overwrite_existing);
    }
    void TearDown() override {
        unsetenv("BRENNAGARD_NET_PORT_OFFSET");
        for (const std::filesystem::path& folder : m_machines) std::filesystem::remove_all(folder);
        KalrunTest::TearDown();
    }
    std::filesystem::path Machine(const std::string& name, bool withSaves) {
        const std::filesystem::path folder = m_folder.string() + "_" + name;
        std::filesystem::remove_all(folder);
        CopySampleWorld(folder);
        std::filesystem::create_directories(folder / "save games");
        if (withSaves) PutSave(folder);
        m_machines.push_back(folder);
        return folder;
    }
    // The game port before the offset.
    std::string Address(int32_t shift) const { return "127.0.0.2:" + std::to_string(20000 + shift); }
    std::string GameLog(const std::filesystem::path& folder) const {
        return ReadFile(folder / "logs" / "game.log");
    }

    int32_t m_offset = 0;
    std::vector<std::filesystem::path> m_machines;
};

TEST_F(KalrunSaveTransferTest, AMachineWithoutTheSaveStoresItAndPlaysOnAlike) {
    const std::filesystem::path client = Machine("client", false);
    ASSERT_FALSE(std::filesystem::exists(SaveFile(client, SAVE)));
    const pid_t host =
        StartOn(m_folder, "127.0.0.2",
                {"host=" + Address(1), "players=2", std::string("load=") + SAVE, "days=6", "save=mp"});
    const pid_t joiner =
        StartOn(client, "127.0.0.3", {"join=" + Address(1), "character=1", "days=6", "save=mp"});
    const SKalrunResult hosted = Finish(m_folder, host);
    const SKalrunResult joined = Finish(client, joiner);
    ASSERT_EQ(hosted.exitCode, 0) << hosted.errors;
    ASSERT_EQ(joined.exitCode, 0) << joined.errors;
    EXPECT_EQ(ReadFile(SaveFile(client, SAVE)), ReadFile(SaveFile(m_folder, SAVE)));
    EXPECT_EQ(Count(GameLog(client), "Save transfer: " + std::string(SAVE) + ".kdv received and stored"), 1u);
    EXPECT_EQ(Count(GameLog(m_folder), "sent to machine 2"), 1u);
    // The received save loaded, the machine is still itself: its player names machine 2, and the host
    // refused none of its pings (a ping naming another machine leaves the client days behind).
    EXPECT_NE(GameLog(client).find("Player 2 (machine 2, character 1)"), std::string::npos)
        << GameLog(client);
    EXPECT_EQ(Count(ReadFile(m_folder / "logs" / "error.log"), "names machine"), 0u)
        << ReadFile(m_folder / "logs" / "error.log");
    EXPECT_EQ(joined.summary.at("date"), hosted.summary.at("date"));
    EXPECT_EQ(joined.summary.at("draws"), hosted.summary.at("draws"));
    EXPECT_EQ(joined.summary.at("characters"), hosted.summary.at("characters"));
    EXPECT_EQ(joined.summary.at("armies"), hosted.summary.at("armies"));
}

TEST_F(KalrunSaveTransferTest, AMachineHoldingTheSaveTakesNoneAndALateJoinerGetsIt) {
    const std::filesystem::path client = Machine("client", true);
    const std::filesystem::path late = Machine("late", false);
    const pid_t host =
        StartOn(m_folder, "127.0.0.2",
                {"host=" + Address(3), "players=2", std::string("load=") + SAVE, "days=90", "save=mp"});
    const pid_t joiner =
        StartOn(client, "127.0.0.3", {"join=" + Address(3), "character=1", "days=90", "save=mp"});
    // The late machine comes once the game runs.
    WaitForLogLine(m_folder, "game.log", "Players at the start: ");
    const pid_t latecomer = StartOn(late, "127.0.0.4", {"join=" + Address(3), "character=5", "days=1"});
    const SKalrunResult came = Finish(late, latecomer);
    const SKalrunResult hosted = Finish(m_folder, host);
    const SKalrunResult joined = Finish(client, joiner);
    ASSERT_EQ(hosted.exitCode, 0) << hosted.errors;
    ASSERT_EQ(joined.exitCode, 0) << joined.errors;
    EXPECT_EQ(came.exitCode, 0) << came.errors;
    const std::string hostLog = GameLog(m_folder);
    std::string transferLines;
    for (const std::string& line : TextLines(hostLog)) {
        if (line.find("Save transfer") != std::string::npos) transferLines += line + "\n";
    }
    EXPECT_EQ(Count(hostLog, "machine 2 holds " + std::string(SAVE) + ".kdv already; no file was sent"), 1u)
        << transferLines;
    EXPECT_EQ(Count(GameLog(client), "received and stored"), 0u);
    EXPECT_EQ(ReadFile(SaveFile(late, SAVE)), ReadFile(SaveFile(m_folder, SAVE)));
    EXPECT_EQ(joined.summary.at("date"), hosted.summary.at("date"));
    EXPECT_EQ(joined.summary.at("draws"), hosted.summary.at("draws"));
}

}  // namespace
