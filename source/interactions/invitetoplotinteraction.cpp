// CInviteToPlotInteraction: who may be invited into a plot, the offer's figures and joining it.
#include "source/interactions/invitetoplotinteraction.h"

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/characters/objective.h"
#include "source/characters/objectivetype.h"
#include "source/characters/textscopecontext.h"
#include "source/interactions/interactiontext.h"
#include "source/titles/dynasty.h"
#include "source/titles/landedtitle.h"

namespace {

// Whether one of the characters bordering his land belongs to the clan.
bool BordersClan(const CCharacter* character, const CLandedTitle* clan) {
    // Without this test, a neighbour whose clan is the same invalid title would count as bordering
    // it.
    if (!clan->IsValid()) return false;
    // The neighbours come as an array ended by a null pointer, and the array pointer itself may be
    // null, which counts as no neighbours.
    for (CCharacter* const* neighbour = character->GetDemesne().GetNeighbours(); neighbour && *neighbour;
         ++neighbour) {
        if ((*neighbour)->GetClan() == clan) return true;
    }
    return false;
}

bool IsOfTargetDynasty(const CCharacter* recipient, const CCharacter* target) {
    // The validity test keeps two characters who share an invalid dynasty from being taken for
    // relatives.
    const CDynasty* dynasty = target->GetDynasty();
    return dynasty && dynasty->IsValid() && recipient->GetDynasty() == dynasty;
}

// The same clan as the actor, or a clan leader bordering the target's clan.
bool IsSameClanOrNeighbour(const CCharacter* actor, const CCharacter* recipient, const CCharacter* target) {
    // Sharing the actor's clan is enough by itself; the recipient's rank and borders matter only
    // when he is from another clan.
    return recipient->GetClan() == actor->GetClan() ||
           (recipient->IsClanLeader() && BordersClan(recipient, target->GetClan()));
}

bool IsIndependentOrTargetVassal(const CCharacter* recipient, const CCharacter* target) {
    // Either condition will do: a recipient of the highest tier tested here need not be the
    // target's vassal, and the target's vassal may be of any tier.
    return recipient->GetHighestTier() == 5 || recipient->IsVassalOf(target);
}

bool BordersTargetOrActorClan(const CCharacter* actor, const CCharacter* recipient,
                              const CCharacter* target) {
    return BordersClan(recipient, target->GetClan()) || BordersClan(recipient, actor->GetClan());
}

}  // namespace

CInviteToPlotInteraction::CInviteToPlotInteraction(CCharacter* actor, CCharacter* recipient)
    : CCharacterInteraction(actor, recipient) {}

int CInviteToPlotInteraction::GetType() const { return TOKEN_INVITE_TO_PLOT; }

// The other methods reach the plot through here, looking it up anew each time rather than storing
// it. An ambition that has ended or is no plot therefore gives null, and each caller has to handle
// that.
CObjective* CInviteToPlotInteraction::GetPlot() const {
    CObjective* ambition = GetActor()->GetAmbition();
    return ambition && ambition->IsValid() && ambition->IsPlot() ? ambition : nullptr;
}

// With a plot the cost depends on both the recipient and the plot's target; without one it falls
// back to the plain define, so a text can still show a figure.
CFixedPoint CInviteToPlotInteraction::GetJoinCost() const {
    const CObjective* plot = GetPlot();
    return plot ? CObjective::GetJoinPlotHonorCost(GetRecipient(), plot->GetTargetCharacter())
                : NDefines::NDiplomacy::JOIN_PLOT_HONOR_COST;
}

// Applies the rules of the plot's kind first, then the two common to every kind. For example, a
// leader from another clan who borders the target's clan passes for a take-over plot, but fails
// for a realm-characters plot, which accepts the actor's clan only. GetClassRequirementText lists
// the same rules, so a change here needs the same change there.
bool CInviteToPlotInteraction::IsPossibleForClass(bool) const {
    const CObjective* plot = GetPlot();
    if (!plot) return false;
    const CCharacter* actor = GetActor();
    const CCharacter* recipient = GetRecipient();
    const CCharacter* target = plot->GetTargetCharacter();
    switch (plot->GetType().GetKind()) {
        case OBJECTIVE_REALM_CHARACTERS:
            if (recipient->GetClan() != actor->GetClan()) return false;
            break;
        case OBJECTIVE_FORM_CLAN:
        case OBJECTIVE_TAKE_OVER_CLAN:
            // Only forming a clan excludes the target's own dynasty; taking over a clan shares the
            // rest of this case but lets his relatives in.
            if (plot->GetType().GetKind() == OBJECTIVE_FORM_CLAN && IsOfTargetDynasty(recipient, target))
                return false;
            if (!IsSameClanOrNeighbour(actor, recipient, target)) return false;
            break;
        case OBJECTIVE_ATTACK_TITLE:
            // Both tests must pass: a vassal of the target whose land borders neither clan is
            // still refused.
            if (!IsIndependentOrTargetVassal(recipient, target)) return false;
            if (!BordersTargetOrActorClan(actor, recipient, target)) return false;
            break;
        // Kinds without a case have no rule of their own and depend on the common tests below.
        default:
            break;
    }
    return !plot->TargetsCharacter(recipient) && !plot->IsBacker(recipient);
}

