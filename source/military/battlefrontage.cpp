// The battle line of a battle side: first placement, daily reorganisation, target search and the tests
// the battle rules build on the line.
#include <algorithm>
#include <vector>

#include "source/map/terrain.h"
#include "source/military/battleside.h"
#include "source/military/combat.h"
#include "source/military/subunit.h"
#include "source/military/subunittype.h"
#include "source/military/unit.h"
#include "source/military/unitlist.h"

namespace {

// Places of a line that the fighting rules look at (centre-out k = 0..29).
constexpr int32_t FIGHTING_PLACES = 30;
// Morale at or below which a line counts as broken, in thousandths.
constexpr int32_t BROKEN_MORALE_RAW = 10;

// The value by which a side orders its regiments for the first placement: the type's manoeuvre and six
// fighting values in whole units, times morale, times strength.
CFixedPoint GetRegimentValue(const CSubUnit* regiment) {
    const CSubUnitType* type = regiment->GetType();
    int32_t sum = type->GetManeuver();
    for (int32_t stat = 0; stat < 6; ++stat) sum += type->GetStat(stat);
    // A multiplicative value, so a regiment without strength or morale scores zero and sorts last.
    // With a sum of 12, morale 3 and strength 0.5 the value is 18.
    return CFixedPoint(sum) * regiment->GetMorale() * regiment->GetStrength();
}

// A working list of the first placement, highest value first; equal values keep their arrival order.
struct SRankedList {
    // Parallel vectors: the value at an index belongs to the regiment at the same index, so both
    // must be changed together.
    std::vector<CSubUnit*> m_regiments;
    std::vector<CFixedPoint> m_values;

    void Insert(CSubUnit* regiment) {
        const CFixedPoint value = GetRegimentValue(regiment);
        // Walks up from the tail past strictly smaller values only, which keeps ties in arrival
        // order. Into 9, 7, 7 a new 8 goes to index 1 and a new 7 to index 3.
        size_t place = m_values.size();
        while (place > 0 && m_values[place - 1] < value) --place;
        m_regiments.insert(m_regiments.begin() + static_cast<std::ptrdiff_t>(place), regiment);
        m_values.insert(m_values.begin() + static_cast<std::ptrdiff_t>(place), value);
    }
};

bool InLine(int32_t position) { return position >= 0 && position <= CBattleSide::LAST_POSITION; }

bool HasStrength(const CSubUnit* regiment) { return regiment && regiment->GetStrength() > CFixedPoint(); }

}  // namespace

// Turns a rank counted from the middle into a slot: k = 0, 1, 2, 3, 4 give 16, 15, 17, 14, 18. Odd
// k lies below 16, even k above it, and k = 0..29 covers slots 1 to 30.
int32_t CBattleSide::GetCentreOutPosition(int32_t k) {
    const int32_t offset = (k + 1) / 2;
    return 16 + (k % 2 == 1 ? -offset : offset);
}

// Without a combat or a terrain the widest line applies. The result is at least 1 and at most
// MAX_COMBAT_WIDTH, so callers can loop over it without further checks.
int32_t CBattleSide::GetLineWidth() const {
    const CTerrain* terrain = m_combat ? m_combat->GetTerrain() : nullptr;
    const int32_t width = terrain ? terrain->GetCombatWidth() : CTerrain::MAX_COMBAT_WIDTH;
    return std::min(std::max(width, 1), static_cast<int32_t>(CTerrain::MAX_COMBAT_WIDTH));
}

// ---- First placement ----

