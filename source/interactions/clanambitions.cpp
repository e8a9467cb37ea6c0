// The clan moves' shared steps around the actor's ambition: its backers, their wars and its end, and the
// lists of names the clan offers show.
#include "source/interactions/clanambitions.h"

#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"
#include "source/characters/characterinteraction.h"
#include "source/characters/objective.h"
#include "source/characters/objectivetype.h"
#include "source/titles/landedtitle.h"

// Holds the steps that founding and taking over a clan share, as free functions that keep no state
// of their own. A caller looks up the actor's ambition by kind, and that result feeds the other
// steps: its backers can be sent to war with the refusing recipient, listed by clan name for the
// offer text, and dismissed with the ambition. Wars must come before EndAmbition, which disbands
// the backers that BackersDeclareWar reads.
CObjective* GetAmbitionOfKind(const CCharacter* character, int32_t kind) {
    CObjective* ambition = character ? character->GetAmbition() : nullptr;
    return ambition && ambition->GetType().GetKind() == kind ? ambition : nullptr;
}

void EndAmbition(CCharacter* character, CObjective* ambition, bool refund) {
    if (!character || !ambition) return;
    // The backers are dismissed while the ambition is still the character's. A null ambition has
    // already returned, so callers may pass on a failed lookup.
    ambition->DisbandBackers(refund);
    character->RemoveAmbition(ambition, true, false);
}

void DeclareWarAtOnce(CCharacter* attacker, CCharacter* defender) {
    CCharacterInteraction::ResolveAtOnce(TOKEN_DECLARE_WAR_INTERACTION, attacker, defender);
}

void BackersDeclareWar(const CObjective& ambition, CCharacter* actor, CCharacter* recipient) {
    // A copy: a war changes no backer list, but the declarations run the daily updates of both sides.
    const std::vector<CCharacter*> backers = ambition.GetBackers();
    for (CCharacter* backer : backers) {
        // Vassals of either party stay out, and so does a backer who leads no clan, since the war
        // is one between clans.
        if (backer->IsVassalOf(recipient) || backer->IsVassalOf(actor) || !backer->IsClanLeader()) continue;
        DeclareWarAtOnce(backer, recipient);
    }
}

bool FailsNotYourClan(const CCharacter* actor, const CCharacter* recipient, std::string* text) {
    if (actor != recipient && !actor->IsClanLeader()) return false;
    if (text) *text += FormatConditionMark(false, "\xA7!") + LocalizeKey("NOT_YOUR_CLAN") + "\n";
    return true;
}

std::vector<CCharacter*> GetExternalBackers(const CObjective& ambition, const CCharacter* recipient) {
    std::vector<CCharacter*> external;
    for (CCharacter* backer : ambition.GetBackers()) {
        if (!backer->IsVassalOf(recipient)) external.push_back(backer);
    }
    return external;
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        // For A, B and C, index 1 gets a comma and index 2, the last, gets the localised word; a
        // single name gets no separator.
        if (i > 0) out += i + 1 == names.size() ? " " + LocalizeKey("AND") : ", ";
        out += names[i];
    }
    return out;
}

std::string ExternalBackersText(const std::vector<CCharacter*>& backers) {
    if (backers.empty()) return std::string();
    std::vector<std::string> names;
    for (const CCharacter* backer : backers) names.push_back(backer->GetClan()->GetName());
    return " " + LocalizeKey("USURP_EXTERNAL") + JoinNames(names);
}
