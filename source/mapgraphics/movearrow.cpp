// CMoveArrow: the path points, the ribbon mesh, its growth and its drawing.
#include "source/mapgraphics/movearrow.h"

#include <algorithm>
#include <cmath>

#include "brennagardlib/gfxtypes/arrowtype.h"
#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/effecthandler.h"
#include "brennagardlib/graphics/gfxmath.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/primitivescontainer.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/renderresource.h"
#include "source/map/adjacency.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/military/unit.h"

namespace {
// Half the ribbon's width, in map units.
constexpr float HALF_WIDTH = 4.0f;
// Samples per segment between two path points.
constexpr int32_t SAMPLES = 10;

// The map position of a province (its unit point on the map plane).
CVector3 MainPosition(const CMap& map, int32_t id) {
    // A province without a template yields a default vector instead of failing, so the path still
    // gets a point for it. Otherwise the map's y becomes the z of the 3D position, and the height
    // stays 0 until the ribbon is laid on the terrain.
    const CProvinceTemplate* provinceTemplate = map.GetProvinceTemplate(id);
    if (!provinceTemplate) return CVector3();
    const CPoint& point = provinceTemplate->GetUnitPoint();
    return CVector3(static_cast<float>(point.m_x), 0.0f, static_cast<float>(point.m_y));
}

// A quarter turn in the map plane: a direction of (1, 0, 0) gives (0, 0, 1). The height part of
// the direction is dropped, so the ribbon's width is measured flat.
CVector3 HorizontalSide(const CVector3& d) { return CVector3(-d.z, 0.0f, d.x); }

// A zero vector comes back unchanged, which avoids a division by zero when two neighbouring
// samples coincide; both ribbon edges then fall on the same point.
CVector3 Normalised(const CVector3& v) {
    const float length = v.Length();
    return length > 0.0f ? v * (1.0f / length) : v;
}
}  // namespace

// Turns the unit's path into legs, the legs into path points and those into the mesh. Each early
// return leaves `m_mesh` null and the lengths at 0, a state that Draw, Advance and GetVertexCount
// accept.
CMoveArrow::CMoveArrow(CArrowType* type, CGraphics* graphics, void* holder, const CMap* mapPointer,
                       CUnit* unit, const CVector3& start)
    : CGfxObject3D(type), m_arrowType(type), m_graphics(graphics), m_holder(holder), m_unit(unit) {
    SetOwner(holder);
    if (!unit || !mapPointer) return;
    const CMap& map = *mapPointer;
    // Recorded for Matches, which compares them later to tell whether the arrow still fits the
    // unit's movement.
    m_location = unit->GetLocation();
    m_destination = unit->GetDestination();
    std::vector<SLeg> legs;
    // Each step of the path starts where the one before ended; a unit without a location starts
    // from id 0.
    int32_t current = m_location ? m_location->GetId() : 0;
    for (int32_t next : unit->GetPath()) {
        SLeg leg;
        leg.m_current = MainPosition(map, current);
        leg.m_next = MainPosition(map, next);
        // The crossing is looked up among the neighbours of the province being left. The first
        // entry for the next province decides, and if it has no crossing the leg runs straight
        // between the two positions.
        if (const CProvinceTemplate* from = map.GetProvinceTemplate(current)) {
            for (const CAdjacency& adjacency : from->GetAdjacencies()) {
                if (adjacency.m_neighbour != next) continue;
                leg.m_hasCrossing = CrossingOf(adjacency, leg.m_crossing);
                break;
            }
        }
        legs.push_back(leg);
        current = next;
    }
    if (legs.empty()) return;
    // The lambda may hold the map by reference because BuildMesh uses the height function during
    // the call and does not keep it.
    BuildMesh(BuildPath(start, legs),
              [&map](float x, float z) { return map.GetHeightAtPosition(x, z, true); });
}

bool CMoveArrow::CrossingOf(const CAdjacency& adjacency, CVector3& crossing) {
    const CPoint& point = adjacency.m_crossing;
    // Both coordinates must be 0 to count as the corner, so a point such as (0, 5) is still a
    // crossing. `crossing` is left untouched when the result is false.
    if (point.m_x == -1 || (point.m_x == 0 && point.m_y == 0)) return false;
    crossing = CVector3(static_cast<float>(point.m_x), 0.0f, static_cast<float>(point.m_y));
    return true;
}

CMoveArrow::~CMoveArrow() {
    if (m_mesh) m_mesh->Release();
}

