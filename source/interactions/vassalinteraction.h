// CVassalInteraction: the common part of the interactions that name one of the actor's vassals.
#pragma once

#include <vector>

#include "brennagardlib/core/objectref.h"
#include "source/characters/characterinteraction.h"

// Adds to the base the chosen vassal (the null character until one is chosen), written before the base's
// keys as "thirdparty" (his id number).
class CVassalInteraction : public CCharacterInteraction {
public:
    CVassalInteraction(CCharacter* actor, CCharacter* recipient);

    bool HasThirdCharacter() const override { return true; }
    // The vassal looked up again by his id; the null character when the id names none.
    CCharacter* GetThirdCharacter() const override;
    void SetThirdCharacter(CCharacter* character) override;
    // The vassals that may be chosen, in order.
    virtual void GetSelectableVassals(std::vector<CCharacter*>& vassals) const = 0;

    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;

protected:
    CVassalInteraction(const CVassalInteraction& other) = default;

private:
    mutable CNamedObjectRef m_vassal;
};
