// Test fixture: the game's application objects on a copy of the sample world.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/platform/window.h"
#include "source/application/gamestate.h"
#include "source/application/qz_application.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/sampleworld.h"

// Each test runs in a fresh copy of the sample world, named after the test, as its working directory,
// with the given services object, a recording log sink, the headless window system and the directory
// settings; the tear-down undoes all of it and removes the folder.
class SampleWorldTest : public ::testing::Test {
protected:
    // Copies the sample world into "<prefix><test name>" and installs everything but the application.
    void StartInSampleWorld(const std::string& prefix, CWinSystem* system) {
        m_previousDir = std::filesystem::current_path();
        m_folder = std::filesystem::temp_directory_path() /
                   (prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_folder);
        CopySampleWorld(m_folder);
        std::filesystem::current_path(m_folder);
        InitIdRegistry(0, 0);
        m_services = system;
        CSystem::SetInstance(system);
        SetLogSink(new CRecordingLogSink(&m_lines));
        platform::InitWindowSystem(platform::EWindowBackend::Headless);
        CreateDirectorySettings();
    }

    // StartInSampleWorld with a new services object, then the application made and set up (Init).
    CWinSystem* StartApplicationInSampleWorld(const std::string& prefix) {
        CWinSystem* system = new CWinSystem;
        StartInSampleWorld(prefix, system);
        m_application = std::make_unique<CApplication>(system, &m_settings);
        m_application->Init();
        return system;
    }

    void TearDown() override {
        m_application.reset();
        CApplication::UnloadAll();
        platform::ShutdownWindowSystem();
        SetLogSink(nullptr);
        CDirectorySettings::DestroyInstance();
        CDefines::DestroyInstance();
        NDefines::ResetToInitialValues();
        CSystem::ReleaseInstance();
        std::filesystem::current_path(m_previousDir);
        std::filesystem::remove_all(m_folder);
    }

    // True when a logged line holds the text.
    bool Logged(const std::string& text) const {
        for (const std::string& line : m_lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    std::filesystem::path m_previousDir;
    std::filesystem::path m_folder;
    CWinSystem* m_services = nullptr;
    CGameSettings m_settings;
    std::vector<std::string> m_lines;
    std::unique_ptr<CApplication> m_application;
};
