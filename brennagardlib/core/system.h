// The platform-services object: the factory of the platform objects, the file-system
// operations, and the process-wide statics (installed object, global clock, the shared
// game generator's seed and draw count).
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/list.h"

class CClock;
class CKeyboardDevice;
class CMouseDevice;
class CSoundSystem;
class CMusicPlayer;
class CProcess;
class CSystemInfo;
class CThread;
class CCriticalSection;

// The platform services. Objects returned by the Create operations and by LaunchProcess
// are new and owned by the caller; the one returned by GetSystemInfo is shared.
class CSystem {
public:
    CSystem() = default;
    // When this is the installed object: destroys the global clock and uninstalls itself.
    virtual ~CSystem();
    CSystem(const CSystem&) = delete;
    CSystem& operator=(const CSystem&) = delete;

    // The installed object; when none is installed, installs a new do-nothing object
    // (without a global clock) and returns it.
    static CSystem* GetInstance();
    // Installs the object (a previous one is neither destroyed nor released, except a do-nothing
    // object that GetInstance made itself, which is destroyed), creates its
    // clock as the global clock, replacing the previous global clock, and starts it.
    static void SetInstance(CSystem* system);
    // Destroys the installed object, if any.
    static void ReleaseInstance();
    // The global clock, or null before SetInstance.
    static CClock* GetGlobalClock();

    // The seed of the shared game random generator.
    static uint32_t GetRandomSeed();
    static void SetRandomSeed(uint32_t seed);
    // The number of draws made from the shared game random generator.
    static int32_t GetRandomCount();
    static void SetRandomCount(int32_t count);

    // The global clock's time in seconds; 0.0 while no global clock exists.
    double GetTime() const;

    // A new clock.
    virtual CClock* CreateClock() = 0;
    // A new keyboard device.
    virtual CKeyboardDevice* CreateKeyboard() = 0;
    // A new mouse device for the window (a platform::WindowHandle) and the full-screen flag.
    virtual CMouseDevice* CreateMouse(void* window, int32_t flag) = 0;
    // A new sound system.
    virtual CSoundSystem* CreateSoundSystem() = 0;
    // A new music player.
    virtual CMusicPlayer* CreateMusicPlayer() = 0;
    // Starts the command line as a new process.
    virtual CProcess* LaunchProcess(const std::string& commandLine) = 0;
    // The shared system-information object.
    virtual CSystemInfo* GetSystemInfo() = 0;
    // Deletes the file; the outcome is not reported.
    virtual void DeleteFile(const std::string& path) = 0;
    // True when the path names an existing file or directory.
    virtual bool FileExists(const std::string& path) = 0;
    // Renames the file unless the new path exists; the outcome is not reported.
    virtual void RenameFile(const std::string& oldPath, const std::string& newPath) = 0;
    // Copies the file, replacing an existing target; the outcome is not reported.
    virtual void CopyFile(const std::string& existingPath, const std::string& newPath) = 0;
    // Makes the file writable; the outcome is not reported.
    virtual void SetFileAttributes(const std::string& path) = 0;
    // Creates every directory on the way to the file path.
    virtual void CreateDirectories(const std::string& path) = 0;
    // A new thread, not started; null when the services have no threads.
    virtual CThread* CreateThread() = 0;
    // A new critical section of the name; null when the services have no locks.
    virtual CCriticalSection* CreateCriticalSection(const std::string& name) = 0;
    // The names of the directory's subdirectories, sorted by name ignoring case.
    virtual CStringList ListDirectories(const std::string& directory) = 0;
    // The names of the directory's files that end with the extension (case included; an
    // empty extension takes every file), by name ignoring case or newest first.
    virtual CStringList ListFiles(const std::string& directory, const std::string& extension,
                                  bool newestFirst) = 0;
    // As ListFiles by name, leaving out every name the list holds (exact comparison).
    virtual CStringList ListFilesExcept(const std::string& directory, const CStringList& except,
                                        const std::string& extension) = 0;
    // The full path of the running executable (at most 255 characters), or empty text.
    virtual std::string GetExecutablePath() = 0;
    // The calling thread's value under the key, or empty text.
    virtual std::string GetThreadValue(const std::string& key) = 0;
    // Stores the value under the key for the calling thread.
    virtual void SetThreadValue(const std::string& key, const std::string& value) = 0;
};

// The do-nothing services object: do-nothing clocks and devices, no files, no threads,
// no locks.
class CNullSystem : public CSystem {
public:
    CClock* CreateClock() override;
    CKeyboardDevice* CreateKeyboard() override;
    CMouseDevice* CreateMouse(void* window, int32_t flag) override;
    CSoundSystem* CreateSoundSystem() override;
    CMusicPlayer* CreateMusicPlayer() override;
    CProcess* LaunchProcess(const std::string& commandLine) override;
    CSystemInfo* GetSystemInfo() override;
    void DeleteFile(const std::string&) override {}
    bool FileExists(const std::string&) override { return false; }
    void RenameFile(const std::string&, const std::string&) override {}
    void CopyFile(const std::string&, const std::string&) override {}
    void SetFileAttributes(const std::string&) override {}
    void CreateDirectories(const std::string&) override {}
    CThread* CreateThread() override { return nullptr; }
    CCriticalSection* CreateCriticalSection(const std::string&) override { return nullptr; }
    CStringList ListDirectories(const std::string&) override { return CStringList(); }
    CStringList ListFiles(const std::string&, const std::string&, bool) override { return CStringList(); }
    CStringList ListFilesExcept(const std::string&, const CStringList&, const std::string&) override {
        return CStringList();
    }
    std::string GetExecutablePath() override { return std::string(); }
    std::string GetThreadValue(const std::string&) override { return std::string(); }
    void SetThreadValue(const std::string&, const std::string&) override {}
};
