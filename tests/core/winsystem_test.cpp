// The platform-services object: file operations, directory listings, per-thread values,
// system information and processes.
#include "brennagardlib/core/winsystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/process.h"
#include "brennagardlib/core/soundsystem.h"
#include "brennagardlib/core/systeminfo.h"
#include "brennagardlib/core/winsysteminfo.h"
#include "brennagardlib/platform/filesystem.h"

namespace fs = std::filesystem;

namespace {

// Copies the list into a vector, which the tests can compare in one step, order included.
std::vector<std::string> Names(const CStringList& list) {
    std::vector<std::string> names;
    for (const std::string& name : list) names.push_back(name);
    return names;
}

// A fresh directory per test and a services object.
class WinSystemTest : public ::testing::Test {
protected:
    // The directory name joins the test's name and a random number, so tests running at the same
    // time do not share files.
    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::temp_directory_path() /
                (std::string("winsystem_") + info->name() + "_" + std::to_string(std::random_device()()));
        // Clears whatever an earlier run left under the same name; a directory that does not exist
        // is no error here.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and the
    // next step sees all of its text.
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty string, so this cannot tell a missing file
    // from an empty one.
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Setting the time directly spares the tests from waiting between writes and from depending on
    // how finely the file system stores times.
    void SetTime(const std::string& name, int secondsFromNow) const {
        fs::last_write_time(Path(name),
                            fs::file_time_type::clock::now() + std::chrono::seconds(secondsFromNow));
    }
    // The names of the directory in the order the file system gives them.
    std::vector<std::string> FoundOrder() const {
        // This order is the file system's own choice, so the tests about ties take their expected
        // order from here instead of fixing one. It holds only while the directory stays
        // unchanged.
        std::vector<std::string> names;
        for (const platform::DirectoryEntry& entry : platform::ReadDirectory(m_dir.string())) {
            names.push_back(entry.m_name);
        }
        return names;
    }

