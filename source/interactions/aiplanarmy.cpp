// CAIPlanArmy: the army plan's step: money, retinue size, the recruiting and disbanding of retinue, the
// levy sums and the raising and returning of the clan's levies.
#include "source/interactions/aiplanarmy.h"

#include <algorithm>
#include <vector>

#include "brennagardlib/core/id.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/session/sessionrole.h"
#include "source/characters/character.h"
#include "source/characters/characteraidata.h"
#include "source/characters/charactercommands.h"
#include "source/interactions/aidaytables.h"
#include "source/interactions/aiplanstrengthwealth.h"
#include "source/map/adjacency.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/map/settlement.h"
#include "source/military/militarytypes.h"
#include "source/military/regimentcost.h"
#include "source/military/retinue.h"
#include "source/military/retinuecommands.h"
#include "source/military/retinuemanager.h"
#include "source/military/retinuerecruit.h"
#include "source/military/settlementlevy.h"
#include "source/military/siege.h"
#include "source/military/subunit.h"
#include "source/military/subunittype.h"
#include "source/military/unit.h"
#include "source/military/unitcommands.h"
#include "source/military/unitlist.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldlists.h"

namespace {

// The AI flag that holds the number of retinue regiments wanted.
constexpr int32_t AI_FLAG_RETINUE = 2;

// Null, invalid and clanless characters match nobody, so two lords without a valid clan do not
// count as one clan.
bool SameClan(const CCharacter* a, const CCharacter* b) {
    return a && b && a->IsValid() && b->IsValid() && a->GetClan()->IsValid() && a->GetClan() == b->GetClan();
}

// The land provinces of the character's valid clan whose owner is a valid member, in id order (none
// without a valid clan). Looked up in the day's tables instead of a walk of the whole map: the owners
// do not change while the AI queue runs.
const std::vector<CProvince*>& ClanLandProvinces(const CCharacter* character) {
    // The function returns a reference, so the empty case needs a list that outlives the call.
    static const std::vector<CProvince*> none;
    if (!character || !character->GetClan()->IsValid()) return none;
    return CAIDayTables::Current().GetClanProvinces(character->GetClan());
}

// The same for a clan leader; none for a character who does not lead his clan.
const std::vector<CProvince*>& LedClanLandProvinces(const CCharacter* leader) {
    static const std::vector<CProvince*> none;
    return leader && leader->IsClanLeader() ? ClanLandProvinces(leader) : none;
}

int32_t LevySize(const CProvince* province) {
    return province->GetCastle().GetLevy().GetLevyRegimentCount().ToInt();
}

// The average strength of the army's regiments (0 without regiments).
CFixedPoint AverageStrength(const CUnit* army) {
    const int32_t count = army->GetRegimentCount();
    if (count <= 0) return CFixedPoint();
    CFixedPoint total;
    army->GetTotalStrength(total);
    // The division runs on the raw thousandths: a total of 2.500 over 3 regiments gives 2500 / 3 =
    // 833, which is 0.833. The count test above keeps a zero out of the divisor.
    return CFixedPoint::FromRaw(total.GetRaw() / count);
}

// One land neighbour outside the clan, reached by a passable adjacency, is enough. Land without an
// owner counts as foreign, since SameClan is false for null.
bool HasForeignNeighbour(const CProvince* province, const CCharacter* character) {
    CWorldLists* lists = GetWorldLists();
    if (!lists || !province->GetTemplate()) return false;
    for (const CAdjacency& adjacency : province->GetTemplate()->GetAdjacencies()) {
        if (adjacency.m_type == CAdjacency::TYPE_IMPASSABLE) continue;
        const CProvince* neighbour = lists->GetProvinceSlot(adjacency.m_neighbour);
        if (neighbour && neighbour->IsLand() && !SameClan(neighbour->GetOwner(), character)) return true;
    }
    return false;
}

}  // namespace

// Regiments are looked up by id, and one that no longer resolves or has no army is passed over;
// the first army found stands for the whole levy. Callers must expect null even for a levy that
// reports itself raised.
CUnit* GetLevyArmy(const CProvince* province) {
    if (!province) return nullptr;
    for (const CId& id : province->GetCastle().GetLevy().GetRaisedRegiments()) {
        if (auto* regiment = dynamic_cast<CSubUnit*>(FindById(id))) {
            if (regiment->GetUnit()) return regiment->GetUnit();
        }
    }
    return nullptr;
}

