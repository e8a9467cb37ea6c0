/*
 * Loads a sprite's effect and texture, lays its quad out and draws one frame of it. The texture
 * arrives either in Load or with the first AddRef, and both ways end in TakeTexture, which stores
 * the size that the layout and the hit tests work from. DrawFrame compares the scale in the world
 * matrix with the last one and has BuildQuad rewrite the vertices when it differs. The vertices
 * cover the first frame only, and the effect shifts the texture coordinates to the frame wanted.
 * Losing or remaking the vertex buffer resets the stored scale or leads to a rebuild on the next
 * layout.
 */
#include "brennagardlib/gfxtypes/spritetype.h"

#include "brennagardlib/core/list.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/memorymeter.h"
#include "brennagardlib/gfxtypes/spriteobject.h"
#include "brennagardlib/graphics/gfxmath.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"

using namespace platform;

namespace {

const char* const SOURCE = "spritetype";

// The texture coordinates of the four strip corners for each quarter-turn code.
struct SCorner {
    bool right;
    bool top;
};
// Rows are rotation codes; columns follow the strip order lower left, upper left, lower right,
// upper right. Row 0 is upright. In row 1 the lower left corner shows the image's top left and the
// upper left its top right, a quarter turn counterclockwise; row 2 is the half turn and row 3 a
// quarter turn clockwise.
const SCorner ROTATIONS[4][4] = {
    {{false, false}, {false, true}, {true, false}, {true, true}},
    {{false, true}, {true, true}, {false, false}, {true, false}},
    {{true, true}, {true, false}, {false, true}, {false, false}},
    {{true, false}, {false, false}, {true, true}, {false, true}},
};

// Level 0's format; FMT_UNKNOWN without a texture.
ERenderFormat LevelZeroFormat(CRenderTexture* texture) {
    SResourceDesc desc;
    if (texture == nullptr || RenderFailed(texture->GetLevelDesc(0, desc))) return FMT_UNKNOWN;
    return desc.format;
}

}  // namespace

CSpriteType::CSpriteType(CGraphics* graphics)
    : m_graphics(graphics), m_quad(false, CPrimitivesContainer::TRIANGLE_STRIP) {
    // The 2D layer's projection, so that a sprite drawn through its effect covers the pixels a quad drawn
    // through the device's 2D transforms would.
    if (graphics != nullptr)
        m_projection = graphics->Get2DProjection();
    else
        MatrixOrthoRH(m_projection, 0.0f, 0.0f, 0.0f, 1.0f);
}

CSpriteType::~CSpriteType() { m_quad.Release(); }

