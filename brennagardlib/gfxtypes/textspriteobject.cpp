// CTextSpriteObject: the text texture of a GUI sprite, its quad, showing, hiding and the device's reset.
#include "brennagardlib/gfxtypes/textspriteobject.h"

#include <algorithm>

#include "brennagardlib/core/list.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/memorymeter.h"
#include "brennagardlib/gfxtypes/fonttypebase.h"
#include "brennagardlib/gfxtypes/spriteobject.h"
#include "brennagardlib/gfxtypes/textspritetype.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/vector2.h"
#include "brennagardlib/platform/renderdevice.h"

using namespace platform;

namespace {

// Keeps a text drawn by a font in a texture and shows it as one quad. The text setters, Show, the
// device reset and Draw lead to RenderTextBox, which only stores its arguments while the node is
// hidden, and otherwise loads the background, lets the font fill m_textTexture and calls
// BuildQuad. m_pendingRender marks a drawing still owed, so that it survives hiding and a lost
// device. Draw repairs a missing texture or quad before it uses them.
const char* const SOURCE = "textspriteobject";
const char* const DEFAULT_EFFECT = "gfx\\FX\\buttonstate.fx";

}  // namespace

// Without a graphics object the node gets no effect and no listener entry, and Draw then returns
// early. The effect of the type wins over the default one.
CTextSpriteObject::CTextSpriteObject(uint32_t referenceSize, CTextSpriteType* type)
    : CSceneObject2D(referenceSize), m_type(type), m_quad(false, CPrimitivesContainer::TRIANGLE_STRIP) {
    m_graphics = type->GetGraphics() ? type->GetGraphics() : CGraphics::GetInstance();
    if (m_graphics) {
        m_graphics->AddDeviceListener(this);
        m_spriteEffect = type->GetEffect();
        if (m_spriteEffect == nullptr) {
            CEffectHandler& effects = m_graphics->GetEffectHandler();
            m_spriteEffect = effects.GetEffect(
                effects.LoadEffect(DEFAULT_EFFECT, "ButtonEffect", m_graphics->GetDevice()));
        }
        m_projection = m_graphics->Get2DProjection();
    }
    m_effect = m_spriteEffect;
    m_name = "up";
}

// The graphics object must still exist here: the background slot goes back to its texture handler,
// and the listener entry is removed so that no device event reaches a deleted node.
CTextSpriteObject::~CTextSpriteObject() {
    ReleaseBackground();
    ReleaseTextTexture();
    m_quad.Release();
    if (m_graphics) m_graphics->RemoveDeviceListener(this);
}

const std::string& CTextSpriteObject::GetLabel() const { return m_type->GetClickSound(); }

CGfxType* CTextSpriteObject::GetGfxType() const { return m_type; }

CRenderTexture* CTextSpriteObject::GetBackground() const {
    return m_graphics ? m_graphics->GetTextureHandler().GetTexture(m_backgroundSlot) : nullptr;
}

// SetValue only stores the number. The technique name follows when this runs, so it belongs after
// SetValue.
void CTextSpriteObject::SetState() { m_name = CSpriteObject::TechniqueOfState(m_state); }

// A slot of -1 means no background is loaded. The name is kept, and RenderTextBox loads it again
// when it finds the slot negative.
void CTextSpriteObject::ReleaseBackground() {
    if (m_graphics && m_backgroundSlot >= 0) m_graphics->GetTextureHandler().ReleaseTexture(m_backgroundSlot);
    m_backgroundSlot = -1;
    m_backgroundWidth = m_backgroundHeight = 0;
}

void CTextSpriteObject::ReleaseTextTexture() {
    if (m_textTexture) m_textTexture->Release();
    m_textTexture = nullptr;
}

