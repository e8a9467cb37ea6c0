// CBitmap: an uncompressed BMP image held in memory, loaded from and saved to an open file.
#pragma once

#include <cstdint>

class CFile;

// The 40-byte information header of a BMP file, as stored (little-endian on disc).
struct SBitmapInfoHeader {
    uint32_t m_size = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    uint16_t m_planes = 0;
    uint16_t m_bitCount = 0;
    uint32_t m_compression = 0;
    uint32_t m_sizeImage = 0;
    int32_t m_xPelsPerMeter = 0;
    int32_t m_yPelsPerMeter = 0;
    uint32_t m_clrUsed = 0;
    uint32_t m_clrImportant = 0;
};

// Reads the file header and the information header from the start of the file into `info`, fills a
// zero image size, and seeks back to position 0. True only when both were read and the type is "BM".
bool ReadBmpHeader(CFile& file, SBitmapInfoHeader& info);

// An image of 1, 8, 16, 24 or 32 bits per pixel. Pixels are held in rows `GetRowSize` bytes apart.
// A loaded image keeps the file's bottom-up row order only when asked to; otherwise the first memory
// row is the top of the picture. 8-bit pixels are palette indices; the colour table of an 8-bit file is
// kept, and an 8-bit image is saved with its table (a grey ramp when it has none), so that other programs
// show it with its colours.
class CBitmap {
public:
    // An empty image: sizes 0, no pixels.
    CBitmap();
    // An image of 8, 16, 24 or 32 bits, pixels not cleared; any other depth logs "Illegal bitdepth"
    // and leaves the image without pixels.
    CBitmap(int32_t width, int32_t height, int32_t bits);
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;
    virtual ~CBitmap();

    // Loads an uncompressed (1, 8, 16, 24 bits) or RLE8 BMP from the file, which must be at position
    // 0. With keepFileOrder the rows stay in the file's order. False (and a log line) on failure.
    virtual bool Load(CFile& file, bool keepFileOrder);
    // Writes the image as an uncompressed BMP (8, 16, 24 bits as held; other depths as 32 bits).
    virtual void Save(CFile& file);
    // Reads the headers and the pixel rows from position 0 of the file into `buffer`, rows `rowSize`
    // bytes apart (-1: the file row size). The buffer must hold the rows. False on a bad file.
    virtual bool ReadPixels(CFile& file, uint8_t* buffer, int32_t rowSize, bool keepFileOrder);
    // Releases the pixels and loads the file again in top-down order.
    virtual bool Reload(CFile& file);

    // Width in pixels.
    int32_t GetWidth() const { return m_width; }
    // Height in rows.
    int32_t GetHeight() const { return m_height; }
    // Bytes per pixel (1, 2, 3 or 4).
    int32_t GetBytesPerPixel() const { return m_bytesPerPixel; }
    // Bits per pixel (1, 8, 16, 24 or 32).
    int32_t GetBitsPerPixel() const { return m_bitsPerPixel; }
    // Colour count: that of a created image, or the file's colours-used value.
    int32_t GetColourCount() const { return m_colourCount; }
    // Bytes between the starts of two rows in memory.
    int32_t GetRowSize() const { return m_rowSize; }
    // Bytes of one row in the file (padded to 4 bytes).
    int32_t GetFileRowSize() const { return m_fileRowSize; }
    // The pixel bytes, or null.
    uint8_t* GetPixels() { return m_pixels; }
    const uint8_t* GetPixels() const { return m_pixels; }
    // Bytes allocated for the pixels (0 when none).
    int64_t GetPixelBufferSize() const { return m_pixelBufferSize; }
    // True when Save writes the last memory row first.
    bool IsBottomUp() const { return m_bottomUp != 0; }
    // Sets whether Save writes the last memory row first.
    void SetBottomUp(bool bottomUp) { m_bottomUp = bottomUp ? 1 : 0; }
    // The colour table of an 8-bit image: up to 256 entries 0x00RRGGBB (more are ignored).
    void SetColourTable(const uint32_t* colours, int32_t count);
    int32_t GetColourTableSize() const { return m_colourTableSize; }
    // Entry i of the colour table (0 past its end).
    uint32_t GetColourTableEntry(int32_t i) const {
        return i >= 0 && i < m_colourTableSize ? m_colourTable[i] : 0;
    }

protected:
    // Releases the pixels.
    void FreePixels();
    // Allocates `size` bytes of pixels (released first); false when the size is not sensible.
    bool AllocatePixels(int64_t size);
    // Steps 1 to 4 of the load shared with CTarnBitmap: resets the sizes, reads the headers and sets the
    // depth and row size. `category` is the log category of the depth message. False on failure.
    bool PrepareLoad(CFile& file, uint32_t category, SBitmapInfoHeader& info);
    // Reads the two headers at position 0 and sets sizes and depth; `category` as above.
    // isRle is set for an RLE8 file. False on a bad header.
    // An uncompressed file whose pixel rows (file row size x height from `dataStart`) do not all lie
    // inside the file is refused there, logged with the file's name.
    bool ReadHeadersForPixels(CFile& file, uint32_t category, int32_t& rowSize, bool& isRle,
                              uint32_t& dataOffset);
    // True when the rows the header describes, from byte `dataStart`, end inside the file (or its size
    // is unknown); otherwise logs the file, the sizes and the shortfall.
    bool PixelDataInFile(CFile& file, uint32_t category, int64_t dataStart) const;

    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_bytesPerPixel = 0;
    int32_t m_bitsPerPixel = 0;
    int32_t m_colourCount = 0;
    int32_t m_rowSize = 0;
    int32_t m_fileRowSize = 0;
    uint8_t* m_pixels = nullptr;
    int64_t m_pixelBufferSize = 0;
    uint8_t m_bottomUp = 1;
    uint32_t m_colourTable[256] = {};
    int32_t m_colourTableSize = 0;

private:
    // Reads the colour table of an 8-bit file (between the headers and the pixel data).
    void ReadColourTable(CFile& file);
};