// One leg from (0, 0, 0) to (8, 0, 0) without a crossing gives x values -2, 0, 8 and 10, with
// `m_firstLegEnd` 2. The outer two are control points a quarter of the leg's length away; the
// curve needs them as neighbours but is not drawn to them.
CMoveArrow::SPath CMoveArrow::BuildPath(const CVector3& start, const std::vector<SLeg>& legs) {
    SPath path;
    for (size_t i = 0; i < legs.size(); ++i) {
        const SLeg& leg = legs[i];
        // The first leg leaves from the given start point, so its own `m_current` goes unused.
        const CVector3 current = i == 0 ? start : leg.m_current;
        if (i == 0) path.m_points.push_back(current + (current - leg.m_next) * 0.25f);
        // Taken before the second leg's start is pushed, so the size is that point's index: 2
        // normally, 3 when the first leg has a crossing.
        if (i == 1) path.m_firstLegEnd = static_cast<int32_t>(path.m_points.size());
        path.m_points.push_back(current);
        if (leg.m_hasCrossing) path.m_points.push_back(leg.m_crossing);
        if (i + 1 == legs.size()) {
            // With a single leg no second start exists, so the end point pushed next marks the end
            // of the first leg.
            if (legs.size() == 1) path.m_firstLegEnd = static_cast<int32_t>(path.m_points.size());
            path.m_points.push_back(leg.m_next);
            path.m_points.push_back(leg.m_next + (leg.m_next - current) * 0.25f);
        }
    }
    return path;
}

CMoveArrow::SRibbon CMoveArrow::BuildRibbon(const SPath& path, const HeightFunction& height) {
    SRibbon ribbon;
    const std::vector<CVector3>& p = path.m_points;
    const int32_t n = static_cast<int32_t>(p.size());
    // The count is 2 x (10 x (n - 3) + 1): two vertices per sample, ten samples per segment and
    // one closing sample. Four points give 22. Three points pass this test with 2, but the loop
    // below does not run and the ribbon stays empty.
    if (20 * n - 58 <= 0) return ribbon;
    ribbon.m_vertices.reserve(static_cast<size_t>(20 * n - 58));
    float distance = 0.0f;
    bool firstLegSeen = false;
    CVector3 previousSide;
    // The curve reads p[i - 1] to p[i + 2], so i must stay between 1 and n - 3.
    for (int32_t i = 1; i <= n - 3; ++i) {
        const bool last = i == n - 3;
        // A segment's end is the next one's first sample, so just the last segment adds the sample
        // at t = 1.
        const int32_t samples = last ? SAMPLES + 1 : SAMPLES;
        for (int32_t k = 0; k < samples; ++k) {
            const float t = static_cast<float>(k) / SAMPLES;
            CVector3 a, b;
            // The direction is taken from a short step forward along the curve. At t = 1 it is
            // taken backward from 0.9, since the segment has no curve beyond its end.
            if (k < SAMPLES) {
                Vec3CatmullRom(a, p[i - 1], p[i], p[i + 1], p[i + 2], t);
                Vec3CatmullRom(b, p[i - 1], p[i], p[i + 1], p[i + 2], t + 0.1f);
            } else {
                Vec3CatmullRom(a, p[i - 1], p[i], p[i + 1], p[i + 2], t - 0.1f);
                Vec3CatmullRom(b, p[i - 1], p[i], p[i + 1], p[i + 2], t);
            }
            const CVector3 point = k < SAMPLES ? a : b;
            const CVector3 d = b - a;
            const float step = d.Length();
            const CVector3 rawSide = HorizontalSide(d);
            // From the second segment on, each side is averaged with the one before to smooth the joints.
            const CVector3 side = i == 1 ? Normalised(rawSide) : Normalised((previousSide + rawSide) * 0.5f);
            // The raw side is kept, not the averaged one, so each side depends on two steps and
            // the smoothing does not build up along the ribbon. It is stored during the first
            // segment too, for the second segment's first sample.
            previousSide = rawSide;
            const CVector3 left = point + side * HALF_WIDTH;
            const CVector3 right = point - side * HALF_WIDTH;
            // Both edges take the higher of the two terrain heights, so the ribbon is level
            // across: heights 5 and 7 put both at 7, and neither edge sinks into the slope.
            const float y = std::max(height(left.x, left.z), height(right.x, right.z));
            if (k == SAMPLES) distance += step;
            // The point at which the first leg ends is the segment start of that path point.
            if (!firstLegSeen && k == 0 && i == path.m_firstLegEnd) {
                ribbon.m_firstLegLength = distance;
                firstLegSeen = true;
            }
            // This case serves the single leg, whose end is the last inner point and so never
            // starts a segment. With four points it is met at i = 1, k = 10.
            if (!firstLegSeen && k == SAMPLES && i + 1 == path.m_firstLegEnd) {
                ribbon.m_firstLegLength = distance;
                firstLegSeen = true;
            }
            // Left and right must alternate in this order for the triangle strip. v is a distance
            // in map units, not a 0 to 1 share, so it compares directly with the lengths that Draw
            // hands to the shader.
            ribbon.m_vertices.push_back(SVertex{left.x, y, left.z, 0.0f, distance});
            ribbon.m_vertices.push_back(SVertex{right.x, y, right.z, 1.0f, distance});
            if (k < SAMPLES) distance += step;
        }
    }
    ribbon.m_totalLength = distance;
    return ribbon;
}

