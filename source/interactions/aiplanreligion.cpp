// CAIPlanReligion: the religion plan's step: the choice of a top-tier clan leader, his faction, and the
// following of the clan leader by the others.
#include "source/interactions/aiplanreligion.h"

#include <algorithm>

#include "brennagardlib/core/log.h"
#include "brennagardlib/session/sessionrole.h"
#include "source/characters/character.h"
#include "source/characters/characteraidata.h"
#include "source/characters/charactercommands.h"
#include "source/interactions/aiplanstrengthwealth.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titlerelations.h"

namespace {

// The AI flag that holds the religion chosen + 1.
constexpr int32_t AI_FLAG_RELIGION = 5;
constexpr int32_t TOP_TIER = 5;

}  // namespace

int32_t DrawIndex(uint32_t draw, int32_t count) {
    if (count <= 0) return 0;
    return static_cast<int32_t>(draw % static_cast<uint32_t>(count));
}

std::vector<int> CAIPlanReligion::GetSavedFields() const { return {m_chosenReligion, m_decided ? 1 : 0}; }

void CAIPlanReligion::RestoreSavedFields(const std::vector<int>& fields) {
    if (fields.size() != 2 || fields[0] < 0 || fields[0] > NO_RELIGION ||
        (fields[1] != 0 && fields[1] != 1)) {
        Log("aiplanreligion", __LINE__, LOGCAT_ERROR)
            << "Saved religion plan has unreadable fields, kept as it was" << std::endl;
        return;
    }
    m_chosenReligion = fields[0];
    m_decided = fields[1] == 1;
}

void CAIPlanReligion::OnTimer() {
    SetTimer(DrawIndex(DrawRandom(), 3) + 5);
    if (!IsActive() || !IsAIDataReady(m_character)) return;
    const CLandedTitle* clan = m_character->GetClan();
    m_clanReligion =
        clan->IsValid() && clan->GetRelationTable() ? clan->GetRelationTable()->GetFaction() : NO_RELIGION;
    if (m_clanReligion < 0 || m_clanReligion > NO_RELIGION) m_clanReligion = NO_RELIGION;
    if (m_character->GetHighestTier() == TOP_TIER) {
        ChooseReligion();
        SideWithFaction();
    } else {
        FollowClan();
    }
    // Building the chosen religion's building comes with the building orders of the court.
    m_requestedBudget = CFixedPoint();
}

void CAIPlanReligion::ChooseReligion() {
    CCharacter* x = m_character;
    const int32_t p = x->GetAIData().GetAIFlag(AI_FLAG_RELIGION) - 1;
    int32_t choice = NO_RELIGION;
    const int32_t faction = x->GetReligiousFaction();
    if (faction >= 0 && faction < NO_RELIGION) {
        choice = faction;
        m_decided = true;
    } else {
        int32_t highest = 0;
        for (int32_t r = 1; r < 3; ++r) {
            if (x->GetReligionRelation(r) > x->GetReligionRelation(highest)) highest = r;
        }
        const int32_t rationality = x->GetAIData().GetRationality();
        const int32_t spread = std::max(50 - rationality, 0) / 10 + 1;
        int32_t best = 0;
        int32_t bestReligion = -1;
        for (int32_t r = 0; r < 3; ++r) {
            const CFixedPoint own = x->GetReligionRelation(r);
            // The faction leaders' relations are not kept apart from their own: measured against 0.
            int32_t s = own.ToInt() + 20;
            if (own > CFixedPoint(10)) {
                s += 10;
            } else if (own > CFixedPoint()) {
                s += r == highest ? 10 : 5;
            }
            if (own < CFixedPoint(-10)) s = own.ToInt();
            if (r == p) s += 10;
            if (r == m_clanReligion) s += 15;
            s += DrawIndex(DrawRandom(), spread);
            if (p == NO_RELIGION) s -= 30;
            if (bestReligion < 0 || s > best) {
                best = s;
                bestReligion = r;
            }
        }
        choice = best > 0 ? bestReligion : NO_RELIGION;
        m_decided = choice != NO_RELIGION && -x->GetReligionRelation(choice).ToFloat() <= 19.999f;
    }
    m_chosenReligion = choice;
    if (choice != p) PostOrder(new CSetAIFlagCommand(x, AI_FLAG_RELIGION, choice + 1));
}

void CAIPlanReligion::SideWithFaction() {
    CCharacter* x = m_character;
    if (m_chosenReligion == m_clanReligion) return;
    if (m_chosenReligion != NO_RELIGION && !(x->GetReligionRelation(m_chosenReligion) > CFixedPoint()))
        return;
    if (x->GetReligiousFaction() == m_chosenReligion) return;
    PostOrder(new CSideWithFactionCommand(x, m_chosenReligion));
}

CAIPlanReligion::SLeaderOpinion CAIPlanReligion::ViewOfLeader(const CCharacter* x) {
    SLeaderOpinion view;
    view.m_leader = x->GetClan()->GetHolder();
    const CCharacter* leader = view.m_leader;
    view.m_opinion = leader && leader->IsValid() && leader != x ? x->CalcOpinionOf(leader) : 0;
    return view;
}

void CAIPlanReligion::PrepareRun(int64_t runKey) {
    // Only a plan that steps today (its timer ends at this update) and follows its clan reads the view.
    if (!IsActive() || GetTimer() != 1 || !m_character || !IsAIDataReady(m_character) ||
        m_character->GetHighestTier() == TOP_TIER)
        return;
    m_leaderOpinion.Set(ViewOfLeader(m_character), runKey);
}

void CAIPlanReligion::FollowClan() {
    CCharacter* x = m_character;
    const CCharacter* leader = x->GetClan()->GetHolder();
    const int32_t a = leader && leader->IsValid() ? x->GetAIData().GetFriendValue(leader) : 0;
    const int32_t b = leader && leader->IsValid() ? x->GetAIData().GetEnemyValue(leader) : 0;
    const SLeaderOpinion* prepared = m_leaderOpinion.Get(CAIDayTables::GetRunKey());
    const int32_t o =
        prepared && prepared->m_leader == leader ? prepared->m_opinion : ViewOfLeader(x).m_opinion;
    const int32_t c = x->GetAIData().GetAIFlag(AI_FLAG_RELIGION);
    int32_t d = NO_RELIGION;
    if (o < 0 && b > 0 && a < 1) {
        if (c != m_clanReligion + 1) {
            m_chosenReligion = c - 1 < 0 ? NO_RELIGION : c - 1;
            return;
        }
        d = (c + DrawIndex(DrawRandom(), 2)) % 3;
    } else if ((o > 0 && a > 0) || o > 25) {
        d = m_clanReligion;
    }
    if (c != d + 1) PostOrder(new CSetAIFlagCommand(x, AI_FLAG_RELIGION, d + 1));
    m_chosenReligion = d;
}
