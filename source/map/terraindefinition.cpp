// CTerrainDefinition: reading a terrain definition and the whole terrain definition file.
#include "source/map/terraindefinition.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "source/map/terrain.h"
#include "source/map/terrainmaps.h"

namespace {

// Reads the categories block: one terrain type per statement, indexed from 0 in block order.
void ReadCategories(CParser& parser, std::vector<CTerrain*>& types) {
    if (!ExpectBlockValue(parser)) return;
    int32_t typeIndex = 0;
    while (!parser.AtBlockEnd()) {
        parser.Next();
        if (!IsBlockStatement(parser)) {
            // A type without a block would take the following types for its own fields.
            Log("terraindefinition", __LINE__, LOGCAT_ERROR)
                << "Malformed terrain type '" << parser.GetKeyToken().GetText() << "' in file "
                << parser.GetFileName() << " : " << parser.GetLineNumber() << std::endl;
            parser.SkipValue();
            continue;
        }
        CTerrain* terrain = new CTerrain(parser.GetKeyToken().GetText(), typeIndex++);
        terrain->Read(parser);
        types.push_back(terrain);
    }
    parser.ConsumeBlockEnd();
}

// Reads one definition statement and enters it into the tables; false when it was malformed.
bool ReadDefinition(CParser& parser, int32_t index, const std::vector<CTerrain*>& types,
                    std::vector<CTerrainDefinition*>& definitions, CTerrainDefinition** byPalette) {
    if (!IsBlockStatement(parser)) {
        Log("terraindefinition", __LINE__, LOGCAT_ERROR)
            << "Malformed terrain '" << parser.GetKeyToken().GetText() << "' in file " << parser.GetFileName()
            << " : " << parser.GetLineNumber() << std::endl;
        parser.SkipValue();
        return false;
    }
    CTerrainDefinition* definition = new CTerrainDefinition(parser.GetKeyToken().GetText(), index, &types);
    definition->Read(parser);
    definitions.push_back(definition);

    const std::string& name = definition->GetNameRef();
    const std::vector<int32_t>& palette = definition->GetPaletteIndices();
    if (palette.empty()) {
        Log("terraindefinition", __LINE__, LOGCAT_ERROR)
            << "Terrain <" << name << "> has no colors assigned to it." << std::endl;
    }
    for (int32_t k : palette) {
        // The reader keeps only indices of the table, so k addresses an entry.
        if (byPalette[k]) {
            Log("terraindefinition", __LINE__, LOGCAT_ERROR)
                << "Terrain <" << name << "> attempts to use index (" << k << "), which is already used."
                << std::endl;
        }
        byPalette[k] = definition;
    }
    Log("terraindefinition", __LINE__, LOGCAT_SETUP) << "Terrain #" << index << " name = " << name << " with "
                                                     << palette.size() << " colors assigned." << std::endl;
    return true;
}

}  // namespace

CTerrainDefinition::CTerrainDefinition(const std::string& name, int32_t index,
                                       const std::vector<CTerrain*>* types)
    : m_index(index), m_name(name), m_types(types) {}

CTerrainDefinition::~CTerrainDefinition() = default;

void CTerrainDefinition::WriteFields(CWriter& /*writer*/) const {}

void CTerrainDefinition::ReadField(CParser& parser, int keyId) {
    switch (keyId) {
        case TOKEN_TYPE: {
            std::string key;
            if (ExpectScalarValue(parser) && parser.ReadString(key)) {
                // A key no type has (or a type of a later categories block) leaves the type null.
                m_type = m_types ? CTerrain::Find(*m_types, key) : nullptr;
            }
            break;
        }
        case TOKEN_COLOR:
            ReadPaletteIndices(parser);
            break;
        case TOKEN_ALTITUDE:
            if (ExpectScalarValue(parser)) parser.ReadFloat(m_altitude);
            break;
        case TOKEN_HAS_TEXTURE:
            if (ExpectScalarValue(parser)) parser.ReadBool(m_hasTexture);
            break;
        case TOKEN_TREE:
            if (ExpectScalarValue(parser)) parser.ReadString(m_tree);
            break;
        case TOKEN_PRIORITY:
            if (ExpectScalarValue(parser) && parser.ReadInt(m_priority)) m_priorityCopy = m_priority;
            break;
        case TOKEN_TREE_DENSITY:
            if (ExpectScalarValue(parser)) parser.ReadInt(m_treeDensity);
            break;
        case TOKEN_OBJECTS:
            ReadObjects(parser);
            break;
        default:
            Log("terraindefinition", __LINE__, LOGCAT_ERROR) << "Bad terrain" << std::endl;
            // Recorded as "Unexpected" too, so that the block's error line names the key and its line.
            parser.ReportUnexpected();
            break;
    }
}

