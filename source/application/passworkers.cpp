// The pool of the parallel passes' threads. A pass is published by a store, in one word per thread's
// block, of its number with the block's next chunk to claim and its end; a thread claims a chunk by a
// compare-and-swap of that word, which fails once the pass has changed, so that a worker that comes late
// to a pass never runs a chunk of the next one. The caller counts the chunks that ended and returns at the
// last: it never waits for a worker that has not come.
#include "source/application/passworkers.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// How long a worker spins for the next pass before it sleeps: while a CPassWorkersAwake lives, a few
// milliseconds (the serial steps between two passes of the day take less, a frame drawn between them
// may take more); otherwise a tenth of a millisecond, for passes that follow one another closely.
constexpr std::chrono::microseconds AWAKE_SPIN{4000};
constexpr std::chrono::microseconds IDLE_SPIN{100};
// How long a thread spins on the processor alone before it yields between its looks. Chosen by
// measurement (bench/daily_bench.cpp, all threads on a machine shared with other work, days alternating
// with the scheduler's passes in one run: yielding from 0 or 20 microseconds on took a fifth off the
// parallel passes, spinning without yielding made them slower than the scheduler's).
constexpr std::chrono::microseconds YIELD_AFTER{20};
// The spins between two looks at the clock.
constexpr uint32_t SPINS_PER_CLOCK_READ = 64;
// The most workers the pool starts.
constexpr size_t MAX_WORKERS = 255;

// One step of a spin: tells the processor that the thread waits (less power, and the sibling of a
// shared core runs faster).
inline void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// The chunks [next, end) of a pass that fall to one thread first, the next one claimed first; a thread
// that has run its own claims from the others' in turn. The pass's number, the next chunk and the end are
// one word, so that a claim is taken against all three at once: a thread that read the word of an ended
// pass fails its claim whatever the caller has since written, and never runs a chunk of a later pass with
// the bounds of an earlier one (or the reverse). On a line of its own: the threads claim from their own
// blocks at once.
struct alignas(64) SBlock {
    std::atomic<uint64_t> claim{0};
};

// The claim word: the pass's number (its low PASS_BITS), the next chunk and the end.
constexpr unsigned CHUNK_BITS = 20;
constexpr unsigned PASS_BITS = 64 - 2 * CHUNK_BITS;
constexpr uint64_t CHUNK_MASK = (uint64_t{1} << CHUNK_BITS) - 1;
constexpr uint64_t PASS_MASK = (uint64_t{1} << PASS_BITS) - 1;
// The most chunks a pass shares out; a longer pass runs on the calling thread alone.
constexpr size_t MAX_CHUNKS = CHUNK_MASK;

constexpr uint64_t PackClaim(uint32_t pass, uint64_t next, uint64_t end) {
    return (pass & PASS_MASK) << (2 * CHUNK_BITS) | next << CHUNK_BITS | end;
}
constexpr bool IsOfPass(uint64_t claim, uint32_t pass) {
    return claim >> (2 * CHUNK_BITS) == (pass & PASS_MASK);
}
constexpr uint64_t NextChunk(uint64_t claim) { return claim >> CHUNK_BITS & CHUNK_MASK; }
constexpr uint64_t EndChunk(uint64_t claim) { return claim & CHUNK_MASK; }

class CPassWorkers {
public:
    // Never destroyed: its workers sleep through the program's exit, and a pass made by a destructor at
    // exit still finds the pool.
    static CPassWorkers& Get() {
        static CPassWorkers* const pool = new CPassWorkers;
        return *pool;
    }

    CPassWorkers() = default;
    CPassWorkers(const CPassWorkers&) = delete;
    CPassWorkers& operator=(const CPassWorkers&) = delete;

