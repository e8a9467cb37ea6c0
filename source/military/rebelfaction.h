// CRebelFaction: the live rebellion of one rebel type: its armies (by id) and the provinces it has taken.
#pragma once

#include <cstdint>

#include "brennagardlib/core/id.h"
#include "brennagardlib/core/list.h"
#include "source/military/militarytypes.h"

// A rebel faction. The game state owns the factions in creation order and saves each under
// "rebel_faction": its id, one "army" id block per army, and "provinces" = { ... } when it holds any.
class CRebelFaction : public CIdHolder {
public:
    // A faction with empty lists and the empty id.
    CRebelFaction();
    ~CRebelFaction() override;
    CRebelFaction(const CRebelFaction&) = delete;
    CRebelFaction& operator=(const CRebelFaction&) = delete;

    // id, army (once per army), provinces (when not empty).
    void WriteFields(CWriter& writer) const override;
    // "army" appends an id block, "provinces" appends the numbers; other keys go to the id holder, and
    // the id read is then registered.
    void ReadField(CParser& parser, int keyId) override;

    // Appends the army's id.
    void AddArmy(const CId& id) { m_armies.AddTail(id); }
    // True when the army list holds the id.
    bool HasArmy(const CId& id) const { return m_armies.Contains(id); }
    const CList<CId>& GetArmies() const { return m_armies; }
    // Appends a taken province id (also when it is there already).
    void TakeProvince(int32_t provinceId) { m_provinces.AddTail(provinceId); }
    // Removes one occurrence of the province id.
    void LoseProvince(int32_t provinceId) { m_provinces.Remove(provinceId); }
    const CList<int>& GetProvinces() const { return m_provinces; }
    // True when the province id is in the provinces list, or one of the faction's armies stands there.
    bool HoldsProvince(int32_t provinceId) const;

private:
    CList<CId> m_armies;
    CList<int> m_provinces;
};
