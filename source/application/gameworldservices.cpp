// CGameWorldServices: the game state's answers to the world services.
#include "source/application/gameworldservices.h"

#include <utility>

#include "source/application/controlcommand.h"
#include "source/application/gamestate.h"
#include "source/application/gamestatefiles.h"
#include "source/application/playerinfo.h"
#include "source/characters/character.h"
#include "source/map/province.h"
#include "source/military/combatmanager.h"
#include "source/military/rebelfaction.h"
#include "source/military/unit.h"
#include "source/military/war.h"

// ---------------------------------------------------------------------------------------------------------
// Session role

bool CGameWorldServices::IsHost() const { return m_state.IsHost(); }

// Goes from machine id to player record to character. A machine without a record and a character
// that isn't valid both come back as null, so callers need only one test.
CCharacter* CGameWorldServices::GetMachineCharacter(int32_t machineId) const {
    const CPlayerInfo* player = FindPlayerRecord(m_state, machineId);
    CCharacter* character = player ? GetCharacterById(player->GetCharacterId().GetId()) : nullptr;
    return character && character->IsValid() ? character : nullptr;
}

// Builds on GetMachineCharacter: when that gives null, the answer is a default-constructed CId
// rather than an error.
CId CGameWorldServices::GetMachineCharacterId(int32_t machineId) const {
    const CCharacter* character = GetMachineCharacter(machineId);
    return character ? character->GetId() : CId();
}

std::string CGameWorldServices::GetCharacterName(const CId& character) const {
    return GetCharacterById(character)->GetDisplayName();
}

bool CGameWorldServices::HasCommandSink() const { return CGameState::HasCommandSink(); }

void CGameWorldServices::PostCommand(CCommand* command) { CGameState::PostCommand(command); }

// ---------------------------------------------------------------------------------------------------------
// Players

CCharacter* CGameWorldServices::GetLocalPlayerCharacter() const { return m_state.GetPlayerCharacter(); }

// Null and invalid characters are turned away before the controller lookup. A controller number of
// 0 counts as no human.
bool CGameWorldServices::HasHumanController(const CCharacter* character) const {
    return character && character->IsValid() && m_state.GetController(character->GetId().GetId()) != 0;
}

bool CGameWorldServices::IsAIControlled(const CCharacter* character) const {
    return m_state.IsAIControlled(character);
}

// Both halves must hold: the very same character object as the local player's, and a local player
// that is the primary one.
bool CGameWorldServices::IsLocalPrimaryPlayer(const CCharacter* character) const {
    return character == m_state.GetPlayerCharacter() && m_state.GetLocalPlayer().IsPrimaryLocal();
}

void CGameWorldServices::RemoveHumanStatus(CCharacter* character) {
    m_state.RemoveHumanController(CObjectRef(character));
}

void CGameWorldServices::TransferPlayer(CCharacter* heir, CCharacter* dead) {
    m_state.TransferPlayerCharacter(CObjectRef(heir), dead->GetId());
}

// The first player record naming the character wins. With no match the local player's name is
// returned, so the result alone can't show that the character has no player; FindPlayerName
// reports that case. The character must not be null here.
std::string CGameWorldServices::GetPlayerNameOf(const CCharacter* character) const {
    for (const CPlayerInfo& player : m_state.GetPlayers()) {
        if (player.GetCharacterId().GetId() == character->GetId()) return player.GetName();
    }
    return m_state.GetLocalPlayer().GetName();
}

bool CGameWorldServices::FindPlayerName(const CCharacter* character, std::string& name) const {
    // Cleared before any test, so a false result leaves an empty name and not the caller's old
    // text.
    name.clear();
    if (!character) return false;
    for (const CPlayerInfo& player : m_state.GetPlayers()) {
        if (player.GetCharacterId().GetId() != character->GetId()) continue;
        name = player.GetName();
        return true;
    }
    return false;
}

// The state ignores the call when the unit is null, already listed, or the local player has no
// valid character.
void CGameWorldServices::AddLocalPlayerArmy(CUnit* unit) { m_state.AddMapObject(unit); }

void CGameWorldServices::RemoveLocalPlayerArmy(CUnit* unit) { m_state.RemoveMapObject(unit); }

// ---------------------------------------------------------------------------------------------------------
// Id counters

int32_t CGameWorldServices::TakeNextUnitId() { return m_state.TakeNextUnitId(); }

