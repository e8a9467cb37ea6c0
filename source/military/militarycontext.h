// CMilitaryContext: what the military and the province's levy and revolt code need of the running world.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/core/id.h"

#include "source/characters/characterstypes.h"
#include "source/map/maptypes.h"
#include "source/military/militarytypes.h"

class CCommand;

// The world's side of armies and rebels: its id counters, its rebel factions, its AI control and its
// deletion queue. The world's owner (the game state) implements it and installs it while it is the
// running world, so that code below the game state reaches these without its header. Tests install their
// own.
class CMilitaryContext {
public:
    virtual ~CMilitaryContext() = default;

    // The next army number (ids of type 41) and regiment number (type 42), each counter incremented first.
    virtual int32_t TakeNextUnitId() = 0;
    virtual int32_t TakeNextRegimentId() = 0;
    // The world's rebel faction of the rebel type, or null.
    virtual CRebelFaction* FindRebelFaction(const CRebelType* type) const = 0;
    // A new rebel faction of the type with the next rebel faction id, appended to the world's factions.
    virtual CRebelFaction* CreateRebelFaction(const CRebelType* type) = 0;
    // The rebel faction whose army list holds the army's id, or null (a context without factions).
    virtual CRebelFaction* FindRebelFactionOfUnit(const CUnit* /*unit*/) const { return nullptr; }
    // True when the AI plays the character.
    virtual bool IsAIControlled(const CCharacter* character) const = 0;
    // Queues the army for deletion at the end of the day.
    virtual void MarkUnitForDeletion(CUnit* unit) = 0;
    // Removes the army from the world and deletes it now.
    virtual void DeleteUnit(CUnit* unit) = 0;
    // Appends the war to the world's active wars, which take it over, and answers it. A context that
    // keeps no wars (tests) drops it and answers null.
    virtual CWar* AddWar(std::unique_ptr<CWar> war);
    // True when an active or ended war of the world has exactly the name (none in a context without wars).
    virtual bool IsWarNameUsed(const std::string& /*name*/) const { return false; }
    // The army may have to fight where it stands (it arrived, was raised or took regiments): hands it to
    // the combat manager's NewUnitArrived; nothing without a manager.
    virtual void NewUnitArrived(CUnit* unit, CProvince* province);
    // The running world's combat manager; null in a context without one (most tests).
    virtual CCombatManager* GetCombatManager() const { return nullptr; }
    // True while the world is being cleared (combats are not re-examined then).
    virtual bool IsClearing() const { return false; }
    // Raises the world's unit or regiment counter above an id read from a save.
    virtual void RaiseIdCounter(const CId& /*id*/) {}
    // This machine's player's character; null when none.
    virtual CCharacter* GetLocalPlayerCharacter() const { return nullptr; }
    // Adds the army to (or takes it from) the world's list of the local player's armies.
    virtual void AddLocalPlayerArmy(CUnit* /*unit*/) {}
    virtual void RemoveLocalPlayerArmy(CUnit* /*unit*/) {}
    // The rebel faction whose armies hold the army, or null.
    virtual CRebelFaction* FindFactionOfUnit(const CUnit* /*unit*/) const { return nullptr; }
    // The rebel faction that holds the province, or null.
    virtual CRebelFaction* FindFactionOfProvince(const CProvince* /*province*/) const { return nullptr; }

    // ---- The military orders ----
    // True on the machine that orders the commands and checks their senders (the host, or a game alone).
    virtual bool IsHost() const { return true; }
    // The character of the player at the machine, or null when it plays none.
    virtual CCharacter* GetMachineCharacter(int32_t /*machineId*/) const { return nullptr; }
    // True while posted commands reach a session.
    virtual bool HasCommandSink() const { return false; }
    // Posts the command to the session, which takes it over (a context without one deletes it).
    virtual void PostCommand(CCommand* command);
};

// The context of the running world, or null while none runs.
CMilitaryContext* GetMilitaryContext();
// Installs the context (null: none). The installer keeps it alive while installed.
void SetMilitaryContext(CMilitaryContext* context);
