// CAIPlanNinja: choosing missions for the ninja clans that wait for the character's orders, and paying.
#include "source/interactions/aiplanninja.h"

#include "brennagardlib/core/luadefines.h"
#include "source/characters/character.h"
#include "source/characters/characteraidata.h"
#include "source/characters/charactercommands.h"
#include "source/characters/demesne.h"
#include "source/characters/objective.h"
#include "source/characters/objectivetype.h"
#include "source/interactions/aiking.h"
#include "source/interactions/aiplanreligion.h"
#include "source/interactions/hireninjacommand.h"
#include "source/interactions/ninjaclan.h"
#include "source/interactions/ninjaclanmanager.h"
#include "source/interactions/ninjamission.h"
#include "source/map/adjacency.h"
#include "source/map/building.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/military/diplomaticrelation.h"
#include "source/military/unit.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

// A plot of the kind that attacks a title counts against the character only once it is complete; any
// other plot once it is 40 percent on its way.
constexpr int32_t PLOT_KIND_ATTACK_TITLE_THRESHOLD = 1000;
constexpr int32_t PLOT_THRESHOLD = 400;

// Both sides must be valid before they are compared, so an invalid owner or an invalid clan never
// counts as a match. The clan is dereferenced unchecked, so a caller must pass a title object even
// for no clan.
bool IsMemberOfClan(const CCharacter* member, const CLandedTitle* clan) {
    return IsValidCharacter(member) && clan->IsValid() && member->GetClan() == clan;
}

bool HasLivingChild(const CCharacter* character) {
    for (const CCharacter* child : character->GetChildren()) {
        if (child->IsLiving()) return true;
    }
    return false;
}

// The chosen religion of the King's religion plan, 3 when none.
int32_t ChosenReligion(const CAIKing* king) {
    const CAIPlanReligion* plan = king ? king->GetReligionPlan() : nullptr;
    return plan ? plan->GetChosenReligion() : 3;
}

}  // namespace

// Walks the adjacencies of the province's template and stops at the first match. The province's
// own owner plays no part. Null arguments, a missing world list or a province without a template
// give false, and so does a character whose clan is invalid.
bool BordersClan(const CProvince* province, const CCharacter* character) {
    const CWorldLists* lists = GetWorldLists();
    const CProvinceTemplate* shape = province ? province->GetTemplate() : nullptr;
    if (!lists || !shape || !character) return false;
    for (const CAdjacency& adjacency : shape->GetAdjacencies()) {
        if (adjacency.m_type == CAdjacency::TYPE_IMPASSABLE) continue;
        const CProvince* neighbour = lists->GetProvinceSlot(adjacency.m_neighbour);
        if (neighbour && IsMemberOfClan(neighbour->GetOwner(), character->GetClan())) return true;
    }
    return false;
}

void CAIPlanNinja::Start() {
    m_priority = 9999.0f;
    CAIPlan::Start();
    SetTimer(1);
}

