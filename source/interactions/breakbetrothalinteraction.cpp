// CBreakBetrothalInteraction: who may break a betrothal, its lines and whom it angers.
#include "source/interactions/breakbetrothalinteraction.h"

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"
#include "source/interactions/interactiontext.h"

namespace {

// Whether the actor may break the recipient's betrothal (the recipient's betrothed is valid).
bool MayBreak(const CCharacter* actor, const CCharacter* recipient) {
    const CCharacter* betrothed = recipient->GetBetrothed();
    return betrothed == actor || actor->IsParentOf(recipient) || actor->IsParentOf(betrothed);
}

}  // namespace

CBreakBetrothalInteraction::CBreakBetrothalInteraction(CCharacter* actor, CCharacter* recipient)
    : CCharacterInteraction(actor, recipient) {}

int CBreakBetrothalInteraction::GetType() const { return TOKEN_BREAK_BETROTHAL_INTERACTION; }

// Looks at the recipient alone: an actor with no right to break the betrothal still sees the
// interaction, and IsPossibleForClass then refuses him.
bool CBreakBetrothalInteraction::IsShown() const { return IsValidCharacter(GetRecipient()->GetBetrothed()); }

bool CBreakBetrothalInteraction::IsPossibleForClass(bool) const {
    const CCharacter* recipient = GetRecipient();
    // MayBreak expects a valid betrothed, so that test comes first and cuts the second one off
    // when it fails.
    return IsValidCharacter(recipient->GetBetrothed()) && MayBreak(GetActor(), recipient);
}

void CBreakBetrothalInteraction::GetClassRequirementText(std::string& text, bool,
                                                         std::vector<std::string>& arguments) const {
    text.clear();
    arguments.clear();
    const CCharacter* recipient = GetRecipient();
    AddRequirementLine(text, IsValidCharacter(recipient->GetBetrothed()),
                       LocalizeKey("INTERACTION_REQUIRES_HAS_BETROTHAL"));
    AddRequirementLine(text, MayBreak(GetActor(), recipient),
                       LocalizeKey("INTERACTION_REQUIRES_WE_CAN_BREAK_BETROTHAL"));
}

void CBreakBetrothalInteraction::OnAccept(CTextParameterList&) {
    CCharacter* actor = GetActor();
    CCharacter* recipient = GetRecipient();
    // Say C is betrothed to D and C is the recipient. If C's father acts, D is wronged; if D or
    // D's father acts, C is wronged. The opinion falls on the side that did not break the match.
    CCharacter* wronged = recipient->GetFather() == actor ? recipient->GetBetrothed() : recipient;
    // Without a valid wronged character nobody's opinion changes, but the betrothal below still
    // ends.
    if (IsValidCharacter(wronged)) {
        wronged->AddOpinionModifier(actor, "break_betrothal");
        if (IsValidCharacter(wronged->GetFather()))
            wronged->GetFather()->AddOpinionModifier(actor, "break_betrothal");
    }
    // Comes last because the betrothed is found through the very link this call ends.
    recipient->BreakBetrothal();
}
