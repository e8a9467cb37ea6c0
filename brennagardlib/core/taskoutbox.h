// CTaskOutbox: the shared writes a task of a parallel pass leaves for afterwards, replayed in the order of
// the tasks so that their effect does not depend on the order in which the threads ran them.
#pragma once

#include <functional>
#include <vector>

#include "brennagardlib/core/threadscope.h"

class CTaskOutbox {
public:
    CTaskOutbox() = default;
    // Replays what is left, so that nothing deferred is lost.
    ~CTaskOutbox();
    CTaskOutbox(const CTaskOutbox&) = delete;
    CTaskOutbox& operator=(const CTaskOutbox&) = delete;
    CTaskOutbox(CTaskOutbox&& other) noexcept = default;
    CTaskOutbox& operator=(CTaskOutbox&& other) = delete;

    void Defer(std::function<void()> action) { m_actions.push_back(std::move(action)); }
    // Runs the deferred actions in the order they were deferred, and empties the outbox.
    void Replay();
    bool IsEmpty() const { return m_actions.empty(); }

private:
    std::vector<std::function<void()>> m_actions;
};

// The outbox installed on the calling thread, or null.
CTaskOutbox* GetTaskOutbox();

// The calling thread's outbox slot.
CTaskOutbox*& TaskOutboxSlot();
// Installs an outbox on the calling thread for its lifetime (null installs none) and restores the
// previous one at its end.
using CTaskOutboxScope = CThreadScope<CTaskOutbox, TaskOutboxSlot>;

// Defers the action into the calling thread's outbox, or runs it at once when there is none.
void RunOrDefer(std::function<void()> action);