void CBattleSide::Deploy(const CBattleSide& enemy) {
    // The placement runs once; a later call leaves the rows and lists untouched.
    if (m_state != NOT_DEPLOYED) return;
    m_state = DEPLOYED;
    SRankedList infantry;
    SRankedList cavalry;
    SRankedList arquebusiers;
    for (CUnit* unit : m_units) {
        for (CSubUnit* regiment : unit->GetRegiments()) {
            if (!regiment->CanFight()) {
                m_retreated.AddTail(regiment);
                continue;
            }
            const int32_t category = regiment->GetType()->GetCategory();
            (category == REGIMENT_ARQUEBUSIERS ? arquebusiers
             : category == REGIMENT_CAVALRY    ? cavalry
                                               : infantry)
                .Insert(regiment);
        }
    }
    const int32_t width = GetLineWidth();
    int32_t centre = static_cast<int32_t>(arquebusiers.m_regiments.size() + infantry.m_regiments.size());
    // Keep flank places for the cavalry on each side when everyone does not fit in the front.
    if (centre + static_cast<int32_t>(cavalry.m_regiments.size()) > width) {
        // Each flank starts at a quarter of the width and grows until the centre and both flanks
        // cover the line; then the centre gives way if they overrun it. Width 30 with 20 foot and
        // 15 cavalry: flank 7, 20 + 14 exceeds 30, so the centre shrinks to 16.
        int32_t flank = width / 4;
        while (centre + 2 * flank < width) ++flank;
        if (centre + 2 * flank > width) centre = width - 2 * flank;
    }
    int32_t enemyRegiments = 0;
    for (const CUnit* unit : enemy.m_units) enemyRegiments += unit->GetRegiments().GetLiveCount();
    // A centre wider than the enemy's number of regiments would have nobody opposite, so the
    // surplus foot goes to the second rank or the reserves and the cavalry starts further in.
    centre = std::min(centre, enemyRegiments);

    // The centre's second rank, or the reserves when its slot is taken or the count runs past it.
    auto toBackOrReserves = [this, centre](CSubUnit* regiment, int32_t n) {
        // n counts the foot placed so far, front included, so n - centre is the rank behind the
        // front. With a centre of 16, n = 16 stands behind slot 16, n = 31 is the last second-rank
        // place and n = 32 goes to the reserves.
        if (n < 2 * centre && !m_back[GetCentreOutPosition(n - centre)]) {
            m_back[GetCentreOutPosition(n - centre)] = regiment;
        } else {
            m_reserves.AddTail(regiment);
        }
    };
    int32_t n = 0;
    size_t firstRemaining = 0;
    for (; firstRemaining < arquebusiers.m_regiments.size() && n < centre; ++firstRemaining, ++n) {
        m_front[GetCentreOutPosition(n)] = arquebusiers.m_regiments[firstRemaining];
    }
    for (CSubUnit* regiment : infantry.m_regiments) {
        if (n < centre) {
            m_front[GetCentreOutPosition(n)] = regiment;
        } else {
            toBackOrReserves(regiment, n);
        }
        ++n;
    }
    // Arquebusiers that found no front place queue behind the infantry, continuing the same count
    // n.
    for (size_t i = firstRemaining; i < arquebusiers.m_regiments.size(); ++i, ++n) {
        toBackOrReserves(arquebusiers.m_regiments[i], n);
    }
    for (size_t j = 0; j < cavalry.m_regiments.size(); ++j) {
        const int32_t jj = static_cast<int32_t>(j);
        // Cavalry continues outward from the centre, then does the same in the back row. With
        // width 30 and centre 16, the first 14 take front ranks 16 to 29, the next 14 start again
        // at back rank 16, and the 29th goes to the reserves.
        if (centre + jj < width) {
            m_front[GetCentreOutPosition(centre + jj)] = cavalry.m_regiments[j];
        } else if (2 * centre - width + jj < width) {
            m_back[GetCentreOutPosition(2 * centre - width + jj)] = cavalry.m_regiments[j];
        } else {
            m_reserves.AddTail(cavalry.m_regiments[j]);
        }
    }
}

// ---- Daily reorganisation ----

CSubUnit* CBattleSide::FirstFitReserve() const {
    for (CSubUnit* regiment : m_reserves) {
        if (regiment->CanFight()) return regiment;
    }
    return nullptr;
}

