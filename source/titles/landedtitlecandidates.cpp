// CLandedTitle: the nominations of elective succession, which the holder's realm pass reads when it
// builds the line of succession.
#include <algorithm>

#include "source/characters/character.h"
#include "source/titles/landedtitle.h"

namespace {

bool IsLivingCharacter(const CCharacter* character) {
    return character && character->IsValid() && character->IsLiving();
}

}  // namespace

CCharacter* CLandedTitle::GetNomineeOf(const CCharacter* voter) const {
    for (const SNomination& nomination : m_nominations) {
        if (nomination.m_voter == voter) return nomination.m_nominee;
    }
    return GetNullCharacter();
}

void CLandedTitle::SetNomination(CCharacter* voter, CCharacter* nominee) {
    if (!voter) return;
    const bool valid = IsLivingCharacter(nominee);
    for (auto it = m_nominations.begin(); it != m_nominations.end(); ++it) {
        if (it->m_voter != voter) continue;
        if (valid) {
            it->m_nominee = nominee;
        } else {
            m_nominations.erase(it);
        }
        return;
    }
    if (valid) m_nominations.push_back({voter, nominee});
}

void CLandedTitle::PruneNominations() {
    if (!IsLivingCharacter(GetHolder())) {
        m_nominations.clear();
        return;
    }
    m_nominations.erase(std::remove_if(m_nominations.begin(), m_nominations.end(),
                                       [](const SNomination& nomination) {
                                           return !IsLivingCharacter(nomination.m_voter) ||
                                                  !IsLivingCharacter(nomination.m_nominee);
                                       }),
                        m_nominations.end());
}
