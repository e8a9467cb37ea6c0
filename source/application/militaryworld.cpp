// CMilitaryWorld: the game state's answers to the military context.
#include "source/application/militaryworld.h"

#include <utility>

#include "source/application/controlcommand.h"
#include "source/application/gamestate.h"
#include "source/application/playerinfo.h"
#include "source/characters/character.h"
#include "source/map/province.h"
#include "source/military/rebelfaction.h"
#include "source/military/unit.h"
#include "source/military/war.h"

// Answers the military code's questions from the global game state. The object holds no data of
// its own: each call fetches the current state again, so one instance serves one game after
// another. Apart from GetCombatManager and the static command calls, the methods use the state
// without a null test, so a game state must exist when they are called.
int32_t CMilitaryWorld::TakeNextUnitId() { return GetGameState()->TakeNextUnitId(); }

int32_t CMilitaryWorld::TakeNextRegimentId() { return GetGameState()->TakeNextRegimentId(); }

CRebelFaction* CMilitaryWorld::FindRebelFaction(const CRebelType* type) const {
    for (const auto& faction : GetGameState()->GetRebelFactions()) {
        // Types are compared by address, and the first match in the state's list wins.
        if (faction->GetRebelType() == type) return faction.get();
    }
    return nullptr;
}

CRebelFaction* CMilitaryWorld::FindRebelFactionOfUnit(const CUnit* unit) const {
    for (const auto& faction : GetGameState()->GetRebelFactions()) {
        // Finds the faction by asking each one's army list for the unit's id; FindFactionOfUnit
        // leaves the search to the game state instead.
        if (faction->HasArmy(unit->GetId())) return faction.get();
    }
    return nullptr;
}

CRebelFaction* CMilitaryWorld::CreateRebelFaction(const CRebelType* type) {
    // The game state makes the faction and the caller gets a plain pointer. Until the type is set
    // on the next line, FindRebelFaction cannot find it by that type.
    CRebelFaction* faction = GetGameState()->CreateRebelFaction();
    faction->SetRebelType(type);
    return faction;
}

bool CMilitaryWorld::IsAIControlled(const CCharacter* character) const {
    return GetGameState()->IsAIControlled(character);
}

void CMilitaryWorld::MarkUnitForDeletion(CUnit* unit) { GetGameState()->MarkUnitForDeletion(unit); }

void CMilitaryWorld::DeleteUnit(CUnit* unit) {
    if (!unit) return;
    // The province must let go of the unit while it still exists; after the state deletes it, the
    // province's list would hold a dangling pointer. A unit without a location skips this step.
    if (CProvince* location = unit->GetLocation()) location->RemoveUnit(unit);
    GetGameState()->DeleteUnit(unit);
}

CWar* CMilitaryWorld::AddWar(std::unique_ptr<CWar> war) { return GetGameState()->AddWar(std::move(war)); }

bool CMilitaryWorld::IsWarNameUsed(const std::string& name) const {
    return GetGameState()->IsWarNameUsed(name);
}

CCombatManager* CMilitaryWorld::GetCombatManager() const {
    CGameState* state = GetGameState();
    return state ? &state->GetCombatManager() : nullptr;
}

bool CMilitaryWorld::IsClearing() const { return GetGameState()->IsResetting(); }

bool CMilitaryWorld::IsHost() const { return GetGameState()->IsHost(); }

CCharacter* CMilitaryWorld::GetMachineCharacter(int32_t machineId) const {
    // Goes from machine id to player record to character id to character; a miss at any step, or
    // an invalid character, gives null.
    const CPlayerInfo* player = FindPlayerRecord(*GetGameState(), machineId);
    CCharacter* character = player ? GetCharacterById(player->GetCharacterId().GetId()) : nullptr;
    return character && character->IsValid() ? character : nullptr;
}

CCharacter* CMilitaryWorld::GetLocalPlayerCharacter() const {
    CCharacter* character = GetGameState()->GetPlayerCharacter();
    return character && character->IsValid() ? character : nullptr;
}

bool CMilitaryWorld::HasCommandSink() const { return CGameState::HasCommandSink(); }

void CMilitaryWorld::PostCommand(CCommand* command) { CGameState::PostCommand(command); }

CMilitaryWorld* GetMilitaryWorld() {
    // Created on the first call and kept until the program ends, so the pointer can be held across
    // games.
    static CMilitaryWorld world;
    return &world;
}

void CMilitaryWorld::RaiseIdCounter(const CId& id) { GetGameState()->RaiseUnitIdCounter(id); }

void CMilitaryWorld::AddLocalPlayerArmy(CUnit* unit) { GetGameState()->AddMapObject(unit); }

void CMilitaryWorld::RemoveLocalPlayerArmy(CUnit* unit) { GetGameState()->RemoveMapObject(unit); }

CRebelFaction* CMilitaryWorld::FindFactionOfUnit(const CUnit* unit) const {
    return GetGameState()->FindRebelFactionOfUnit(unit);
}

CRebelFaction* CMilitaryWorld::FindFactionOfProvince(const CProvince* province) const {
    return GetGameState()->FindRebelFactionOfProvince(province);
}
