// CDemandSeppukuInteraction: when a liege may demand seppuku, and what the answer does.
#include "source/interactions/demandseppukuinteraction.h"

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"
#include "source/characters/localisedtext.h"
#include "source/interactions/interactiontext.h"
#include "source/world/worldcontext.h"

// Gates a demand for seppuku on the recipient's honour and on the time since he last refused one,
// then carries out his answer. The test and the requirement text both draw on
// GetDaysUntilNextDemand, which reads a date kept on the recipient. OnDecline writes that date, so
// each refusal closes the offer for a while.
CDemandSeppukuInteraction::CDemandSeppukuInteraction(CCharacter* actor, CCharacter* recipient)
    : CCharacterInteraction(actor, recipient) {}

int CDemandSeppukuInteraction::GetType() const { return TOKEN_DEMAND_SEPPUKU_INTERACTION; }

int32_t CDemandSeppukuInteraction::GetDaysUntilNextDemand() const {
    // With a delay of 100 days, a last demand on day 1000 and today at day 1050, the result is 50;
    // by day 1150 it has fallen to -50 and a new demand is open.
    return NDefines::NCharacter::DEMAND_SEPPUKU_DELAY +
           GetRecipient()->GetLastSeppukuDemand().GetDayNumber() - GetWorldDate().GetDayNumber();
}

bool CDemandSeppukuInteraction::IsPossibleForClass(bool) const {
    // Honour exactly at the threshold still allows the demand; only a higher value rules it out.
    if (GetRecipient()->GetHonor() > NDefines::NCharacter::DEMAND_SEPPUKU_THRESHOLD) return false;
    return GetDaysUntilNextDemand() < 0;
}

void CDemandSeppukuInteraction::GetClassRequirementText(std::string& text, bool,
                                                        std::vector<std::string>& arguments) const {
    text.clear();
    arguments.clear();
    const CFixedPoint threshold = NDefines::NCharacter::DEMAND_SEPPUKU_THRESHOLD;
    // The same honour test as in IsPossibleForClass, negated so that true means the requirement is
    // met. Its line is added either way.
    AddRequirementLine(text, !(GetRecipient()->GetHonor() > threshold),
                       MakeFromKeyWith1("INTERACTION_REQUIRES_CHARACTER_LOWER_HONOR", "LIMIT",
                                        FixedToStringDecimals(threshold, 1)));
    const int32_t days = GetDaysUntilNextDemand();
    // The delay is mentioned only while days remain, and then as a failed requirement.
    if (days > 0)
        AddRequirementLine(text, false,
                           MakeFromKeyWithInt("INTERACTION_REQUIRES_SEPPUKU_DELAY", "DAYS", days));
}

void CDemandSeppukuInteraction::OnAccept(CTextParameterList&) {
    CommitSeppuku(GetRecipient(), SEPPUKU_DEMANDED);
}

void CDemandSeppukuInteraction::OnDecline(CTextParameterList&) {
    CCharacter* actor = GetActor();
    CCharacter* recipient = GetRecipient();
    // AddHonor takes a change, so the cost is negated to become a loss.
    recipient->AddHonor(NDefines::NCharacter::IGNORE_SEPPUKU_DEMAND_COST.Negate());
    recipient->AddOpinionModifier(actor, "vassal_seppuku_refused");
    actor->AddOpinionModifier(recipient, "liege_seppuku_refused");
    // The delay between demands runs from the refusal: without it a liege could ask again every day.
    recipient->SetLastSeppukuDemand(GetWorldDate());
}
