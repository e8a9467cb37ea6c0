// CProvincePlacements: the icon sets of every province with the reading and writing of the map's
// positions file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "source/map/mapplacementstore.h"

class CMap;
class CParser;
class CProvinceMapIcons;

// One icon set per province index of the map (index 0 too), made at the province templates' map
// positions. Installed in the map (CMap::SetPlacementStore) while it lives, so that CMap::LoadPositions
// and CMap::SavePositions reach it.
class CProvincePlacements : public CMapPlacementStore {
public:
    // Makes the icon sets from the map's templates; the map must outlive this object.
    explicit CProvincePlacements(const CMap& map);
    ~CProvincePlacements() override;
    CProvincePlacements(const CProvincePlacements&) = delete;
    CProvincePlacements& operator=(const CProvincePlacements&) = delete;

    // Reads the file when it exists, then lays out every set from index 1.
    void LoadPositions(const std::string& path) override;
    // Reads the top-level statements of the parser: a key i with 0 < i < the number of sets reads its
    // block into set i; other keys and values that are no block are logged with file and line and
    // skipped.
    void ReadPositions(CParser& parser);
    // Writes provinces 1 .. count - 1 in ascending order: a comment line with the province's name, then
    // its block. Written to a temporary file first and moved into place.
    bool SavePositions(const std::string& path) const override;
    // The text SavePositions writes.
    std::string FormatPositions() const;
    // Hands the strait builder its call (the map renderer's straits; nothing when none is set).
    void BuildStraits() override;
    void SetStraitBuilder(std::function<void()> builder) { m_straitBuilder = std::move(builder); }
    // Lays out every set from index 1 over the map's terrain.
    void LayoutAll();

    int32_t GetCount() const { return static_cast<int32_t>(m_icons.size()); }
    // The set of a province index; null out of range.
    CProvinceMapIcons* GetIcons(int32_t index) const;

private:
    const CMap& m_map;
    std::vector<std::unique_ptr<CProvinceMapIcons>> m_icons;
    std::function<void()> m_straitBuilder;
};