void CAIPlanArmy::Start() {
    CAIPlan::Start();
    m_priority = 9999.0f;
    SetTimer(1);
}

// Only a clan leader is credited with the other members' levies; anyone else gets just his own. A
// null or invalid character gives 0, so a title without a holder can be passed straight in.
int32_t CAIPlanArmy::GetLevySum(const CCharacter* character, bool halfVassals) {
    if (!character || !character->IsValid()) return 0;
    int32_t own = 0;
    int32_t others = 0;
    // His provinces are listed with his clan's, valid or not; the other members' count for a leader.
    const bool leads = character->GetClan()->IsValid() && character->IsClanLeader();
    for (const CProvince* province : CAIDayTables::Current().GetClanProvinces(character->GetClan())) {
        if (province->GetOwner() == character) {
            own += LevySize(province);
        } else if (leads) {
            others += LevySize(province);
        }
    }
    // The half is an integer division: with 4 of his own and 7 of the others the sum is 11 in full
    // and 4 + 3 = 7 at half.
    return own + (halfVassals ? others / 2 : others);
}

// The timer is set again before any early return, so an inactive plan keeps ticking. With t drawn
// from 1 to 5, a leader at war waits t and a leader at peace 2t, while anyone else waits 2t at war
// and 4t at peace.
void CAIPlanArmy::OnTimer() {
    CCharacter* x = m_character;
    const bool leader = x && x->IsClanLeader();
    int32_t t = static_cast<int32_t>(DrawRandom() % 5) + 1;
    if (!leader) t *= 2;
    SetTimer(x && x->IsAtWar() ? t : 2 * t);
    if (!IsActive() || !IsAIDataReady(x)) return;

    m_retinueLimit = x->GetForceLimit();
    m_retinueSize = x->GetPersonalRetinueSize(nullptr);
    const int32_t free = m_retinueLimit - m_retinueSize;
    // This is how far the free room falls short of three regiments: limit 5 and size 4 leave 1
    // free, so 2 are wanted. Over the limit, free is negative and the figure grows past 3.
    const int32_t wanted = std::max(3 - free, 0);
    CFixedPoint upkeep;
    x->CalcUpkeep(upkeep, nullptr);
    m_balance = x->GetEstimatedMonthlyIncome() - upkeep;
    const CFixedPoint wealth = x->GetWealth();
    // Without money he is never rich, and he is broke when three months of balance do not clear
    // the debt: -10 with +2 a month gives -4, broke; with +4 it gives 2, not broke.
    if (!(wealth > CFixedPoint())) {
        m_rich = false;
        m_broke = wealth + CFixedPoint(3) * m_balance < CFixedPoint();
    } else {
        // With money he is broke if it runs out within six months and rich if it lasts
        // twenty-four. At 30 with -2 a month, 30 - 12 = 18 is not broke and 30 - 48 = -18 is not
        // rich, so he is neither. He cannot be both.
        m_broke = wealth + CFixedPoint(6) * m_balance < CFixedPoint();
        m_rich = wealth + CFixedPoint(24) * m_balance > CFixedPoint();
    }
    if (m_rich && free > 0) RecruitRetinue();
    const int32_t flag = m_rich ? 0 : wanted;
    // The flag changes only through the command, so an order is posted only when the value
    // differs. The court plan reads the same flag to weigh buildings that raise the force limit.
    if (x->GetAIData().GetAIFlag(AI_FLAG_RETINUE) != flag)
        PostOrder(new CSetAIFlagCommand(x, AI_FLAG_RETINUE, flag));

    bool disbanded = false;
    // In peace a single regiment over the limit is enough to disband one; at war up to two over
    // are tolerated. The note that one was disbanded keeps a lord who is not a leader from
    // ordering a second in the same step.
    if (free < 0 && (!x->IsAtWar() || free < -2)) {
        DisbandRetinue();
        disbanded = true;
    }
    if (leader) {
        // The sums come first because both raising and balancing work from the figures stored
        // here, not from fresh counts.
        SumLevies();
        if (x->IsAtWar()) RaiseLevies();
        BalanceLevies();
    } else if (!disbanded && m_broke) {
        DisbandRetinue();
    }
}

