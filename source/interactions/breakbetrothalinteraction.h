// CBreakBetrothalInteraction: the actor breaks the recipient's betrothal.
#pragma once

#include "source/characters/characterinteraction.h"

// Keyword "break_betrothal_interaction", name "BREAK_BETROTHAL_INTERACTION", cost row 18. Takes effect at
// once; shown only for a recipient who is betrothed. Possible for the betrothed partner himself and for
// the parent of either partner.
class CBreakBetrothalInteraction : public CCharacterInteraction {
public:
    CBreakBetrothalInteraction(CCharacter* actor, CCharacter* recipient);

    int GetType() const override;
    std::string GetName() const override { return "BREAK_BETROTHAL_INTERACTION"; }
    int GetCostIndex() const override { return 18; }
    CCharacterInteraction* Clone() const override { return new CBreakBetrothalInteraction(*this); }
    bool IsAutoAccept() const override { return true; }
    bool IsShown() const override;

    // The recipient is betrothed, to the actor or to a child of the actor, or is the actor's child.
    bool IsPossibleForClass(bool general) const override;
    void GetClassRequirementText(std::string& text, bool newOffer,
                                 std::vector<std::string>& arguments) const override;
    // The wronged side (the recipient, or his betrothed when the actor is the recipient's father) and
    // its father take "break_betrothal" towards the actor; then the betrothal ends on both sides.
    void OnAccept(CTextParameterList& parameters) override;

protected:
    CBreakBetrothalInteraction(const CBreakBetrothalInteraction& other) = default;
};
