// CTextTarget: the render target, scene and transforms of a text drawn into a texture; backgrounds.
#include "brennagardlib/gfxtypes/texttarget.h"

#include "brennagardlib/gfxtypes/fonttypebase.h"
#include "brennagardlib/graphics/gfxmath.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/platform/renderdevice.h"

using namespace platform;

namespace {

// Redirects the device into a texture so that a font can draw a text there, then puts the device
// back. Begin finds or makes the texture, saves the targets, transforms and z state, and clears
// the texture. DrawBackground may follow, before the glyphs, since it overwrites what it covers.
// End undoes the redirection, and the destructor calls it if the caller did not. m_begun tells
// whether there is something to undo.
struct SBackgroundVertex {
    float x, y, z, u, v;
};

const ETransformType TRANSFORMS[3] = {TS_WORLD, TS_VIEW, TS_PROJECTION};

// The smallest power of two not below the value (1 up to 1).
float PowerOfTwo(int32_t value) {
    // 100 gives 128, and 128 stays 128. The upper bound ends the loop before the shift could
    // overflow to 0.
    uint32_t p = 1;
    while (p < static_cast<uint32_t>(value) && p < 0x40000000u) p <<= 1;
    return static_cast<float>(p);
}

}  // namespace

CTextTarget::CTextTarget(CGraphics& graphics) : m_graphics(graphics), m_device(graphics.GetDevice()) {}

CTextTarget::~CTextTarget() {
    // Lets a caller leave early after Begin without the device staying bound to the texture.
    if (m_begun) End();
}

bool CTextTarget::Begin(STextTextureRequest& request, uint32_t clearColor) {
    if (m_device == nullptr) return false;
    const uint32_t width = static_cast<uint32_t>(request.textureWidth);
    const uint32_t height = static_cast<uint32_t>(request.textureHeight);
    // A texture from an earlier drawing is used again only at exactly the wanted size. Otherwise
    // its reference is given up here and a new one is made.
    if (request.texture) {
        SResourceDesc desc;
        if (RenderFailed(request.texture->GetLevelDesc(0, desc)) || desc.width != width ||
            desc.height != height) {
            request.texture->Release();
            request.texture = nullptr;
        }
    }
    if (request.texture == nullptr &&
        RenderFailed(m_device->CreateTexture(width, height, 1, USAGE_RENDERTARGET, FMT_A8R8G8B8, POOL_DEFAULT,
                                             &request.texture)))
        request.texture = nullptr;
    // On this failure a texture that was made stays in the request, so the caller still owns it.
    if (request.texture == nullptr || RenderFailed(request.texture->GetSurfaceLevel(0, 0, &m_surface))) {
        m_surface = nullptr;
        return false;
    }
    // Both calls add a reference to the surface they return, which End releases.
    m_device->GetRenderTarget(0, &m_savedTarget);
    m_device->GetDepthStencilSurface(&m_savedDepth);
    m_device->SetRenderTarget(0, m_surface);
    // The depth surface of the frame need not fit the size of the texture, and a text needs no
    // depth test.
    m_device->SetDepthStencilSurface(nullptr);
    // Set before the scene is tried, so that the End call on the failure path below restores the
    // targets.
    m_begun = true;
    for (int i = 0; i < 3; ++i) m_device->GetTransform(TRANSFORMS[i], &m_savedTransforms[i].m[0][0]);
    m_savedZ = m_device->GetRenderState(RS_ZENABLE);
    m_ownScene = !RenderFailed(m_device->BeginScene());
    // A scene that cannot begin because the frame's scene is open draws into that one; a lost device
    // gives no texture rather than one never cleared.
    if (!m_ownScene && m_device->TestCooperativeLevel() != RENDER_OK) {
        // End comes first: it unbinds the surface of this texture and releases it before the
        // texture itself goes.
        End();
        request.texture->Release();
        request.texture = nullptr;
        return false;
    }
    m_device->Clear(0, nullptr, CLEAR_TARGET, clearColor, 1.0f, 0);
    const CMatrix44 identity;
    m_device->SetTransform(TS_WORLD, &identity.m[0][0]);
    m_device->SetTransform(TS_VIEW, &identity.m[0][0]);
    CMatrix44 projection;
    // Puts the origin at the centre of the texture with y upwards and one unit per pixel, so the
    // left edge is -width / 2 and the top edge is height / 2. DrawBackground relies on this.
    MatrixOrthoRH(projection, static_cast<float>(width), static_cast<float>(height), 0.0f, 1.0f);
    // As the 2D layer's projection: OpenGL puts pixel edges on whole coordinates.
    if (m_device->GetBackend() == ERenderBackend::OpenGl)
        projection = CMatrix44::Translation(0.5f, -0.5f, 0.0f) * projection;
    m_device->SetTransform(TS_PROJECTION, &projection.m[0][0]);
    m_device->SetRenderState(RS_ZENABLE, 0);
    m_device->SetRenderState(RS_CULLMODE, CULL_NONE);
    m_device->SetRenderState(RS_LIGHTING, 0);
    return true;
}