void CAIPlanArmy::SumLevies() {
    const CCharacter* x = m_character;
    m_enemyLevies = 0;
    for (const CLandedTitle* enemy : x->GetEnemyTitles())
        m_enemyLevies += GetLevySum(enemy->GetHolder(), false);
    m_raisedLevies = 0;
    if (x && x->IsValid()) {
        for (const CProvince* province : ClanLandProvinces(x))
            m_raisedLevies += province->GetCastle().GetLevy().CountRaisedRegiments();
    }
    m_targetLevies = 0;
    const CAITitleList& targets = x->GetAIData().GetWarTargets();
    // The holder of the first war target counts only while no current enemy has any levies; a
    // running war takes precedence over a planned one.
    if (m_enemyLevies == 0 && !targets.IsEmpty())
        m_targetLevies = GetLevySum(targets.GetEntries().front().m_key->GetHolder(), false);
    m_clanLevies = GetLevySum(x->GetClan()->GetHolder(), true);
}

// The weighted sum is raised by half: 6 enemy and 2 raised levies with no target give 12 + 4 = 16,
// then 24. War lifts the aim to at least 15, a known threat to at least 5. The -1 of a broke lord
// lies below even an empty clan's sum of 0, so BalanceLevies then takes its returning branch.
int32_t CAIPlanArmy::GetLevyAim() const {
    if (m_broke) return -1;
    int32_t a = m_targetLevies + 2 * m_enemyLevies + 2 * m_raisedLevies;
    a += a / 2;
    if (m_character && m_character->IsAtWar()) {
        a = std::max(a, 15);
    } else if (m_character && !m_character->GetAIData().GetThreats().IsEmpty()) {
        a = std::max(a, 5);
    }
    return a;
}

// Each call posts at most one order, so a surplus is worked off over several steps. Only a clan
// leader gets a list of raised provinces; for others it stays empty.
void CAIPlanArmy::BalanceLevies() {
    const CCharacter* x = m_character;
    const int32_t a = GetLevyAim();
    std::vector<CProvince*> raised;
    for (CProvince* province : LedClanLandProvinces(x)) {
        if (province->GetCastle().GetLevy().IsRaised()) raised.push_back(province);
    }
    if (a < m_clanLevies) {
        // Idle armies go home first, since returning them breaks off neither a battle nor a siege.
        for (CProvince* province : raised) {
            const CUnit* army = GetLevyArmy(province);
            if (army && !army->IsInCombat() && !army->IsSieging()) {
                PostOrder(new CDisbandLevyCommand(province));
                return;
            }
        }
        // With no idle army left, the besieging army with the lowest average strength is given up.
        // If there is none either, a broke leader turns to his retinue.
        CProvince* weakest = nullptr;
        CFixedPoint lowest;
        for (CProvince* province : raised) {
            const CUnit* army = GetLevyArmy(province);
            if (!army || !army->IsSieging()) continue;
            const CFixedPoint average = AverageStrength(army);
            if (!weakest || average < lowest) {
                weakest = province;
                lowest = average;
            }
        }
        if (weakest) {
            PostOrder(new CDisbandLevyCommand(weakest));
        } else if (a == -1) {
            DisbandRetinue();
        }
        return;
    }
    if (m_clanLevies < 1) return;
    for (CProvince* province : raised) {
        const CUnit* army = GetLevyArmy(province);
        if (!army || army->IsInCombat()) continue;
        const CFixedPoint v = AverageStrength(army);
        // Below an average of 0.1 an army goes home even from a siege. From 0.1 up to 0.3 it goes
        // only when it is not besieging and its home levy is more than 70 percent full, so that
        // there are men to replace it.
        if (!(v < CFixedPoint::FromRaw(100))) {
            if (army->IsSieging() || !(v < CFixedPoint::FromRaw(300))) return;
            const CSettlementLevy& levy = province->GetCastle().GetLevy();
            const int64_t maximum = levy.GetTotalMaximum().GetRaw();
            // The fill is in thousandths: 1400 of 2000 gives 700, which is not enough, and 1420
            // gives 710, which is. A levy with no maximum gets -1000, which avoids the division by
            // zero and fails the test. The product is taken in 64 bits so it cannot overflow.
            const int64_t pool = maximum == 0 ? -1000 : int64_t{levy.GetTotal().GetRaw()} * 1000 / maximum;
            if (pool <= 700) return;
        }
        PostOrder(new CDisbandLevyCommand(province));
        return;
    }
}