void CBattleSide::Reorganise(const CBattleSide& enemy) {
    const int32_t width = GetLineWidth();
    const bool prolonged = m_combat && m_combat->IsProlonged();
    bool sentToReserves = false;
    for (int32_t k = 0; k < width; ++k) {
        const int32_t p = GetCentreOutPosition(k);
        // Outside a prolonged combat an unfit regiment keeps its front place here.
        if (prolonged && m_front[p] && !m_front[p]->CanFight()) {
            m_retreated.AddTail(m_front[p]);
            m_front[p] = nullptr;
        }
        // One regiment a day without an enemy in reach makes room for one from the reserves.
        if (!sentToReserves && m_front[p] && !FindTarget(enemy, p, m_front[p]->GetType()->GetManeuver())) {
            // Joining at the tail lets fit regiments already waiting be picked before this one.
            m_reserves.AddTail(m_front[p]);
            m_front[p] = nullptr;
            sentToReserves = true;
        }
        if (!m_back[p]) continue;
        int32_t to = -1;
        // A back regiment steps straight ahead if it can, otherwise diagonally, trying the higher
        // slot first. The bounds limit the sideways step: for width 20 it may end on slots 5 to
        // 24.
        if (!m_front[p]) {
            to = p;
        } else if (p + 1 < ROW_SLOTS && !m_front[p + 1] && p + 1 < (width + 30) / 2) {
            to = p + 1;
        } else if (p - 1 >= 0 && !m_front[p - 1] && p - 1 >= (30 - width) / 2) {
            to = p - 1;
        }
        if (to >= 0) {
            m_front[to] = m_back[p];
            m_back[p] = nullptr;
        }
    }

    // Three filling passes from the reserves into the back row: first facing an enemy, then wherever
    // the place is empty in both rows, then wherever the back row is empty.
    for (int32_t pass = 0; pass < 3; ++pass) {
        for (int32_t k = 0; k < width; ++k) {
            // Looked up again for every place, because a filled place takes its regiment out of
            // the reserves. These regiments enter the back row after the forward step above, so
            // they can reach the front at the next call at the earliest.
            CSubUnit* regiment = FirstFitReserve();
            if (!regiment) break;
            const int32_t p = GetCentreOutPosition(k);
            const bool bothEmpty = !m_front[p] && !m_back[p];
            bool fill = false;
            if (pass == 0) {
                fill = bothEmpty && InLine(p) && enemy.m_front[p];
            } else if (pass == 1) {
                fill = bothEmpty;
            } else {
                fill = !m_back[p];
            }
            if (!fill) continue;
            m_back[p] = regiment;
            m_reserves.Remove(regiment);
        }
    }

    // The front closes up towards its middle.
    const int32_t half = width / 2;
    // Ascending order matters. At width 30, below 15 a regiment is carried inward over several
    // gaps in one pass: from 3 to 6 if 4, 5 and 6 are empty. From 15 up each regiment moves at
    // most one slot, but a whole run shifts: a gap at 20 pulls in 21, then 22 and so on.
    for (int32_t i = 1; i <= width - 2; ++i) {
        const int32_t from = i < half ? i - 1 : i + 1;
        if (!m_front[i] && m_front[from]) {
            m_front[i] = m_front[from];
            m_front[from] = nullptr;
        }
    }
}

// Swaps the two ranks slot by slot. Arquebusiers with nobody behind them, or with other
// arquebusiers there, stay in front.
void CBattleSide::WithdrawArquebusiers() {
    for (int32_t position = 0; position < ROW_SLOTS; ++position) {
        CSubUnit* front = m_front[position];
        CSubUnit* back = m_back[position];
        if (front && back && front->GetType()->GetCategory() == REGIMENT_ARQUEBUSIERS &&
            back->GetType()->GetCategory() != REGIMENT_ARQUEBUSIERS) {
            m_front[position] = back;
            m_back[position] = front;
        }
    }
}

// ---- Targets ----

