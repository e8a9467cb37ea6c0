// CMoveArrow: the ribbon arrow lying on the terrain along the remaining path of a moving army.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "brennagardlib/gfxtypes/gfxobject3d.h"
#include "brennagardlib/graphics/vector3.h"

class CAdjacency;
class CArrowType;
class CGraphics;
class CMap;
class CPrimitivesContainer;
class CProvince;
class CUnit;

// The arrow of one unit: path points through the provinces it will pass (with the crossing points of
// the borders it crosses), a Catmull-Rom ribbon 8 map units wide over them, grown in over half a second
// after creation. Its shader shows how far the unit has come on the first leg.
class CMoveArrow : public CGfxObject3D {
public:
    // One vertex of the ribbon: position and (u across, v along the path).
    struct SVertex {
        float x, y, z;
        float u, v;
    };
    static_assert(sizeof(SVertex) == 20, "the ribbon's vertices are 20 bytes");
    // One step of the path: the province left and the province reached, as map positions (x, 0, z), and
    // the crossing point of the border between them when there is one.
    struct SLeg {
        CVector3 m_current;
        CVector3 m_next;
        bool m_hasCrossing = false;
        CVector3 m_crossing;
    };
    // The path points and the index of the point where the second leg starts (the end of the first).
    struct SPath {
        std::vector<CVector3> m_points;
        int32_t m_firstLegEnd = 0;
    };
    // The ribbon of the points: its vertices, its length along the path and the length to the first
    // leg's end.
    struct SRibbon {
        std::vector<SVertex> m_vertices;
        float m_totalLength = 0.0f;
        float m_firstLegLength = 0.0f;
    };
    // The terrain height at a map point (x, z), held at least at the water level.
    typedef std::function<float(float x, float z)> HeightFunction;

    // Builds the path of the unit's remaining steps from the start point (the unit's icon in its
    // province) and its ribbon on the map's terrain. The holder is the map object that asked for the
    // arrow; it is kept as the node's owner.
    // Without a map or a unit the arrow has no path and no mesh.
    CMoveArrow(CArrowType* type, CGraphics* graphics, void* holder, const CMap* map, CUnit* unit,
               const CVector3& start);
    ~CMoveArrow() override;

    // Draws the ribbon with the arrow type's effect, technique "tec0", with the camera's view-projection,
    // the grown length and the progress of the first leg.
    void Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44& world, float time,
              int32_t a, int32_t b) override;
    // Grows the arrow: by the total length x twice the seconds, up to the total length.
    void Advance(float seconds) override;
    // True while the unit is this arrow's and its location and destination are the ones recorded.
    bool Matches(const CUnit* unit) const;

    float GetGrownLength() const { return m_grownLength; }
    float GetTotalLength() const { return m_totalLength; }
    float GetFirstLegLength() const { return m_firstLegLength; }
    int32_t GetVertexCount() const;
    CUnit* GetUnit() const { return m_unit; }

    // The path points of the legs from the start point: a control point behind the start, each leg's
    // start (the start point for the first), its crossing point, and after the last leg its end and a
    // control point beyond. No legs: no points.
    static SPath BuildPath(const CVector3& start, const std::vector<SLeg>& legs);
    // The ribbon over the points: ten samples per segment between the inner points (eleven for the
    // last), 20 x N - 58 vertices; none for fewer than 4 points.
    static SRibbon BuildRibbon(const SPath& path, const HeightFunction& height);
    // The crossing point of an adjacency, on the map plane (x, 0, z); false when it has none: an x of -1,
    // or the map's corner (0, 0), which the borders found on the province bitmap carry for the crossing
    // they do not have. Taken as a crossing, that corner drew every arrow over land through the map's
    // far corner.
    static bool CrossingOf(const CAdjacency& adjacency, CVector3& crossing);
    // The first leg's progress as a fraction, from the unit's progress and the leg's cost (thousandths);
    // -0.001 when the leg costs nothing.
    static float LegFraction(int32_t elapsedRaw, int32_t neededRaw);

    // Releases any mesh and builds the ribbon of the points into a new one.
    void BuildMesh(const SPath& path, const HeightFunction& height);

private:
    CArrowType* m_arrowType;
    CGraphics* m_graphics;
    void* m_holder;
    std::unique_ptr<CPrimitivesContainer> m_mesh;
    CUnit* m_unit;
    const CProvince* m_location = nullptr;
    const CProvince* m_destination = nullptr;
    float m_grownLength = 0.0f;
    float m_totalLength = 0.0f;
    float m_firstLegLength = 0.0f;
};
