// CReturnHostageInteraction: when a hostage may be sent home early, and sending him.
#include "source/interactions/returnhostageinteraction.h"

#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"
#include "source/military/diplomaticrelation.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldcontext.h"

namespace {

// CANCEL_ALLIANCE_INTERACTION of the cost table.
constexpr int RETURN_HOSTAGE_ROW = 15;

}  // namespace

CReturnHostageInteraction::CReturnHostageInteraction(CCharacter* actor, CCharacter* recipient)
    : CCharacterInteraction(actor, recipient) {}

int CReturnHostageInteraction::GetType() const { return TOKEN_CANCEL_ALLIANCE_INTERACTION; }

int CReturnHostageInteraction::GetCostIndex() const { return RETURN_HOSTAGE_ROW; }

bool CReturnHostageInteraction::IsShown() const {
    // The relation is looked up from the actor's clan, and the same clan picks which side's
    // hostage is meant.
    const CLandedTitle* holder = GetActor()->GetClan();
    const CDiplomaticRelation* relation = holder->GetRelationWith(GetRecipient()->GetClan());
    // IsReal comes first, so the end date is read only from a real relation. The comparison
    // includes the last day: a stay ending today still shows the interaction, one that ended
    // yesterday hides it.
    return relation->IsReal() && GetWorldDate() <= relation->GetHostageEndFor(holder);
}

void CReturnHostageInteraction::OnAccept(CTextParameterList& /*parameters*/) {
    const CLandedTitle* holder = GetActor()->GetClan();
    const CDiplomaticRelation* relation = holder->GetRelationWith(GetRecipient()->GetClan());
    // Looked up afresh on acceptance; if the relation is gone by then, nothing happens.
    if (!relation->IsReal()) return;
    CCharacter* hostage = relation->GetHostage(holder);
    // A hostage who is no longer a valid character is passed over quietly.
    if (IsValidCharacter(hostage)) hostage->ReturnHostage();
}
