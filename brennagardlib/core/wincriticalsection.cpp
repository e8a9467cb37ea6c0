// The named critical section over the standard library's recursive mutex.
#include "brennagardlib/core/wincriticalsection.h"

#include <map>
#include <mutex>

#include "brennagardlib/core/log.h"

namespace {

const char* const SOURCE = "wincriticalsection";

// name -> the lock of the name. A map's values never move, so the locks stay in place.
typedef std::map<std::string, std::recursive_mutex> SectionTable;
// name -> number of live objects of the name.
typedef std::map<std::string, int> CountTable;

SectionTable* g_sections = nullptr;
CountTable* g_counts = nullptr;

// Guards the two tables themselves (not the named locks), so that looking a name up while
// another thread creates an object of another name stays safe.
std::mutex& TableMutex() {
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

// The lock of the name, or null when the name or the tables are gone.
std::recursive_mutex* FindSection(const std::string& name) {
    std::lock_guard<std::mutex> lock(TableMutex());
    if (!g_sections) return nullptr;
    SectionTable::iterator found = g_sections->find(name);
    return found == g_sections->end() ? nullptr : &found->second;
}

}  // namespace

CWinCriticalSection::CWinCriticalSection(const std::string& name) : m_name(name) {
    if (!TablesExist()) {
        Log(SOURCE, __LINE__, LOGCAT_KERNEL_DEBUG)
            << "Warning: Critical section created before system initialized. Memory may leak. " << std::endl;
        CreateTables();
    }
    std::lock_guard<std::mutex> lock(TableMutex());
    if (g_sections->find(m_name) == g_sections->end()) {
        (*g_counts)[m_name] = 1;
        g_sections->try_emplace(m_name);
    } else {
        ++(*g_counts)[m_name];
    }
}

CWinCriticalSection::~CWinCriticalSection() {
    std::lock_guard<std::mutex> lock(TableMutex());
    if (!g_counts) return;
    CountTable::iterator count = g_counts->find(m_name);
    if (count == g_counts->end()) return;
    if (--count->second <= 0) {
        g_counts->erase(count);
        g_sections->erase(m_name);
    }
}

bool CWinCriticalSection::TryEnter() {
    std::recursive_mutex* section = FindSection(m_name);
    return section && section->try_lock();
}

void CWinCriticalSection::Enter() {
    if (std::recursive_mutex* section = FindSection(m_name)) section->lock();
}

void CWinCriticalSection::Leave() {
    if (std::recursive_mutex* section = FindSection(m_name)) section->unlock();
}

bool CWinCriticalSection::TablesExist() {
    std::lock_guard<std::mutex> lock(TableMutex());
    return g_sections != nullptr;
}

void CWinCriticalSection::CreateTables() {
    std::lock_guard<std::mutex> lock(TableMutex());
    if (g_sections) return;
    g_sections = new SectionTable;
    g_counts = new CountTable;
}

void CWinCriticalSection::DestroyTables() {
    std::lock_guard<std::mutex> lock(TableMutex());
    delete g_sections;
    delete g_counts;
    g_sections = nullptr;
    g_counts = nullptr;
}

int CWinCriticalSection::GetNameCount(const std::string& name) {
    std::lock_guard<std::mutex> lock(TableMutex());
    if (!g_counts) return 0;
    CountTable::const_iterator found = g_counts->find(name);
    return found == g_counts->end() ? 0 : found->second;
}
