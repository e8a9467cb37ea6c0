// Fuzz target of the cursor loader: any bytes are written to a cursor file and loaded through the
// headless window layer as a ".cur" or animated ".ani" cursor; a loaded cursor's image is read whole,
// set, and freed. The decoder is also run on the bytes directly.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "brennagardlib/platform/window.h"
#include "brennagardlib/platform/windowcursor.h"
#include "fuzz/fuzzsupport.h"

namespace {

// One file per fuzzing process, rewritten for every input.
const std::string& CursorPath() {
    static const std::string path = [] {
        platform::InitWindowSystem(platform::EWindowBackend::Headless);
        return (std::filesystem::temp_directory_path() /
                ("brennagard_cursor_fuzz_" + UniqueSuffix() + ".ani"))
            .string();
    }();
    // The file goes with the process (registered after the path, so that it runs before the path is gone).
    static const bool removed = std::atexit([] { std::remove(CursorPath().c_str()); }) == 0;
    (void)removed;
    return path;
}

void CheckImage(const platform::SCursorImage& image) {
    Check(image.width > 0 && image.height > 0 && image.width <= 256 && image.height <= 256);
    Check(image.pixels.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    Check(image.hotspotX >= 0 && image.hotspotX < image.width && image.hotspotY >= 0 &&
          image.hotspotY < image.height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = CursorPath();
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) return 0;
        if (size > 0) std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    platform::CursorHandle cursor = platform::LoadCursorFromFile(path);

    const std::vector<uint8_t> bytes(data, data + size);
    platform::SCursorImage decoded;
    const bool ok = platform::DecodeCursorFile(bytes, decoded);
    Check(ok == (cursor != nullptr));
    if (cursor) {
        platform::SCursorImage image;
        Check(platform::GetCursorImage(cursor, image));
        CheckImage(image);
        Check(image.pixels == decoded.pixels);
        platform::SetCursor(cursor);
        platform::DestroyCursor(cursor);
        Check(platform::GetCurrentCursor() == platform::GetArrowCursor());
    } else {
        Check(decoded.width == 0 && decoded.pixels.empty());
    }
    return 0;
}