void CTerrainDefinition::PostRead() {}

std::string CTerrainDefinition::GetName() const { return m_name; }

const std::string& CTerrainDefinition::GetNameRef() const { return m_name; }

void CTerrainDefinition::ReadPaletteIndices(CParser& parser) {
    if (!ExpectBlockValue(parser)) return;
    std::vector<int> values;
    parser.ReadIntList(values);
    for (int value : values) {
        if (value < 0 || value >= TERRAIN_PALETTE_SIZE) {
            // The terrain bitmap holds 8-bit values: such an index can claim no pixel, and entering it
            // into the palette table would write outside the table.
            Log("terraindefinition", __LINE__, LOGCAT_ERROR)
                << "Terrain <" << m_name << "> palette index (" << value
                << ") outside 0..255 ignored in file " << parser.GetFileName() << " : "
                << parser.GetLineNumber() << std::endl;
            continue;
        }
        m_paletteIndices.push_back(value);
    }
}

void CTerrainDefinition::ReadObjects(CParser& parser) {
    if (!ExpectBlockValue(parser)) return;
    while (!parser.AtBlockEnd()) {
        parser.Next();
        if (parser.GetKeyToken().Is(TOKEN_OPEN_BRACE) || parser.IsValueBlock()) {
            parser.ReportMalformed();
            parser.SkipValue();
            continue;
        }
        STerrainObject object;
        object.m_name = parser.GetKeyToken().GetText();
        if (!parser.ReadFloat(object.m_value)) continue;
        m_objects.push_back(object);
    }
    parser.ConsumeBlockEnd();
}

void CTerrainDefinition::ReadFile(CParser& parser, int32_t& terrainCount, std::vector<CTerrain*>& types,
                                  std::vector<CTerrainDefinition*>& definitions,
                                  CTerrainDefinition** byPalette) {
    int32_t definitionCount = 0;
    while (NextTopLevelStatement(parser)) {
        switch (parser.GetKeyId()) {
            case TOKEN_TERRAIN:
                if (ExpectScalarValue(parser)) parser.ReadInt(terrainCount);
                break;
            case TOKEN_CATEGORIES:
                ReadCategories(parser, types);
                break;
            default:
                if (ReadDefinition(parser, definitionCount, types, definitions, byPalette)) ++definitionCount;
                break;
        }
        LogParserErrors(parser, "terraindefinition", __LINE__);
    }
    LogParserErrors(parser, "terraindefinition", __LINE__);
}

void CTerrainDefinition::ReadFile(const std::string& path, int32_t& terrainCount,
                                  std::vector<CTerrain*>& types,
                                  std::vector<CTerrainDefinition*>& definitions,
                                  CTerrainDefinition** byPalette) {
    CParser parser(new CTextLexer(path), "UNNAMED_SESSION", true);
    ReadFile(parser, terrainCount, types, definitions, byPalette);
}

CTerrainDefinition* CTerrainDefinition::Find(CTerrainDefinition* const* byPalette, const std::string& name) {
    for (int32_t i = 0; i < TERRAIN_PALETTE_SIZE; ++i) {
        if (byPalette[i] && byPalette[i]->GetNameRef() == name) return byPalette[i];
    }
    return byPalette[0];
}
