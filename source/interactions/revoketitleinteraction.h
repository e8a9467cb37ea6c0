// CRevokeTitleInteraction: a lord takes a county or a duchy back from his vassal.
#pragma once

#include <string>
#include <vector>

#include "source/interactions/titleinteraction.h"

// The vassal loses opinion of the lord (and so do his living children) as soon as the demand reaches
// him; accepted, the title passes to the lord; refused, the vassal loses honour.
class CRevokeTitleInteraction : public CTitleInteraction {
public:
    CRevokeTitleInteraction(CCharacter* actor, CCharacter* recipient);

    int GetType() const override;
    std::string GetName() const override { return "REVOKE_TITLE_INTERACTION"; }
    CCharacterInteraction* Clone() const override { return new CRevokeTitleInteraction(*this); }
    int GetCostIndex() const override;

    bool RequiresActorLiegeOfRecipient() const override { return true; }
    // Shown towards a vassal at any depth.
    bool IsShown() const override;
    bool WakesActorAI() const override { return true; }
    bool WakesRecipientAI() const override { return true; }

    // The counties and duchies the recipient holds, in the order of his titles.
    void GetSelectableTitles(std::vector<CTitle*>& titles) const override;
    // Before a title is chosen (general): the recipient's highest tier is 2 or 3; after: the current
    // title is one the recipient holds.
    bool IsPossibleForClass(bool general) const override;
    void GetClassRequirementText(std::string& text, bool general,
                                 std::vector<std::string>& arguments) const override;

    // The recipient and his living children take "revoke_title" towards the actor.
    void OnSent() override;
    // The actor takes the title; a former holder left with baronies at most passes his vassals to his
    // own liege.
    void OnAccept(CTextParameterList& parameters) override;
    // The recipient loses DECLINE_REVOKE_TITLE_HONOR_COST honour.
    void OnDecline(CTextParameterList& parameters) override;

protected:
    CRevokeTitleInteraction(const CRevokeTitleInteraction& other) = default;
};
