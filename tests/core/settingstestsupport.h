// Helpers of the settings and mod tests: a fresh folder per test, the real platform services and the
// log lines written meanwhile.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "tests/support/recordinglogsink.h"

namespace settingstest {

namespace fs = std::filesystem;

// A test with its own folder under the temporary directory (named after the test), the real platform
// services installed and every log line recorded as "<category> <file>: <text>".
class CSettingsTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::temp_directory_path() / (std::string("settings_") + info->test_suite_name() + "_" +
                                             info->name() + "_" + std::to_string(std::random_device()()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        CSystem::SetInstance(&m_system);
        SetLogSink(new CRecordingLogSink(&m_lines));
    }
    void TearDown() override {
        SetLogSink(nullptr);
        std::error_code ignored;
        // Folders made read-only by a test are made writable again so that they can be removed.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_dir, ignored)) {
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_dir, ignored);
    }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    void WriteFile(const std::string& name, const std::string& text) const {
        fs::create_directories((m_dir / name).parent_path());
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    std::string ReadFile(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::string Fixture(const std::string& relative) {
        return std::string(BRENNAGARD_SOURCE_DIR) + "/tests/fixtures/" + relative;
    }
    // The recorded lines that contain the text.
    std::vector<std::string> LinesWith(const std::string& text) const {
        std::vector<std::string> found;
        for (const std::string& line : m_lines) {
            if (line.find(text) != std::string::npos) found.push_back(line);
        }
        return found;
    }
    // The names of the files in the test's folder.
    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_dir)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    fs::path m_dir;
    CWinSystem m_system;
    std::vector<std::string> m_lines;
};

}  // namespace settingstest
