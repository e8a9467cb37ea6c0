// Text forms of the fixed-point numbers.
#include "brennagardlib/core/fixedpoint.h"

#include "brennagardlib/core/stringutils.h"

#include <cstdio>

namespace {

// Writes the sign, the integer part and ".ddd" of the value into buffer and returns the length.
// The three decimals come from the four-digit text of (|a| mod 1000) + 1000, whose leading digit
// becomes the point.
int FormatThousandths(CFixedPoint value, char* buffer, size_t size) {
    const int32_t raw = value.GetRaw();
    // The magnitude in unsigned arithmetic, so that INT32_MIN has one as well.
    const uint32_t magnitude = raw < 0 ? 0u - static_cast<uint32_t>(raw) : static_cast<uint32_t>(raw);
    int length = std::snprintf(buffer, size, "%s%u%u", raw < 0 ? "-" : "", magnitude / 1000u,
                               magnitude % 1000u + 1000u);
    // The last four characters are the digits 1ddd.
    buffer[length - 4] = '.';
    return length;
}

}  // namespace

std::string FixedToString(CFixedPoint value) {
    char buffer[32];
    int length = FormatThousandths(value, buffer, sizeof(buffer));
    // Drop trailing zeros of the decimals; with all three gone the point goes too.
    int cut = 0;
    while (cut < 3 && buffer[length - 1 - cut] == '0') {
        ++cut;
    }
    length -= cut == 3 ? 4 : cut;
    return std::string(buffer, static_cast<size_t>(length));
}

std::string FixedToStringDecimals(CFixedPoint value, int decimals) {
    char buffer[32];
    const int length = FormatThousandths(value, buffer, sizeof(buffer));
    if (decimals > 3) {
        decimals = 3;
    }
    // The integer part ends where the point stands; keep n decimals after it, or drop the point.
    const int pointAt = length - 4;
    const int keep = decimals <= 0 ? pointAt : pointAt + 1 + decimals;
    return std::string(buffer, static_cast<size_t>(keep));
}

std::string FixedPoint64ToString(CFixedPoint64 value, int decimals) {
    return DoubleToStringDecimals(value.ToDouble(), decimals);
}
