/*
 * Fills an area with copies of one frame from a strip texture whose frames lie side by side,
 * building a fresh triangle list for every draw. Load has to run before drawing, because Draw2D
 * derives the tile size from the texture size stored there. The area comes from the script or from
 * SetSize, and FrameIndex chooses the frame that all tiles of a draw show.
 */
#include "brennagardlib/gfxtypes/resizeablespritetype.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "brennagardlib/core/list.h"
#include "brennagardlib/gfxtypes/resizeablespriteobject.h"
#include "brennagardlib/gfxtypes/texturedquad.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"

using namespace platform;

CResizeableSpriteType::CResizeableSpriteType(CGraphics* graphics) : m_graphics(graphics) {}

void CResizeableSpriteType::ReadField(CParser& parser, int keyId) {
    typedef CResizeableSpriteType R;
    // The table is built on the first call and shared by all types of this class, so its handlers
    // take the object as a parameter. Keys it does not list go to CGfxType::ReadField.
    static const CKeyTable<R> KEYS(
        {{TOKEN_TEXTURE_FILE, KEY_VALUE, [](R& t, CParser& p) { p.ReadString(t.m_textureFile); }},
         {TOKEN_NO_OF_FRAMES, KEY_VALUE, [](R& t, CParser& p) { p.ReadUnsigned(t.m_frameCount); }},
         {TOKEN_DEFAULT_ANIMATION_TIME, KEY_VALUE,
          [](R& t, CParser& p) { p.ReadFloat(t.m_defaultAnimationTime); }},
         {TOKEN_SIZE, KEY_BLOCK, [](R& t, CParser& p) { p.ReadIntPoint(t.m_width, t.m_height); }}},
        {KEY_ANY, [](R& t, CParser& p) { t.CGfxType::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CResizeableSpriteType::Load(CGraphics& graphics) {
    m_graphics = &graphics;
    CTextureHandler& textures = graphics.GetTextureHandler();
    m_textureSlot = textures.LoadTexture(m_textureFile, true, false);
    const STextureSize size = textures.GetTextureSize(m_textureSlot);
    m_textureWidth = size.width;
    m_textureHeight = size.height;
}

void CResizeableSpriteType::Unload(CGraphics& graphics) {
    if (m_textureSlot >= 0) graphics.GetTextureHandler().ReleaseTexture(m_textureSlot);
    // With the slot at -1 a second Unload releases nothing and Draw2D binds a null texture.
    m_textureSlot = -1;
}

bool CResizeableSpriteType::IsPointInside(const CPoint& point, const CPoint& origin, float) const {
    return IsInsideArea(point, origin, m_width, m_height, false);
}

void CResizeableSpriteType::GetSize(SPixelSize& out) const {
    // This is the whole strip with all its frames, not the tiled area that GetWidth and GetHeight
    // give.
    out.width = static_cast<int16_t>(m_textureWidth);
    out.height = static_cast<int16_t>(m_textureHeight);
}

CSceneObject2D* CResizeableSpriteType::CreateObject(uint32_t referenceSize) {
    return new CResizeableSpriteObject(referenceSize, this);
}

void CResizeableSpriteType::SetSize(int32_t width, int32_t height) {
    // A width or height of 0 is allowed: the loops in Draw2D then lay no tile.
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
}

int32_t CResizeableSpriteType::FrameIndex(float time, int32_t value) const {
    const int32_t frames = Frames();
    // With 4 frames, value 1 gives frame 0 and value 4 gives frame 3, while 5 or -2 falls back to
    // frame 0.
    if (value != 0) return value - 1 >= 0 && value - 1 < frames ? value - 1 : 0;
    // A loop of no length shows the first frame.
    if (!(m_defaultAnimationTime > 0.0f)) return 0;
    // Rounds to the nearest frame. With 4 frames over 1 second, time 0.3 gives 1.2 and so frame 1;
    // time 0.9 gives 3.6, which rounds to 4 and wraps to frame 0.
    const long frame = std::lround(static_cast<double>(frames) * time / m_defaultAnimationTime);
    const long index = frame % frames;
    // The remainder keeps the sign of a negative time: -1 with 4 frames becomes frame 3.
    return static_cast<int32_t>(index < 0 ? index + frames : index);
}

void CResizeableSpriteType::Draw2D(const SGfxDrawArgs& args) {
    // Reset before the early returns, so that a draw that lays nothing reports 0 tiles.
    m_lastTileCount = 0;
    if (args.m_world == nullptr || args.m_graphics == nullptr) return;
    CGraphics& graphics = *args.m_graphics;
    CRenderDevice* device = args.m_device != nullptr ? args.m_device : graphics.GetDevice();
    const int32_t frames = Frames();
    const int32_t tileWidth = m_textureWidth / frames;
    const int32_t tileHeight = m_textureHeight;
    // A texture without a size (missing) or narrower than its frames has no tile to repeat.
    if (device == nullptr || tileWidth <= 0 || tileHeight <= 0) return;
    STextureSize size;
    size.width = m_textureWidth;
    size.height = m_textureHeight;
    float usedWidth = 1.0f, usedHeight = 1.0f;
    UsedTexturePart(size, usedWidth, usedHeight);
    // Texture coordinates cover only the used part of the texture. With 4 frames and a used width
    // of 1.0 each frame spans 0.25, so frame 2 starts at 0.5.
    const float frameU = usedWidth / static_cast<float>(frames);
    const float u0 = static_cast<float>(FrameIndex(args.m_time, args.m_a)) * frameU;
    std::vector<STexturedVertex> tiles;
    tiles.reserve(MAX_VERTICES);
    for (int32_t y = 0; y < m_height; y += tileHeight) {
        const int32_t rowHeight = std::min(tileHeight, m_height - y);
        for (int32_t x = 0; x < m_width; x += tileWidth) {
            const int32_t columnWidth = std::min(tileWidth, m_width - x);
            // A tile takes 6 vertices, so 1666 tiles (9996 vertices) is the most one draw holds.
            // The break leaves only this row, but the later rows stop at their first tile for the
            // same reason.
            if (tiles.size() + 6 > static_cast<size_t>(MAX_VERTICES)) break;
            // A cut tile takes a proportional part of the frame, so the image is cropped and not
            // squeezed. With 32 pixel tiles and a width of 80, the columns start at 0, 32 and 64,
            // and the last is 16 wide and takes half of frameU.
            AddPixelQuad(tiles, MAX_VERTICES, static_cast<float>(x), static_cast<float>(x + columnWidth),
                         static_cast<float>(y), static_cast<float>(y + rowHeight), u0,
                         u0 + frameU * static_cast<float>(columnWidth) / static_cast<float>(tileWidth), 0.0f,
                         usedHeight * static_cast<float>(rowHeight) / static_cast<float>(tileHeight));
        }
    }
    m_lastTileCount = static_cast<int32_t>(tiles.size() / 6);
    if (tiles.empty()) return;
    device->SetTransform(TS_WORLD, &args.m_world->m[0][0]);
    device->SetTexture(0,
                       m_textureSlot >= 0 ? graphics.GetTextureHandler().GetTexture(m_textureSlot) : nullptr);
    device->SetRenderState(RS_ALPHABLENDENABLE, 1);
    device->SetFVF(FVF_XYZ | FVF_TEX1);
    device->DrawPrimitiveUP(PT_TRIANGLELIST, static_cast<uint32_t>(tiles.size() / 3), tiles.data(),
                            sizeof(STexturedVertex));
    // Blending is left off, whatever its state was before the draw.
    device->SetRenderState(RS_ALPHABLENDENABLE, 0);
}
