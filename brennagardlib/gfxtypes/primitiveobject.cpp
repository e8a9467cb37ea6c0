// CPrimitiveObject: preparing the water triangle, its effect and its bump texture.
#include "brennagardlib/gfxtypes/primitiveobject.h"

#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/platform/renderdevice.h"

// The graphics object and the texture handler must not be null; the device may be, and the
// instance then has no effect. Width, height, x and y are only stored, since the triangle takes
// nothing but z from the arguments.
CPrimitiveObject::CPrimitiveObject(CGfxObjectType* type, CGraphics* graphics, platform::CRenderDevice* device,
                                   const std::string& textureName, CTextureHandler* textures, float width,
                                   float height, float x, float y, float z)
    : CGfxObject3D(type),
      m_graphics(graphics),
      m_textures(textures),
      m_width(width),
      m_height(height),
      m_x(x),
      m_y(y),
      m_z(z),
      m_textureName(textureName) {
    SPrimitiveMeshRequest request;
    // Upper left, upper right and lower left corners: half of a rectangle 1.25 wide and 1 high.
    request.positions = {-0.625f, 0.5f, z, 0.625f, 0.5f, z, -0.625f, -0.5f, z};
    request.normals = {0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    request.coordinates = {{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.75f, 0.0f, 0.75f}};
    request.firstTexture = textureName;
    request.secondTexture = textureName;
    m_mesh = graphics->CreatePrimitiveMesh(request);
    std::string errors;
    // Without a device the call is skipped and the pointer keeps its initial null. After a failed
    // call it is set to null, so later code need only test the pointer.
    if (device &&
        platform::RenderFailed(device->CreateEffectFromFile("gfx//fx//water.fx", &m_effect, &errors)))
        m_effect = nullptr;
    m_bumpSlot = textures->LoadTexture("c:\\oceanBump.tga", true, false);
    if (m_effect) {
        // Each parameter is set only if the effect declares it, so an effect file lacking one of
        // them still works.
        if (m_effect->HasParameter("tex1")) m_effect->SetTexture("tex1", textures->GetTexture(m_bumpSlot));
        if (m_effect->HasParameter("tex0")) m_effect->SetTexture("tex0", textures->FindTexture(textureName));
    }
}

CPrimitiveObject::~CPrimitiveObject() {
    m_mesh.Release();
    if (m_effect) m_effect->Release();
}

float CPrimitiveObject::Intersect(float, float, const CMatrix44&, float, float, float, int32_t, int32_t) {
    return -1.0f;
}

void CPrimitiveObject::Prepare(int32_t, int32_t, int32_t, int32_t, int32_t) {}
