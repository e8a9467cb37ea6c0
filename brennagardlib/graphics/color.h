// CColor: a serialisable RGBA colour with components 0..1.
#pragma once

#include <cstdint>

#include "brennagardlib/script/persistent.h"

// An RGBA colour: red, green, blue and alpha as reals 0..1 and a flag that says whether all four are
// above 0.999 (white). The default is opaque white. It reads from a list "{ r g b }" or "{ r g b a }";
// components above 1 are taken as 0..255 values, and alpha is 1 when not given.
class CColor : public CPersistent {
public:
    // Opaque white.
    CColor();
    // The colour of these components.
    CColor(float red, float green, float blue, float alpha);
    ~CColor() override;
    CColor(const CColor&) = default;
    CColor& operator=(const CColor&) = default;

    // Reads the colour's list of three or four numbers, its "{" already consumed, up to its "}"; another
    // count is recorded as malformed and keeps the colour.
    void Read(CParser& parser) override;

    // Packs the colour as A8R8G8B8, each component times 255.
    uint32_t ToArgb() const;
    // True when every component is above 0.999.
    bool IsWhite() const { return m_white; }
    float GetRed() const { return m_red; }
    float GetGreen() const { return m_green; }
    float GetBlue() const { return m_blue; }
    float GetAlpha() const { return m_alpha; }
    // Sets all four components.
    void Set(float red, float green, float blue, float alpha);

    bool operator==(const CColor& other) const;
    bool operator!=(const CColor& other) const { return !(*this == other); }

private:
    float m_red = 1.0f;
    float m_green = 1.0f;
    float m_blue = 1.0f;
    float m_alpha = 1.0f;
    bool m_white = true;
};