// Writes one line for each rule that applies to the plot's kind, met or not, where
// IsPossibleForClass stops at the first failure. The text and arguments are emptied first, so
// without a plot both come back empty.
void CInviteToPlotInteraction::GetClassRequirementText(std::string& text, bool,
                                                       std::vector<std::string>& arguments) const {
    text.clear();
    arguments.clear();
    const CObjective* plot = GetPlot();
    if (!plot) return;
    const CCharacter* actor = GetActor();
    const CCharacter* recipient = GetRecipient();
    const CCharacter* target = plot->GetTargetCharacter();
    const int32_t kind = plot->GetType().GetKind();
    AddRequirementLine(text, !plot->IsBacker(recipient),
                       LocalizeKey("INTERACTION_REQUIRES_NOT_PART_OF_PLOT"));
    AddRequirementLine(text, !plot->TargetsCharacter(recipient),
                       LocalizeKey("INTERACTION_REQUIRES_NOT_TARGET_OF_PLOT"));
    if (kind == OBJECTIVE_FORM_CLAN)
        AddRequirementLine(text, !IsOfTargetDynasty(recipient, target),
                           LocalizeKey("INTERACTION_REQUIRES_NOT_CLAN_DYNASTY"));
    if (kind == OBJECTIVE_FORM_CLAN || kind == OBJECTIVE_TAKE_OVER_CLAN) {
        AddRequirementLine(text, IsSameClanOrNeighbour(actor, recipient, target),
                           LocalizeKey("INTERACTION_REQUIRES_SAME_CLAN_OR_NEIGHBOR"));
    } else if (kind == OBJECTIVE_REALM_CHARACTERS) {
        // The test of this kind takes only the actor's own clan: a neighbouring clan leader is not shown
        // as meeting it.
        AddRequirementLine(text, recipient->GetClan() == actor->GetClan(),
                           LocalizeKey("INTERACTION_REQUIRES_SAME_CLAN_OR_NEIGHBOR"));
    }
    if (kind == OBJECTIVE_ATTACK_TITLE) {
        AddRequirementLine(text, IsIndependentOrTargetVassal(recipient, target),
                           LocalizeKey("INTERACTION_REQUIRES_INDEPENDENT_OR_TARGET_LIEGE"));
        AddRequirementLine(text, BordersTargetOrActorClan(actor, recipient, target),
                           LocalizeKey("JOIN_PLOT_REASON_NOT_NEIGHBOR"));
    }
}

// Shows the total price and the refundable part separately: with a stake of 10 and a joining cost
// of 5, HONOR is 15 and REFUND is 10. Without a plot the stake and strength are 0 and the plot's
// description is empty.
std::string CInviteToPlotInteraction::GetOfferText() const {
    const CObjective* plot = GetPlot();
    const CFixedPoint stake = plot ? plot->GetHonorCost(GetRecipient()) : CFixedPoint(0);
    // The honour shown is what acceptance takes: the joining cost as the recipient would pay it (higher
    // for a vassal of a well-honoured target) and the stake.
    CInternationalizedText text(GetName() + "_OFFER");
    text.AddString("HONOR", FormatColouredFixed(stake + GetJoinCost(), 2, false));
    text.AddString("PLOT", plot ? plot->GetDescription() : std::string());
    text.AddString("REFUND", FixedToStringDecimals(stake, 2));
    text.AddString("STRENGTH", FixedToStringDecimals(plot ? plot->GetProgress() : CFixedPoint(0), 2));
    // The finished text may itself hold scope references, so it is run through a context in which
    // ACTION is this interaction.
    CTextScopeContext context;
    context.Bind(CTextScope::ACTION, this);
    return context.Substitute(text.GetString(GetLocalizationContext()));
}

// The plot is looked up again because it may have ended while the offer waited; then nothing is
// paid and no one joins. Only the joining cost is taken directly here, while the stake goes to
// AddBacker with the recipient. Afterwards IsPossibleForClass refuses him as a backer.
void CInviteToPlotInteraction::OnAccept(CTextParameterList&) {
    CObjective* plot = GetPlot();
    if (!plot) return;
    CCharacter* recipient = GetRecipient();
    recipient->AddHonor(GetJoinCost().Negate());
    plot->AddBacker(recipient, plot->GetHonorCost(recipient));
}
