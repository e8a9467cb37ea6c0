// CCharacter: the regency of a lord who cannot govern himself, tested every day in pass 3.
#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/session/messagehandler.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/character.h"
#include "source/characters/messagerecipient.h"
#include "source/characters/playermessage.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/titles/minortitle.h"
#include "source/titles/titledatabase.h"
#include "source/world/worldcontext.h"
#include "source/world/worldplayers.h"

namespace {

const char* const SOURCE = "characterregency";

// The player the regency messages are for (the watched character of a run without a screen).
bool IsLocalPlayer(const CCharacter* character) {
    const CWorldPlayers* players = GetWorldPlayers();
    return players && GetMessageRecipient() == character;
}

}  // namespace

bool CCharacter::CanServeAsRegent() const { return CanServeAsRegentAged(m_age); }

bool CCharacter::CanServeAsRegentAged(int32_t age) const {
    return age >= GetAdultAge() && IsLiving() && !HoldsIncapacitatingTrait();
}

bool CCharacter::IsAbleToGovern() const {
    return m_age >= GetAdultAge() && IsLiving() && m_host == m_employer && !HoldsIncapacitatingTrait();
}

bool CCharacter::IsRegencyEndDue() const {
    const CCharacter* regent = GetRegent();
    // UpdateRegency's test for the end of a regency, with the regent serving him. The regent's age is
    // taken from his birth date: pass 3's forecast, which asks this, may be made in the first passes,
    // whose task of the regent stores his age on his birthday (the same value) meanwhile.
    return !m_playable || IsAbleToGovern() || regent->GetEmployer() != this || !regent->HasRegentTitle() ||
           !regent->CanServeAsRegentAged(regent->AgeOn(GetWorldDate()));
}

bool CCharacter::UpdateRegency() {
    const bool landed = m_playable;
    bool changed = false;
    CCharacter* regent = GetRegent();
    if (regent->IsValid() &&
        (IsAbleToGovern() || !landed || !regent->HasRegentTitle() || !regent->CanServeAsRegent())) {
        if (regent->HasRegentTitle()) regent->RemoveMinorTitle(GetTitleDatabase()->GetRegentTitle(), true);
        SetRegent(GetNullCharacter());
        // His effective attributes are his own again: his totals are brought up to date, as a loaded
        // game's would be.
        MarkModifiersDirty();
        changed = true;
        Log(SOURCE, __LINE__, LOGCAT_GAME)
            << "Regency ends: " << regent->GetFullName() << " (" << regent->GetId().GetId()
            << ") no longer governs for " << GetFullName() << " (" << GetId().GetId() << ")" << std::endl;
        if (IsLocalPlayer(this) && IsAbleToGovern()) RaiseRegencyMessage("DISMISSREGENT", regent);
    }
    if (landed && !IsAbleToGovern() && !GetRegent()->IsValid()) {
        AppointRegent();
        changed |= GetRegent()->IsValid();
    }
    return changed;
}

void CCharacter::AppointRegent() {
    CCharacter* best = nullptr;
    int32_t bestScore = 0;
    for (const auto* node = m_demesne.GetCourtiers().GetHead(); node; node = node->GetNext()) {
        CCharacter* candidate = node->GetValue();
        if (!candidate || candidate == this || !candidate->IsValid() || !candidate->CanServeAsRegent() ||
            candidate->GetLiege() != this || candidate->IsPrisoner())
            continue;
        int32_t score = candidate->GetJobTitle()->IsValid() ? 100 : 0;
        if (candidate == GetMother()) score += 100;
        if (IsMarried() && candidate == GetCurrentSpouse()) score += m_female ? 500 : 100;
        score += 3 * candidate->GetOwnAttribute(CAttributes::INTRIGUE) +
                 candidate->GetOwnAttribute(CAttributes::DIPLOMACY);
        if (score > bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    if (!best) return;
    SetRegent(best);
    // His effective attributes are now the regent's: his totals are brought up to date, as a loaded
    // game's would be.
    MarkModifiersDirty();
    best->AddMinorTitle(GetTitleDatabase()->GetRegentTitle());
    Log(SOURCE, __LINE__, LOGCAT_GAME)
        << "Regent appointed: " << best->GetFullName() << " (" << best->GetId().GetId() << ") governs for "
        << GetFullName() << " (" << GetId().GetId() << ")" << std::endl;
    if (IsLocalPlayer(this)) RaiseRegencyMessage("APPOINTREGENT", best);
}

void CCharacter::RaiseRegencyMessage(const char* type, const CCharacter* regent) const {
    const CCharacter* ruler = HoldsTitles() ? this : m_employer;
    CTextParameterList parameters;
    FillTextScope(parameters);
    parameters.Append("MESSENGER", CMessageHandler::LocalizeKey("MESSAGE_HEAD_CHAN"));
    parameters.Append("COUNTRY", ruler && ruler->IsValid() ? ruler->GetDemesne().GetPrimaryTitle()->GetName()
                                                           : std::string());
    parameters.Append(std::string(type) == "APPOINTREGENT" ? "CHARNAME" : "NAME", regent->GetFullName());
    PostEffectMessage(type, parameters, this, GetLocation(), this, GetId());
}
