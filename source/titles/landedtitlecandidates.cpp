// CLandedTitle: elective succession: who may vote and stand, and the nominations, which the holder's
// realm pass reads when it builds the line of succession.
#include <algorithm>

#include "brennagardlib/core/list.h"
#include "source/characters/character.h"
#include "source/titles/landedtitle.h"

// Keeps the voters' choices in m_nominations and tests characters against the title's current
// holder and succession law. SetNomination checks only that the nominee is living, so an entry
// that CanVote or IsCandidate would refuse can stay in the list until PruneNominations applies
// both tests.
CCharacter* CLandedTitle::GetNomineeOf(const CCharacter* voter) const {
    for (const CNomination& nomination : m_nominations) {
        if (nomination.m_voter == voter) return nomination.m_nominee;
    }
    return GetNullCharacter();
}

bool CLandedTitle::IsNominee(const CCharacter* character) const {
    return std::any_of(
        m_nominations.begin(), m_nominations.end(),
        [character](const CNomination& nomination) { return nomination.m_nominee == character; });
}

void CLandedTitle::SetNomination(CCharacter* voter, CCharacter* nominee) {
    if (!voter) return;
    const bool valid = IsLivingCharacter(nominee);
    for (auto it = m_nominations.begin(); it != m_nominations.end(); ++it) {
        if (it->m_voter != voter) continue;
        if (valid) {
            it->m_nominee = nominee;
        } else {
            // Erasing invalidates the iterator, so the return below must follow before the loop
            // steps on.
            m_nominations.erase(it);
        }
        return;
    }
    if (valid) m_nominations.emplace_back(voter, nominee);
}

void CLandedTitle::PruneNominations() {
    if (!IsLivingCharacter(GetHolder())) {
        m_nominations.clear();
        return;
    }
    // Each test reads only the characters, never the list, so one sweep drops what a walk restarted
    // after every removal would.
    m_nominations.erase(std::remove_if(m_nominations.begin(), m_nominations.end(),
                                       [this](const CNomination& nomination) {
                                           // Both tests fail under any law but feudal elective, so
                                           // after a change of law this sweep empties the list.
                                           return !CanVote(nomination.m_voter) ||
                                                  !IsCandidate(nomination.m_nominee);
                                       }),
                        m_nominations.end());
}

bool CLandedTitle::CanVote(const CCharacter* character) const {
    if (!IsLivingCharacter(character) || !character->HoldsTitles()) return false;
    if (m_successionLaw != LAW_FEUDAL_ELECTIVE) return false;
    const CCharacter* holder = GetHolder();
    if (character == holder) return true;
    // The holder has already passed whatever his tier; a vassal with a primary title of tier 1
    // fails here, one of tier 2 passes.
    return character->GetLiege() == holder &&
           character->GetDemesne().GetPrimaryTitle()->GetTier() >= TIER_COUNT;
}

bool CLandedTitle::IsCandidate(const CCharacter* character) const {
    const CCharacter* holder = GetHolder();
    if (!IsLivingCharacter(character) || character->IsFemale() || character == holder) return false;
    if (!(character->GetDynastyId() == holder->GetDynastyId())) return false;
    if (m_successionLaw != LAW_FEUDAL_ELECTIVE) return false;
    const int32_t primaryTier = character->GetDemesne().GetPrimaryTitle()->GetTier();
    // This stands before the son's test, so a son whose primary title is of tier 5 is refused too.
    if (primaryTier == TIER_EMPEROR) return false;
    if (character->GetFather() == holder) return true;
    // The null landed title has tier 2 and would pass the tier test alone, hence the HoldsTitles
    // check.
    return character->GetLiege() == holder && character->HoldsTitles() && primaryTier >= TIER_COUNT;
}

// The list is appended to, not cleared, and neither CanVote nor IsCandidate filters it, so
// daughters come in as well.
void CLandedTitle::CollectElectionParticipants(std::vector<CCharacter*>& participants) const {
    if (m_successionLaw != LAW_FEUDAL_ELECTIVE) return;
    CCharacter* holder = GetHolder();
    for (CCharacter* child : holder->GetChildren()) {
        if (IsLivingCharacter(child)) participants.push_back(child);
    }
    CList<CCharacter*> vassals;
    holder->GetDemesne().CollectDirectVassals(false, vassals);
    for (CCharacter* vassal : vassals) {
        // A child may also be a vassal: living children A and B with living vassals B and C give
        // A, B, C.
        if (IsLivingCharacter(vassal) &&
            std::find(participants.begin(), participants.end(), vassal) == participants.end())
            participants.push_back(vassal);
    }
}