void CTextSpriteObject::RenderTextBox(CGraphics* graphics, const std::string& text,
                                      const std::string& fontName, const std::string& backgroundName,
                                      int32_t width, int32_t height, int32_t borderX, int32_t borderY,
                                      int32_t format, bool fixedBox) {
    // Set before anything can return: a hidden node, no graphics or an unknown font all leave the
    // drawing owed. Only a texture from the font clears it.
    m_pendingRender = true;
    if (graphics) m_graphics = graphics;
    // An empty name falls back on the texture file of the type. If that is empty too, the text has
    // no background.
    const std::string& chosen = backgroundName.empty() ? m_type->GetTextureFile() : backgroundName;
    if (!m_shown) {
        // Drawing waits for Show.
        m_text = text;
        m_fontName = fontName;
        m_fixed = fixedBox;
        m_boxWidth = width;
        m_boxHeight = height;
        m_format = format;
        m_borderX = borderX;
        m_borderY = borderY;
        m_frames = static_cast<int32_t>(m_type->GetFrameCount());
        ReleaseBackground();
        m_backgroundName = chosen;
        return;
    }
    if (m_graphics == nullptr) return;
    // Show, Draw and OnResetDevice pass the node's own strings by reference, so these may be
    // assignments of a string to itself, which change nothing.
    m_text = text;
    m_fontName = fontName;
    m_fixed = fixedBox;
    m_format = format;
    bool backgroundChanged = false;
    // The same background is not loaded twice. A node without one passes this test each time, as
    // its slot stays -1: it loads nothing but still counts as changed.
    if (chosen != m_backgroundName || m_backgroundSlot < 0) {
        ReleaseBackground();
        m_backgroundName = chosen;
        if (!m_backgroundName.empty()) {
            CTextureHandler& textures = m_graphics->GetTextureHandler();
            m_backgroundSlot = textures.LoadTexture(m_backgroundName, true, false);
            const STextureSize size = textures.GetTextureSize(m_backgroundSlot);
            m_backgroundWidth = size.width;
            m_backgroundHeight = size.height;
        }
        backgroundChanged = true;
    }
    // With no background the stored box is used in place of the width and height passed in.
    if (m_backgroundName.empty()) {
        width = m_boxWidth;
        height = m_boxHeight;
    }
    m_boxWidth = width;
    m_boxHeight = height;
    m_borderX = borderX;
    m_borderY = borderY;
    m_frames = static_cast<int32_t>(m_type->GetFrameCount());
    CFontTypeBase* font = m_graphics->GetFont(fontName);
    if (font == nullptr) {
        // Nothing can draw the text: the texture drawn last stays.
        Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
            << "Unknown font \"" << fontName << "\" for a text sprite" << std::endl;
        // m_pendingRender is still set, so a later reset, or a Hide and Show, tries the font
        // again.
        return;
    }
    STextTextureRequest request;
    // The texture held now is handed over with the request. After the font call only the pointer
    // it returns counts.
    request.texture = m_textTexture;
    request.boxWidth = m_backgroundWidth;
    request.boxHeight = m_backgroundHeight;
    request.background = GetBackground();
    request.imageWidth = m_backgroundWidth;
    request.imageHeight = m_backgroundHeight;
    request.borderX = borderX;
    request.borderY = borderY;
    request.format = format;
    request.textureWidth = request.textureHeight = 64;
    if (m_frames > 1) {
        // Each frame is the box width divided by the frames (the background holds them side by side).
        const int32_t frameWidth = static_cast<int16_t>(m_backgroundWidth / m_frames);
        request.text = text;
        request.width = frameWidth;
        request.height = m_backgroundHeight;
        request.fixedBox = true;
        request.frames = m_frames;
        m_textTexture = font->RenderToTexture(request);
        // Counts whole frames only: a background 256 wide with 3 frames gives frames of 85 and a
        // sprite width of 255, which GetSize and BuildQuad divide back to 85.
        m_spriteWidth = m_frames * frameWidth;
        m_spriteHeight = m_backgroundHeight;
        // Without a background the sprite size is 0, so it is raised to 1 before the power of two
        // is taken.
        m_textureWidth =
            static_cast<int32_t>(NextPowerOfTwo(static_cast<uint32_t>(std::max(m_spriteWidth, 1))));
        m_textureHeight =
            static_cast<int32_t>(NextPowerOfTwo(static_cast<uint32_t>(std::max(m_spriteHeight, 1))));
    } else {
        std::string shortened = text;
        // A side of 0 means the side of the background less one border: 200 by 50 with borders 8
        // and 4 gives 192 by 46. Only the local values change. The stored box keeps its 0, so
        // another background is measured afresh.
        if (fixedBox && !m_backgroundName.empty() && (width == 0 || height == 0)) {
            if (height == 0) height = m_backgroundHeight - borderY;
            if (width == 0) width = m_backgroundWidth - borderX;
        }
        if (fixedBox && height != 0) font->FitToBox(text, shortened, width, height, borderX, borderY);
        // Only the request gets the shortened text. m_text keeps the whole one, which SetText
        // compares with and later drawings start from.
        request.text = shortened;
        request.width = width;
        request.height = height;
        request.fixedBox = fixedBox;
        request.nineSlice = !fixedBox;
        m_textTexture = font->RenderToTexture(request);
        // The sizes are read back from the request after the font call, as they are the ones the
        // quad must match.
        m_spriteWidth = request.boxWidth;
        m_spriteHeight = request.boxHeight;
        m_textureWidth = request.textureWidth;
        m_textureHeight = request.textureHeight;
        if (backgroundChanged) SetPosition(CPoint(static_cast<int32_t>(m_x), static_cast<int32_t>(m_y)));
    }
    if (m_textTexture) m_pendingRender = false;
    BuildQuad();
}

