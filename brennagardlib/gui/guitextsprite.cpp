// CGuiTextSprite: wrapping, anchoring, the hit test and drawing of a GUI text.
#include "brennagardlib/gui/guitextsprite.h"

#include <algorithm>
#include <cmath>

#include "brennagardlib/core/list.h"
#include "brennagardlib/gfxtypes/fonttypebase.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/matrix44.h"
#include "brennagardlib/gui/guitype.h"

namespace {

// Keeps a text twice: as given in the base scene object, and in m_shown as the font wrapped it to
// the box. Measuring and drawing use m_shown. Position, orientation and reference size meet in
// GetAnchor, on which both the drawing and the hit test rest. The setters for width and format do
// not wrap again, so a new width reaches the line breaks only with the next SetText.
constexpr int32_t DEFAULT_BOX = 200;

// Packs the width into the low and the height into the high 16 bits: 800x600 gives 600 * 65536 +
// 800 = 39322400. The casts to 16 bits keep the width from spilling into the height. Without
// graphics the result is 0.
uint32_t ScreenSize(const CGraphics* graphics) {
    int32_t width = 0, height = 0;
    if (graphics) graphics->GetResolution(width, height);
    return static_cast<uint32_t>(static_cast<uint16_t>(width)) |
           (static_cast<uint32_t>(static_cast<uint16_t>(height)) << 16);
}

}  // namespace

CGuiTextSprite::CGuiTextSprite(CGraphics* graphics, const std::string& fontName, const std::string& text,
                               const SGuiTextBoxPlacement& placement)
    : CSceneObject2D(ScreenSize(graphics)), m_graphics(graphics), m_placement(placement) {
    // The font must be found before the text is wrapped, since Wrapped returns the text unchanged
    // without one.
    m_font = graphics ? graphics->GetFont(fontName) : nullptr;
    m_shown = text.empty() || m_placement.fixedSize ? text : Wrapped(text, false);
    CSceneObject2D::SetText(text);
    if (m_placement.maxWidth == 0) m_placement.maxWidth = DEFAULT_BOX;
    if (m_placement.maxHeight == 0) m_placement.maxHeight = DEFAULT_BOX;
}

CGuiTextSprite::~CGuiTextSprite() = default;

std::string CGuiTextSprite::Wrapped(const std::string& text, bool alternate) const {
    if (!m_font) return text;
    std::string out;
    // The low half is read as a signed number, so 0xFFFF means -1. Wrapping uses this half only,
    // while GetSize and Draw use both.
    const int32_t border = static_cast<int16_t>(m_placement.borderSize & 0xFFFFu);
    m_font->WrapToBox(text, out, m_placement.maxWidth, m_placement.maxHeight, border, alternate, false);
    return out;
}

void CGuiTextSprite::SetText(const std::string& text, bool alternate) {
    m_shown = text.empty() || m_placement.fixedSize ? text : Wrapped(text, alternate);
    // The qualified name matters: this class's own one-argument SetText calls this method and
    // would recurse without end.
    CSceneObject2D::SetText(text);
}

void CGuiTextSprite::SetTextAndFont(CFontTypeBase* font, const std::string& text, int32_t format) {
    // A null font keeps the current one. The font is set before the text because the wrapping
    // measures with it.
    if (font) m_font = font;
    m_placement.format = format;
    SetText(text, false);
}

// Only the placement changes; the base node is not moved, so its world offset stays a separate
// part of the screen position. Negative coordinates survive the packing: -5 is stored as 0xFFFB
// and GetAnchor reads it back as -5.
void CGuiTextSprite::SetPosition(const CPoint& position) {
    m_placement.position = static_cast<uint32_t>(static_cast<uint16_t>(position.m_x)) |
                           (static_cast<uint32_t>(static_cast<uint16_t>(position.m_y)) << 16);
}

