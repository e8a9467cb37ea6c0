// Fuzz target of the texture file readers: any bytes are read as a DDS, TGA or BMP image (by their
// content); what was read must lie inside the image's bytes, and it is decoded and given a mip chain.
#include <cstddef>
#include <cstdint>
#include <string>

#include "brennagardlib/graphics/textureimage.h"
#include "fuzz/fuzzsupport.h"

namespace {

// The surfaces lie one after another inside the data, with the sizes of their format.
void CheckSurfaces(const CTextureImage& image) {
    size_t end = 0;
    for (int32_t face = 0; face < image.GetFaceCount(); ++face) {
        for (int32_t level = 0; level < image.GetLevelCount(); ++level) {
            const STextureSurface& surface = image.GetSurface(face, level);
            Check(surface.offset == end);
            Check(surface.width >= 1 && surface.height >= 1 && surface.depth >= 1);
            Check(surface.size == CTextureImage::SurfaceSize(image.GetFormat(), surface.width, surface.height,
                                                             surface.depth));
            end += surface.size;
        }
    }
    Check(end == image.GetData().size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CTextureImage image;
    std::string error;
    if (!image.Read(data, size, error)) {
        Check(image.IsEmpty() && !error.empty());
        return 0;
    }
    Check(image.GetWidth() >= 1 && image.GetWidth() <= CTextureImage::MAX_SIDE);
    Check(image.GetHeight() >= 1 && image.GetHeight() <= CTextureImage::MAX_SIDE);
    Check(image.GetLevelCount() >= 1 &&
          image.GetLevelCount() <=
              CTextureImage::FullChainLength(image.GetWidth(), image.GetHeight(), image.GetDepth()));
    CheckSurfaces(image);
    // Decoding multiplies compressed bytes by 8 at most; keep the sanitizer's memory modest.
    if (image.GetData().size() > (size_t(8) << 20)) return 0;
    image.DecodeToArgb();
    CheckSurfaces(image);
    Check(image.GetFormat() == ETextureImageFormat::ARGB8);
    image.BuildMipChain();
    CheckSurfaces(image);
    return 0;
}
