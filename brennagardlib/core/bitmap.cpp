// CBitmap: an uncompressed BMP image held in memory, loaded from and saved to an open file.
#include "brennagardlib/core/bitmap.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "brennagardlib/core/file.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/platform/byteorder.h"

namespace {

// Loading parses the headers twice. PrepareLoad checks depth and size and returns the file to
// position 0, Load allocates from those figures, and ReadPixels then parses the headers again from
// position 0 before filling the buffer. An 8-bit image finally seeks back for its colour table.
// The passes share the size, depth and row members, so their order matters. Memory rows are packed
// while file rows are padded to 4 bytes, and saving rebuilds the headers, table and padding from
// the members.
const char* const SOURCE = "bitmap";
const uint32_t LOGCAT_BITMAP = 257;
// The file starts with the bytes 'B' (0x42) and 'M' (0x4D); read as a little-endian word they give
// 0x4D42.
const uint16_t BMP_TYPE = 0x4D42;
const int FILE_HEADER_SIZE = 14;
const int INFO_HEADER_SIZE = 40;
// Largest pixel buffer a file may ask for: a hostile header must not exhaust memory.
const int64_t MAX_PIXEL_BYTES = int64_t(1) << 30;

uint16_t U16(const uint8_t* p) { return LoadLittleEndian16(p); }
uint32_t U32(const uint8_t* p) { return LoadLittleEndian32(p); }
void PutU16(uint8_t* p, uint32_t v) { StoreLittleEndian16(p, v); }
void PutU32(uint8_t* p, uint32_t v) { StoreLittleEndian32(p, v); }

// Takes the fields from fixed offsets instead of copying the struct, so neither padding nor the
// host's byte order matters. The caller must supply 40 bytes. Width and height become signed: a
// stored 0xFFFFFFFF turns into -1, which the later range checks refuse.
void DecodeInfo(const uint8_t* b, SBitmapInfoHeader& info) {
    info.m_size = U32(b);
    info.m_width = static_cast<int32_t>(U32(b + 4));
    info.m_height = static_cast<int32_t>(U32(b + 8));
    info.m_planes = U16(b + 12);
    info.m_bitCount = U16(b + 14);
    info.m_compression = U32(b + 16);
    info.m_sizeImage = U32(b + 20);
    info.m_xPelsPerMeter = static_cast<int32_t>(U32(b + 24));
    info.m_yPelsPerMeter = static_cast<int32_t>(U32(b + 28));
    info.m_clrUsed = U32(b + 32);
    info.m_clrImportant = U32(b + 36);
}

// Moves to an absolute position; files that cannot seek are rewound and read forward.
bool SeekTo(CFile& file, int64_t position) {
    if (file.Seek(position)) return true;
    if (!file.Rewind()) return false;
    uint8_t scratch[4096];
    while (position > 0) {
        const size_t chunk = static_cast<size_t>(std::min<int64_t>(position, sizeof(scratch)));
        // A file that ends before the position counts as a failed seek. Skipping 10000 bytes takes
        // reads of 4096, 4096 and 1808.
        if (!file.Read(scratch, chunk)) return false;
        position -= static_cast<int64_t>(chunk);
    }
    return true;
}

}  // namespace

bool ReadBmpHeader(CFile& file, SBitmapInfoHeader& info) {
    uint8_t fileHeader[FILE_HEADER_SIZE];
    uint8_t infoBytes[INFO_HEADER_SIZE];
    // The tests run in order and stop at the first failure, so a file of another type leaves
    // `info` untouched.
    bool ok = file.Read(fileHeader, sizeof(fileHeader)) && U16(fileHeader) == BMP_TYPE &&
              file.Read(infoBytes, sizeof(infoBytes));
    if (ok) {
        DecodeInfo(infoBytes, info);
        if (info.m_sizeImage == 0) {
            // The sides have not been range-checked yet, so the product is formed in 64 bits,
            // where two 32-bit sides cannot overflow it.
            const int64_t width = info.m_width;
            const int64_t height = info.m_height;
            const int64_t size =
                info.m_bitCount == 1 ? ((width + 3) >> 3) * height : ((width + 3) & ~int64_t(3)) * height;
            info.m_sizeImage = static_cast<uint32_t>(size);
        }
    }
    // Done after a failure too, because ReadPixels parses the same headers again and starts from
    // position 0.
    SeekTo(file, 0);
    return ok;
}

CBitmap::CBitmap() = default;