void CGuiTextSprite::GetAnchor(int32_t& x, int32_t& y) const {
    x = static_cast<int16_t>(m_placement.position & 0xFFFFu);
    y = static_cast<int16_t>(m_placement.position >> 16);
    // In an 800x600 reference, a centred text (format 2) with a box 200 wide on the centre anchor
    // gets the offset (400 - 100, 300). Position (0, 10) then gives (300, 310).
    int32_t offsetX = 0, offsetY = 0;
    GetOrientationAnchor(m_placement.orientation, m_placement.referenceWidth, m_placement.referenceHeight,
                         offsetX, offsetY);
    // A centred text on the centre anchor is centred by its box width.
    if (m_placement.orientation == GUI_CENTER && m_placement.format == 2) offsetX -= m_placement.maxWidth / 2;
    x += offsetX;
    y += offsetY;
}

void CGuiTextSprite::GetTextScreenPosition(float& x, float& y) const {
    int32_t anchorX = 0, anchorY = 0;
    GetAnchor(anchorX, anchorY);
    x = static_cast<float>(anchorX) + m_world.m[3][0];
    // World y grows upward and screen y downward, hence the minus: anchor 310 and world y 40 give
    // 270.
    y = static_cast<float>(anchorY) - m_world.m[3][1];
}

float CGuiTextSprite::Intersect(float x, float y, const CMatrix44& /*view*/, float /*vx*/, float /*vy*/,
                                float /*vz*/, int32_t /*value*/, int32_t /*mode*/) {
    if (m_placement.clickThrough) return 0.0f;
    float screenX = 0.0f, screenY = 0.0f;
    GetTextScreenPosition(screenX, screenY);
    const int32_t left = TruncateTo16(screenX);
    const int32_t top = TruncateTo16(screenY);
    // The box counts, not the text in it, so blank space below a short text is hit too. With left
    // 100 and width 200, x 101 to 299 is inside, while 100 and 300 are not.
    const bool inside =
        left < x && x < left + m_placement.maxWidth && top < y && y < top + m_placement.maxHeight;
    return inside ? 1.0f : 0.0f;
}

void CGuiTextSprite::GetSize(SPixelSize& out) const {
    int16_t width = 0, height = 0;
    if (m_font) {
        m_font->MeasureBox(m_shown, m_placement.maxWidth, m_placement.maxHeight,
                           static_cast<int16_t>(m_placement.borderSize & 0xFFFFu),
                           static_cast<int16_t>(m_placement.borderSize >> 16), width, height);
    }
    // A text 150 wide in a box of 200 reports 200. The height is the measured one and stays 0
    // without a font.
    out.width = static_cast<int16_t>(std::max<int32_t>(width, m_placement.maxWidth));
    out.height = height;
}

void CGuiTextSprite::Draw(CGraphics* /*graphics*/, platform::CRenderDevice* /*device*/,
                          const CMatrix44& /*world*/, float /*time*/, int32_t /*a*/, int32_t /*b*/) {
    if (!m_font || m_shown.empty()) return;
    // The anchor is applied here, in the sprite's own reference size (the font knows only the
    // screen's); the 2D pass has already moved the drawing to the node's place, so the point is the
    // anchor alone, a whole pixel.
    int32_t anchorX = 0, anchorY = 0;
    GetAnchor(anchorX, anchorY);
    STextDrawRequest request;
    request.text = m_shown;
    request.align = m_placement.format;
    // The orientation is already part of the point, so it is not passed on to be applied a second
    // time.
    request.anchor = 0;
    request.x = anchorX;
    request.y = anchorY;
    request.width = m_placement.maxWidth;
    request.height = m_placement.maxHeight;
    request.borderX = static_cast<int16_t>(m_placement.borderSize & 0xFFFFu);
    request.borderY = static_cast<int16_t>(m_placement.borderSize >> 16);
    // The font object can serve other texts too, so the pushed colour must be popped again after
    // drawing. The early return above comes before the push and keeps the pair balanced.
    m_font->PushColor(m_color);
    m_font->DrawText(request);
    m_font->PopColor();
}
