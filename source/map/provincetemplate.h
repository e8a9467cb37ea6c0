// CProvinceTemplate: the static map data of one province id.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/script/persistent.h"
#include "source/map/adjacency.h"

class CMap;
class CProvince;

// One drawn path from a template's unit point to a neighbour's unit point.
struct SProvincePath {
    std::vector<CPoint> m_points;
    CFixedPoint m_length;
};

// The geography of one province id: land or sea, colour, name, pixels and bounding box, centre,
// climate, coast flags, its adjacencies (at most one per neighbour) and one path per adjacency.
// Created by the map during its initialisation; never saved.
class CProvinceTemplate : public CDefinitionReader {
public:
    // Land when id < the current map's sea start (land when no map exists); named by the text of
    // "PROV" + id (land) or of "SEA" (sea).
    CProvinceTemplate(int32_t id, int32_t colour);
    CProvinceTemplate(const CProvinceTemplate&) = delete;
    CProvinceTemplate& operator=(const CProvinceTemplate&) = delete;
    ~CProvinceTemplate() override;

    // Appends the record unless one with the same neighbour is listed (then nothing changes).
    void AddAdjacency(const CAdjacency& adjacency);
    // True when a record leads to the id.
    bool HasNeighbour(int32_t id) const;
    // Index of the record leading to the id, -1 when none.
    int32_t GetNeighbourIndex(int32_t id) const;
    // Neighbour id of record j, 0 when j is out of range.
    int32_t GetNeighbour(int32_t index) const;
    // Record j (j must be in range).
    const CAdjacency& GetAdjacency(int32_t index) const { return m_adjacencies[index]; }
    // Number of records.
    int32_t GetAdjacencyCount() const { return static_cast<int32_t>(m_adjacencies.size()); }
    const std::vector<CAdjacency>& GetAdjacencies() const { return m_adjacencies; }
    // Removes every adjacency record and path (for tools and benchmarks that build them again).
    void ClearAdjacencies() {
        m_adjacencies.clear();
        m_paths.clear();
    }
    // Sets type and through of record j (ignored out of range).
    void SetAdjacencyTypeAndThrough(int32_t index, int32_t type, int32_t through);

    // Unit point (centre of the pixels), corner and inner point; makes the pixels relative to the corner.
    void ComputeCentre();
    // One path per adjacency from the unit point to the neighbour's, costed by the terrain along it;
    // land borders crossed by a river become river borders. Uses the map's bitmaps and templates.
    void BuildPaths(const CMap& map);
    // Land: sets the coastal flag; sea: the coastal-sea flag.
    void MarkCoastal();
    // False for land or when no map exists; true for sea with no adjacency or only land neighbours.
    bool IsLake() const;
    // Frees the pixel list.
    void ReleasePixels();

    // Makes room for `count` pixels.
    void ReservePixels(size_t count) { m_pixels.reserve(count); }
    // Appends a pixel and grows the bounding box ((x, y, 1, 1) for the first pixel).
    void AddPixel(const CPoint& pixel, bool first);

    int32_t GetId() const { return m_id; }
    bool IsLand() const { return m_land; }
    int32_t GetColour() const { return m_colour; }
    const CPoint& GetUnitPoint() const { return m_unitPoint; }
    const CPoint& GetCorner() const { return m_corner; }
    const CPoint& GetInnerPoint() const { return m_innerPoint; }
    const std::vector<CPoint>& GetPixels() const { return m_pixels; }
    // Bounding box: x, y, width, height.
    int32_t GetBoxX() const { return m_box[0]; }
    int32_t GetBoxY() const { return m_box[1]; }
    int32_t GetBoxWidth() const { return m_box[2]; }
    int32_t GetBoxHeight() const { return m_box[3]; }
    const std::vector<SProvincePath>& GetPaths() const { return m_paths; }
    // Movement cost of adjacency j (0 out of range).
    CFixedPoint GetCost(int32_t index) const;
    bool IsCoastal() const { return m_coastal; }
    bool IsCoastalSea() const { return m_coastalSea; }
    // The sea province a coastal land province lies on (its port's waters), 0 when none: given by the
    // map's coast marking (CMap::MarkCoasts); read by the armies' reinforcement and retreat and by the
    // "sea_zone" scope.
    int32_t GetSeaZone() const { return m_seaZone; }
    void SetSeaZone(int32_t seaZone) { m_seaZone = seaZone; }
    // Winter class: 0 none, 1 mild, 2 normal, 3 severe.
    int32_t GetWinter() const { return m_winter; }
    void SetWinter(int32_t winter) { m_winter = winter; }
    bool IsTropical() const { return m_tropical; }
    void SetTropical(bool tropical) { m_tropical = tropical; }
    bool HasFogOfWar() const { return m_fogOfWar; }
    void SetFogOfWar(bool fog) { m_fogOfWar = fog; }
    CProvince* GetProvince() const { return m_province; }
    void SetProvince(CProvince* province) { m_province = province; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

private:
    bool m_fogOfWar = false;
    bool m_land = true;
    int32_t m_colour = 0;
    CPoint m_unitPoint;
    CPoint m_corner;
    CPoint m_innerPoint{-1, -1};
    std::vector<CPoint> m_pixels;
    CProvince* m_province = nullptr;
    int32_t m_id = 0;
    int32_t m_box[4] = {0, 0, 0, 0};
    std::vector<CAdjacency> m_adjacencies;
    std::vector<SProvincePath> m_paths;
    bool m_coastal = false;
    bool m_coastalSea = false;
    int32_t m_seaZone = 0;
    int32_t m_winter = 0;
    bool m_tropical = false;
    std::string m_name;
};