CBitmap::CBitmap(int32_t width, int32_t height, int32_t bits) {
    int32_t bytes = 0;
    switch (bits) {
        case 8:
            bytes = 1;
            m_colourCount = 256;
            break;
        case 16:
            bytes = 2;
            m_colourCount = 65536;
            break;
        case 24:
            bytes = 3;
            m_colourCount = 16777216;
            break;
        case 32:
            bytes = 4;
            // 2 to the power 32 does not fit in an int32, so 32-bit images report 0 colours.
            m_colourCount = 0;
            break;
        default:
            Log(SOURCE, __LINE__, LOGCAT_BITMAP) << "Illegal bitdepth" << std::endl;
            // Leaving here, or on a negative side below, keeps the sizes at 0 and the pixels null.
            return;
    }
    if (width < 0 || height < 0) return;
    m_width = width;
    m_height = height;
    m_bytesPerPixel = bytes;
    m_bitsPerPixel = bits;
    m_rowSize = width * bytes;
    // Rounds up to a multiple of 4: 5 pixels of 24 bits take 15 bytes in memory and 16 in the
    // file.
    m_fileRowSize = (m_rowSize + 3) & ~3;
    // The 7 spare bytes mean that even a 0 x 0 image gets a non-null buffer. If the allocation
    // fails the sizes stay set with null pixels, and Save then writes rows of zeros.
    AllocatePixels(static_cast<int64_t>(width) * bytes * height + 7);
}

CBitmap::~CBitmap() { FreePixels(); }

// Pointer and size are reset together, so a second call does nothing and the size is 0 whenever
// there are no pixels; Save's bounds test relies on that.
void CBitmap::FreePixels() {
    delete[] m_pixels;
    m_pixels = nullptr;
    m_pixelBufferSize = 0;
}

// The old pixels go first, so a refused size or a failed allocation leaves the image with none.
// The non-throwing new turns lack of memory into false instead of an exception.
bool CBitmap::AllocatePixels(int64_t size) {
    FreePixels();
    if (size <= 0 || size > MAX_PIXEL_BYTES) return false;
    m_pixels = new (std::nothrow) uint8_t[static_cast<size_t>(size)];
    if (!m_pixels) return false;
    // Loaded images start from zero bytes, so rows a short file leaves unread are defined.
    std::memset(m_pixels, 0, static_cast<size_t>(size));
    m_pixelBufferSize = size;
    return true;
}

bool CBitmap::PrepareLoad(CFile& file, uint32_t category, SBitmapInfoHeader& info) {
    // Cleared before anything can fail: a refused file leaves a 0 x 0 image, even while an earlier
    // pixel buffer is still held. Width and height stay 0 here until ReadHeadersForPixels sets
    // them.
    m_width = 0;
    m_height = 0;
    m_rowSize = 0;
    if (!ReadBmpHeader(file, info)) return false;
    switch (info.m_bitCount) {
        case 1:
        case 8:
            m_bytesPerPixel = 1;
            break;
        case 16:
            m_bytesPerPixel = 2;
            break;
        case 24:
            m_bytesPerPixel = 3;
            break;
        // 32 bits ends here as well: that depth exists for created images, not for loaded ones.
        default:
            Log(SOURCE, __LINE__, category)
                << "We do not support bitdepth at " << info.m_bitCount << std::endl;
            return false;
    }
    m_bitsPerPixel = info.m_bitCount;
    // Sizes outside what a map or screenshot can be are refused: rows and offsets must fit in int32.
    if (info.m_width <= 0 || info.m_height <= 0 || info.m_width > 65536 || info.m_height > 65536) {
        Log(SOURCE, __LINE__, category)
            << "Bitmap size " << info.m_width << " x " << info.m_height << " is not supported." << std::endl;
        return false;
    }
    m_rowSize = m_bytesPerPixel * info.m_width;
    if (m_bitsPerPixel == 1) m_rowSize >>= 3;
    return true;
}

