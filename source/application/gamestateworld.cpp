// CGameState: the units, wars, rebel factions and map objects of the world, the victory race and the
// western provinces' ratio.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "source/application/gamestate.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/effects/onactionmanager.h"
#include "source/map/province.h"
#include "source/military/combat.h"
#include "source/military/mapobject.h"
#include "source/military/rebelfaction.h"
#include "source/military/subunit.h"
#include "source/military/unit.h"
#include "source/military/war.h"
#include "source/titles/landedtitle.h"

namespace {

// The value of the first live node of a list, or the default value.
template <typename T>
bool FirstValue(const CList<T>& list, T& value) {
    for (auto* node = list.GetHead(); node; node = node->GetNext()) {
        if (!node->IsRemoved()) {
            value = node->GetValue();
            return true;
        }
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Units

void CGameState::MarkUnitForDeletion(const CUnit* unit) {
    if (!unit) return;
    CheckNotInParallelPass("the pending unit deletions");
    if (IsRandomLogEnabled()) {
        Log("gamestate", __LINE__, LOGCAT_RANDOM)
            << "Delete unit next " << unit->GetId().GetType() << " " << unit->GetId().GetId() << std::endl;
    }
    m_pendingUnitDeletions.AddTail(unit->GetId());
}

void CGameState::DeleteUnit(CUnit* unit) {
    if (!unit) return;
    CheckNotInParallelPass("a unit deletion");
    if (IsRandomLogEnabled()) {
        Log("gamestate", __LINE__, LOGCAT_RANDOM)
            << "Deleting unit " << unit->GetId().GetType() << " " << unit->GetId().GetId() << std::endl;
    }
    if (unit->IsSelected()) unit->SetSelected(false);
    // A combat must not keep an army that goes.
    for (const std::shared_ptr<CCombat>& combat : {unit->GetCombat(), unit->GetSiege()}) {
        if (combat) combat->RemoveUnit(unit, false);
    }
    // Its leader commands it no more. Left to him, the reference would name a unit that is gone: the
    // save writes only references that resolve, so a loaded game would not have it, and the rules that
    // ask whether a character has a unit reference (a rebel heir's choice) would answer otherwise there.
    if (unit->HasLeader()) CUnit::AssignUnitLeader(unit, nullptr);
    CCharacter* owner = unit->GetOwner();
    if (owner->IsValid()) owner->GetDemesne().RemoveUnit(unit);
    for (const std::unique_ptr<CRebelFaction>& faction : m_rebelFactions) faction->ForgetUnheldArmy(unit);
    // Nor may the province it stood in keep it in its lists.
    if (CProvince* location = unit->GetLocation()) location->RemoveUnit(unit);
    // The local player's map must not keep showing a destroyed unit.
    m_mapObjects.Remove(static_cast<CMapObject*>(unit));
    m_deletingUnit = true;
    delete unit;
    m_deletingUnit = false;
}

namespace {

// The manager's three lists of characters: the living, the not yet born and the dead.
std::array<const std::vector<CCharacter*>*, 3> CharacterLists(const CCharacterManager& characters) {
    return {&characters.GetLivingCharacters(), &characters.GetNotYetBornCharacters(),
            &characters.GetDeadCharacters()};
}

// Every unit of every character of the manager, then the rebel factions' armies that no character holds,
// gathered first: a step may change its owner's list.
std::vector<CUnit*> AllUnits(const CCharacterManager& characters,
                             const std::vector<std::unique_ptr<CRebelFaction>>& factions) {
    std::vector<CUnit*> units;
    for (const std::vector<CCharacter*>* list : CharacterLists(characters)) {
        for (CCharacter* character : *list) {
            for (CUnit* unit : character->GetDemesne().GetUnits()) units.push_back(unit);
        }
    }
    for (const std::unique_ptr<CRebelFaction>& faction : factions) {
        for (CUnit* unit : faction->GetUnheldArmies()) units.push_back(unit);
    }
    return units;
}

}  // namespace

void CGameState::DeleteAllUnits() {
    for (CUnit* unit : AllUnits(m_characterManager, m_rebelFactions)) DeleteUnit(unit);
    m_pendingUnitDeletions.Clear();
}

void CGameState::SetFoundById(bool found) {
    auto set = [found](CIdHolder& holder) { found ? holder.ReturnToRegistry() : holder.LeaveRegistry(); };
    for (const std::vector<CCharacter*>* list : CharacterLists(m_characterManager)) {
        for (CCharacter* character : *list) set(*character);
    }
    for (CUnit* unit : AllUnits(m_characterManager, m_rebelFactions)) {
        set(*unit);
        for (CSubUnit* regiment : unit->GetRegiments()) set(*regiment);
    }
    for (const std::unique_ptr<CRebelFaction>& faction : m_rebelFactions) set(*faction);
}

void CGameState::RelistUnits() {
    for (CUnit* unit : AllUnits(m_characterManager, m_rebelFactions)) {
        if (CProvince* location = unit->GetLocation()) {
            location->RemoveUnit(unit);
            location->AddUnit(unit);
        }
    }
}

void CGameState::RaiseUnitIdCounter(const CId& id) {
    const int64_t number = id.GetId();
    if (number > 0x7FFFFFFF) return;
    if (id.GetType() == ID_TYPE_UNIT && number > m_nextUnitId) m_nextUnitId = static_cast<int32_t>(number);
    if (id.GetType() == ID_TYPE_REGIMENT && number > m_nextRegimentId)
        m_nextRegimentId = static_cast<int32_t>(number);
}

// ---------------------------------------------------------------------------------------------------------
// Wars

void CGameState::RemoveAllParties(CWar* war) {
    // Each turn removes the clan of the first party's holder. When that clan is not a party itself the
    // side would not shrink and the walk would never end: the listed title itself goes instead.
    for (bool attackers : {true, false}) {
        const CList<CLandedTitle*>& side = attackers ? war->GetAttackers() : war->GetDefenders();
        CLandedTitle* first = nullptr;
        while (FirstValue(side, first)) {
            const int32_t before = side.GetLiveCount();
            CLandedTitle* clan = first->GetHolder()->GetClan();
            if (attackers) {
                war->RemoveAttacker(clan);
            } else {
                war->RemoveDefender(clan);
            }
            if (side.GetLiveCount() < before) continue;
            if (attackers) {
                war->RemoveAttacker(first);
            } else {
                war->RemoveDefender(first);
            }
            if (side.GetLiveCount() < before) continue;
            // The side would not shrink at all (it is being walked): leave it as it is.
            break;
        }
    }
}

CWar* CGameState::AddWar(std::unique_ptr<CWar> war) {
    if (!war) return nullptr;
    CheckNotInParallelPass("the wars");
    m_wars.AddTail(war.get());
    m_ownedWars.push_back(std::move(war));
    return m_ownedWars.back().get();
}

CWar* CGameState::AddEndedWar(std::unique_ptr<CWar> war) {
    if (!war) return nullptr;
    CheckNotInParallelPass("the wars");
    m_endedWars.AddTail(war.get());
    m_ownedWars.push_back(std::move(war));
    return m_ownedWars.back().get();
}

void CGameState::EndEmptyWars() {
    std::vector<CWar*> ended;
    for (CWar* war : m_wars) {
        if (!war->HasBothSides()) ended.push_back(war);
    }
    for (CWar* war : ended) {
        RemoveAllParties(war);
        m_wars.Remove(war);
        m_endedWars.AddTail(war);
    }
}

bool CGameState::IsWarNameUsed(const std::string& name) const {
    for (const CList<CWar*>* wars : {&m_wars, &m_endedWars}) {
        for (const CWar* war : *wars) {
            if (war->GetName() == name) return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// Rebel factions

CRebelFaction* CGameState::CreateRebelFaction() {
    CheckNotInParallelPass("the rebel factions");
    const int32_t id = GetNextRebelFactionId();
    std::unique_ptr<CRebelFaction> faction = std::make_unique<CRebelFaction>();
    faction->SetId(CId(ID_TYPE_REBEL_FACTION, static_cast<uint32_t>(id)));
    SetNextRebelFactionId(id + 1);
    m_rebelFactions.push_back(std::move(faction));
    return m_rebelFactions.back().get();
}

CRebelFaction* CGameState::FindRebelFactionOfUnit(const CUnit* unit) const {
    if (!unit) return nullptr;
    for (const auto& faction : m_rebelFactions) {
        if (faction->HasArmy(unit->GetId())) return faction.get();
    }
    return nullptr;
}

CRebelFaction* CGameState::FindRebelFactionOfProvince(const CProvince* province) const {
    if (!province) return nullptr;
    for (const auto& faction : m_rebelFactions) {
        if (faction->HoldsProvince(province->GetId())) return faction.get();
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Map objects

void CGameState::AddMapObject(CMapObject* object) {
    if (!object || !GetPlayerCharacter()->IsValid() || m_mapObjects.Contains(object)) return;
    CheckNotInParallelPass("the map objects");
    m_mapObjects.AddTail(object);
}

void CGameState::RemoveMapObjectsOfKind(int32_t kind) {
    for (auto* node = m_mapObjects.GetHead(); node;) {
        auto* next = node->GetNext();
        if (!node->IsRemoved() && node->GetValue()->GetMapObjectKind() == kind) m_mapObjects.RemoveNode(node);
        node = next;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Victory race

void CGameState::StartClaim(CCharacter* character) {
    if (m_claimActive || !character) return;
    CheckNotInParallelPass("the claim");
    m_claimActive = true;
    m_claimDate = GetDate();
    m_claimDate.AddMonths(NDefines::NCharacter::SHOGUNATE_CLAIM_MONTH);
    m_claimant = character;
    COnActionManager::FireForCharacter("on_victory_atempt", character, 0);
}

void CGameState::UpdateClaim() {
    CCharacter* claimant = GetClaimant();
    if (!claimant->IsValid()) {
        m_victory = false;
        m_claimDate = CDate();
    } else if (!claimant->IsLivingOn(GetDate()) ||
               claimant->GetRealmSharePercent() < NDefines::NCharacter::VICTORY_CONTROL_PERCENTAGE) {
        m_claimActive = false;
        COnActionManager::FireForCharacter("on_victory_fail", claimant, 0);
        m_claimant = nullptr;
    }
    if (m_claimActive && GetDate() >= m_claimDate) m_victory = true;
}

int32_t CGameState::GetClanStandingProvinces(const CCharacter* character) const {
    if (!character->IsLivingOn(GetDate()) || character->IsRebel() || !character->IsClanLeader()) return -1;
    return character->GetDemesne().CountProvinces(true);
}

void CGameState::UpdateClanStandings() {
    std::vector<SClanStanding> leaders;
    for (CCharacter* character : m_characterManager.GetLivingCharacters()) {
        const int32_t provinces = GetClanStandingProvinces(character);
        if (provinces >= 0) leaders.push_back({character, provinces});
    }
    UpdateClanStandings(leaders);
}

void CGameState::UpdateClanStandings(const std::vector<SClanStanding>& leaders) {
    // The standings are ranked in an array of the game's few places and listed once at the end: a list
    // rebuilt node by node at every entry made tens of thousands of allocations a year.
    std::array<SClanStanding, MAX_CLAN_STANDINGS + 1> ranked{};
    size_t count = 0;
    // A map without land provinces gives every clan a share of 0 rather than a division by zero.
    const int32_t land = GetLandProvinceCount();
    for (const SClanStanding& leader : leaders) {
        CCharacter* character = leader.m_character;
        const int32_t n = leader.m_value;
        bool insert = true;
        if (count >= static_cast<size_t>(MAX_CLAN_STANDINGS)) {
            const int32_t smallest = ranked[count - 1].m_value;
            const bool listed =
                std::any_of(ranked.begin(), ranked.begin() + count,
                            [character](const SClanStanding& s) { return s.m_character == character; });
            insert = n > smallest && !listed;
        }
        if (insert) {
            // After every entry whose value is at least n; the last falls off past the places.
            const auto place = std::find_if(ranked.begin(), ranked.begin() + count,
                                            [n](const SClanStanding& s) { return s.m_value < n; });
            std::move_backward(place, ranked.begin() + count, ranked.begin() + count + 1);
            *place = {character, n};
            count = std::min(count + 1, static_cast<size_t>(MAX_CLAN_STANDINGS));
        }
        if (character == m_localPlayerCharacter) m_localPlayerShare = land > 0 ? n * 100 / land : 0;
    }
    m_clanStandings.Clear();
    for (size_t i = 0; i < count; ++i)
        m_clanStandings.AddTail({ranked[i].m_character, land > 0 ? ranked[i].m_value * 100 / land : 0});
    if (m_clanStandings.GetCount() == 1) {
        m_claimActive = true;
        m_claimant = m_clanStandings.GetHead()->GetValue().m_character;
        m_victory = true;
    }
    if (m_clanStandings.GetCount() > 0) {
        m_leadingClan = m_clanStandings.GetHead()->GetValue().m_character;
        const int32_t first = m_clanStandings.GetHead()->GetValue().m_value;
        int32_t others = 0;
        for (auto* node = m_clanStandings.GetHead()->GetNext(); node; node = node->GetNext())
            others += node->GetValue().m_value;
        if (m_clanStandings.GetCount() < 3 || (first > 25 && others > first)) m_leadingClan = nullptr;
    }
}

CCharacter* CGameState::GetStandingsLeader() const {
    return m_clanStandings.GetCount() > 0 ? m_clanStandings.GetHead()->GetValue().m_character
                                          : GetNullCharacter();
}

// ---------------------------------------------------------------------------------------------------------
// Western provinces

bool CGameState::IsWesternRatioReached(int32_t westernCount, int32_t entryCount, int32_t ratioThousandths) {
    // An empty province table has no ratio (and would divide by zero).
    if (entryCount <= 0) return false;
    const int64_t ratio =
        static_cast<int64_t>(westernCount) * 1000 * 1000 / (static_cast<int64_t>(entryCount) * 1000);
    return ratio > ratioThousandths;
}

void CGameState::SetProvinceWestern(CProvince* province, bool western) {
    if (!province) return;
    province->SetWesternFlag(western);
    RecomputeWesternComplete();
}

void CGameState::RecomputeWesternComplete() {
    // Each province's own flag counts, not what IsWestern answers under the switch being computed.
    int32_t western = 0;
    int32_t entries = 0;
    for (size_t i = 1; i < m_provinces.size(); ++i) {
        if (!m_provinces[i]) continue;
        ++entries;
        if (m_provinces[i]->GetWesternFlag()) ++western;
    }
    m_westernComplete = IsWesternRatioReached(western, entries, 500);
}
