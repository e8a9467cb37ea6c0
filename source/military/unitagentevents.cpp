// The armies' notices to the AI agents: the installed handlers and their callers.
#include "source/military/unitagentevents.h"

namespace {

// Keeps the one shared set of handlers and passes an army's notice on only when both the army and
// the matching handler are there.
SUnitAgentEvents& Events() {
    static SUnitAgentEvents events;
    return events;
}

}  // namespace

// Copies the whole set over the old one, so a handler left null here is removed even if it was
// installed before.
void SetUnitAgentEvents(const SUnitAgentEvents& events) { Events() = events; }

void NotifyUnitRaised(CUnit* army, int32_t agentId) {
    if (army && Events().m_raised) Events().m_raised(army, agentId);
}

void NotifyUnitMoved(CUnit* army) {
    if (army && Events().m_moved) Events().m_moved(army);
}

void NotifyUnitReleased(CUnit* army) {
    if (army && Events().m_released) Events().m_released(army);
}

void NotifyUnitDeleted(CUnit* army) {
    if (army && Events().m_deleted) Events().m_deleted(army);
}

bool IsAgentHoldingForDefence(const CAgent* agent) {
    return agent && Events().m_holdsForDefence && Events().m_holdsForDefence(agent);
}
