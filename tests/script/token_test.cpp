// Tests of CToken: construction from values, text limits and the conversions of the text.
#include "brennagardlib/script/token.h"

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/script/keywords.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Each row pairs a token built through one constructor with the type, text and length it must
// report. A float is written with six decimals, so 1.5f becomes "1.500000", and a bool becomes the
// word "yes" or "no". A null pointer counts as an empty text but still gets its type, TOKEN_STRING
// or the one passed in. The row with "size=12" and length 4 shows that the length, not a
// terminator, ends the word.
TEST(TokenTest, Constructors) {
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
        // The length excludes the terminator, so it must equal the size of the expected text, and
        // 0 for the default token and the null rows.
        EXPECT_EQ(c.token.GetLength(), static_cast<int>(std::string(c.text).size()));
    }
}

// The raw value counts thousandths and is written with exactly three decimals. Between -999 and -1
// the integer part is 0 and cannot carry the sign, so the minus must be written on its own: -500
// gives 0 and 500, hence "-0.500". INT_MIN is a row because its magnitude, 2147483648, does not
// fit an int, so plain negation cannot produce its digits.
TEST(TokenTest, FixedPointConstructor) {
    struct Case {
        int raw;
        const char* text;
    };
    const Case cases[] = {
        {-1500, "-1.500"},
        {-500, "-0.500"},
        {1500, "1.500"},
        {0, "0.000"},
        {1, "0.001"},
        {-1, "-0.001"},
        {-1001, "-1.001"},
        {12345, "12.345"},
        {INT_MIN, "-2147483.648"},
        {INT_MAX, "2147483.647"},
    };
    for (const Case& c : cases) {
        const CToken token(CFixedPoint::FromRaw(c.raw));
        EXPECT_EQ(token.GetType(), TOKEN_DECIMAL);
        EXPECT_STREQ(token.GetText(), c.text) << c.raw;
    }
}

// A token holds at most 255 characters. Longer input is cut without an error by the constructors
// and SetText, while AppendChar refuses the extra character and returns false. A caller that must
// notice a cut has to compare lengths itself.
TEST(TokenTest, LongTextsAreCutTo255) {
    const std::string longText(1000, 'w');
    const CToken fromString(longText);
    EXPECT_EQ(fromString.GetLength(), 255);
    // Comparing with the first 255 characters shows that the start of the text is kept and the end
    // is dropped.
    EXPECT_EQ(std::string(fromString.GetText()), longText.substr(0, 255));
    const CToken fromPointer(longText.c_str());
    EXPECT_EQ(fromPointer.GetLength(), 255);
    const CToken withType(TOKEN_STRING, longText);
    EXPECT_EQ(withType.GetLength(), 255);
    const CToken withTypeFromPointer(TOKEN_STRING, longText.c_str());
    EXPECT_EQ(withTypeFromPointer.GetLength(), 255);
    // Text fills indexes 0 to 254, so the terminator of a full token sits at index 255.
    EXPECT_EQ(withTypeFromPointer.GetText()[255], '\0');
    CToken set;
    set.SetText(longText);
    EXPECT_EQ(set.GetLength(), 255);
    // Formatted texts never exceed the buffer either.
    const CToken bigFloat(3.0e38f);
    // With six decimals, 3.0e38 takes 39 digits, a point and six more digits, 46 characters in
    // all. The check is that the stored length agrees with the position of the terminator.
    EXPECT_EQ(bigFloat.GetLength(), static_cast<int>(std::string(bigFloat.GetText()).size()));
    // Exactly 255 characters is the longest text that fits uncut.
    const CToken exact(std::string(255, 'e'));
    EXPECT_EQ(exact.GetLength(), 255);

    CToken appended;
    for (int i = 0; i < 255; ++i) {
        // ASSERT stops at the first refused character, so a failure here does not repeat through
        // the rest of the loop.
        ASSERT_TRUE(appended.AppendChar('a'));
    }
    // The 256th character is refused, and the two checks below show that the refusal leaves length
    // and text as they were.
    EXPECT_FALSE(appended.AppendChar('b'));
    EXPECT_EQ(appended.GetLength(), 255);
    EXPECT_EQ(std::string(appended.GetText()), std::string(255, 'a'));
}