void CTextTarget::DrawBackground(const STextTextureRequest& request, int32_t boxWidth, int32_t boxHeight) {
    if (request.background == nullptr || !m_begun) return;
    const float W = static_cast<float>(request.textureWidth), H = static_cast<float>(request.textureHeight);
    // Room for nine cells of two triangles each: 9 * 6 = 54 vertices.
    SBackgroundVertex vertices[54];
    uint32_t count = 0;
    if (request.nineSlice) {
        SResourceDesc desc;
        request.background->GetLevelDesc(0, desc);
        const int32_t imageWidth =
            request.imageWidth > 0 ? request.imageWidth : static_cast<int32_t>(desc.width);
        const int32_t imageHeight =
            request.imageHeight > 0 ? request.imageHeight : static_cast<int32_t>(desc.height);
        const float bx = static_cast<float>(request.borderX), by = static_cast<float>(request.borderY);
        // The box starts at the top left corner of the texture. With a texture of 128, a box of
        // 100 and a border of 8, X is -64, -56, 28 and 36: the corners keep their size and the
        // middle stretches.
        const float X[4] = {-W / 2, -W / 2 + bx, boxWidth - W / 2 - bx, boxWidth - W / 2};
        const float Y[4] = {H / 2, H / 2 - by, H / 2 - boxHeight + by, H / 2 - boxHeight};
        // The image is taken to lie in a texture rounded up to powers of two. An image 48 wide
        // with a border of 8 gives pw 64 and U 0, 0.125, 0.625 and 0.75.
        const float pw = PowerOfTwo(imageWidth), ph = PowerOfTwo(imageHeight);
        const float u1 = bx / pw, u3 = imageWidth / pw, v1 = by / ph, v3 = imageHeight / ph;
        const float U[4] = {0.0f, u1, u3 - u1, u3};
        const float V[4] = {0.0f, v1, v3 - v1, v3};
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                // Edges half a pixel before the pixels they bound, as the 2D layer's quads lie.
                auto at = [&](int c, int r) {
                    return SBackgroundVertex{X[c] - 0.5f, Y[r] + 0.5f, 0.0f, U[c], V[r]};
                };
                const SBackgroundVertex a = at(column, row), b = at(column + 1, row);
                const SBackgroundVertex c = at(column, row + 1), d = at(column + 1, row + 1);
                const SBackgroundVertex cell[6] = {a, b, c, b, d, c};
                for (const SBackgroundVertex& v : cell) vertices[count++] = v;
            }
        }
    } else {
        // Without slices the picture is stretched over the whole texture, whatever the box size.
        const float l = -W / 2 - 0.5f, r = W / 2 - 0.5f, t = H / 2 + 0.5f, bottom = -H / 2 + 0.5f;
        const SBackgroundVertex a{l, t, 0.0f, 0.0f, 0.0f}, b{r, t, 0.0f, 1.0f, 0.0f};
        const SBackgroundVertex c{l, bottom, 0.0f, 0.0f, 1.0f}, d{r, bottom, 0.0f, 1.0f, 1.0f};
        const SBackgroundVertex quad[6] = {a, b, c, b, d, c};
        for (const SBackgroundVertex& v : quad) vertices[count++] = v;
    }
    m_device->SetTexture(0, request.background);
    m_device->SetRenderState(RS_ALPHABLENDENABLE, 1);
    // One and zero copy the colour and alpha of the picture as they are, so its transparent parts
    // stay transparent in the result.
    m_device->SetRenderState(RS_SRCBLEND, BLEND_ONE);
    m_device->SetRenderState(RS_DESTBLEND, BLEND_ZERO);
    // The vertices carry no colour, so the stage takes the texture alone.
    m_device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
    m_device->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    m_device->SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);
    m_device->SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
    m_device->SetFVF(FVF_XYZ | FVF_TEX1);
    m_device->DrawPrimitiveUP(PT_TRIANGLELIST, count / 3, vertices, sizeof(SBackgroundVertex));
    m_device->SetTexture(0, nullptr);
}

void CTextTarget::End() {
    if (!m_begun) return;
    // Cleared at once, so a second End, or the destructor after it, does nothing.
    m_begun = false;
    // Only a scene begun here is ended. Ending the frame's own scene would cut off the rest of its
    // drawing.
    if (m_ownScene) m_device->EndScene();
    m_device->SetRenderTarget(0, m_savedTarget);
    m_device->SetDepthStencilSurface(m_savedDepth);
    for (int i = 0; i < 3; ++i) m_device->SetTransform(TRANSFORMS[i], &m_savedTransforms[i].m[0][0]);
    m_device->SetRenderState(RS_ZENABLE, m_savedZ);
    // The texture stage goes back to modulate, a fixed setting and not a saved one.
    m_device->SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    m_device->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    m_device->SetTextureStageState(0, TSS_COLORARG2, TA_CURRENT);
    m_device->SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
    m_device->SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
    m_device->SetTextureStageState(0, TSS_ALPHAARG2, TA_CURRENT);
    // Releases the references taken in Begin. Surfaces still held would keep a Direct3D 9 device
    // from resetting. Either saved one may be null.
    for (CRenderSurface** surface : {&m_savedTarget, &m_savedDepth, &m_surface}) {
        if (*surface) (*surface)->Release();
        *surface = nullptr;
    }
}