// The timer is set before the early returns, so the plan keeps being called while it is inactive
// or its AI data is not ready. After a recent found-out mission the next step comes in 1 to 3
// days, otherwise in 5 to 7 for personality 3 and 7 to 9 for the rest.
void CAIPlanNinja::Step() {
    const CDate today = GetWorldDate();
    const CDate last = m_character->GetLastNinja();
    // A raw date of 0 means that no mission was ever recorded and must not count as recent. The
    // comparison is strict: exactly 1440 hours after the last mission the character is no longer
    // wary.
    const bool recent = last.GetRaw() != 0 && last.GetRaw() + RECENT_NINJA_HOURS > today.GetRaw();
    int32_t timer = static_cast<int32_t>(DrawRandom() % 3) + 1;
    if (!recent) timer += GetAIPersonality(m_character) == 3 ? 4 : 6;
    SetTimer(timer);
    if (!IsActive()) return;
    const CCharacterAIData& data = m_character->GetAIData();
    if (!data.IsInitialized() && !data.IsStatic()) return;

    // Starts from the wary value and is lowered to 0 below as soon as a clan already guards the
    // character or waits for an order.
    int32_t flag = recent ? 5 : 0;
    const CFixedPoint budget = GetSpendableMoney();
    const CNinjaClanManager* manager = CNinjaClanManager::GetExisting();
    const CNinjaMission* waiting = nullptr;
    const CNinjaMission* guarding = nullptr;
    if (manager) {
        for (const CNinjaMission* record = manager->FindNextMissionOf(m_character, nullptr); record;
             record = manager->FindNextMissionOf(m_character, record)) {
            if (record->GetTypeNumber() == NINJA_IDLE) waiting = record;
            if (record->GetTypeNumber() == NINJA_PROTECT) guarding = record;
        }
    }
    // The two switches steer the blocks below. A guarded character goes on as if nothing had
    // happened. A wary one with only a waiting clan clears `go`, because that clan is kept for
    // protection. A wary one with neither sets `done`, which skips hiring and leaves the flag at
    // 5.
    bool go = true;
    bool done = false;
    if (recent) {
        if (guarding) {
            flag = 0;
        } else if (!waiting) {
            done = true;
        } else {
            flag = 0;
            go = false;
            const CFixedPoint price = waiting->GetClan()->GetMissionCost(NINJA_PROTECT);
            if (price < budget) {
                PayFromBudget(price);
                PostOrder(new CHireNinjaCommand(m_character, waiting->GetClan()->GetIndex(), NINJA_PROTECT,
                                                GetNullCharacter(),
                                                m_character->GetDemesne().GetFirstProvince()));
            } else {
                // When the money does not suffice, the price is noted as the requested budget and
                // nothing is posted. The clan stays idle, and the next step judges the situation
                // afresh.
                m_requestedBudget = price;
            }
        }
    }
    if (!done && waiting && go) {
        CCharacter* target = nullptr;
        CProvince* province = nullptr;
        // The mission has to be chosen before the budget is compared, because the clan's price
        // depends on the mission type.
        const int32_t type = ChooseMission(target, province);
        const CFixedPoint price = waiting->GetClan()->GetMissionCost(type);
        if (budget > price) {
            PayFromBudget(price);
            Hire(waiting, type, target, province);
        } else {
            m_requestedBudget = price;
        }
    }
    if (!done && !waiting && go && manager) {
        // The money needed before the character signals that he could afford a clan. With a
        // reference price of 20 it is 200; personality 3 halves it to 100, and a known plot halves
        // it again to 50. The budget must exceed the value.
        CFixedPoint value = manager->GetReferencePrice() * 10;
        if (GetAIPersonality(m_character) == 3) value = CFixedPoint::FromRaw(value.GetRaw() / 2);
        if (!m_character->GetKnownPlots().empty()) value = CFixedPoint::FromRaw(value.GetRaw() / 2);
        if (budget > value) flag = 1;
    }
    // The order is posted only when the value changes, so an unchanged situation adds no command
    // at each step.
    if (data.GetAIFlag(AI_FLAG_NINJA) != flag)
        PostOrder(new CSetAIFlagCommand(m_character, AI_FLAG_NINJA, flag));
}

