// The armies' notices to the AI agents that command them: an army raised, moved on, taken from its
// owner or deleted. The AI sits above the armies, so it installs the handlers; none installed: no notice.
#pragma once

#include <cstdint>

#include "source/military/militarytypes.h"

// The handlers the AI installs. Each may be null.
struct SUnitAgentEvents {
    // A command created the army for its owner; `agentId` names the agent that asked for it (0: none).
    void (*m_raised)(CUnit* army, int32_t agentId) = nullptr;
    // The army's daily movement brought it into another province.
    void (*m_moved)(CUnit* army) = nullptr;
    // The army left its owner's list of armies (given away or about to be deleted): its agent lets go.
    void (*m_released)(CUnit* army) = nullptr;
    // The army is being destroyed.
    void (*m_deleted)(CUnit* army) = nullptr;
    // Whether the agent keeps its armies to defend a province and takes armies other agents hand over.
    bool (*m_holdsForDefence)(const CAgent* agent) = nullptr;
};

// Installs the handlers (an empty set removes them).
void SetUnitAgentEvents(const SUnitAgentEvents& events);

void NotifyUnitRaised(CUnit* army, int32_t agentId);
void NotifyUnitMoved(CUnit* army);
void NotifyUnitReleased(CUnit* army);
void NotifyUnitDeleted(CUnit* army);
// False while no handler is installed.
bool IsAgentHoldingForDefence(const CAgent* agent);
