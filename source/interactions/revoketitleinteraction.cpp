// CRevokeTitleInteraction: a lord takes a county or a duchy back from his vassal.
#include "source/interactions/revoketitleinteraction.h"

#include <vector>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"
#include "source/titles/landedtitle.h"

namespace {

// REVOKE_TITLE_INTERACTION of the cost table.
constexpr int REVOKE_TITLE_ROW = 8;

// Both the list of titles and the general test use this, so they agree on which tiers can be
// revoked.
bool IsCountyOrDuchy(int32_t tier) {
    return tier == CLandedTitle::TIER_COUNT || tier == CLandedTitle::TIER_DUKE;
}

}  // namespace

CRevokeTitleInteraction::CRevokeTitleInteraction(CCharacter* actor, CCharacter* recipient)
    : CTitleInteraction(actor, recipient) {}

int CRevokeTitleInteraction::GetType() const { return TOKEN_REVOKE_TITLE_INTERACTION; }

int CRevokeTitleInteraction::GetCostIndex() const { return REVOKE_TITLE_ROW; }

bool CRevokeTitleInteraction::IsShown() const { return GetRecipient()->IsVassalOf(GetActor()); }

void CRevokeTitleInteraction::GetSelectableTitles(std::vector<CTitle*>& titles) const {
    // The caller's vector is replaced, not added to, so old entries cannot linger.
    titles.clear();
    for (CLandedTitle* title : GetRecipient()->GetDemesne().GetTitles()) {
        if (IsCountyOrDuchy(title->GetTier())) titles.push_back(title);
    }
}

bool CRevokeTitleInteraction::IsPossibleForClass(bool general) const {
    const CCharacter* recipient = GetRecipient();
    // No title is chosen yet, so the recipient's highest tier alone decides.
    if (general) return IsCountyOrDuchy(recipient->GetHighestTier());
    const CLandedTitle* title = GetChosenTitle();
    // Ownership is tested as well as validity, because the title may have left the recipient since
    // it was chosen. A current title that is not landed arrives here as the null title and fails.
    return title->IsValid() && recipient->GetDemesne().HoldsTitle(title);
}

void CRevokeTitleInteraction::GetClassRequirementText(std::string& text, bool /*general*/,
                                                      std::vector<std::string>& /*arguments*/) const {
    // The mark follows the list the sender chooses from, whether or not a title has been chosen.
    std::vector<CTitle*> selectable;
    GetSelectableTitles(selectable);
    CInternationalizedText line("INTERACTION_REQUIRES_LANDED_TITLE");
    line.AddString("NAME1", GetRecipient()->GetFullName());
    line.AddString("NAME2", GetActor()->GetFullName());
    text = FormatConditionMark(!selectable.empty(), "\xA7!") + line.GetString(GetLocalizationContext());
}

// This runs on sending, apart from the answer, so neither OnAccept nor OnDecline takes the opinion
// loss back.
void CRevokeTitleInteraction::OnSent() {
    CCharacter* actor = GetActor();
    CCharacter* recipient = GetRecipient();
    recipient->AddOpinionModifier(actor, "revoke_title");
    for (CCharacter* child : recipient->GetChildren()) {
        if (child->IsLiving()) child->AddOpinionModifier(actor, "revoke_title");
    }
}

void CRevokeTitleInteraction::OnAccept(CTextParameterList& /*parameters*/) {
    CLandedTitle* title = GetChosenTitle();
    if (!title->IsValid()) return;
    CCharacter* holder = title->GetHolder();
    // Read before the title moves, so the vassals below go to the liege the holder had until then.
    CCharacter* newLiege = holder->GetLiege();
    title->SetHolder(GetActor(), true, false, true);
    // Judged after SetHolder, on what the holder has left: one whose primary title is still a
    // duchy keeps his vassals.
    if (!holder->IsValid() || holder->GetPrimaryOrEmployerTitle()->GetTier() > CLandedTitle::TIER_COUNT)
        return;
    // A copy: each change of liege takes the vassal out of the list.
    const std::vector<CCharacter*> vassals = holder->GetDemesne().GetVassals();
    for (CCharacter* vassal : vassals) {
        // The holder must not be set under his own liege by this loop, should he appear in his own
        // list.
        if (vassal != holder) vassal->SetLiege(newLiege);
    }
}

void CRevokeTitleInteraction::OnDecline(CTextParameterList& /*parameters*/) {
    // The define is a cost, so it is negated to lower the honour.
    GetRecipient()->AddHonor(-NDefines::NDiplomacy::DECLINE_REVOKE_TITLE_HONOR_COST);
}
