// Log lines and categories: the one entry point `Log` through which every
// message of the program passes, and the global sink that receives the lines.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

// Category ids. Ids below 65536 belong to the engine, ids from 65536 up to the game.
enum : uint32_t {
    LOGCAT_KERNEL_DEBUG = 0,
    LOGCAT_KERNEL_COARSE = 1,
    LOGCAT_KERNEL_FINE = 2,
    LOGCAT_KERNEL_RELEASE = 3,
    LOGCAT_METASERVER = 4,
    LOGCAT_RANDOM = 5,
    LOGCAT_SYSTEM_DEBUG = 0x101,
    LOGCAT_SYSTEM_COARSE = 0x102,
    LOGCAT_CLOCK_DEBUG = 0x104,
    LOGCAT_CLOCK_COARSE = 0x105,
    LOGCAT_CLOCK_FINE = 0x106,
    LOGCAT_SYSTEM_INTERFACE = 0x107,
    LOGCAT_MESSAGING_DEBUG = 0x301,
    LOGCAT_APPLICATION_DEBUG = 0x302,
    LOGCAT_BRENNAGARD_ERROR = 0x1000,
    LOGCAT_TEXT_WARNINGS = 0xF00D,
    LOGCAT_SETUP = 0x10000,
    LOGCAT_AI = 0x10001,
    LOGCAT_GAME = 0x10002,
    LOGCAT_ERROR = 0x10003,
    LOGCAT_MEMORY = 0x10004,
    LOGCAT_TIMING = 0x10005,
    LOGCAT_GRAPHICS = 0x10006,
};

// A named category. Every category is a global object that registers itself
// in the category table when it is constructed; it is never unregistered.
class CLogCategory {
public:
    CLogCategory(uint32_t id, const char* name);
    uint32_t GetId() const { return m_id; }
    const std::string& GetName() const { return m_name; }

private:
    uint32_t m_id;
    std::string m_name;
};

// The category table: 511 buckets keyed by id modulo 511, newest registration first.
class CLogCategoryTable {
public:
    static constexpr uint32_t BUCKETS = 511;
    // The category registered last under the id, or null when none is.
    const CLogCategory* Find(uint32_t id) const;
    int GetCount() const { return m_count; }
    void Register(const CLogCategory* category);

private:
    struct Node {
        const CLogCategory* category;
        Node* next;
    };
    Node* m_buckets[BUCKETS] = {};
    int m_count = 0;
};

// Returns the category table, creating it on first use.
CLogCategoryTable& GetLogCategoryTable();

class CLogStream;

// The abstract receiver of finished log lines.
class CLogSink {
public:
    virtual ~CLogSink() = default;
    // Receives one finished line: its category, source file, source line and text.
    virtual void Write(uint32_t category, const std::string& file, int32_t line, const std::string& text) = 0;
    // Starts a line bound to this sink.
    CLogStream OpenStream(const std::string& file, int32_t line, uint32_t category);
};

// One log line being built. Streamed values go through the standard formatted
// operators; the finished text is handed to the sink when the line is destroyed.
class CLogStream {
public:
    CLogStream(CLogSink* sink, const std::string& file, int32_t line, uint32_t category);
    CLogStream(CLogStream&& other) noexcept;
    CLogStream(const CLogStream&) = delete;
    CLogStream& operator=(const CLogStream&) = delete;
    ~CLogStream();

    // A zero-terminated string is appended unformatted (width and fill do not apply).
    CLogStream& operator<<(const char* text);
    CLogStream& operator<<(std::ostream& (*manipulator)(std::ostream&)) {
        m_stream << manipulator;
        return *this;
    }
    CLogStream& operator<<(std::ios_base& (*manipulator)(std::ios_base&)) {
        m_stream << manipulator;
        return *this;
    }
    template <typename T>
    CLogStream& operator<<(const T& value) {
        m_stream << value;
        return *this;
    }

private:
    std::ostringstream m_stream;
    CLogSink* m_sink;
    std::string m_file;
    int32_t m_line;
    uint32_t m_category;
};

// Starts a log line from the caller's source file name, line and category.
CLogStream Log(const std::string& file, int32_t line, uint32_t category);

// The installed sink; installs and returns a do-nothing sink when none is installed.
CLogSink* GetLogSink();

// Installs the sink (which may be null), deleting the previous one unless it is the same object.
void SetLogSink(CLogSink* sink);