// Repeats the checks of PrepareLoad because ReadPixels can be called on its own with a caller's
// buffer. The sizes are set before the length check, which uses them.
bool CBitmap::ReadHeadersForPixels(CFile& file, uint32_t category, int32_t& rowSize, bool& isRle,
                                   uint32_t& dataOffset) {
    uint8_t fileHeader[FILE_HEADER_SIZE];
    uint8_t infoBytes[INFO_HEADER_SIZE];
    if (!file.Read(fileHeader, sizeof(fileHeader))) return false;
    if (U16(fileHeader) != BMP_TYPE) {
        Log(SOURCE, __LINE__, category)
            << "Attempting to load an illegal bitmap-type with a corrupt header." << std::endl;
        return false;
    }
    if (!file.Read(infoBytes, sizeof(infoBytes))) return false;
    SBitmapInfoHeader info;
    DecodeInfo(infoBytes, info);
    isRle = info.m_compression == 1;
    // 0 is plain rows and 1 is RLE8; other compression values are refused.
    if (info.m_compression != 0 && !isRle) return false;
    switch (info.m_bitCount) {
        case 1:
        case 8:
            m_bytesPerPixel = 1;
            m_bitsPerPixel = info.m_bitCount;
            break;
        case 16:
            m_bytesPerPixel = 2;
            m_bitsPerPixel = 16;
            break;
        case 24:
            m_bytesPerPixel = 3;
            m_bitsPerPixel = 24;
            break;
        default:
            break;
    }
    if (info.m_width <= 0 || info.m_height <= 0 || info.m_width > 65536 || info.m_height > 65536)
        return false;
    m_width = info.m_width;
    m_height = info.m_height;
    // Padded to whole 32-bit words: 33 pixels of 1 bit take 64 / 32 * 4 = 8 bytes, 5 pixels of 24
    // bits take 16.
    m_fileRowSize = m_bitsPerPixel == 1 ? (m_width + 31) / 32 * 4 : (m_bytesPerPixel * m_width + 3) & ~3;
    // With -1 the row size PrepareLoad left is kept, so the rows match what Load allocated; the
    // padded file row serves when there is none. An explicit value replaces the member.
    if (rowSize == -1) {
        if (m_rowSize <= 0) m_rowSize = m_fileRowSize;
        rowSize = m_rowSize;
    } else {
        m_rowSize = rowSize;
    }
    m_colourCount = static_cast<int32_t>(info.m_clrUsed);
    dataOffset = U32(fileHeader + 10);
    // 24-bit data is read right after the headers whatever the offset field says.
    const int64_t dataStart = m_bitsPerPixel == 24 ? FILE_HEADER_SIZE + INFO_HEADER_SIZE : dataOffset;
    // The length of RLE data does not follow from the width and height, so only plain rows can be
    // checked against the file size.
    if (!isRle && !PixelDataInFile(file, category, dataStart)) return false;
    // For 24 bits no seek is needed: the two header reads have left the file at byte 54.
    if (m_bitsPerPixel != 24 && !SeekTo(file, dataOffset)) return false;
    return true;
}

// Example: 100 x 50 pixels of 24 bits have file rows of 300 bytes, so from byte 54 they end at
// 15054, and a file of 15053 bytes is refused.
bool CBitmap::PixelDataInFile(CFile& file, uint32_t category, int64_t dataStart) const {
    // Sides are at most 65536 and a file row at most 4 x 65536 + 3 bytes: the product fits in int64.
    const int64_t end = dataStart + static_cast<int64_t>(m_fileRowSize) * m_height;
    const int64_t size = file.GetSize();
    // A size of 0 is unknown (a buffered file does not tell it); a really empty file has no header.
    if (size <= 0 || end <= size) return true;
    const std::string& name = file.GetName();
    Log(SOURCE, __LINE__, category) << "Bitmap " << (name.empty() ? "in memory" : name) << ": its " << m_width
                                    << " x " << m_height << " pixels of " << m_bitsPerPixel
                                    << " bits end at byte " << end << ", past the end of the file at byte "
                                    << size << "; refused." << std::endl;
    return false;
}

bool CBitmap::Load(CFile& file, bool keepFileOrder) {
    SBitmapInfoHeader info;
    // Reset first, so that a table from an earlier 8-bit image does not outlive it.
    m_colourTableSize = 0;
    if (!PrepareLoad(file, LOGCAT_BITMAP, info)) return false;
    // The 7 extra bytes a row also cover a 1-bit image under 8 pixels wide. Its row size is 0 here
    // and becomes the 4-byte file row in ReadHeadersForPixels: 5 x 10 pixels allocate 77 bytes and
    // fill 40.
    if (!AllocatePixels((static_cast<int64_t>(m_rowSize) + 7) * info.m_height + 7)) return false;
    if (!ReadPixels(file, m_pixels, -1, keepFileOrder)) return false;
    // Comes last because it moves the file position. A missing or cut-off table does not fail the
    // load; with no entries Save falls back to its grey ramp.
    if (m_bitsPerPixel == 8) ReadColourTable(file);
    return true;
}

