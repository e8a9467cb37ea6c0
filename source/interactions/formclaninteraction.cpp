// CFormClanInteraction: a direct vassal of a clan leader breaks away and founds a clan of his own.
#include "source/interactions/formclaninteraction.h"

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/session/messagehandler.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/character.h"
#include "source/characters/objective.h"
#include "source/characters/objectivetype.h"
#include "source/characters/playermessage.h"
#include "source/interactions/clanambitions.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldplayers.h"

namespace {

// FORM_CLAN_INTERACTION of the cost table.
constexpr int FORM_CLAN_ROW = 28;

}  // namespace

CFormClanInteraction::CFormClanInteraction(CCharacter* actor, CCharacter* recipient)
    : CCharacterInteraction(actor, recipient) {}

int CFormClanInteraction::GetType() const { return TOKEN_FORM_CLAN; }

int CFormClanInteraction::GetCostIndex() const { return FORM_CLAN_ROW; }

bool CFormClanInteraction::Test(std::string* text) const {
    // The rules apply only before the offer is answered. OnSent has by then founded the clan, so
    // asking again whether the actor may found one would test a state the offer itself has
    // changed.
    if (GetAnswer() != ANSWER_NEW) return true;
    const CCharacter* actor = GetActor();
    // Without a text the first failure answers; with one the last rule does.
    if (FailsNotYourClan(actor, GetRecipient(), text) && !text) return false;
    return actor->CanFormClan(text);
}

bool CFormClanInteraction::IsPossibleForClass(bool /*flag*/) const { return Test(nullptr); }

void CFormClanInteraction::GetClassRequirementText(std::string& text, bool /*newOffer*/,
                                                   std::vector<std::string>& /*arguments*/) const {
    text.clear();
    // The result is dropped on purpose: with a text Test runs both rules to collect their lines,
    // and its return value covers only the second.
    Test(&text);
}

// The break happens on sending, not on acceptance: the clan is founded and the backers move over
// before the recipient answers. OnAccept and OnDecline then settle only the ambition and the wars.
void CFormClanInteraction::OnSent() {
    CCharacter* actor = GetActor();
    CCharacter* recipient = GetRecipient();
    // Taken before FormClan, which gives the actor a new clan; the backers and the old leader
    // below are found through the old one.
    CLandedTitle* oldClan = actor->GetClan();
    actor->FormClan(CCharacter::FORM_CLAN_STATIC_DYNASTY);

    if (const CObjective* ambition = GetAmbitionOfKind(actor, OBJECTIVE_FORM_CLAN)) {
        const CCharacter* local = FindLocalPlayerCharacter();
        // A copy: a change of liege leaves the backer list alone, but it rebuilds lists around it.
        const std::vector<CCharacter*> backers = ambition->GetBackers();
        for (CCharacter* backer : backers) {
            // Only backers from the clan being left follow the actor. Those of other clans keep
            // their liege and matter again in OnDecline, where they may declare war.
            if (backer->GetClan() != oldClan) continue;
            backer->SetLiege(actor);
            // The wording depends on who plays on this machine: the recipient losing a vassal, the
            // backer who changes sides, or anyone else.
            const char* type = local == recipient ? "JOIN_NEW_FORMED_CLAN_THEM"
                               : local == backer  ? "JOIN_NEW_FORMED_CLAN"
                                                  : "JOIN_NEW_FORMED_CLAN_OTHER";
            CTextParameterList parameters;
            if (IsValidCharacter(local)) local->FillTextScope(parameters);
            parameters.Append("ACTOR", actor->GetFullName());
            parameters.Append("RECIPIENT", recipient->GetFullName());
            parameters.Append("MESSENGER", CMessageHandler::LocalizeKey("MESSAGE_HEAD_CHAN"));
            parameters.Append("TRAITOR", backer->GetFullName());
            PostEffectMessage(type, parameters, recipient, nullptr, actor);
        }
    }

    // The old leader's lists are rebuilt once, after all the moves, so they reflect the loss of
    // the actor and of every backer who followed.
    CCharacter* oldLeader = oldClan->GetHolder();
    if (oldLeader->IsValid()) {
        oldLeader->GetDemesne().RebuildRealmVassals();
        oldLeader->GetDemesne().UpdateTitles();
    }
}

void CFormClanInteraction::OnAccept(CTextParameterList& /*parameters*/) {
    CCharacter* actor = GetActor();
    // A peaceful founding gives the backers their stakes back. Without an ambition of this kind
    // the lookup is null and EndAmbition does nothing.
    EndAmbition(actor, GetAmbitionOfKind(actor, OBJECTIVE_FORM_CLAN), true);
}

void CFormClanInteraction::OnDecline(CTextParameterList& /*parameters*/) {
    CCharacter* actor = GetActor();
    CCharacter* recipient = GetRecipient();
    // The refusing recipient attacks the new clan even when the actor has no such ambition. The
    // ambition is looked up only after this declaration, so the pointer used below is a fresh one.
    DeclareWarAtOnce(recipient, actor);
    CObjective* ambition = GetAmbitionOfKind(actor, OBJECTIVE_FORM_CLAN);
    if (!ambition) return;
    BackersDeclareWar(*ambition, actor, recipient);
    // Ended last, because it disbands the backers who have just been called to war; this time
    // their stakes are not refunded.
    EndAmbition(actor, ambition, false);
}

std::string CFormClanInteraction::GetOfferText() const {
    const CCharacter* actor = GetActor();
    CInternationalizedText offer("FORM_CLAN_OFFER");
    offer.AddString("WHO", actor->GetFullName());
    std::string text = offer.GetString(GetLocalizationContext());
    // Warns the recipient of backers who are not his vassals. If there are none the helper returns
    // an empty string and the offer stands alone.
    if (const CObjective* ambition = GetAmbitionOfKind(actor, OBJECTIVE_FORM_CLAN))
        text += ExternalBackersText(GetExternalBackers(*ambition, GetRecipient()));
    return text;
}

std::string CFormClanInteraction::GetFullText() const {
    if (GetActor()->IsClanLeader() && GetRecipient()->IsClanLeader()) return "ERROR";
    return CCharacterInteraction::GetFullText();
}
