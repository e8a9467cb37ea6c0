/*
 * Builds and draws a panel of any size from one frame of a texture: the corners keep their size,
 * while the edges and the centre are filled with repeated tiles. Load reads the texture size that
 * the geometry is measured from, and BuildGeometry turns it, the area size and a frame value into
 * a vertex list. That list is kept between draws: m_builtValue remembers the value it was made
 * for, and SetSize resets it to -1 when the size changes. Draw2D compares the two and rebuilds
 * before it draws, through the effect or the fixed pipeline.
 */
#include "brennagardlib/gfxtypes/corneredtilespritetype.h"

#include <algorithm>

#include "brennagardlib/core/list.h"
#include "brennagardlib/core/memorymeter.h"
#include "brennagardlib/gfxtypes/corneredtilespriteobject.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"

using namespace platform;

namespace {

// One run of tiles along an axis: `whole` tiles of `length` pixels from `start`, then one cut tile of
// `rest` pixels (0: none).
struct SRun {
    int32_t whole = 0;
    int32_t rest = 0;
};

// The tiles of `length` pixels that fill `span` pixels; none for an empty span or tile.
SRun Tiles(int32_t span, int32_t length) {
    SRun run;
    if (span <= 0 || length <= 0) return run;
    // A span of 100 with tiles of 30 gives 3 whole tiles and a rest of 10.
    run.whole = span / length;
    run.rest = span - run.whole * length;
    return run;
}

}  // namespace

CCorneredTileSpriteType::CCorneredTileSpriteType(CGraphics* graphics) : m_graphics(graphics) {}

CCorneredTileSpriteType::~CCorneredTileSpriteType() = default;

