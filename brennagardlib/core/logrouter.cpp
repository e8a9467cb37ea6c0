// The log router, the debugger-output and file targets, and the start-up of the log files.
#include "brennagardlib/core/logrouter.h"

#include <memory>
#include <vector>

#include "brennagardlib/core/discfile.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/platform/debugoutput.h"

namespace {

// One routed category.
struct CRouteEntry {
    uint32_t category;
    CLogSink* target;
    CRouteEntry* next;
};

// The routing state of the process. Plain pointers and counters, so that it is still valid while the
// installed router is deleted at process exit.
CRouteEntry** g_routeTable = nullptr;
int g_routeCount = 0;
CLogSink* g_defaultTarget = nullptr;
int g_routerCount = 0;

// The file targets of the last start-up. They live as long as the process (lines may be logged during
// its exit); a later start-up replaces them.
std::vector<CFileLogTarget*>* g_logFiles = nullptr;
// The targets that copy a category's lines into a file, owned like the files.
std::vector<CFileAndDebugLogTarget*>* g_copyTargets = nullptr;

CRouteEntry* FindRoute(uint32_t category) {
    if (!g_routeTable) return nullptr;
    for (CRouteEntry* entry = g_routeTable[category % CLogRouter::BUCKETS]; entry; entry = entry->next) {
        if (entry->category == category) return entry;
    }
    return nullptr;
}

}  // namespace

CLogRouter::CLogRouter() { ++g_routerCount; }

CLogRouter::~CLogRouter() {
    // The state is shared by every router: it goes with the last one.
    if (--g_routerCount > 0 || !g_routeTable) return;
    for (uint32_t bucket = 0; bucket < BUCKETS; ++bucket) {
        CRouteEntry* entry = g_routeTable[bucket];
        while (entry) {
            CRouteEntry* next = entry->next;
            delete entry;
            entry = next;
        }
    }
    delete[] g_routeTable;
    g_routeTable = nullptr;
    g_routeCount = 0;
}

void CLogRouter::Write(uint32_t category, const std::string& file, int32_t line, const std::string& text) {
    if (CRouteEntry* entry = FindRoute(category)) {
        entry->target->Write(category, file, line, text);
    } else if (g_defaultTarget) {
        g_defaultTarget->Write(category, file, line, text);
    }
}

void CLogRouter::SetDefaultLogTarget(CLogSink* target) {
    if (g_defaultTarget && g_defaultTarget != target) delete g_defaultTarget;
    g_defaultTarget = target;
}

CLogSink* CLogRouter::GetDefaultLogTarget() { return g_defaultTarget; }

void CLogRouter::SetLogTarget(uint32_t category, CLogSink* target) {
    if (CRouteEntry* entry = FindRoute(category)) {
        entry->target = target;
        return;
    }
    if (!g_routeTable) g_routeTable = new CRouteEntry*[BUCKETS]();
    CRouteEntry*& head = g_routeTable[category % BUCKETS];
    head = new CRouteEntry{category, target, head};
    ++g_routeCount;
}

CLogSink* CLogRouter::GetLogTarget(uint32_t category) {
    const CRouteEntry* entry = FindRoute(category);
    return entry ? entry->target : nullptr;
}

int CLogRouter::GetRouteCount() { return g_routeCount; }

std::string ShortLogFileName(const std::string& file) {
    const size_t separator = file.rfind('\\');
    return separator == std::string::npos ? file : file.substr(separator + 1);
}

void CDebugOutputLogTarget::Write(uint32_t category, const std::string& file, int32_t line,
                                  const std::string& text) {
    std::string output;
    if (const CLogCategory* known = GetLogCategoryTable().Find(category)) {
        output = known->GetName() + "[";
    } else {
        output = "UNKNOWN CATEGORY: " + std::to_string(category) + "  [";
    }
    output += ShortLogFileName(file) + ":" + std::to_string(line) + "]: " + text + "\n";
    platform::DebugOutput(output);
}

