// CAbandonAmbitionInteraction: the actor makes the recipient give up a plot that has come to light.
#pragma once

#include "source/characters/characterinteraction.h"

// Keyword "abandon_ambition_interaction", name "ABANDON_AMBITION_INTERACTION", cost row 23. Waits for the
// answer; shown only when possible.
class CAbandonAmbitionInteraction : public CCharacterInteraction {
public:
    CAbandonAmbitionInteraction(CCharacter* actor, CCharacter* recipient);

    int GetType() const override;
    std::string GetName() const override { return "ABANDON_AMBITION_INTERACTION"; }
    int GetCostIndex() const override { return 23; }
    CCharacterInteraction* Clone() const override { return new CAbandonAmbitionInteraction(*this); }
    bool IsShown() const override { return IsPossibleForClass(false); }
    // The recipient's ambition is a plot of a real type that has been uncovered.
    bool IsPossibleForClass(bool general) const override;
    void GetClassRequirementText(std::string& text, bool newOffer,
                                 std::vector<std::string>& arguments) const override;
    // The recipient's plot ends with its abort effect; his modifiers are recomputed at once.
    void OnAccept(CTextParameterList& parameters) override;

protected:
    CAbandonAmbitionInteraction(const CAbandonAmbitionInteraction& other) = default;
};
