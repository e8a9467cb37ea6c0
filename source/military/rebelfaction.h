// CRebelFaction: the live rebellion of one rebel type: its armies (by id) and the provinces it has taken.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/list.h"
#include "source/characters/characterstypes.h"
#include "source/map/maptypes.h"
#include "source/military/militarytypes.h"

struct SRecordTable;

// A rebel faction. The game state owns the factions in creation order and saves each under
// "rebel_faction": its id, its rebel type's key as "type" when it has one, one "army" id block per army,
// and "provinces" = { ... } when it holds any.
class CRebelFaction : public CIdHolder {
public:
    // A faction of the rebel type (none when null) with empty lists and the empty id.
    explicit CRebelFaction(const CRebelType* type = nullptr);
    ~CRebelFaction() override;
    CRebelFaction(const CRebelFaction&) = delete;
    CRebelFaction& operator=(const CRebelFaction&) = delete;

    // The fields of the record in their written order, after the id: type (when set), an army per id,
    // the provinces (when any).
    static SRecordTable Table();
    void WriteFields(CWriter& writer) const override;
    // "army" appends an id block, "provinces" appends the numbers, "type" finds the rebel type by key (an
    // unknown key is logged and leaves none); other keys go to the id holder, and the id read is then
    // registered.
    void ReadField(CParser& parser, int keyId) override;

    // The rebel type, or null.
    const CRebelType* GetRebelType() const { return m_type; }
    void SetRebelType(const CRebelType* type) { m_type = type; }
    // The faction's leader: the holder of the rebel type's leader title; for a type without a dynasty,
    // the character set with SetLeader. The null character when it has none.
    CCharacter* GetLeader() const;
    // The leader of a type without a dynasty (a type with one is led by its leader title's holder).
    void SetLeader(CCharacter* leader) { m_leader = leader; }
    // The character holds the type's leader title, then its second title; for a type without a dynasty
    // he becomes the faction's leader directly.
    void MakeLeader(CCharacter* character);
    // A new rebel of the type's dynasty in the province (culture of its owner), leader when the faction
    // has no valid one, of the leader title's clan. Null without a character manager or when the type
    // has no house.
    CCharacter* CreateLeader(CProvince* province);
    // Raises the army of a rising: AddRebelArmy with the faction's army name, then its command (the
    // leader, or a new general of his court when he already leads an army), the combat manager's look at
    // the province and the owner's "REVOLT" message when the province is the local player's realm. The
    // empty id when no army is raised.
    CId SpawnArmy(CProvince* province, int32_t regiments);
    // Raises an army of `count` regiments (at least one) of the rebel type's regiment type in the
    // province, owned by the leader, named `name` and registered under a new army id of the world's
    // id counters; the faction lists it, and holds it itself while it has no leader (no character's
    // army list takes it). Null when no counters are installed or the rebel type names no regiment
    // type (such a type raises no armies). Regiments start with the leader's land morale.
    CUnit* AddRebelArmy(CProvince* province, int32_t count, const std::string& name);
    // The army name: the type's army text with the leader's full name.
    std::string GetArmyName() const;
    // The supply limit of the faction's armies in the province: (supply_limit + 1) x 4 where the faction
    // holds it, x 2 where a siege runs, else x 1.
    CFixedPoint GetSupplyLimit(const CProvince* province) const;
    // Appends every listed army that still exists, in list order.
    void CollectArmies(std::vector<CUnit*>& armies) const;
    // The day's step: the assault decisions of a smart type, then the ids of armies gone are dropped.
    void DailyUpdate();
    // The rebel faction of the character's dynasty, or null (no world, or no type of that dynasty).
    static CRebelFaction* FindOfCharacter(const CCharacter* character);

    // The faction's armies that no character holds, in the order they were raised (or read). The world
    // steps, counts, saves and deletes them with the characters' armies.
    const CList<CUnit*>& GetUnheldArmies() const { return m_unheldArmies; }
    // Holds the army (once) as one of the faction's armies without a leader.
    void HoldUnheldArmy(CUnit* army);
    // Lets go of the army (a deleted army); its id stays in the army list.
    void ForgetUnheldArmy(CUnit* army) { m_unheldArmies.Remove(army); }

    // Appends the army's id.
    void AddArmy(const CId& id) { m_armies.AddTail(id); }
    // True when the army list holds the id.
    bool HasArmy(const CId& id) const { return m_armies.Contains(id); }
    const CList<CId>& GetArmies() const { return m_armies; }
    // A province passed to the faction: the type's siege_won_effect runs when its trigger holds (in a
    // scope of the province seeded with one draw), then the id is appended (also when it is there).
    void TakeProvince(int32_t provinceId);
    // Removes one occurrence of the province id.
    void LoseProvince(int32_t provinceId) { m_provinces.Remove(provinceId); }
    const CList<int>& GetProvinces() const { return m_provinces; }
    // True when the province id is in the provinces list, or one of the faction's armies stands there.
    bool HoldsProvince(int32_t provinceId) const;

private:
    // The owner's "REVOLT" message, when the province is the local player's or his vassals'.
    void ReportRising(const CProvince* province) const;

    const CRebelType* m_type;
    CCharacter* m_leader = nullptr;
    CList<CId> m_armies;
    CList<CUnit*> m_unheldArmies;
    CList<int> m_provinces;
};