// Copies, assignment, self-assignment, SetText, SetType and Reset are run in sequence on the same
// token b, so each step starts from the state the one before it left.
TEST(TokenTest, CopyKeepsTypeAndText) {
    CToken a(TOKEN_NAME, std::string("first"));
    // The target starts with a longer text than the source. If the assignment failed to carry over
    // the terminator or the length, the old 'x' characters would show after "first".
    CToken b(TOKEN_STRING, std::string(200, 'x'));
    b = a;
    EXPECT_EQ(b.GetType(), TOKEN_NAME);
    EXPECT_STREQ(b.GetText(), "first");
    EXPECT_EQ(b.GetLength(), 5);
    const CToken c(b);
    EXPECT_STREQ(c.GetText(), "first");
    // Going through a reference makes the next line a self-assignment, which must leave the text
    // intact.
    CToken& alias = b;
    b = alias;
    EXPECT_STREQ(b.GetText(), "first");

    b.SetText(std::string("other"));
    // The type is stored apart from the text, so a token reading "other" can be marked TOKEN_INT.
    // Is() compares the type and does not look at the text.
    b.SetType(TOKEN_INT);
    EXPECT_TRUE(b.Is(TOKEN_INT));
    EXPECT_FALSE(b.Is(TOKEN_NAME));
    // Reset without an argument returns the token to the state of a default-constructed one: type
    // 0 and empty text.
    b.Reset();
    EXPECT_EQ(b.GetType(), 0);
    EXPECT_STREQ(b.GetText(), "");
    // Setting a token's text from its own text is safe.
    CToken d("abcdef");
    // The source is characters 2 to 4 of the token's own buffer and the target is characters 0 to
    // 2, so they overlap at index 2. The copy must allow overlap, and the terminator at index 3
    // may be written only after the 'd' there has been moved.
    d.SetText(d.GetText() + 2, 3);
    EXPECT_STREQ(d.GetText(), "cde");
}

// The two conversions follow different rules. GetInt reads decimal, gives 0 when there is no
// number and limits large values to the range of int. ToInt reads like "%i", reports whether it
// found a number and leaves its target alone when it did not. So "010" is 10 for one and 8 for the
// other, and "0x1A" is 0 and 26.
TEST(TokenTest, GetIntAndToInt) {
    struct Case {
        const char* text;
        int getInt;
        // True for the empty text too, although nothing is stored then. A caller that needs a
        // number must set its variable beforehand or test for an empty token.
        bool toIntOk;
        int toInt;  // value after ToInt from a start of 77
    };
    // The overflow rows in numbers: 99999999999 less 23 times 4294967296 leaves 1215752191, which
    // ToInt returns, while GetInt stops at INT_MAX. 0xFFFFFFFF has all 32 bits set, which as an
    // int is -1.
    const Case cases[] = {
        {"12", 12, true, 12},
        {"-7", -7, true, -7},
        {"+5", 5, true, 5},
        {"010", 10, true, 8},   // "%i" reads a leading 0 as octal
        {"0x1A", 0, true, 26},  // and 0x as hexadecimal
        {"08", 8, true, 0},     // octal stops at the 8
        {"  42", 42, true, 42},
        {"12abc", 12, true, 12},
        {"1444.11.11", 1444, true, 1444},
        {"abc", 0, false, 77},
        {"", 0, true, 77},  // nothing to scan: success, target unchanged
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
        // The start value is set again for each row, so a result of 77 means that ToInt did not
        // write.
        int value = 77;
        EXPECT_EQ(token.ToInt(value), c.toIntOk) << '"' << c.text << '"';
        EXPECT_EQ(value, c.toInt) << '"' << c.text << '"';
    }
}

