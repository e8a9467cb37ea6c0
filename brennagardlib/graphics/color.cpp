// CColor: construction, the list reader and packing.
#include "brennagardlib/graphics/color.h"

#include <cmath>

#include "brennagardlib/script/parser.h"

namespace {

// The threshold lies above 254 / 255 (about 0.996), so a colour one byte step below full is not
// white.
bool AllWhite(float red, float green, float blue, float alpha) {
    return red > 0.999f && green > 0.999f && blue > 0.999f && alpha > 0.999f;
}

uint32_t ToByte(float component) {
    const float scaled = std::round(component * 255.0f);
    if (!(scaled > 0.0f)) return 0;  // also NaN
    // The range is limited before the cast because converting an out-of-range float to an integer
    // is undefined.
    return scaled >= 255.0f ? 255u : static_cast<uint32_t>(scaled);
}

}  // namespace

CColor::CColor() = default;

CColor::CColor(float red, float green, float blue, float alpha) { Set(red, green, blue, alpha); }

CColor::~CColor() = default;

void CColor::Set(float red, float green, float blue, float alpha) {
    m_red = red;
    m_green = green;
    m_blue = blue;
    m_alpha = alpha;
    m_white = AllWhite(red, green, blue, alpha);
}

void CColor::Read(CParser& parser) {
    float values[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    int count = 0;
    // Runs on past four values so that the list is consumed and an overlong one is caught by its
    // count. A value that fails to read still counts and stays 1.
    while (parser.NextListValue()) {
        float value = 0.0f;
        if (count < 4 && parser.ReadFloat(value)) values[count] = value;
        ++count;
    }
    if (count != 3 && count != 4) {
        parser.ReportMalformed();
        return;
    }
    for (int i = 0; i < 3; ++i) {
        // Judged per component: { 255 128 0 } gives 1, 0.502, 0, but a 1 beside byte values stays
        // full intensity. Alpha is not scaled.
        if (values[i] > 1.0f) values[i] /= 255.0f;
    }
    Set(values[0], values[1], values[2], values[3]);
}

uint32_t CColor::ToArgb() const {
    return (ToByte(m_alpha) << 24) | (ToByte(m_red) << 16) | (ToByte(m_green) << 8) | ToByte(m_blue);
}

bool CColor::operator==(const CColor& other) const {
    return m_red == other.m_red && m_green == other.m_green && m_blue == other.m_blue &&
           m_alpha == other.m_alpha;
}
