/*
 * Keeps one vertex buffer and its declaration alive for as long as it has users. Acquire builds
 * both for the first user and lets a fill function write the fixed geometry; later users only
 * raise the count, and the last Release frees the device objects. Draw binds the declaration and
 * draws from the start of the buffer. The element tables, the fill functions and the counts and
 * strides given in LineSegments and Bars describe the same bytes, so they have to change together.
 */
#include "brennagardlib/gfxtypes/chartbuffer.h"

#include "brennagardlib/platform/renderdevice.h"

using namespace platform;

namespace {

const SVertexElement LINE_ELEMENTS[] = {{0, 0, DECLTYPE_SHORT4, 0, DECLUSAGE_POSITION, 0}, kVertexElementEnd};
// Two floats take 8 bytes, so the shorts start at offset 8 and a vertex is 12 bytes long, which is
// the stride Bars passes and the size of SBarVertex.
const SVertexElement BAR_ELEMENTS[] = {{0, 0, DECLTYPE_FLOAT2, 0, DECLUSAGE_POSITION, 0},
                                       {0, 8, DECLTYPE_SHORT2, 0, DECLUSAGE_TEXCOORD, 0},
                                       kVertexElementEnd};

// Segment i joins points i and i + 1, so 40 segments refer to points 0 to 40. Six vertices each
// make the 240 that LineSegments asks for.
void FillLineSegments(void* data) {
    int16_t* v = static_cast<int16_t*>(data);
    for (int16_t i = 0; i < 40; ++i) {
        const int16_t j = static_cast<int16_t>(i + 1);
        const int16_t segment[6][4] = {{i, 1, 1, 0},  {j, -1, 1, 0},  {i, 1, -1, 0},
                                       {j, -1, 1, 0}, {j, -1, -1, 0}, {i, 1, 1, 0}};
        for (const auto& vertex : segment)
            for (int16_t c : vertex) *v++ = c;
    }
}

struct SBarVertex {
    float x, y;
    int16_t s, t;
};

void FillBars(void* data) {
    SBarVertex* v = static_cast<SBarVertex*>(data);
    for (int16_t i = 0; i < 20; ++i) {
        // Neighbouring bars share an edge: bar 3 runs from 0.15 to 0.20, where bar 4 begins. All
        // six vertices carry the bar index, so a shader can look up the bar's values from any of
        // them.
        const float a = i * 0.05f;
        const float b = (i + 1) * 0.05f;
        const SBarVertex bar[6] = {{a, 0, i, 0}, {a, 1, i, 0}, {b, 1, i, 0},
                                   {b, 1, i, 0}, {b, 0, i, 0}, {a, 0, i, 0}};
        for (const SBarVertex& vertex : bar) *v++ = vertex;
    }
}

}  // namespace

CChartBuffer::CChartBuffer(int32_t vertexCount, int32_t stride, const SVertexElement* elements,
                           FillFunction fill)
    : m_elements(elements),
      m_fill(fill),
      m_vertexCount(vertexCount),
      m_stride(stride),
      m_container(true, CPrimitivesContainer::TRIANGLE_LIST) {}

CChartBuffer::~CChartBuffer() {
    m_container.Release();
    if (m_declaration != nullptr) m_declaration->Release();
}

bool CChartBuffer::Acquire(CRenderDevice* device) {
    if (m_users > 0) {
        ++m_users;
        return true;
    }
    if (device == nullptr) return false;
    CRenderVertexDeclaration* declaration = nullptr;
    if (RenderFailed(device->CreateVertexDeclaration(m_elements, &declaration))) return false;
    m_container.CreateVertices(device, m_vertexCount, m_stride, 0, false, false);
    void* vertices = m_container.LockVertices();
    // Nothing is counted or stored yet, so after undoing the declaration and the container a later
    // Acquire starts from the beginning.
    if (vertices == nullptr) {
        declaration->Release();
        m_container.Release();
        return false;
    }
    m_declaration = declaration;
    m_fill(vertices);
    m_container.UnlockVertices();
    m_users = 1;
    return true;
}

void CChartBuffer::Release() {
    // A release without a user is ignored, which keeps the count from going below zero.
    if (m_users == 0) return;
    if (--m_users > 0) return;
    m_container.Release();
    if (m_declaration != nullptr) m_declaration->Release();
    m_declaration = nullptr;
}

// The caller keeps the triangle count within the buffer: 240 vertices hold 80 triangles, 120 hold
// 40.
void CChartBuffer::Draw(CRenderDevice* device, int32_t triangles) const {
    if (device == nullptr || triangles <= 0 || !HasVertices()) return;
    device->SetVertexDeclaration(m_declaration);
    m_container.DrawRange(device, 0, triangles);
}

// The shared buffers live until the process ends and are never destroyed: a chart type that a static
// owner (an application in a static pointer) destroys at exit may still release its buffer after the
// function statics made later than that owner are gone. The last release frees the device objects.
CChartBuffer& CChartBuffer::LineSegments() {
    static CChartBuffer* buffer = new CChartBuffer(240, 8, LINE_ELEMENTS, &FillLineSegments);
    return *buffer;
}

CChartBuffer& CChartBuffer::Bars() {
    static CChartBuffer* buffer = new CChartBuffer(120, 12, BAR_ELEMENTS, &FillBars);
    return *buffer;
}
