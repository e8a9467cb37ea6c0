// CUsurpClanInteraction: a clan member demands that his clan leader hand the clan over to him.
#include "source/interactions/usurpclaninteraction.h"

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"
#include "source/characters/objective.h"
#include "source/characters/objectivetype.h"
#include "source/interactions/clanambitions.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

// USURP_CLAN_INTERACTION of the cost table.
constexpr int USURP_CLAN_ROW = 37;

}  // namespace

// Settles a demand for the clan, from the test of whether it may be made to the outcome of the
// answer. Test holds the rules and serves both IsPossibleForClass, which wants a yes or no, and
// GetClassRequirementText, which wants the reasons. Acceptance moves the clan titles and then ends
// the take-over ambition; refusal starts a civil war, in which the ambition's backers are called
// on before the ambition ends. The offer text counts those same backers, so it is built while the
// ambition still stands.
CUsurpClanInteraction::CUsurpClanInteraction(CCharacter* actor, CCharacter* recipient)
    : CCharacterInteraction(actor, recipient) {}

int CUsurpClanInteraction::GetType() const { return TOKEN_USURP_TITLE_INTERACTION; }

int CUsurpClanInteraction::GetCostIndex() const { return USURP_CLAN_ROW; }

bool CUsurpClanInteraction::Test(std::string* text) const {
    const CCharacter* actor = GetActor();
    // Without a text the first failure answers; with one the last rule does.
    if (FailsNotYourClan(actor, GetRecipient(), text) && !text) return false;
    // This rule adds no text, so a requirement text can stay empty although the demand is not
    // possible.
    return !actor->GetClan()->GetCivilWarOpponent()->IsValid();
}

bool CUsurpClanInteraction::IsPossibleForClass(bool /*flag*/) const { return Test(nullptr); }

void CUsurpClanInteraction::GetClassRequirementText(std::string& text, bool /*newOffer*/,
                                                    std::vector<std::string>& /*arguments*/) const {
    text.clear();
    // The result is dropped on purpose: with a text it speaks for the civil war rule alone, and
    // may be true although a reason was written.
    Test(&text);
}

void CUsurpClanInteraction::OnAccept(CTextParameterList& /*parameters*/) {
    CCharacter* actor = GetActor();
    CCharacter* recipient = GetRecipient();
    CWorldLists* lists = GetWorldLists();
    // The realm is rebuilt once at the end rather than after each title.
    const bool rebuild = lists ? lists->SetRealmRebuildEnabled(false) : false;
    // A copy: each title handed over leaves the recipient's list.
    std::vector<CLandedTitle*> clanTitles;
    for (CLandedTitle* title : recipient->GetDemesne().GetTitles()) {
        if (title->GetTier() >= CLandedTitle::TIER_KING) clanTitles.push_back(title);
    }
    for (CLandedTitle* title : clanTitles) title->SetHolder(actor, true, false, true);
    // True only when there are lists and the call above answered true, so lists needs no test
    // here. Otherwise the switch and the realm are left as they are.
    if (rebuild) {
        lists->SetRealmRebuildEnabled(true);
        actor->GetDemesne().RebuildRealmVassals();
    }
    EndAmbition(actor, GetAmbitionOfKind(actor, OBJECTIVE_TAKE_OVER_CLAN), true);
}

void CUsurpClanInteraction::OnDecline(CTextParameterList& /*parameters*/) {
    CCharacter* actor = GetActor();
    CCharacter* recipient = GetRecipient();
    CLandedTitle* clan = actor->GetClan();
    // In a clan already split nothing happens at all: the ambition and its backers stay as they
    // were.
    if (clan->GetCivilWarOpponent()->IsValid()) return;
    clan->StartCivilWar(actor);
    CObjective* ambition = GetAmbitionOfKind(actor, OBJECTIVE_TAKE_OVER_CLAN);
    // A demand made without the ambition still brings the civil war, but there are no backers to
    // call.
    if (!ambition) return;
    // The backers are taken from the ambition, so this comes before EndAmbition.
    BackersDeclareWar(*ambition, actor, recipient);
    EndAmbition(actor, ambition, false);
}

std::string CUsurpClanInteraction::GetOfferText() const {
    const CCharacter* actor = GetActor();
    const CCharacter* recipient = GetRecipient();
    CInternationalizedText offer("USURP_CLAN_OFFER");
    offer.AddString("WHO", actor->GetFullName());
    std::string text = offer.GetString(GetLocalizationContext());
    const CObjective* ambition = GetAmbitionOfKind(actor, OBJECTIVE_TAKE_OVER_CLAN);
    if (!ambition) return text;
    const std::vector<CCharacter*> external = GetExternalBackers(*ambition, recipient);
    // Backers not counted as external are internal: 5 backers with 2 external leave 3. At 0 the
    // sentence is left out.
    const int32_t internal = static_cast<int32_t>(ambition->GetBackers().size() - external.size());
    if (internal > 0) {
        CInternationalizedText backers("INTERNAL_BACKERS");
        backers.AddInt("NUM", internal);
        text += " " + backers.GetString(GetLocalizationContext());
    }
    return text + ExternalBackersText(external);
}

std::string CUsurpClanInteraction::GetFullText() const {
    if (GetActor()->IsClanLeader() && GetRecipient()->IsClanLeader()) return "ERROR";
    return CCharacterInteraction::GetFullText();
}
