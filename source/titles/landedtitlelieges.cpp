// CLandedTitle: the de jure and de facto hierarchies of the landed titles.
#include <algorithm>

#include "source/characters/character.h"
#include "source/titles/landedtitle.h"

CLandedTitle* CLandedTitle::GetLiegeTitle() const {
    return m_deFactoLiege ? m_deFactoLiege : GetNullLandedTitle();
}

CLandedTitle* CLandedTitle::GetDeJureLiege() const {
    // The null landed title is its own de jure liege.
    if (!IsValid()) return GetNullLandedTitle();
    return m_deJureLiege ? m_deJureLiege : GetNullLandedTitle();
}

CLandedTitle* CLandedTitle::GetTopLiegeTitle() {
    CLandedTitle* title = this;
    // A de facto chain never climbs back (a liege is always of a higher tier), so it ends.
    while (title->GetLiegeTitle()->IsValid()) title = title->GetLiegeTitle();
    return title;
}

CLandedTitle* CLandedTitle::GetTopDeJureTitle() {
    CLandedTitle* title = this;
    while (title->m_tier < TIER_EMPEROR && title->GetDeJureLiege()->IsValid())
        title = title->GetDeJureLiege();
    return title;
}

void CLandedTitle::AddDeJureVassal(CLandedTitle* title) {
    m_deJureVassals.push_back(title);
    title->m_deJureLiege = this;
}

void CLandedTitle::AddDeFactoVassal(CLandedTitle* title) {
    if (std::find(m_deFactoVassals.begin(), m_deFactoVassals.end(), title) == m_deFactoVassals.end())
        m_deFactoVassals.push_back(title);
}

CLandedTitle* CLandedTitle::FindHeldKingTitle() const {
    const CCharacter* holder = GetHolder();
    if (!holder->IsValid()) return nullptr;
    for (CLandedTitle* held : holder->GetDemesne().GetTitles()) {
        if (held->m_tier == TIER_KING) return held;
    }
    return nullptr;
}

void CLandedTitle::ChangeLiege(CLandedTitle* liege) {
    CLandedTitle* old = GetLiegeTitle();
    if (old->IsValid()) {
        auto found = std::find(old->m_deFactoVassals.begin(), old->m_deFactoVassals.end(), this);
        if (found != old->m_deFactoVassals.end()) old->m_deFactoVassals.erase(found);
    }
    m_deFactoLiege = liege;
    liege->AddDeFactoVassal(this);
}

void CLandedTitle::SetDeFactoLiege(CLandedTitle* liege) {
    // A liege link is never set to the null title, nor to a title of the same or a lower tier.
    if (!liege || !liege->IsValid() || !IsValid()) return;
    if (liege->m_tier <= m_tier) return;
    if (liege->m_tier == TIER_EMPEROR && m_tier < TIER_KING) {
        if (CLandedTitle* king = liege->FindHeldKingTitle()) liege = king;
    }
    ChangeLiege(liege);
}

void CLandedTitle::MoveVassalsTo(CLandedTitle* target) {
    if (!target || !target->IsValid()) return;
    // A copy: moving a vassal takes it out of this list.
    const std::vector<CLandedTitle*> vassals = m_deFactoVassals;
    for (CLandedTitle* vassal : vassals) {
        if (vassal->IsValid() && vassal->m_tier >= target->m_tier) continue;
        CLandedTitle* liege = target;
        if (target->m_tier == TIER_EMPEROR && vassal->m_tier < TIER_KING) {
            if (CLandedTitle* king = target->FindHeldKingTitle()) liege = king;
        }
        vassal->ChangeLiege(liege);
    }
}

void CLandedTitle::RecomputeDeFactoLiege() {
    CCharacter* holder = GetHolder();
    CLandedTitle* primary = holder->GetDemesne().GetPrimaryTitle();
    if (!primary->IsValid() || primary == this) return;
    CLandedTitle* liege = GetLiegeTitle();
    if (liege->IsValid() && liege->GetHolder()->IsValid()) {
        if (liege->GetHolder() == holder) return;
        if (liege->GetHolder() == primary->GetLiegeTitle()->GetHolder()) return;
    }
    CLandedTitle* candidate = GetNullLandedTitle();
    if (primary->m_tier > m_tier) {
        candidate = primary;
    } else if (primary->GetLiegeTitle()->IsValid() && primary->GetLiegeTitle()->m_tier > m_tier) {
        candidate = primary->GetLiegeTitle();
    }
    if (GetDeJureLiege()->IsValid() && GetDeJureLiege()->GetHolder() == holder) candidate = GetDeJureLiege();
    // An emperor clan above a title below tier 4 hands it to its first de jure vassal; without one the
    // clan itself stays the candidate.
    if (candidate->m_tier == TIER_EMPEROR && m_tier < TIER_KING && !candidate->m_deJureVassals.empty())
        candidate = candidate->m_deJureVassals.front();
    if (candidate != GetLiegeTitle()) SetDeFactoLiege(candidate);
}
