// CAppointToOfficeInteraction: a lord fills an office of his court with a courtier, or dismisses its
// holder.
#include "source/interactions/appointtoofficeinteraction.h"

#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/character.h"
#include "source/titles/jobtitle.h"
#include "source/titles/titledatabase.h"

namespace {

// APPOINT_TO_OFFICE_INTERACTION of the cost table.
constexpr int APPOINT_TO_OFFICE_ROW = 27;

}  // namespace

CAppointToOfficeInteraction::CAppointToOfficeInteraction(CCharacter* actor, CCharacter* recipient,
                                                         bool resign)
    : CTitleInteraction(actor, recipient), m_resign(resign) {}

// Appointment and removal share this type and one cost row; the resign flag, saved with the other
// fields, tells them apart, and only for the name.
int CAppointToOfficeInteraction::GetType() const { return TOKEN_APPOINT_TO_OFFICE_INTERACTION; }

std::string CAppointToOfficeInteraction::GetName() const {
    return m_resign ? "REMOVE_FROM_OFFICE_INTERACTION" : "APPOINT_TO_OFFICE_INTERACTION";
}

int CAppointToOfficeInteraction::GetCostIndex() const { return APPOINT_TO_OFFICE_ROW; }

CJobTitle* CAppointToOfficeInteraction::GetOffice() const {
    CTitle* title = GetCurrentTitle();
    // The downcast relies on IsJobTitle having been tested first. Null stands both for a title of
    // another kind and for an invalid office, and the callers treat the two alike.
    return title->IsJobTitle() && title->IsValid() ? static_cast<CJobTitle*>(title) : nullptr;
}

void CAppointToOfficeInteraction::GetSelectableTitles(std::vector<CTitle*>& titles) const {
    titles.clear();
    const CCharacter* actor = GetActor();
    const CCharacter* recipient = GetRecipient();
    for (CJobTitle* office : GetTitleDatabase()->GetJobTitles()) {
        if (office->IsValid() && recipient->CanBeGrantedTitle(office, actor, false)) titles.push_back(office);
    }
}

bool CAppointToOfficeInteraction::IsPossibleForClass(bool general) const {
    // Tested before the general flag is looked at, so a recipient with titles is refused even when
    // no office has been chosen yet.
    if (GetRecipient()->HoldsTitles()) return false;
    // Every courtier without office holds the null office: without a valid one the dismissal step would
    // take the wrong man for its holder.
    return general || GetOffice() != nullptr;
}

void CAppointToOfficeInteraction::GetClassRequirementText(std::string& text, bool /*general*/,
                                                          std::vector<std::string>& /*arguments*/) const {
    // The mark tells whether at least one office is open to the recipient, not whether the chosen
    // one is.
    std::vector<CTitle*> selectable;
    GetSelectableTitles(selectable);
    text = FormatConditionMark(!selectable.empty(), "\xA7!") + LocalizeKey("INTERACTION_REQUIRES_JOB_TITLE");
}

void CAppointToOfficeInteraction::OnAccept(CTextParameterList& parameters) {
    CJobTitle* office = GetOffice();
    if (!office) return;
    CCharacter* actor = GetActor();
    CCharacter* recipient = GetRecipient();
    CCharacter* oldHolder = nullptr;
    // Only the actor's own courtiers are searched, and the walk goes on to the end: should two
    // hold the office, the later one in the list is dismissed.
    for (CCharacter* courtier : actor->GetDemesne().GetCourtiers()) {
        if (courtier->GetJobTitle() == office) oldHolder = courtier;
    }
    if (oldHolder) {
        // The effect of leaving runs while the old holder still has the office.
        office->RunHolderEffect(false, actor, oldHolder);
        oldHolder->RemoveJobTitle(true);
        CCharacter* employer = oldHolder->GetEmployer();
        // A holder without an employer, or already at his employer's court, stays where he is.
        if (employer && employer != oldHolder->GetHost()) oldHolder->SetHost(employer);
        parameters.Append("OLD_HOLDER", oldHolder->GetFullName());
    }
    // With A in office, naming B dismisses A and goes on to appoint B; naming A dismisses him and
    // ends here, whatever the resign flag says. An invalid recipient also ends the call with the
    // office vacated.
    if (!recipient->IsValid() || recipient == oldHolder) return;
    office->RunHolderEffect(true, actor, recipient);
    if (recipient->GetHost() != actor) recipient->SetHost(actor);
    recipient->SetJobTitle(office);
}

void CAppointToOfficeInteraction::WriteFields(CWriter& writer) const {
    CTitleInteraction::WriteFields(writer);
    writer.WriteBool(TOKEN_RESIGN, m_resign);
}

void CAppointToOfficeInteraction::ReadField(CParser& parser, int keyId) {
    // Fields are told apart by key, so input without this key leaves the flag as constructed.
    // Other keys must go on to the base class, which reads the title.
    if (keyId == TOKEN_RESIGN) {
        parser.ReadBool(m_resign);
        return;
    }
    CTitleInteraction::ReadField(parser, keyId);
}
