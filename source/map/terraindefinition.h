// CTerrainDefinition: one map-drawing entry of the terrain definition file, and the reader of that file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/script/persistent.h"

struct SRecordTable;

class CParser;
class CTerrain;

// Number of entries of the terrain-by-palette-index table: one per value of an 8-bit terrain bitmap.
constexpr int32_t TERRAIN_PALETTE_SIZE = 256;

// One named object of a terrain definition's `objects` block.
struct STerrainObject {
    std::string m_name;
    float m_value = 0.0f;
};

// A terrain definition: it claims palette indices of the terrain bitmap, names its terrain type and
// carries the settings the map graphics draw it with (altitude, texture, trees, objects).
class CTerrainDefinition : public CPersistent {
public:
    // A definition named `name` at position `index` among the file's definitions. Its `type` key is
    // looked up by key in `types` (the terrain types read so far); without them the type stays null.
    CTerrainDefinition(const std::string& name, int32_t index, const std::vector<CTerrain*>* types = nullptr);
    ~CTerrainDefinition() override;

    // Reads the keys `type`, `color`, `altitude`, `has_texture`, `tree`, `priority`, `tree_density`
    // and `objects`; any other key logs "Bad terrain" and is skipped.
    void ReadField(CParser& parser, int keyId) override;
    // The keys read into a member as they stand: altitude, has_texture, tree and tree_density.
    static SRecordTable Table();
    // Does nothing.
    void PostRead() override;
    // A copy of the name (the statement key).
    virtual std::string GetName() const;
    // The name itself.
    virtual const std::string& GetNameRef() const;

    // Position among the definitions of the file, from 0; its low 8 bits mark terrain bitmap pixels.
    int32_t GetIndex() const { return m_index; }
    // The terrain type named by `type`; null when none has that key.
    CTerrain* GetType() const { return m_type; }
    // The palette indices of `color`, in file order (only values 0..255 are kept).
    const std::vector<int32_t>& GetPaletteIndices() const { return m_paletteIndices; }
    float GetAltitude() const { return m_altitude; }
    bool HasTexture() const { return m_hasTexture; }
    const std::string& GetTree() const { return m_tree; }
    int32_t GetPriority() const { return m_priority; }
    // The priority as read; -1 until `priority` is read.
    int32_t GetPriorityCopy() const { return m_priorityCopy; }
    // -1 until `tree_density` is read.
    int32_t GetTreeDensity() const { return m_treeDensity; }
    const std::vector<STerrainObject>& GetObjects() const { return m_objects; }

    // Reads a whole terrain definition file from the parser: `terrain` into terrainCount, the types of
    // `categories` appended to types, every other statement a definition appended to definitions and
    // entered into byPalette (TERRAIN_PALETTE_SIZE entries) for each palette index it claims. The
    // vectors take ownership of the new objects. Logs as the map's loading does.
    static void ReadFile(CParser& parser, int32_t& terrainCount, std::vector<CTerrain*>& types,
                         std::vector<CTerrainDefinition*>& definitions, CTerrainDefinition** byPalette);
    // The same for the file at the path (opened as a text script; raises CFileException when the file
    // cannot be opened).
    static void ReadFile(const std::string& path, int32_t& terrainCount, std::vector<CTerrain*>& types,
                         std::vector<CTerrainDefinition*>& definitions, CTerrainDefinition** byPalette);
    // The first of the palette entries, in index order, whose definition has the name; entry 0 (which
    // may be null) when none has it.
    static CTerrainDefinition* Find(CTerrainDefinition* const* byPalette, const std::string& name);

private:
    void ReadPaletteIndices(CParser& parser);
    void ReadObjects(CParser& parser);

    int32_t m_index;
    CTerrain* m_type = nullptr;
    std::string m_name;
    std::vector<int32_t> m_paletteIndices;
    float m_altitude = 0.0f;
    bool m_hasTexture = true;
    std::string m_tree;
    int32_t m_priority = 0;
    int32_t m_priorityCopy = -1;
    int32_t m_treeDensity = -1;
    std::vector<STerrainObject> m_objects;
    // Not owned: the terrain types of the file, for the `type` lookup.
    const std::vector<CTerrain*>* m_types;
};
