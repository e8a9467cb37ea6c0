// Tests of CColor: the list reader's rules and the packed form.
#include <gtest/gtest.h>

#include "brennagardlib/graphics/color.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// Reads "color = { ... }" into a colour through the parser's statement loop.
CColor ReadColor(const std::string& text, size_t* errors = nullptr) {
    // Starts white, so a read that fails or never happens shows as white.
    CColor color;
    auto parser = TextParser(text);
    // Next steps onto the statement, and Read may run only once the parser stands in its block.
    if (parser->Next() && parser->IsValueBlock()) color.Read(*parser);
    if (errors) *errors = static_cast<size_t>(parser->GetErrorCount());
    return color;
}

TEST(ColorTest, DefaultIsOpaqueWhite) {
    CColor color;
    EXPECT_TRUE(color.IsWhite());
    EXPECT_EQ(color.ToArgb(), 0xFFFFFFFFu);
}

TEST(ColorTest, ReadsFractionsAndByteValues) {
    struct Case {
        const char* text;
        float red, green, blue, alpha;
    } cases[] = {
        {"color = { 0.5 0.25 0 }", 0.5f, 0.25f, 0.0f, 1.0f},
        {"color = { 255 51 0 0.5 }", 1.0f, 0.2f, 0.0f, 0.5f},
        {"color = { 1 1 1 }", 1.0f, 1.0f, 1.0f, 1.0f},
    };
    // 51 becomes 51 / 255 = 0.2 while the alpha of 0.5 stays as written. Three ones are fractions,
    // so they give white and not 1 / 255.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CColor color = ReadColor(c.text);
        EXPECT_FLOAT_EQ(color.GetRed(), c.red);
        EXPECT_FLOAT_EQ(color.GetGreen(), c.green);
        EXPECT_FLOAT_EQ(color.GetBlue(), c.blue);
        EXPECT_FLOAT_EQ(color.GetAlpha(), c.alpha);
    }
}

TEST(ColorTest, WrongCountIsMalformedAndKeepsTheColour) {
    size_t errors = 0;
    const CColor color = ReadColor("color = { 0.1 0.2 }", &errors);
    // Two values are too few, and neither is stored.
    EXPECT_TRUE(color.IsWhite());
    EXPECT_EQ(errors, 1u);
}

TEST(ColorTest, PacksArgbAndClampsOutOfRangeComponents) {
    // Half of 255 is 127.5, which rounds up to 0x80.
    EXPECT_EQ(CColor(1.0f, 0.0f, 0.5f, 1.0f).ToArgb(), 0xFFFF0080u);
    // Red 2 is held at 0xFF and green -1 at 0.
    EXPECT_EQ(CColor(2.0f, -1.0f, 0.0f, 0.0f).ToArgb(), 0x00FF0000u);
    // Alpha counts too.
    EXPECT_FALSE(CColor(1.0f, 1.0f, 1.0f, 0.5f).IsWhite());
}

}  // namespace
