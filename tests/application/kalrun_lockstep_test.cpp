// kalrun on several machines: one host and its clients, each its own process on its own 127.0.0.x,
// play the same days; a client's save is the save of the host's command log played alone.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/application/kalruntest.h"

namespace {

// Each run of a test takes its own ports, so that runs of this test from other build trees keep apart.
int32_t BasePort() { return 30000 + static_cast<int32_t>(getpid() % 3000) * 10; }

// The lines of a save that name this machine's own player (its character and his realm): the one part
// that differs between the machines of one game.
std::string WithoutOwnPlayer(const std::string& save) {
    std::istringstream in(save);
    std::string out;
    std::string line;
    bool inPlayer = false;
    while (std::getline(in, line)) {
        if (line == "player=") {
            inPlayer = true;
            continue;
        }
        if (inPlayer) {
            if (line == "}") inPlayer = false;
            continue;
        }
        if (line.rfind("player_realm=", 0) == 0) continue;
        out += line + "\n";
    }
    return out;
}

// A save without what only the host holds, as it has the AI: the "ai" block, the armies' "home" and
// "heading" (where the AI sends them) and the pending character actions' "ai_will_do" and "date" (the
// AI's answer and the day it gives it). Every other line is the same on every machine.
std::string WithoutAiData(const std::string& save) {
    std::istringstream in(save);
    std::string out;
    std::string line;
    std::string previous;
    // The keys of the blocks the line stands in, outermost first ("" for a block without a key).
    std::vector<std::string> blocks;
    const auto startsWith = [](const std::string& text, const char* start) {
        return text.rfind(start, 0) == 0;
    };
    while (std::getline(in, line)) {
        const size_t first = line.find_first_not_of('\t');
        const std::string text = first == std::string::npos ? std::string() : line.substr(first);
        bool drop = !blocks.empty() && blocks.front() == "ai=";
        if (text == "{") {
            blocks.push_back(!previous.empty() && previous.back() == '=' ? previous : std::string());
            drop = drop || blocks.front() == "ai=";
        } else if (blocks.empty() && text == "ai=") {
            drop = true;
        } else if (!blocks.empty() && blocks.back() == "army=") {
            drop = drop || startsWith(text, "home=") || startsWith(text, "heading=");
        } else if (blocks.size() >= 2 && blocks.back().empty() &&
                   blocks[blocks.size() - 2] == "character_action=") {
            drop = drop || startsWith(text, "ai_will_do=") || startsWith(text, "date=");
        }
        for (const char c : text) {
            if (c == '}' && !blocks.empty()) blocks.pop_back();
        }
        previous = text;
        if (!drop) out += line + "\n";
    }
    return out;
}

class KalrunLockstepTest : public KalrunTest {
protected:
    void TearDown() override {
        for (const std::filesystem::path& folder : m_machines) std::filesystem::remove_all(folder);
        KalrunTest::TearDown();
    }

    // A copy of the sample world for one more machine.
    std::filesystem::path Machine(const std::string& name) {
        const std::filesystem::path folder = m_folder.string() + "_" + name;
        std::filesystem::remove_all(folder);
        CopySampleWorld(folder);
        m_machines.push_back(folder);
        return folder;
    }

    std::string Address(int32_t port) const { return "127.0.0.2:" + std::to_string(port); }

