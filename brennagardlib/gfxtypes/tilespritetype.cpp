#include "brennagardlib/gfxtypes/tilespritetype.h"

#include "brennagardlib/core/list.h"
#include "brennagardlib/gfxtypes/texturedquad.h"
#include "brennagardlib/graphics/sceneobject.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"

CTileSpriteType::CTileSpriteType(CGraphics* graphics) : CSpriteType(graphics) {}

void CTileSpriteType::ReadField(CParser& parser, int keyId) {
    typedef CTileSpriteType T;
    static const CKeyTable<T> KEYS(
        {{TOKEN_SIZE, KEY_BLOCK, [](T& t, CParser& p) { p.ReadIntPoint(t.m_width, t.m_height); }}},
        {KEY_ANY, [](T& t, CParser& p) { t.CSpriteType::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CTileSpriteType::BuildQuad() {
    if (Quad().GetVertexBuffer() == nullptr) CreateQuad();
    // A texture of no width or height (missing) repeats nothing rather than divide by 0.
    const int32_t textureWidth = GetTextureWidth();
    const int32_t textureHeight = GetTextureHeight();
    const float repeatsU = textureWidth > 0 ? static_cast<float>(m_width / textureWidth) : 0.0f;
    const float repeatsV = textureHeight > 0 ? static_cast<float>(m_height / textureHeight) : 0.0f;
    SVertex* vertices = static_cast<SVertex*>(Quad().LockVertices());
    if (vertices == nullptr) return;
    const float w = static_cast<float>(m_width);
    const float h = static_cast<float>(m_height);
    const float bottom = static_cast<float>(GetClipBottom());
    // Edges half a pixel before the pixels they bound, above the first row as the sprite quad has them.
    vertices[0] = {-0.5f, bottom + 0.5f, 1.0f, 0.0f, repeatsV};
    vertices[1] = {-0.5f, h + 0.5f, 1.0f, 0.0f, 0.0f};
    vertices[2] = {w - 0.5f, bottom + 0.5f, 1.0f, repeatsU, repeatsV};
    vertices[3] = {w - 0.5f, h + 0.5f, 1.0f, repeatsU, 0.0f};
    Quad().UnlockVertices();
}

void CTileSpriteType::GetFrameSize(float, SPixelSize& out) const {
    out.width = static_cast<int16_t>(m_width);
    out.height = static_cast<int16_t>(m_height);
}

bool CTileSpriteType::IsPointInside(const CPoint& point, const CPoint& origin, float) const {
    // The sprite's rule: the left and top edges are in, the right and bottom ones out.
    return IsInsideArea(point, origin, m_width - 1, m_height - 1, true);
}
