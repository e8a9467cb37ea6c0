// CSendGiftInteraction: the honour line and the effect of a gift.
#include "source/interactions/sendgiftinteraction.h"

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"

// Turns the interaction's money cost into the recipient's gain and rewards the actor with honour.
// The requirement text and OnAccept read the same SEND_GIFT_HONOR, so the honour shown is the
// honour given.
CSendGiftInteraction::CSendGiftInteraction(CCharacter* actor, CCharacter* recipient)
    : CCharacterInteraction(actor, recipient) {}

int CSendGiftInteraction::GetType() const { return TOKEN_SEND_GIFT_INTERACTION; }

void CSendGiftInteraction::GetClassRequirementText(std::string& text, bool,
                                                   std::vector<std::string>& arguments) const {
    // The text is already complete with its values, so no arguments are left for the caller to
    // fill in.
    arguments.clear();
    text = LocalizeKeyWithArgs("HONOR_EFFECT", "DIRECTION", LocalizeKey("GAIN"), "VALUE",
                               FixedToString(NDefines::NDiplomacy::SEND_GIFT_HONOR));
}

void CSendGiftInteraction::OnAccept(CTextParameterList&) {
    CCharacter* actor = GetActor();
    CCharacter* recipient = GetRecipient();
    // The gift is the cost itself, so changing the money cost changes the gift too. Nothing is
    // taken from the actor here.
    recipient->AddWealth(GetCostValue(NDefines::COST_MONEY));
    actor->AddHonor(NDefines::NDiplomacy::SEND_GIFT_HONOR);
    actor->AddOpinionModifier(recipient, "sent_gift");
    recipient->AddOpinionModifier(actor, "received_gift");
}
