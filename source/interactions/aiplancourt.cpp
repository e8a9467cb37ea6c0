// CAIPlanCourt: offices, the building drive and the building orders, the councillors' job actions and the
// claim of victory; the province and clan predicates the King's plans share.
#include "source/interactions/aiplancourt.h"

#include <algorithm>
#include <cstring>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/session/sessionrole.h"
#include "source/characters/character.h"
#include "source/characters/characteraction.h"
#include "source/characters/characteractiondatabase.h"
#include "source/characters/characteraidata.h"
#include "source/characters/charactercommands.h"
#include "source/characters/claimcommand.h"
#include "source/characters/demesne.h"
#include "source/characters/objective.h"
#include "source/characters/objectivetype.h"
#include "source/interactions/aiking.h"
#include "source/interactions/ninjaclanmanager.h"
#include "source/interactions/officestep.h"
#include "source/map/adjacency.h"
#include "source/map/building.h"
#include "source/map/buildingcommands.h"
#include "source/map/buildingdatabase.h"
#include "source/map/construction.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/map/settlement.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

const char* const SOURCE = "aiplancourt";

// The number of fields the plan saves.
constexpr size_t SAVED_FIELD_COUNT = 12;

CProvince* ProvinceById(int32_t id) {
    CWorldLists* lists = GetWorldLists();
    return lists ? lists->GetProvinceSlot(id) : nullptr;
}

// The land neighbours of the province through any adjacency but an impassable one, with the kind of the
// adjacency that leads to each.
template <class Visit>
void ForEachNeighbour(const CProvince* province, Visit visit) {
    // Only validity is tested here; a visitor that cares about land asks IsLand itself, as
    // HasForeignNeighbour does. A province without a template has no neighbours.
    const CProvinceTemplate* shape = province ? province->GetTemplate() : nullptr;
    if (!shape) return;
    for (const CAdjacency& adjacency : shape->GetAdjacencies()) {
        if (adjacency.m_type == CAdjacency::TYPE_IMPASSABLE) continue;
        const CProvince* neighbour = ProvinceById(adjacency.m_neighbour);
        if (neighbour && neighbour->IsValid()) visit(neighbour, adjacency.m_type);
    }
}

bool IsAtWarWithClan(const CCharacter* character, const CLandedTitle* clan) {
    const std::vector<CLandedTitle*>& enemies = character->GetEnemyTitles();
    return clan->IsValid() && std::find(enemies.begin(), enemies.end(), clan) != enemies.end();
}

// The whole units of a fixed-point value (truncated toward zero).
int64_t Whole(CFixedPoint value) { return value.GetRaw() / 1000; }

// The construction of the settlement when it builds a building of the castle's own kind; null otherwise.
const CSettlementConstruction* BuildingConstruction(const CProvince* province) {
    const CConstruction* construction = province->GetCastle().GetConstruction();
    // The cast below is unchecked, so the construction must first say that it is a settlement
    // construction.
    if (!construction || !construction->IsActive() || !construction->IsSettlementConstruction())
        return nullptr;
    return static_cast<const CSettlementConstruction*>(construction);
}

bool IsConstructingKind(const CProvince* province, int32_t kind) {
    if (!province->IsConstructing()) return false;
    const CSettlementConstruction* construction = BuildingConstruction(province);
    const CBuilding* building = construction ? construction->GetBuilding() : nullptr;
    return building && building->IsValid() && building->GetHoldingType() == kind;
}

