// The platform-services object over the platform layer.
#include "brennagardlib/core/winsystem.h"

#include "brennagardlib/core/com.h"
#include "brennagardlib/core/directinput.h"
#include "brennagardlib/core/discfile.h"
#include "brennagardlib/core/highprefwinclock.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/musicplayer.h"
#include "brennagardlib/core/process.h"
#include "brennagardlib/core/sdlmusicplayer.h"
#include "brennagardlib/core/sdlsoundsystem.h"
#include "brennagardlib/core/soundsystem.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/core/wincriticalsection.h"
#include "brennagardlib/core/winsysteminfo.h"
#include "brennagardlib/core/winthread.h"
#include "brennagardlib/platform/filesystem.h"

namespace {

// Implements the platform services by forwarding to the platform layer and by handing out new
// devices, players, threads and locks as raw pointers that it does not keep. When no audio device
// exists, silent objects take the place of the real ones, so callers get a usable pointer either
// way. Directory listings pass through shared helpers that filter entries and keep names sorted
// while they are inserted. One named critical section, made in the constructor, guards both the
// per-thread values and the installation of the system information object. The lock's name tables
// must exist before it and outlive it.
const char* const SOURCE = "winsystem";

// Holds a critical section for the lifetime of the guard.
class CSectionGuard {
public:
    // A null section is accepted and means no locking at all. Copying is deleted because a second
    // guard would call Leave without an Enter of its own.
    explicit CSectionGuard(CCriticalSection* section) : m_section(section) {
        if (m_section) m_section->Enter();
    }
    ~CSectionGuard() {
        if (m_section) m_section->Leave();
    }
    CSectionGuard(const CSectionGuard&) = delete;
    CSectionGuard& operator=(const CSectionGuard&) = delete;

private:
    CCriticalSection* m_section;
};

// Byte-by-byte comparison of the two names lowered with the Windows-1252 case mapping.
int CompareLowered(const std::string& a, const std::string& b) {
    size_t length = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < length; ++i) {
        // Bytes are compared as unsigned, so characters above 127 sort after the ASCII ones
        // whether or not plain char is signed.
        unsigned char ca = static_cast<unsigned char>(ToLower1252(a[i]));
        unsigned char cb = static_cast<unsigned char>(ToLower1252(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    // With an equal common part the shorter name comes first: "Save" sorts before "save1". Digits
    // are compared as characters, so "save10" sorts before "save9".
    return a.size() < b.size() ? -1 : 1;
}

// Puts the name after the last name that is strictly smaller (so before names equal to it).
void InsertByName(std::vector<std::string>& names, const std::string& name) {
    // The list must already be sorted by CompareLowered. Names that differ only in case count as
    // equal and are both kept: adding "B" to "a", "b" gives "a", "B", "b".
    std::vector<std::string>::iterator place = names.begin();
    while (place != names.end() && CompareLowered(*place, name) < 0) ++place;
    names.insert(place, name);
}

// True when the name ends with the extension exactly; an empty extension takes every name.
bool HasExtension(const std::string& name, const std::string& extension) {
    if (extension.empty()) return true;
    // Without this test the unsigned subtraction below would wrap around for a name shorter than
    // the extension.
    if (name.size() < extension.size()) return false;
    // Case matters here, unlike in the sorting, and no dot is implied: ".txt" refuses "a.TXT",
    // while "txt" also accepts "mytxt".
    return name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
}

CStringList ToStringList(const std::vector<std::string>& names) {
    CStringList list;
    for (const std::string& name : names) list.PushBack(name);
    return list;
}

// The files of the directory that end with the extension and are not in the except list
// (when one is given), sorted by name.
std::vector<std::string> FilesByName(const std::string& directory, const std::string& extension,
                                     const CStringList* except) {
    std::vector<std::string> names;
    for (const platform::DirectoryEntry& entry : platform::ReadDirectory(directory)) {
        if (entry.m_isDirectory || !HasExtension(entry.m_name, extension)) continue;
        if (except && except->Find(entry.m_name)) continue;
        InsertByName(names, entry.m_name);
    }
    return names;
}

}  // namespace

CWinSystem::CWinSystem() {
    // The tables come before the first lock; otherwise the critical section's constructor would
    // create them itself and log a warning.
    if (!CWinCriticalSection::TablesExist()) CWinCriticalSection::CreateTables();
    m_lock = CreateCriticalSection("BRENNAGARD_SYSTEM_MUTEX");
}

CWinSystem::~CWinSystem() {
    // The lock goes before the tables because its destructor looks its name up in them, and
    // DestroyTables requires that every critical section is gone.
    delete m_lock;
    m_lock = nullptr;
    CWinCriticalSection::DestroyTables();
    m_threadValues.clear();
}

CClock* CWinSystem::CreateClock() { return new CHighPrefWinClock; }

CKeyboardDevice* CWinSystem::CreateKeyboard() { return new CWindowKeyboard; }

CMouseDevice* CWinSystem::CreateMouse(void* window, int32_t fullScreen) {
    // The cast from void* checks nothing, so the caller must pass a platform::SWindow pointer. Any
    // nonzero fullScreen counts as true.
    return new CWindowMouse(static_cast<platform::SWindow*>(window), fullScreen != 0);
}

CSoundSystem* CWinSystem::CreateSoundSystem() {
    CComInitializer::GetInstance();
    CSdlSoundSystem* system = new CSdlSoundSystem;
    if (system->HasDevice()) return system;
    // Without an audio device nothing could play: the silent system takes its place.
    delete system;
    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE) << "No audio device: sound effects are silent" << std::endl;
    return new CSilentSoundSystem;
}

CMusicPlayer* CWinSystem::CreateMusicPlayer() {
    CSdlMusicPlayer* player = new CSdlMusicPlayer;
    if (player->HasDevice()) return player;
    delete player;
    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE) << "No audio device: music is silent" << std::endl;
    return new CSilentMusicPlayer;
}

