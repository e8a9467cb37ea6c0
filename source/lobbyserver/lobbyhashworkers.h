// CLobbyHashWorkers: a few threads that check login digests against their stored hashes, so that the
// slow hash never holds up the lobby server's serving loop.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class CLobbyHashWorkers {
public:
    // Starts the threads (at least one).
    explicit CLobbyHashWorkers(int threads);
    // Stops the threads once each has ended the check it is on; checks not begun are dropped.
    ~CLobbyHashWorkers();
    CLobbyHashWorkers(const CLobbyHashWorkers&) = delete;
    CLobbyHashWorkers& operator=(const CLobbyHashWorkers&) = delete;

    // Queues the check of the digest against the stored hash; its ticket (from 1, in order).
    uint64_t Submit(const std::string& stored, const std::string& digest);
    // The checks ended since the last call: ticket and whether the digest matched, in the order they
    // ended.
    std::vector<std::pair<uint64_t, bool>> TakeFinished();
    // Blocks until a check has ended (or the time has passed); false when none ended in the time.
    bool WaitForFinished(int milliseconds);

private:
    struct SJob {
        uint64_t ticket;
        std::string stored;
        std::string digest;
    };
    void Work();

    std::mutex m_mutex;
    std::condition_variable m_jobsReady;
    std::condition_variable m_resultsReady;
    std::deque<SJob> m_jobs;
    std::vector<std::pair<uint64_t, bool>> m_finished;
    uint64_t m_nextTicket = 1;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};
