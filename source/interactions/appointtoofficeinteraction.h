// CAppointToOfficeInteraction: a lord fills an office of his court with a courtier, or dismisses its
// holder.
#pragma once

#include <string>
#include <vector>

#include "source/interactions/titleinteraction.h"

class CJobTitle;

// Accepted at once. The current title is the office: its present holder (if any) leaves it and returns
// to his employer's court, then the recipient takes it and moves to the actor's court; a removal names
// the present holder as recipient and only dismisses him. The "resign" flag marks a removal and changes
// only the name.
class CAppointToOfficeInteraction : public CTitleInteraction {
public:
    CAppointToOfficeInteraction(CCharacter* actor, CCharacter* recipient, bool resign = false);

    int GetType() const override;
    // APPOINT_TO_OFFICE_INTERACTION, or REMOVE_FROM_OFFICE_INTERACTION for a removal.
    std::string GetName() const override;
    CCharacterInteraction* Clone() const override { return new CAppointToOfficeInteraction(*this); }
    int GetCostIndex() const override;

    bool RequiresActorLiegeOfRecipient() const override { return true; }
    bool IsAutoAccept() const override { return true; }
    // Sent from the court's own view, never listed with the others.
    bool IsShown() const override { return false; }

    // Every office of the title database the recipient may be given by the actor, in database order.
    void GetSelectableTitles(std::vector<CTitle*>& titles) const override;
    // The recipient holds no landed title; once the office is chosen (general clear) it must be a valid
    // office.
    bool IsPossibleForClass(bool general) const override;
    void GetClassRequirementText(std::string& text, bool general,
                                 std::vector<std::string>& arguments) const override;
    // Dismisses the present holder (OLD_HOLDER to the parameters) and appoints the recipient.
    void OnAccept(CTextParameterList& parameters) override;

    // "resign" after the title keys and the common keys.
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;

    bool IsResign() const { return m_resign; }
    // The office: the current title when it is a valid job title, else null.
    CJobTitle* GetOffice() const;

protected:
    CAppointToOfficeInteraction(const CAppointToOfficeInteraction& other) = default;

private:
    bool m_resign;
};