    std::vector<std::filesystem::path> m_machines;
};

TEST_F(KalrunLockstepTest, TwoMachinesPlayAlikeAndTheHostsLogPlayedAloneEndsTheSame) {
    const int32_t port = BasePort();
    const std::filesystem::path client = Machine("client");
    const std::filesystem::path alone = Machine("alone");
    const pid_t host =
        StartOn(m_folder, "127.0.0.2",
                {"host=" + Address(port), "players=2", "days=8", "save=mp", "commandlog=host.log"});
    const pid_t joiner =
        StartOn(client, "127.0.0.3", {"join=" + Address(port), "character=1", "days=8", "save=mp"});
    const SKalrunResult hosted = Finish(m_folder, host);
    const SKalrunResult joined = Finish(client, joiner);
    ASSERT_EQ(hosted.exitCode, 0) << hosted.errors;
    ASSERT_EQ(joined.exitCode, 0) << joined.errors;
    EXPECT_EQ(joined.summary.at("days"), "8");
    EXPECT_EQ(joined.summary.at("date"), hosted.summary.at("date"));
    EXPECT_EQ(joined.summary.at("draws"), hosted.summary.at("draws"));
    EXPECT_EQ(joined.summary.at("characters"), hosted.summary.at("characters"));
    // Both passed the lobby: the host's saw both players arrive before it started; the joining machine's,
    // opened once it had joined, saw its own player arrive.
    const std::string hostLog = ReadFile(m_folder / "logs" / "game.log");
    const std::string clientLog = ReadFile(client / "logs" / "game.log");
    const size_t started = hostLog.find("Players at the start: ");
    EXPECT_EQ(Count(hostLog, "Found Host\n"), 1u);
    EXPECT_EQ(Count(hostLog, "Found Player 2\n"), 1u);
    EXPECT_EQ(Count(clientLog, "Found Player 2\n"), 1u);
    EXPECT_EQ(Count(hostLog + clientLog, "Not valid player"), 0u);
    EXPECT_LT(hostLog.find("Found Player 2\n"), started);

    std::filesystem::copy_file(m_folder / "host.log", alone / "host.log");
    const SKalrunResult replayed = Run(alone, {"playlog=host.log", "save=mp"});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.errors;
    const std::string clientSave = ReadFile(SaveFile(client, "mp"));
    ASSERT_FALSE(clientSave.empty());
    EXPECT_EQ(
        FirstDifferingLine(WithoutOwnPlayer(clientSave), WithoutOwnPlayer(ReadFile(SaveFile(alone, "mp")))),
        "");
    // The host's save is the clients' but for what its AI alone holds.
    const std::string hostSave = ReadFile(SaveFile(m_folder, "mp"));
    ASSERT_NE(hostSave.find("\nai=\n"), std::string::npos);
    EXPECT_EQ(FirstDifferingLine(WithoutAiData(WithoutOwnPlayer(clientSave)),
                                 WithoutAiData(WithoutOwnPlayer(hostSave))),
              "");
}

TEST_F(KalrunLockstepTest, FourMachinesPlayAlike) {
    const int32_t port = BasePort() + 1;
    const std::vector<std::pair<std::string, std::string>> clients = {
        {"127.0.0.3", "1"}, {"127.0.0.4", "5"}, {"127.0.0.5", "16"}};
    const pid_t host = StartOn(m_folder, "127.0.0.2",
                               {"host=" + Address(port), "players=4", "days=6", "commandlog=host.log"});
    std::vector<std::pair<std::filesystem::path, pid_t>> joiners;
    for (const auto& [own, character] : clients) {
        const std::filesystem::path folder = Machine("client" + character);
        joiners.emplace_back(
            folder,
            StartOn(folder, own, {"join=" + Address(port), "character=" + character, "days=6", "save=mp"}));
    }
    const SKalrunResult hosted = Finish(m_folder, host);
    ASSERT_EQ(hosted.exitCode, 0) << hosted.errors;
    std::vector<std::string> saves;
    for (const auto& [folder, pid] : joiners) {
        const SKalrunResult joined = Finish(folder, pid);
        ASSERT_EQ(joined.exitCode, 0) << joined.errors;
        EXPECT_EQ(joined.summary.at("draws"), hosted.summary.at("draws"));
        saves.push_back(WithoutOwnPlayer(ReadFile(SaveFile(folder, "mp"))));
        ASSERT_FALSE(saves.back().empty());
    }
    const std::filesystem::path alone = Machine("alone");
    std::filesystem::copy_file(m_folder / "host.log", alone / "host.log");
    const SKalrunResult replayed = Run(alone, {"playlog=host.log", "save=mp"});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.errors;
    const std::string expected = WithoutOwnPlayer(ReadFile(SaveFile(alone, "mp")));
    for (const std::string& save : saves) EXPECT_EQ(FirstDifferingLine(save, expected), "");
}

TEST_F(KalrunLockstepTest, AClientWhoseHostIsStoppedReportsItOnce) {
    const int32_t port = BasePort() + 2;
    const std::filesystem::path client = Machine("client");
    const pid_t host = StartOn(m_folder, "127.0.0.2", {"host=" + Address(port), "players=2", "days=100000"});
    const pid_t joiner =
        StartOn(client, "127.0.0.3", {"join=" + Address(port), "character=1", "days=100000", "save=mp"});
    // Let the game begin, then stop the host.
    WaitForLogLine(client, "game.log", "set as primary local");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    kill(host, SIGTERM);
    const SKalrunResult hosted = Finish(m_folder, host);
    EXPECT_EQ(hosted.exitCode, 1);
    const SKalrunResult joined = Finish(client, joiner);
    EXPECT_EQ(joined.exitCode, 1);
    EXPECT_EQ(Count(joined.errors, "the host was lost"), 1u) << joined.errors;
    EXPECT_NE(joined.LastErrorLine().find("kalrun: the host was lost on "), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(SaveFile(client, "mp")));
}

TEST_F(KalrunLockstepTest, AClientMadeToDifferByAConsoleLineReportsOutOfStep) {
    const int32_t port = BasePort() + 3;
    const std::filesystem::path client = Machine("client");
    {
        std::ofstream console(client / "differ.txt");
        console << "kill 30\n";
    }
    const pid_t host =
        StartOn(m_folder, "127.0.0.2", {"host=" + Address(port), "players=2", "days=4", "save=mp"});
    const pid_t joiner =
        StartOn(client, "127.0.0.3",
                {"join=" + Address(port), "character=1", "days=4", "save=mp", "console=differ.txt"});
    const SKalrunResult hosted = Finish(m_folder, host);
    const SKalrunResult joined = Finish(client, joiner);
    ASSERT_EQ(hosted.exitCode, 0) << hosted.errors;
    ASSERT_EQ(joined.exitCode, 0) << joined.errors;
    const std::string errors = ReadFile(client / "logs" / "error.log");
    EXPECT_GE(Count(errors, "Games out of synch:"), 1u);
    EXPECT_EQ(Count(errors, "Out of synch reported, game paused"), 1u);
    EXPECT_EQ(Count(ReadFile(m_folder / "logs" / "error.log"), "Games out of synch"), 0u);
}

TEST_F(KalrunLockstepTest, TheHostRefusesAClientsOrdersThatAreNotItsToGive) {
    const int32_t port = BasePort() + 4;
    const std::filesystem::path client = Machine("client");
    {
        std::ofstream orders(client / "orders.txt");
        orders << "# a client may neither start the game nor speak for another machine\n"
               << "1 startgame = { }\n"
               << "2 addplayer = { name = \"Spoof\" machineid = 1 value = yes }\n"
               << "2 not a command\n";
    }
    const pid_t host =
        StartOn(m_folder, "127.0.0.2", {"host=" + Address(port), "players=2", "days=5", "save=mp"});
    const pid_t joiner =
        StartOn(client, "127.0.0.3",
                {"join=" + Address(port), "character=1", "days=5", "save=mp", "orders=orders.txt"});
    const SKalrunResult hosted = Finish(m_folder, host);
    const SKalrunResult joined = Finish(client, joiner);
    ASSERT_EQ(hosted.exitCode, 0) << hosted.errors;
    ASSERT_EQ(joined.exitCode, 0) << joined.errors;
    const std::string hostErrors = ReadFile(m_folder / "logs" / "error.log");
    EXPECT_EQ(Count(hostErrors, "Refused command startgame from machine 2: only the host may send it"), 1u)
        << hostErrors;
    EXPECT_EQ(Count(hostErrors, "Refused command addplayer from machine 2: it names machine 1"), 1u)
        << hostErrors;
    EXPECT_EQ(Count(ReadFile(client / "logs" / "error.log"), "line 4"), 1u);
    // Refused, it reached no machine: the spoofed player is nowhere.
    EXPECT_EQ(Count(ReadFile(SaveFile(client, "mp")), "Spoof"), 0u);
    EXPECT_EQ(Count(ReadFile(SaveFile("mp")), "Spoof"), 0u);
}

TEST_F(KalrunLockstepTest, WhenAClientStopsTheOthersGoOnAlikeUnderANewBackupHost) {
    const int32_t port = BasePort() + 5;
    const std::filesystem::path first = Machine("first");
    const std::filesystem::path second = Machine("second");
    const pid_t host = StartOn(m_folder, "127.0.0.2",
                               {"host=" + Address(port), "players=3", "days=30", "commandlog=host.log"});
    const pid_t backup = StartOn(first, "127.0.0.3", {"join=" + Address(port), "character=1", "days=30"});
    // The first joins first and so is the backup host; the second waits a moment to join after it.
    WaitForLogLine(first, "message.log", "This machine is the backup host");
    const pid_t other =
        StartOn(second, "127.0.0.4", {"join=" + Address(port), "character=5", "days=30", "save=mp"});
    WaitForLogLine(second, "game.log", "set as primary local");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    kill(backup, SIGTERM);
    const SKalrunResult stopped = Finish(first, backup);
    EXPECT_EQ(stopped.exitCode, 1);
    const SKalrunResult hosted = Finish(m_folder, host);
    const SKalrunResult went = Finish(second, other);
    ASSERT_EQ(hosted.exitCode, 0) << hosted.errors;
    ASSERT_EQ(went.exitCode, 0) << went.errors;
    EXPECT_EQ(went.summary.at("days"), "30");
    EXPECT_EQ(Count(ReadFile(second / "logs" / "message.log"), "This machine is the backup host"), 1u);

    const std::filesystem::path alone = Machine("alone");
    std::filesystem::copy_file(m_folder / "host.log", alone / "host.log");
    const SKalrunResult replayed = Run(alone, {"playlog=host.log", "save=mp"});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.errors;
    EXPECT_EQ(FirstDifferingLine(WithoutOwnPlayer(ReadFile(SaveFile(second, "mp"))),
                                 WithoutOwnPlayer(ReadFile(SaveFile(alone, "mp")))),
              "");
}

// The text after the first line holding the start, up to the line's end ("" when none does).
std::string AfterLine(const std::string& log, const std::string& start) {
    const size_t at = log.find(start);
    if (at == std::string::npos) return std::string();
    const size_t from = at + start.size();
    return log.substr(from, log.find('\n', from) - from);
}

// A machine that joins after the game started replays the game's setup: the same players on the same
// machines with the same characters as the host started with. It cannot make up the days played before
// it came, and the game goes on without waiting for it: host and client play every day alike.
TEST_F(KalrunLockstepTest, ALateJoinerReplaysIntoTheSameSetupAndTheGameGoesOn) {
    const int32_t port = BasePort() + 6;
    const std::filesystem::path client = Machine("client");
    const std::filesystem::path late = Machine("late");
    // The game lasts long enough for the late machine to start up and find it running on a loaded
    // machine: its first day comes well before the host's last.
    const pid_t host =
        StartOn(m_folder, "127.0.0.2", {"host=" + Address(port), "players=2", "days=90", "save=mp"});
    const pid_t joiner =
        StartOn(client, "127.0.0.3", {"join=" + Address(port), "character=1", "days=90", "save=mp"});
    WaitForLogLine(m_folder, "game.log", "Players at the start: ");
    const pid_t latecomer =
        StartOn(late, "127.0.0.4", {"join=" + Address(port), "character=5", "days=1", "save=mp"});
    const SKalrunResult came = Finish(late, latecomer);
    const SKalrunResult hosted = Finish(m_folder, host);
    const SKalrunResult joined = Finish(client, joiner);
    ASSERT_EQ(hosted.exitCode, 0) << hosted.errors;
    ASSERT_EQ(joined.exitCode, 0) << joined.errors;
    ASSERT_EQ(came.exitCode, 0) << came.errors;
    EXPECT_EQ(joined.summary.at("days"), "90");
    const std::string setup = AfterLine(ReadFile(m_folder / "logs" / "game.log"), "Players at the start: ");
    EXPECT_NE(setup.find("(machine 2, character 1)"), std::string::npos) << setup;
    EXPECT_EQ(AfterLine(ReadFile(late / "logs" / "game.log"), "Players when the game was found started: "),
              setup);
    EXPECT_EQ(FirstDifferingLine(WithoutAiData(WithoutOwnPlayer(ReadFile(SaveFile(client, "mp")))),
                                 WithoutAiData(WithoutOwnPlayer(ReadFile(SaveFile(m_folder, "mp"))))),
              "");
}

}  // namespace
