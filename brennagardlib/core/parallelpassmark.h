// CParallelPassMark: the per-thread mark of a task of a parallel pass of the daily update, and the check
// that every shared write makes against it.
#pragma once

#include <cstdint>

// A task of a parallel pass may write only the object it visits; a draw from the shared generator, a
// change to a shared list or counter, a posted message or a log line there would make the world (or
// the log) depend on the order of the threads. Those writes call CheckNotInParallelPass, which reports
// one made while the calling thread carries the mark: in builds without NDEBUG it aborts with a message
// naming the write; otherwise it counts the write and writes the first reports to the standard error
// (not to the log, which is itself shared), and the write goes ahead.

// True while the calling thread runs a task of a parallel pass.
bool IsInParallelPass();

// Sets the calling thread's mark for its lifetime and restores the previous value at its end.
class CParallelPassMark {
public:
    CParallelPassMark();
    ~CParallelPassMark();
    CParallelPassMark(const CParallelPassMark&) = delete;
    CParallelPassMark& operator=(const CParallelPassMark&) = delete;

private:
    bool m_previous;
};

// Reports the write named by `what` (a phrase such as "a log line") when the calling thread carries the
// mark; does nothing otherwise.
void CheckNotInParallelPass(const char* what);

// The number of shared writes reported inside parallel passes since the program started (builds with
// NDEBUG only: the others abort at the first).
int64_t GetParallelPassWriteCount();