void CMoveArrow::BuildMesh(const SPath& path, const HeightFunction& height) {
    if (m_mesh) m_mesh->Release();
    m_mesh = std::make_unique<CPrimitivesContainer>(true, CPrimitivesContainer::TRIANGLE_STRIP);
    const SRibbon ribbon = BuildRibbon(path, height);
    // The lengths are stored before the device is checked, so Advance works even when no vertices
    // can be created.
    m_totalLength = ribbon.m_totalLength;
    m_firstLegLength = ribbon.m_firstLegLength;
    platform::CRenderDevice* device = m_graphics ? m_graphics->GetDevice() : nullptr;
    if (ribbon.m_vertices.empty() || !device) return;
    // Must match SVertex: three floats of position at byte 0, then u and v at byte 12, 20 bytes in
    // all.
    static const platform::SVertexElement ELEMENTS[] = {
        {0, 0, platform::DECLTYPE_FLOAT3, 0, platform::DECLUSAGE_POSITION, 0},
        {0, 12, platform::DECLTYPE_FLOAT2, 0, platform::DECLUSAGE_TEXCOORD, 0},
        platform::kVertexElementEnd};
    platform::CRenderVertexDeclaration* declaration = nullptr;
    if (platform::RenderFailed(device->CreateVertexDeclaration(ELEMENTS, &declaration))) return;
    const int32_t count = static_cast<int32_t>(ribbon.m_vertices.size());
    m_mesh->CreateVerticesWithDeclaration(declaration, device, count, sizeof(SVertex), 0, false, false);
    declaration->Release();
    if (void* data = m_mesh->LockVertices()) {
        std::copy(ribbon.m_vertices.begin(), ribbon.m_vertices.end(), static_cast<SVertex*>(data));
        m_mesh->UnlockVertices();
    }
}

int32_t CMoveArrow::GetVertexCount() const { return m_mesh ? m_mesh->GetVertexCount() : 0; }

// Growth is relative to the total, so long and short arrows take the same half second. With a
// total of 100, two calls of 0.3 seconds give 60 and then 120, cut to 100. An arrow without length
// returns at once.
void CMoveArrow::Advance(float seconds) {
    if (m_grownLength >= m_totalLength) return;
    m_grownLength += m_totalLength * seconds * 2.0f;
    m_grownLength = std::min(std::max(m_grownLength, 0.0f), m_totalLength);
}

// The pointer comparison comes first, so the recorded unit is not dereferenced here. Only the two
// ends of the movement are compared, not the path between them.
bool CMoveArrow::Matches(const CUnit* unit) const {
    return unit && unit == m_unit && unit->GetLocation() == m_location &&
           unit->GetDestination() == m_destination;
}

// The product is formed in 64 bits because a raw value above 2147483 times 1000 would overflow 32.
// The division cuts to whole thousandths: 2500 of 7000 gives 357, so 0.357. Nothing limits the
// result to 1.
float CMoveArrow::LegFraction(int32_t elapsedRaw, int32_t neededRaw) {
    if (neededRaw == 0) return -0.001f;
    const int64_t thousandths = static_cast<int64_t>(elapsedRaw) * 1000 / neededRaw;
    return static_cast<float>(thousandths) / 1000.0f;
}

// The world matrix is ignored because the vertices are already in map coordinates; the
// view-projection alone places them.
void CMoveArrow::Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44&, float, int32_t,
                      int32_t) {
    if (!graphics) graphics = m_graphics;
    if (!graphics || !device || !m_arrowType || !m_mesh || m_mesh->GetVertexCount() == 0) return;
    platform::CRenderEffect* effect = graphics->GetEffectHandler().GetEffect(m_arrowType->GetEffectHandle());
    const CViewport* viewport = graphics->GetCurrentViewport();
    if (!effect || !viewport) return;
    effect->SetMatrix("ViewProjectionMatrix", viewport->GetCamera().GetViewProjection().Data());
    // The unit is read on each draw, so it must outlive the arrow's drawing.
    const float fraction =
        m_unit ? LegFraction(m_unit->GetMovementProgress().GetRaw(), m_unit->GetPricedCost().GetRaw())
               : -0.001f;
    // Both lengths are in the units of the ribbon's v: a fraction of 0.357 on a first leg of 200
    // gives 71.4. The fraction -0.001 gives a value just below 0, before the ribbon's start.
    const float progress[4] = {m_grownLength, fraction * m_firstLegLength, 0.0f, 0.0f};
    effect->SetVector("vProgress_Move", progress);
    effect->SetFloat("vIsArmy", m_unit && m_unit->IsArmy() ? 1.0f : 0.0f);
    effect->SetTexture("tex0", graphics->GetTextureHandler().FindTexture(m_arrowType->GetTextureFile()));
    effect->SetTechnique("tec0");
    uint32_t passes = 0;
    // A failed Begin leaves without End; after a successful one, each pass and the effect itself
    // must be closed.
    if (platform::RenderFailed(effect->Begin(&passes, 0))) return;
    for (uint32_t pass = 0; pass < passes; ++pass) {
        effect->BeginPass(pass);
        m_mesh->Draw(device);
        effect->EndPass();
    }
    effect->End();
}
