// Test fixture: runs the kalrun program in a fresh copy of the sample world and reads what it leaves.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/sampleworld.h"

// How a kalrun run ended.
struct SKalrunResult {
    int exitCode = -1;
    std::string out;
    std::string errors;
    // The summary line's key=value pairs.
    std::map<std::string, std::string> summary;
    // The last line of standard error (the program's own message follows the log lines).
    std::string LastErrorLine() const {
        std::string text = errors;
        while (!text.empty() && text.back() == '\n') text.pop_back();
        const size_t start = text.find_last_of('\n');
        return start == std::string::npos ? text : text.substr(start + 1);
    }
};

class KalrunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps runs of the same test from other build trees on this machine apart.
        m_folder =
            std::filesystem::temp_directory_path() /
            ("kalrun_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "_" + std::to_string(getpid()));
        std::filesystem::remove_all(m_folder);
        CopySampleWorld(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    static std::string Program() { return BRENNAGARD_BINARY_DIR "/kalrun"; }

    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // How often the part occurs in the text (overlapping occurrences counted).
    static size_t Count(const std::string& text, const std::string& part) {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
        return count;
    }

    std::filesystem::path SaveFile(const std::string& name) const { return SaveFile(m_folder, name); }
    static std::filesystem::path SaveFile(const std::filesystem::path& folder, const std::string& name) {
        return folder / "save games" / (name + ".kdv");
    }

    // The lines of the text, without their line breaks.
    static std::vector<std::string> TextLines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Empty when the two saves are the same; otherwise where they first part, with the line of each (a
    // diff of two whole saves is too large to print).
    static std::string FirstDifferingLine(const std::string& actual, const std::string& expected) {
        if (actual == expected) return "";
        const std::vector<std::string> a = TextLines(actual), e = TextLines(expected);
        std::size_t i = 0;
        while (i < a.size() && i < e.size() && a[i] == e[i]) ++i;
        const auto at = [i](const std::vector<std::string>& lines) {
            return i < lines.size() ? lines[i] : std::string("<end of save>");
        };
        std::string context;
        for (std::size_t k = i > 3 ? i - 3 : 0; k < i; ++k) context += "  " + e[k] + "\n";
        return "line " + std::to_string(i + 1) + ": got \"" + at(a) + "\", expected \"" + at(e) +
               "\" after\n" + context;
    }

    // Starts kalrun in the folder with the arguments, standard output and error going to files; returns
    // the process id.
    pid_t Start(const std::vector<std::string>& arguments) const { return Start(m_folder, arguments); }
    // The same in another copy of the world (runs that go on at once each need a folder of their own).
    static pid_t Start(const std::filesystem::path& folder, const std::vector<std::string>& arguments) {
        const std::string out = (folder / "stdout.txt").string();
        const std::string err = (folder / "stderr.txt").string();
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(folder.c_str()) != 0) _exit(97);
            if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(97);
            setenv("BRENNAGARD_HEADLESS", "1", 1);
            std::vector<std::string> args = arguments;
            std::vector<char*> argv;
            const std::string program = Program();
            argv.push_back(const_cast<char*>(program.c_str()));
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(96);
        }
        return pid;
    }

    // Waits for the process and reads its exit code and output.
    SKalrunResult Finish(pid_t pid) const { return Finish(m_folder, pid); }
    static SKalrunResult Finish(const std::filesystem::path& folder, pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        SKalrunResult result;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = ReadFile(folder / "stdout.txt");
        result.errors = ReadFile(folder / "stderr.txt");
        std::istringstream line(result.out);
        std::string field;
        while (line >> field) {
            const size_t equals = field.find('=');
            if (equals != std::string::npos)
                result.summary[field.substr(0, equals)] = field.substr(equals + 1);
        }
        return result;
    }

    // kalrun in the folder on its own loopback address.
    static pid_t StartOn(const std::filesystem::path& folder, const std::string& own,
                         const std::vector<std::string>& arguments) {
        setenv("BRENNAGARD_NET_BIND", own.c_str(), 1);
        const pid_t pid = Start(folder, arguments);
        unsetenv("BRENNAGARD_NET_BIND");
        return pid;
    }

    // Waits (at most a minute) until the machine's log file holds the text.
    static void WaitForLogLine(const std::filesystem::path& folder, const std::string& file,
                               const std::string& text) {
        const auto start = std::chrono::steady_clock::now();
        while (!std::filesystem::exists(folder / "logs" / file) ||
               Count(ReadFile(folder / "logs" / file), text) == 0) {
            ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)) << text;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    SKalrunResult Run(const std::vector<std::string>& arguments) const { return Finish(Start(arguments)); }
    static SKalrunResult Run(const std::filesystem::path& folder, const std::vector<std::string>& arguments) {
        return Finish(folder, Start(folder, arguments));
    }

    // Puts the sample world's start save into the save folder as "akitsu_start".
    void CopyStartSave() const {
        std::filesystem::create_directories(m_folder / "save games");
        std::filesystem::copy_file(
            std::filesystem::path(BRENNAGARD_SOURCE_DIR) / "tests/fixtures/game/akitsu_start.kdv",
            SaveFile("akitsu_start"));
    }

    // Plays the decade from the start save again on all threads, and on one thread in two halves saved
    // and loaded in between; both must end with the hash of the decade played straight.
    void ExpectTheDecadeEndsTheSameEverywhere(const std::string& straightHash) const {
        const SKalrunResult all = Run({"load=akitsu_start", "days=3650", "save=threads"});
        ASSERT_EQ(all.exitCode, 0) << all.errors;
        const SKalrunResult half = Run({"load=akitsu_start", "days=1825", "threads=1", "save=half"});
        ASSERT_EQ(half.exitCode, 0) << half.errors;
        const SKalrunResult rest = Run({"load=half", "days=1825", "threads=1", "save=rest"});
        ASSERT_EQ(rest.exitCode, 0) << rest.errors;
        EXPECT_EQ(all.summary.at("hash"), straightHash);
        EXPECT_EQ(rest.summary.at("hash"), straightHash);
    }

    std::filesystem::path m_folder;
};
