// CLobbyHashWorkers: the queue of digest checks and its threads.
#include "source/lobbyserver/lobbyhashworkers.h"

#include <chrono>

#include "source/lobbyserver/lobbypasswords.h"

// Moves digest checks from the calling thread to worker threads. Submit queues a numbered check, a
// thread in Work takes the oldest, and the result stays in m_finished until TakeFinished collects
// it; WaitForFinished takes nothing. One mutex guards the queue, results, ticket counter and stop
// flag. Several threads may finish out of order, so results are matched by ticket.
CLobbyHashWorkers::CLobbyHashWorkers(int threads) {
    for (int i = 0; i < (threads < 1 ? 1 : threads); ++i) m_threads.emplace_back([this] { Work(); });
}

CLobbyHashWorkers::~CLobbyHashWorkers() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the lock, so a worker cannot miss it between testing its condition and falling
        // asleep.
        m_stopping = true;
        m_jobs.clear();
    }
    m_jobsReady.notify_all();
    for (std::thread& thread : m_threads) thread.join();
}

uint64_t CLobbyHashWorkers::Submit(const std::string& stored, const std::string& digest) {
    uint64_t ticket = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ticket = m_nextTicket++;
        m_jobs.push_back(SJob{ticket, stored, digest});
    }
    m_jobsReady.notify_one();
    return ticket;
}

std::vector<std::pair<uint64_t, bool>> CLobbyHashWorkers::TakeFinished() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::pair<uint64_t, bool>> finished;
    finished.swap(m_finished);
    return finished;
}

bool CLobbyHashWorkers::WaitForFinished(int milliseconds) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The condition makes this return at once when results already wait, and ignores wake-ups
    // without a result.
    return m_resultsReady.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                   [this] { return !m_finished.empty(); });
}

void CLobbyHashWorkers::Work() {
    for (;;) {
        SJob job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_jobsReady.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // Tested before the queue is touched, because the destructor has emptied it and front
            // needs an element.
            if (m_stopping) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // The slow part, outside the lock.
        const bool matches = VerifyLobbyDigest(job.stored, job.digest);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished.emplace_back(job.ticket, matches);
        }
        m_resultsReady.notify_all();
    }
}
