// Device textures from texture images: format choice, creation and the copy of every surface.
#include "brennagardlib/graphics/textureupload.h"

#include <algorithm>
#include <cstring>

#include "brennagardlib/graphics/textureimage.h"
#include "brennagardlib/platform/renderdevice.h"

using namespace platform;

namespace {

// Turns an image in memory into a managed device texture. CreateDeviceTexture first checks that
// the image suits the wanted shape, then changes the image itself where needed: decoding it if the
// driver lacks its compressed format, extending the mip chain for a cube. Only then does it read
// the format and level count, create the texture and fill each face and level through Lock,
// CopySurface and Unlock. On success the caller receives the texture; a failed lock releases it
// first.
ERenderFormat DeviceFormat(ETextureImageFormat format) {
    switch (format) {
        case ETextureImageFormat::DXT1:
            return FMT_DXT1;
        case ETextureImageFormat::DXT3:
            return FMT_DXT3;
        case ETextureImageFormat::DXT5:
            return FMT_DXT5;
        case ETextureImageFormat::ARGB8:
            break;
    }
    return FMT_A8R8G8B8;
}

// Copies one surface (its slices of rows of texels or of blocks) into a locked level.
void CopySurface(const uint8_t* from, const STextureSurface& surface, bool compressed, int32_t slices,
                 const SLockedBox& locked) {
    // Compressed rows are rows of 4 x 4 blocks, rounded up: a height of 10 gives (10 + 3) / 4 = 3
    // copies.
    const int32_t rows = compressed ? std::max(1, (surface.height + 3) / 4) : surface.height;
    const size_t sliceBytes = static_cast<size_t>(surface.pitch) * rows;
    uint8_t* to = static_cast<uint8_t*>(locked.bits);
    for (int32_t slice = 0; slice < slices; ++slice) {
        for (int32_t row = 0; row < rows; ++row) {
            // Rows are copied singly because the device's row and slice pitches may be larger than
            // the image's tightly packed ones.
            std::memcpy(to + static_cast<size_t>(slice) * locked.slicePitch +
                            static_cast<size_t>(row) * locked.rowPitch,
                        from + slice * sliceBytes + static_cast<size_t>(row) * surface.pitch, surface.pitch);
        }
    }
}

}  // namespace

CRenderTexture* CreateDeviceTexture(CRenderDevice& device, CTextureImage& image, ETextureShape shape,
                                    std::string& error) {
    if (image.IsEmpty()) {
        error = "no image";
        return nullptr;
    }
    // The copy loop reads faces 0 to 5 and GetSurface does not check its index, so an image with
    // one face must stop here.
    if (shape == ETextureShape::CUBE && image.GetKind() != ETextureImageKind::CUBE) {
        error = "the file is not a cube map";
        return nullptr;
    }
    if (CTextureImage::IsCompressed(image.GetFormat()) &&
        !device.SupportsTextureFormat(DeviceFormat(image.GetFormat()))) {
        image.DecodeToArgb();
    }
    // Cubes get their whole mip chain (volumes keep the file's levels, flat textures always do).
    if (shape == ETextureShape::CUBE) image.BuildMipChain();

    // Read after the steps above, since decoding changes the format and building mips changes the
    // level count.
    const ERenderFormat format = DeviceFormat(image.GetFormat());
    const uint32_t levels = static_cast<uint32_t>(image.GetLevelCount());
    const uint32_t width = static_cast<uint32_t>(image.GetWidth());
    const uint32_t height = static_cast<uint32_t>(image.GetHeight());
    CRenderTexture* texture = nullptr;
    RenderResult result = RENDER_OK;
    // Stays 1 for flat and volume shapes, so a cube image given to them supplies its first face.
    int32_t faces = 1;
    switch (shape) {
        case ETextureShape::FLAT:
            result = device.CreateTexture(width, height, levels, 0, format, POOL_MANAGED, &texture);
            break;
        case ETextureShape::CUBE:
            faces = 6;
            result = device.CreateCubeTexture(width, levels, 0, format, POOL_MANAGED, &texture);
            break;
        case ETextureShape::VOLUME:
            result = device.CreateVolumeTexture(width, height, static_cast<uint32_t>(image.GetDepth()),
                                                levels, 0, format, POOL_MANAGED, &texture);
            break;
    }
    if (RenderFailed(result) || texture == nullptr) {
        error = GetRenderResultName(result);
        return nullptr;
    }
    for (int32_t face = 0; face < faces; ++face) {
        for (uint32_t level = 0; level < levels; ++level) {
            const STextureSurface& surface = image.GetSurface(face, static_cast<int32_t>(level));
            SLockedBox locked;
            result = texture->Lock(static_cast<uint32_t>(face), level, locked, 0);
            if (RenderFailed(result) || locked.bits == nullptr) {
                error = GetRenderResultName(result);
                // The caller gets null and could not free the partly filled texture.
                texture->Release();
                return nullptr;
            }
            // The slice count comes from the level's own depth, as a volume's depth varies by
            // level; other shapes copy the first slice.
            CopySurface(image.GetBits(face, static_cast<int32_t>(level)), surface,
                        CTextureImage::IsCompressed(image.GetFormat()),
                        shape == ETextureShape::VOLUME ? surface.depth : 1, locked);
            texture->Unlock(static_cast<uint32_t>(face), level);
        }
    }
    return texture;
}
