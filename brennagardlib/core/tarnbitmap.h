// CTarnBitmap: the loader of the map's BMP files, rows kept exactly as stored in the file.
#pragma once

#include <cstdint>

#include "brennagardlib/core/bitmap.h"

class CFile;

// A BMP (1, 8, 16 or 24 bits, uncompressed) read at construction from an open file. Row i of the
// pixels is row i of the file, so a standard bottom-up file has its bottom picture row first. The
// bytes of pixel (x, y) start at x * GetBytesPerPixel() + y * GetRowSize(). A file that cannot be
// read leaves an image of size 0 (or, for RLE8, of the file's size with the pixels unread).
class CTarnBitmap : public CBitmap {
public:
    // An empty image, then Load from the file (which must be at position 0).
    explicit CTarnBitmap(CFile& file);
    ~CTarnBitmap() override;

    // Reads the file; false (and a log line) when its header or depth is not supported.
    virtual bool Load(CFile& file);
    // Reads headers and rows into `buffer`, rows `rowSize` bytes apart (-1: the file row size).
    virtual bool ReadPixels(CFile& file, uint8_t* buffer, int32_t rowSize);

    // True when the pixel rows were read (false after a failed load and for an RLE8 file).
    bool HasPixelData() const { return m_pixelsRead; }
    // The byte at (x, y) of an 8-bit image, or `fallback` outside the image or without pixels.
    int32_t GetByteAt(int32_t x, int32_t y, int32_t fallback) const;

private:
    using CBitmap::Load;
    using CBitmap::ReadPixels;

    bool m_pixelsRead = false;
};