void CSpriteType::ReadField(CParser& parser, int keyId) {
    typedef CSpriteType S;
    // The table is static, so it is built on the first call and shared by the sprite types; the
    // handlers therefore get the object as an argument. Keys not listed go to the base class
    // through the KEY_ANY entry.
    static const CKeyTable<S> KEYS(
        {{TOKEN_NO_OF_FRAMES, KEY_VALUE, [](S& s, CParser& p) { p.ReadUnsigned(s.m_frameCount); }},
         {TOKEN_TEXTURE_FILE, KEY_VALUE, [](S& s, CParser& p) { p.ReadString(s.m_textureFile); }},
         {TOKEN_DEFAULT_ANIMATION_TIME, KEY_VALUE,
          [](S& s, CParser& p) { p.ReadFloat(s.m_defaultAnimationTime); }},
         {TOKEN_EFFECT_FILE, KEY_VALUE, [](S& s, CParser& p) { p.ReadString(s.m_effectFile); }},
         {TOKEN_TRANSPARENCECHECK, KEY_VALUE,
          [](S& s, CParser& p) {
              p.ReadBool(s.m_transparenceCheck);
              // Set even when the file says false, so that a later default cannot override the
              // file's choice.
              s.m_explicitTransparenceCheck = true;
          }},
         {TOKEN_CLICKSOUND, KEY_VALUE, [](S& s, CParser& p) { p.ReadString(s.m_clickSound); }},
         {TOKEN_ALLWAYSTRANSPARENT, KEY_VALUE, [](S& s, CParser& p) { p.ReadBool(s.m_allwaysTransparent); }}},
        {KEY_ANY, [](S& s, CParser& p) { s.CGfxType::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CSpriteType::Load(CGraphics& graphics) {
    // AddRef and Release do nothing while this pointer is null, so it has to be set before
    // instances are shown.
    m_graphics = &graphics;
    if (m_effectFile.empty()) m_effectFile = "gfx\\FX\\buttonstate.fx";
    CEffectHandler& effects = graphics.GetEffectHandler();
    m_effect = effects.GetEffect(effects.LoadEffect(m_effectFile, m_effectFile, graphics.GetDevice()));
    m_stateName = "up";
    // Without norefcount the texture waits for the first AddRef; only the effect is bound here.
    if (!m_noRefCount) return;
    const int32_t slot = graphics.GetTextureHandler().LoadTexture(m_textureFile, true, false);
    TakeTexture(slot);
    if (m_texture == nullptr) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Error initialising texture: " << m_textureFile << " for spritetype " << m_name << std::endl;
    }
}

void CSpriteType::Unload(CGraphics& graphics) {
    if (!m_noRefCount) return;
    if (m_textureSlot != -1) graphics.GetTextureHandler().ReleaseTexture(m_textureSlot);
    // The slot's texture may be gone with its last reference: forget it with the slot.
    ForgetTexture();
}

void CSpriteType::AddRef() {
    if (m_noRefCount || m_graphics == nullptr) return;
    // A type drawing only textures of its own keys (a shield's mask and overlay) asks the cache for none.
    const int32_t slot =
        m_textureFile.empty() ? -1 : m_graphics->GetTextureHandler().LoadTexture(m_textureFile, true, false);
    // The cache is asked on every counted call, so that each Release has a cache reference to give
    // back, but only the call that brings the count to 1 stores the texture.
    CGfxType::AddRef();
    if (m_refCount == 1) TakeTexture(slot);
}

void CSpriteType::Release() {
    // A release without a matching AddRef holds no cache reference to give back.
    if (m_noRefCount || m_graphics == nullptr || m_refCount == 0) return;
    // The stored slot is preferred; the lookup by file name serves a type that has references but
    // no slot stored.
    const int32_t slot =
        m_textureSlot != -1 ? m_textureSlot : m_graphics->GetTextureHandler().GetSlot(m_textureFile);
    if (slot != -1) m_graphics->GetTextureHandler().ReleaseTexture(slot);
    CGfxType::Release();
    // Comes last because the slot is still needed above, and other references may still be drawing
    // with the texture.
    if (m_refCount == 0) ForgetTexture();
}

void CSpriteType::TakeTexture(int32_t slot) {
    CTextureHandler& textures = m_graphics->GetTextureHandler();
    m_textureSlot = slot;
    m_texture = textures.GetTexture(slot);
    const STextureSize size = textures.GetTextureSize(slot);
    m_textureWidth = size.width;
    m_textureHeight = size.height;
    const ERenderFormat format = LevelZeroFormat(m_texture);
    if (m_transparenceCheck && (format == FMT_DXT1 || format == FMT_DXT5)) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Texture " << m_textureFile << " have forbidden compression, have you tried DXT3?"
            << std::endl;
        // With the check off, the sprite's whole rectangle takes clicks unless it is marked as
        // always transparent.
        m_transparenceCheck = false;
    }
}

void CSpriteType::ForgetTexture() {
    m_textureSlot = -1;
    m_texture = nullptr;
    m_textureWidth = 0;
    m_textureHeight = 0;
}

bool CSpriteType::IsPointInside(const CPoint& point, const CPoint& origin, float scale) const {
    // A negative x or y wraps to a large value here, -1 to 65535, and so normally falls past the
    // far edge. The near edges are included and the far ones not: an origin of 10 and a width of
    // 32 accept 10 to 41.
    const uint16_t x = static_cast<uint16_t>(point.m_x);
    const uint16_t y = static_cast<uint16_t>(point.m_y);
    const int16_t originX = static_cast<int16_t>(origin.m_x);
    const int16_t originY = static_cast<int16_t>(origin.m_y);
    const float width = static_cast<float>(m_textureWidth) * scale / static_cast<float>(Frames());
    const float height = static_cast<float>(m_textureHeight) * scale;
    return originX <= x && static_cast<float>(x) < static_cast<float>(originX) + width && originY <= y &&
           static_cast<float>(y) < static_cast<float>(originY) + height;
}

void CSpriteType::GetSize(SPixelSize& out) const {
    out.width = static_cast<int16_t>(m_textureWidth);
    out.height = static_cast<int16_t>(m_textureHeight);
}

void CSpriteType::GetFrameSize(float scale, SPixelSize& out) const {
    // The scale is applied before the division and the result is cut to whole pixels: 256 wide
    // with 4 frames at scale 0.5 gives 32.
    out.width = static_cast<int16_t>(static_cast<float>(m_textureWidth) * scale / Frames());
    out.height = static_cast<int16_t>(static_cast<float>(m_textureHeight) * scale);
}

bool CSpriteType::IsPixelTransparent(const CPoint& point, int32_t frame) const {
    if (m_allwaysTransparent || m_texture == nullptr) return true;
    if (!m_transparenceCheck) return false;
    // DXT1 and DXT5 have no alpha a click may trust (the check is turned off for them when they load).
    const ERenderFormat format = LevelZeroFormat(m_texture);
    // Tested again because SetTransparenceCheckDefault can turn the check back on after
    // TakeTexture has cleared it.
    if (format == FMT_DXT1 || format == FMT_DXT5) return false;
    // The point is taken as the signed 16-bit values the GUI keeps, the frame as unsigned 16 bits.
    return CTextureHandler::IsTexelTransparent(m_texture, static_cast<int16_t>(point.m_x),
                                               static_cast<int16_t>(point.m_y), static_cast<uint16_t>(frame),
                                               static_cast<int32_t>(Frames()), m_textureWidth);
}

void CSpriteType::SetTransparenceCheckDefault(bool check) {
    if (!m_explicitTransparenceCheck) m_transparenceCheck = check;
}

CSceneObject2D* CSpriteType::CreateObject(uint32_t referenceSize) {
    return new CSpriteObject(referenceSize, this);
}

void CSpriteType::OnResetDevice() {
    // The screen size may have changed with the reset, so the projection is fetched again. The new
    // buffer has no vertices until the next layout.
    if (m_graphics != nullptr) m_projection = m_graphics->Get2DProjection();
    CreateQuad();
}

void CSpriteType::CreateQuad() {
    // No positive scale equals -1, so the next DrawFrame at such a scale writes the vertices.
    m_lastScale = -1.0f;
    m_quad.Release();
    if (m_graphics == nullptr || m_graphics->GetDevice() == nullptr) return;
    // Four vertices for a strip of two triangles. The format flags must match SVertex: three
    // floats of position and two of texture coordinates.
    m_quad.CreateVertices(m_graphics->GetDevice(), 4, sizeof(SVertex), FVF_XYZ | FVF_TEX1, true, false);
}

void CSpriteType::BuildQuad() {
    if (m_quad.GetVertexBuffer() == nullptr) {
        // Making the buffer forgets the scale; the quad asked for is still built for it.
        const float scale = m_lastScale;
        CreateQuad();
        m_lastScale = scale;
    }
    const uint32_t width = static_cast<uint32_t>(m_textureWidth);
    const uint32_t height = static_cast<uint32_t>(m_textureHeight);
    // The image is taken to fill the upper left part of a surface with power-of-two sides, so
    // coordinates are divided by those sides. An image 100 wide on a surface of 128 ends at u =
    // 0.78125; with 4 frames and no clips, m_frameWidth is 0.1953125.
    const float w2 = static_cast<float>(NextPowerOfTwo(width));
    const float h2 = static_cast<float>(NextPowerOfTwo(height));
    const uint32_t frames = Frames();
    const float ul = m_clipLeft / w2;
    m_frameWidth = ((static_cast<float>(width) - m_clipRight) / w2 - ul) / static_cast<float>(frames);
    const float vt = m_clipTop / h2;
    const float vb = (static_cast<float>(height) - m_clipBottom) / h2;
    const float ur = ul + m_frameWidth;
    const uint32_t frameWidth = width / frames;
    const float quadHeight = (static_cast<float>(height) - m_clipTop) * m_lastScale;
    const float quadWidth = (static_cast<float>(frameWidth) - m_clipRight) * m_lastScale;
    // A stored scale of -1 makes the height negative, so a SetRotation before the first draw
    // normally stops here; DrawFrame calls again with the real scale. m_frameWidth has already
    // been updated at this point.
    if (quadHeight <= 0.0f || quadWidth < 0.0f || frameWidth == m_clipLeft) return;
    SVertex* vertices = static_cast<SVertex*>(m_quad.LockVertices());
    if (vertices == nullptr) return;
    // The edges lie half a pixel before the pixels they bound, in screen terms: left of the first column
    // (-0.5) and above the first row. The quad's y grows upwards, so above is +0.5 (at -0.5 the sprite
    // covered the row below its own and left its first row empty).
    const float xs[4] = {-0.5f, -0.5f, quadWidth - 0.5f, quadWidth - 0.5f};
    // A frame of 32 by 32 at scale 1 without clips spans x from -0.5 to 31.5 and y from 0.5 to
    // 32.5.
    const float ys[4] = {m_clipBottom + 0.5f, quadHeight + 0.5f, m_clipBottom + 0.5f, quadHeight + 0.5f};
    const int32_t code = static_cast<int32_t>(m_rotation);
    // A code outside 0 to 3 is drawn upright instead of reading past the table.
    const SCorner* corners = ROTATIONS[(code >= 0 && code < 4) ? code : 0];
    for (int i = 0; i < 4; ++i) {
        vertices[i] = {xs[i], ys[i], 1.0f, corners[i].right ? ur : ul, corners[i].top ? vt : vb};
    }
    m_quad.UnlockVertices();
}

void CSpriteType::SetRotation(float rotation) {
    // Instances push their code before each draw, so an unchanged one must not cost a rewrite of
    // the vertex buffer.
    if (rotation == m_rotation) return;
    m_rotation = rotation;
    BuildQuad();
}

// Only stores the clips; the vertices take them up at the next BuildQuad. The same holds for
// SetTextureOffset2.
void CSpriteType::SetTextureOffset(uint16_t right, uint16_t bottom) {
    m_clipRight = right;
    m_clipBottom = bottom;
}

void CSpriteType::SetTextureOffset2(uint16_t left, uint16_t top) {
    m_clipLeft = left;
    m_clipTop = top;
}

void CSpriteType::Draw2D(const SGfxDrawArgs& args) {
    // Without an instance, -1 leaves the frame given in the arguments in force.
    const int32_t frameOverride = args.m_instance != nullptr ? args.m_instance->GetFrame() : -1;
    DrawFrame(args, static_cast<uint16_t>(args.m_a), nullptr, frameOverride);
}

void CSpriteType::DrawFrame(const SGfxDrawArgs& args, uint16_t frame, CRenderTexture* texture,
                            int32_t frameOverride) {
    if (args.m_world == nullptr) return;
    CMatrix44 world = *args.m_world;
    if (world(3, 3) != m_lastScale) {
        // Stored before the call because BuildQuad sizes the quad from m_lastScale.
        m_lastScale = world(3, 3);
        BuildQuad();
    }
    // Turns the 1-based number into an index and wraps it: frame 6 of 4 gives 5 % 4 = 1, the
    // second frame. An override below is not wrapped, so it must lie within the frame count.
    m_frame = static_cast<int32_t>((static_cast<uint32_t>(frame) - 1u) % Frames());
    if (frameOverride == 0) m_frame = 0;
    if (frameOverride > 0) m_frame = frameOverride - 1;
    if (m_effect == nullptr) return;
    // The quad is already scaled in its vertices; left in the matrix, the scale would also change
    // w and with it the projected size.
    world(3, 3) = 1.0f;
    const CMatrix44 matrix = world * m_projection;
    m_effect->SetMatrix("WorldViewProjectionMatrix", matrix.Data());
    if (texture == nullptr) texture = m_texture;
    if (texture == nullptr) return;
    m_effect->SetTexture("tex0", texture);
    float colour[4] = {1.0f, 1.0f, 1.0f, m_alpha};
    // White stands for no tint and keeps the type's alpha; any other colour brings its own alpha,
    // and m_alpha is not used.
    if (!m_color.IsWhite()) {
        colour[0] = m_color.GetRed();
        colour[1] = m_color.GetGreen();
        colour[2] = m_color.GetBlue();
        colour[3] = m_color.GetAlpha();
    }
    m_effect->SetVector("Color", colour);
    // The quad's coordinates cover frame 0, so frame index 2 with a width of 0.1953125 shifts u by
    // 0.390625.
    m_effect->SetFloat("vXOffset", m_frameWidth * static_cast<float>(m_frame));
    m_effect->CommitChanges();
    // Without a device in the arguments, m_graphics must not be null.
    CRenderDevice* device = args.m_device != nullptr ? args.m_device : m_graphics->GetDevice();
    m_quad.Draw(device);
}
