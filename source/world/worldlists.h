// CWorldLists: the running world's lists: its provinces, characters, wars, missions, rebel factions,
// armies to delete, global flags and combats.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCharacter;
class CCharacterManager;
class CCombatManager;
class CMission;
class CPersistentList;
class CProvince;
class CRebelFaction;
class CRebelType;
class CUnit;
class CWar;
template <typename T>
class CList;

// The world's own lists as code below the world's owner reaches them. The owner implements the
// virtual part with the other world services (worldservices.h) and hands over its province table; code
// below the owner asks GetWorldLists.
class CWorldLists {
public:
    virtual ~CWorldLists() = default;

    // ---- Provinces ----
    // The province of the id, or null for 0 (the placeholder slot), an id outside the table or an empty
    // slot. Every look-up of a province by id goes through here.
    CProvince* FindProvince(int32_t id) const {
        return id > 0 && id < m_provinceCount ? m_provinces[id] : nullptr;
    }
    // The size of the province table, the placeholder slot 0 included.
    int32_t GetProvinceSlotCount() const { return m_provinceCount; }
    // The table's entry for walks over the whole table: slot 0 is the placeholder province that stands
    // for "no province"; null outside the table.
    CProvince* GetProvinceSlot(int32_t id) const {
        return id >= 0 && id < m_provinceCount ? m_provinces[id] : nullptr;
    }
    // Points the lists at the owner's table (indexed by id); it must outlive its use here.
    void SetProvinceTable(CProvince* const* provinces, int32_t count);
    // The table as set (null while none), for lists that stand in for others over the same provinces.
    CProvince* const* GetProvinceTable() const { return m_provinces; }

    // ---- Realms ----
    // True while the realms' vassal lists are rebuilt on every change of a liege or a holder; off while a
    // game is set up and while several titles change hands at once.
    bool IsRealmRebuildEnabled() const { return m_realmRebuildEnabled; }
    // Sets the flag and answers it as it was, so that code changing several holders at once can put it
    // back.
    bool SetRealmRebuildEnabled(bool enabled);

    // ---- Characters, wars, flags ----
    // The world's character manager; null where the world keeps none.
    virtual CCharacterManager* GetCharacterManager() const = 0;
    // The world's list of wars, whose positions the saved references to wars use; null where none is kept.
    virtual const CList<CWar*>* GetWarList() const = 0;
    // Appends the war to the world's active wars, which take it over, and answers it.
    virtual CWar* AddWar(std::unique_ptr<CWar> war) = 0;
    // True when an active or ended war of the world has exactly the name.
    virtual bool IsWarNameUsed(const std::string& name) const = 0;
    // The world's own flags (the script's global flags); null where none are kept.
    virtual CPersistentList* GetGlobalFlags() const = 0;
    // The missions in play, in creation order; null where none are kept.
    virtual const std::vector<std::unique_ptr<CMission>>* GetMissions() const = 0;

    // ---- Western influence ----
    // Sets the world's western-influence-active switch.
    virtual void SetWesternInfluenceActive(bool active) = 0;
    // Sets the world's western-influence-complete switch (while on, every province counts as western).
    virtual void SetWesternInfluenceComplete(bool complete) = 0;
    // Sets the province's own western flag, then recounts the complete switch.
    virtual void SetProvinceWestern(CProvince* province, bool western) = 0;

    // ---- The claim of victory ----
    // Starts the character's claim of victory, unless a claim is under way.
    virtual void StartClaim(CCharacter* character) = 0;

    // ---- Rebel factions ----
    // The first of the world's rebel factions of the type, or null.
    virtual CRebelFaction* FindRebelFaction(const CRebelType* type) const = 0;
    // A new rebel faction of the type with the next rebel faction id, appended to the world's factions.
    virtual CRebelFaction* CreateRebelFaction(const CRebelType* type) = 0;
    // The rebel faction whose army list holds the army's id, or null.
    virtual CRebelFaction* FindRebelFactionOfUnit(const CUnit* unit) const = 0;
    // The rebel faction that holds the province, or null.
    virtual CRebelFaction* FindRebelFactionOfProvince(const CProvince* province) const = 0;

    // ---- Armies and combats ----
    // Queues the army for deletion at the end of the day.
    virtual void MarkUnitForDeletion(CUnit* unit) = 0;
    // Removes the army from the world and deletes it now.
    virtual void DeleteUnit(CUnit* unit) = 0;
    // The running world's combat manager; null where none runs.
    virtual CCombatManager* GetCombatManager() const = 0;
    // The army may have to fight where it stands (it arrived, was raised or took regiments).
    virtual void NewUnitArrived(CUnit* unit, CProvince* province) = 0;
    // True while the world is being cleared (combats are not re-examined then).
    virtual bool IsClearing() const = 0;

private:
    CProvince* const* m_provinces = nullptr;
    int32_t m_provinceCount = 0;
    bool m_realmRebuildEnabled = false;
};

// The installed lists, or null while no world runs.
CWorldLists* GetWorldLists();
// The installed lists' FindProvince; null while no world runs.
CProvince* FindWorldProvince(int32_t id);
