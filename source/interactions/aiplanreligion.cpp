// CAIPlanReligion: the religion plan's step: the choice of a top-tier clan leader, his faction, the
// following of the clan leader by the others, and the temple of the chosen religion.
#include "source/interactions/aiplanreligion.h"

#include <algorithm>
#include <array>

#include "brennagardlib/core/log.h"
#include "brennagardlib/session/sessionrole.h"
#include "source/characters/character.h"
#include "source/characters/characteraidata.h"
#include "source/characters/charactercommands.h"
#include "source/interactions/aiplancourt.h"
#include "source/interactions/aiplanstrengthwealth.h"
#include "source/map/building.h"
#include "source/map/buildingdatabase.h"
#include "source/map/province.h"
#include "source/map/settlement.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titlerelations.h"
#include "source/world/worldcontext.h"

namespace {

// The AI flag that holds the religion chosen + 1.
constexpr int32_t AI_FLAG_RELIGION = 5;
constexpr int32_t TOP_TIER = 5;

}  // namespace

// Maps a raw draw to 0..count-1: a draw of 7 with count 3 gives 1. A count of zero or less gives
// 0, which also keeps the modulo from dividing by zero.
int32_t DrawIndex(uint32_t draw, int32_t count) {
    if (count <= 0) return 0;
    return static_cast<int32_t>(draw % static_cast<uint32_t>(count));
}

// The clan's religion and the requested budget are left out because OnTimer sets both again at
// each active step.
std::vector<int> CAIPlanReligion::GetSavedFields() const { return {m_chosenReligion, m_decided ? 1 : 0}; }

// All or nothing: both fields are checked before either member is written, so a bad record changes
// neither. NO_RELIGION itself is a valid first field.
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
    // The timer is set before the early return, so an inactive step still schedules the next one,
    // 5 to 7 ahead.
    SetTimer(DrawIndex(DrawRandom(), 3) + 5);
    if (!IsActive() || !IsAIDataReady(m_character)) return;
    const CLandedTitle* clan = m_character->GetClan();
    m_clanReligion =
        clan->IsValid() && clan->GetRelationTable() ? clan->GetRelationTable()->GetFaction() : NO_RELIGION;
    // Both branches below compare against or copy this value, so anything out of range becomes
    // NO_RELIGION first.
    if (m_clanReligion < 0 || m_clanReligion > NO_RELIGION) m_clanReligion = NO_RELIGION;
    if (m_character->GetHighestTier() == TOP_TIER) {
        // Must run before SideWithFaction, which reads the religion chosen here.
        ChooseReligion();
        SideWithFaction();
    } else {
        FollowClan();
    }
    // Cleared first because FundBuilding sets the request only in some cases; an old one would
    // otherwise linger.
    m_requestedBudget = CFixedPoint();
    FundBuilding();
}

void CAIPlanReligion::ChooseReligion() {
    CCharacter* x = m_character;
    // The flag is one higher than the religion: -1 here means no choice was ever stored, while
    // NO_RELIGION means that none was deliberately chosen. Only the latter costs points below.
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
        // Lower rationality means more chance: at 20 the spread is 4 and adds 0 to 3 points, at 50
        // or more it is 1 and adds nothing.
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
            // Strong dislike loses the base of 20: a relation of -10 still scores 10, one of -11
            // scores -11.
            if (own < CFixedPoint(-10)) s = own.ToInt();
            if (r == p) s += 10;
            if (r == m_clanReligion) s += 15;
            s += DrawIndex(DrawRandom(), spread);
            // Makes a choice of none sticky: a neutral religion that isn't the clan's scores at
            // most 20 + 10 + 5 - 30 = 5 and usually less.
            if (p == NO_RELIGION) s -= 30;
            if (bestReligion < 0 || s > best) {
                best = s;
                bestReligion = r;
            }
        }
        choice = best > 0 ? bestReligion : NO_RELIGION;
        // A religion can be chosen yet undecided: at a relation of -20, the previous choice and
        // the clan's religion add 25, so it wins with 5, but 20 exceeds the limit.
        m_decided = choice != NO_RELIGION && -x->GetReligionRelation(choice).ToFloat() <= 19.999f;
    }
    m_chosenReligion = choice;
    if (choice != p) PostOrder(new CSetAIFlagCommand(x, AI_FLAG_RELIGION, choice + 1));
}