void CCorneredTileSpriteType::ReadField(CParser& parser, int keyId) {
    typedef CCorneredTileSpriteType C;
    static const CKeyTable<C> KEYS(
        {{TOKEN_NO_OF_FRAMES, KEY_VALUE, [](C& t, CParser& p) { p.ReadUnsigned(t.m_frameCount); }},
         {TOKEN_TEXTURE_FILE, KEY_VALUE, [](C& t, CParser& p) { p.ReadString(t.m_textureFile); }},
         {TOKEN_SIZE, KEY_BLOCK, [](C& t, CParser& p) { p.ReadIntPoint(t.m_width, t.m_height); }},
         {TOKEN_EFFECT_FILE, KEY_VALUE, [](C& t, CParser& p) { p.ReadString(t.m_effectFile); }},
         {TOKEN_BORDER_SIZE, KEY_BLOCK, [](C& t, CParser& p) { p.ReadIntPoint(t.m_borderX, t.m_borderY); }},
         {TOKEN_ALLWAYSTRANSPARENT, KEY_VALUE, [](C& t, CParser& p) { p.ReadBool(t.m_allwaysTransparent); }},
         {TOKEN_TILING_CENTER, KEY_VALUE, [](C& t, CParser& p) { p.ReadBool(t.m_tilingCenter); }}},
        {KEY_ANY, [](C& t, CParser& p) { t.CGfxType::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CCorneredTileSpriteType::Load(CGraphics& graphics) {
    m_graphics = &graphics;
    if (!m_effectFile.empty())
        m_effectHandle =
            graphics.GetEffectHandler().LoadEffect(m_effectFile, "ButtonEffect", graphics.GetDevice());
    CTextureHandler& textures = graphics.GetTextureHandler();
    m_textureSlot = textures.LoadTexture(m_textureFile, true, false);
    const STextureSize size = textures.GetTextureSize(m_textureSlot);
    m_textureWidth = size.width;
    m_textureHeight = size.height;
    // The texture size has to be known by now, since all texture coordinates are derived from it.
    // A value of -1 builds frame 0, and the first draw with another value builds again.
    BuildGeometry(m_builtValue);
}

void CCorneredTileSpriteType::Unload(CGraphics& graphics) {
    // The slot is released once: it becomes -1 here, so a second Unload passes over it.
    if (m_textureSlot >= 0) graphics.GetTextureHandler().ReleaseTexture(m_textureSlot);
    m_textureSlot = -1;
    m_vertices.clear();
    m_vertices.shrink_to_fit();
    m_builtValue = -1;
}

bool CCorneredTileSpriteType::IsPointInside(const CPoint& point, const CPoint& origin, float) const {
    // The area tested is the size last set on the type, so an instance sets its own size before it
    // asks.
    return IsInsideArea(point, origin, m_width, m_height, true);
}

void CCorneredTileSpriteType::GetSize(SPixelSize& out) const {
    // This is the size of the whole texture with all its frames, not the area set by SetSize.
    out.width = static_cast<int16_t>(m_textureWidth);
    out.height = static_cast<int16_t>(m_textureHeight);
}

CSceneObject2D* CCorneredTileSpriteType::CreateObject(uint32_t referenceSize) {
    return new CCorneredTileSpriteObject(referenceSize, this);
}

void CCorneredTileSpriteType::SetSize(int32_t width, int32_t height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // An unchanged size keeps the built vertices. Instances of different sizes that draw in turn
    // therefore cause a rebuild at each change.
    if (width == m_width && height == m_height) return;
    m_width = width;
    m_height = height;
    m_builtValue = -1;
}

int32_t CCorneredTileSpriteType::FrameIndex(int32_t value) const {
    // Values count frames from 1: with 4 frames, value 3 gives frame 2, while 0 and 5 fall back to
    // frame 0. The unsigned comparison also turns negative values away, as they become very large
    // numbers.
    return value != 0 && static_cast<uint32_t>(value - 1) < m_frameCount ? value - 1 : 0;
}

const char* CCorneredTileSpriteType::Technique(int32_t value) {
    switch (value) {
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

void CCorneredTileSpriteType::BuildGeometry(int32_t value) {
    m_builtValue = value;
    // The quads are gathered in a local list and swapped in at the end.
    std::vector<SVertex> out;
    auto AddQuad = [&out](float x0, float x1, float y0, float y1, float u0, float u1, float v0, float v1) {
        AddPixelQuad(out, MAX_VERTICES, x0, x1, y0, y1, u0, u1, v0, v1);
    };
    const int32_t frames = m_frameCount > 0 ? static_cast<int32_t>(m_frameCount) : 1;
    // The frame's own width: corners and borders are measured in one frame of the texture.
    const int32_t frameWidth = m_textureWidth / frames;
    if (frameWidth <= 0 || m_textureHeight <= 0) {
        // Without a usable texture the list is emptied, so Draw2D issues no draw call; it also
        // avoids dividing by a zero texture size below.
        m_vertices.clear();
        return;
    }
    STextureSize size;
    size.width = m_textureWidth;
    size.height = m_textureHeight;
    float usedWidth = 1.0f, usedHeight = 1.0f;
    UsedTexturePart(size, usedWidth, usedHeight);
    // One texture pixel expressed in texture coordinates, counted over the part of the texture
    // that is in use.
    const float texelU = usedWidth / static_cast<float>(m_textureWidth);
    const float texelV = usedHeight / static_cast<float>(m_textureHeight);
    const float frameU = usedWidth / static_cast<float>(frames);
    const float u0 = static_cast<float>(FrameIndex(value)) * frameU;
    const float bu = m_borderX * texelU, bv = m_borderY * texelV;
    const float bu1 = (m_borderX + 1) * texelU, bv1 = (m_borderY + 1) * texelV;
    // Inner left, inner right and outer right edge of the chosen frame. With 256 pixels in 4
    // frames, a border of 8, the full width in use and value 2, u0 is 0.25, ul 0.28125, ur 0.46875
    // and ue 0.5.
    const float ul = u0 + bu, ur = u0 + frameU - bu, ue = u0 + frameU;
    const float vu = usedHeight;
    const float w = static_cast<float>(m_width), h = static_cast<float>(m_height);
    const float bx = static_cast<float>(m_borderX), by = static_cast<float>(m_borderY);

    // Corners: the top ones reach one pixel above the area and one texel row further.
    AddQuad(0, bx, -1, by, u0, ul, 0, bv1);
    AddQuad(w - bx, w, -1, by, ur, ue, 0, bv1);
    AddQuad(w - bx, w, h - by, h, ur, ue, vu - bv, vu);
    AddQuad(0, bx, h - by, h, u0, ul, vu - bv, vu);

    // What remains of the frame between its borders is the tile that repeats: a frame of 64 with
    // borders of 8 gives 48.
    const int32_t edgeWidth = frameWidth - 2 * m_borderX;
    const int32_t edgeHeight = m_textureHeight - 2 * m_borderY;
    const bool wideEnough = m_width >= frameWidth;
    // An area 200 wide with borders of 8 leaves 184 pixels, which is 3 tiles of 48 and a cut one
    // of 40.
    const SRun across = wideEnough ? Tiles(m_width - 2 * m_borderX, edgeWidth) : SRun();
    const SRun down = Tiles(m_height - 2 * m_borderY, edgeHeight);
    const float ew = static_cast<float>(edgeWidth), eh = static_cast<float>(edgeHeight);
    // A tile along x: whole (rest 0) or cut to `rest` pixels, its texture section cut in proportion.
    auto columns = [&](const SRun& run, float y0, float y1, float su0, float su1, float sv0, float sv1) {
        // The loop runs one step past the whole tiles; that last step is the cut tile and is
        // skipped when the rest is 0. An empty run ends there too, before anything is divided by
        // ew.
        for (int32_t i = 0; i <= run.whole; ++i) {
            const int32_t length = i < run.whole ? edgeWidth : run.rest;
            if (length <= 0) continue;
            const float x = bx + static_cast<float>(i) * ew;
            const float part = std::min(static_cast<float>(length) / ew, 1.0f);
            AddQuad(x, x + static_cast<float>(length), y0, y1, su0, su0 + (su1 - su0) * part, sv0, sv1);
        }
    };
    // Below one frame's width the top and bottom runs are left out, and only the centre gets a cut
    // column.
    if (wideEnough) {
        columns(across, -1, by, ul, ur, 0, bv1);
        columns(across, h - by, h, ul, ur, vu - bv, vu);
    }
    // An area narrower than the frame has no whole centre tiles: one cut tile fills its width.
    SRun centreColumns = across;
    // The whole count is still 0 here, so the rest becomes the single column: an area of 40 with
    // borders of 8 gets 24 pixels, half of a 48 pixel tile.
    if (!wideEnough && edgeWidth > 0) centreColumns.rest = std::max(m_width - 2 * m_borderX, 0);
    for (int32_t j = 0; j <= down.whole; ++j) {
        const int32_t length = j < down.whole ? edgeHeight : down.rest;
        if (length <= 0) continue;
        const float y = by + static_cast<float>(j) * eh;
        const float part = static_cast<float>(length) / eh;
        // The side section starts at bv1 because the top corners have already used one texel row
        // more than the border. A cut tile takes the same share of the section as it has of the
        // height.
        const float sideV1 = bv1 + (vu - bv - bv1) * part;
        AddQuad(0, bx, y, y + length, u0, ul, bv1, sideV1);
        AddQuad(w - bx, w, y, y + length, ur, ue, bv1, sideV1);
        if (m_tilingCenter) {
            columns(centreColumns, y, y + length, ul, ur, bv, bv + (vu - 2 * bv) * part);
        } else {
            // Both v coordinates are equal, so one texel row is stretched down the whole tile
            // instead of the centre being repeated.
            columns(centreColumns, y, y + length, u0 + bu1, ur, bv1, bv1);
        }
    }
    m_vertices.swap(out);
}

void CCorneredTileSpriteType::Draw2D(const SGfxDrawArgs& args) {
    if (args.m_world == nullptr || args.m_graphics == nullptr) return;
    CGraphics& graphics = *args.m_graphics;
    CRenderDevice* device = args.m_device != nullptr ? args.m_device : graphics.GetDevice();
    if (device == nullptr) return;
    const int32_t value = args.m_a;
    // This catches a new frame value as well as a size change, which leaves -1 behind.
    if (value != m_builtValue) BuildGeometry(value);
    CRenderTexture* texture =
        m_textureSlot >= 0 ? graphics.GetTextureHandler().GetTexture(m_textureSlot) : nullptr;
    CRenderEffect* effect = graphics.GetEffectHandler().GetEffect(m_effectHandle);
    // Value 0 goes through the fixed pipeline even when an effect is loaded.
    const bool throughEffect = effect != nullptr && value != 0;
    device->SetRenderState(RS_ALPHABLENDENABLE, 1);
    if (throughEffect) {
        // The effect needs the projection multiplied in; the fixed pipeline gets the world matrix
        // alone and uses the projection already set on the device.
        const CMatrix44 matrix = *args.m_world * graphics.Get2DProjection();
        effect->SetMatrix("WorldViewProjectionMatrix", &matrix.m[0][0]);
        effect->SetTexture("tex0", texture);
        effect->SetTechnique(Technique(value));
        uint32_t passes = 0;
        effect->Begin(&passes, 0);
        effect->BeginPass(0);
        effect->CommitChanges();
    } else {
        device->SetTransform(TS_WORLD, &args.m_world->m[0][0]);
        device->SetTexture(0, texture);
        // A white colour would change nothing, so the tint stages stay untouched. The same test
        // after the draw decides on the reset, so the colour must not change in between.
        if (!m_colour.IsWhite()) graphics.SetTintStages(m_colour.ToArgb(), true, true, false);
    }
    device->SetFVF(FVF_XYZ | FVF_TEX1);
    // The list holds three vertices per triangle, and an empty one is not handed to the device.
    // The blend and effect state around the call is still closed in that case.
    if (!m_vertices.empty())
        device->DrawPrimitiveUP(PT_TRIANGLELIST, static_cast<uint32_t>(m_vertices.size() / 3),
                                m_vertices.data(), sizeof(SVertex));
    if (throughEffect) {
        effect->CommitChanges();
        effect->EndPass();
        effect->End();
    } else if (!m_colour.IsWhite()) {
        graphics.ResetTintStages();
    }
    // Blending is left switched off, whatever it was before the call.
    device->SetRenderState(RS_ALPHABLENDENABLE, 0);
}
