// CLocalHost: the single-player endpoint, which orders its own session's commands.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include <tbb/concurrent_queue.h>

#include "brennagardlib/session/nethost.h"

// The endpoint of a single-player session. A posted command that is valid is stamped with the session
// tick, given the next identity of the endpoint's counter unless it is targeted asynchronous, and
// queued as a copy read back from its binary form (so that single player runs commands through the
// same form as the network); the next Update releases the queue into the ready list and advances the
// session tick by one.
//
// Commands may be posted from any thread: the queue is a concurrent multi-producer queue and the
// identity is taken with an atomic increment. A post reaches this endpoint's own queue only, never that
// of another single-player session in the same process.
class CLocalHost : public CNetHost {
public:
    // The endpoint of the session (which may be set later with SetSession).
    explicit CLocalHost(CSession* session = nullptr);
    // Deletes the commands still queued.
    ~CLocalHost() override;

    // Deletes a command whose IsValid answers false; stamps, numbers and queues a re-read copy of the
    // others (a type without a registered prototype cannot be read back and is lost with a log line).
    // The posted command is deleted.
    void PostCommand(std::unique_ptr<CCommand> command) override;
    // Moves the queued commands, in order, to the ready list and advances the session tick; `hold`
    // changes nothing here.
    void Update(bool hold) override;
    // Puts the session in state 4 (running); true.
    bool Connect(bool rejoin, int32_t value) override;
    // Puts the session in state 0 (not connected).
    void Disconnect(int32_t milliseconds) override;
    // 3 (this machine hosts) at once.
    int32_t FindHost(double seconds) override;
    // Nothing waits to be sent.
    void FlushCommands() override {}

    // The identity the next ordered command gets (1 for the first).
    uint32_t GetNextIdentity() const { return m_nextIdentity.load(); }
    // Number of commands waiting for the next Update (exact when no thread is posting).
    size_t GetQueuedCount() const { return static_cast<size_t>(m_queue.unsafe_size()); }

private:
    tbb::concurrent_queue<CCommand*> m_queue;
    std::atomic<uint32_t> m_nextIdentity{1};
};
