// CGameWorldServices: the game state's answers to the world services (session role, players, id
// counters, the world's lists).
#pragma once

#include "source/world/worldservices.h"

class CGameState;

// The world services of one game state, which owns it; installed with the state's world context while
// the state is the global instance.
class CGameWorldServices : public CWorldServices {
public:
    explicit CGameWorldServices(CGameState& state) : m_state(state) {}

    // ---- Session role: the state's host flag, the machine's player record, the command poster ----
    bool IsHost() const override;
    CId GetMachineCharacterId(int32_t machineId) const override;
    std::string GetCharacterName(const CId& character) const override;
    bool HasCommandSink() const override;
    void PostCommand(CCommand* command) override;

    // ---- Players ----
    CCharacter* GetLocalPlayerCharacter() const override;
    bool HasHumanController(const CCharacter* character) const override;
    bool IsAIControlled(const CCharacter* character) const override;
    bool IsLocalPrimaryPlayer(const CCharacter* character) const override;
    void RemoveHumanStatus(CCharacter* character) override;
    void TransferPlayer(CCharacter* heir, CCharacter* dead) override;
    std::string GetPlayerNameOf(const CCharacter* character) const override;
    bool FindPlayerName(const CCharacter* character, std::string& name) const override;
    // The local player's armies are the world's map objects of the unit kind.
    void AddLocalPlayerArmy(CUnit* unit) override;
    void RemoveLocalPlayerArmy(CUnit* unit) override;

    // ---- Id counters ----
    int32_t TakeNextUnitId() override;
    int32_t TakeNextRegimentId() override;
    int32_t GetLastRegimentId() const override;
    void RaiseIdCounter(const CId& id) override;
    int32_t TakeNextInteractionId() override;

    // ---- The world's lists ----
    CCharacterManager* GetCharacterManager() const override;
    const CList<CWar*>* GetWarList() const override;
    CWar* AddWar(std::unique_ptr<CWar> war) override;
    bool IsWarNameUsed(const std::string& name) const override;
    CPersistentList* GetGlobalFlags() const override;
    const std::vector<std::unique_ptr<CMission>>* GetMissions() const override;
    // The game state's western switches and its recount.
    void SetWesternInfluenceActive(bool active) override;
    void SetWesternInfluenceComplete(bool complete) override;
    void SetProvinceWestern(CProvince* province, bool western) override;
    // The game state's claim.
    void StartClaim(CCharacter* character) override;
    CRebelFaction* FindRebelFaction(const CRebelType* type) const override;
    CRebelFaction* CreateRebelFaction(const CRebelType* type) override;
    CRebelFaction* FindRebelFactionOfUnit(const CUnit* unit) const override;
    CRebelFaction* FindRebelFactionOfProvince(const CProvince* province) const override;
    void MarkUnitForDeletion(CUnit* unit) override;
    // Takes the army out of its province's unit list first, then the game state deletes it.
    void DeleteUnit(CUnit* unit) override;
    CCombatManager* GetCombatManager() const override;
    // Hands the army to the combat manager's NewUnitArrived.
    void NewUnitArrived(CUnit* unit, CProvince* province) override;
    // The game state's reset flag.
    bool IsClearing() const override;

private:
    // The valid character the player of the machine's record plays, or null.
    CCharacter* GetMachineCharacter(int32_t machineId) const;

    CGameState& m_state;
};
