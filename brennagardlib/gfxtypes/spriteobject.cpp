/*
 * Puts one sprite on the screen for a type that instances share. Rotation, alpha and colour are
 * kept here and pushed into the type just before it draws, so the order of calls in Draw matters,
 * while the clip setters write through to the type at once. Show and Hide pair the type's
 * references by the shown flag. A hit test asks the type for the frame's rectangle first and for
 * the pixel under the point second.
 */
#include "brennagardlib/gfxtypes/spriteobject.h"

#include <cstring>

#include "brennagardlib/core/list.h"
#include "brennagardlib/gfxtypes/spritetype.h"
#include "brennagardlib/graphics/vector2.h"

CSpriteObject::CSpriteObject(uint32_t referenceSize, CSpriteType* type)
    : CSceneObject2D(referenceSize), m_type(type) {
    m_effect = type->GetEffect();
    m_name = "up";
}

CSpriteObject::~CSpriteObject() {
    if (m_shown) m_type->Release();
}

const std::string& CSpriteObject::GetLabel() const { return GetClickSound(); }

const std::string& CSpriteObject::GetClickSound() const { return m_type->GetClickSound(); }

// Copies the bits without converting the number: 0x3F000000 becomes an alpha of 0.5.
void CSpriteObject::SetExtraValue(int32_t value) { std::memcpy(&m_alpha, &value, sizeof(m_alpha)); }

void CSpriteObject::SetTransparenceCheckDefault(bool check) { m_type->SetTransparenceCheckDefault(check); }

void CSpriteObject::SetState() { m_name = TechniqueOfState(m_state); }

const char* CSpriteObject::TechniqueOfState(int32_t state) {
    switch (state) {
        case 2:
            return "down";
        case 3:
            return "over";
        case 4:
            return "disable";
        default:
            return "up";
    }
}

void CSpriteObject::Show() {
    if (m_shown) return;
    m_type->AddRef();
    // The reference comes first, so that the type has its texture size when the position is set.
    // The casts drop the fraction: 10.7 becomes 10.
    SetPosition(CPoint(static_cast<int32_t>(m_x), static_cast<int32_t>(m_y)));
    m_shown = true;
}

void CSpriteObject::Hide() {
    if (m_shown) m_type->Release();
    m_shown = false;
}

void CSpriteObject::GetSize(SPixelSize& out) const { m_type->GetFrameSize(m_scale, out); }

void CSpriteObject::SetClipRightBottom(int32_t right, int32_t bottom) {
    m_clipRight = static_cast<uint16_t>(right);
    m_clipBottom = static_cast<uint16_t>(bottom);
    m_type->SetTextureOffset(m_clipRight, m_clipBottom);
}

void CSpriteObject::SetClipLeftTop(int32_t left, int32_t top) {
    m_clipLeft = static_cast<uint16_t>(left);
    m_clipTop = static_cast<uint16_t>(top);
    m_type->SetTextureOffset2(m_clipLeft, m_clipTop);
}

void CSpriteObject::Refresh() {
    m_type->SetRotation(m_rotation);
    m_type->SetTextureOffset(m_clipRight, m_clipBottom);
    m_type->SetTextureOffset2(m_clipLeft, m_clipTop);
}

void CSpriteObject::SetAllwaysTransparent() { m_type->SetAllwaysTransparent(); }

void CSpriteObject::Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44& world,
                         float time, int32_t a, int32_t b) {
    Update();
    m_type->SetRotation(m_rotation);
    m_type->SetAlpha(m_alpha);
    m_type->SetColorFrom(GetColor(GetColorMode()));
    // The 2D walk hands the top-left corner; the type's quad grows up from its lower-left corner and is
    // projected around the screen's centre.
    SPixelSize size;
    GetSize(size);
    CMatrix44 scaled = CentredMatrix(world, size.height);
    // DrawFrame takes the scale from this element and puts 1 back in its own copy before
    // projecting.
    scaled(3, 3) = GetScale();
    const SGfxDrawArgs args(graphics, device, &scaled, time, a, b, this);
    m_type->DrawFrame(args, static_cast<uint16_t>(a), nullptr, GetFrame());
    // The type is shared, so this instance's alpha must not stay behind for the next draw.
    m_type->SetAlpha(1.0f);
}

float CSpriteObject::Intersect(float x, float y, const CMatrix44&, float, float, float, int32_t, int32_t) {
    if (!m_type) return 0.0f;
    CVector2 position;
    GetScreenPosition(position);
    const CPoint point(TruncateTo16(x), TruncateTo16(y));
    const CPoint origin(TruncateTo16(position.x), TruncateTo16(position.y));
    if (!m_type->IsPointInside(point, origin, GetScale())) return 0.0f;
    // The pixel test wants the point relative to the frame's origin: x 110 with the origin at 100
    // asks for column 10.
    const CPoint relative(point.m_x - origin.m_x, point.m_y - origin.m_y);
    return m_type->IsPixelTransparent(relative, GetFrame()) ? 0.0f : 1.0f;
}
