// CInviteToPlotInteraction: a plotter asks another character to back his plot.
#pragma once

#include "source/characters/characterinteraction.h"

class CObjective;

// Keyword "invite_to_plot", name "INVITE_TO_PLOT", cost row 25. Needs peace between the two; waits for
// the answer. Who may be asked depends on the kind of the actor's plot.
class CInviteToPlotInteraction : public CCharacterInteraction {
public:
    CInviteToPlotInteraction(CCharacter* actor, CCharacter* recipient);

    int GetType() const override;
    std::string GetName() const override { return "INVITE_TO_PLOT"; }
    int GetCostIndex() const override { return 25; }
    CCharacterInteraction* Clone() const override { return new CInviteToPlotInteraction(*this); }
    bool RequiresAtPeace() const override { return true; }
    // The actor has a plot.
    bool IsShown() const override { return GetPlot() != nullptr; }
    // The actor's plot exists, the recipient may join it by its kind, is not its target and does not
    // back it yet.
    bool IsPossibleForClass(bool general) const override;
    void GetClassRequirementText(std::string& text, bool newOffer,
                                 std::vector<std::string>& arguments) const override;
    // INVITE_TO_PLOT_OFFER with the honour the recipient would pay (joining cost and stake), the plot,
    // the stake he would have back, and the plot's strength.
    std::string GetOfferText() const override;
    // The recipient pays the joining cost and backs the plot with his stake.
    void OnAccept(CTextParameterList& parameters) override;

    // The actor's ambition when it is a plot of a real type; null otherwise.
    CObjective* GetPlot() const;
    // The honour the recipient pays for joining, the stake not included (GetJoinPlotHonorCost with the
    // plot's target).
    CFixedPoint GetJoinCost() const;

protected:
    CInviteToPlotInteraction(const CInviteToPlotInteraction& other) = default;
};