void CBitmap::ReadColourTable(CFile& file) {
    uint8_t headers[FILE_HEADER_SIZE + INFO_HEADER_SIZE];
    if (!SeekTo(file, 0) || !file.Read(headers, sizeof(headers))) return;
    const uint32_t dataOffset = U32(headers + 10);
    const uint32_t infoSize = U32(headers + FILE_HEADER_SIZE);
    const uint32_t used = U32(headers + 46);
    // The table follows the information header and ends where the pixels begin.
    const int64_t tableStart = FILE_HEADER_SIZE + static_cast<int64_t>(infoSize);
    if (infoSize < INFO_HEADER_SIZE || dataOffset <= tableStart) return;
    // With a 40-byte information header the table starts at 54; pixels at 1078 give (1078 - 54) /
    // 4 = 256 entries. A non-zero colours-used field can only lower the count.
    int64_t count = std::min<int64_t>((dataOffset - tableStart) / 4, 256);
    if (used > 0) count = std::min<int64_t>(count, used);
    if (!SeekTo(file, tableStart)) return;
    uint8_t entry[4];
    for (int64_t i = 0; i < count && file.Read(entry, 4); ++i) {
        // Stored as blue, green, red and a fourth byte that is dropped: 10 20 30 in hex becomes
        // 0x00302010.
        m_colourTable[i] = static_cast<uint32_t>(entry[0]) | (static_cast<uint32_t>(entry[1]) << 8) |
                           (static_cast<uint32_t>(entry[2]) << 16);
        // Raised entry by entry, so a file that ends early keeps the entries read whole.
        m_colourTableSize = static_cast<int32_t>(i + 1);
    }
}

void CBitmap::SetColourTable(const uint32_t* colours, int32_t count) {
    // Clamped to the array's 256 entries; a negative count empties the table. `colours` must hold
    // as many entries as the clamped count.
    m_colourTableSize = std::max(0, std::min(count, 256));
    for (int32_t i = 0; i < m_colourTableSize; ++i) m_colourTable[i] = colours[i] & 0xFFFFFFu;
}

// The caller must put the file at position 0, since nothing seeks there before the first header
// read. Releasing first means that a load refused early leaves no old pixels behind.
bool CBitmap::Reload(CFile& file) {
    FreePixels();
    return Load(file, false);
}

bool CBitmap::ReadPixels(CFile& file, uint8_t* buffer, int32_t rowSize, bool keepFileOrder) {
    bool isRle = false;
    uint32_t dataOffset = 0;
    if (!ReadHeadersForPixels(file, LOGCAT_BITMAP, rowSize, isRle, dataOffset)) return false;
    if (!buffer || rowSize <= 0) return false;
    // The buffer holds height rows of rowSize bytes (Load allocates more); nothing is written beyond.
    const int64_t bufferSize = static_cast<int64_t>(rowSize) * m_height;
    if (isRle) {
        // The first stored row is the bottom of the picture, so decoding starts at the last memory
        // row and moves up.
        int64_t row = m_height - 1;
        int64_t column = 0;
        auto put = [&](uint8_t value) {
            // The column advances even when a byte is dropped, so a run past the row's end neither
            // wraps into the next row nor shifts what follows.
            if (row >= 0 && row < m_height && column >= 0 && column < rowSize)
                buffer[row * rowSize + column] = value;
            ++column;
        };
        uint8_t pair[2];
        while (file.Read(pair, 2)) {
            if (pair[0] > 0) {
                // A non-zero first byte is a run: 03 2A writes three pixels of value 2A. A zero
                // first byte makes the second an escape code or a literal count.
                for (int i = 0; i < pair[0]; ++i) put(pair[1]);
                continue;
            }
            const uint8_t n = pair[1];
            if (n == 0) {
                --row;
                column = 0;
            } else if (n == 1) {
                return true;
            } else if (n == 2) {
                uint8_t delta[2];
                if (!file.Read(delta, 2)) break;
                // Skips to the right and up without writing; the skipped pixels keep what the
                // buffer held, zero under Load.
                column += delta[0];
                row -= delta[1];
            } else {
                uint8_t literal[256];
                // Literals are padded to an even length: 5 pixels read 6 bytes. The largest count,
                // 255, reads 256 and just fits the array.
                const size_t count = static_cast<size_t>(n) + (n & 1);
                if (!file.Read(literal, count)) break;
                for (int i = 0; i < n; ++i) put(literal[i]);
            }
        }
        // Running out of data before the end code still succeeds, unlike a short read of plain
        // rows below.
        return true;
    }
    std::vector<uint8_t> fileRow(static_cast<size_t>(m_fileRowSize));
    // The whole padded row is read to stay aligned with the file, but only the bytes that fit a
    // memory row are copied.
    const int32_t copy = std::min(rowSize, m_fileRowSize);
    for (int32_t i = 0; i < m_height; ++i) {
        if (!file.Read(fileRow.data(), fileRow.size())) return false;
        // Flips bottom-up rows: with 4 rows, file row 0 goes to memory row 3.
        const int64_t target = keepFileOrder ? i : m_height - 1 - i;
        if (target * rowSize + copy <= bufferSize)
            std::memcpy(buffer + target * rowSize, fileRow.data(), copy);
    }
    return true;
}

