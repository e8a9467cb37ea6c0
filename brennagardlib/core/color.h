// CColor: a serialisable RGBA colour with components 0..1.
#pragma once

#include <cstdint>

#include "brennagardlib/script/persistent.h"

// An RGBA colour: red, green, blue and alpha as reals 0..1 and a flag that says whether all four are
// above 0.999 (white); every change of a component recomputes the flag. The default is opaque white. It
// reads from a list "{ r g b }" or "{ r g b a }"; components above 1 (alpha too) are taken as 0..255
// values, exactly 1 is full intensity, and alpha is 1 when not given. Components of -1 mean "no colour
// set" to the callers that use IsSet.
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
    // Writes " { r g b } " with each component as trunc(component * 255); alpha follows blue only when
    // it differs from 1. Answers the writer's depth.
    int Write(CWriter& writer) const override;

    // Packs the colour as A8R8G8B8, each component times 255.
    uint32_t ToArgb() const;
    // True when every component is above 0.999.
    bool IsWhite() const { return m_white; }
    float GetRed() const { return m_red; }
    float GetGreen() const { return m_green; }
    float GetBlue() const { return m_blue; }
    float GetAlpha() const { return m_alpha; }
    // Copies red, green, blue and alpha to the array.
    void GetVector(float out[4]) const;
    // Sets alpha.
    void SetAlpha(float alpha);
    // True when every component is above -1.
    bool IsSet() const;
    // Packs the components with these bit counts (blue lowest, then green, red, alpha): each part is
    // trunc((2^bits - 1) * component), shifted into place and added, not masked; (5, 6, 5, 0) gives
    // R5G6B5.
    uint32_t PackBits(int blueBits, int greenBits, int redBits, int alphaBits) const;
    // Sets red, green and blue to a fully saturated hue drawn from a generator seeded with the seed
    // (a non-positive seed leaves the generator's fixed start), each capped at 0.99 so the colour is
    // never white; alpha is kept.
    void SetRandomHue(int32_t seed);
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

// Converts hue [0, 1), saturation and value to red, green and blue (the six-sector form; saturation 0
// gives grey of the value).
void HsvToRgb(double hue, double saturation, double value, double& red, double& green, double& blue);
