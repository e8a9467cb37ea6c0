// CRebelType: one kind of rising of "rebel_types.txt": the regiments it raises and its shares.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/script/persistent.h"
#include "source/map/maptypes.h"

// A rebel type, loaded once and never changed in play. Its weighted blocks (spawn chance, movement,
// size), conditions and effects are passed over until script scopes exist: every type then has the
// size factor 1.000 and the database chooses the first type.
class CRebelType : public CPersistent {
public:
    CRebelType(const std::string& key, int32_t index);
    ~CRebelType() override;

    void WriteFields(CWriter& /*writer*/) const override {}
    // unit, unit_gfx, infantry, cavalry, artillery, the flags, emblem and western; the weighted blocks,
    // conditions and effects are skipped; other keys are reported with file and line.
    void ReadField(CParser& parser, int keyId) override;

    const std::string& GetKey() const { return m_key; }
    // The registry reads the key as the name.
    const std::string& GetName() const { return m_key; }
    // The position in load order, 0 for the first type.
    int32_t GetIndex() const { return m_index; }
    // The regiment type name of the armies it raises; empty: it raises none.
    const std::string& GetUnitName() const { return m_unit; }
    CFixedPoint GetInfantryShare() const { return m_infantry; }
    CFixedPoint GetCavalryShare() const { return m_cavalry; }
    CFixedPoint GetArtilleryShare() const { return m_artillery; }
    bool IsWestern() const { return m_western; }
    // The size factor of its armies in the province: 1.000 until the size block is evaluated in a
    // province scope.
    CFixedPoint GetSize(const CProvince* province) const;
    // The localised key + "_title".
    std::string GetTitleText() const;
    // key + "_army": the localisation key of its army names.
    std::string GetArmyKey() const { return m_key + "_army"; }

private:
    std::string m_key;
    int32_t m_index;
    std::string m_unit;
    std::string m_unitGfx;
    CFixedPoint m_infantry = CFixedPoint(1);
    CFixedPoint m_cavalry;
    CFixedPoint m_artillery;
    bool m_general = false;
    bool m_disbandOnLeaderDeath = false;
    bool m_resilient = false;
    bool m_reinforcing = false;
    bool m_smart = false;
    bool m_unitTransfer = false;
    int32_t m_emblem = -1;
    bool m_western = false;
};
