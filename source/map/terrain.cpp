// CTerrain: construction, the reader of a terrain type's block and its description text.
#include "source/map/terrain.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/parser.h"
#include "source/map/terrainmaps.h"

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

void CTerrain::WriteFields(CWriter& /*writer*/) const {}

void CTerrain::ReadField(CParser& parser, int keyId) {
    switch (keyId) {
        case TOKEN_COLOR:
            if (ExpectBlockValue(parser)) m_color.Read(parser);
            break;
        case TOKEN_MOVEMENT_COST:
            ReadMovementCost(parser);
            break;
        case TOKEN_COMBAT_WIDTH:
            if (ExpectScalarValue(parser) && parser.ReadInt(m_combatWidth)) {
                if (m_combatWidth > MAX_COMBAT_WIDTH) m_combatWidth = MAX_COMBAT_WIDTH;
                if (m_combatWidth < 1) m_combatWidth = 1;
            }
            break;
        case TOKEN_IS_WATER:
            if (ExpectScalarValue(parser)) parser.ReadBool(m_water);
            break;
        case TOKEN_DEFENDER:
        case TOKEN_DEFENCE:
            if (ExpectScalarValue(parser)) parser.ReadInt(m_defence);
            break;
        case TOKEN_INLAND_SEA:
            if (ExpectScalarValue(parser)) parser.ReadBool(m_inlandSea);
            break;
        default:
            CModifier::ReadField(parser, keyId);
            break;
    }
}

void CTerrain::PostRead() {}

std::string CTerrain::GetName() const { return m_name; }

std::string CTerrain::GetKey() const { return m_key; }

std::string CTerrain::GetDescription() const {
    CInternationalizedText text("TERRAIN_DESCRIPTION");
    text.AddInt("DEFENSE", m_defence);
    text.AddInt("WIDTH", m_combatWidth);
    return text.GetString(GetLocalizationContext());
}

CTerrain* CTerrain::Find(const std::vector<CTerrain*>& types, const std::string& key) {
    for (CTerrain* type : types) {
        if (type && type->m_key == key) return type;
    }
    return nullptr;
}

void CTerrain::ReadMovementCost(CParser& parser) {
    CFixedPoint cost;
    if (!ExpectScalarValue(parser) || !parser.ReadFixedPoint(cost)) return;
    const CFixedPoint minimum = CFixedPoint::FromRaw(MIN_MOVEMENT_COST_RAW);
    if (cost < minimum) {
        Log("terrain", __LINE__, LOGCAT_ERROR) << "WARNING: Terrain with movement_cost < 0.01 " << std::endl;
    }
    // A path's cost sums the costs of its pixels: no terrain may make a step free.
    m_movementCost = cost <= minimum ? minimum : cost;
}
