// CCharacter: the liege and clan walks, the cached clan, the clans' relations as a character reads them,
// and the job titles of a court.
#include "source/characters/character.h"
#include "source/military/diplomaticrelation.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"

namespace {

// A liege chain that loops (bad data) stops after this many steps; a chain of real realms is a handful
// long.
constexpr int32_t MAX_LIEGE_STEPS = 4096;

// The tier of his primary title; 0 when he holds none.
int32_t PrimaryTier(const CCharacter* character) {
    const CLandedTitle* primary = character->GetDemesne().GetPrimaryTitle();
    return primary->IsValid() ? primary->GetTier() : 0;
}

}  // namespace

bool CCharacter::HoldsTitles() const { return m_demesne.HasTitles(); }

CCharacter* CCharacter::GetLiege() const {
    if (!HoldsTitles() || m_court.IsLandlessForLiege())
        return m_employer ? m_employer : const_cast<CCharacter*>(this);
    CCharacter* holder = m_demesne.GetPrimaryTitle()->GetLiegeTitle()->GetHolder();
    return holder->IsValid() ? holder : const_cast<CCharacter*>(this);
}

// A character is the top of his realm exactly when he is his own liege: a titled, unflagged character
// whose primary title serves no held title, or a landless (or flagged) one who is his own employer. The
// walks below stop there.

CCharacter* CCharacter::GetTopLiegeByTier() const {
    const CCharacter* top = this;
    int32_t tier = 0;
    for (int32_t steps = 0; steps < MAX_LIEGE_STEPS; ++steps) {
        top = top->GetLiege();
        const CCharacter* next = top->GetLiege();
        if (next == top) break;
        const int32_t nextTier = PrimaryTier(next);
        if (nextTier <= tier) break;
        tier = nextTier;
    }
    return const_cast<CCharacter*>(top);
}

CLandedTitle* CCharacter::FindClan() const {
    const CCharacter* top = this;
    for (int32_t steps = 0; steps < MAX_LIEGE_STEPS; ++steps) {
        const CCharacter* up = top->GetLiege();
        if (up == top) break;
        top = up;
    }
    if (top->HoldsTitles()) return top->m_demesne.GetPrimaryTitle();
    const CCharacter* employer = top->m_employer ? top->m_employer : top;
    return employer->m_demesne.GetPrimaryTitle();
}

void CCharacter::SetClan(CLandedTitle* clan) {
    if (!m_court.EnterClanWalk()) return;
    m_clan = clan;
    for (CCharacter* courtier : m_demesne.GetCourtiers()) {
        if (courtier != this && courtier->m_employer == this) courtier->SetClan(clan);
    }
    for (CCharacter* abroad : m_demesne.GetAbroad()) {
        if (abroad->m_employer == this) abroad->SetClan(clan);
    }
    for (CCharacter* vassal : m_demesne.GetVassals()) {
        if (vassal != this) vassal->SetClan(clan);
    }
    m_court.LeaveClanWalk();
}

bool CCharacter::IsClanHolder() const { return GetClan()->GetHolder() == this; }

CCharacter* CCharacter::GetClanLeader() const {
    const CLandedTitle* clan = GetClan();
    return clan->IsValid() ? clan->GetHolder() : GetNullCharacter();
}

bool CCharacter::IsVassalOf(const CCharacter* other) const {
    if (other == this) return false;
    const CCharacter* up = GetLiege();
    for (int32_t steps = 0; up != other; ++steps) {
        const CCharacter* next = up->GetLiege();
        if (next == up || steps >= MAX_LIEGE_STEPS) return false;
        up = next;
    }
    return true;
}

CLandedTitle* CCharacter::GetPrimaryOrEmployerTitle() const {
    if (HoldsTitles() || !m_employer) return m_demesne.GetPrimaryTitle();
    return m_employer->m_demesne.GetPrimaryTitle();
}

int32_t CCharacter::GetHighestTier() const {
    if (!IsLiving()) {
        const CLandedTitle* old = m_demesne.GetFirstOldHolding();
        return old->IsValid() ? old->GetTier() : 0;
    }
    return HoldsTitles() ? m_demesne.GetPrimaryTitle()->GetTier() : 0;
}

bool CCharacter::IsAtWar() const { return GetClan()->HasEnemies(); }

bool CCharacter::IsHostileTo(const CCharacter* other) const {
    if (m_rebel != other->m_rebel) return true;
    return GetClan()->GetRelationTable()->IsEnemy(other->GetClan());
}

const std::vector<CLandedTitle*>& CCharacter::GetEnemyTitles() const {
    return GetClan()->GetRelationTable()->GetEnemies();
}

CDiplomaticRelation* CCharacter::GetRelationWith(const CCharacter* other) const {
    if (!IsValid() || !other || !other->IsValid()) return CDiplomaticRelation::GetDefault();
    return GetClan()->GetRelationWith(other->GetClan());
}

CDiplomaticRelation* CCharacter::GetOrCreateRelationWith(const CCharacter* other) const {
    return GetClan()->GetOrCreateRelationWith(other->GetClan());
}

CWar* CCharacter::GetWarWith(const CCharacter* other) const { return GetRelationWith(other)->GetWar(); }

bool CCharacter::HasJobTitle() const { return GetJobTitle()->IsValid(); }

CCharacter* CCharacter::FindCourtierWithJobKind(int32_t kind) const {
    for (CCharacter* councillor : m_demesne.GetCouncillors()) {
        const CJobTitle* job = councillor->GetJobTitle();
        if (job->IsValid() && job->GetAttribute() == kind) return councillor;
    }
    return GetNullCharacter();
}
