// The platform-services object over the platform layer.
#pragma once

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "brennagardlib/core/system.h"

// The real platform services: high-resolution clocks, threads, named critical sections,
// child processes, the file system and per-thread values.
class CWinSystem : public CSystem {
public:
    // Creates the critical sections' name tables when they do not exist, then the system lock
    // "BRENNAGARD_SYSTEM_MUTEX".
    CWinSystem();
    // Destroys the system lock, the critical sections' name tables and the per-thread values.
    ~CWinSystem() override;

    CClock* CreateClock() override;
    // A new window keyboard with all flags clear.
    CKeyboardDevice* CreateKeyboard() override;
    // A new window mouse for the window (a platform::WindowHandle) and the full-screen flag: position
    // 0,0, no buttons down, scale 1, cursor index 0.
    CMouseDevice* CreateMouse(void* window, int32_t flag) override;
    // Starts the component services and, for now, returns the silent sound system.
    CSoundSystem* CreateSoundSystem() override;
    // For now the silent music player.
    CMusicPlayer* CreateMusicPlayer() override;
    CProcess* LaunchProcess(const std::string& commandLine) override;
    // Installs the machine's system information the first time, under the system lock.
    CSystemInfo* GetSystemInfo() override;
    void DeleteFile(const std::string& path) override;
    bool FileExists(const std::string& path) override;
    // True when the path (characters) names an existing file or directory; false for null.
    bool FileExists(const char* path);
    void RenameFile(const std::string& oldPath, const std::string& newPath) override;
    void CopyFile(const std::string& existingPath, const std::string& newPath) override;
    void SetFileAttributes(const std::string& path) override;
    void CreateDirectories(const std::string& path) override;
    CThread* CreateThread() override;
    CCriticalSection* CreateCriticalSection(const std::string& name) override;
    CStringList ListDirectories(const std::string& directory) override;
    CStringList ListFiles(const std::string& directory, const std::string& extension,
                          bool newestFirst) override;
    CStringList ListFilesExcept(const std::string& directory, const CStringList& except,
                                const std::string& extension) override;
    std::string GetExecutablePath() override;
    std::string GetThreadValue(const std::string& key) override;
    void SetThreadValue(const std::string& key, const std::string& value) override;

private:
    typedef std::vector<std::pair<std::string, std::string>> ValueList;

    // Per-thread values: one entry per thread in order of first use, never removed.
    std::vector<std::pair<std::thread::id, ValueList>> m_threadValues;
    CCriticalSection* m_lock = nullptr;
};
