// Tests of CToken: construction from values, text limits and the conversions of the text.
#include "brennagardlib/script/token.h"

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/script/keywords.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(TokenTest, Constructors)
{
    struct Case {
        CToken token;
        int type;
        const char* text;
    };
    const Case cases[] = {
        {CToken(), 0, ""},
        {CToken(4000000000u), TOKEN_UNSIGNED, "4000000000"},
        {CToken(-42), TOKEN_INT, "-42"},
        {CToken(INT_MIN), TOKEN_INT, "-2147483648"},
        {CToken(1.5f), TOKEN_DECIMAL, "1.500000"},
        {CToken(-0.25f), TOKEN_DECIMAL, "-0.250000"},
        {CToken(true), TOKEN_BOOL, "yes"},
        {CToken(false), TOKEN_BOOL, "no"},
        {CToken(std::string("hello world")), TOKEN_STRING, "hello world"},
        {CToken("text"), TOKEN_STRING, "text"},
        {CToken(static_cast<const char*>(nullptr)), TOKEN_STRING, ""},
        {CToken(TOKEN_NAME, std::string("Name")), TOKEN_NAME, "Name"},
        {CToken(TOKEN_SIZE, "size=12", 4), TOKEN_SIZE, "size"},
        {CToken(TOKEN_SIZE, "Size"), TOKEN_SIZE, "Size"},
        {CToken(TOKEN_SIZE, static_cast<const char*>(nullptr)), TOKEN_SIZE, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.token.GetType(), c.type) << c.text;
        EXPECT_STREQ(c.token.GetText(), c.text);
        EXPECT_EQ(c.token.GetLength(), static_cast<int>(std::string(c.text).size()));
    }
}

TEST(TokenTest, FixedPointConstructor)
{
    struct Case {
        int raw;
        const char* text;
    };
    const Case cases[] = {
        {-1500, "-1.500"}, {-500, "-0.500"}, {1500, "1.500"}, {0, "0.000"},     {1, "0.001"},
        {-1, "-0.001"},    {-1001, "-1.001"}, {12345, "12.345"}, {INT_MIN, "-2147483.648"},
        {INT_MAX, "2147483.647"},
    };
    for (const Case& c : cases) {
        const CToken token(CFixedPoint::FromRaw(c.raw));
        EXPECT_EQ(token.GetType(), TOKEN_DECIMAL);
        EXPECT_STREQ(token.GetText(), c.text) << c.raw;
    }
}

TEST(TokenTest, LongTextsAreCutTo255)
{
    const std::string longText(1000, 'w');
    const CToken fromString(longText);
    EXPECT_EQ(fromString.GetLength(), 255);
    EXPECT_EQ(std::string(fromString.GetText()), longText.substr(0, 255));
    const CToken fromPointer(longText.c_str());
    EXPECT_EQ(fromPointer.GetLength(), 255);
    const CToken withType(TOKEN_STRING, longText);
    EXPECT_EQ(withType.GetLength(), 255);
    const CToken withTypeFromPointer(TOKEN_STRING, longText.c_str());
    EXPECT_EQ(withTypeFromPointer.GetLength(), 255);
    EXPECT_EQ(withTypeFromPointer.GetText()[255], '\0');
    CToken set;
    set.SetText(longText);
    EXPECT_EQ(set.GetLength(), 255);
    // Formatted texts never exceed the buffer either.
    const CToken bigFloat(3.0e38f);
    EXPECT_EQ(bigFloat.GetLength(), static_cast<int>(std::string(bigFloat.GetText()).size()));
    const CToken exact(std::string(255, 'e'));
    EXPECT_EQ(exact.GetLength(), 255);

    CToken appended;
    for (int i = 0; i < 255; ++i) {
        ASSERT_TRUE(appended.AppendChar('a'));
    }
    EXPECT_FALSE(appended.AppendChar('b'));
    EXPECT_EQ(appended.GetLength(), 255);
    EXPECT_EQ(std::string(appended.GetText()), std::string(255, 'a'));
}