void CBitmap::Save(CFile& file) {
    const int32_t outBytes = m_bitsPerPixel == 8    ? 1
                             : m_bitsPerPixel == 16 ? 2
                             : m_bitsPerPixel == 24 ? 3
                                                    : 4;
    const int32_t outBits = outBytes * 8;
    const int32_t rowBytes = (m_width * outBytes + 3) & ~3;
    // An 8-bit image carries its 256-entry colour table between the headers and the pixels: without it
    // the indices have no colours and other programs refuse or misread the file.
    const uint32_t tableBytes = outBits == 8 ? 256 * 4 : 0;
    // 14 + 40 header bytes, so an 8-bit image has its pixels at 54 + 1024 = 1078.
    const uint32_t dataOffset = 54 + tableBytes;
    uint8_t header[FILE_HEADER_SIZE + INFO_HEADER_SIZE] = {};
    PutU16(header, BMP_TYPE);
    PutU32(header + 2, static_cast<uint32_t>(dataOffset + static_cast<int64_t>(m_height) * rowBytes));
    PutU32(header + 10, dataOffset);
    // Information fields sit 14 bytes beyond their offsets in DecodeInfo. Those not written stay
    // 0, among them compression (plain rows) and colours used, which ReadColourTable takes as no
    // limit.
    PutU32(header + 14, 40);
    PutU32(header + 18, static_cast<uint32_t>(m_width));
    PutU32(header + 22, static_cast<uint32_t>(m_height));
    PutU16(header + 26, 1);
    PutU16(header + 28, static_cast<uint32_t>(outBits));
    PutU32(header + 38, 2834);
    PutU32(header + 42, 2834);
    file.WriteData(header, sizeof(header));
    if (tableBytes) {
        // All 256 entries are written whatever the table's size; those past the end of a shorter
        // table come out as 0.
        uint8_t table[256 * 4] = {};
        for (int32_t i = 0; i < 256; ++i) {
            // Without a table of its own the image is shown as a grey ramp.
            const uint32_t colour =
                m_colourTableSize > 0 ? GetColourTableEntry(i) : static_cast<uint32_t>(i) * 0x010101u;
            table[i * 4] = static_cast<uint8_t>(colour);
            table[i * 4 + 1] = static_cast<uint8_t>(colour >> 8);
            table[i * 4 + 2] = static_cast<uint8_t>(colour >> 16);
        }
        file.WriteData(table, sizeof(table));
    }
    // An image without rows or columns ends after its headers and table.
    if (rowBytes == 0 || m_height <= 0) return;
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
    for (int32_t r = 0; r < m_height; ++r) {
        // The default writes the last memory row first, which suits images held top-down. Load
        // does not change the flag, so after loading in file order the caller must clear it or the
        // saved picture is flipped.
        const int32_t source = m_bottomUp ? m_height - 1 - r : r;
        // Cleared for each row, so padding and pixels not copied are written as zero and not as
        // remains of the row before.
        std::fill(row.begin(), row.end(), 0);
        for (int32_t x = 0; x < m_width && m_pixels; ++x) {
            // Only bytes inside the held pixels are copied; a depth written wider than held is padded.
            const int64_t start =
                static_cast<int64_t>(source) * m_rowSize + static_cast<int64_t>(x) * m_bytesPerPixel;
            const int32_t count = std::min(outBytes, m_bytesPerPixel);
            if (start + count <= m_pixelBufferSize &&
                static_cast<int64_t>(x) * m_bytesPerPixel + count <= m_rowSize) {
                std::memcpy(row.data() + x * outBytes, m_pixels + start, static_cast<size_t>(count));
            }
        }
        file.WriteData(row.data(), row.size());
    }
}
