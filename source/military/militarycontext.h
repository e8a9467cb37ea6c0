// CMilitaryContext: what the military and the province's levy and revolt code need of the running world.
#pragma once

#include <cstdint>
#include <memory>

#include "source/characters/characterstypes.h"
#include "source/map/maptypes.h"
#include "source/military/militarytypes.h"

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
    // Hands a new army in a province to the combat manager's check for a battle there. Nothing until
    // combats exist.
    virtual void CheckForBattle(CUnit* /*unit*/, CProvince* /*province*/) {}
};

// The context of the running world, or null while none runs.
CMilitaryContext* GetMilitaryContext();
// Installs the context (null: none). The installer keeps it alive while installed.
void SetMilitaryContext(CMilitaryContext* context);
