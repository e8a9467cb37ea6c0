// Tests of CColor: the list reader's rules, the written form, the packed forms and the hues.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "brennagardlib/core/color.h"
#include "brennagardlib/script/writer.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// Reads "color = { ... }" into a colour through the parser's statement loop.
CColor ReadColor(const std::string& text, size_t* errors = nullptr) {
    // The colour starts as opaque white, so a text without a block, or one the reader rejects,
    // comes back white. Callers that expect a failure pass errors to tell it from a white that was
    // read.
    CColor color;
    auto parser = TextParser(text);
    if (parser->Next() && parser->IsValueBlock()) color.Read(*parser);
    if (errors) *errors = static_cast<size_t>(parser->GetErrorCount());
    return color;
}

TEST(ColorTest, DefaultIsOpaqueWhite) {
    CColor color;
    EXPECT_TRUE(color.IsWhite());
    EXPECT_EQ(color.ToArgb(), 0xFFFFFFFFu);
}

// 255 and 51 are taken as 255ths, so 51 gives 0.2, while { 1 1 1 } is full white and not 1/255. An
// alpha of 0.5 stays a fraction even beside byte values, and a missing alpha is 1.
TEST(ColorTest, ReadsFractionsAndByteValues) {
    struct Case {
        const char* text;
        float red, green, blue, alpha;
    } cases[] = {
        {"color = { 0.5 0.25 0 }", 0.5f, 0.25f, 0.0f, 1.0f},
        {"color = { 255 51 0 0.5 }", 1.0f, 0.2f, 0.0f, 0.5f},
        {"color = { 1 1 1 }", 1.0f, 1.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CColor color = ReadColor(c.text);
        EXPECT_FLOAT_EQ(color.GetRed(), c.red);
        EXPECT_FLOAT_EQ(color.GetGreen(), c.green);
        EXPECT_FLOAT_EQ(color.GetBlue(), c.blue);
        EXPECT_FLOAT_EQ(color.GetAlpha(), c.alpha);
    }
}

// Two components are too few. The reader counts one error and stores neither value.
TEST(ColorTest, WrongCountIsMalformedAndKeepsTheColour) {
    size_t errors = 0;
    const CColor color = ReadColor("color = { 0.1 0.2 }", &errors);
    EXPECT_TRUE(color.IsWhite());
    EXPECT_EQ(errors, 1u);
}

TEST(ColorTest, PacksArgbAndClampsOutOfRangeComponents) {
    // Each channel truncates (0.5 x 255 = 127.5 gives 7F) and keeps its low 8 bits: 2 x 255 = 510 gives FE,
    // -255 gives 01 (they used to round and clamp).
    EXPECT_EQ(CColor(1.0f, 0.0f, 0.5f, 1.0f).ToArgb(), 0xFFFF007Fu);
    EXPECT_EQ(CColor(1.0f, 0.5f, 0.0f, 1.0f).ToArgb(), 0xFFFF7F00u);
    EXPECT_EQ(CColor(2.0f, -1.0f, 0.0f, 0.0f).ToArgb(), 0x00FE0100u);
    // Alpha counts too: white at half opacity is not white in this sense.
    EXPECT_FALSE(CColor(1.0f, 1.0f, 1.0f, 0.5f).IsWhite());
}

// An alpha of 128 beside byte colours is divided by 255 like the others, giving about 0.502 and
// not one half.
TEST(ColorTest, BothNotationsReadAlike) {
    struct Case {
        const char* text;
        float alpha;
        bool white;
    } cases[] = {
        {"color = { 255 255 255 }", 1.0f, true},
        {"color = { 1 1 1 }", 1.0f, true},
        {"color = { 1 1 1 0.5 }", 0.5f, false},
        {"color = { 255 255 255 128 }", 128.0f / 255.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CColor color = ReadColor(c.text);
        EXPECT_FLOAT_EQ(color.GetRed(), 1.0f);
        EXPECT_FLOAT_EQ(color.GetBlue(), 1.0f);
        EXPECT_FLOAT_EQ(color.GetAlpha(), c.alpha);
        EXPECT_EQ(color.IsWhite(), c.white);
    }
}

// Components are written as truncated 255ths: 0.5 gives 127.5 and so 127. An alpha of 1 is left
// out, as the reader supplies it again.
TEST(ColorTest, WritesWhole255thsAndReadsThemBack) {
    struct Case {
        CColor color;
        const char* text;
    } cases[] = {
        {CColor(1.0f, 0.5f, 0.0f, 1.0f), "color= { 255 127 0  }\n"},
        {CColor(0.2f, 0.4f, 0.6f, 0.5f), "color= { 51 102 153 127  }\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = WriteText([&](CWriter& writer) {
            // Write puts out just the braces and what is in them. The key and the equals sign are
            // written first so that ReadColor can read the text back as a statement.
            writer.WriteToken(CToken("color"));
            writer.WriteToken(CToken(TOKEN_EQUALS, "=", 1));
            c.color.Write(writer);
        });
        EXPECT_EQ(text, c.text);
        const CColor back = ReadColor(text);
        const float original[4] = {c.color.GetRed(), c.color.GetGreen(), c.color.GetBlue(),
                                   c.color.GetAlpha()};
        float read[4];
        back.GetVector(read);
        // Truncation loses less than one 255th, so that is the tolerance: 0.5 comes back as
        // 127/255, about 0.498.
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(read[i], original[i], 1.0f / 255.0f) << i;
    }
}

TEST(ColorTest, SetAlphaAndIsSet) {
    CColor color;
    color.SetAlpha(0.5f);
    EXPECT_FALSE(color.IsWhite());
    color.SetAlpha(1.0f);
    EXPECT_TRUE(color.IsWhite());
    // A colour counts as unset once a component is -1 or lower, shown here for green and alpha.
    // Zero in all four is a valid colour, and -0.99 is still above the bound.
    EXPECT_TRUE(CColor(0.0f, 0.0f, 0.0f, 0.0f).IsSet());
    EXPECT_TRUE(CColor(-0.99f, 0.0f, 0.0f, 0.0f).IsSet());
    EXPECT_FALSE(CColor(0.0f, -1.0f, 0.0f, 0.0f).IsSet());
    EXPECT_FALSE(CColor(0.0f, 0.0f, 0.0f, -2.0f).IsSet());
}

TEST(ColorTest, PackBitsTruncatesAndAddsTheParts) {
    // Truncation: 0.5 of 255 is 127, of 63 is 31.
    EXPECT_EQ(CColor(1.0f, 0.5f, 0.0f, 1.0f).PackBits(8, 8, 8, 8), 0xFFFF7F00u);
    // Red takes the high bits, then green, then blue: 31 << 11 is F800 and 31 << 5 is 03E0,
    // together FBE0. With 0 alpha bits the alpha of 1 adds nothing; where it has bits, it lies
    // above red.
    EXPECT_EQ(CColor(1.0f, 0.5f, 0.0f, 1.0f).PackBits(5, 6, 5, 0), 0xFBE0u);
    EXPECT_EQ(CColor(0.0f, 0.0f, 1.0f, 1.0f).PackBits(4, 4, 4, 4), 0xF00Fu);
    // The parts are added, not masked: a blue of 2 spills into green.
    EXPECT_EQ(CColor(0.0f, 0.0f, 2.0f, 0.0f).PackBits(8, 8, 8, 0), 0x1FEu);
}

// Hue runs from 0 to 1 for the full circle, and hue * 6 gives the sector and the position in it.
// For 0.75 that is 4.5: saturation 0.5 puts the lowest part at 0.5, and red, halfway up from there
// to 1, is 0.75.
TEST(ColorTest, HsvSectors) {
    struct Case {
        double hue, saturation, value;
        double red, green, blue;
    } cases[] = {
        {0.3, 0.0, 0.7, 0.7, 0.7, 0.7},          // grey
        {0.0, 1.0, 1.0, 1.0, 0.0, 0.0},          // sector 0
        {0.25, 1.0, 1.0, 0.5, 1.0, 0.0},         // sector 1, halfway
        {1.0 / 3.0, 1.0, 1.0, 0.0, 1.0, 0.0},    // sector 2
        {0.5, 1.0, 1.0, 0.0, 1.0, 1.0},          // sector 3
        {0.75, 0.5, 1.0, 0.75, 0.5, 1.0},        // sector 4, halfway, half saturated
        {11.0 / 12.0, 1.0, 0.8, 0.8, 0.0, 0.4},  // sector 5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hue);
        // Starting at -1, outside the valid range, shows up an output that the function leaves
        // unset.
        double red = -1.0, green = -1.0, blue = -1.0;
        HsvToRgb(c.hue, c.saturation, c.value, red, green, blue);
        EXPECT_NEAR(red, c.red, 1e-9);
        EXPECT_NEAR(green, c.green, 1e-9);
        EXPECT_NEAR(blue, c.blue, 1e-9);
    }
}

// The seed decides the hue, and alpha is left as it was. The two colours start with different
// alphas, so their parts are compared one by one.
TEST(ColorTest, RandomHueIsSaturatedRepeatableAndNeverWhite) {
    for (int32_t seed : {0, 1, 7, 12345}) {
        SCOPED_TRACE(seed);
        CColor color(1.0f, 1.0f, 1.0f, 0.25f);
        color.SetRandomHue(seed);
        CColor again;
        again.SetRandomHue(seed);
        EXPECT_FLOAT_EQ(color.GetRed(), again.GetRed());
        EXPECT_FLOAT_EQ(color.GetGreen(), again.GetGreen());
        EXPECT_FLOAT_EQ(color.GetBlue(), again.GetBlue());
        EXPECT_FLOAT_EQ(color.GetAlpha(), 0.25f);
        // Checked on the colour with alpha 1; the other could not be white with its alpha of 0.25,
        // whatever its hue.
        EXPECT_FALSE(again.IsWhite());
        const float parts[3] = {color.GetRed(), color.GetGreen(), color.GetBlue()};
        float high = 0.0f, low = 1.0f;
        for (float part : parts) {
            high = std::max(high, part);
            low = std::min(low, part);
        }
        // Full saturation and value: the largest part is capped at 0.99, the smallest is 0.
        EXPECT_FLOAT_EQ(high, 0.99f);
        EXPECT_FLOAT_EQ(low, 0.0f);
    }
    CColor zero, negative;
    zero.SetRandomHue(0);
    // A negative seed gives the same colour as seed 0.
    negative.SetRandomHue(-5);
    EXPECT_EQ(zero, negative);
}

}  // namespace
