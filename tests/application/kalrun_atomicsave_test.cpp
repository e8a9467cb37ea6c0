// Kills the headless game runner while it writes autosaves over earlier ones: every save file must be
// either the earlier save, untouched, or a whole new one, never a torn or empty file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "tests/application/kalruntest.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kDays = "days=30";

// A save file that was written to its end: the date first, the record's last key, and the blocks closed
// so that the record's own closing brace (the root record is written without its opening one) is the
// file's last line.
bool IsWholeSave(const std::string& bytes) {
    if (bytes.rfind("date=\"", 0) != 0 || bytes.find("has_shown_endgame_screen=") == std::string::npos)
        return false;
    int depth = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '{') ++depth;
        if (bytes[i] == '}' && --depth < 0)
            return depth == -1 && bytes.compare(i, std::string::npos, "}\n") == 0;
    }
    return false;
}

// The file's identity and last change: a save that is replaced or rewritten changes one of them.
std::string FileStamp(const fs::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::string();
    return std::to_string(status.st_ino) + ":" + std::to_string(status.st_mtim.tv_sec) + "." +
           std::to_string(status.st_mtim.tv_nsec);
}

TEST_F(KalrunTest, KilledWhileAutosavingLeavesEachSaveEarlierOrWhole) {
    // The earlier saves: the autosaves k_1 .. k_30 of a first run and its final save k.
    const SKalrunResult first = Run({kDays, "autosave=1", "save=k"});
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    std::map<std::string, std::string> earlier;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_folder / "save games"))
        earlier[entry.path().filename().string()] = ReadFile(entry.path());
    ASSERT_EQ(earlier.size(), 31u);

    // Each round goes on from k and writes the same autosave names with later dates. It is killed a few
    // milliseconds after its first autosave has reached k_1, while it writes the next ones.
    int killedWhileRunning = 0;
    for (const int delay : {0, 1, 3, 6, 10}) {
        const std::string before = FileStamp(SaveFile("k_1"));
        const pid_t pid = Start({"load=k", kDays, "autosave=1", "save=k"});
        // Generous: a loaded machine or a sanitizer build takes long to load the save.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        int status = 0;
        bool ended = false;
        while (FileStamp(SaveFile("k_1")) == before && std::chrono::steady_clock::now() < limit) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                ended = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_FALSE(ended) << "the run ended before its first autosave: "
                            << ReadFile(m_folder / "stderr.txt");
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        if (WIFSIGNALED(status)) ++killedWhileRunning;

        for (const fs::directory_entry& entry : fs::directory_iterator(m_folder / "save games")) {
            const std::string name = entry.path().filename().string();
            // A temporary file may stay behind a kill; it is never read as a save.
            if (entry.path().extension() != ".kdv") continue;
            const std::string bytes = ReadFile(entry.path());
            const auto old = earlier.find(name);
            EXPECT_TRUE((old != earlier.end() && bytes == old->second) || IsWholeSave(bytes))
                << "delay " << delay << ": " << name << " is torn (" << bytes.size() << " bytes)";
        }
    }
    EXPECT_GE(killedWhileRunning, 3);
    // The rounds did replace earlier saves with new ones.
    EXPECT_NE(ReadFile(SaveFile("k_1")), earlier["k_1.kdv"]);
}

}  // namespace
