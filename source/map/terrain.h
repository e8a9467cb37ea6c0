// CTerrain: a terrain type, the game rule behind terrain: a modifier set with movement cost, combat width,
// defence and its flags.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/color.h"
#include "brennagardlib/core/fixedpoint.h"
#include "source/map/modifier.h"

class CParser;
struct SRecordTable;

// A terrain type of the `categories` block of the terrain definition file. Its movement cost prices the
// paths between neighbouring provinces; combat width and defence shape battles fought on it.
class CTerrain : public CModifier {
public:
    // Combat width of a type that gives none, and the largest width a type may have.
    static constexpr int32_t MAX_COMBAT_WIDTH = 30;
    // The smallest movement cost: 0.010.
    static constexpr int32_t MIN_MOVEMENT_COST_RAW = 10;

    // A type with the statement key at position `index` of its categories block; its name is the key's
    // localised text. The keys "plains", "mountain", "urban", "desert" and "arctic" set their flags.
    CTerrain(const std::string& key, int32_t index);
    ~CTerrain() override;

    // `color`, `movement_cost` (at least 0.010), `combat_width` (clamped to 1..30), `is_water`,
    // `defence` or `defender`, `inland_sea`; every other key goes to the modifier reader.
    void ReadField(CParser& parser, int keyId) override;
    // The keys read into a member as they stand: combat width (1 to MAX_COMBAT_WIDTH), water, defence
    // (also under "defender") and inland sea.
    static SRecordTable Table();
    // Does nothing.
    void PostRead() override;
    // The localised name.
    std::string GetName() const override;
    // A copy of the key (the script name).
    virtual std::string GetKey() const;

    // The localised "TERRAIN_DESCRIPTION" with DEFENSE = defence and WIDTH = combat width.
    std::string GetDescription() const;

    // Position within its categories block, from 0.
    int32_t GetIndex() const { return m_index; }
    // The terrain's map colour (opaque white by default).
    const CColor& GetColor() const { return m_color; }
    const std::string& GetKeyRef() const { return m_key; }
    CFixedPoint GetMovementCost() const { return m_movementCost; }
    int32_t GetCombatWidth() const { return m_combatWidth; }
    bool IsWater() const { return m_water; }
    int32_t GetDefence() const { return m_defence; }
    bool IsInlandSea() const { return m_inlandSea; }
    bool IsPlains() const { return m_plains; }
    bool IsMountain() const { return m_mountain; }
    bool IsUrban() const { return m_urban; }
    bool IsDesert() const { return m_desert; }
    bool IsArctic() const { return m_arctic; }

    // The first type of the list whose key equals the text exactly, or null.
    static CTerrain* Find(const std::vector<CTerrain*>& types, const std::string& key);

private:
    void ReadMovementCost(CParser& parser);

    int32_t m_index;
    CColor m_color;
    std::string m_key;
    std::string m_name;
    CFixedPoint m_movementCost;
    int32_t m_combatWidth = MAX_COMBAT_WIDTH;
    bool m_water = false;
    int32_t m_defence = 0;
    bool m_inlandSea = false;
    bool m_plains;
    bool m_mountain;
    bool m_urban;
    bool m_desert;
    bool m_arctic;
};
