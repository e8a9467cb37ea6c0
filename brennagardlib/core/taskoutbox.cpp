// CTaskOutbox and the calling thread's installed outbox.
#include "brennagardlib/core/taskoutbox.h"

#include <utility>

namespace {

thread_local CTaskOutbox* t_outbox = nullptr;

}  // namespace

CTaskOutbox::~CTaskOutbox() { Replay(); }

void CTaskOutbox::Replay() {
    // An action may defer again (a replayed write that logs): with no outbox installed here, it runs at
    // once. The list is taken first so that the loop never sees it grow.
    std::vector<std::function<void()>> actions;
    actions.swap(m_actions);
    for (std::function<void()>& action : actions) action();
}

CTaskOutbox* GetTaskOutbox() { return t_outbox; }

CTaskOutbox*& TaskOutboxSlot() { return t_outbox; }

void RunOrDefer(std::function<void()> action) {
    if (t_outbox) {
        t_outbox->Defer(std::move(action));
        return;
    }
    action();
}