CFileLogTarget::CFileLogTarget(CFile* file) : m_file(file) {}

CFileLogTarget::~CFileLogTarget() { delete m_file; }

void CFileLogTarget::Write(uint32_t, const std::string& file, int32_t line, const std::string& text) {
    if (text == "CALL_STACK" || m_failed || !m_file) return;
    const std::string output = "[" + ShortLogFileName(file) + ":" + std::to_string(line) + "]: " + text;
    try {
        m_file->WriteString(output);
        m_file->Flush();
    } catch (const CFileException& exception) {
        // A full disc must not break every statement that logs: say so once, then drop the lines.
        m_failed = true;
        platform::DebugOutput("Log file " + m_file->GetName() + " stopped: " + exception.GetDescription() +
                              "\n");
    }
}

void CFileAndDebugLogTarget::Write(uint32_t category, const std::string& file, int32_t line,
                                   const std::string& text) {
    m_file->Write(category, file, line, text);
    m_debug.Write(category, file, line, text);
}

std::string GetLogFilePath(const std::string& prefix, const std::string& name, const std::string& postfix) {
    return "logs\\" + prefix + name + postfix + ".log";
}

CLogRouter* InstallLogRouter(const std::string& prefix, const std::string& postfix) {
    static const char* const NAMES[] = {"game", "ai",      "setup", "error",  "system",  "memory",
                                        "time", "message", "text",  "random", "graphics"};
    // The targets are made first, so that a file that cannot be opened leaves no half-built routing.
    std::vector<std::unique_ptr<CFileLogTarget>> targets;
    for (const char* name : NAMES) {
        targets.emplace_back(new CFileLogTarget(new CDiscFile(GetLogFilePath(prefix, name, postfix), true)));
    }
    CLogRouter* router = new CLogRouter;
    CLogRouter::SetDefaultLogTarget(new CDebugOutputLogTarget);
    CLogRouter::SetLogTarget(LOGCAT_KERNEL_RELEASE, targets[4].get());
    CLogRouter::SetLogTarget(LOGCAT_GAME, targets[0].get());
    CLogRouter::SetLogTarget(LOGCAT_BRENNAGARD_ERROR, targets[3].get());
    CLogRouter::SetLogTarget(LOGCAT_SETUP, targets[2].get());
    CLogRouter::SetLogTarget(LOGCAT_GRAPHICS, targets[10].get());
    // The game's own categories go to the files named after them as well, so that its errors, AI, timing,
    // memory, random draws, messaging and text warnings are kept; they still show on the diagnostic channel
    // too (only the five above used to reach a file: the game's errors were nowhere to be read after a run).
    const struct {
        uint32_t category;
        size_t file;
    } copies[] = {{LOGCAT_ERROR, 3},          {LOGCAT_AI, 1},     {LOGCAT_MEMORY, 5},
                  {LOGCAT_TIMING, 6},         {LOGCAT_RANDOM, 9}, {LOGCAT_TEXT_WARNINGS, 8},
                  {LOGCAT_MESSAGING_DEBUG, 7}};
    if (!g_copyTargets) g_copyTargets = new std::vector<CFileAndDebugLogTarget*>;
    std::vector<CFileAndDebugLogTarget*> previousCopies;
    previousCopies.swap(*g_copyTargets);
    for (const auto& copy : copies) {
        g_copyTargets->push_back(new CFileAndDebugLogTarget(targets[copy.file].get()));
        CLogRouter::SetLogTarget(copy.category, g_copyTargets->back());
    }
    // No route leads to the earlier targets any more.
    for (CFileAndDebugLogTarget* previous : previousCopies) delete previous;
    if (!g_logFiles) g_logFiles = new std::vector<CFileLogTarget*>;
    for (CFileLogTarget* previous : *g_logFiles) delete previous;
    g_logFiles->clear();
    for (std::unique_ptr<CFileLogTarget>& target : targets) g_logFiles->push_back(target.release());
    SetLogSink(router);
    return router;
}