CFixedPoint ModifierSum(const CCharacterAction* action, int32_t type, int32_t attribute) {
    return action->GetModifierValue(type, attribute);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Predicates

bool IsProvinceOfClan(const CProvince* province, const CLandedTitle* clan) {
    if (!province || !clan || !clan->IsValid()) return false;
    const CCharacter* owner = province->GetOwner();
    return IsValidCharacter(owner) && owner->GetClan() == clan;
}

bool IsProvinceOfSameClan(const CProvince* province, const CCharacter* character) {
    return character && IsProvinceOfClan(province, character->GetClan());
}

// A neighbour counts only when it is land with a valid owner of another clan, so unowned land is
// not foreign here. A province without a valid owner has no foreign neighbours at all.
bool HasForeignNeighbour(const CProvince* province) {
    if (!province || !IsValidCharacter(province->GetOwner())) return false;
    const CLandedTitle* clan = province->GetOwner()->GetClan();
    bool foreign = false;
    ForEachNeighbour(province, [&](const CProvince* neighbour, int32_t) {
        if (!neighbour->IsLand()) return;
        const CCharacter* owner = neighbour->GetOwner();
        if (IsValidCharacter(owner) && owner->GetClan() != clan) foreign = true;
    });
    return foreign;
}

// The counts are added to what the array already holds, so the caller must zero it first. The walk
// goes down through the vassals' own vassals; a religion outside 0 to 2 is ignored, which also
// guards the array index.
void CountProvinceReligions(const CDemesne& demesne, int32_t counters[3]) {
    for (const CProvince* province : demesne.GetProvinces()) {
        const int32_t religion = province->GetCastle().GetReligion();
        if (religion >= 0 && religion < 3) ++counters[religion];
    }
    for (const CCharacter* vassal : demesne.GetVassals()) {
        if (IsValidCharacter(vassal)) CountProvinceReligions(vassal->GetDemesne(), counters);
    }
}

// Each neighbour costs 2 points, gives 1 back if it is of the clan and costs 1 more if it belongs
// to an enemy. Five neighbours, three of the clan and one hostile, with a building value of 12 and
// fort level 2, give 3 + 12 + 20 - 10 - 1 + 110 = 134. The base of 110 matters because
// OrderBuilding accepts only sites above 0.
int64_t RateBuildingSite(const CCharacter* character, const CBuilding* building, const CProvince* province) {
    const CLandedTitle* clan = character->GetClan();
    int32_t n = 0, c = 0, w = 0;
    ForEachNeighbour(province, [&](const CProvince* neighbour, int32_t) {
        ++n;
        if (IsProvinceOfClan(neighbour, clan)) ++c;
        if (IsValidCharacter(neighbour->GetOwner()) &&
            IsAtWarWithClan(character, neighbour->GetOwner()->GetClan()))
            ++w;
    });
    return c + Whole(building->GetAIValue(province)) + 10 * province->GetFortLevel() - 2 * n - w + 110;
}

void PostConstructBuilding(const CBuilding* building, const CProvince* province) {
    CSessionRole* role = GetSessionRole();
    if (role && role->HasCommandSink() && province)
        role->PostCommand(new CConstructBuildingCommand(building, &province->GetCastle()));
}

bool HasRoomForTradePost(const CProvince* province) {
    return province && province->GetCastle().HasFreeTradePostSlot();
}

// Income counts double and revolt risk by its square, so calming a restless province is worth more
// than calming a quiet one. Income 10 with a tax modifier of 0.2 gives 4; risk 5 lowered by 2
// gives 25 - 9 = 16; together 20. Everything stays in raw thousandths until the last line.
int32_t RateProvinceGain(const CProvince* province, const CCharacterAction* action, int32_t attribute) {
    const int64_t income = province->GetTaxIncome().GetRaw();
    const int64_t tax = ModifierSum(action, MODIFIER_LOCAL_TAX_MODIFIER, attribute).GetRaw();
    const int64_t revolt = ModifierSum(action, MODIFIER_LOCAL_REVOLT_RISK, attribute).GetRaw();
    const int64_t risk = province->GetRevoltRisk().GetRaw();
    const int64_t gain = 2 * income * tax / 1000;
    // The clamp is needed because the value is squared below: risk 1 lowered by 3 would become -2,
    // whose square of 4 would turn an improvement into a loss.
    const int64_t after = std::max<int64_t>(risk + revolt, 0);
    const int64_t calm = risk * risk / 1000 - after * after / 1000;
    return static_cast<int32_t>(gain / 1000 + calm / 1000);
}

// ---------------------------------------------------------------------------------------------------------
// The step

void CAIPlanCourt::Step() {
    // The timer is set again before the active test, so a plan that is not active yet keeps
    // ticking. The countdowns below therefore run in steps of 2 to 4, not in days.
    SetTimer(static_cast<int32_t>(DrawRandom() % 3) + 2);
    if (!IsActive()) return;
    if (--m_officeCountdown <= 0) ReviewOffices();
    // The drive review comes before the council and the building order, since both read the drive
    // and the flags it stores.
    if (--m_driveCountdown <= 0) ReviewBuildingDrive();
    ReviewCouncilActions();
    if (m_buildingDrive > 0) OrderBuilding();
    // This return ends the step on most calls, so work that must happen every step belongs above
    // it.
    if (--m_claimCountdown > 0) return;
    const CWorldContext* world = GetWorldContext();
    const CCharacter* claimant = world ? world->GetClaimant() : nullptr;
    if (m_character->IsClanLeader() && !m_character->IsRebel() &&
        m_character->GetRealmSharePercent() >= CLAIM_SHARE && claimant != m_character) {
        CSessionRole* role = GetSessionRole();
        if (role && role->HasCommandSink()) role->PostCommand(new CClaimCommand(CObjectRef(m_character)));
    }
    // The next look is 5 to 34 steps away, whether or not a claim was posted now.
    m_claimCountdown = static_cast<int32_t>(DrawRandom() % 30) + 5;
}

void CAIPlanCourt::ReviewOffices() {
    // The shared office step does the choosing and returns the number of steps until the next
    // review; this plan supplies only the scoring.
    m_officeCountdown =
        RunOfficeStep(m_character, [this](const CJobTitle& title, const CCharacter& candidate,
                                          const std::vector<const CCharacter*>& chosen, bool current) {
            return ScoreForOffice(title, candidate, chosen, current);
        });
}

// A result of -1 rules the candidate out. Otherwise the title's own attribute counts ten times and
// the other two once: bases 3, 7 and 2 for a title of attribute 1 give 3 + 70 + 2 = 75.
int32_t CAIPlanCourt::ScoreForOffice(const CJobTitle& title, const CCharacter& candidate,
                                     const std::vector<const CCharacter*>& chosen, bool current) const {
    // The present holder is excused from this test, because he already has a job title and would
    // fail it.
    if (!current && (candidate.HasJobTitle() || !candidate.CanBeGrantedTitle(&title, m_character, false)))
        return -1;
    if (candidate.GetEmployer() != candidate.GetHost()) return -1;
    if (std::find(chosen.begin(), chosen.end(), &candidate) != chosen.end()) return -1;
    int32_t score = 0;
    for (int32_t attribute = 0; attribute < 3; ++attribute) {
        const int32_t base = candidate.GetAttributes().GetBase(attribute);
        score += attribute == title.GetAttribute() ? 10 * base : base;
    }
    // The bonus stops offices from changing hands over small differences: with the other
    // attributes equal, a rival four points better in the title's attribute gains only 40, while
    // one five points better gains 50.
    if (current) score += 46;
    return score;
}

// ---------------------------------------------------------------------------------------------------------
// Buildings

void CAIPlanCourt::ReviewBuildingDrive() {
    m_driveCountdown = DRIVE_COUNTDOWN;
    const CCharacterAIData& data = m_character->GetAIData();
    const int32_t drive = data.GetAIFlag(AI_FLAG_BUILDING_DRIVE);
    m_flag1 = data.GetAIFlag(1);
    m_flag2 = data.GetAIFlag(2);
    m_flag3 = data.GetAIFlag(3);
    m_flag4 = data.GetAIFlag(4);
    int32_t count = 0;
    int32_t castles = 0;
    int32_t cities = 0;
    int32_t posts = 0;
    int32_t revolt = 0;
    for (const CProvince* province : m_character->GetDemesne().GetProvinces()) {
        ++count;
        // The buildings are counted only while the stored drive is 0. While it is set the counts
        // stay 0, and only the bonus for plentiful money below can lift the ratio above 3.
        if (drive == 0) {
            const CSettlement& castle = province->GetCastle();
            castles += castle.CountBuildingsOfType(HOLDING_CASTLE);
            cities += castle.CountBuildingsOfType(HOLDING_CITY);
            posts += castle.CountBuildingsOfType(HOLDING_TRADE_POST);
            const CSettlementConstruction* construction = BuildingConstruction(province);
            const CBuilding* building = construction ? construction->GetBuilding() : nullptr;
            // A trade post under construction already counts as two, which lowers the ratio before
            // it is finished.
            if (building && building->IsValid() && building->IsTradePostBuilding()) posts += 2;
        }
        revolt += static_cast<int32_t>(Whole(province->GetRevoltRisk()));
    }
    // Risks of 4 and 2 in two provinces give 3 * 6 / 3 = 6. The added 1 keeps an empty demesne
    // from dividing by zero.
    m_revoltMeasure = 3 * revolt / (count + 1);
    m_buildingDrive = 0;
    // Four castle and three city buildings against one post give 10 / 2 = 5, which is above 3 and
    // makes a drive of 1. With the 9 for plentiful money it would be 14 and a drive of 4.
    float ratio = static_cast<float>(castles + 2 * cities) / static_cast<float>(posts + 1);
    const CBuildingDatabase* buildings = CBuildingDatabase::GetInstance();
    const CBuilding* first = buildings ? buildings->GetBuildingByIndex(1) : nullptr;
    const CAIKing* king = FindKing();
    if (first && first->IsValid() && king && king->GetFreeMoney() > first->GetBuildCost() * 5) ratio += 9.0f;
    if (ratio > 3.0f) {
        m_buildingDrive = static_cast<int32_t>(ratio / 3.0f);
        if (m_buildingDrive != drive)
            PostOrder(new CSetAIFlagCommand(m_character, AI_FLAG_BUILDING_DRIVE, m_buildingDrive));
    }
    m_income = m_character->GetEstimatedYearlyIncome();
    // The King is asked to save for the chosen building only if it costs less than two years'
    // income; otherwise the request is withdrawn, so the money is not tied up for something out of
    // reach.
    if (m_chosenBuilding && m_chosenBuilding->IsValid() && m_chosenBuilding->GetBuildCost() < m_income * 2) {
        m_requestedBudget = m_chosenBuilding->GetBuildCost();
    } else {
        m_requestedBudget = CFixedPoint();
    }
}

// Each building is valued in thousandths and the highest value above 0 wins; if none qualifies,
// the database's empty building comes back, which callers detect with IsValid. Index 0 is skipped,
// as the save uses it for no building.
const CBuilding* CAIPlanCourt::ChooseBuilding(const CCharacter* character) {
    const CBuildingDatabase* database = CBuildingDatabase::GetInstance();
    const CBuilding* none = database ? database->GetNoBuilding() : nullptr;
    if (!database) return none;
    static const int32_t KINDS[6] = {MODIFIER_INFANTRY_FIRE,  MODIFIER_CAVALRY_FIRE,
                                     MODIFIER_ARTILLERY_FIRE, MODIFIER_INFANTRY_SHOCK,
                                     MODIFIER_CAVALRY_SHOCK,  MODIFIER_ARTILLERY_SHOCK};
    const CFixedPoint bases[6] = {NDefines::NMilitary::INF_BASE_FIRE,  NDefines::NMilitary::CAV_BASE_FIRE,
                                  NDefines::NMilitary::ARQ_BASE_FIRE,  NDefines::NMilitary::INF_BASE_SHOCK,
                                  NDefines::NMilitary::CAV_BASE_SHOCK, NDefines::NMilitary::ARQ_BASE_SHOCK};
    const CCharacterAIData& data = character->GetAIData();
    const std::vector<CProvince*>& provinces = character->GetDemesne().GetProvinces();
    const bool allWestern = GetWorldContext() && GetWorldContext()->IsWesternInfluenceComplete();
    const CBuilding* chosen = none;
    int64_t best = 0;
    for (int32_t index = 1; index < database->GetCount(); ++index) {
        const CBuilding* building = database->GetBuildingByIndex(index);
        if (!building || !building->IsValid()) continue;
        int64_t value = static_cast<int64_t>(building->GetAIValueCache() * 1000.0f);
        // Lower revolt risk is a negative modifier, so subtracting it adds value: measure 6 and a
        // modifier of -1.000 give +6000, or six points.
        if (m_revoltMeasure >= 1)
            value -= m_revoltMeasure * building->GetValue(MODIFIER_LOCAL_REVOLT_RISK).GetRaw();
        // This is the flag the army plan raises when room under the force limit runs short, so
        // such a lord prefers buildings that extend the limit.
        if (m_flag2 != 0) value += m_flag2 * building->GetValue(MODIFIER_FORCE_LIMIT).GetRaw();
        const int64_t musket = building->GetValue(MODIFIER_MUSKET_VALUE).GetRaw();
        value += data.GetInnovation() * musket;
        // Enough arquebuses for more than two regiments turn the attraction around: at innovation
        // 2 a musket value of 1.000 counts 2 - 5 = -3 points.
        if (character->GetArquebuses() > 2 * NDefines::NMilitary::REGIMENT_SIZE) value -= 5 * musket;
        for (int32_t k = 0; k < 6; ++k) {
            if (building->GetValue(KINDS[k]) <= CFixedPoint()) continue;
            // The gain shrinks as the character's own total approaches the base plus the highest
            // bonus. It depends on that distance alone, not on how much this building adds.
            value += 3 * (NDefines::NMilitary::MAX_MULTIPLIER_BONUS + bases[k] -
                          character->GetModifierTotal().GetValue(KINDS[k]))
                             .GetRaw();
        }
        int32_t having = 0;
        bool western = false;
        for (const CProvince* province : provinces) {
            if (province->GetCastle().HasBuilding(building)) {
                ++having;
            } else if (province->IsWestern(allWestern)) {
                western = true;
            }
        }
        const bool westernOnly = building->GetTechnology() >= 1;
        // A building standing in every province has no site left, and one that needs technology
        // also needs a western province still without it. An empty demesne fails the first test
        // for every building.
        if (having >= character->GetDemesne().GetProvinceCount() || (westernOnly && !western)) continue;
        // Up to two whole points of chance vary the pick between buildings of similar value.
        value += static_cast<int64_t>(DrawRandom() % 3) * 1000;
        if (value > best) {
            best = value;
            chosen = building;
        }
    }
    return chosen;
}

// The choice is kept from step to step until it is ordered, so the plan saves for one building
// instead of changing its mind. ReviewBuildingDrive uses the same choice for its budget request.
void CAIPlanCourt::OrderBuilding() {
    if (!m_chosenBuilding || !m_chosenBuilding->IsValid()) m_chosenBuilding = ChooseBuilding(m_character);
    if (!m_chosenBuilding || !m_chosenBuilding->IsValid()) return;
    const CFixedPoint cost = m_chosenBuilding->GetBuildCost();
    // The budget must exceed the cost, and the treasury must hold it as well, since the order is
    // paid from what is there now.
    if (cost >= GetSpendableMoney() || !CanPayFromTreasury(cost)) return;
    const CProvince* winner = nullptr;
    int64_t best = 0;
    for (const CProvince* province : m_character->GetDemesne().GetProvinces()) {
        if (!HasRoomForTradePost(province) || province->IsConstructing()) continue;
        if (province->GetCastle().HasBuilding(m_chosenBuilding)) continue;
        // A site rated 134 with one trade post comes to 132, and a construction already present
        // there halves it to 66. Sites at 0 or below are never taken.
        int64_t value = RateBuildingSite(m_character, m_chosenBuilding, province) -
                        2 * province->GetCastle().CountBuildingsOfType(HOLDING_TRADE_POST);
        if (province->HasConstruction()) value /= 2;
        if (value > best) {
            best = value;
            winner = province;
        }
    }
    // Without a site nothing is paid and the choice is kept for a later step.
    if (!winner) return;
    const CBuilding* building = m_chosenBuilding;
    PayFromBudget(cost);
    PostConstructBuilding(building, winner);
    // Forgetting the choice makes the next order pick afresh.
    m_chosenBuilding = nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Councillors' job actions

void CAIPlanCourt::SumProvinces(int32_t& count, int32_t& forts, int32_t& taxes) const {
    count = forts = taxes = 0;
    for (const CProvince* province : m_character->GetDemesne().GetProvinces()) {
        ++count;
        forts += province->GetFortLevel();
        // Each province is truncated by itself, so two provinces of 1.9 add up to 2, not 3.
        taxes += static_cast<int32_t>(Whole(province->GetModifiers().GetValue(MODIFIER_TAX_INCOME)));
    }
}

// The work is done in two passes. The first gives every idle councillor his best action and
// recalls those whose running action is no longer the best; the second starts the collected
// actions, highest score first.
void CAIPlanCourt::ReviewCouncilActions() {
    struct SChoice {
        const CCharacter* holder;
        const CCharacterAction* action;
        int32_t score;
    };
    std::vector<SChoice> choices;
    int32_t holders = 0;
    // The demesne's list of office holders is not kept in the save (it is rebuilt from the characters'
    // offices), so it is walked in the order of the holders' ids: a loaded game chooses as the running one.
    std::vector<const CCharacter*> councillors;
    for (const CCharacter* holder : m_character->GetDemesne().GetCouncillors()) {
        if (IsValidCharacter(holder)) councillors.push_back(holder);
    }
    std::sort(councillors.begin(), councillors.end(), [](const CCharacter* a, const CCharacter* b) {
        return a->GetId().GetId() < b->GetId().GetId();
    });
    for (const CCharacter* holder : councillors) {
        if (!holder->IsLiving()) continue;
        ++holders;
        const CCharacterAction* current = holder->GetJobAction();
        // Holders who are improving a province or already have a return date are left to finish.
        if (current->IsValid() && (current->IsProvinceImprovement() || holder->GetReturnDate().GetRaw() != 0))
            continue;
        int32_t score = 0;
        const CCharacterAction* best = ChooseAction(holder->GetJobTitle(), holder, score);
        if (current->IsValid()) {
            // A holder whose action is outdated only gets the null action now. He is not added to
            // the choices, so a new task has to wait for a later step, once he is idle.
            if (best != current)
                PostOrder(
                    new CCharacterActionCommand(m_character, holder, GetNullCharacterAction()->GetKey(), 0));
        } else {
            choices.push_back({holder, best, score});
        }
    }
    for (int32_t round = 0; round < holders; ++round) {
        SChoice* top = nullptr;
        for (SChoice& choice : choices) {
            if (!top || choice.score > top->score) top = &choice;
        }
        if (!top || top->score <= 0) break;
        StartAction(top->holder, top->action);
        // A negative score marks the choice as used. The scores from ChooseAction are never below
        // 0, so the loop ends at the first round with nothing worthwhile left.
        top->score = -1;
    }
}

// Returns the null action with a score of 0 when nothing scores above 0. The scores are small
// whole numbers, so the chance of 0 to 2 added to each can decide close cases and can even lift an
// action that scored 0.
const CCharacterAction* CAIPlanCourt::ChooseAction(const CJobTitle* title, const CCharacter* holder,
                                                   int32_t& bestScore) {
    bestScore = 0;
    const CCharacterAction* chosen = GetNullCharacterAction();
    if (!title || !title->IsValid()) return chosen;
    int32_t n = 0, forts = 0, taxes = 0;
    SumProvinces(n, forts, taxes);
    const int32_t personality = GetAIPersonality(m_character);
    const CObjective* ambition = m_character->GetAmbition();
    const CCharacterAIData& data = m_character->GetAIData();
    for (const CCharacterAction* action : title->GetActions()) {
        if (!action || !action->IsValid()) continue;
        int32_t score = 0;
        if (action->IsProvinceImprovement()) {
            const int32_t kind = title->GetAttribute();
            if (kind == 0 || kind == 1) {
                // Here q counts the provinces that are free to build and have a next building of
                // this kind.
                int32_t q = 0;
                bool building = false;
                for (const CProvince* province : m_character->GetDemesne().GetProvinces()) {
                    if (IsConstructingKind(province, kind)) building = true;
                    if (!province->IsConstructing() && GetNextAvailableBuilding(kind, province->GetCastle()))
                        ++q;
                }
                if (kind == 0) {
                    // Forts should be matched by three times their number in taxes. With taxes 4,
                    // forts 3, flag 1, q 2 and three provinces this gives 9 - 4 + 1 = 6, plus 2,
                    // plus 1 for having few other provinces: 9.
                    if (q > 0)
                        score = (taxes < 3 * forts ? 3 * forts - taxes + 1 : 1) + m_flag2 * q +
                                (n < q + 2 ? 1 : 0);
                    if (personality == 1) score += 2;
                    // Taxes are at least three times the forts here, so the added term is zero or
                    // negative: it lowers the score when few sites are left and none is being
                    // built on.
                    if (q <= 2 && !building && taxes >= 3 * forts) score += 2 * forts - taxes;
                } else {
                    if (q > 0) {
                        // With taxes 10 and forts 3 the balance is met, so the base is 10 - 6 + 2
                        // = 6 before the flags and the war bonus. It is doubled when nearly all
                        // provinces could build.
                        int32_t e = (taxes < 3 * forts ? 2 : taxes - 2 * forts + 2) + 2 * m_flag2;
                        if (n < 3) e -= m_flag3;
                        if (m_character->IsAtWar()) e += 2;
                        score = n < q + 2 ? 2 * e : e;
                    }
                    if (personality == 2) score += 2;
                    // This too is a deduction, since taxes are below three times the forts.
                    if (q <= 2 && !building && taxes < 3 * forts) score += taxes - 3 * forts;
                }
            } else if (kind == 2 && m_buildingDrive > 0) {
                int32_t m = 0;
                for (const CProvince* province : m_character->GetDemesne().GetProvinces()) {
                    if (HasRoomForTradePost(province) || province->IsConstructing()) ++m;
                }
                const int32_t b = m_buildingDrive;
                // The fewer provinces have room or are building, the higher the score: with six
                // provinces and a drive of 1, none gives 10, two give 2, four give 1 and all six
                // give 0.
                score = m == 0 ? 10 * b : 2 * m < n ? 2 * b : m < n ? b : 0;
            }
        } else if (action->GetImproveRelations() > 0) {
            if (m_character->GetHighestTier() == 5) {
                if (ambition) {
                    score = (personality == 3   ? 5
                             : personality == 1 ? 3
                                                : 2) +
                            static_cast<int32_t>(DrawRandom() % 5);
                } else {
                    const CLandedTitle* primary = m_character->GetDemesne().GetPrimaryTitle();
                    const std::vector<CCharacter*>& line = primary->GetCandidates();
                    const CCharacter* nominee = primary->GetNomineeOf(m_character);
                    // Without an ambition he first looks to his own succession: if his nominee
                    // does not lead the candidates, relations are worth improving. Only otherwise
                    // does a threat that is not yet an enemy count.
                    if (!line.empty() && nominee != line.front()) {
                        score = 1 + static_cast<int32_t>(DrawRandom() % 5);
                    } else {
                        // The first four threats.
                        int32_t seen = 0;
                        for (const auto& threat : data.GetThreats()) {
                            if (seen++ == 4) break;
                            if (threat.m_value > 0 && data.GetEnemyValue(threat.m_key) <= 0) {
                                score = 1 + static_cast<int32_t>(DrawRandom() % 5);
                                break;
                            }
                        }
                    }
                }
            }
        } else if (action->GetSowDissent() > 0) {
            // Without an ambition this action gets nothing but the common chance below.
            if (ambition)
                score = (personality == 3   ? 5
                         : personality == 1 ? 2
                                            : 0) +
                        static_cast<int32_t>(DrawRandom() % 5);
        } else {
            score = ScoreOtherAction(action, holder);
        }
        score += static_cast<int32_t>(DrawRandom() % 3);
        if (score > 0 && score > bestScore) {
            bestScore = score;
            chosen = action;
        }
    }
    return chosen;
}

int32_t CAIPlanCourt::ScoreOtherAction(const CCharacterAction* action, const CCharacter* holder) const {
    const int64_t a = action->GetSkillOf(holder);
    // An idle holder may have no province, in which case the values are asked for with a null
    // place.
    const CProvince* place = ProvinceById(holder->GetActionProvinceId());
    const int64_t worthMultiplied = action->GetMultiplied().GetAIValue(place).GetRaw();
    const int64_t worthSimple = action->GetSimple().GetAIValue(place).GetRaw();
    // The first modifier grows with the holder's skill and the second is flat: skill 8 with 0.500
    // and a flat 2.000 give 4000 + 2000, which is 6 points on return.
    int64_t value = a * worthMultiplied + worthSimple;
    const CModifier& multiplied = action->GetMultiplied();
    const CModifier& simple = action->GetSimple();
    if (m_flag1 > 0) {
        if ((multiplied.GetValue(MODIFIER_NINJA_RECRUITMENT_CHANCE) +
             simple.GetValue(MODIFIER_NINJA_RECRUITMENT_CHANCE)) > CFixedPoint())
            value += 5000 * m_flag1;
        const CNinjaClanManager* manager = CNinjaClanManager::GetExisting();
        // Only the action he is already doing earns this, so a holder is kept where the weight has
        // built up. A weight of 250 adds 25 points, and no weight adds more than 100.
        if (holder->GetJobAction() == action && holder->GetActionProvinceId() > 0 && manager)
            value += std::min<int64_t>(manager->GetWeight(holder->GetActionProvinceId()) / 10, 100) * 1000;
    }
    if (m_flag4 > 0 && (multiplied.GetValue(MODIFIER_MERCENARY_CHANCE) +
                        simple.GetValue(MODIFIER_MERCENARY_CHANCE)) > CFixedPoint())
        value += 5000 * m_flag4;
    // Subtracting rewards actions that lower the risk, in proportion to the measure from the last
    // drive review.
    if (m_revoltMeasure != 0)
        value -= (a * multiplied.GetValue(MODIFIER_LOCAL_REVOLT_RISK).GetRaw() +
                  simple.GetValue(MODIFIER_LOCAL_REVOLT_RISK).GetRaw()) *
                 m_revoltMeasure;
    if (m_flag3 != 0)
        value += (a * multiplied.GetValue(MODIFIER_LOCAL_TAX_MODIFIER).GetRaw() +
                  simple.GetValue(MODIFIER_LOCAL_TAX_MODIFIER).GetRaw()) *
                 m_flag3;
    return static_cast<int32_t>(value / 1000);
}

int32_t CAIPlanCourt::RateDemesneProvince(const CProvince* province, const CCharacterAction* action,
                                          int32_t attribute) {
    const CLandedTitle* clan = m_character->GetClan();
    int32_t n = 0, owned = 0, ofClan = 0, kindOne = 0, atWar = 0;
    ForEachNeighbour(province, [&](const CProvince* neighbour, int32_t kind) {
        ++n;
        const CCharacter* owner = neighbour->GetOwner();
        if (owner == m_character) ++owned;
        if (IsProvinceOfClan(neighbour, clan)) ++ofClan;
        if (kind == CAdjacency::TYPE_SEA) ++kindOne;
        if (IsValidCharacter(owner) && IsAtWarWithClan(m_character, owner->GetClan())) ++atWar;
    });
    // Actions that do not improve a province are rated by their gain alone; the 20 lets a province
    // with a small loss stay above 0.
    if (!action->IsProvinceImprovement()) {
        int64_t value = RateProvinceGain(province, action, attribute) + 20;
        // An action that raises the chance of mercenaries counts the borders its men would come over.
        if (action->GetModifierValue(MODIFIER_MERCENARY_CHANCE, attribute) > CFixedPoint()) {
            // With six neighbours, two his own and three of the clan, the borders add 3 * 4 - 1 =
            // 11. Without a valid clan ofClan is 0 while owned may not be, and the minimum keeps
            // the difference from going negative.
            const int32_t foreignOfClan = ofClan - std::min(ofClan, owned);
            value += 3 * (n - owned) - foreignOfClan;
        }
        return static_cast<int32_t>(value);
    }
    const int32_t kind = action->GetAttribute();
    const CBuilding* building = kind >= 0 && kind < HOLDING_TYPE_COUNT
                                    ? GetNextAvailableBuilding(kind, province->GetCastle())
                                    : nullptr;
    // A temple action is still rated where there is no room, but without a building, so the
    // building's value and build time are left out below.
    bool waived = false;
    if (kind == HOLDING_TEMPLE && !HasRoomForTradePost(province)) {
        building = nullptr;
        waived = true;
    }
    const bool valid = building && building->IsValid();
    // A 0 tells StartAction that there is nothing to do here, and it adds no chance to it.
    if (province->IsConstructing() || (!valid && !waived)) return 0;
    const int64_t forts = province->GetFortLevel();
    const int64_t tax = Whole(province->GetTaxIncome());
    const int64_t posts = province->GetCastle().CountBuildingsOfType(HOLDING_TRADE_POST);
    int64_t value = 10;
    if (kind == 1)
        value = 3 * atWar + 2 * (tax - 2 * forts + kindOne) + 110 - ofClan + (n - ofClan) + n + 4 * posts;
    // Each fort level is worth 1000, far more than the neighbours can take away: level 2 with five
    // neighbours, one at war, gives 2000 - 5 - 1 + 1110 = 3104.
    if (kind == 0) value = 1000 * forts - n - atWar + 1110;
    if (kind == 2) value = 2 * (2 * forts - posts) + 110 - n - atWar;
    int64_t gain = RateProvinceGain(province, action, attribute);
    if (valid) {
        value = static_cast<int64_t>(static_cast<float>(value) + building->GetAIValueCache());
        // The gain is scaled by the build time against 365, so a time of 730 counts it twice.
        gain = gain * building->GetBuildTime() / 365;
    }
    value += gain;
    if (province->HasConstruction()) {
        const CSettlementConstruction* construction = BuildingConstruction(province);
        const bool same = construction && valid && construction->GetBuilding() == building;
        const bool post = construction && construction->IsTradePost() && kind == 2;
        // A construction the action would help along makes the province four times as attractive;
        // an unrelated one halves it.
        value = same || post ? 4 * value : value / 2;
    }
    return static_cast<int32_t>(value);
}

// With a valid ambition the choice is among the target's vassals. Without one, a lord below tier 5
// works on his liege unless that is the clan leader, and a lord of tier 5 on the vassals of a
// threat who is already an enemy. Null means there is nobody suitable.
const CCharacter* CAIPlanCourt::ChooseDissentTarget(const CCharacter* holder) {
    (void)holder;
    const CObjective* ambition = m_character->GetAmbition();
    if (ambition && ambition->IsValid()) {
        const CCharacter* target = ambition->GetTargetCharacter();
        if (!IsValidCharacter(target)) return nullptr;
        const int32_t kind = ambition->GetType().GetKind();
        const CFixedPoint own =
            kind == OBJECTIVE_TAKE_OVER_CLAN ? m_character->CalcRealmTroops() : CFixedPoint();
        const CCharacter* chosen = nullptr;
        int32_t best = 0;
        for (const CCharacter* vassal : target->GetDemesne().GetVassals()) {
            if (!IsValidCharacter(vassal) || vassal == m_character) continue;
            int32_t score = 21;
            if (kind == OBJECTIVE_ATTACK_TITLE || kind == OBJECTIVE_FORM_CLAN) {
                if (vassal->GetDynasty() == target->GetDynasty()) continue;
                if (vassal->GetDynasty() == m_character->GetDynasty()) score = 24;
            } else if (kind == OBJECTIVE_TAKE_OVER_CLAN && own > vassal->CalcRealmTroops()) {
                score = 25;
            }
            // The deduction outweighs every bonus and the chance together: a backer reaches at
            // most 25 - 20 + 4 = 9, anyone else at least 21, so a backer is picked only when there
            // is no other.
            if (ambition->IsBacker(vassal)) score -= 20;
            score += static_cast<int32_t>(DrawRandom() % 5);
            if (!chosen || score > best) {
                best = score;
                chosen = vassal;
            }
        }
        return chosen;
    }
    if (m_character->GetHighestTier() != 5) {
        const CCharacter* liege = m_character->GetLiege();
        return IsValidCharacter(liege) && !liege->IsClanLeader() ? liege : nullptr;
    }
    const CCharacterAIData& data = m_character->GetAIData();
    for (const auto& entry : data.GetThreats()) {
        const CCharacter* threat = entry.m_key;
        if (entry.m_value <= 0 || !IsValidCharacter(threat)) continue;
        if (data.GetEnemyValue(threat) <= 0) continue;
        const CCharacter* chosen = nullptr;
        int64_t best = 0;
        for (const CCharacter* vassal : threat->GetDemesne().GetVassals()) {
            if (!IsValidCharacter(vassal)) continue;
            int64_t score = vassal->GetDynasty() != threat->GetDynasty() ? 110 : 100;
            const CCharacter* leader = vassal->GetClan()->GetHolder();
            const int64_t leaderTroops = IsValidCharacter(leader) ? leader->CalcRealmTroops().GetRaw() : 0;
            // The vassal's troops are put in thousandths of his clan leader's: 300 of 1200 is 250,
            // which adds 50. Without leader troops the -1 divides to 0 and adds nothing.
            const int64_t share =
                leaderTroops > 0 ? vassal->CalcRealmTroops().GetRaw() * 1000 / leaderTroops : -1;
            score += share / 5 + vassal->CalcOpinionOf(m_character);
            if (!chosen || score > best) {
                best = score;
                chosen = vassal;
            }
        }
        // Later threats are looked at only if this one has no valid vassal.
        if (chosen) return chosen;
    }
    return nullptr;
}

// Only a lord of tier 5 courts anyone. Without a valid ambition the choice lies between the first
// threat who is not an enemy and the least friendly vassal voting for another heir, whichever
// weighs more.
const CCharacter* CAIPlanCourt::ChooseRelationsTarget() {
    if (m_character->GetHighestTier() != 5) return nullptr;
    const CCharacterAIData& data = m_character->GetAIData();
    const CObjective* ambition = m_character->GetAmbition();
    if (ambition && ambition->IsValid()) {
        // With an ambition the councillor courts the target's vassals most likely to side with it.
        const CCharacter* target = ambition->GetTargetCharacter();
        if (!IsValidCharacter(target)) return nullptr;
        const int32_t kind = ambition->GetType().GetKind();
        const CCharacter* chosen = nullptr;
        int32_t best = 0;
        for (const CCharacter* vassal : target->GetDemesne().GetVassals()) {
            if (!IsValidCharacter(vassal) || vassal == m_character) continue;
            int32_t score = 21;
            if (kind == OBJECTIVE_ATTACK_TITLE || kind == OBJECTIVE_FORM_CLAN) {
                if (vassal->GetDynasty() == target->GetDynasty()) continue;
                if (vassal->GetDynasty() == m_character->GetDynasty()) score = 24;
            } else if (kind == OBJECTIVE_TAKE_OVER_CLAN) {
                score = 25;
            }
            // As with dissent, this places every backer below every other vassal, here because he
            // needs no more winning over.
            if (ambition->IsBacker(vassal)) score -= 20;
            score += static_cast<int32_t>(DrawRandom() % 5);
            if (!chosen || score > best) {
                best = score;
                chosen = vassal;
            }
        }
        return chosen;
    }
    const CCharacter* chosen = nullptr;
    int64_t limit = 0;
    for (const auto& entry : data.GetThreats()) {
        if (entry.m_value > 0 && data.GetEnemyValue(entry.m_key) <= 0 && IsValidCharacter(entry.m_key)) {
            chosen = entry.m_key;
            limit = entry.m_value;
            break;
        }
    }
    const CLandedTitle* primary = m_character->GetDemesne().GetPrimaryTitle();
    const CCharacter* own = primary->GetNomineeOf(m_character);
    const CCharacter* voter = nullptr;
    int64_t best = 0;
    for (const CCharacter* vassal : m_character->GetDemesne().GetVassals()) {
        if (!IsValidCharacter(vassal)) continue;
        const CCharacter* vote = primary->GetNomineeOf(vassal);
        if (!IsValidCharacter(vote) || vote == own) continue;
        // The less he likes the lord, the larger the figure: an opinion of -20 gives 120.
        const int64_t d = 100 - vassal->CalcOpinionOf(m_character);
        if (!voter || d > best) {
            best = d;
            voter = vassal;
        }
    }
    const std::vector<CCharacter*>& line = primary->GetCandidates();
    // A lord whose nominee is not leading needs the votes more, so the 120 becomes 240. The voter
    // then replaces the threat only if he exceeds its value.
    if (voter && (line.empty() || line.front() != own)) best *= 2;
    if (voter && best > limit) chosen = voter;
    return chosen;
}

void CAIPlanCourt::StartAction(const CCharacter* holder, const CCharacterAction* action) {
    if (!action || !action->IsValid() || !holder) return;
    // Province 0 stands for no target, and in that case no order is posted and the holder stays as
    // he is.
    int32_t target = 0;
    if (action->IsDemesne()) {
        // The value passed on as attribute is the holder's skill for this action, which the
        // modifiers are worked out with.
        const int32_t attribute = action->GetSkillOf(holder);
        int32_t best = 0;
        bool found = false;
        for (const CProvince* province : m_character->GetDemesne().GetProvinces()) {
            int32_t value = RateDemesneProvince(province, action, attribute);
            // Chance is added only to useful provinces, so one rated 0 cannot overtake another by
            // luck.
            if (value > 0) value += static_cast<int32_t>(DrawRandom() % 3);
            if (!found || value > best) {
                found = true;
                best = value;
                target = province->GetId();
            }
        }
    } else {
        const CCharacter* person = nullptr;
        if (action->GetSowDissent() > 0) {
            person = ChooseDissentTarget(holder);
        } else if (action->GetImproveRelations() > 0) {
            person = ChooseRelationsTarget();
        }
        // The command takes a province, so a person is addressed through the first province of his
        // demesne.
        if (IsValidCharacter(person)) target = person->GetDemesne().GetFirstProvinceValue();
    }
    if (target > 0) PostOrder(new CCharacterActionCommand(m_character, holder, action->GetKey(), target));
}

// ---------------------------------------------------------------------------------------------------------
// Save

std::vector<int> CAIPlanCourt::GetSavedFields() const {
    int32_t reserve = 0;
    static_assert(sizeof(reserve) == sizeof(m_reserve), "the reserve is kept as its bits");
    std::memcpy(&reserve, &m_reserve, sizeof(reserve));
    // The order is the save format: RestoreSavedFields reads by position, so a new field must be
    // added in both places and counted in SAVED_FIELD_COUNT. The building is stored as its
    // database index, with 0 for none.
    return {m_officeCountdown,
            m_driveCountdown,
            m_claimCountdown,
            m_revoltMeasure,
            m_flag1,
            m_flag2,
            m_buildingDrive,
            m_flag3,
            m_flag4,
            static_cast<int>(m_income.GetRaw()),
            m_chosenBuilding && m_chosenBuilding->IsValid() ? m_chosenBuilding->GetIndex() : 0,
            reserve};
}

void CAIPlanCourt::RestoreSavedFields(const std::vector<int>& fields) {
    // A list of another length cannot be matched to the fields, so it is refused before anything
    // is changed.
    if (fields.size() != SAVED_FIELD_COUNT) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "Saved court plan of character " << m_character->GetId().GetId() << " has " << fields.size()
            << " fields, not " << SAVED_FIELD_COUNT << ", skipped" << std::endl;
        return;
    }
    const CBuildingDatabase* database = CBuildingDatabase::GetInstance();
    const CBuilding* building = nullptr;
    if (fields[10] != 0) {
        // The index comes from the save, so its range is checked before the lookup. An unknown
        // building is dropped with a log line, but the other fields are still restored, and
        // OrderBuilding will choose again.
        building = database && fields[10] > 0 && fields[10] < database->GetCount()
                       ? database->GetBuildingByIndex(fields[10])
                       : nullptr;
        if (!building || !building->IsValid()) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "Saved court plan of character " << m_character->GetId().GetId() << " names building "
                << fields[10] << " that does not exist, "
                << "no building kept" << std::endl;
            building = nullptr;
        }
    }
    m_officeCountdown = fields[0];
    m_driveCountdown = fields[1];
    m_claimCountdown = fields[2];
    m_revoltMeasure = fields[3];
    m_flag1 = fields[4];
    m_flag2 = fields[5];
    m_buildingDrive = fields[6];
    m_flag3 = fields[7];
    m_flag4 = fields[8];
    m_income = CFixedPoint::FromRaw(fields[9]);
    m_chosenBuilding = building;
    int32_t reserve = fields[11];
    std::memcpy(&m_reserve, &reserve, sizeof(reserve));
}