// The variables are carried from one conversion to the next and set afresh where an untouched
// target has to be told from a written one. For float, hexadecimal and unsigned, an empty text is
// a success without a write and unreadable text is a failure without a write. ToUShort and ToDigit
// differ, as shown further down.
TEST(TokenTest, ScanConversions) {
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
    // The "0x" prefix is optional for ToHex: "ff" gives 255 and "0x10" gives 16.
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
    // A minus sign is accepted and the value wraps modulo 2^32, so "-1" gives 4294967295.
    EXPECT_TRUE(CToken("-1").ToUnsigned(u));
    EXPECT_EQ(u, 4294967295u);
    u = 5;
    EXPECT_FALSE(CToken("q").ToUnsigned(u));
    EXPECT_EQ(u, 5u);
    EXPECT_TRUE(CToken("").ToUnsigned(u));
    EXPECT_EQ(u, 5u);

    uint16_t s = 7;
    // The value is reduced to its low 16 bits without an error: 65537 less 65536 leaves 1.
    EXPECT_TRUE(CToken("65537").ToUShort(s));
    EXPECT_EQ(s, 1);
    EXPECT_TRUE(CToken("300").ToUShort(s));
    EXPECT_EQ(s, 300);
    // Unlike the wider conversions, ToUShort writes 0 when it fails. The target still holds 300
    // here, so the 0 must come from this call.
    EXPECT_FALSE(CToken("abc").ToUShort(s));
    EXPECT_EQ(s, 0);
    // Set to 7 again so that the 0 after the empty text is seen to be written. An empty text is a
    // failure for this conversion.
    s = 7;
    EXPECT_FALSE(CToken("").ToUShort(s));
    EXPECT_EQ(s, 0);

    char d = 'z';
    // The result is the character's code less that of '0', so "7" gives the number 7 and not the
    // character '7'.
    EXPECT_TRUE(CToken("7").ToDigit(d));
    EXPECT_EQ(d, 7);
    // There is no check that the character is a digit: 'A' is 65 and '0' is 48, so the result is
    // 17 and still a success.
    EXPECT_TRUE(CToken("A").ToDigit(d));
    EXPECT_EQ(d, 'A' - '0');
    d = 'z';
    EXPECT_FALSE(CToken("").ToDigit(d));
    EXPECT_EQ(d, 'z');

    std::string text = "old";
    EXPECT_TRUE(CToken("new text").GetString(text));
    EXPECT_EQ(text, "new text");
    // An empty text replaces the old content, so GetString differs here from the numeric
    // conversions, which leave their target as it was.
    EXPECT_TRUE(CToken("").GetString(text));
    EXPECT_EQ(text, "");
}

