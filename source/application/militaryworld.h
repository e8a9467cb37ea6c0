// CMilitaryWorld: the running game state as the military context of armies, levies and revolts.
#pragma once

#include "source/military/militarycontext.h"

// Forwards the military context's questions to the global game state (GetGameState); installed while a
// game state is the global instance.
class CMilitaryWorld : public CMilitaryContext {
public:
    int32_t TakeNextUnitId() override;
    int32_t TakeNextRegimentId() override;
    // The first of the world's rebel factions of the type.
    CRebelFaction* FindRebelFaction(const CRebelType* type) const override;
    CRebelFaction* FindRebelFactionOfUnit(const CUnit* unit) const override;
    CRebelFaction* CreateRebelFaction(const CRebelType* type) override;
    bool IsAIControlled(const CCharacter* character) const override;
    void MarkUnitForDeletion(CUnit* unit) override;
    // Takes the army out of its province's unit list first, then the game state deletes it.
    void DeleteUnit(CUnit* unit) override;
    CWar* AddWar(std::unique_ptr<CWar> war) override;
    bool IsWarNameUsed(const std::string& name) const override;
    // The game state's combat manager; its reset flag.
    CCombatManager* GetCombatManager() const override;
    bool IsClearing() const override;
    void RaiseIdCounter(const CId& id) override;
    CCharacter* GetLocalPlayerCharacter() const override;
    // The local player's armies are the world's map objects of the unit kind.
    void AddLocalPlayerArmy(CUnit* unit) override;
    void RemoveLocalPlayerArmy(CUnit* unit) override;
    CRebelFaction* FindFactionOfUnit(const CUnit* unit) const override;
    CRebelFaction* FindFactionOfProvince(const CProvince* province) const override;
    // The game state's host flag; the machine's player record and its character; the game state's
    // command poster.
    bool IsHost() const override;
    CCharacter* GetMachineCharacter(int32_t machineId) const override;
    bool HasCommandSink() const override;
    void PostCommand(CCommand* command) override;
};

// The one instance.
CMilitaryWorld* GetMilitaryWorld();