    // Runs the job with up to `helpers` workers; false (nothing run) when another job is running.
    bool TryRun(const SPassJob& job, size_t helpers) {
        if (m_busy.exchange(true, std::memory_order_acquire)) return false;
        helpers = StartWorkers(helpers);
        const size_t grain = job.grain > 0 ? job.grain : 1;
        const size_t chunks = (job.count - job.first + grain - 1) / grain;
        if (chunks > MAX_CHUNKS) {
            m_busy.store(false, std::memory_order_release);
            return false;
        }
        m_run.store(job.run, std::memory_order_relaxed);
        m_context.store(job.context, std::memory_order_relaxed);
        m_first.store(job.first, std::memory_order_relaxed);
        m_count.store(job.count, std::memory_order_relaxed);
        m_grain.store(grain, std::memory_order_relaxed);
        m_helpers.store(helpers, std::memory_order_relaxed);
        m_done.store(0, std::memory_order_relaxed);
        const uint32_t pass = m_pass.load(std::memory_order_relaxed) + 1;
        // Each thread's share is a run of consecutive chunks, the same run from one pass to the next over
        // the same list: a thread then visits the records that it brought into its cache in the day's
        // earlier passes, and the threads write next to each other's positions only at the ends of runs.
        const size_t threads = helpers + 1;
        for (size_t t = 0; t < threads; ++t) {
            m_blocks[t].claim.store(PackClaim(pass, chunks * t / threads, chunks * (t + 1) / threads),
                                    std::memory_order_release);
        }
        m_pass.store(pass, std::memory_order_seq_cst);
        WakeSleepers();
        RunChunks(pass, 0);
        Wait([this, chunks] { return m_done.load(std::memory_order_acquire) == chunks; });
        m_busy.store(false, std::memory_order_release);
        if (m_failed.load(std::memory_order_relaxed)) {
            std::exception_ptr error = m_error;
            m_error = nullptr;
            m_failed.store(false, std::memory_order_relaxed);
            std::rethrow_exception(error);
        }
        return true;
    }

    void KeepAwake(bool awake) {
        if (awake) {
            m_awake.fetch_add(1, std::memory_order_seq_cst);
            m_wakeCalls.fetch_add(1, std::memory_order_seq_cst);
            WakeSleepers();
        } else {
            m_awake.fetch_sub(1, std::memory_order_seq_cst);
        }
    }

private:
    // Starts workers up to `wanted` (as far as the system lets); returns how many there are, at most
    // `wanted`.
    size_t StartWorkers(size_t wanted) {
        if (wanted > MAX_WORKERS) wanted = MAX_WORKERS;
        while (m_threads.size() < wanted) {
            const size_t index = m_threads.size();
            try {
                m_threads.emplace_back([this, index] { WorkerLoop(index); });
            } catch (const std::system_error&) {
                break;
            }
        }
        return m_threads.size() < wanted ? m_threads.size() : wanted;
    }

    // Wakes the sleeping workers when there are any.
    void WakeSleepers() {
        if (m_sleepers.load(std::memory_order_seq_cst) == 0) return;
        // Taking the lock waits for a worker between its count as a sleeper and its wait.
        { const std::lock_guard<std::mutex> lock(m_sleepLock); }
        m_wake.notify_all();
    }

    // Spins until `done` holds, yielding between its looks after the first microseconds (a worker that
    // holds the last chunk may be waiting for a core).
    template <typename Done>
    static void Wait(Done done) {
        const auto since = std::chrono::steady_clock::now();
        for (uint32_t spins = 1; !done(); ++spins) {
            Relax();
            if (spins % SPINS_PER_CLOCK_READ == 0 && std::chrono::steady_clock::now() - since > YIELD_AFTER)
                std::this_thread::yield();
        }
    }

    void WorkerLoop(size_t index) {
        uint32_t seen = m_pass.load(std::memory_order_acquire);
        for (;;) {
            seen = WaitForPass(seen, index);
            if (index < m_helpers.load(std::memory_order_relaxed)) RunChunks(seen, index + 1);
        }
    }

    // Waits until a pass other than `seen` is published; returns its number.
    uint32_t WaitForPass(uint32_t seen, size_t index) {
        auto since = std::chrono::steady_clock::now();
        uint32_t spins = 0;
        for (;;) {
            const uint32_t pass = m_pass.load(std::memory_order_acquire);
            if (pass != seen) return pass;
            Relax();
            if (++spins % SPINS_PER_CLOCK_READ != 0) continue;
            // A worker that the last pass did not take sleeps at once when the day's part is not awake.
            // The wake calls are counted before the look at the awake count: a call made after it keeps the
            // worker from sleeping.
            const uint32_t wakeCalls = m_wakeCalls.load(std::memory_order_seq_cst);
            const bool awake = m_awake.load(std::memory_order_seq_cst) > 0 &&
                               index < m_helpers.load(std::memory_order_relaxed);
            const auto waited = std::chrono::steady_clock::now() - since;
            if (waited < (awake ? AWAKE_SPIN : IDLE_SPIN)) {
                // Past the first microseconds the core is offered to any other thread that waits for it:
                // a worker that took its whole share of the processor spinning would be the first to be
                // set aside when the machine is busy, in the middle of a pass.
                if (waited > YIELD_AFTER) std::this_thread::yield();
                continue;
            }
            std::unique_lock<std::mutex> lock(m_sleepLock);
            m_sleepers.fetch_add(1, std::memory_order_seq_cst);
            m_wake.wait(lock, [this, seen, wakeCalls] {
                return m_pass.load(std::memory_order_seq_cst) != seen ||
                       m_wakeCalls.load(std::memory_order_seq_cst) != wakeCalls;
            });
            m_sleepers.fetch_sub(1, std::memory_order_seq_cst);
            since = std::chrono::steady_clock::now();
            spins = 0;
        }
    }

