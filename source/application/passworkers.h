// The threads of the daily update's parallel passes: a pool of our own, which the calling thread joins in
// each pass. A pass is cut into chunks of consecutive positions that the threads claim one by one; the
// caller returns when every chunk has ended. While a CPassWorkersAwake lives (the parallel part of the
// daily update), the workers wait for the next pass by spinning, so that a pass costs a store and a join
// rather than a wake-up of each thread (tens of microseconds on a virtual machine); otherwise they sleep
// after a short while.
#pragma once

#include <cstddef>

// One pass: `run` is given the context and a chunk [begin, end) of the positions [first, count), cut into
// chunks of `grain` positions (the last may be shorter).
struct SPassJob {
    void (*run)(void* context, size_t begin, size_t end);
    void* context;
    size_t first;
    size_t count;
    size_t grain;
};

// Runs the job on the calling thread and up to `threads` - 1 workers (started at the first need); returns
// when every chunk has ended. A job started from inside a chunk, or while another thread's job runs, runs
// on the calling thread alone. An exception thrown by a chunk is thrown again here once every chunk has
// ended (the first one, when several throw).
void RunPassJob(const SPassJob& job, size_t threads);

// While one lives, the workers wait for the next pass by spinning (up to a few milliseconds without a
// pass, after which they sleep until one comes). Made on the thread that runs the passes.
class CPassWorkersAwake {
public:
    CPassWorkersAwake();
    ~CPassWorkersAwake();
    CPassWorkersAwake(const CPassWorkersAwake&) = delete;
    CPassWorkersAwake& operator=(const CPassWorkersAwake&) = delete;
};