TEST(TokenTest, CopyKeepsTypeAndText)
{
    CToken a(TOKEN_NAME, std::string("first"));
    CToken b(TOKEN_STRING, std::string(200, 'x'));
    b = a;
    EXPECT_EQ(b.GetType(), TOKEN_NAME);
    EXPECT_STREQ(b.GetText(), "first");
    EXPECT_EQ(b.GetLength(), 5);
    const CToken c(b);
    EXPECT_STREQ(c.GetText(), "first");
    CToken& alias = b;
    b = alias;
    EXPECT_STREQ(b.GetText(), "first");

    b.SetText(std::string("other"));
    b.SetType(TOKEN_INT);
    EXPECT_TRUE(b.Is(TOKEN_INT));
    EXPECT_FALSE(b.Is(TOKEN_NAME));
    b.Reset();
    EXPECT_EQ(b.GetType(), 0);
    EXPECT_STREQ(b.GetText(), "");
    // Setting a token's text from its own text is safe.
    CToken d("abcdef");
    d.SetText(d.GetText() + 2, 3);
    EXPECT_STREQ(d.GetText(), "cde");
}

TEST(TokenTest, GetIntAndToInt)
{
    struct Case {
        const char* text;
        int getInt;
        bool toIntOk;
        int toInt; // value after ToInt from a start of 77
    };
    const Case cases[] = {
        {"12", 12, true, 12},
        {"-7", -7, true, -7},
        {"+5", 5, true, 5},
        {"010", 10, true, 8},          // "%i" reads a leading 0 as octal
        {"0x1A", 0, true, 26},         // and 0x as hexadecimal
        {"08", 8, true, 0},            // octal stops at the 8
        {"  42", 42, true, 42},
        {"12abc", 12, true, 12},
        {"1444.11.11", 1444, true, 1444},
        {"abc", 0, false, 77},
        {"", 0, true, 77},             // nothing to scan: success, target unchanged
        {"-", 0, false, 77},
        {"2147483647", INT_MAX, true, INT_MAX},
        {"-2147483648", INT_MIN, true, INT_MIN},
        {"99999999999", INT_MAX, true, 1215752191},  // low 32 bits of the scanned value
        {"-99999999999", INT_MIN, true, -1215752191},
        {"0xFFFFFFFF", 0, true, -1},
    };
    for (const Case& c : cases) {
        const CToken token(c.text);
        EXPECT_EQ(token.GetInt(), c.getInt) << '"' << c.text << '"';
        int value = 77;
        EXPECT_EQ(token.ToInt(value), c.toIntOk) << '"' << c.text << '"';
        EXPECT_EQ(value, c.toInt) << '"' << c.text << '"';
    }
}

TEST(TokenTest, ScanConversions)
{
    float f = 9.0f;
    EXPECT_TRUE(CToken("2.5").ToFloat(f));
    EXPECT_FLOAT_EQ(f, 2.5f);
    EXPECT_TRUE(CToken("-1e2").ToFloat(f));
    EXPECT_FLOAT_EQ(f, -100.0f);
    f = 9.0f;
    EXPECT_FALSE(CToken("x1").ToFloat(f));
    EXPECT_FLOAT_EQ(f, 9.0f);
    EXPECT_TRUE(CToken("").ToFloat(f));
    EXPECT_FLOAT_EQ(f, 9.0f);

    unsigned int u = 5;
    EXPECT_TRUE(CToken("ff").ToHex(u));
    EXPECT_EQ(u, 255u);
    EXPECT_TRUE(CToken("0x10").ToHex(u));
    EXPECT_EQ(u, 16u);
    u = 5;
    EXPECT_FALSE(CToken("zz").ToHex(u));
    EXPECT_EQ(u, 5u);
    EXPECT_TRUE(CToken("").ToHex(u));
    EXPECT_EQ(u, 5u);

    EXPECT_TRUE(CToken("4000000000").ToUnsigned(u));
    EXPECT_EQ(u, 4000000000u);
    EXPECT_TRUE(CToken("123").ToUnsigned(u));
    EXPECT_EQ(u, 123u);
    EXPECT_TRUE(CToken("-1").ToUnsigned(u));
    EXPECT_EQ(u, 4294967295u);
    u = 5;
    EXPECT_FALSE(CToken("q").ToUnsigned(u));
    EXPECT_EQ(u, 5u);
    EXPECT_TRUE(CToken("").ToUnsigned(u));
    EXPECT_EQ(u, 5u);

    uint16_t s = 7;
    EXPECT_TRUE(CToken("65537").ToUShort(s));
    EXPECT_EQ(s, 1);
    EXPECT_TRUE(CToken("300").ToUShort(s));
    EXPECT_EQ(s, 300);
    EXPECT_FALSE(CToken("abc").ToUShort(s));
    EXPECT_EQ(s, 0);
    s = 7;
    EXPECT_FALSE(CToken("").ToUShort(s));
    EXPECT_EQ(s, 0);

    char d = 'z';
    EXPECT_TRUE(CToken("7").ToDigit(d));
    EXPECT_EQ(d, 7);
    EXPECT_TRUE(CToken("A").ToDigit(d));
    EXPECT_EQ(d, 'A' - '0');
    d = 'z';
    EXPECT_FALSE(CToken("").ToDigit(d));
    EXPECT_EQ(d, 'z');

    std::string text = "old";
    EXPECT_TRUE(CToken("new text").GetString(text));
    EXPECT_EQ(text, "new text");
    EXPECT_TRUE(CToken("").GetString(text));
    EXPECT_EQ(text, "");
}

