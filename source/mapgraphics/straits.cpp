// CStraits: collecting the straits from the adjacencies, their band geometry and their draw.
#include "source/mapgraphics/straits.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>

#include "brennagardlib/core/list.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/primitivescontainer.h"
#include "brennagardlib/platform/renderdevice.h"
#include "source/map/adjacency.h"
#include "source/map/provincetemplate.h"

namespace {

const char* const SOURCE = "straits";
const char* const EFFECT_PATH = "gfx\\FX\\strait.fx";
const char* const EFFECT_NAME = "strait";
const char* const TEXTURE_PATH = "gfx/mapitems/strait.dds";
// Half the band's width, and the band length one texture repeat covers.
constexpr float HALF_WIDTH = 2.0f;
// AppendBand rounds the number of repeats up, so one repeat covers at most this length.
constexpr float REPEAT_LENGTH = 4.0f;

// The table row of an adjacency gives no crossing point when both coordinates are 0.
bool HasCrossing(const CAdjacency& adjacency) { return adjacency.m_crossing != CPoint(0, 0); }

// A linear search that skips null entries; null means the id is not among the templates.
const CProvinceTemplate* FindTemplate(const std::vector<CProvinceTemplate*>& templates, int32_t id) {
    for (const CProvinceTemplate* t : templates)
        if (t && t->GetId() == id) return t;
    return nullptr;
}

}  // namespace

CStraits::~CStraits() { ReleaseGeometry(); }

// Used by the destructor and at the start of each Build. Clearing the pointers makes a second call
// harmless, and the null container is what makes Render draw nothing. The container goes before
// the declaration it was created with.
void CStraits::ReleaseGeometry() {
    // The container does not release its buffers when deleted: they hold the device.
    if (m_container) m_container->Release();
    delete m_container;
    m_container = nullptr;
    if (m_declaration) m_declaration->Release();
    m_declaration = nullptr;
    m_bandCount = 0;
}

// Needs an entry on both sides: the adjacency gives the end at the template's own coast, and the
// neighbour's entry pointing back gives the other end. A pair without a way back is logged and
// dropped.
std::vector<CStraits::SStrait> CStraits::Collect(const std::vector<CProvinceTemplate*>& templates) {
    std::vector<SStrait> straits;
    for (const CProvinceTemplate* from : templates) {
        if (!from) continue;
        for (const CAdjacency& adjacency : from->GetAdjacencies()) {
            // Both provinces may list the strait, so only the side with the larger id makes the
            // band. Between 7 and 12 it is made from 12, and the entry at 7 is skipped.
            if (adjacency.m_type != CAdjacency::TYPE_SEA || adjacency.m_neighbour > from->GetId()) continue;
            const CProvinceTemplate* to = FindTemplate(templates, adjacency.m_neighbour);
            const CAdjacency* back = nullptr;
            if (to) {
                // The first entry that names this province is taken. It is found only when the
                // neighbour's template exists, so a non-null back also means that to is not null.
                for (const CAdjacency& other : to->GetAdjacencies()) {
                    if (other.m_neighbour == from->GetId()) {
                        back = &other;
                        break;
                    }
                }
            }
            CPoint q = adjacency.m_crossing;
            CPoint p = back ? back->m_crossing : CPoint();
            // The pixel search compares every pair, so it runs only when an end is open. Both
            // pixel lists must be filled, since FindClosestPoints leaves its results untouched
            // otherwise.
            if (back && (!HasCrossing(adjacency) || !HasCrossing(*back)) && !from->GetPixels().empty() &&
                !to->GetPixels().empty()) {
                // The open ends meet where the two coasts come closest.
                CPoint nearFrom, nearTo;
                FindClosestPoints(from->GetPixels(), CPoint(), to->GetPixels(), CPoint(), nearFrom, nearTo);
                // Only the open end is replaced; a crossing point given by the table stays, even
                // if it is not the closest pixel.
                if (!HasCrossing(adjacency)) q = nearFrom;
                if (!HasCrossing(*back)) p = nearTo;
            }
            // Checked after the fallback, so this catches ends that are still open. A point at
            // exactly 0, 0 counts as open here too.
            if (!back || q == CPoint(0, 0) || p == CPoint(0, 0)) {
                Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
                    << "Strait between provinces " << from->GetId() << " and " << adjacency.m_neighbour
                    << " has no crossing point on both sides in the adjacency table; not drawn." << std::endl;
                continue;
            }
            straits.push_back({static_cast<float>(q.m_x), static_cast<float>(q.m_y),
                               static_cast<float>(p.m_x), static_cast<float>(p.m_y)});
        }
    }
    return straits;
}

void CStraits::AppendBand(const SStrait& strait, std::vector<SVertex>& vertices,
                          std::vector<uint16_t>& indices) {
    // For q (10, 20) and p (10, 30) the length is 10 and the perpendicular (-1, 0). The corners
    // are (12, 20), (8, 20), (12, 30) and (8, 30), and the texture repeats ceil(10 / 4) = 3 times.
    const float dx = strait.px - strait.qx, dz = strait.pz - strait.qz;
    const float length = std::sqrt(dx * dx + dz * dz);
    // The unit perpendicular in the x-z plane; a band of no length keeps no width.
    const float ex = length > 0.0f ? -dz / length : 0.0f, ez = length > 0.0f ? dx / length : 0.0f;
    // Rounding up to a whole number ends the band on a full repeat; the texture is squeezed
    // slightly rather than cut off.
    const float repeats = std::ceil(length / REPEAT_LENGTH);
    // Taken before the four vertices are added, so it is the index of this band's first one: 0, 4,
    // 8 and so on. Indices have 16 bits, which limits one list to 65536 vertices, or 16384 bands.
    const uint16_t b = static_cast<uint16_t>(vertices.size());
    vertices.push_back({strait.qx - HALF_WIDTH * ex, strait.qz - HALF_WIDTH * ez, 0.0f, 0.0f});
    vertices.push_back({strait.qx + HALF_WIDTH * ex, strait.qz + HALF_WIDTH * ez, 1.0f, 0.0f});
    vertices.push_back({strait.px - HALF_WIDTH * ex, strait.pz - HALF_WIDTH * ez, 0.0f, repeats});
    vertices.push_back({strait.px + HALF_WIDTH * ex, strait.pz + HALF_WIDTH * ez, 1.0f, repeats});
    // Two triangles, 0-1-3 and 0-3-2 relative to the base, share the diagonal from the second
    // corner pair's right end to the first corner.
    indices.insert(indices.end(), {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 3), b,
                                   static_cast<uint16_t>(b + 3), static_cast<uint16_t>(b + 2)});
}

