// CTerrainDefinition: reading a terrain definition and the whole terrain definition file.
#include "source/map/terraindefinition.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/textlexer.h"
#include "source/map/terrain.h"

namespace {

// What the reader of a terrain definition file fills in.
struct STerrainFileReading {
    int32_t* m_terrainCount;
    std::vector<CTerrain*>* m_types;
    std::vector<CTerrainDefinition*>* m_definitions;
    CTerrainDefinition** m_byPalette;
    int32_t m_definitionCount = 0;
    // The index of the next terrain type of a categories block.
    int32_t m_typeIndex = 0;
};

// Reads the categories block: one terrain type per statement, indexed from 0 in block order. A type
// without a block would take the following types for its own fields: it is logged and skipped.
void ReadCategories(STerrainFileReading& reading, CParser& parser) {
    static const CKeyTable<STerrainFileReading> KEYS({},
                                                     {KEY_BLOCK,
                                                      [](STerrainFileReading& r, CParser& p) {
                                                          CTerrain* terrain = new CTerrain(
                                                              p.GetKeyToken().GetText(), r.m_typeIndex++);
                                                          terrain->Read(p);
                                                          r.m_types->push_back(terrain);
                                                      }},
                                                     NamedWording("terraindefinition", "terrain type"));
    reading.m_typeIndex = 0;
    KEYS.ReadBlock(reading, parser);
}

// Reads one definition statement (a key with a block) and enters it into the tables.
void ReadDefinition(STerrainFileReading& reading, CParser& parser) {
    const int32_t index = reading.m_definitionCount++;
    CTerrainDefinition* definition =
        new CTerrainDefinition(parser.GetKeyToken().GetText(), index, reading.m_types);
    definition->Read(parser);
    reading.m_definitions->push_back(definition);

    CTerrainDefinition** byPalette = reading.m_byPalette;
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
}

}  // namespace

CTerrainDefinition::CTerrainDefinition(const std::string& name, int32_t index,
                                       const std::vector<CTerrain*>* types)
    : m_index(index), m_name(name), m_types(types) {}

CTerrainDefinition::~CTerrainDefinition() = default;

SRecordTable CTerrainDefinition::Table() {
    typedef CTerrainDefinition D;
    static constexpr SRecordField FIELDS[] = {
        RecordField<&D::m_altitude>(TOKEN_ALTITUDE),
        RecordField<&D::m_hasTexture>(TOKEN_HAS_TEXTURE),
        RecordField<&D::m_tree>(TOKEN_TREE),
        RecordField<&D::m_treeDensity>(TOKEN_TREE_DENSITY),
    };
    return RecordTable(FIELDS);
}

void CTerrainDefinition::ReadField(CParser& parser, int keyId) {
    if (ReadRecordField(parser, keyId, *this, RecordIndexOf<CTerrainDefinition>())) return;
    typedef CTerrainDefinition D;
    static const CKeyTable<D> KEYS({{TOKEN_TYPE, KEY_VALUE,
                                     [](D& d, CParser& p) {
                                         std::string key;
                                         // A key no type has (or a type of a later categories block) leaves
                                         // the type null.
                                         if (p.ReadString(key))
                                             d.m_type = d.m_types ? CTerrain::Find(*d.m_types, key) : nullptr;
                                     }},
                                    {TOKEN_COLOR, KEY_BLOCK, &D::ReadPaletteIndices},
                                    {TOKEN_PRIORITY, KEY_VALUE,
                                     [](D& d, CParser& p) {
                                         if (p.ReadInt(d.m_priority)) d.m_priorityCopy = d.m_priority;
                                     }},
                                    {TOKEN_OBJECTS, KEY_BLOCK, &D::ReadObjects}},
                                   {KEY_ANY, [](D&, CParser& p) {
                                        Log("terraindefinition", __LINE__, LOGCAT_ERROR)
                                            << "Bad terrain" << std::endl;
                                        // Recorded as "Unexpected" too, so that the block's error line names
                                        // the key and its line.
                                        p.ReportUnexpected();
                                    }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CTerrainDefinition::PostRead() {}

std::string CTerrainDefinition::GetName() const { return m_name; }

const std::string& CTerrainDefinition::GetNameRef() const { return m_name; }

void CTerrainDefinition::ReadPaletteIndices(CParser& parser) {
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
    // Every key names an object; a block in place of its number is malformed.
    static const CKeyTable<CTerrainDefinition> KEYS({}, {KEY_VALUE, [](CTerrainDefinition& d, CParser& p) {
                                                             STerrainObject object;
                                                             object.m_name = p.GetKeyToken().GetText();
                                                             if (p.ReadFloat(object.m_value))
                                                                 d.m_objects.push_back(object);
                                                         }});
    KEYS.ReadBlock(*this, parser);
}

void CTerrainDefinition::ReadFile(CParser& parser, int32_t& terrainCount, std::vector<CTerrain*>& types,
                                  std::vector<CTerrainDefinition*>& definitions,
                                  CTerrainDefinition** byPalette) {
    // Every key but the two of the file names a terrain definition.
    static const CKeyTable<STerrainFileReading> KEYS(
        {{TOKEN_TERRAIN, KEY_VALUE, [](STerrainFileReading& r, CParser& p) { p.ReadInt(*r.m_terrainCount); }},
         {TOKEN_CATEGORIES, KEY_BLOCK, &ReadCategories}},
        {KEY_BLOCK, &ReadDefinition}, NamedWording("terraindefinition", "terrain"));
    STerrainFileReading reading;
    reading.m_terrainCount = &terrainCount;
    reading.m_types = &types;
    reading.m_definitions = &definitions;
    reading.m_byPalette = byPalette;
    KEYS.ReadFile(reading, parser, "terraindefinition");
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
