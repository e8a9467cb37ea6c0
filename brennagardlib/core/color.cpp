// CColor: construction, the list reader and packing.
#include "brennagardlib/core/color.h"

#include <cmath>

#include "brennagardlib/core/random.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/token.h"
#include "brennagardlib/script/writer.h"

namespace {

// The margin under 1 absorbs rounding, while 254/255 (about 0.996) still counts as not white. NaN
// fails the comparison, so it is never white.
bool AllWhite(float red, float green, float blue, float alpha) {
    return red > 0.999f && green > 0.999f && blue > 0.999f && alpha > 0.999f;
}

// trunc(component x 255) toward zero as 32 bits; NaN gives 0 and values beyond 32 bits saturate, so the
// conversion is defined for any input.
uint32_t TruncatedChannel(float component) {
    const float scaled = component * 255.0f;
    // Negated so that NaN, for which every comparison is false, leaves here together with values
    // at or below -2^31.
    if (!(scaled > -2147483648.0f)) return 0;
    if (scaled >= 2147483647.0f) return 0x7FFFFFFFu;
    // The signed step makes negatives wrap instead of being an undefined conversion: -1.0 becomes
    // -255, whose low byte is 1.
    return static_cast<uint32_t>(static_cast<int32_t>(scaled));
}

}  // namespace

CColor::CColor() = default;

CColor::CColor(float red, float green, float blue, float alpha) { Set(red, green, blue, alpha); }

CColor::~CColor() = default;

// Components are stored unclamped. The constructor, Read, SetAlpha and SetRandomHue all come
// through here, which keeps m_white in step with the components.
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
    while (parser.NextListValue()) {
        float value = 0.0f;
        // An entry that is not a number still counts but leaves its component at 1. Entries past
        // the fourth are only counted, so the array is never overrun.
        if (count < 4 && parser.ReadFloat(value)) values[count] = value;
        ++count;
    }
    // Leaving before Set keeps the old colour whole; "{ 255 0 }" counts 2 and changes nothing.
    if (count != 3 && count != 4) {
        parser.ReportMalformed();
        return;
    }
    // Each component is scaled on its own: "{ 255 128 0 }" becomes 1.0, about 0.502, 0 and alpha
    // 1.
    for (int i = 0; i < 4; ++i) {
        if (values[i] > 1.0f) values[i] /= 255.0f;
    }
    Set(values[0], values[1], values[2], values[3]);
}

int CColor::Write(CWriter& writer) const {
    const CToken space(TOKEN_SPACE, " ", 1);
    writer.WriteToken(space);
    writer.WriteToken(CToken(TOKEN_OPEN_BRACE, "{", 1));
    writer.WriteToken(space);
    const float components[3] = {m_red, m_green, m_blue};
    for (float component : components) {
        writer.WriteToken(CToken(static_cast<int>(component * 255.0f)));
        writer.WriteToken(space);
    }
    // Read starts alpha at 1, so leaving out an alpha of exactly 1 loses nothing.
    if (m_alpha != 1.0f) {
        writer.WriteToken(CToken(static_cast<int>(m_alpha * 255.0f)));
        writer.WriteToken(space);
    }
    writer.WriteToken(space);
    writer.WriteToken(CToken(TOKEN_CLOSE_BRACE, "}", 1));
    writer.WriteToken(CToken(TOKEN_NEWLINE, "\n", 1));
    return writer.GetDepth();
}

void CColor::GetVector(float out[4]) const {
    out[0] = m_red;
    out[1] = m_green;
    out[2] = m_blue;
    out[3] = m_alpha;
}

void CColor::SetAlpha(float alpha) { Set(m_red, m_green, m_blue, alpha); }

// One component at or below -1, or NaN, is enough to make the whole colour count as not set.
bool CColor::IsSet() const { return m_red > -1.0f && m_green > -1.0f && m_blue > -1.0f && m_alpha > -1.0f; }

uint32_t CColor::PackBits(int blueBits, int greenBits, int redBits, int alphaBits) const {
    // trunc((2^bits - 1) * component) moved up by `shift` bits; parts shifted out of 32 bits vanish.
    const auto part = [](float component, int bits, int shift) -> uint32_t {
        // A bit count of 0 drops the component, as alpha is dropped in (5, 6, 5, 0). The shift
        // test also keeps the shift below the width of the 64-bit value.
        if (bits <= 0 || shift >= 32) return 0;
        // Working in 64 bits keeps the shift by 32 defined, and a double holds the full 32-bit
        // maximum exactly.
        const double full = static_cast<double>((uint64_t{1} << (bits < 32 ? bits : 32)) - 1);
        const uint64_t value = static_cast<uint64_t>(static_cast<int64_t>(full * component));
        return static_cast<uint32_t>(value << shift);
    };
    // Each shift is the sum of the widths below it. White with (5, 6, 5, 0) gives 0x1F + 0x7E0 +
    // 0xF800 = 0xFFFF.
    return part(m_blue, blueBits, 0) + part(m_green, greenBits, blueBits) +
           part(m_red, redBits, blueBits + greenBits) +
           part(m_alpha, alphaBits, blueBits + greenBits + redBits);
}

void CColor::SetRandomHue(int32_t seed) {
    CRandom random;
    if (seed > 0) random.Seed(seed);
    // Whole degrees 0 to 359 keep the hue below 1, as HsvToRgb needs.
    const double hue = static_cast<double>(random.NextUInt() % 360) / 360.0;
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    HsvToRgb(hue, 1.0, 1.0, red, green, blue);
    const auto cap = [](double component) { return static_cast<float>(component > 0.99 ? 0.99 : component); };
    Set(cap(red), cap(green), cap(blue), m_alpha);
}

// The hue must stay below 1: at 1.0 the sector would be 6 and the default branch would give
// magenta instead of red.
void HsvToRgb(double hue, double saturation, double value, double& red, double& green, double& blue) {
    if (saturation == 0.0) {
        red = green = blue = value;
        return;
    }
    // The whole part of h picks the sector and f is the position inside it. Hue 0.25 at full
    // saturation and value gives h = 1.5, sector 1 and q = 0.5, so the result is (0.5, 1, 0).
    const double h = 6.0 * hue;
    const double i = std::floor(h);
    const double f = h - i;
    const double p = value * (1.0 - saturation);
    const double q = value * (1.0 - saturation * f);
    const double t = value * (1.0 - saturation * (1.0 - f));
    switch (static_cast<int>(i)) {
        case 0:
            red = value, green = t, blue = p;
            break;
        case 1:
            red = q, green = value, blue = p;
            break;
        case 2:
            red = p, green = value, blue = t;
            break;
        case 3:
            red = p, green = q, blue = value;
            break;
        case 4:
            red = t, green = p, blue = value;
            break;
        default:
            red = value, green = p, blue = q;
            break;
    }
}

uint32_t CColor::ToArgb() const {
    // Each channel is trunc(component x 255) (0.5 gives 127), kept to its low 8 bits.
    return ((TruncatedChannel(m_alpha) & 0xFFu) << 24) | ((TruncatedChannel(m_red) & 0xFFu) << 16) |
           ((TruncatedChannel(m_green) & 0xFFu) << 8) | (TruncatedChannel(m_blue) & 0xFFu);
}

// Components are compared exactly, without a tolerance. The white flag is left out because it
// follows from them.
bool CColor::operator==(const CColor& other) const {
    return m_red == other.m_red && m_green == other.m_green && m_blue == other.m_blue &&
           m_alpha == other.m_alpha;
}