    // Runs the chunks of the pass that the thread of the block `own` claims: its own block's first, then
    // the other blocks' in turn, until none is left (or the pass is no longer the current one).
    void RunChunks(uint32_t pass, size_t own) {
        // Read after the pass was seen, the count may be a later pass's: the claims then fail.
        const size_t threads = m_helpers.load(std::memory_order_relaxed) + 1;
        for (size_t k = 0; k < threads; ++k) {
            const size_t index = own + k < threads ? own + k : own + k - threads;
            if (!RunBlock(pass, m_blocks[index])) return;
        }
    }

    // Claims and runs the chunks left in the block; false when the pass is no longer the current one.
    bool RunBlock(uint32_t pass, SBlock& block) {
        uint64_t claim = block.claim.load(std::memory_order_acquire);
        for (;;) {
            if (!IsOfPass(claim, pass)) return false;
            const uint64_t chunk = NextChunk(claim);
            if (chunk >= EndChunk(claim)) return true;
            if (!block.claim.compare_exchange_weak(claim, claim + (uint64_t{1} << CHUNK_BITS),
                                                   std::memory_order_acq_rel, std::memory_order_acquire))
                continue;
            // The claim holds the pass open: its job stays as published until this chunk is counted.
            const size_t grain = m_grain.load(std::memory_order_relaxed);
            const size_t count = m_count.load(std::memory_order_relaxed);
            const size_t begin = m_first.load(std::memory_order_relaxed) + chunk * grain;
            const size_t end = count - begin < grain ? count : begin + grain;
            try {
                m_run.load(std::memory_order_relaxed)(m_context.load(std::memory_order_relaxed), begin, end);
            } catch (...) {
                if (!m_failed.exchange(true, std::memory_order_relaxed)) m_error = std::current_exception();
            }
            m_done.fetch_add(1, std::memory_order_release);
            claim = block.claim.load(std::memory_order_acquire);
        }
    }

    std::vector<std::thread> m_threads;
    // The current pass, written by the caller before it publishes the pass.
    std::atomic<void (*)(void*, size_t, size_t)> m_run{nullptr};
    std::atomic<void*> m_context{nullptr};
    std::atomic<size_t> m_first{0};
    std::atomic<size_t> m_count{0};
    std::atomic<size_t> m_grain{1};
    // The workers that the pass takes (those of a lower index).
    std::atomic<size_t> m_helpers{0};
    // The chunks of each thread of the pass: the calling thread's first, then the workers' by index.
    std::unique_ptr<SBlock[]> m_blocks{new SBlock[MAX_WORKERS + 1]};
    // The chunks of the pass that ended.
    alignas(64) std::atomic<uint32_t> m_done{0};
    // The number of the last pass published, which the waiting workers watch.
    alignas(64) std::atomic<uint32_t> m_pass{0};
    std::atomic<int> m_awake{0};
    std::atomic<uint32_t> m_wakeCalls{0};
    std::atomic<int> m_sleepers{0};
    std::atomic<bool> m_busy{false};
    // The first exception a chunk of the pass threw.
    std::atomic<bool> m_failed{false};
    std::exception_ptr m_error;
    std::mutex m_sleepLock;
    std::condition_variable m_wake;
};

}  // namespace

void RunPassJob(const SPassJob& job, size_t threads) {
    if (job.first >= job.count) return;
    if (threads > 1 && CPassWorkers::Get().TryRun(job, threads - 1)) return;
    job.run(job.context, job.first, job.count);
}

CPassWorkersAwake::CPassWorkersAwake() { CPassWorkers::Get().KeepAwake(true); }

CPassWorkersAwake::~CPassWorkersAwake() { CPassWorkers::Get().KeepAwake(false); }