// Hands out the current value and stores the one after it: a counter at 7 returns 7 and becomes 8.
int32_t CGameWorldServices::TakeNextInteractionId() {
    const int32_t id = GetNextInteractionId();
    SetNextInteractionId(id + 1);
    return id;
}

int32_t CGameWorldServices::TakeNextRegimentId() { return m_state.TakeNextRegimentId(); }

int32_t CGameWorldServices::GetLastRegimentId() const { return m_state.GetNextRegimentId(); }

// Counters only go up. A regiment id of 40 lifts a regiment counter of 12 to 40 itself, not 41; a
// lower id changes nothing. Ids of types other than unit and regiment, or above 0x7FFFFFFF, are
// ignored.
void CGameWorldServices::RaiseIdCounter(const CId& id) { m_state.RaiseUnitIdCounter(id); }

// ---------------------------------------------------------------------------------------------------------
// The world's lists

CCharacterManager* CGameWorldServices::GetCharacterManager() const { return &m_state.GetCharacterManager(); }

const CList<CWar*>* CGameWorldServices::GetWarList() const { return &m_state.GetWars(); }

// The state takes ownership and the returned pointer is only borrowed. A null war gives null.
CWar* CGameWorldServices::AddWar(std::unique_ptr<CWar> war) { return m_state.AddWar(std::move(war)); }

// Ended wars are searched along with running ones, so a name stays used after its war is over.
bool CGameWorldServices::IsWarNameUsed(const std::string& name) const { return m_state.IsWarNameUsed(name); }

CPersistentList* CGameWorldServices::GetGlobalFlags() const { return &m_state.GetFlags(); }

const std::vector<std::unique_ptr<CMission>>* CGameWorldServices::GetMissions() const {
    return &m_state.GetMissions();
}

CRebelFaction* CGameWorldServices::FindRebelFaction(const CRebelType* type) const {
    for (const auto& faction : m_state.GetRebelFactions()) {
        if (faction->GetRebelType() == type) return faction.get();
    }
    return nullptr;
}

// Makes a new faction on each call, without looking for one of the same type. The state owns it
// and has already given it its id when the type is set.
CRebelFaction* CGameWorldServices::CreateRebelFaction(const CRebelType* type) {
    CRebelFaction* faction = m_state.CreateRebelFaction();
    faction->SetRebelType(type);
    return faction;
}

CRebelFaction* CGameWorldServices::FindRebelFactionOfUnit(const CUnit* unit) const {
    return m_state.FindRebelFactionOfUnit(unit);
}

CRebelFaction* CGameWorldServices::FindRebelFactionOfProvince(const CProvince* province) const {
    return m_state.FindRebelFactionOfProvince(province);
}

// Only the unit's id is queued, so the object still exists when this returns.
void CGameWorldServices::MarkUnitForDeletion(CUnit* unit) { m_state.MarkUnitForDeletion(unit); }

void CGameWorldServices::DeleteUnit(CUnit* unit) {
    if (!unit) return;
    // The province drops the unit first, before the state detaches it from its combats, leader and
    // owner. The state's call then destroys the unit, so the caller's pointer is dead afterwards.
    if (CProvince* location = unit->GetLocation()) location->RemoveUnit(unit);
    m_state.DeleteUnit(unit);
}

CCombatManager* CGameWorldServices::GetCombatManager() const { return &m_state.GetCombatManager(); }

void CGameWorldServices::NewUnitArrived(CUnit* unit, CProvince* province) {
    m_state.GetCombatManager().NewUnitArrived(unit, province);
}

// Does nothing while a claim is already active, so a second claimant can't replace the first or
// move the date.
void CGameWorldServices::StartClaim(CCharacter* character) { m_state.StartClaim(character); }

bool CGameWorldServices::IsClearing() const { return m_state.IsResetting(); }

void CGameWorldServices::SetWesternInfluenceActive(bool active) { m_state.SetWesternInfluence(active); }

void CGameWorldServices::SetWesternInfluenceComplete(bool complete) { m_state.SetWesternComplete(complete); }

// Changing one province also recounts them all to decide whether the western share is complete.
// The share must exceed 500 thousandths: 50 of 100 provinces gives exactly 500 and isn't enough,
// 51 gives 510 and is.
void CGameWorldServices::SetProvinceWestern(CProvince* province, bool western) {
    m_state.SetProvinceWestern(province, western);
}