// Replaces whatever an earlier call built. The old geometry is released before the templates are
// looked at, so an early return leaves no bands behind.
void CStraits::Build(const std::vector<CProvinceTemplate*>& templates, CGraphics& graphics) {
    ReleaseGeometry();
    const std::vector<SStrait> straits = Collect(templates);
    if (straits.empty()) return;
    std::vector<SVertex> vertices;
    std::vector<uint16_t> indices;
    for (const SStrait& strait : straits) AppendBand(strait, vertices, indices);

    platform::CRenderDevice* device = graphics.GetDevice();
    // One four-float element at offset 0 covers the whole 16-byte SVertex, so the effect receives
    // x, z, u and v together as its position input. A change to SVertex must be matched here.
    const platform::SVertexElement elements[] = {
        {0, 0, platform::DECLTYPE_FLOAT4, 0, platform::DECLUSAGE_POSITION, 0}, platform::kVertexElementEnd};
    if (platform::RenderFailed(device->CreateVertexDeclaration(elements, &m_declaration))) {
        Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
            << "The strait declaration could not be made; no straits drawn." << std::endl;
        return;
    }
    // Made only once the declaration exists, so a failed declaration leaves the container null and
    // Render idle.
    m_container = new CPrimitivesContainer(true, CPrimitivesContainer::TRIANGLE_LIST);
    m_container->CreateVerticesWithDeclaration(m_declaration, device, static_cast<int32_t>(vertices.size()),
                                               static_cast<int32_t>(sizeof(SVertex)), 0, false, false);
    m_container->CreateIndices(device, static_cast<int32_t>(indices.size()), true);
    if (void* target = m_container->LockVertices()) {
        std::memcpy(target, vertices.data(), vertices.size() * sizeof(SVertex));
        m_container->UnlockVertices();
    }
    if (void* target = m_container->LockIndices()) {
        std::memcpy(target, indices.data(), indices.size() * sizeof(uint16_t));
        m_container->UnlockIndices();
    }
    m_bandCount = static_cast<int32_t>(straits.size());
    // The handle is kept for Render, whereas the texture is found again by its path at each draw.
    m_effect = graphics.GetEffectHandler().LoadEffect(EFFECT_PATH, EFFECT_NAME, device);
    graphics.GetTextureHandler().LoadTexture(TEXTURE_PATH, true, false);
}

void CStraits::Render(CGraphics& graphics, const CCamera* camera) const {
    // Every reason to give up is tested before Begin, so Begin and End stay paired.
    if (!m_container || !camera) return;
    platform::CRenderEffect* effect = graphics.GetEffectHandler().GetEffect(m_effect);
    if (!effect || platform::RenderFailed(effect->SetTechnique(EFFECT_NAME))) return;
    CMatrix44 viewProjection;
    camera->GetView().Multiply(viewProjection, camera->GetProjection());
    // Matrix and texture are the same for all passes and are set once, ahead of Begin.
    effect->SetMatrix("ViewProjectionMatrix", viewProjection.Data());
    effect->SetTexture("tex0", graphics.GetTextureHandler().FindTexture(TEXTURE_PATH));
    uint32_t passes = 0;
    effect->Begin(&passes, 0);
    for (uint32_t pass = 0; pass < passes; ++pass) {
        effect->BeginPass(pass);
        effect->CommitChanges();
        m_container->Draw(graphics.GetDevice());
        effect->EndPass();
    }
    effect->End();
}

// Compares every pair, so the cost is the product of the two list lengths.
void FindClosestPoints(const std::vector<CPoint>& a, const CPoint& offsetA, const std::vector<CPoint>& b,
                       const CPoint& offsetB, CPoint& bestA, CPoint& bestB) {
    if (a.empty() || b.empty()) return;
    // Squared distances in 64 bits: two points of a large map lie farther apart than 32 bits square.
    const auto distance = [](const CPoint& p, const CPoint& q) {
        const int64_t dx = static_cast<int64_t>(p.m_x) - q.m_x, dy = static_cast<int64_t>(p.m_y) - q.m_y;
        return dx * dx + dy * dy;
    };
    const auto moved = [](const CPoint& p, const CPoint& offset) {
        return CPoint(p.m_x + offset.m_x, p.m_y + offset.m_y);
    };
    // Starting from the first pair gives valid results even if no later pair is closer.
    bestA = moved(a.front(), offsetA);
    bestB = moved(b.front(), offsetB);
    int64_t best = distance(bestA, bestB);
    for (const CPoint& pa : a) {
        const CPoint qa = moved(pa, offsetA);
        for (const CPoint& pb : b) {
            const CPoint qb = moved(pb, offsetB);
            const int64_t d = distance(qa, qb);
            // Strictly less, so among equally close pairs the first one found stays.
            if (d < best) {
                best = d;
                bestA = qa;
                bestB = qb;
            }
        }
    }
}
