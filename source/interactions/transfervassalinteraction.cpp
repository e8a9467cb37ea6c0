// CTransferVassalInteraction: which vassals a clan leader may hand to a kokujin, the cost and the move.
#include "source/interactions/transfervassalinteraction.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/characters/localisedtext.h"
#include "source/interactions/interactionevents.h"
#include "source/interactions/interactiontext.h"
#include "source/titles/dynasty.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldcontext.h"
#include "source/world/worldplayers.h"

namespace {

// TRANSFER_VASSAL_INTERACTION of the cost table.
constexpr int TRANSFER_VASSAL_ROW = 6;

// The tiers of a daimyo vassal that may be moved and of the ranks on either side.
constexpr int32_t MOVABLE_TIER = 2;
constexpr int32_t KOKUJIN_TIER = 3;

bool InDynasty(const CCharacter* character, const CDynasty* dynasty) {
    return character->GetDynasty() == dynasty;
}

// A title serves only a title of a higher tier: a vassal whose titles rank as high as the new liege's
// could not be moved under him, so he is never offered and never paid for.
bool CanServe(const CCharacter* vassal, const CCharacter* liege) {
    return vassal->GetHighestTier() < liege->GetHighestTier();
}

}  // namespace

CTransferVassalInteraction::CTransferVassalInteraction(CCharacter* actor, CCharacter* recipient)
    : CVassalInteraction(actor, recipient) {
    std::vector<CCharacter*> vassals;
    GetSelectableVassals(vassals);
    if (!vassals.empty()) SetThirdCharacter(vassals.front());
}

int CTransferVassalInteraction::GetType() const { return TOKEN_TRANSFER_VASSAL_INTERACTION; }

int CTransferVassalInteraction::GetCostIndex() const { return TRANSFER_VASSAL_ROW; }

bool CTransferVassalInteraction::SameDynasty() const {
    const CDynasty* dynasty = GetActor()->GetDynasty();
    return dynasty && dynasty != GetNullDynasty() && GetRecipient()->GetDynasty() == dynasty;
}

bool CTransferVassalInteraction::IsShown() const {
    const CCharacter* actor = GetActor();
    const CCharacter* recipient = GetRecipient();
    return recipient->GetLiege() == actor && actor->GetHighestTier() > KOKUJIN_TIER &&
           recipient->GetHighestTier() < KOKUJIN_TIER;
}

void CTransferVassalInteraction::GetSelectableVassals(std::vector<CCharacter*>& vassals) const {
    vassals.clear();
    const CCharacter* actor = GetActor();
    if (!IsValidCharacter(actor)) return;
    const CCharacter* recipient = GetRecipient();
    const bool valid = IsValidCharacter(recipient);
    const bool same = valid && SameDynasty();
    for (CCharacter* vassal : actor->GetDemesne().GetVassals()) {
        if (vassal->GetHighestTier() <= MOVABLE_TIER) continue;
        if (same && !InDynasty(vassal, actor->GetDynasty())) continue;
        if (valid && !CanServe(vassal, recipient)) continue;
        vassals.push_back(vassal);
    }
}

bool CTransferVassalInteraction::HasValidVassal() const {
    const CCharacter* vassal = GetThirdCharacter();
    if (!IsValidCharacter(vassal)) return false;
    if (vassal->GetDeathDate().GetYear() > 1 && !vassal->IsAlive()) return false;
    if (vassal->GetLiege() != GetActor()) return false;
    const CCharacter* recipient = GetRecipient();
    return IsValidCharacter(recipient) && CanServe(vassal, recipient);
}

bool CTransferVassalInteraction::IsPossibleForClass(bool flag) const {
    if (flag) {
        std::vector<CCharacter*> vassals;
        GetSelectableVassals(vassals);
        return !vassals.empty();
    }
    if (!HasValidVassal()) return false;
    return !SameDynasty() || InDynasty(GetThirdCharacter(), GetActor()->GetDynasty());
}

void CTransferVassalInteraction::GetClassRequirementText(std::string& text, bool newOffer,
                                                         std::vector<std::string>& arguments) const {
    text.clear();
    arguments.clear();
    if (newOffer) {
        std::vector<CCharacter*> vassals;
        GetSelectableVassals(vassals);
        AddRequirementLine(text, !vassals.empty(), LocalizeKey("INTERACTION_REQUIRES_VASSAL"));
        if (SameDynasty()) text += "\n" + LocalizeKey("CAN_ONLY_TRANSFER_TO_SAME_DYNASTY");
        return;
    }
    AddRequirementLine(text, HasValidVassal(), LocalizeKey("INTERACTION_REQUIRES_VALID_LIEGE"));
}

void CTransferVassalInteraction::CalcHonorCost(CFixedPoint& value, std::string* text) const {
    CCharacterInteraction::CalcHonorCost(value, text);
    const CCharacter* actor = GetActor();
    const CCharacter* recipient = GetRecipient();
    if (!IsValidCharacter(actor) || !IsValidCharacter(recipient)) return;
    const auto add = [&](CFixedPoint amount, const char* key) {
        value = value + amount;
        if (text)
            *text += "\n   " + MakeFromKeyWith1(key, "COST", FormatColouredSignedFixed(amount, 2, false));
    };
    if (recipient->CalcOpinionOf(actor) < 0)
        add(NDefines::NDiplomacy::TRANSFER_BAD_RELATION_EXTRA_HONOR, "TRANSFER_BAD_RELATION_COST");
    if (!actor->IsClanLeader()) return;
    for (const CCharacter* pretender : actor->GetClan()->GetCandidates()) {
        if (pretender == recipient)
            add(NDefines::NDiplomacy::TRANSFER_PRETENDER_EXTRA_HONOR, "TRANSFER_PRETENDER_COST");
    }
}

void CTransferVassalInteraction::OnAccept(CTextParameterList& /*parameters*/) {
    CCharacter* vassal = GetThirdCharacter();
    CCharacter* recipient = GetRecipient();
    if (!IsValidCharacter(vassal) || !IsValidCharacter(recipient)) return;
    vassal->SetLiege(recipient);
    // The test keeps out a vassal who cannot serve the recipient; should one come all the same, he stays
    // where he is, and the log says so.
    if (vassal->GetLiege() != recipient)
        Log("transfervassalinteraction", __LINE__, LOGCAT_ERROR)
            << vassal->GetFullName() << " cannot serve " << recipient->GetFullName()
            << ": his titles outrank the new liege's, he stays with his liege" << std::endl;
    // The events change the world: they fire on every machine alike whenever a player holds the party.
    const CWorldPlayers* players = GetWorldPlayers();
    if (!players) return;
    if (players->HasHumanController(recipient))
        FireOnActionWithFrom("TRANSFER_VASSAL_KOKUJIN", recipient, vassal);
    else if (players->HasHumanController(vassal))
        FireOnActionWithFrom("TRANSFER_VASSAL_DAIMYO", vassal, recipient);
}
