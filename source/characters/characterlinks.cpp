// CCharacter: the liege and clan walks, the cached clan, the clans' relations as a character reads them,
// and the job titles of a court.
#include <vector>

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
    // Everyone his court and realm reach takes the clan: the courtiers he employs (at his court or abroad),
    // his vassals, and theirs in turn. A great lord's death walks a realm of hundreds, whose records lie
    // apart on the heap: the walk goes breadth first through a queue and asks for the lines of each record
    // it queues (the clan, the employer, the walk's mark, the demesne's vassals, courtiers and members
    // abroad), so that they come in together rather than one after another. A queued courtier's employer is
    // tested when he is taken from the queue (nothing in the walk changes it). Each is reached once: the
    // walk's marks stop a loop between courts and vassals, and one reached along two ways takes the same
    // clan either way. Nothing the walk calls sets a clan, so the queue is the thread's own, reused.
    struct SQueued {
        CCharacter* m_character;
        // The employer that a courtier must have to be taken, or null.
        const CCharacter* m_employer;
    };
    static thread_local std::vector<SQueued> queue;
    static thread_local std::vector<CCharacter*> reached;
    queue.clear();
    reached.clear();
    queue.push_back({this, nullptr});
    for (size_t next = 0; next < queue.size(); ++next) {
        CCharacter* character = queue[next].m_character;
        const CCharacter* employer = queue[next].m_employer;
        if (employer && character->m_employer != employer) continue;
        if (!character->m_court.EnterClanWalk()) continue;
        reached.push_back(character);
        character->m_clan = clan;
        const auto enqueue = [character](CCharacter* other, const CCharacter* required) {
            __builtin_prefetch(&other->m_clan, 1);
            __builtin_prefetch(&other->m_employer);
            __builtin_prefetch(&other->m_court, 1);
            __builtin_prefetch(&other->m_demesne.GetVassals());
            __builtin_prefetch(&other->m_demesne.GetCourtierArray());
            __builtin_prefetch(&other->m_demesne.GetAbroad());
            queue.push_back({other, required});
        };
        const CDemesne& demesne = character->m_demesne;
        for (CCharacter* courtier : demesne.GetCourtierArray()) {
            if (courtier != character) enqueue(courtier, character);
        }
        for (CCharacter* abroad : demesne.GetAbroad()) enqueue(abroad, character);
        for (CCharacter* vassal : demesne.GetVassals()) {
            if (vassal != character) enqueue(vassal, nullptr);
        }
    }
    for (CCharacter* character : reached) character->m_court.LeaveClanWalk();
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
