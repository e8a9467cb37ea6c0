// Log lines, the category table and the global sink.
#include "brennagardlib/core/log.h"

#include <cstdio>
#include <cstring>

#include "brennagardlib/core/parallelpassmark.h"
#include "brennagardlib/core/taskoutbox.h"

namespace {

// Swallows every line: the sink in place until the application installs its router.
class CNullLogSink : public CLogSink {
public:
    void Write(uint32_t, const std::string&, int32_t, const std::string&) override {}
};

CLogSink* g_sink = nullptr;

// Deletes the installed sink at process exit; a line logged later finds no
// sink, creates a fresh do-nothing one and is dropped.
struct CSinkReleaser {
    ~CSinkReleaser() {
        delete g_sink;
        g_sink = nullptr;
    }
};
CSinkReleaser g_sinkReleaser;

}  // namespace

// The categories of the engine and of the game. They live here, beside `Log`,
// so that every program that logs links them in.
static const CLogCategory g_categories[] = {
    {LOGCAT_KERNEL_DEBUG, "Kernel Debug"},
    {LOGCAT_KERNEL_COARSE, "Kernel Coarse"},
    {LOGCAT_KERNEL_FINE, "Kernel Fine"},
    {LOGCAT_KERNEL_RELEASE, "Kernel Release"},
    {LOGCAT_METASERVER, "Metaserver"},
    {LOGCAT_RANDOM, "Random"},
    {LOGCAT_SYSTEM_DEBUG, "System Debug"},
    {LOGCAT_SYSTEM_COARSE, "System Coarse"},
    {LOGCAT_CLOCK_DEBUG, "Clock Debug"},
    {LOGCAT_CLOCK_COARSE, "Clock Coarse"},
    {LOGCAT_CLOCK_FINE, "Clock Fine"},
    {LOGCAT_SYSTEM_INTERFACE, "System Interface"},
    {LOGCAT_MESSAGING_DEBUG, "Messaging debug"},
    {LOGCAT_APPLICATION_DEBUG, "Application debug"},
    {LOGCAT_BRENNAGARD_ERROR, "Brennagard Error"},
    {LOGCAT_TEXT_WARNINGS, "Text warnings"},
    {LOGCAT_SETUP, "Setup"},
    {LOGCAT_AI, "AI"},
    {LOGCAT_GAME, "Game"},
    {LOGCAT_ERROR, "Error"},
    {LOGCAT_MEMORY, "Memory"},
    {LOGCAT_TIMING, "Timing"},
    {LOGCAT_GRAPHICS, "Graphics"},
};

CLogCategory::CLogCategory(uint32_t id, const char* name) : m_id(id), m_name(name) {
    GetLogCategoryTable().Register(this);
}

const CLogCategory* CLogCategoryTable::Find(uint32_t id) const {
    for (const Node* node = m_buckets[id % BUCKETS]; node; node = node->next) {
        if (node->category->GetId() == id) return node->category;
    }
    return nullptr;
}

void CLogCategoryTable::Register(const CLogCategory* category) {
    Node*& head = m_buckets[category->GetId() % BUCKETS];
    head = new Node{category, head};
    ++m_count;
}

CLogCategoryTable& GetLogCategoryTable() {
    // Never freed: categories register during static initialisation and may be
    // looked up during static destruction.
    static CLogCategoryTable* table = new CLogCategoryTable;
    return *table;
}

CLogStream CLogSink::OpenStream(const std::string& file, int32_t line, uint32_t category) {
    return CLogStream(this, file, line, category);
}

CLogStream::CLogStream(CLogSink* sink, const std::string& file, int32_t line, uint32_t category)
    : m_sink(sink), m_file(file), m_line(line), m_category(category) {}

CLogStream::CLogStream(CLogStream&& other) noexcept
    : m_stream(std::move(other.m_stream)),
      m_sink(other.m_sink),
      m_file(std::move(other.m_file)),
      m_line(other.m_line),
      m_category(other.m_category) {
    other.m_sink = nullptr;
}

CLogStream::~CLogStream() {
    if (!m_sink) return;
    // A sink must not throw out of a log statement: a failing log target would
    // otherwise abort whatever the program was doing when it logged.
    try {
        m_sink->Write(m_category, m_file, m_line, m_stream.str());
    } catch (...) {
    }
}

CLogStream& CLogStream::operator<<(const char* text) {
    if (text) m_stream.write(text, static_cast<std::streamsize>(std::strlen(text)));
    return *this;
}

namespace {

// The sink of the lines written while the thread has a task outbox: each finished line goes into the
// outbox, and reaches the installed sink when the outbox is replayed.
class CDeferringLogSink : public CLogSink {
public:
    void Write(uint32_t category, const std::string& file, int32_t line, const std::string& text) override {
        RunOrDefer([category, file, line, text] { GetLogSink()->Write(category, file, line, text); });
    }
};

}  // namespace

CLogStream Log(const std::string& file, int32_t line, uint32_t category) {
    if (GetTaskOutbox()) {
        static CDeferringLogSink deferring;
        return deferring.OpenStream(file, line, category);
    }
    // The log is shared: a line written by a task of a parallel pass lands among the others in the
    // order of the threads.
    CheckNotInParallelPass("a log line");
    return GetLogSink()->OpenStream(file, line, category);
}

CLogSink* GetLogSink() {
    if (!g_sink) g_sink = new CNullLogSink;
    return g_sink;
}

void SetLogSink(CLogSink* sink) {
    if (g_sink && g_sink != sink) delete g_sink;
    g_sink = sink;
}
