// The one fake of the world services for tests: settable answers for the session role, the players, the
// id counters and the world's lists, installed with a world context while it lives.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/id.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/session/order.h"
#include "source/characters/character.h"
#include "source/map/province.h"
#include "source/military/rebelfaction.h"
#include "source/military/unit.h"
#include "source/military/war.h"
#include "source/world/worldcontext.h"
#include "source/world/worldservices.h"

class CTestWorldServices : public CWorldServices {
public:
    // Installs itself with its own context (m_context). Over a running world (a game state or another
    // fake) it keeps that world's context and province table and answers its character manager, wars and
    // flags unless told otherwise, so that a test replaces only the services it fakes.
    CTestWorldServices() : m_previous(GetWorldServices()) {
        const CWorldContext* context = &m_context;
        if (m_previous) {
            context = GetWorldContext();
            SetProvinceTable(m_previous->GetProvinceTable(), m_previous->GetProvinceSlotCount());
            SetRealmRebuildEnabled(m_previous->IsRealmRebuildEnabled());
        } else {
            m_context.SetWesternSwitches(&m_westernActive, &m_westernComplete);
        }
        m_scope = std::make_unique<CWorldServicesScope>(context, this);
    }
    // Uninstalls itself and deletes the rebel factions' armies that are left.
    ~CTestWorldServices() override {
        m_scope.reset();
        for (const auto& faction : m_factions) {
            for (const CId& id : faction->GetArmies()) DeleteUnit(dynamic_cast<CUnit*>(FindById(id)));
        }
    }
    // Points the lists at the provinces, indexed by id (slot 0 the placeholder); they must outlive the fake.
    void SetProvinces(const std::vector<CProvince*>& provinces) {
        m_provinces = provinces;
        SetProvinceTable(m_provinces.data(), static_cast<int32_t>(m_provinces.size()));
    }

    // ---- Session role ----
    bool IsHost() const override { return m_host; }
    CId GetMachineCharacterId(int32_t /*machineId*/) const override {
        return m_machineCharacter && m_machineCharacter->IsValid() ? m_machineCharacter->GetId() : CId();
    }
    std::string GetCharacterName(const CId& character) const override {
        return GetCharacterById(character)->GetDisplayName();
    }
    bool HasCommandSink() const override { return m_commandSink; }
    void PostCommand(CCommand* command) override { m_posted.emplace_back(command); }

    // ---- Players: the one local player is the one human; null (not the null character) while none is
    // set, which the callers take alike ----
    CCharacter* GetLocalPlayerCharacter() const override { return m_localPlayer; }
    bool HasHumanController(const CCharacter* character) const override {
        return character && character == m_localPlayer;
    }
    bool IsAIControlled(const CCharacter* character) const override { return m_ai.count(character) > 0; }
    bool IsLocalPrimaryPlayer(const CCharacter* character) const override {
        return character && character == m_localPlayer;
    }
    void RemoveHumanStatus(CCharacter*) override {}
    void TransferPlayer(CCharacter*, CCharacter*) override {}
    std::string GetPlayerNameOf(const CCharacter*) const override { return "player"; }
    // The local player is the one player record, named "player".
    bool FindPlayerName(const CCharacter* character, std::string& name) const override {
        name = character && character == m_localPlayer ? "player" : "";
        return !name.empty();
    }
    void AddLocalPlayerArmy(CUnit* unit) override { m_localArmies.insert(unit); }
    void RemoveLocalPlayerArmy(CUnit* unit) override { m_localArmies.erase(unit); }

    // ---- Id counters: they start high so that the ids do not meet those of other tests' holders ----
    int32_t TakeNextUnitId() override { return ++m_nextUnitId; }
    int32_t TakeNextRegimentId() override { return ++m_nextRegimentId; }
    int32_t GetLastRegimentId() const override { return m_nextRegimentId; }
    void RaiseIdCounter(const CId& id) override { m_raisedIds.push_back(id); }
    int32_t TakeNextInteractionId() override { return m_nextInteractionId++; }

