// CProvinceWaterType: building and drawing the water quad.
#include "source/mapgraphics/provincewatertype.h"

#include <cstdint>
#include <cstring>

#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/matrix44.h"
#include "brennagardlib/platform/renderdevice.h"

// Holds one flat square in device buffers and draws it for any instance under that instance's
// world matrix. Load must run with a device before Draw has anything to show, and the buffers go
// in Unload or the destructor.
CProvinceWaterType::CProvinceWaterType(CGraphics* graphics)
    : m_graphics(graphics), m_quad(true, CPrimitivesContainer::TRIANGLE_LIST) {}

CProvinceWaterType::~CProvinceWaterType() { m_quad.Release(); }

void CProvinceWaterType::Load(CGraphics& graphics) {
    m_graphics = &graphics;
    // Frees the buffers of an earlier load first, so loading again, with a new device for example,
    // does not keep the old ones.
    m_quad.Release();
    platform::CRenderDevice* device = graphics.GetDevice();
    if (device == nullptr) return;
    static const float VERTICES[4][3] = {
        {-50.0f, 0.35f, -50.0f}, {-50.0f, 0.35f, 50.0f}, {50.0f, 0.35f, 50.0f}, {50.0f, 0.35f, -50.0f}};
    static const uint16_t INDICES[6] = {0, 1, 2, 2, 3, 0};
    m_quad.CreateVertices(device, 4, 12, platform::FVF_XYZ, false, false);
    m_quad.CreateIndices(device, 6, true);
    if (void* vertices = m_quad.LockVertices()) {
        std::memcpy(vertices, VERTICES, sizeof(VERTICES));
        m_quad.UnlockVertices();
    }
    if (void* indices = m_quad.LockIndices()) {
        std::memcpy(indices, INDICES, sizeof(INDICES));
        m_quad.UnlockIndices();
    }
}

void CProvinceWaterType::Unload(CGraphics&) { m_quad.Release(); }

void CProvinceWaterType::Draw(const SGfxDrawArgs& args) {
    if (args.m_device == nullptr) return;
    // Without a world matrix the device's current transform stays in force.
    if (args.m_world != nullptr) args.m_device->SetTransform(platform::TS_WORLD, args.m_world->Data());
    m_quad.Draw(args.m_device);
}