TEST(TokenTest, ToBool)
{
    struct Case {
        const char* text;
        bool ok;
        bool value; // from a start of true
    };
    const Case cases[] = {
        {"yes", true, true}, {"YES", true, true}, {"No", true, false}, {"no", true, false},
        {"true", false, true}, {"", false, true}, {"yess", false, true}, {"n", false, true},
        {"1", false, true},
    };
    for (const Case& c : cases) {
        bool value = true;
        EXPECT_EQ(CToken(c.text).ToBool(value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(TokenTest, GetFixedPoint)
{
    struct Case {
        const char* text;
        int raw;
    };
    const Case cases[] = {
        {"12.345", 12345}, {"0.5", 500},     {"-0.25", -250},  {"3", 3000},    {"1.23456", 1234},
        {"7", 7000},       {"-1.5", -1500},  {"1.05", 1050},   {"1.08", 1080}, {"12.5", 12500},
        {"-0", 0},         {"abc", 0},       {"", 0},          {"1.", 1000},   {"1.5x", 1500},
        {"1444.11.11", 1444110},             {" -0.5", -500},  {"99999999", INT_MAX},
        {"-99999999", INT_MIN},
    };
    for (const Case& c : cases) {
        const CToken token(c.text);
        EXPECT_EQ(token.GetFixedPointRaw(), c.raw) << '"' << c.text << '"';
        EXPECT_EQ(token.GetFixedPoint().GetRaw(), c.raw) << '"' << c.text << '"';
    }
}

TEST(TokenTest, ToFixedPoint)
{
    struct Case {
        const char* text;
        bool ok;
        int raw; // from a start of 4242
    };
    const Case cases[] = {
        {"1.05", true, 1050},     {"1.08", true, 1080},    {"-0.5", true, -500},
        {"2.1234", true, 2123},   {"12.345", true, 12345}, {"3", true, 3000},
        {"-1.5", true, -1500},    {"-1.05", true, -1050},  {"0.001", true, 1},
        {"-0.001", true, -1},     {"1.", true, 1000},      {"1.000", true, 1000},
        {"1.0080", true, 1008},   {"+2.5", true, 2500},    {"0x10", true, 16000},
        {"010", true, 8000},      {"  -0.5", true, -500},  {"5x", true, 5000},
        {"1.5abc", true, 1005},   // three characters after the point read with "%i"
        {"99999999", true, INT_MAX},
        {"-99999999.5", true, INT_MIN},
        {"abc", false, 4242},     {"", false, 4242},       {"-", false, 4242},
        {".5", false, 4242},
    };
    for (const Case& c : cases) {
        const CToken token(c.text);
        int raw = 4242;
        EXPECT_EQ(token.ToFixedPointRaw(raw), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(raw, c.raw) << '"' << c.text << '"';
        CFixedPoint value = CFixedPoint::FromRaw(4242);
        EXPECT_EQ(token.ToFixedPoint(value), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value.GetRaw(), c.raw) << '"' << c.text << '"';
    }
}

// The text written for a fixed-point value reads back to the same value.
TEST(TokenTest, FixedPointRoundTrip)
{
    const int raws[] = {0, 1, -1, 999, -999, 1000, -1000, 123456, -123456, INT_MAX, INT_MIN + 1};
    for (int raw : raws) {
        const CToken token(CFixedPoint::FromRaw(raw));
        int back = 0;
        ASSERT_TRUE(token.ToFixedPointRaw(back)) << token.GetText();
        EXPECT_EQ(back, raw) << token.GetText();
        EXPECT_EQ(token.GetFixedPointRaw(), raw) << token.GetText();
    }
}

} // namespace
