// CRetireToMonasteryInteraction: a liege sends a member of his court to a monastery.
#pragma once

#include "source/characters/characterinteraction.h"

// Keyword "retire_to_monastery_interaction", name "RETIRE_TO_MONASTERY_INTERACTION", cost row 4. The actor
// must be the recipient's liege and have him at his court; takes effect at once.
class CRetireToMonasteryInteraction : public CCharacterInteraction {
public:
    CRetireToMonasteryInteraction(CCharacter* actor, CCharacter* recipient);

    int GetType() const override;
    std::string GetName() const override { return "RETIRE_TO_MONASTERY_INTERACTION"; }
    int GetCostIndex() const override { return 4; }
    CCharacterInteraction* Clone() const override { return new CRetireToMonasteryInteraction(*this); }
    bool RequiresActorLiegeOfRecipient() const override { return true; }
    bool RequiresRecipientInCourt() const override { return true; }
    bool IsAutoAccept() const override { return true; }
    bool IsPossibleForClass(bool) const override { return true; }
    // The recipient leaves the world as a monk: his titles and money pass to his heirs.
    void OnAccept(CTextParameterList& parameters) override;

protected:
    CRetireToMonasteryInteraction(const CRetireToMonasteryInteraction& other) = default;
};
