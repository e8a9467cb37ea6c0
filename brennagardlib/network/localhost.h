// CLocalHost: the single-player endpoint, which orders its own session's commands.
#pragma once

#include <cstddef>
#include <cstdint>

#include "brennagardlib/session/nethost.h"

// The endpoint of a single-player session. A posted command that is valid is stamped with the session
// tick, given the next identity of the endpoint's counter unless it is targeted asynchronous, and
// queued as a copy read back from its binary form (so that single player runs commands through the
// same form as the network); the next Update releases the queue into the ready list and advances the
// session tick by one.
class CLocalHost : public CNetHost {
public:
    // The endpoint of the session (which may be set later with SetSession).
    explicit CLocalHost(CSession* session = nullptr);
    ~CLocalHost() override;

    // Deletes a command whose IsValid answers false; stamps, numbers and queues a re-read copy of the
    // others (a type without a registered prototype cannot be read back and is lost with a log line).
    // The posted command is deleted.
    void PostCommand(std::unique_ptr<CCommand> command) override;
    // Moves the queued commands, in order, to the ready list and advances the session tick.
    void Update(int32_t value) override;
    // Puts the session in state 4 (running); true.
    bool Connect(int32_t first, int32_t value) override;
    // Puts the session in state 0 (not connected).
    void Disconnect(int32_t milliseconds) override;
    // 4 (connected).
    int32_t WaitForConnection(double seconds) override;

    // The identity the next ordered command gets (1 for the first).
    uint32_t GetNextIdentity() const { return m_nextIdentity; }
    // Number of commands waiting for the next Update.
    size_t GetQueuedCount() const { return m_queue.size(); }

private:
    CommandList m_queue;
    uint32_t m_nextIdentity = 1;
};