void CAIPlanArmy::RaiseLevies() {
    CCharacter* x = m_character;
    if (!m_rich) return;
    // With 6 enemy and no raised levies the need is 12; a clan sum of 9 is then short by 3, and
    // raising stops once the levies called up cover those 3.
    const int32_t need =
        std::max(static_cast<int32_t>((m_enemyLevies + m_raisedLevies) * 2.0) + m_targetLevies, 10);
    if (m_clanLevies >= need) return;
    int32_t shortBy = need - m_clanLevies;
    CFixedPoint cost;
    CFixedPoint upkeep;
    x->CalcUpkeep(upkeep, nullptr);
    std::vector<CProvince*> aside;
    bool done = false;
    auto handle = [&](CProvince* province) {
        const CSettlementLevy& levy = province->GetCastle().GetLevy();
        cost += (levy.GetCurrent(0) * NDefines::NMilitary::INFANTRY_COST +
                 levy.GetCurrent(1) * NDefines::NMilitary::CAVALRY_COST) *
                NDefines::NCharacter::LEVY_MAINTENANCE_FACTOR;
        // The cost of each levy handled so far is kept in the running sum, and the money must last
        // six months under it. The first levy that breaks this ends the whole raising, not just
        // its own province.
        if ((x->GetEstimatedMonthlyIncome() - (upkeep + cost)) * CFixedPoint(6) + x->GetWealth() <
            CFixedPoint()) {
            done = true;
            return;
        }
        bool raise = true;
        if (province->GetSiege()) {
            CFixedPoint hostile;
            CUnitList(province->GetUnits()).GetHostileEffectiveStrength(hostile, x);
            CFixedPoint morale;
            CUnitList(province->GetUnits()).GetWeightedMorale(morale);
            // In a besieged province the levy is called only if it outnumbers the hostile strength
            // or if the weighted morale of the units there is below 0.1.
            raise = hostile < levy.GetTotal() || morale < CFixedPoint::FromRaw(100);
        }
        if (!raise) return;
        PostOrder(new CRaiseAllLeviesCommand(province, x));
        shortBy -= levy.GetTotal().ToInt();
        if (shortBy < 1) done = true;
    };
    for (CProvince* province : LedClanLandProvinces(x)) {
        if (done) break;
        if (!province->GetCastle().CanRaiseLevy(x, false, nullptr)) continue;
        // Provinces on a foreign border wait until the inner ones have been called. At most ten
        // are remembered; further ones are left out of this step.
        if (HasForeignNeighbour(province, x)) {
            if (aside.size() < 10) aside.push_back(province);
            continue;
        }
        handle(province);
    }
    for (int pass = 0; pass < 2 && !done; ++pass) {
        for (CProvince* province : aside) {
            if (done) break;
            // The first pass takes the border provinces of the other members and skips the
            // leader's own, the second does the reverse, so his own border is stripped last.
            if ((province->GetOwner() == x) == (pass == 0)) continue;
            handle(province);
        }
    }
}

// Only regiments he owns himself and with a category of 0 to 2 are considered. The strongest of
// each category is found, but one order is posted: category 1 is touched only if he has none of
// category 0, and 2 only if he has neither.
void CAIPlanArmy::DisbandRetinue() {
    const CCharacter* x = m_character;
    const CSubUnit* strongest[3] = {nullptr, nullptr, nullptr};
    for (const CSubUnit* regiment : x->GetHeldRegiments()) {
        if (!regiment || regiment->GetOwner() != x || !regiment->GetType()) continue;
        const int32_t category = regiment->GetType()->GetCategory();
        if (category < 0 || category > 2) continue;
        if (!strongest[category] || regiment->GetStrength() > strongest[category]->GetStrength())
            strongest[category] = regiment;
    }
    for (const CSubUnit* regiment : strongest) {
        if (regiment) {
            PostOrder(new CDisbandRegimentCommand(regiment));
            return;
        }
    }
}

