// Small 32-bit textures entered in a graphics object's texture cache under a name, for the tests that
// compose or hit-test pixels.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/renderresource.h"

namespace mapgraphicstest {

// A texture of the pixels (A8R8G8B8, rows top first) in the cache under the name; answers its slot.
inline int32_t AddCachedImage(CGraphics& graphics, const std::string& name, int32_t width, int32_t height,
                              const std::vector<uint32_t>& argb) {
    platform::CRenderTexture* texture = nullptr;
    EXPECT_EQ(
        graphics.GetDevice()->CreateTexture(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, 0,
                                            platform::FMT_A8R8G8B8, platform::POOL_MANAGED, &texture),
        platform::RENDER_OK);
    if (!texture) return -1;
    platform::SLockedBox box;
    EXPECT_EQ(texture->Lock(0, 0, box, 0), platform::RENDER_OK);
    for (int32_t y = 0; y < height; ++y) {
        std::memcpy(static_cast<uint8_t*>(box.bits) + y * box.rowPitch, &argb[static_cast<size_t>(y * width)],
                    static_cast<size_t>(width) * 4);
    }
    texture->Unlock(0, 0);
    return graphics.GetTextureHandler().AddTexture(name, texture, STextureSize{width, height});
}

}  // namespace mapgraphicstest