    fs::path m_dir;
    CWinSystem m_system;
};

TEST_F(WinSystemTest, FileExistsForFilesAndDirectoriesOnly) {
    Write("file.txt", "x");
    fs::create_directory(Path("sub"));
    EXPECT_TRUE(m_system.FileExists(Path("file.txt")));
    EXPECT_TRUE(m_system.FileExists(Path("sub")));
    EXPECT_TRUE(m_system.FileExists(m_dir.string() + "\\sub"));
    EXPECT_FALSE(m_system.FileExists(Path("missing")));
    // The cast makes this a call with a C string; null must answer false.
    EXPECT_FALSE(m_system.FileExists(static_cast<const char*>(nullptr)));
    // Through the base reference the call uses what CSystem declares, not the overloads of the
    // derived class.
    CSystem& base = m_system;
    EXPECT_TRUE(base.FileExists(Path("file.txt")));
}

TEST_F(WinSystemTest, CopyReplacesAndRenameOntoExistingLeavesBoth) {
    Write("a.txt", "first");
    // The old text has 14 characters and the new one 5, so a copy that did not shorten the target
    // would leave a tail behind "first".
    Write("b.txt", "second, longer");
    m_system.CopyFile(Path("a.txt"), Path("b.txt"));
    EXPECT_EQ(Read("b.txt"), "first");
    m_system.CopyFile(Path("a.txt"), Path("c.txt"));
    EXPECT_EQ(Read("c.txt"), "first");

    Write("b.txt", "other");
    // The target exists, so the rename must do nothing: the source stays and the target keeps
    // "other".
    m_system.RenameFile(Path("a.txt"), Path("b.txt"));
    EXPECT_EQ(Read("a.txt"), "first");
    EXPECT_EQ(Read("b.txt"), "other");
    m_system.RenameFile(Path("a.txt"), Path("d.txt"));
    EXPECT_FALSE(fs::exists(Path("a.txt")));
    EXPECT_EQ(Read("d.txt"), "first");

    m_system.DeleteFile(Path("d.txt"));
    EXPECT_FALSE(fs::exists(Path("d.txt")));
    m_system.DeleteFile(Path("d.txt"));  // nothing left to delete: no report
}

TEST_F(WinSystemTest, SetFileAttributesMakesAReadOnlyFileWritable) {
    Write("locked.txt", "x");
    // Replaces the whole permission set, which leaves the owner without write access until
    // SetFileAttributes gives it back.
    fs::permissions(Path("locked.txt"), fs::perms::owner_read | fs::perms::group_read);
    m_system.SetFileAttributes(Path("locked.txt"));
    EXPECT_NE(fs::status(Path("locked.txt")).permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST_F(WinSystemTest, CreateDirectoriesMakesEveryDirectoryButTheLastPart) {
    // The last part counts as a file name, so "three.txt" is not created, while both backslashes
    // must act as separators.
    m_system.CreateDirectories(Path("one\\two\\three.txt"));
    EXPECT_TRUE(fs::is_directory(Path("one/two")));
    EXPECT_FALSE(fs::exists(Path("one/two/three.txt")));
}

TEST_F(WinSystemTest, ListDirectoriesSortsByNameIgnoringCase) {
    // Byte order would put "Gamma" before "beta"; ignoring case puts it after. The name that
    // starts with byte 0xC4 comes after "zeta", since that byte is above the ASCII letters.
    for (const char* name : {"Gamma", "beta", "Alpha", "\xC4rger", "zeta"}) fs::create_directory(Path(name));
    Write("afile", "x");
    EXPECT_EQ(Names(m_system.ListDirectories(m_dir.string())),
              (std::vector<std::string>{"Alpha", "beta", "Gamma", "zeta", "\xC4rger"}));
}

TEST_F(WinSystemTest, ListFilesKeepsOnlyExactExtensions) {
    // Only two names pass the filter: "a.MRDA" differs in case, "mrda" has no dot and "x.mrda.bak"
    // ends in another extension. The directory below has the right ending but is not a file.
    for (const char* name : {"a.mrda", "a.MRDA", "mrda", "x.mrda.bak", "b.mrda"}) Write(name, "x");
    fs::create_directory(Path("dir.mrda"));
    EXPECT_EQ(Names(m_system.ListFiles(m_dir.string(), ".mrda", false)),
              (std::vector<std::string>{"a.mrda", "b.mrda"}));
    // Every file, no directory; a.mrda and a.MRDA are equal ignoring case.
    std::vector<std::string> all = Names(m_system.ListFiles(m_dir.string(), "", false));
    // The first two entries are the tied pair, whose order depends on the directory, so the
    // comparison starts at the third.
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(all.begin() + 2, all.end()),
              (std::vector<std::string>{"b.mrda", "mrda", "x.mrda.bak"}));
}

TEST_F(WinSystemTest, NamesEqualIgnoringCaseComeLastFoundFirst) {
    for (const char* name : {"a.txt", "A.txt", "b.txt"}) Write(name, "x");
    std::vector<std::string> found;
    for (const std::string& name : FoundOrder()) {
        if (name == "a.txt" || name == "A.txt") found.push_back(name);
    }
    // Both spellings must exist as separate files, which needs a file system that tells case
    // apart.
    ASSERT_EQ(found.size(), 2u);
    // Ties come out reversed: if the directory gives "a.txt" and then "A.txt", the list starts
    // with "A.txt", "a.txt".
    EXPECT_EQ(Names(m_system.ListFiles(m_dir.string(), ".txt", false)),
              (std::vector<std::string>{found[1], found[0], "b.txt"}));
}

TEST_F(WinSystemTest, ListFilesNewestFirst) {
    Write("old.sav", "x");
    Write("newest.sav", "x");
    Write("middle.sav", "x");
    Write("same1.sav", "x");
    Write("same2.sav", "x");
    SetTime("old.sav", -300);
    SetTime("newest.sav", 0);
    SetTime("middle.sav", -100);
    SetTime("same1.sav", -200);
    SetTime("same2.sav", -200);
    std::vector<std::string> same;
    for (const std::string& name : FoundOrder()) {
        if (name.compare(0, 4, "same") == 0) same.push_back(name);
    }
    ASSERT_EQ(same.size(), 2u);
    // Files of equal time keep the order in which they were found, unlike equal names in the sort
    // by name, which are reversed.
    EXPECT_EQ(Names(m_system.ListFiles(m_dir.string(), ".sav", true)),
              (std::vector<std::string>{"newest.sav", "middle.sav", same[0], same[1], "old.sav"}));
}

TEST_F(WinSystemTest, ListFilesExceptDropsExactNamesOnly) {
    for (const char* name : {"a.dds", "A.dds", "c.dds", "d.tga"}) Write(name, "x");
    // "a.dds" removes that file but not "A.dds", and "c.DDS" matches nothing, so "c.dds" stays.
    // "d.tga" is dropped by the extension, not by this list.
    CStringList except;
    except.PushBack("a.dds");
    except.PushBack("c.DDS");
    std::vector<std::string> names = Names(m_system.ListFilesExcept(m_dir.string(), except, ".dds"));
    EXPECT_EQ(names, (std::vector<std::string>{"A.dds", "c.dds"}));
}

TEST_F(WinSystemTest, MissingDirectoryListsEmpty) {
    std::string missing = Path("missing");
    EXPECT_FALSE(m_system.FileExists(missing));
    EXPECT_TRUE(m_system.ListFiles(missing, "", false).IsEmpty());
    EXPECT_TRUE(m_system.ListFiles(missing, "", true).IsEmpty());
    EXPECT_TRUE(m_system.ListDirectories(missing).IsEmpty());
    EXPECT_TRUE(m_system.ListFilesExcept(missing, CStringList(), "").IsEmpty());
}

TEST_F(WinSystemTest, DirectoryWithWindowsSeparatorsAndOtherCaseIsFound) {
    fs::create_directories(Path("Data/Sub"));
    std::ofstream(Path("Data/Sub/f.txt")) << "x";
    // The directories were created as "Data/Sub", so each part of the path has to be matched
    // without regard to case.
    EXPECT_EQ(Names(m_system.ListFiles(m_dir.string() + "\\data\\SUB", "", false)),
              (std::vector<std::string>{"f.txt"}));
}

TEST_F(WinSystemTest, ExecutablePathNamesThisProgram) {
    std::string path = m_system.GetExecutablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_LE(path.size(), 255u);
    // Tied to the name of the test executable: renaming that build target breaks this check.
    EXPECT_EQ(fs::path(path).filename(), "core_tests");
}

TEST_F(WinSystemTest, ThreadValuesBelongToTheirThread) {
    EXPECT_EQ(m_system.GetThreadValue("key"), "");
    m_system.SetThreadValue("key", "main");
    m_system.SetThreadValue("other", "x");
    m_system.SetThreadValue("key", "main2");
    // Starting from "unset" tells a thread that read an empty value from one that never stored its
    // answer.
    std::string seenByOther = "unset", otherAfterSet;
    std::thread other([&] {
        seenByOther = m_system.GetThreadValue("key");
        m_system.SetThreadValue("key", "worker");
        otherAfterSet = m_system.GetThreadValue("key");
    });
    // The strings are written by the other thread and may be read only after this join.
    other.join();
    EXPECT_EQ(seenByOther, "");
    EXPECT_EQ(otherAfterSet, "worker");
    EXPECT_EQ(m_system.GetThreadValue("key"), "main2");
    EXPECT_EQ(m_system.GetThreadValue("other"), "x");
    // Keys are compared with case, so "KEY" is a different key that has no value.
    EXPECT_EQ(m_system.GetThreadValue("KEY"), "");
}

TEST_F(WinSystemTest, SystemInfoIsInstalledOnceWithTheRootAsOnlyDrive) {
    // Drops an instance installed earlier, so that the next call has to create and install its
    // own.
    CSystemInfo::SetInstance(nullptr);
    CSystemInfo* info = m_system.GetSystemInfo();
    ASSERT_NE(dynamic_cast<CWinSystemInfo*>(info), nullptr);
    EXPECT_EQ(m_system.GetSystemInfo(), info);
    EXPECT_EQ(CSystemInfo::GetInstance(), info);
    EXPECT_EQ(info->GetFixedDriveCount(), 1);
    EXPECT_EQ(info->GetFixedDriveName(0), "/");
    // The one drive has index 0. An index past the end or below zero answers an empty name, and
    // free space for such an index is 0.
    EXPECT_EQ(info->GetFixedDriveName(1), "");
    EXPECT_EQ(info->GetFixedDriveName(-1), "");
    EXPECT_EQ(info->GetCdDriveCount(), 0);
    EXPECT_EQ(info->GetCdDriveName(0), "");
    EXPECT_GT(info->GetFreeDiskSpace(0), 0u);
    EXPECT_EQ(info->GetFreeDiskSpace(1), 0u);
    EXPECT_GT(info->GetTotalPhysicalMemory(), 0u);
    EXPECT_GT(info->GetAvailablePhysicalMemory(), 0u);
    EXPECT_LE(info->GetAvailablePhysicalMemory(), info->GetTotalPhysicalMemory());
    EXPECT_GT(info->GetTotalVirtualMemory(), 0u);
    EXPECT_LE(info->GetMemoryLoad(), 100u);
    // The instance is shared by the whole process, so it is taken out again before other tests
    // run.
    CSystemInfo::SetInstance(nullptr);
}

TEST_F(WinSystemTest, LaunchedProcessRunsUntilItEndsOrIsTerminated) {
    // Thirty seconds is far longer than the checks take, so the process can only have stopped
    // because of Terminate.
    std::unique_ptr<CProcess> sleeper(m_system.LaunchProcess("sleep 30"));
    EXPECT_TRUE(sleeper->IsRunning());
    sleeper->Terminate();
    // There is no polling here: the process must already count as ended when Terminate returns. A
    // second call on the ended process must be accepted too.
    EXPECT_FALSE(sleeper->IsRunning());
    sleeper->Terminate();

    std::string marker = Path("ran");
    // The redirection works only if a shell runs the command; the quotes keep a path with spaces
    // in one piece.
    std::unique_ptr<CProcess> quick(m_system.LaunchProcess("echo done > '" + marker + "'"));
    // Stops as soon as the process ends and gives up after at least five seconds of waiting.
    for (int i = 0; i < 5000 && quick->IsRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(quick->IsRunning());
    EXPECT_EQ(Read("ran"), "done\n");
}

TEST_F(WinSystemTest, SoundSystemStartUpIsLogged) {
    class CSink : public CLogSink {
    public:
        explicit CSink(std::vector<std::string>* lines) : m_lines(lines) {}
        void Write(uint32_t category, const std::string&, int32_t, const std::string& text) override {
            // The driver's own reason for having no device varies; the lines around it do not.
            if (category == LOGCAT_KERNEL_RELEASE && text.rfind("Failed to initialise sound", 0) != 0)
                m_lines->push_back(text);
        }
        std::vector<std::string>* m_lines;
    };
    // A driver that does not exist gives no device and the silent system; SDL's null driver a device.
    struct Case {
        const char* driver;
        bool silent;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"no_such_driver",
         true,
         {"Init DirectSound\n", "Sound Init Done\n", "No audio device: sound effects are silent\n"}},
#ifdef BRENNAGARD_TEST_AUDIO
        {"dummy", false, {"Init DirectSound\n", "Sound initialised with result 0\n", "Sound Init Done\n"}},
#endif
    };
    for (const Case& c : cases) {
        // SDL reads this variable when its audio starts, so it must be set before the sound system
        // is created. The last argument replaces a value already present.
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        std::vector<std::string> lines;
        SetLogSink(new CSink(&lines));
        std::unique_ptr<CSoundSystem> sound(m_system.CreateSoundSystem());
        // The sink points at a vector local to this pass of the loop, so it is removed before that
        // vector ends. The sound system is destroyed later, so its shutdown lines are not
        // recorded.
        SetLogSink(nullptr);
        ASSERT_NE(sound.get(), nullptr);
        EXPECT_EQ(dynamic_cast<CSilentSoundSystem*>(sound.get()) != nullptr, c.silent) << c.driver;
        EXPECT_EQ(lines, c.lines) << c.driver;
    }
    // The environment belongs to the whole process, so later tests would otherwise start with the
    // last driver.
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