CSubUnit* CBattleSide::FindTarget(const CBattleSide& enemy, int32_t position, int32_t range) const {
    // Fit regiments come before unfit ones, and the slot opposite before the rest of the reach.
    // The scan runs from the lowest slot up, not by distance: from 16 with range 2, a fit regiment
    // at 14 is chosen before one at 17.
    CSubUnit* const* row = enemy.m_front;
    if (InLine(position) && row[position] && row[position]->CanFight()) return row[position];
    for (int32_t p = position - range; p <= position + range; ++p) {
        if (InLine(p) && row[p] && row[p]->CanFight()) return row[p];
    }
    if (InLine(position) && row[position]) return enemy.m_front[position];
    for (int32_t p = position - range; p <= position + range; ++p) {
        if (InLine(p) && row[p]) return enemy.m_front[p];
    }
    // Null here usually means the enemy still has strength in front but out of reach. Once his
    // front has none, his reserves and retreated regiments become targets.
    return enemy.HasFrontTroops() ? nullptr : enemy.GetReserveTarget();
}

// Prefers a reserve with strength, then a retreated regiment with strength, and finally the first
// retreated one even without any. The emptiness check must precede the dereference of begin().
CSubUnit* CBattleSide::GetReserveTarget() const {
    for (CSubUnit* regiment : m_reserves) {
        if (HasStrength(regiment)) return regiment;
    }
    if (m_retreated.IsEmpty()) return nullptr;
    for (CSubUnit* regiment : m_retreated) {
        if (HasStrength(regiment)) return regiment;
    }
    return *m_retreated.begin();
}

// ---- Tests on the line ----

bool CBattleSide::HasFrontTroops() const {
    for (int32_t k = 0; k < FIGHTING_PLACES; ++k) {
        if (HasStrength(m_front[GetCentreOutPosition(k)])) return true;
    }
    return false;
}

bool CBattleSide::IsMoraleBroken() const {
    if (!IsInLandBattle()) return GetAverageMorale() < CFixedPoint::FromRaw(BROKEN_MORALE_RAW);
    int64_t total = 0;
    int32_t count = 0;
    for (int32_t position = 0; position < FIGHTING_PLACES; ++position) {
        if (!m_front[position]) continue;
        total += m_front[position]->GetMorale().GetRaw();
        ++count;
    }
    // An empty front counts as broken whatever the morale of the retreated, and this also keeps
    // the division below from a zero count.
    if (count == 0) return true;
    // Retreated regiments weigh on the average. A lone front regiment at 20 thousandths holds, but
    // two retreated ones at 0 bring it to 20 / 3 = 6, which is broken.
    for (const CSubUnit* regiment : m_retreated) {
        total += regiment->GetMorale().GetRaw();
        ++count;
    }
    return total / count <= BROKEN_MORALE_RAW;
}

// In a land battle this averages only front regiments that have a target, so idle ones neither
// raise nor lower it. The result is zero when no enemy side is found or nobody is engaged.
CFixedPoint CBattleSide::GetAverageMorale() const {
    if (!IsInLandBattle()) {
        CFixedPoint morale;
        return CUnitList(m_units).GetNonCavalryMorale(morale);
    }
    const CBattleSide* enemy = nullptr;
    if (m_combat) {
        CCombatSide* other =
            m_combat->GetAttacker() == this ? m_combat->GetDefender() : m_combat->GetAttacker();
        enemy = dynamic_cast<const CBattleSide*>(other);
    }
    if (!enemy) return CFixedPoint();
    int64_t total = 0;
    int32_t count = 0;
    for (int32_t k = 0; k < FIGHTING_PLACES; ++k) {
        const int32_t p = GetCentreOutPosition(k);
        const CSubUnit* regiment = m_front[p];
        if (!regiment || !FindTarget(*enemy, p, regiment->GetType()->GetManeuver())) continue;
        total += regiment->GetMorale().GetRaw();
        ++count;
    }
    return count > 0 ? CFixedPoint::FromRaw(static_cast<int32_t>(total / count)) : CFixedPoint();
}
