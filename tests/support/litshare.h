// The share of a picture's pixels that are not black, for the tests that check where a drawn frame lit
// the screen.
#pragma once

#include <cstdint>

#include "brennagardlib/core/bitmap.h"

// The share of the rectangle's pixels (left and top included, right and bottom not) of a 24-bit picture
// that are not black; 0 for an empty rectangle.
inline double LitShare(const CBitmap& shot, int left, int top, int right, int bottom) {
    int lit = 0, all = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const uint8_t* p = shot.GetPixels() + y * shot.GetRowSize() + x * 3;
            if (p[0] > 8 || p[1] > 8 || p[2] > 8) ++lit;
            ++all;
        }
    }
    return all ? static_cast<double>(lit) / all : 0.0;
}
