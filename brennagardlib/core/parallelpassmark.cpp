// CParallelPassMark and the check of the shared writes against it.
#include "brennagardlib/core/parallelpassmark.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

// The calling thread's mark.
thread_local bool t_inParallelPass = false;

// The reports so far; only the first MAX_WRITTEN_REPORTS are written, so that a write made for every
// character every day does not flood the output.
std::atomic<int64_t> g_reportCount{0};
constexpr int64_t MAX_WRITTEN_REPORTS = 16;

}  // namespace

bool IsInParallelPass() { return t_inParallelPass; }

CParallelPassMark::CParallelPassMark() : m_previous(t_inParallelPass) { t_inParallelPass = true; }

CParallelPassMark::~CParallelPassMark() { t_inParallelPass = m_previous; }

void CheckNotInParallelPass(const char* what) {
    if (!t_inParallelPass) return;
    const int64_t count = ++g_reportCount;
#ifdef NDEBUG
    if (count > MAX_WRITTEN_REPORTS) return;
    // One call per line: the standard error's lock keeps lines of different threads whole.
    std::fprintf(stderr, "Shared write inside a parallel pass of the daily update: %s%s\n", what ? what : "?",
                 count == MAX_WRITTEN_REPORTS ? " (further ones are counted, not written)" : "");
#else
    (void)count;
    std::fprintf(stderr, "Shared write inside a parallel pass of the daily update: %s\n", what ? what : "?");
    std::fflush(stderr);
    std::abort();
#endif
}

int64_t GetParallelPassWriteCount() { return g_reportCount.load(); }
