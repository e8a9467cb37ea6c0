// CStraits: the bands drawn across the water where armies cross between two provinces.
#pragma once

#include <cstdint>
#include <vector>

class CCamera;
class CGraphics;
class CPoint;
class CPrimitivesContainer;
class CProvinceTemplate;
namespace platform {
class CRenderVertexDeclaration;
}

// Each sea adjacency is one flat textured band from the crossing point on one coast to the crossing
// point on the other, built once with the map graphics and drawn at the end of the map pass whatever
// the map rendering options say. The crossing points are the adjacency table's; where the table leaves
// a side open, the two provinces' closest pixels stand in for the open ends. A strait with an open side
// and no pixels on either province is logged and left out.
class CStraits {
public:
    // The ends of one band in map coordinates (x column, z row).
    struct SStrait {
        float qx, qz, px, pz;
    };
    // One band vertex: x, z, u, v (the band lies at height 0).
    struct SVertex {
        float x, z, u, v;
    };

    CStraits() = default;
    ~CStraits();
    CStraits(const CStraits&) = delete;
    CStraits& operator=(const CStraits&) = delete;

    // The straits of the templates, each once (from the side whose id is the larger or equal one); the
    // neighbour's template is looked up by id among them.
    static std::vector<SStrait> Collect(const std::vector<CProvinceTemplate*>& templates);
    // Appends the four vertices and six indices of one band (the index base is the band's number).
    static void AppendBand(const SStrait& strait, std::vector<SVertex>& vertices,
                           std::vector<uint16_t>& indices);

    // Builds the bands of the templates; with none nothing is created and Render draws nothing.
    void Build(const std::vector<CProvinceTemplate*>& templates, CGraphics& graphics);
    // Draws the bands with the camera (null: nothing).
    void Render(CGraphics& graphics, const CCamera* camera) const;

    int32_t GetBandCount() const { return m_bandCount; }
    bool HasGeometry() const { return m_container != nullptr; }

private:
    // Releases and forgets the buffers and the declaration.
    void ReleaseGeometry();

    CPrimitivesContainer* m_container = nullptr;
    platform::CRenderVertexDeclaration* m_declaration = nullptr;
    int32_t m_effect = 0;
    int32_t m_bandCount = 0;
};

// The closest pair of points between the lists, each point moved by its list's offset: the first pair
// in the order of A, then of B, of the smallest squared distance. Either list empty: both results are
// left as they were.
void FindClosestPoints(const std::vector<CPoint>& a, const CPoint& offsetA, const std::vector<CPoint>& b,
                       const CPoint& offsetB, CPoint& bestA, CPoint& bestB);