void CTextSpriteObject::SetTextBox(const std::string& text, const std::string& fontName,
                                   const std::string& backgroundName, int32_t width, int32_t height,
                                   int32_t borderX, int32_t borderY, int32_t format, bool fixedBox) {
    RenderTextBox(m_graphics, text, fontName, backgroundName, width, height, borderX, borderY, format,
                  fixedBox);
}

bool CTextSpriteObject::SetText(const std::string& text) {
    // With nothing to draw now (hidden, no graphics, no font name or the same text) the base class
    // takes the text.
    if (!m_shown || m_graphics == nullptr || text == m_text || m_fontName.empty())
        return CSceneObject2D::SetText(text);
    const std::string background = m_backgroundName;
    RenderTextBox(m_graphics, text, m_fontName, background, m_boxWidth, m_boxHeight, m_borderX, m_borderY,
                  m_format, m_fixed);
    return true;
}

void CTextSpriteObject::SetTextWithFont(int32_t, const std::string& text, CFontTypeBase* font,
                                        int32_t format) {
    // Without a font the stored name is used again. The format and the fixed box passed below are
    // stored too, so later SetText calls keep them.
    const std::string fontName = font ? font->GetName() : m_fontName;
    const std::string background = m_backgroundName;
    RenderTextBox(m_graphics, text, fontName, background, m_boxWidth, m_boxHeight, m_borderX, m_borderY,
                  format, true);
}

void CTextSpriteObject::Show() {
    const bool wasHidden = !m_shown;
    // Must be set before RenderTextBox runs, which would otherwise only store its arguments again.
    m_shown = true;
    if (wasHidden && m_pendingRender) {
        // The background is loaded again with the text.
        const std::string background = m_backgroundName;
        // The name was copied first because RenderTextBox takes it by reference: clearing the
        // member would empty the argument as well.
        ReleaseBackground();
        m_backgroundName.clear();
        RenderTextBox(m_graphics, m_text, m_fontName, background, m_boxWidth, m_boxHeight, m_borderX,
                      m_borderY, m_format, m_fixed);
    }
}

void CTextSpriteObject::Hide() {
    m_shown = false;
    ReleaseBackground();
    // A node with no texture keeps its flag as it was: a drawing already owed stays owed, and one
    // never asked for is not made up.
    if (m_textTexture) {
        ReleaseTextTexture();
        m_pendingRender = true;
    }
}