    // ---- The world's lists ----
    CCharacterManager* GetCharacterManager() const override {
        return m_characterManager ? m_characterManager
               : m_previous       ? m_previous->GetCharacterManager()
                                  : nullptr;
    }
    const CList<CWar*>* GetWarList() const override {
        if (m_keepWars) return &m_warList;
        return m_wars ? m_wars : m_previous ? m_previous->GetWarList() : nullptr;
    }
    // With m_keepWars the fake keeps the war in its own list and answers it; else it drops it and answers
    // null.
    CWar* AddWar(std::unique_ptr<CWar> war) override {
        if (!m_keepWars || !war) {
            ++m_droppedWars;
            return nullptr;
        }
        m_warList.AddTail(war.get());
        m_keptWars.push_back(std::move(war));
        return m_keptWars.back().get();
    }
    bool IsWarNameUsed(const std::string& name) const override {
        for (const auto& war : m_keptWars) {
            if (war->GetName() == name) return true;
        }
        return false;
    }
    CPersistentList* GetGlobalFlags() const override {
        return m_flags ? m_flags : m_previous ? m_previous->GetGlobalFlags() : nullptr;
    }
    const std::vector<std::unique_ptr<CMission>>* GetMissions() const override {
        return m_missions ? m_missions : m_previous ? m_previous->GetMissions() : nullptr;
    }
    CRebelFaction* FindRebelFaction(const CRebelType* type) const override {
        for (const auto& faction : m_factions) {
            if (faction->GetRebelType() == type) return faction.get();
        }
        return nullptr;
    }
    CRebelFaction* CreateRebelFaction(const CRebelType* type) override {
        m_factions.push_back(std::make_unique<CRebelFaction>(type));
        m_factions.back()->SetId(CId(ID_TYPE_REBEL_FACTION, static_cast<uint32_t>(m_factions.size())));
        return m_factions.back().get();
    }
    CRebelFaction* FindRebelFactionOfUnit(const CUnit*) const override { return nullptr; }
    CRebelFaction* FindRebelFactionOfProvince(const CProvince*) const override { return nullptr; }
    void MarkUnitForDeletion(CUnit* unit) override { m_marked.push_back(unit); }
    void DeleteUnit(CUnit* unit) override {
        if (!unit) return;
        ++m_deleted;
        if (unit->GetOwner()->IsValid()) unit->GetOwner()->GetDemesne().RemoveUnit(unit);
        if (unit->GetLocation()) unit->GetLocation()->RemoveUnit(unit);
        delete unit;
    }
    CCombatManager* GetCombatManager() const override { return nullptr; }
    void NewUnitArrived(CUnit* unit, CProvince* province) override {
        m_battleChecks.push_back({unit, province});
    }
    bool IsClearing() const override { return false; }
    // The fake's own switches (read through its context when no world runs under it); over a running
    // world the world's.
    void SetWesternInfluenceActive(bool active) override {
        if (m_previous) return m_previous->SetWesternInfluenceActive(active);
        m_westernActive = active;
    }
    void SetWesternInfluenceComplete(bool complete) override {
        if (m_previous) return m_previous->SetWesternInfluenceComplete(complete);
        m_westernComplete = complete;
    }
    // Over a running world its claim; alone, the claimant is kept.
    void StartClaim(CCharacter* character) override {
        if (m_previous) return m_previous->StartClaim(character);
        m_claimant = character;
    }
    // Sets the flag and recounts over the fake's provinces: complete above half of them.
    void SetProvinceWestern(CProvince* province, bool western) override {
        if (m_previous) return m_previous->SetProvinceWestern(province, western);
        province->SetWesternFlag(western);
        int32_t flagged = 0;
        int32_t entries = 0;
        for (size_t i = 1; i < m_provinces.size(); ++i) {
            if (!m_provinces[i]) continue;
            ++entries;
            if (m_provinces[i]->GetWesternFlag()) ++flagged;
        }
        m_westernComplete = entries > 0 && flagged * 1000 / entries > 500;
    }

    // The context installed when no world runs under the fake.
    CWorldContext m_context;
    bool m_westernActive = false;
    bool m_westernComplete = false;
    // Settable answers.
    bool m_host = true;
    bool m_commandSink = false;
    CCharacter* m_machineCharacter = nullptr;
    CCharacter* m_claimant = nullptr;
    CCharacter* m_localPlayer = nullptr;
    std::set<const CCharacter*> m_ai;
    CCharacterManager* m_characterManager = nullptr;
    const CList<CWar*>* m_wars = nullptr;
    CPersistentList* m_flags = nullptr;
    const std::vector<std::unique_ptr<CMission>>* m_missions = nullptr;
    bool m_keepWars = false;
    int32_t m_nextInteractionId = 0;
    int32_t m_nextUnitId = 50000;
    int32_t m_nextRegimentId = 50000;
    // What the code asked of it.
    std::vector<std::unique_ptr<CCommand>> m_posted;
    std::set<CUnit*> m_localArmies;
    std::vector<CId> m_raisedIds;
    std::vector<std::unique_ptr<CRebelFaction>> m_factions;
    std::vector<CUnit*> m_marked;
    int32_t m_deleted = 0;
    int32_t m_droppedWars = 0;
    std::vector<std::pair<CUnit*, CProvince*>> m_battleChecks;

private:
    CWorldServices* m_previous;
    CList<CWar*> m_warList;
    std::vector<std::unique_ptr<CWar>> m_keptWars;
    std::vector<CProvince*> m_provinces;
    std::unique_ptr<CWorldServicesScope> m_scope;
};

// Makes the character the fake's local player (and its one human) while it lives.
class CTestLocalPlayer {
public:
    CTestLocalPlayer(CTestWorldServices& services, CCharacter* player)
        : m_services(services), m_was(services.m_localPlayer) {
        services.m_localPlayer = player;
    }
    ~CTestLocalPlayer() { m_services.m_localPlayer = m_was; }
    CTestLocalPlayer(const CTestLocalPlayer&) = delete;
    CTestLocalPlayer& operator=(const CTestLocalPlayer&) = delete;

private:
    CTestWorldServices& m_services;
    CCharacter* m_was;
};