CProcess* CWinSystem::LaunchProcess(const std::string& commandLine) { return new CWinProcess(commandLine); }

CSystemInfo* CWinSystem::GetSystemInfo() {
    CSectionGuard guard(m_lock);
    // The placeholder is replaced on the first request; a later call finds the real object and
    // keeps it, as it would any other instance already set. The test and the replacement share one
    // lock, so two threads calling this cannot both install an object.
    if (dynamic_cast<CNullSystemInfo*>(CSystemInfo::GetInstance()))
        CSystemInfo::SetInstance(new CWinSystemInfo);
    return CSystemInfo::GetInstance();
}

void CWinSystem::DeleteFile(const std::string& path) { platform::DeleteFile(path); }

// Passing through c_str means that a path with an embedded null character is tested only up to
// that character.
bool CWinSystem::FileExists(const std::string& path) { return FileExists(path.c_str()); }

// A null path gives false before any conversion to the platform call's argument.
bool CWinSystem::FileExists(const char* path) { return path && platform::PathExists(path); }

void CWinSystem::RenameFile(const std::string& oldPath, const std::string& newPath) {
    platform::RenameFile(oldPath, newPath);
}

void CWinSystem::CopyFile(const std::string& existingPath, const std::string& newPath) {
    platform::CopyFile(existingPath, newPath);
}

void CWinSystem::SetFileAttributes(const std::string& path) { platform::MakeWritable(path); }

void CWinSystem::CreateDirectories(const std::string& path) { CDiscFile::CreateDirectories(path); }

// The thread is not running yet: the caller sets its work with SetRunnable and then calls Start.
CThread* CWinSystem::CreateThread() { return new CWinThread; }

CCriticalSection* CWinSystem::CreateCriticalSection(const std::string& name) {
    // Each call gives a separate object, but objects of one name share one re-entrant lock, which
    // lasts until the last of them is deleted.
    return new CWinCriticalSection(name);
}

CStringList CWinSystem::ListDirectories(const std::string& directory) {
    std::vector<std::string> names;
    for (const platform::DirectoryEntry& entry : platform::ReadDirectory(directory)) {
        if (!entry.m_isDirectory || entry.m_name == "." || entry.m_name == "..") continue;
        InsertByName(names, entry.m_name);
    }
    return ToStringList(names);
}

CStringList CWinSystem::ListFiles(const std::string& directory, const std::string& extension,
                                  bool newestFirst) {
    if (!newestFirst) return ToStringList(FilesByName(directory, extension, nullptr));

    // Ascending by time, a new entry before the first one of equal or greater time; read
    // from the end, so the newest comes first and equal times keep the order found.
    std::vector<std::pair<int32_t, std::string>> byTime;
    for (const platform::DirectoryEntry& entry : platform::ReadDirectory(directory)) {
        if (entry.m_isDirectory || !HasExtension(entry.m_name, extension)) continue;
        int32_t time = static_cast<int32_t>(entry.m_writeTime);
        std::vector<std::pair<int32_t, std::string>>::iterator place = byTime.begin();
        while (place != byTime.end() && place->first < time) ++place;
        // For files a, b, c read with times 5, 9, 5, the list becomes c, a, b; read backwards it
        // gives b, a, c.
        byTime.insert(place, std::make_pair(time, entry.m_name));
    }
    CStringList list;
    for (auto entry = byTime.rbegin(); entry != byTime.rend(); ++entry) list.PushBack(entry->second);
    return list;
}

CStringList CWinSystem::ListFilesExcept(const std::string& directory, const CStringList& except,
                                        const std::string& extension) {
    return ToStringList(FilesByName(directory, extension, &except));
}

std::string CWinSystem::GetExecutablePath() {
    std::string path = platform::GetExecutablePath();
    if (path.size() > 255) path.resize(255);
    return path;
}

// An empty result means that the thread has no values, that the key is missing, or that an empty
// value was stored. The value is copied while the lock is held, so later changes do not affect it.
std::string CWinSystem::GetThreadValue(const std::string& key) {
    CSectionGuard guard(m_lock);
    std::thread::id self = std::this_thread::get_id();
    for (const auto& thread : m_threadValues) {
        if (thread.first != self) continue;
        for (const auto& pair : thread.second) {
            if (pair.first == key) return pair.second;
        }
        // A thread has at most one entry, since SetThreadValue adds one only after finding none,
        // so the search can stop here.
        break;
    }
    return std::string();
}

void CWinSystem::SetThreadValue(const std::string& key, const std::string& value) {
    CSectionGuard guard(m_lock);
    std::thread::id self = std::this_thread::get_id();
    ValueList* values = nullptr;
    for (auto& thread : m_threadValues) {
        if (thread.first == self) {
            values = &thread.second;
            break;
        }
    }
    if (!values) {
        m_threadValues.emplace_back(self, ValueList());
        // The pointer is taken after the append, since growing the container may move its
        // elements, and it is used only while the lock is held.
        values = &m_threadValues.back().second;
    }
    for (auto& pair : *values) {
        if (pair.first == key) {
            // Overwriting in place keeps each key once per thread, which lets GetThreadValue
            // return the first match.
            pair.second = value;
            return;
        }
    }
    values->emplace_back(key, value);
}
