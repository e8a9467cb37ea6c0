// CAbandonAmbitionInteraction: which plots may be given up on demand, and giving one up.
#include "source/interactions/abandonambitioninteraction.h"

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"
#include "source/characters/objective.h"
#include "source/interactions/interactiontext.h"

// One test of the recipient's current ambition decides both whether the interaction is shown and
// how its requirement line is marked; accepting then removes whatever ambition the recipient
// holds.
CAbandonAmbitionInteraction::CAbandonAmbitionInteraction(CCharacter* actor, CCharacter* recipient)
    : CCharacterInteraction(actor, recipient) {}

int CAbandonAmbitionInteraction::GetType() const { return TOKEN_ABANDON_AMBITION_INTERACTION; }

bool CAbandonAmbitionInteraction::IsPossibleForClass(bool) const {
    const CObjective* ambition = GetRecipient()->GetAmbition();
    // The null check must stay first, as a recipient without an ambition gives null here.
    return ambition && ambition->IsValid() && ambition->IsPlot() && ambition->IsKnown();
}

void CAbandonAmbitionInteraction::GetClassRequirementText(std::string& text, bool,
                                                          std::vector<std::string>& arguments) const {
    // Both outputs are emptied first, so nothing the caller left in them survives; arguments stays
    // empty.
    text.clear();
    arguments.clear();
    AddRequirementLine(text, IsPossibleForClass(false), LocalizeKey("INTERACTION_REQUIRES_KNOWN_PLOT"));
}

void CAbandonAmbitionInteraction::OnAccept(CTextParameterList&) {
    CCharacter* recipient = GetRecipient();
    // The ambition is looked up on acceptance, not remembered from the offer.
    recipient->RemoveAmbition(recipient->GetAmbition(), true, true);
}
