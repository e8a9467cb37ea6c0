// CTerrain: construction, the reader of a terrain type's block and its description text.
#include "source/map/terrain.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"

// Describes one terrain type, built from its key and then filled from its script block. The
// constructor sets the five kind flags by exact comparison with the key, and the keys read in
// ReadField do not touch them. ReadField tries the record fields first, then colour and movement
// cost, and hands what is left to the CModifier base.
CTerrain::CTerrain(const std::string& key, int32_t index)
    : m_index(index),
      m_key(key),
      m_name(LocalizeKey(key)),
      m_plains(key == "plains"),
      m_mountain(key == "mountain"),
      m_urban(key == "urban"),
      m_desert(key == "desert"),
      m_arctic(key == "arctic") {}

CTerrain::~CTerrain() = default;

SRecordTable CTerrain::Table() {
    typedef CTerrain T;
    static constexpr SRecordField FIELDS[] = {
        RecordField<&T::m_combatWidth>(TOKEN_COMBAT_WIDTH).Within(1, MAX_COMBAT_WIDTH),
        RecordField<&T::m_water>(TOKEN_IS_WATER),
        // Two names of the one value.
        RecordField<&T::m_defence>(TOKEN_DEFENDER),
        RecordField<&T::m_defence>(TOKEN_DEFENCE),
        RecordField<&T::m_inlandSea>(TOKEN_INLAND_SEA),
    };
    return RecordTable(FIELDS);
}

void CTerrain::ReadField(CParser& parser, int keyId) {
    if (ReadRecordField(parser, keyId, *this, RecordIndexOf<CTerrain>())) return;
    // Built on the first call and shared by later ones, so the handlers take the terrain as an
    // argument instead of capturing it.
    static const CKeyTable<CTerrain> KEYS(
        {{TOKEN_COLOR, KEY_BLOCK, [](CTerrain& terrain, CParser& p) { terrain.m_color.Read(p); }},
         {TOKEN_MOVEMENT_COST, KEY_VALUE, &CTerrain::ReadMovementCost}},
        // The modifier values of the terrain type.
        {KEY_ANY, [](CTerrain& terrain, CParser& p) { terrain.CModifier::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CTerrain::PostRead() {}

std::string CTerrain::GetName() const { return m_name; }

std::string CTerrain::GetKey() const { return m_key; }

std::string CTerrain::GetDescription() const {
    // The text is put together on each call, while the name was localized once in the constructor.
    CInternationalizedText text("TERRAIN_DESCRIPTION");
    text.AddInt("DEFENSE", m_defence);
    text.AddInt("WIDTH", m_combatWidth);
    return text.GetString(GetLocalizationContext());
}

CTerrain* CTerrain::Find(const std::vector<CTerrain*>& types, const std::string& key) {
    for (CTerrain* type : types) {
        // Null entries in the list are skipped; the first exact match wins.
        if (type && type->m_key == key) return type;
    }
    return nullptr;
}

void CTerrain::ReadMovementCost(CParser& parser) {
    CFixedPoint cost;
    // A value that cannot be read leaves the present cost in place.
    if (!parser.ReadFixedPoint(cost)) return;
    const CFixedPoint minimum = CFixedPoint::FromRaw(MIN_MOVEMENT_COST_RAW);
    // With the minimum at 0.01, a cost of 0.005 or -1 is logged and stored as 0.01, while exactly
    // 0.01 passes without a warning.
    if (cost < minimum) {
        Log("terrain", __LINE__, LOGCAT_ERROR) << "WARNING: Terrain with movement_cost < 0.01 " << std::endl;
    }
    // A path's cost sums the costs of its pixels: no terrain may make a step free.
    m_movementCost = cost <= minimum ? minimum : cost;
}