// The tests run from the most to the least pressing and the first that applies returns: the
// ambition's target, known plots, the clan leader's concerns, the war, then a random mission. Both
// outputs are cleared first, so a mission that needs no particular aim leaves them null and Hire
// looks for one.
int32_t CAIPlanNinja::ChooseMission(CCharacter*& target, CProvince*& province) {
    target = nullptr;
    province = nullptr;
    const CObjective* ambition = m_character->GetAmbition();
    if (ambition && ambition->IsValid()) {
        CCharacter* victim = ambition->GetTargetCharacter();
        if (IsValidCharacter(victim) && victim->GetHonor() > NDefines::NCharacter::LOW_HONOR) {
            target = victim;
            return NINJA_UNDERMINE_HONOR;
        }
    }

    const CObjective* bestPlot = nullptr;
    for (const CObjective* plot : m_character->GetKnownPlots()) {
        if (!plot || !plot->IsValid()) continue;
        const int32_t progress = plot->GetProgress().GetRaw();
        const bool attack = plot->GetType().GetKind() == OBJECTIVE_ATTACK_TITLE;
        if (progress <= (attack ? PLOT_KIND_ATTACK_TITLE_THRESHOLD : PLOT_THRESHOLD)) continue;
        // Only a plot farther along than the best so far replaces it, and the target is replaced
        // with it, so the two always belong together. Progress of 500, 450 and 700 in turn picks
        // the first, skips the second and ends with the third. An equal plot keeps the earlier
        // choice.
        if (bestPlot && progress <= bestPlot->GetProgress().GetRaw()) continue;
        bestPlot = plot;
        target = plot->GetOwner();
        const std::vector<CCharacter*>& backers = plot->GetBackers();
        // One time in five the victim is a random backer instead of the plot's owner. The empty
        // test comes first because the second draw is taken modulo the number of backers.
        if (!backers.empty() && DrawRandom() % 5 == 0) target = backers[DrawRandom() % backers.size()];
    }
    if (bestPlot) return NINJA_ASSASSINATE;
    target = nullptr;

    const CCharacterAIData& data = m_character->GetAIData();
    const int32_t personality = GetAIPersonality(m_character);
    if (m_character->IsClanLeader()) {
        if (personality == 3 && m_character->IsAtWar()) {
            // The first suitable threat in the list wins. Enemies already in arms and allies are
            // passed over. Honor under 50 makes a threat a target for further loss of honor;
            // otherwise he is marked for kidnapping, unless the relation already holds a valid
            // hostage for his clan.
            for (const auto& entry : data.GetThreats()) {
                CCharacter* other = entry.m_key;
                if (!IsValidCharacter(other) || m_character->IsHostileTo(other)) continue;
                if (data.GetAllyValue(other) > 0) continue;
                if (other->GetHonor() < CFixedPoint(50)) {
                    target = other;
                    return NINJA_UNDERMINE_HONOR;
                }
                const CDiplomaticRelation* relation = m_character->GetRelationWith(other);
                if (!relation || !IsValidCharacter(relation->GetHostage(other->GetClan()))) {
                    target = other;
                    return NINJA_KIDNAP;
                }
            }
        }
        if (personality == 0 && !m_character->IsAtWar()) {
            CCharacter* son = nullptr;
            for (CCharacter* child : m_character->GetChildren()) {
                if (!child->IsFemale()) {
                    son = child;
                    break;
                }
            }
            // Only the first male child is looked at. His rescue needs a real relation with the
            // host, not the shared default one, an agreed hostage time that ended at least a year
            // ago, and a keeper clan that the character values as a war target.
            if (son && son->IsHostage() && IsValidCharacter(son->GetHost())) {
                const CLandedTitle* keeper = son->GetHost()->GetClan();
                const CDiplomaticRelation* relation = m_character->GetRelationWith(son->GetHost());
                if (keeper->IsValid() && relation && relation != CDiplomaticRelation::GetDefault() &&
                    GetWorldDate().GetRaw() >=
                        relation->GetHostageEndFor(keeper).GetRaw() + CDate::HOURS_PER_YEAR &&
                    data.GetWarTargetValue(keeper) > 0) {
                    target = son;
                    return NINJA_FREE_HOSTAGE;
                }
            }
        }
        const int32_t religion = ChosenReligion(FindKing());
        // Value 3 stands for no religion on both sides: the plan must have chosen one, and the
        // character must not have a faction yet. He acts when he is less than 10 behind the
        // faction's head: against a head at 40, a relation of 31 qualifies and 30 does not.
        if (religion != 3 && m_character->GetReligiousFaction() == 3) {
            const CTitleDatabase* titles = GetTitleDatabase();
            const CFixedPoint lead = titles->GetFactionHeadRelation(religion);
            if (lead - m_character->GetReligionRelation(religion) < CFixedPoint(10)) {
                CCharacter* head = titles->GetFactionHead(religion);
                if (IsValidCharacter(head)) {
                    target = head;
                    return NINJA_UNDERMINE_FACTION;
                }
            }
        }
    }

    if (m_character->IsAtWar()) {
        if (CProvince* sieged = FindSiegedProvince()) {
            province = sieged;
            return NINJA_WEAKEN_DEFENSES;
        }
        for (const CLandedTitle* enemy : m_character->GetEnemyTitles()) {
            CCharacter* leader = enemy->GetHolder();
            if (!IsValidCharacter(leader)) continue;
            // A leader who is a minor, or at least 30 with a living child, is spared and the first
            // candidate for his title is aimed at instead, provided there are two or more
            // candidates. If not, the next enemy is tried. An adult of 29 is a target himself.
            const bool young = leader->GetAge() < CCharacter::GetAdultAge();
            if (young || (leader->GetAge() >= 30 && HasLivingChild(leader))) {
                const std::vector<CCharacter*>& line = enemy->GetCandidates();
                if (line.size() > 1) {
                    target = line.front();
                    return NINJA_ASSASSINATE;
                }
                continue;
            }
            target = leader;
            return NINJA_ASSASSINATE;
        }
    }

    switch (DrawRandom() % 3) {
        case 1:
            return NINJA_UNDERMINE_FACTION;
        case 2:
            return NINJA_UNDERMINE_HONOR;
        default:
            return NINJA_BURN_MANUFACTORY;
    }
}

