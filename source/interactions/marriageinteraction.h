// CMarriageInteraction: the common part of the interactions that name two partners, one from each side.
#pragma once

#include "brennagardlib/core/objectref.h"
#include "source/characters/characterinteraction.h"

// Adds to the base the partner on the actor's side and the partner on the recipient's side (both the null
// character until set), written before the base's keys as "extra_actor" and "extra_recipient".
class CMarriageInteraction : public CCharacterInteraction {
public:
    CMarriageInteraction(CCharacter* actor, CCharacter* recipient);

    // It takes two partners: the first is the actor's, the second the recipient's.
    bool HasTwoCharacters() const override { return true; }
    // The partner looked up again by id; the null character when the id names none.
    CCharacter* GetFirstCharacter() const override;
    CCharacter* GetSecondCharacter() const override;
    // Stores the character (null: the null character) as the partner.
    void SetFirstCharacter(CCharacter* character) override;
    void SetSecondCharacter(CCharacter* character) override;

    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;

protected:
    CMarriageInteraction(const CMarriageInteraction& other) = default;

private:
    mutable CNamedObjectRef m_extraActor;
    mutable CNamedObjectRef m_extraRecipient;
};
