// Making device textures from texture images: S3TC goes to the device as it is where the driver has it
// and is decoded otherwise; every face, level and slice is copied through Lock.
#pragma once

#include <cstdint>
#include <string>

class CTextureImage;

namespace platform {
class CRenderDevice;
class CRenderTexture;
}  // namespace platform

// What kind of device texture to make of an image.
enum class ETextureShape : uint8_t { FLAT, CUBE, VOLUME };

// Makes a managed texture of the shape from the image, which may be changed on the way (decoded when the
// device lacks its compressed format, given a full mip chain for a cube). A flat texture keeps the file's
// levels; of a cube or volume file it takes the first face or slice. A cube needs a cube file; a volume
// takes a flat file as one slice. Null with the reason in `error` on failure.
platform::CRenderTexture* CreateDeviceTexture(platform::CRenderDevice& device, CTextureImage& image,
                                              ETextureShape shape, std::string& error);
