// CTarnBitmap: the loader of the map's BMP files, rows kept exactly as stored in the file.
#include "brennagardlib/core/tarnbitmap.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "brennagardlib/core/file.h"
#include "brennagardlib/core/log.h"

namespace {
const uint32_t LOGCAT_TARN = 4096;
}  // namespace

CTarnBitmap::CTarnBitmap(CFile& file) { Load(file); }

CTarnBitmap::~CTarnBitmap() = default;

bool CTarnBitmap::Load(CFile& file) {
    m_pixelsRead = false;
    SBitmapInfoHeader info;
    if (!PrepareLoad(file, LOGCAT_TARN, info)) return false;
    // A 1-bit image narrower than 8 pixels has a row size of 0 here, and ReadPixels then steps by the
    // file row size: the buffer is sized for that, so that every row the image reports is held.
    const int64_t rowSize = m_rowSize > 0 ? m_rowSize : (static_cast<int64_t>(info.m_width) + 31) / 32 * 4;
    if (!AllocatePixels(rowSize * info.m_height + 7)) {
        m_width = 0;
        m_height = 0;
        return false;
    }
    return ReadPixels(file, m_pixels, -1);
}

bool CTarnBitmap::ReadPixels(CFile& file, uint8_t* buffer, int32_t rowSize) {
    bool isRle = false;
    uint32_t dataOffset = 0;
    if (!ReadHeadersForPixels(file, LOGCAT_TARN, rowSize, isRle, dataOffset)) return false;
    // RLE8 files are not decoded here: success, with the pixels as allocated.
    if (isRle) return true;
    if (!buffer || rowSize <= 0) return false;
    std::vector<uint8_t> fileRow(static_cast<size_t>(m_fileRowSize));
    const int32_t copy = std::min(rowSize, m_fileRowSize);
    const int64_t bufferSize =
        buffer == m_pixels ? m_pixelBufferSize : static_cast<int64_t>(rowSize) * m_height;
    for (int32_t i = 0; i < m_height; ++i) {
        if (!file.Read(fileRow.data(), fileRow.size())) return false;
        const int64_t start = static_cast<int64_t>(i) * rowSize;
        if (start + copy <= bufferSize)
            std::memcpy(buffer + start, fileRow.data(), static_cast<size_t>(copy));
    }
    if (buffer == m_pixels) m_pixelsRead = true;
    return true;
}

int32_t CTarnBitmap::GetByteAt(int32_t x, int32_t y, int32_t fallback) const {
    if (!m_pixels || x < 0 || y < 0 || x >= m_width || y >= m_height) return fallback;
    const int64_t offset = static_cast<int64_t>(x) * m_bytesPerPixel + static_cast<int64_t>(y) * m_rowSize;
    if (offset < 0 || offset >= m_pixelBufferSize) return fallback;
    return m_pixels[offset];
}
