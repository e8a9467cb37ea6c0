// CDemandSeppukuInteraction: a liege demands that a dishonoured vassal take his own life.
#pragma once

#include "source/characters/characterinteraction.h"

// Keyword "demand_seppuku_interaction", name "DEMAND_SEPPUKU_INTERACTION", cost row 30. The actor must be
// the recipient's liege; waits for the answer, which wakes both parties' AI.
class CDemandSeppukuInteraction : public CCharacterInteraction {
public:
    CDemandSeppukuInteraction(CCharacter* actor, CCharacter* recipient);

    int GetType() const override;
    std::string GetName() const override { return "DEMAND_SEPPUKU_INTERACTION"; }
    int GetCostIndex() const override { return 30; }
    CCharacterInteraction* Clone() const override { return new CDemandSeppukuInteraction(*this); }
    bool RequiresActorLiegeOfRecipient() const override { return true; }
    bool WakesActorAI() const override { return true; }
    bool WakesRecipientAI() const override { return true; }

    // The recipient's honour is at most DEMAND_SEPPUKU_THRESHOLD and his last refused demand lies more
    // than DEMAND_SEPPUKU_DELAY days back.
    bool IsPossibleForClass(bool general) const override;
    void GetClassRequirementText(std::string& text, bool newOffer,
                                 std::vector<std::string>& arguments) const override;
    // He commits seppuku as demanded of him (no honour for a free choice).
    void OnAccept(CTextParameterList& parameters) override;
    // He loses IGNORE_SEPPUKU_DEMAND_COST honour, both take the refusal's opinion modifiers, and the
    // refusal is remembered as his last demand, from which the delay runs.
    void OnDecline(CTextParameterList& parameters) override;

    // The days until another demand may be made of the recipient: DEMAND_SEPPUKU_DELAY + the day of the
    // last demand - today.
    int32_t GetDaysUntilNextDemand() const;

protected:
    CDemandSeppukuInteraction(const CDemandSeppukuInteraction& other) = default;
};
