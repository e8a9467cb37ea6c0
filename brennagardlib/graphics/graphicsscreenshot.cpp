// CGraphics: screenshots: the back buffer read into a BMP image and saved under the next free number.
#include <ostream>
#include <vector>

#include "brennagardlib/core/bitmap.h"
#include "brennagardlib/core/discfile.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/platform/filesystem.h"
#include "brennagardlib/platform/renderdevice.h"

namespace {

// Reads the device's back buffer into a 24-bit image and writes it to the first free numbered path
// in a directory. SaveScreenshot gets the image from CaptureBackBuffer, owns it from then on and
// deletes it after the attempt to save. Failures to capture or save are logged, and the caller
// sees them as an empty path.
const char* const SOURCE = "graphicsscreenshot";

}  // namespace

CBitmap* CGraphics::CaptureBackBuffer() const {
    if (!m_device) return nullptr;
    platform::SDisplayMode mode;
    if (platform::RenderFailed(m_device->GetDisplayMode(mode)) || mode.width == 0 || mode.height == 0)
        return nullptr;
    // One 32-bit pixel per element; the cast comes before the multiplication so that the product
    // is computed in size_t.
    std::vector<uint32_t> argb(static_cast<size_t>(mode.width) * mode.height);
    if (platform::RenderFailed(m_device->ReadPixels(0, 0, mode.width, mode.height, argb.data())))
        return nullptr;
    CBitmap* image = new CBitmap(static_cast<int32_t>(mode.width), static_cast<int32_t>(mode.height), 24);
    uint8_t* pixels = image->GetPixels();
    if (!pixels) {
        delete image;
        return nullptr;
    }
    // Memory rows run from the top; the image is saved bottom-up, as BMP files are.
    for (size_t i = 0; i < argb.size(); ++i) {
        // Blue goes first, then green and red, and alpha is dropped: 0xFF102030 is stored as the
        // bytes 30, 20, 10 (hex).
        pixels[i * 3] = static_cast<uint8_t>(argb[i]);
        pixels[i * 3 + 1] = static_cast<uint8_t>(argb[i] >> 8);
        pixels[i * 3 + 2] = static_cast<uint8_t>(argb[i] >> 16);
    }
    image->SetBottomUp(true);
    return image;
}

std::string CGraphics::SaveScreenshot(const std::string& directory, const std::string& prefix) {
    CBitmap* image = CaptureBackBuffer();
    if (!image) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Could not read the back buffer for a screenshot." << std::endl;
        return std::string();
    }
    if (!platform::PathExists(directory)) platform::MakeDirectory(directory);
    std::string path;
    // The first number not yet taken: earlier screenshots are never overwritten.
    for (int32_t number = 1; number < 100000; ++number) {
        const std::string candidate = directory + "/" + prefix + std::to_string(number) + ".bmp";
        if (!platform::PathExists(candidate)) {
            path = candidate;
            break;
        }
    }
    try {
        // Reached when all 99999 names are taken; throwing here lets this case share the logging
        // and clean-up of a failed write.
        if (path.empty()) throw CFileException(__LINE__, SOURCE, "No free screenshot number in " + directory);
        CDiscFile file(path, 0, true, "");
        image->Save(file);
    } catch (const CException& error) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Could not save the screenshot: " << error.GetDescription() << std::endl;
        // The path was already chosen before the write failed, so it must be emptied or the caller
        // would take it for a saved file.
        path.clear();
    }
    delete image;
    return path;
}
