// CExchangeHostageInteraction: the text naming the hostages and the exchange itself.
#include "source/interactions/exchangehostageinteraction.h"

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"
#include "source/characters/characterhostages.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldlists.h"

namespace {

// OFFER_ALLIANCE_INTERACTION of the cost table.
constexpr int EXCHANGE_HOSTAGE_ROW = 14;

std::string HostageName(CCharacter* giver, const CCharacter* receiver) {
    // The preview only chooses among existing people and creates nobody, unlike OnAccept. When no
    // valid hostage is found, the text shows a general phrase in place of a name.
    const CCharacter* hostage = ChooseHostage(giver, receiver);
    return IsValidCharacter(hostage) ? hostage->GetFullName() : LocalizeKey("UNKNOWN_RELATIVE");
}

}  // namespace

CExchangeHostageInteraction::CExchangeHostageInteraction(CCharacter* actor, CCharacter* recipient)
    : CCharacterInteraction(actor, recipient) {}

int CExchangeHostageInteraction::GetType() const { return TOKEN_OFFER_ALLIANCE_INTERACTION; }

int CExchangeHostageInteraction::GetCostIndex() const { return EXCHANGE_HOSTAGE_ROW; }

std::string CExchangeHostageInteraction::GetFullText() const {
    CCharacter* actor = GetActor();
    CCharacter* recipient = GetRecipient();
    // The giver comes first in each call, so the two names are found with the roles swapped.
    return CCharacterInteraction::GetFullText() +
           LocalizeKeyWithArgs("HOSTAGE_DESC", "ACTOR", HostageName(actor, recipient), "RECIPIENT",
                               HostageName(recipient, actor));
}

void CExchangeHostageInteraction::OnAccept(CTextParameterList& /*parameters*/) {
    CCharacter* actor = GetActor();
    CCharacter* recipient = GetRecipient();
    if (!IsValidCharacter(actor) || !IsValidCharacter(recipient)) return;
    // Both hostages are picked before either is handed over, so neither choice is affected by the
    // other's handover. The giver's current province goes along for the case that a hostage has to
    // be created.
    CCharacter* fromActor =
        ChooseOrCreateHostage(actor, recipient, FindWorldProvince(actor->GetProvinceId()));
    CCharacter* fromRecipient =
        ChooseOrCreateHostage(recipient, actor, FindWorldProvince(recipient->GetProvinceId()));
    // Each hostage goes to the clan of the other party, not to his own. The two are checked apart,
    // so a side that yields no valid hostage does not stop the other's from going.
    if (IsValidCharacter(fromActor)) fromActor->SetHostage(recipient->GetClan());
    if (IsValidCharacter(fromRecipient)) fromRecipient->SetHostage(actor->GetClan());
}