// The text texture is a render target in the default pool, which under Direct3D 9 rules must be
// released before the device can reset. m_lost keeps BuildQuad from making a new vertex buffer in
// the meantime.
void CTextSpriteObject::OnLostDevice() {
    m_lost = true;
    m_quad.Release();
    if (m_textTexture) {
        ReleaseTextTexture();
        m_pendingRender = true;
    }
}

void CTextSpriteObject::OnResetDevice() {
    // Cleared first, since BuildQuad does nothing while it is set.
    m_lost = false;
    // A reset may come with a new back-buffer size (a resized window).
    if (m_graphics) m_projection = m_graphics->Get2DProjection();
    // A hidden node waits for its Show. A quad not rebuilt here is made by the next Draw.
    if (m_shown && m_pendingRender)
        RenderTextBox(m_graphics, m_text, m_fontName, m_backgroundName, m_boxWidth, m_boxHeight, m_borderX,
                      m_borderY, m_format, m_fixed);
}

void CTextSpriteObject::GetSize(SPixelSize& out) const {
    out.width = static_cast<int16_t>(m_spriteWidth /
                                     std::max<int32_t>(static_cast<int32_t>(m_type->GetFrameCount()), 1));
    out.height = static_cast<int16_t>(m_spriteHeight);
}

// Measures the text without drawing it. When the font is unknown, out keeps what the caller put in
// it.
SPixelSize& CTextSpriteObject::QuerySize(SPixelSize& out) const {
    CFontTypeBase* font = m_graphics ? m_graphics->GetFont(m_fontName) : nullptr;
    if (font) font->MeasureBox(m_text, m_boxWidth, m_boxHeight, m_borderX, m_borderY, out.width, out.height);
    return out;
}

void CTextSpriteObject::SetClipRightBottom(int32_t right, int32_t bottom) {
    // Clips are stored in 16 bits, so they must lie between 0 and 65535. The quad is rewritten at
    // once.
    m_clipRight = static_cast<uint16_t>(right);
    m_clipBottom = static_cast<uint16_t>(bottom);
    BuildQuad();
}

void CTextSpriteObject::SetClipLeftTop(int32_t left, int32_t top) {
    m_clipLeft = static_cast<uint16_t>(left);
    m_clipTop = static_cast<uint16_t>(top);
    BuildQuad();
}

void CTextSpriteObject::SetSource(void* source) {
    // The pair is kept for callers; the quad does not depend on it.
    const uintptr_t value = reinterpret_cast<uintptr_t>(source);
    // The argument carries two 16-bit numbers in its low 32 bits: 0x00020005 stores 5 first and 2
    // second.
    m_source[0] = static_cast<uint16_t>(value & 0xFFFF);
    m_source[1] = static_cast<uint16_t>((value >> 16) & 0xFFFF);
    BuildQuad();
}

