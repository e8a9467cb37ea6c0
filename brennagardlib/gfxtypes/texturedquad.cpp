/*
 * Turns image sizes and pixel rectangles into textured vertices, draws one quad through an effect,
 * and tests points against areas. The functions share no state: callers own the vertices they pass
 * or collect.
 */
#include "brennagardlib/gfxtypes/texturedquad.h"

#include "brennagardlib/core/list.h"
#include "brennagardlib/core/memorymeter.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/platform/renderdevice.h"

using namespace platform;

void UsedTexturePart(const STextureSize& size, float& usedWidth, float& usedHeight) {
    usedWidth = 1.0f;
    usedHeight = 1.0f;
    // A 100 pixel wide image in a 128 texel wide texture covers 100 / 128 = 0.78125 of it.
    if (size.width > 0)
        usedWidth = static_cast<float>(size.width) /
                    static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(size.width)));
    if (size.height > 0)
        usedHeight = static_cast<float>(size.height) /
                     static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(size.height)));
}

void DrawQuadWithEffect(CRenderEffect* effect, CRenderDevice* device, const STexturedVertex (&quad)[4]) {
    uint32_t passes = 0;
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
    effect->CommitChanges();
    device->SetFVF(FVF_XYZ | FVF_TEX1);
    device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, quad, sizeof(STexturedVertex));
    effect->CommitChanges();
    effect->EndPass();
    effect->End();
}

void AddPixelQuad(std::vector<STexturedVertex>& out, size_t limit, float x0, float x1, float y0, float y1,
                  float u0, float u1, float v0, float v1) {
    // Tested before the first append, so a quad is added whole or not at all: with 6 vertices held
    // and a limit of 10, 12 > 10 drops it.
    if (out.size() + 6 > limit) return;
    // A rectangle of x 0..10 and y 0..4 becomes left -0.5, right 9.5, top 0.5, bottom -3.5.
    const float left = x0 - 0.5f, right = x1 - 0.5f, top = 0.5f - y0, bottom = 0.5f - y1;
    out.push_back({left, top, 1.0f, u0, v0});
    out.push_back({right, top, 1.0f, u1, v0});
    out.push_back({left, bottom, 1.0f, u0, v1});
    out.push_back({right, top, 1.0f, u1, v0});
    out.push_back({right, bottom, 1.0f, u1, v1});
    out.push_back({left, bottom, 1.0f, u0, v1});
}

bool IsInsideArea(const CPoint& point, const CPoint& origin, int32_t width, int32_t height, bool withEdges) {
    // With edges, a width of 10 at origin 0 accepts x 0 to 10, eleven positions; strictly inside,
    // 1 to 9.
    if (withEdges)
        return origin.m_x <= point.m_x && point.m_x <= origin.m_x + width && origin.m_y <= point.m_y &&
               point.m_y <= origin.m_y + height;
    return origin.m_x < point.m_x && point.m_x < origin.m_x + width && origin.m_y < point.m_y &&
           point.m_y < origin.m_y + height;
}

void UnpackSize(const void* source, int16_t& width, int16_t& height) {
    UnpackSize(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(source)), width, height);
}

void UnpackSize(uint32_t packed, int16_t& width, int16_t& height) {
    // 0x00400080 unpacks to width 128 and height 64.
    width = static_cast<int16_t>(packed & 0xFFFF);
    height = static_cast<int16_t>(packed >> 16);
}
