// CCharacterAI: the AI holder's daily step and the hooks that let the game state manage holders.
#include "source/interactions/characterai.h"

#include "source/application/applicationtypes.h"
#include "source/characters/character.h"
#include "source/conditions/trigger.h"
#include "source/interactions/councilactions.h"

CCharacterAI::CCharacterAI(CCharacter* owner) : CAIWishes(owner), m_owner(owner) {
    // The top agent and its plans are created here once the agents exist.
}

CCharacterAI::~CCharacterAI() {
    Shutdown();
    if (m_owner && m_owner->GetMoneyLedger() == this) m_owner->SetMoneyLedger(nullptr);
}

void CCharacterAI::Update() {
    if (m_disabled || !m_owner) return;
    if (!m_owner->IsPlayable()) return;
    if (m_owner->GetMoneyLedger() != this) m_owner->SetMoneyLedger(this);
    if (m_owner->IsRebel()) return;
    ReviewCouncilActions(m_owner);
    // The army targets, the top agent's step, the monthly decision on the owner's own day of the month
    // and the use of interactions run here once the agents, decisions and interactions exist.
}

void CCharacterAI::Shutdown() {
    // Deletes the top agent (and with it the plans) once the agents exist.
}

SAIHolderHooks GetCharacterAIHooks() {
    SAIHolderHooks hooks;
    hooks.m_create = [](CCharacter* owner) { return new CCharacterAI(owner); };
    hooks.m_disable = [](CCharacterAI* holder) { holder->SetDisabled(true); };
    hooks.m_destroy = [](CCharacterAI* holder) {
        holder->Shutdown();
        delete holder;
    };
    return hooks;
}

void CCharacterAI::RefreshGoals(const CTrigger* success, const CEventScope& scope) {
    // The weight an ambition's goals are pursued with.
    constexpr int GOAL_WEIGHT = 400;
    ClearWishes();
    if (success) success->CollectAIGoals(*this, scope, false, GOAL_WEIGHT);
}