void CAIPlanNinja::Hire(const CNinjaMission* waiting, int32_t type, CCharacter* target, CProvince* province) {
    if (!waiting) return;
    // Starts as the null character object, not a null pointer, so the validity tests at the end
    // can call it even when no case has set it.
    CCharacter* aim = GetNullCharacter();
    CProvince* place = nullptr;
    switch (type) {
        case NINJA_ASSASSINATE:
        case NINJA_FREE_HOSTAGE:
        case NINJA_UNDERMINE_HONOR:
            if (IsValidCharacter(target)) aim = target;
            break;
        case NINJA_KIDNAP: {
            if (!IsValidCharacter(target)) break;
            const std::vector<CCharacter*>& line = target->GetClan()->GetCandidates();
            const CCharacter* heir = line.empty() ? nullptr : line.front();
            int32_t best = 0;
            for (CCharacter* courtier : target->GetDemesne().GetCourtiers()) {
                // The scores add up: an heir who is also the target's son reaches 50 + 20 + 5 =
                // 75, while a wife without a job who is not the heir gets 15. Since `best` starts
                // at 0, a courtier who scores nothing is never taken, and on a tie the first
                // stays.
                int32_t score = courtier == heir ? 50 : 0;
                if (courtier->GetFather() == target) score += 20;
                if (target->GetCurrentSpouse() == courtier) score += 15;
                if (!courtier->IsFemale()) score += 5;
                if (courtier->HasJobTitle()) score += 5;
                if (score > best) {
                    best = score;
                    aim = courtier;
                }
            }
            break;
        }
        case NINJA_WEAKEN_DEFENSES:
            place = province;
            break;
        case NINJA_UNDERMINE_FACTION: {
            CCharacter* victim = target;
            if (!IsValidCharacter(victim)) {
                victim = nullptr;
                for (const auto& entry : m_character->GetAIData().GetEnemies()) {
                    CCharacter* enemy = entry.m_key;
                    if (!IsValidCharacter(enemy)) continue;
                    for (int32_t religion = 0; religion < 3; ++religion) {
                        if (enemy->GetReligionRelation(religion) > CFixedPoint()) {
                            victim = enemy;
                            break;
                        }
                    }
                }
            }
            if (!IsValidCharacter(victim)) return;
            const int32_t chosen = ChosenReligion(FindKing());
            // Starting at -1 lets even a province with score 0 be taken, so a victim with any
            // province always yields a place. With religion 1 chosen, a castle of religion 1
            // scores 2, one of religion 0 or 2 scores 1, and one of religion 3 scores 0.
            int32_t best = -1;
            for (CProvince* candidate : victim->GetDemesne().GetProvinces()) {
                const int32_t religion = candidate->GetCastle().GetReligion();
                const int32_t score = religion == chosen ? 2 : religion != 3 ? 1 : 0;
                if (score > best) {
                    best = score;
                    place = candidate;
                }
            }
            break;
        }
        case NINJA_BURN_MANUFACTORY: {
            // A place without a siege counts 2 and one away from the own clan's borders 1, so the
            // best score is 3. A besieged province next to the own clan scores 0 and is never
            // chosen, because a score must exceed the starting 0.
            int32_t best = 0;
            for (const auto& entry : m_character->GetAIData().GetEnemies()) {
                if (!IsValidCharacter(entry.m_key)) continue;
                for (CProvince* candidate : entry.m_key->GetDemesne().GetProvinces()) {
                    if (candidate->GetCastle().CountBuildingsOfType(HOLDING_TRADE_POST) < 1) continue;
                    const int32_t score =
                        (BordersClan(candidate, m_character) ? 0 : 1) + (candidate->HasSiege() ? 0 : 2);
                    if (score > best) {
                        best = score;
                        place = candidate;
                    }
                }
            }
            break;
        }
        default:
            return;
    }
    // Missions against a person need a place too: the first province of the host he lives with. If
    // neither a place nor a valid person was found, no order is posted.
    if (aim->IsValid() && !place && IsValidCharacter(aim->GetHost()))
        place = aim->GetHost()->GetDemesne().GetFirstProvince();
    if (!place && !aim->IsValid()) return;
    PostOrder(new CHireNinjaCommand(m_character, waiting->GetClan()->GetIndex(), type, aim, place));
}

CProvince* CAIPlanNinja::FindSiegedProvince() const {
    if (!m_character->IsAtWar()) return nullptr;
    for (const CUnit* army : m_character->GetDemesne().GetUnits()) {
        if (army->IsSieging()) return army->GetLocation();
    }
    return nullptr;
}
