/*
 * Gives each instance its own size while the type that draws it is shared. The size starts as the
 * type's, SetSource can replace it, and Update writes it into the type, which therefore holds the
 * size of whichever instance pushed last.
 */
#include "brennagardlib/gfxtypes/resizeablespriteobject.h"

#include "brennagardlib/gfxtypes/resizeablespritetype.h"
#include "brennagardlib/gfxtypes/texturedquad.h"

CResizeableSpriteObject::CResizeableSpriteObject(uint32_t referenceSize, CResizeableSpriteType* type)
    : CSceneObject2D(referenceSize),
      m_type(type),
      m_width(static_cast<int16_t>(type->GetWidth())),
      m_height(static_cast<int16_t>(type->GetHeight())) {}

void CResizeableSpriteObject::Update() { m_type->SetSize(m_width, m_height); }

void CResizeableSpriteObject::GetSize(SPixelSize& out) const {
    out.width = m_width;
    out.height = m_height;
}

void CResizeableSpriteObject::SetSource(void* source) { UnpackSize(source, m_width, m_height); }

void CResizeableSpriteObject::SetSource(uint32_t packedSize) { UnpackSize(packedSize, m_width, m_height); }

void CResizeableSpriteObject::Draw(CGraphics* graphics, platform::CRenderDevice* device,
                                   const CMatrix44& world, float time, int32_t a, int32_t b) {
    // The push must precede Draw2D, which tiles the type's size; another instance may have changed
    // it since.
    Update();
    const CMatrix44 placed = CentredMatrix(world, 0.0f);
    const SGfxDrawArgs args(graphics, device, &placed, time, a, b, this);
    m_type->Draw2D(args);
}