// Just the words "yes" and "no" are accepted, in either letter case. Everything else in the table,
// including "true", "1" and the empty text, fails and leaves the target as it was.
TEST(TokenTest, ToBool) {
    struct Case {
        const char* text;
        bool ok;
        bool value;  // from a start of true
    };
    const Case cases[] = {
        {"yes", true, true},   {"YES", true, true},   {"No", true, false},
        {"no", true, false},   {"true", false, true}, {"", false, true},
        {"yess", false, true}, {"n", false, true},    {"1", false, true},
    };
    for (const Case& c : cases) {
        // Starting from true makes the write of the "no" rows visible, and shows the failing rows
        // leaving the value alone.
        bool value = true;
        EXPECT_EQ(CToken(c.text).ToBool(value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

// GetFixedPoint reads decimal digits into thousandths and has no way to report failure, so text
// without a number gives 0. Decimals are padded to three places or cut after the third, without
// rounding: "1.05" gives 1000 + 50 and "1.23456" gives 1234. Values beyond an int of thousandths
// are limited to INT_MAX or INT_MIN.
TEST(TokenTest, GetFixedPoint) {
    struct Case {
        const char* text;
        int raw;
    };
    // In "1444.11.11" the second point ends the number, and the decimals "11" count as 110, which
    // gives 1444110. In " -0.5" the sign must survive an integer part of 0.
    const Case cases[] = {
        {"12.345", 12345},
        {"0.5", 500},
        {"-0.25", -250},
        {"3", 3000},
        {"1.23456", 1234},
        {"7", 7000},
        {"-1.5", -1500},
        {"1.05", 1050},
        {"1.08", 1080},
        {"12.5", 12500},
        {"-0", 0},
        {"abc", 0},
        {"", 0},
        {"1.", 1000},
        {"1.5x", 1500},
        {"1444.11.11", 1444110},
        {" -0.5", -500},
        {"99999999", INT_MAX},
        {"-99999999", INT_MIN},
    };
    for (const Case& c : cases) {
        const CToken token(c.text);
        EXPECT_EQ(token.GetFixedPointRaw(), c.raw) << '"' << c.text << '"';
        // The raw form and the CFixedPoint form must agree on each text.
        EXPECT_EQ(token.GetFixedPoint().GetRaw(), c.raw) << '"' << c.text << '"';
    }
}

// ToFixedPoint reports failure and keeps its target then, also for an empty text, where ToInt
// reports success. The integer part follows "%i", so "0x10" gives 16000 and "010" gives 8000,
// while GetFixedPoint reads decimal. A number must stand before the point, so ".5" fails.
TEST(TokenTest, ToFixedPoint) {
    struct Case {
        const char* text;
        bool ok;
        int raw;  // from a start of 4242
    };
    // The sign covers the decimals as well: "-1.05" is -(1000 + 50). Zeros after the point keep
    // their place, so "1.08" gives 1080 and "1.0080" gives 1008.
    const Case cases[] = {
        {"1.05", true, 1050},        {"1.08", true, 1080},
        {"-0.5", true, -500},        {"2.1234", true, 2123},
        {"12.345", true, 12345},     {"3", true, 3000},
        {"-1.5", true, -1500},       {"-1.05", true, -1050},
        {"0.001", true, 1},          {"-0.001", true, -1},
        {"1.", true, 1000},          {"1.000", true, 1000},
        {"1.0080", true, 1008},      {"+2.5", true, 2500},
        {"0x10", true, 16000},       {"010", true, 8000},
        {"  -0.5", true, -500},      {"5x", true, 5000},
        {"1.5abc", true, 1005},  // three characters after the point read with "%i"
        {"99999999", true, INT_MAX}, {"-99999999.5", true, INT_MIN},
        {"abc", false, 4242},        {"", false, 4242},
        {"-", false, 4242},          {".5", false, 4242},
    };
    for (const Case& c : cases) {
        const CToken token(c.text);
        // Both this target and the CFixedPoint below start from 4242, the raw value the failing
        // rows expect back.
        int raw = 4242;
        EXPECT_EQ(token.ToFixedPointRaw(raw), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(raw, c.raw) << '"' << c.text << '"';
        CFixedPoint value = CFixedPoint::FromRaw(4242);
        EXPECT_EQ(token.ToFixedPoint(value), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value.GetRaw(), c.raw) << '"' << c.text << '"';
    }
}

// The text written for a fixed-point value reads back to the same value.
TEST(TokenTest, FixedPointRoundTrip) {
    // The values cover a sign with an integer part of 0 (-1 and -999), the step from 999 to 1000
    // and the ends of the range.
    const int raws[] = {0, 1, -1, 999, -999, 1000, -1000, 123456, -123456, INT_MAX, INT_MIN + 1};
    for (int raw : raws) {
        const CToken token(CFixedPoint::FromRaw(raw));
        int back = 0;
        // ASSERT, because `back` says nothing about the text if the conversion failed.
        ASSERT_TRUE(token.ToFixedPointRaw(back)) << token.GetText();
        EXPECT_EQ(back, raw) << token.GetText();
        EXPECT_EQ(token.GetFixedPointRaw(), raw) << token.GetText();
    }
}

// An integer token holding its value gives, for every conversion, what a token built from its text
// gives: with the text not yet built (the conversions read the value), and again once it was built.
struct SIntegerCase {
    // Selects between SetUnsignedValue and SetIntValue, and between "%u" and "%d" for the matching
    // text.
    bool m_unsigned;
    // The value as a 32-bit pattern, shared by both kinds. A signed -7 is held as 4294967289 and
    // becomes -7 again through the cast to int.
    uint32_t m_bits;
};

// Gives the reference text through the C library, independent of the token's own formatting. The
// longest result, "-2147483648", needs 11 characters and a terminator, which fits the 16 bytes.
std::string DecimalText(const SIntegerCase& c) {
    char text[16];
    if (c.m_unsigned) {
        std::snprintf(text, sizeof(text), "%u", c.m_bits);
    } else {
        std::snprintf(text, sizeof(text), "%d", static_cast<int>(c.m_bits));
    }
    return text;
}

// Both setters are given TOKEN_INT, even for unsigned values, so that the type matches the
// reference token. Nothing here reads the text, so the token is returned with its text still
// pending.
CToken PendingToken(const SIntegerCase& c) {
    CToken token;
    if (c.m_unsigned) {
        token.SetUnsignedValue(TOKEN_INT, c.m_bits);
    } else {
        token.SetIntValue(TOKEN_INT, static_cast<int>(c.m_bits));
    }
    return token;
}

// Compares every conversion of the two tokens; `what` names the case in failures.
void ExpectSameConversions(const CToken& pending, const CToken& text, const std::string& what) {
    // Order matters in this function: a call that builds the text of `pending` turns the checks
    // after it into checks of a built token, so the numeric conversions come first.
    EXPECT_EQ(pending.GetType(), text.GetType()) << what;
    EXPECT_EQ(pending.GetInt(), text.GetInt()) << what;
    {
        // Both targets start from the same value, so the comparison also catches one token writing
        // where the other leaves its target alone.
        int a = 77;
        int b = 77;
        EXPECT_EQ(pending.ToInt(a), text.ToInt(b)) << what;
        EXPECT_EQ(a, b) << what << " ToInt";
    }
    {
        unsigned int a = 77;
        unsigned int b = 77;
        EXPECT_EQ(pending.ToUnsigned(a), text.ToUnsigned(b)) << what;
        EXPECT_EQ(a, b) << what << " ToUnsigned";
        a = 77;
        b = 77;
        EXPECT_EQ(pending.ToHex(a), text.ToHex(b)) << what;
        EXPECT_EQ(a, b) << what << " ToHex";
    }
    {
        uint16_t a = 77;
        uint16_t b = 77;
        EXPECT_EQ(pending.ToUShort(a), text.ToUShort(b)) << what;
        EXPECT_EQ(a, b) << what << " ToUShort";
    }
    {
        float a = 0.5f;
        float b = 0.5f;
        EXPECT_EQ(pending.ToFloat(a), text.ToFloat(b)) << what;
        // Comparing the bytes is stricter than ==: it tells 0.0 from -0.0 and catches a difference
        // in the last bit of rounding.
        EXPECT_EQ(std::memcmp(&a, &b, sizeof(a)), 0) << what << " ToFloat " << a << " " << b;
    }
    {
        int a = 4242;
        int b = 4242;
        EXPECT_EQ(pending.ToFixedPointRaw(a), text.ToFixedPointRaw(b)) << what;
        EXPECT_EQ(a, b) << what << " ToFixedPointRaw";
        CFixedPoint fa = CFixedPoint::FromRaw(4242);
        CFixedPoint fb = CFixedPoint::FromRaw(4242);
        EXPECT_EQ(pending.ToFixedPoint(fa), text.ToFixedPoint(fb)) << what;
        EXPECT_EQ(fa.GetRaw(), fb.GetRaw()) << what << " ToFixedPoint";
    }
    EXPECT_EQ(pending.GetFixedPointRaw(), text.GetFixedPointRaw()) << what;
    EXPECT_EQ(pending.GetFixedPoint().GetRaw(), text.GetFixedPoint().GetRaw()) << what;
    {
        bool a = true;
        bool b = true;
        EXPECT_EQ(pending.ToBool(a), text.ToBool(b)) << what;
        EXPECT_EQ(a, b) << what << " ToBool";
    }
    {
        char a = 'z';
        char b = 'z';
        EXPECT_EQ(pending.ToDigit(a), text.ToDigit(b)) << what;
        EXPECT_EQ(a, b) << what << " ToDigit";
    }
    std::string a = "old";
    std::string b = "old";
    EXPECT_EQ(pending.GetString(a), text.GetString(b)) << what;
    EXPECT_EQ(a, b) << what;
}

std::vector<SIntegerCase> IntegerCases() {
    std::vector<SIntegerCase> cases;
    // The values sit where conversions change behaviour. Around 65536 a 16-bit result wraps. Above
    // 16777216, which is 2^24, a float can no longer hold each integer. 2147483584 lies halfway
    // between the neighbouring floats 2147483520 and 2147483648. 2147484 times 1000 exceeds
    // INT_MAX, so the fixed-point form must be limited.
    const int64_t fixed[] = {0,
                             1,
                             -1,
                             7,
                             -7,
                             65535,
                             65536,
                             65537,
                             -65536,
                             16777216,
                             16777217,
                             -16777217,
                             16777219,
                             2147483520,
                             2147483583,
                             2147483584,
                             INT_MAX,
                             INT_MIN,
                             INT_MIN + 1,
                             2147483648LL,
                             3000000000LL,
                             4000000000LL,
                             4294967295LL,
                             2147485,
                             -2147484,
                             2147484};
    for (const int64_t value : fixed) {
        // The same 32 bits are tested as signed and as unsigned. 3000000000, for example, is
        // -1294967296 in the signed case.
        cases.push_back({false, static_cast<uint32_t>(value)});
        cases.push_back({true, static_cast<uint32_t>(value)});
    }
    // Every digit count on both sides of each power of ten, where the text is made differently below
    // and from 10^8.
    for (int64_t power = 1; power <= 1000000000; power *= 10) {
        // For a power of 10 this gives 9, 10, 11, -9, -10 and -11. The 64-bit type lets the loop
        // step past 10^9 without overflowing.
        for (const int64_t value : {power - 1, power, power + 1, -power + 1, -power, -power - 1}) {
            cases.push_back({false, static_cast<uint32_t>(value)});
            cases.push_back({true, static_cast<uint32_t>(value)});
        }
    }
    // A fixed start value makes the sequence the same on each run, so a failing case can be
    // reproduced.
    uint32_t state = 2024;
    for (int i = 0; i < 3000; ++i) {
        state = state * 1664525u + 1013904223u;
        // The shift of 0 to 28 bits leaves between 32 and 4 bits of the state, so short numbers
        // turn up as well as ten-digit ones. Odd rounds are unsigned.
        cases.push_back({(i & 1) != 0, state >> (i % 29)});
        // The shift on the signed value keeps its sign, which adds small negative numbers such as
        // -8 to -1 at a shift of 28.
        cases.push_back({(i & 1) != 0, static_cast<uint32_t>(static_cast<int32_t>(state) >> (i % 29))});
    }
    return cases;
}

TEST(TokenTest, PendingIntegerConvertsLikeItsText) {
    for (const SIntegerCase& c : IntegerCases()) {
        const std::string text = DecimalText(c);
        const std::string what = (c.m_unsigned ? "unsigned " : "signed ") + text;
        const CToken reference(TOKEN_INT, text);
        // The conversions from the value, before anything built the text.
        const CToken pending = PendingToken(c);
        ExpectSameConversions(pending, reference, what);
        // The text is built on demand, and the conversions agree afterwards as well.
        const CToken built = PendingToken(c);
        // Must come before GetLength: asking for the length builds the text, even on a const
        // token, and the check after it expects the pending state to be gone.
        EXPECT_TRUE(built.IsTextPending()) << what;
        EXPECT_EQ(built.GetLength(), static_cast<int>(text.size())) << what;
        EXPECT_FALSE(built.IsTextPending()) << what;
        EXPECT_STREQ(built.GetText(), text.c_str()) << what;
        ExpectSameConversions(built, reference, what + " (built)");
        if (::testing::Test::HasFailure()) {
            break;  // one case in the failure output is enough
        }
    }
}

TEST(TokenTest, PendingIntegerCopiesAndChanges) {
    CToken token;
    token.SetIntValue(TOKEN_INT, -1234567890);
    // A copy takes the value and builds the same text on its own.
    const CToken copy(token);
    // Copying does not build the text. The copy and the original each build their own when it is
    // first read.
    EXPECT_TRUE(copy.IsTextPending());
    // The target starts with 200 characters of text, which the pending value must replace
    // completely.
    CToken assigned(TOKEN_STRING, std::string(200, 'x'));
    assigned = token;
    EXPECT_STREQ(copy.GetText(), "-1234567890");
    EXPECT_STREQ(assigned.GetText(), "-1234567890");
    // Ten digits and the minus sign.
    EXPECT_EQ(assigned.GetLength(), 11);
    // A copy of a token whose text was built keeps both.
    const CToken afterBuild(assigned);
    EXPECT_STREQ(afterBuild.GetText(), "-1234567890");
    unsigned int u = 0;
    EXPECT_TRUE(afterBuild.ToUnsigned(u));
    // The value wraps as it does when read from text: 4294967296 less 1234567890 is 3060399406.
    EXPECT_EQ(u, static_cast<unsigned int>(-1234567890));

    // Changing the text drops the value: conversions read the new text.
    token.SetIntValue(TOKEN_INT, 42);
    // This text tells the sources apart: ToInt gives 8 from the new text, while a value left
    // behind would give 42.
    token.SetText(std::string("010"));
    int value = 0;
    EXPECT_TRUE(token.ToInt(value));
    EXPECT_EQ(value, 8);
    token.SetUnsignedValue(TOKEN_INT, 42);
    // Appending needs the digits "42" in the buffer first, so the pending text is built before the
    // '7' is added. The token must then forget 42 and read 427.
    EXPECT_TRUE(token.AppendChar('7'));
    EXPECT_STREQ(token.GetText(), "427");
    EXPECT_EQ(token.GetInt(), 427);
    token.SetIntValue(TOKEN_INT, 99);
    // The writable buffer must already hold the built "99", since just its first character is
    // replaced. CommitText then sets type and length, and GetInt below reads 39 from the text and
    // not the old value.
    token.GetWritableText()[0] = '3';
    token.CommitText(TOKEN_INT, 2);
    EXPECT_STREQ(token.GetText(), "39");
    EXPECT_EQ(token.GetInt(), 39);
    // A text taken from the token's own pending text.
    token.SetIntValue(TOKEN_INT, 123456);
    // GetText builds "123456", and three characters from offset 2 are "345". The source lies in
    // the buffer being overwritten, as in CopyKeepsTypeAndText.
    token.SetText(token.GetText() + 2, 3);
    EXPECT_STREQ(token.GetText(), "345");
    token.SetIntValue(TOKEN_INT, 5);
    // Reset must drop the value 5 too. If it stayed, ToInt below would give 5 in place of the
    // untouched 77.
    token.Reset(TOKEN_STRING);
    EXPECT_STREQ(token.GetText(), "");
    value = 77;
    EXPECT_TRUE(token.ToInt(value));  // an empty text: success, target unchanged
    EXPECT_EQ(value, 77);
    // The type can change without touching the value or the text.
    token.SetUnsignedValue(TOKEN_INT, 4000000000u);
    token.SetType(TOKEN_UNSIGNED);
    EXPECT_TRUE(token.Is(TOKEN_UNSIGNED));
    EXPECT_STREQ(token.GetText(), "4000000000");
}

}  // namespace