void CAIPlanArmy::RecruitRetinue() {
    CCharacter* x = m_character;
    const CRetinueManager* manager = GetWorldRetinueManager();
    CSessionRole* role = GetSessionRole();
    // These tests come before any payment: PayFromBudget clears the plan's budgets, so it must not
    // run when the order could not be posted.
    if (!role || !role->HasCommandSink() || !manager || !x || !x->IsValid() || x->IsRebel()) return;
    // A recruitment pays from a province of his own: without one the money would wait unspent.
    const CProvince* seat = x->GetDemesne().GetFirstProvince();
    if (!seat || seat->GetId() == 0) return;
    // One recruitment at a time: the regiments still to come are not counted anywhere else.
    for (const auto& recruit : manager->GetRecruits()) {
        if (recruit->GetOwner() == x) return;
    }
    // Room under the force limit for every regiment he holds, a hired band's too.
    int32_t counts[REGIMENT_CATEGORY_COUNT] = {0, 0, 0};
    int32_t held = 0;
    for (const CSubUnit* regiment : x->GetHeldRegiments()) {
        // Regiments with a home are left out of the retinue count. One without a type still takes
        // up room and is counted as infantry.
        if (!regiment || !regiment->HasNoHome()) continue;
        ++held;
        const int32_t category = regiment->GetType() ? regiment->GetType()->GetCategory() : REGIMENT_INFANTRY;
        if (category >= 0 && category < REGIMENT_CATEGORY_COUNT) ++counts[category];
    }
    const int32_t room = m_retinueLimit - held;
    if (room <= 0) return;
    // Affordable: paid from what the King lets the plan spend, and he stays rich by the plan's own test
    // with the new regiments' upkeep added.
    const CFixedPoint wealth = x->GetWealth();
    // The budget was set aside earlier and may exceed what the treasury holds now, so the smaller
    // of the two is the ceiling.
    const CFixedPoint money = std::min(wealth, GetSpendableMoney());
    const auto affordable = [&](CFixedPoint price, CFixedPoint upkeep) {
        // At wealth 100 and balance +1, a price of 40 with upkeep 2 leaves 60 - 24 = 36 and
        // passes; with upkeep 4 it is 60 - 72 = -12 and fails.
        return !(price > money) && wealth - price + CFixedPoint(24) * (m_balance - upkeep) > CFixedPoint();
    };
    const auto upkeepOf = [](CFixedPoint price) {
        return price * NDefines::NCharacter::RETINUE_MAINTENANCE_FACTOR;
    };

    // A band brings several regiments and a commander at once: the largest one that fits and that he
    // can afford, standing in his own land out of any siege (the first on equal size).
    int32_t bandIndex = -1;
    int32_t bandSize = 0;
    CFixedPoint bandCost;
    const auto& bands = manager->GetBands();
    for (size_t i = 0; i < bands.size(); ++i) {
        const CRetinue& band = *bands[i];
        const CProvince* where = band.GetProvince();
        if (!where || where->GetOwner() != x || where->HasSiege()) continue;
        const int32_t size = band.GetInfantry() + band.GetCavalry() + band.GetArquebus();
        // Starting from size 0 with a strict comparison rules out an empty band and keeps the
        // first of equal ones.
        if (size <= bandSize || size > room) continue;
        const CFixedPoint cost = band.GetCost();
        if (!affordable(cost,
                        upkeepOf(RegimentsCost(band.GetInfantry(), band.GetCavalry(), band.GetArquebus()))))
            continue;
        bandIndex = static_cast<int32_t>(i);
        bandSize = size;
        bandCost = cost;
    }
    if (bandIndex >= 0) {
        PayFromBudget(bandCost);
        role->PostCommand(new CRecruitCommand(x, bandIndex, 0, 0, 0));
        return;
    }

    // Else one regiment: arquebusiers for an innovative lord who has the arquebuses, cavalry while he
    // has fewer than half as many horse as foot, else infantry; infantry when the choice is too dear.
    int32_t category = REGIMENT_INFANTRY;
    if (x->GetAIData().GetInnovation() > 0 && x->GetArquebuses() >= NDefines::NMilitary::REGIMENT_SIZE) {
        category = REGIMENT_ARQUEBUSIERS;
    } else if (2 * counts[REGIMENT_CAVALRY] < counts[REGIMENT_INFANTRY]) {
        category = REGIMENT_CAVALRY;
    }
    if (!affordable(RegimentCost(category), upkeepOf(RegimentCost(category)))) category = REGIMENT_INFANTRY;
    const CFixedPoint price = RegimentCost(category);
    // The test is repeated because the infantry fallback may itself be too dear.
    if (!affordable(price, upkeepOf(price))) return;
    PayFromBudget(price);
    role->PostCommand(new CRecruitCommand(x, -1, category == REGIMENT_CAVALRY ? 1 : 0,
                                          category == REGIMENT_INFANTRY ? 1 : 0,
                                          category == REGIMENT_ARQUEBUSIERS ? 1 : 0));
}