void CAIPlanReligion::SideWithFaction() {
    CCharacter* x = m_character;
    if (m_chosenReligion == m_clanReligion) return;
    // NO_RELIGION has no relation to test, so it skips this check.
    if (m_chosenReligion != NO_RELIGION && !(x->GetReligionRelation(m_chosenReligion) > CFixedPoint()))
        return;
    if (x->GetReligiousFaction() == m_chosenReligion) return;
    PostOrder(new CSideWithFactionCommand(x, m_chosenReligion));
}

void CAIPlanReligion::FollowClan() {
    CCharacter* x = m_character;
    const CCharacter* leader = x->GetClan()->GetHolder();
    const int32_t a = leader && leader->IsValid() ? x->GetAIData().GetFriendValue(leader) : 0;
    const int32_t b = leader && leader->IsValid() ? x->GetAIData().GetEnemyValue(leader) : 0;
    const int32_t o = leader && leader->IsValid() && leader != x ? x->CalcOpinionOf(leader) : 0;
    const int32_t c = x->GetAIData().GetAIFlag(AI_FLAG_RELIGION);
    int32_t d = NO_RELIGION;
    // Without a valid leader all three values are 0, so neither branch applies and the result is
    // NO_RELIGION.
    if (o < 0 && b > 0 && a < 1) {
        if (c != m_clanReligion + 1) {
            // A flag outside 1..4 (none set, or a bad save's) is no religion: the choice stays in range.
            m_chosenReligion = c < 1 || c - 1 > NO_RELIGION ? NO_RELIGION : c - 1;
            return;
        }
        // Here c is the clan's religion + 1, so the result differs from the clan's: with clan
        // religion 1, c is 2 and the result 2 or 0.
        d = (c + DrawIndex(DrawRandom(), 2)) % 3;
    } else if ((o > 0 && a > 0) || o > 25) {
        d = m_clanReligion;
    }
    if (c != d + 1) PostOrder(new CSetAIFlagCommand(x, AI_FLAG_RELIGION, d + 1));
    m_chosenReligion = d;
}

void CAIPlanReligion::FundBuilding() {
    int32_t religion = m_chosenReligion;
    if (religion < 0 || religion >= NO_RELIGION) {
        // Without a religion of his own he builds for one that his realm has least of: any but the most
        // common one (ties to the lower).
        std::array<int32_t, 3> counters = {0, 0, 0};
        CountProvinceReligions(m_character->GetDemesne(), counters.data());
        int32_t common = 0;
        for (int32_t r = 1; r < 3; ++r) {
            if (counters[r] > counters[common]) common = r;
        }
        // Ends because two of the three religions always remain allowed, each equally likely.
        do {
            religion = DrawIndex(DrawRandom(), 3);
        } while (religion == common);
    }
    const CBuilding* temple = CBuildingDatabase::GetInstance()->GetTempleOfReligion(religion);
    if (!temple->IsValid()) return;
    const CFixedPoint cost = temple->GetBuildCost();
    if (cost < GetSpendableMoney() && CanPayFromTreasury(cost)) BuildAt(temple);
    // Asked for whether or not a temple was just built: a cost of 150 qualifies at a yearly income
    // of 80, but not at 75.
    if (cost < CFixedPoint(2) * m_character->GetEstimatedYearlyIncome()) m_requestedBudget = cost;
}

bool CAIPlanReligion::HasRoomForTemple(const CProvince* province, const CBuilding* temple) {
    const CSettlement& castle = province->GetCastle();
    return castle.CountBuildingsOfType(HOLDING_TEMPLE) == 0 && castle.CanBuild(temple);
}

// Does not check the money itself; the caller must. Without a suitable site it returns null and
// nothing is paid or ordered.
const CProvince* CAIPlanReligion::BuildAt(const CBuilding* temple) {
    const bool westernOnly = temple->GetTechnology() >= 1;
    const bool allWestern = GetWorldContext() && GetWorldContext()->IsWesternInfluenceComplete();
    const CProvince* chosen = nullptr;
    int64_t best = 0;
    for (const CProvince* province : m_character->GetDemesne().GetProvinces()) {
        if (!HasRoomForTemple(province, temple) || province->HasConstruction()) continue;
        if (westernOnly && !province->IsWestern(allWestern)) continue;
        const int64_t value = RateBuildingSite(m_character, temple, province);
        // Starting from 0, a site rated 0 or less is not taken, and on a tie the earlier province
        // stays.
        if (value > best) {
            best = value;
            chosen = province;
        }
    }
    if (!chosen) return nullptr;
    PayFromBudget(temple->GetBuildCost());
    PostConstructBuilding(temple, chosen);
    return chosen;
}
