// Test support: the bytes of an uncompressed BMP file drawn pixel by pixel.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// A bottom-up BMP of 8 bits (with a grey palette) or 24 bits; `fill` is called for every pixel, row 0
// being the first row of the file, and writes its one or three bytes.
inline std::string BmpBytes(int32_t width, int32_t height, int32_t bits,
                            const std::function<void(int32_t x, int32_t y, uint8_t* pixel)>& fill) {
    const int32_t bytes = bits / 8;
    const int32_t rowSize = (width * bytes + 3) & ~3;
    const int32_t palette = bits == 8 ? 1024 : 0;
    const int32_t offset = 54 + palette;
    std::string data(static_cast<size_t>(offset) + static_cast<size_t>(rowSize) * static_cast<size_t>(height),
                     '\0');
    auto put32 = [&data](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) data[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    data[0] = 'B';
    data[1] = 'M';
    put32(2, static_cast<uint32_t>(data.size()));
    put32(10, static_cast<uint32_t>(offset));
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    data[26] = 1;
    data[28] = static_cast<char>(bits);
    for (int32_t i = 0; i < palette / 4; ++i)
        put32(54 + 4 * static_cast<size_t>(i), static_cast<uint32_t>(i * 0x010101));
    for (int32_t y = 0; y < height; ++y) {
        char* row =
            &data[static_cast<size_t>(offset) + static_cast<size_t>(y) * static_cast<size_t>(rowSize)];
        for (int32_t x = 0; x < width; ++x) {
            uint8_t pixel[4] = {0, 0, 0, 0};
            fill(x, y, pixel);
            for (int32_t k = 0; k < bytes; ++k) row[x * bytes + k] = static_cast<char>(pixel[k]);
        }
    }
    return data;
}
