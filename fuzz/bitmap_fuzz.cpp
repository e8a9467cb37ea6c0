// Fuzz target of the BMP readers: any bytes are read over a memory file as a CBitmap (in both row orders,
// uncompressed and RLE8) and as a map bitmap (CTarnBitmap); what was loaded is read whole, saved and
// loaded back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "brennagardlib/core/bitmap.h"
#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/core/tarnbitmap.h"
#include "fuzz/fuzzsupport.h"

namespace {

// Reads bytes across the buffer up to the last one the image claims to hold, so that the sanitizer sees a
// buffer shorter than its size.
uint32_t Touch(const CBitmap& bitmap) {
    const uint8_t* pixels = bitmap.GetPixels();
    const int64_t size = bitmap.GetPixelBufferSize();
    Check((pixels == nullptr) == (size == 0));
    uint32_t sum = 0;
    for (int64_t i = 0; i < size; i += 4093) sum += pixels[i];
    if (size > 0) sum += pixels[size - 1];
    return sum;
}

// The sizes a loaded image reports are those of a picture that its buffer holds.
void CheckLoaded(const CBitmap& bitmap) {
    Check(bitmap.GetWidth() > 0 && bitmap.GetHeight() > 0);
    Check(bitmap.GetRowSize() > 0);
    Check(static_cast<int64_t>(bitmap.GetRowSize()) * bitmap.GetHeight() <= bitmap.GetPixelBufferSize());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CByteBuffer input;
    input.Append(data, size);

    {
        CMemoryFile file(&input, false, CFile::MODE_BINARY, false);
        SBitmapInfoHeader info;
        // The loaders allocate the pixels the header asks for (up to 1 GB) before reading a row; such
        // sizes only make the sanitizer slow, so pictures beyond 16 MB stop at the header. (The pixel
        // count of any two int32 sides fits in int64, but not once more multiplied by the pixel size.)
        if (ReadBmpHeader(file, info)) {
            const int64_t pixels = std::abs(static_cast<int64_t>(info.m_width) * info.m_height);
            const int64_t bytesPerPixel = info.m_bitCount > 24 ? 4 : 3;
            if (pixels > (int64_t(16) << 20) / bytesPerPixel) return 0;
        }
    }
    for (int order = 0; order < 2; ++order) {
        CMemoryFile file(&input, false, CFile::MODE_BINARY, false);
        CBitmap bitmap;
        const bool loaded = bitmap.Load(file, order == 1);
        (void)Touch(bitmap);
        if (!loaded) continue;
        CheckLoaded(bitmap);

        // Saved and loaded again, the image keeps its size. (Small images only: a 1-bit image is saved
        // 32 times larger, and a short RLE8 file may describe a large picture.)
        if (static_cast<int64_t>(bitmap.GetWidth()) * bitmap.GetHeight() > (int64_t(1) << 20)) continue;
        CByteBuffer saved;
        {
            CMemoryFile out(&saved, true, CFile::MODE_BINARY, false);
            bitmap.SetBottomUp(order == 0);
            bitmap.Save(out);
        }
        CMemoryFile back(&saved, false, CFile::MODE_BINARY, false);
        CBitmap again;
        if (bitmap.GetBitsPerPixel() != 1) {
            Check(again.Load(back, false));
            Check(again.GetWidth() == bitmap.GetWidth() && again.GetHeight() == bitmap.GetHeight());
            (void)Touch(again);
        }
        // Reload releases and loads again from the start.
        CMemoryFile reload(&input, false, CFile::MODE_BINARY, false);
        (void)bitmap.Reload(reload);
        (void)Touch(bitmap);
    }
    {
        CMemoryFile file(&input, false, CFile::MODE_BINARY, false);
        CTarnBitmap bitmap(file);
        (void)Touch(bitmap);
        if (bitmap.HasPixelData()) CheckLoaded(bitmap);
        const int32_t width = bitmap.GetWidth();
        const int32_t height = bitmap.GetHeight();
        const int32_t points[][2] = {{0, 0},   {width - 1, height - 1}, {width, 0}, {0, height},
                                     {-1, -1}, {width / 2, height / 2}};
        for (const auto& point : points) (void)bitmap.GetByteAt(point[0], point[1], -7);
    }
    return 0;
}
