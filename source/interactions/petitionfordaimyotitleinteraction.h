// CPetitionForDaimyoTitleInteraction: a vassal asks his lord for the duchy whose counties he mostly holds.
#pragma once

#include <string>
#include <vector>

#include "source/characters/characterinteraction.h"

// The title is found, not chosen: the first duchy of the recipient's titles of which the actor holds
// more than half of the direct parts. Accepted, the actor becomes its daimyo (under the recipient's own
// liege when his liege ranks below the clans) and both sides' honour and opinions follow.
class CPetitionForDaimyoTitleInteraction : public CCharacterInteraction {
public:
    CPetitionForDaimyoTitleInteraction(CCharacter* actor, CCharacter* recipient);

    int GetType() const override;
    std::string GetName() const override { return "PETITION_FOR_DAIMYO_TITLE"; }
    CCharacterInteraction* Clone() const override { return new CPetitionForDaimyoTitleInteraction(*this); }
    int GetCostIndex() const override;

    bool RequiresRecipientMasterOfActor() const override { return true; }
    // Shown while the recipient holds two duchies or more.
    bool IsShown() const override;

    // The duchy petitioned for, else the null landed title.
    CLandedTitle* GetPetitionTitle() const;
    // The petition title is valid.
    bool IsPossibleForClass(bool general) const override;
    void GetClassRequirementText(std::string& text, bool general,
                                 std::vector<std::string>& arguments) const override;
    void OnAccept(CTextParameterList& parameters) override;

protected:
    CPetitionForDaimyoTitleInteraction(const CPetitionForDaimyoTitleInteraction& other) = default;
};
