// The log router, its debugger-output and file targets, and the start-up that creates the log files.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/log.h"

class CFile;

// The log sink that picks one target per line: the target registered for the line's category, else
// the default target. The routing state belongs to the class (one per process), not to a router.
class CLogRouter : public CLogSink {
public:
    // Buckets of the route table, keyed by category id modulo this count.
    static constexpr uint32_t BUCKETS = 511;

    CLogRouter();
    // Frees the route table and its entries when the last router goes; deletes no target.
    ~CLogRouter() override;

    // Forwards the line unchanged to the category's target or else to the default target (a line is
    // dropped while no default target is set).
    void Write(uint32_t category, const std::string& file, int32_t line, const std::string& text) override;

    // Installs the default target, which the routing state owns; the previous one is deleted unless it
    // is the same object.
    static void SetDefaultLogTarget(CLogSink* target);
    // The default target, or null.
    static CLogSink* GetDefaultLogTarget();
    // Routes a category to a target (not owned). A category routed before gets the new target; the
    // previous target is not deleted.
    static void SetLogTarget(uint32_t category, CLogSink* target);
    // The target routed for the category, or null.
    static CLogSink* GetLogTarget(uint32_t category);
    // The number of routed categories.
    static int GetRouteCount();
};

// Writes each line, with its category's name, to the diagnostic channel (platform::DebugOutput).
class CDebugOutputLogTarget : public CLogSink {
public:
    CDebugOutputLogTarget() = default;
    // Known category: "<name>[<file>:<line>]: <text>\n"; unknown: "UNKNOWN CATEGORY: <id>  [<file>:<line>]:
    // <text>\n".
    void Write(uint32_t category, const std::string& file, int32_t line, const std::string& text) override;
};

// Writes each line into one log file, flushed after every line.
class CFileLogTarget : public CLogSink {
public:
    // Takes ownership of an open file.
    explicit CFileLogTarget(CFile* file);
    // Deletes the file, which closes it.
    ~CFileLogTarget() override;
    CFileLogTarget(const CFileLogTarget&) = delete;
    CFileLogTarget& operator=(const CFileLogTarget&) = delete;

    // Writes "[<file>:<line>]: <text>" and flushes; a text of exactly "CALL_STACK" writes nothing. When a
    // write fails the failure is reported once on the diagnostic channel and later lines are dropped.
    void Write(uint32_t category, const std::string& file, int32_t line, const std::string& text) override;
    // True once a write to the file has failed.
    bool HasFailed() const { return m_failed; }

private:
    CFile* m_file;
    bool m_failed = false;
};

// Writes each line into a log file and to the diagnostic channel both (the file target is not owned).
class CFileAndDebugLogTarget : public CLogSink {
public:
    explicit CFileAndDebugLogTarget(CFileLogTarget* file) : m_file(file) {}
    void Write(uint32_t category, const std::string& file, int32_t line, const std::string& text) override;

private:
    CFileLogTarget* m_file;
    CDebugOutputLogTarget m_debug;
};

// The part of a source-file name after its last backslash (a forward slash is no separator here).
std::string ShortLogFileName(const std::string& file);

// The path of one log file: "logs\" + prefix + name + postfix + ".log".
std::string GetLogFilePath(const std::string& prefix, const std::string& name, const std::string& postfix);

// Start-up of logging: creates the eleven log files (emptying earlier ones) in the directory "logs",
// routes "Kernel Release", "Game", "Brennagard Error", "Setup" and "Graphics" to the files "system",
// "game", "error", "setup" and "graphics", sends every other category to the diagnostic channel and
// installs the router as the global log sink, which it then is. A file that cannot be opened raises
// its CFileException ("Could not open file: " + path) and leaves the installed sink as it was.
CLogRouter* InstallLogRouter(const std::string& prefix, const std::string& postfix);