void CTextSpriteObject::BuildQuad() {
    if (m_graphics == nullptr || m_graphics->GetDevice() == nullptr || m_lost) return;
    const int32_t frames = std::max<int32_t>(static_cast<int32_t>(m_type->GetFrameCount()), 1);
    const int32_t frameWidth = m_spriteWidth / frames;
    const float Wt = static_cast<float>(std::max(m_textureWidth, 1));
    const float Ht = static_cast<float>(std::max(m_textureHeight, 1));
    const int32_t W1 = frameWidth - m_clipRight;
    const int32_t H1 = m_spriteHeight - m_clipTop;
    // A frame that is empty or clipped away writes nothing, and the vertices written last stay.
    if (H1 <= 0 || W1 <= 0 || frameWidth <= m_clipLeft) return;
    // Texture coordinates are shares of the whole texture, which may be larger than the sprite. A
    // single frame of 100 by 20 in a texture of 128 by 32, unclipped, spans u 0 to 0.78125 and v 0
    // to 0.625.
    float u0 = m_clipLeft / Wt;
    float v0 = m_clipTop / Ht;
    float dv = (m_spriteHeight - m_clipBottom) / Ht - v0;
    const float du = ((m_spriteWidth - m_clipRight) / Wt - u0) / static_cast<float>(frames);
    // OpenGL keeps the rows of a texture drawn into from the bottom up: its top row is at v = 1.
    if (m_graphics->GetDevice()->GetBackend() == ERenderBackend::OpenGl) {
        // With the same sizes v now runs from 1 at the top to 0.375 at the bottom.
        v0 = 1.0f - v0;
        dv = -dv;
    }
    // Edges half a pixel before the pixels they bound, as the 2D layer's quads lie.
    const float left = m_clipLeft - 0.5f, right = static_cast<float>(W1) - 0.5f;
    // Here y grows upwards: a height of 20 without clips gives 0.5 to 20.5. The bottom clip raises
    // the lower edge and the top clip lowers the upper one.
    const float bottom = m_clipBottom + 0.5f, top = static_cast<float>(H1) + 0.5f;
    // Strip order: the two triangles share the edge from left top to right bottom, so swapping
    // corners would break the quad.
    const SVertex corners[4] = {{left, bottom, 1.0f, u0, v0 + dv},
                                {left, top, 1.0f, u0, v0},
                                {right, bottom, 1.0f, u0 + du, v0 + dv},
                                {right, top, 1.0f, u0 + du, v0}};
    // The buffer is made once and rewritten on each change. It is missing after a lost device or a
    // failed lock.
    if (m_quad.GetVertexBuffer() == nullptr)
        m_quad.CreateVertices(m_graphics->GetDevice(), 4, sizeof(SVertex), FVF_XYZ | FVF_TEX1, false, false);
    SVertex* vertices = static_cast<SVertex*>(m_quad.LockVertices());
    if (vertices == nullptr) {
        // Dropping the buffer makes the next Draw build the quad again.
        m_quad.Release();
        return;
    }
    std::copy(corners, corners + 4, vertices);
    m_quad.UnlockVertices();
}

void CTextSpriteObject::Draw(CGraphics*, CRenderDevice* device, const CMatrix44& world, float, int32_t,
                             int32_t) {
    // A shown node with text but no texture tries again on each Draw until the font gives one.
    // Format 0 and the fixed box become the stored values.
    if (m_textTexture == nullptr && m_shown && !m_text.empty()) {
        RenderTextBox(m_graphics, m_text, m_fontName, m_backgroundName, m_boxWidth, m_boxHeight, m_borderX,
                      m_borderY, 0, true);
    }
    if (m_textTexture == nullptr || m_spriteEffect == nullptr) return;
    if (m_quad.GetVertexBuffer() == nullptr) BuildQuad();
    const CMatrix44 matrix = CentredMatrix(world, static_cast<float>(m_spriteHeight)) * m_projection;
    m_spriteEffect->SetMatrix("WorldViewProjectionMatrix", matrix.Data());
    m_spriteEffect->SetTexture("tex0", m_textTexture);
    m_spriteEffect->SetFloat("vXOffset", 0.0f);
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_spriteEffect->SetVector("Color", white);
    // Hands the values set above to a pass that has already begun, so it stands after them and
    // before the quad is drawn.
    m_spriteEffect->CommitChanges();
    m_quad.Draw(device ? device : m_graphics->GetDevice());
}

// A plain box test in whole pixels that ignores the matrix. The left and top edges count, the
// right and bottom do not: at x 10 and width 50 the hits are 10 to 59.
float CTextSpriteObject::Intersect(float x, float y, const CMatrix44&, float, float, float, int32_t,
                                   int32_t) {
    CVector2 position;
    GetScreenPosition(position);
    SPixelSize size;
    GetSize(size);
    const int32_t px = TruncateTo16(position.x), py = TruncateTo16(position.y);
    const int32_t hx = TruncateTo16(x), hy = TruncateTo16(y);
    return (hx >= px && hx < px + size.width && hy >= py && hy < py + size.height) ? 1.0f : 0.0f;
}
