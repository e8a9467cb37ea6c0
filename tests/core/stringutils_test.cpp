// String and number-text utilities.
#include "brennagardlib/core/stringutils.h"

#include "brennagardlib/core/fixedpoint.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Pieces = std::vector<std::string>;

// Builds a value straight from its stored integer, which counts thousandths: Raw(1500) is 1.5.
CFixedPoint Raw(int32_t raw) { return CFixedPoint::FromRaw(raw); }

}  // namespace

// For each character the hash adds the character's value and multiplies the sum by 61, starting
// from 0. "A" gives 65 * 61 = 3965, and "AB" adds 66 to that before multiplying again.
TEST(StringUtilsTest, HashString) {
    EXPECT_EQ(HashString(std::string()), 0u);
    EXPECT_EQ(HashString(std::string("A")), 3965u);
    EXPECT_EQ(HashString(std::string("AB")), (3965u + 66u) * 61u);
    // A byte above 0x7F counts as a negative value: 0xE9 adds -23.
    EXPECT_EQ(HashString(std::string("\xE9")), static_cast<uint32_t>(-23 * 61));
    // The sign matters in the middle of a text too: 97 * 61 = 5917, minus 23 is 5894, and that is
    // multiplied by 61.
    EXPECT_EQ(HashString(std::string("a\xE9")), (97u * 61u - 23u) * 61u);
    // Wraps in 32 bits; the C string form agrees.
    const std::string longText(100, 'z');
    // Repeats the calculation in unsigned arithmetic, where overflow wraps by definition, so a
    // hundred characters can be compared exactly.
    uint32_t h = 0;
    for (char c : longText) {
        h = (h + static_cast<uint32_t>(c)) * 61u;
    }
    EXPECT_EQ(HashString(longText), h);
    EXPECT_EQ(HashString(longText.c_str()), h);
    // The cast picks the C string overload; a null pointer hashes like an empty text.
    EXPECT_EQ(HashString(static_cast<const char*>(nullptr)), 0u);
}

TEST(StringUtilsTest, CaseMappingWindows1252) {
    // Covers the different distances between partners: 0xC0 to 0xE0 is 0x20, 0x8A to 0x9A is 0x10
    // and 0x9F to 0xFF is 0x60. 0xD7 and 0xDF lie among the letters but have to stay as they are.
    std::string text = "Hello WORLD \xC0\xC9\xD6\xD7\xD8\xDE\xDF \x8A\x8C\x8E\x9F 1[]";
    StringToLower(text);
    EXPECT_EQ(text, "hello world \xE0\xE9\xF6\xD7\xF8\xFE\xDF \x9A\x9C\x9E\xFF 1[]");
    StringToUpper(text);
    EXPECT_EQ(text, "HELLO WORLD \xC0\xC9\xD6\xD7\xD8\xDE\xDF \x8A\x8C\x8E\x9F 1[]");
    // Every byte maps back to itself through lower and upper where it has a case partner.
    for (int i = 0; i < 256; ++i) {
        const char c = static_cast<char>(i);
        const char lower = ToLower1252(c);
        const char upper = ToUpper1252(c);
        // Bytes that lower-casing leaves alone are skipped, since they have no partner to come
        // back from. The second check does the same for upper-casing.
        if (lower != c) {
            EXPECT_EQ(ToUpper1252(lower), c) << i;
        }
        if (upper != c) {
            EXPECT_EQ(ToLower1252(upper), c) << i;
        }
    }
    // 0xF7 lies 0x20 above 0xD7, so plain range arithmetic would turn one into the other; neither
    // is a letter. '@' below is the neighbour just before 'A' and tests the edge of that range.
    EXPECT_EQ(ToUpper1252('\xF7'), '\xF7');
    EXPECT_EQ(ToUpper1252('\xB5'), '\xB5');
    EXPECT_EQ(ToLower1252('@'), '@');
    // Embedded NULs are part of the buffer and the bytes after them are converted too.
    std::string withNul("A\0B", 3);
    StringToLower(withNul);
    EXPECT_EQ(withNul, std::string("a\0b", 3));
}

TEST(StringUtilsTest, ParsingNumbers) {
    // Leading blanks and one sign are accepted, and reading stops at the first character that does
    // not fit. The sign must touch the digits, so "- 5" gives 0. Values beyond the range of int
    // stop at INT_MAX or INT_MIN instead of wrapping.
    const struct {
        const char* text;
        int value;
    } ints[] = {
        {"42", 42},
        {"  -17xyz", -17},
        {"+8", 8},
        {"abc", 0},
        {"", 0},
        {"\t\n 5", 5},
        {"- 5", 0},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"12.9", 12},
    };
    for (const auto& c : ints) {
        EXPECT_EQ(StringToInt(c.text), c.value) << c.text;
    }
    // The longest valid beginning counts: "+3e2x" is 300, and "1,5" is 1 because a comma is no
    // decimal point. Text without a number gives 0, as does a value too small for a double, such
    // as 1e-400.
    const struct {
        const char* text;
        double value;
    } doubles[] = {
        {"1.5", 1.5},
        {"  -0.25", -0.25},
        {"+3e2x", 300.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"abc", 0.0},
        {"", 0.0},
        {"1,5", 1.0},
        {"--1", 0.0},
        {"-.", 0.0},
        {"1e-400", 0.0},
        {"0.1", 0.1},
        {"7.25 and more", 7.25},
    };
    for (const auto& c : doubles) {
        // The comparison is exact, so 0.1 must come out as the very double the compiler makes of
        // it.
        EXPECT_EQ(ParseDouble(c.text), c.value) << c.text;
        EXPECT_EQ(StringToFloat(c.text), static_cast<float>(c.value)) << c.text;
    }
    EXPECT_TRUE(std::isinf(ParseDouble("1e400")));
    EXPECT_TRUE(ParseDouble("-1e400") < 0);
    // 1e39 fits a double but exceeds the largest float, about 3.4e38, so the float result has to
    // be infinite although the double is not.
    EXPECT_TRUE(std::isinf(StringToFloat("1e39")));
    EXPECT_TRUE(std::isnan(ParseDouble("nan")));
    // The text ends at its first NUL, as for the C library.
    EXPECT_EQ(ParseDouble(std::string("1\0"
                                      "5",
                                      3)),
              1.0);
    EXPECT_EQ(StringToInt(std::string("1\0"
                                      "5",
                                      3)),
              1);
}

TEST(StringUtilsTest, ParsingIgnoresTheLocaleDecimalComma) {
    // A null locale name only asks for the current setting. The returned text may be overwritten
    // by the next setlocale call, so it is copied before the loop changes anything.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    const char* const commaLocales[] = {"de_DE.UTF-8", "de_DE", "fr_FR.UTF-8", "fr_FR"};
    bool switched = false;
    // Locale names differ between systems, so the loop takes the first one that can be set.
    for (const char* name : commaLocales) {
        if (std::setlocale(LC_NUMERIC, name)) {
            switched = true;
            break;
        }
    }
    EXPECT_EQ(ParseDouble("2.75"), 2.75);
    // The locale belongs to the whole process. It is put back before the skip below, which leaves
    // the test at once.
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!switched) {
        // Without such a locale the check above ran only under the old setting, so the test
        // reports a skip rather than a pass.
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
}

TEST(StringUtilsTest, Characters) {
    EXPECT_EQ(CharAt("abc", 1), 'b');
    // The index equal to the length and negative indexes give a NUL instead of reading outside the
    // text.
    EXPECT_EQ(CharAt("abc", 3), '\0');
    EXPECT_EQ(CharAt("abc", -1), '\0');
    EXPECT_EQ(CharAt("", 0), '\0');
    EXPECT_EQ(CharToString('x'), "x");
    // The result is a string of length 1 that holds a NUL, not an empty one, so the expected value
    // is built with an explicit length.
    EXPECT_EQ(CharToString('\0'), std::string(1, '\0'));
    std::string text = "a.b.c";
    ReplaceChar(text, '.', '/');
    EXPECT_EQ(text, "a/b/c");
    ReplaceChar(text, 'z', 'y');
    EXPECT_EQ(text, "a/b/c");
}

TEST(StringUtilsTest, NumbersToText) {
    EXPECT_EQ(IntToString(0), "0");
    EXPECT_EQ(IntToString(-123), "-123");
    EXPECT_EQ(IntToString(INT_MIN), "-2147483648");
    EXPECT_EQ(NumberToString(INT_MAX), "2147483647");
    EXPECT_EQ(FloatToString3(1.5f), "1.500");
    EXPECT_EQ(FloatToString3(-0.0005f), "-0.001");  // the float is slightly below -0.0005
    // 2.25 is exact in binary and lies halfway between 2.2 and 2.3; ties go to the even digit. For
    // the same reason 2.5 becomes "2" below, while 1.5 becomes "2" as well.
    EXPECT_EQ(FloatToStringDecimals(2.25f, 1), "2.2");
    EXPECT_EQ(FloatToStringDecimals(0.1f, 6), "0.100000");
    EXPECT_EQ(FloatToStringDecimals(3.7f, 0), "4");
    EXPECT_EQ(DoubleToStringDecimals(2.5, 0), "2");
    EXPECT_EQ(DoubleToStringDecimals(-1.23456, 4), "-1.2346");
    // Ten decimals are asked for and six are written. A negative count, as in the next line, works
    // like 0.
    EXPECT_EQ(DoubleToStringDecimals(1.5, 10), "1.500000");
    EXPECT_EQ(DoubleToStringDecimals(1.5, -3), "2");
    // Any magnitude is written in full.
    EXPECT_EQ(DoubleToStringDecimals(1e300, 0).size(), 301u);
}

TEST(StringUtilsTest, FormatThreeDigits) {
    const struct {
        int32_t n;
        const char* text;
    } cases[] = {{7, "007"},   {1234, "234"}, {-5, "-05"},     {0, "000"},
                 {999, "999"}, {1000, "000"}, {-1234, "-234"}, {INT_MIN, "-648"}};
    for (const auto& c : cases) {
        // The buffer starts full of x, so a missing terminator would show up in the comparison.
        char buffer[8] = "xxxxxxx";
        EXPECT_STREQ(FormatThreeDigits(c.n, buffer, sizeof(buffer)), c.text) << c.n;
        EXPECT_EQ(FormatThreeDigits(c.n), c.text) << c.n;
    }
    // A small buffer is never overrun.
    char small[3] = {'a', 'b', 'c'};
    // The array has three bytes but only two are announced: one digit and the terminator fit, and
    // the 'c' in the third must survive.
    FormatThreeDigits(123, small, 2);
    EXPECT_STREQ(small, "1");
    EXPECT_EQ(small[2], 'c');
    // A null buffer is returned as it came, whatever size is given with it.
    EXPECT_EQ(FormatThreeDigits(5, nullptr, 10), nullptr);
}

TEST(StringUtilsTest, SubString) {
    const std::string text = "abcdef";
    // The first index is included and the second is not: from 1 to 3 takes the characters at 1 and
    // 2.
    EXPECT_EQ(SubString(text, 1, 3), "bc");
    EXPECT_EQ(SubString(text, 2, 100), "cdef");
    EXPECT_EQ(SubString(text, 4, 1), "ef");  // to below from: the rest
    // A start equal to the length is still allowed and gives an empty text; only a start beyond
    // it, such as 7 here, or a negative one throws.
    EXPECT_EQ(SubString(text, 6, 8), "");
    EXPECT_EQ(SubString(text, 0, 0), "");
    EXPECT_EQ(SubString(std::string("ab\0cd", 5), 0, 5), "ab");  // through a C string
    EXPECT_THROW(SubString(text, 7, 8), std::out_of_range);
    EXPECT_THROW(SubString(text, -1, 3), std::out_of_range);
}

TEST(StringUtilsTest, TrimWhitespace) {
    EXPECT_EQ(TrimWhitespace("  \t\nabc d \n\t "), "abc d");
    // Only blanks, tabs and line feeds are trimmed. A carriage return stays, so a line with a
    // Windows ending keeps its "\r".
    EXPECT_EQ(TrimWhitespace("abc\r"), "abc\r");
    EXPECT_EQ(TrimWhitespace("\rabc"), "\rabc");
    EXPECT_EQ(TrimWhitespace(" \t\n "), "");
    EXPECT_EQ(TrimWhitespace(""), "");
    EXPECT_EQ(TrimWhitespace("x"), "x");
}

TEST(StringUtilsTest, ReverseFindAndReplaceFirst) {
    // The search covers the characters before the given index, not the one at it: 'a' stands at 1,
    // 3 and 5, and from 3 the answer is 1. -1 or an index past the end searches the whole text.
    EXPECT_EQ(ReverseFind("banana", 'a', 3), 1);
    EXPECT_EQ(ReverseFind("banana", 'a', -1), 5);
    EXPECT_EQ(ReverseFind("banana", 'x', -1), -1);
    // Nothing lies before index 0, so even the 'b' at 0 is not found.
    EXPECT_EQ(ReverseFind("banana", 'b', 0), -1);
    EXPECT_EQ(ReverseFind("banana", 'a', 100), 5);
    EXPECT_EQ(ReverseFind("", 'a', -1), -1);

    std::string text = "one two one";
    EXPECT_TRUE(ReplaceFirst(text, "one", "three"));
    EXPECT_EQ(text, "three two one");
    EXPECT_FALSE(ReplaceFirst(text, "four", "x"));
    EXPECT_EQ(text, "three two one");
    // An empty replacement deletes the match.
    EXPECT_TRUE(ReplaceFirst(text, " two", ""));
    EXPECT_EQ(text, "three one");
}

TEST(StringUtilsTest, SplitString) {
    // A text with n separators gives n + 1 pieces, so an empty text gives one empty piece and ";;"
    // gives three. A piece ends at an embedded NUL: "x\0y" comes out as "x".
    const struct {
        std::string text;
        char separator;
        Pieces pieces;
    } cases[] = {
        {"a..b", '.', {"a", "", "b"}}, {"", '.', {""}},           {"abc", '.', {"abc"}},
        {"a;b;", ';', {"a", "b", ""}}, {";;", ';', {"", "", ""}}, {std::string("x\0y;z", 5), ';', {"x", "z"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitString(c.text, c.separator), c.pieces) << c.text;
    }
}

TEST(StringUtilsTest, FindOutsideSpans) {
    // "$" both opens and closes: every "|" between two "$" is skipped.
    const std::string text = "a|$b|c$|d";
    EXPECT_EQ(FindOutsideSpans(text, '|', 0, "$", "$"), 1);
    // Starting at the opening "$" at index 2, the search passes over the "|" at 4 and returns the
    // one at 7, after the span has closed at 6.
    EXPECT_EQ(FindOutsideSpans(text, '|', 2, "$", "$"), 7);
    EXPECT_EQ(FindOutsideSpans(text, '|', 8, "$", "$"), -1);
    EXPECT_EQ(FindOutsideSpans("$a|b", '|', 0, "$", "$"), -1);  // an unclosed span hides the rest

    // Distinct brackets nest.
    EXPECT_EQ(FindOutsideSpans("[a,[b,c],d],e", ',', 0, "[", "]"), 11);
    // A stray closer makes the depth -1, where nothing changes any more: no separator is found after it.
    EXPECT_EQ(FindOutsideSpans("]a,b", ',', 0, "[", "]"), -1);
    // A complete pair after the stray closer does not bring the depth back to 0, so the comma
    // stays hidden.
    EXPECT_EQ(FindOutsideSpans("]a[],b", ',', 0, "[", "]"), -1);
    // The comma comes before the stray closer and is found while the depth is still 0.
    EXPECT_EQ(FindOutsideSpans("a,]", ',', 0, "[", "]"), 1);
    // The separator itself is found at depth 0 before it could open a span.
    EXPECT_EQ(FindOutsideSpans("ab$", '$', 0, "$", "$"), 2);
    // Bad starting positions.
    EXPECT_EQ(FindOutsideSpans("a,b", ',', 10, "", ""), -1);
    // A negative start counts as the beginning of the text, whereas a start past the end finds
    // nothing.
    EXPECT_EQ(FindOutsideSpans("a,b", ',', -4, "", ""), 1);
}

TEST(StringUtilsTest, SplitOutsideSpans) {
    // The span markers stay in the pieces; only the separators outside spans are removed.
    EXPECT_EQ(SplitOutsideSpans("a|$b|c$|d", '|', "$", "$"), (Pieces{"a", "$b|c$", "d"}));
    EXPECT_EQ(SplitOutsideSpans("", '|', "$", "$"), (Pieces{""}));
    EXPECT_EQ(SplitOutsideSpans("|x|", '|', "$", "$"), (Pieces{"", "x", ""}));
    // Each search starts outside any span: an unclosed span stays in its piece only.
    EXPECT_EQ(SplitOutsideSpans("(a|b)|c", '|', "(", ")"), (Pieces{"(a|b)", "c"}));
    // The unclosed "$" hides the separator, so the whole text comes back as one piece.
    EXPECT_EQ(SplitOutsideSpans("$a|b", '|', "$", "$"), (Pieces{"$a|b"}));
}

TEST(StringUtilsTest, WideText) {
    EXPECT_EQ(WideToString(std::wstring(L"Hello")), "Hello");
    EXPECT_EQ(WideToString(std::wstring()), "");
    // The length 5 puts a NUL inside the wide string, and the conversion ends there.
    EXPECT_EQ(WideToString(std::wstring(L"ab\0cd", 5)), "ab");
    // Only count characters are read, even without a terminator.
    const wchar_t unterminated[3] = {L'x', L'y', L'z'};
    EXPECT_EQ(WideToString(unterminated, 2), "xy");
    EXPECT_EQ(WideToString(nullptr, 4), "");
    // In the C locale a character beyond ASCII cannot be converted: the text ends before it.
    const std::string converted =
        WideToString(std::wstring(L"ab\x4E2D"
                                  L"cd"));
    // Only the beginning is compared, since what follows depends on the locale. The limit of 5 is
    // below the 7 bytes that the whole text would take in UTF-8, where the third character alone
    // needs three.
    EXPECT_EQ(converted.substr(0, 2), "ab");
    EXPECT_LE(converted.size(), 5u);

    // Only the low byte of each unit is kept, so 0x0141 turns into 0x41, an 'A', and 0x00E9 into
    // the single byte 0xE9.
    const char16_t utf16[] = {u'A', 0x00E9, 0x0141, u'z', 0};
    EXPECT_EQ(NarrowLowBytes(utf16), "A\xE9\x41z");
    EXPECT_EQ(NarrowLowBytes(nullptr), "");
    EXPECT_EQ(NarrowLowBytes(u""), "");
}

TEST(StringUtilsTest, ColouredNumbers) {
    // Zero is marked Y whatever the flag says. Other values are G when their sign agrees with
    // goodIfPositive and R when it does not. The colour follows the value and not the rounded
    // text: -500 is -0.5, prints as "-0" without decimals and is still R.
    const struct {
        int32_t raw;
        int decimals;
        bool goodIfPositive;
        const char* signedText;
        const char* plainText;
    } cases[] = {
        {0, 1, true, "\xA7Y+0.0\xA7!",
         "\xA7Y"
         "0.0\xA7!"},
        {0, 0, false, "\xA7Y+0\xA7!",
         "\xA7Y"
         "0\xA7!"},
        {1500, 1, true, "\xA7G+1.5\xA7!",
         "\xA7G"
         "1.5\xA7!"},
        {1500, 1, false,
         "\xA7R"
         "1.5\xA7!",
         "\xA7R"
         "1.5\xA7!"},
        {-1234, 2, true, "\xA7R-1.23\xA7!", "\xA7R-1.23\xA7!"},
        {-1234, 2, false, "\xA7G-1.23\xA7!", "\xA7G-1.23\xA7!"},
        {-500, 0, true, "\xA7R-0\xA7!", "\xA7R-0\xA7!"},
    };
    for (const auto& c : cases) {
        // The signed form differs from the plain one only by a plus sign before zero and positive
        // values; negative values read the same in both.
        EXPECT_EQ(FormatColouredSignedFixed(Raw(c.raw), c.decimals, c.goodIfPositive), c.signedText) << c.raw;
        EXPECT_EQ(FormatColouredFixed(Raw(c.raw), c.decimals, c.goodIfPositive), c.plainText) << c.raw;
    }
    EXPECT_EQ(FormatColouredInt(0, true),
              "\xA7Y"
              "0\xA7!");
    EXPECT_EQ(FormatColouredInt(0, false),
              "\xA7Y"
              "0\xA7!");
    EXPECT_EQ(FormatColouredInt(12, true),
              "\xA7G"
              "12\xA7!");
    EXPECT_EQ(FormatColouredInt(12, false),
              "\xA7R"
              "12\xA7!");
    EXPECT_EQ(FormatColouredInt(-3, true), "\xA7R-3\xA7!");
    EXPECT_EQ(FormatColouredInt(-3, false), "\xA7G-3\xA7!");
    // The second argument is placed right after the mark, to end its colour, and the closing
    // bracket and a blank follow it.
    EXPECT_EQ(FormatConditionMark(true, "\xA7!"), "(\xA7G*\xA7!) ");
    EXPECT_EQ(FormatConditionMark(false, "\xA7!"), "(\xA7RX\xA7!) ");
}

TEST(StringUtilsTest, AbbreviatedNumbers) {
    // Digits are cut off, not rounded: 1999 with one decimal is "1.9K". At most four decimals are
    // written, and no more than the suffix can fill, so 1234 with four gives "1.234K". Below 1000
    // there is neither suffix nor decimals, and a negative count works like 0.
    const struct {
        uint32_t n;
        int decimals;
        const char* text;
    } unsignedCases[] = {
        {999, 2, "999"},           {0, 3, "0"},           {1234, 2, "1.23K"},
        {1234, 0, "1K"},           {1045678, 2, "1.04M"}, {1000000, 3, "1.000M"},
        {4294967295u, 2, "4.29G"}, {1999, 1, "1.9K"},     {1234, 4, "1.234K"},
        {1234567, 9, "1.2345M"},   {1000, -1, "1K"},      {1001000, 4, "1.0010M"},
    };
    for (const auto& c : unsignedCases) {
        EXPECT_EQ(FormatAbbreviatedUInt(c.n, c.decimals), c.text) << c.n << " " << c.decimals;
    }
    // The sign goes in front of the abbreviated magnitude. INT_MIN is the edge case, because its
    // magnitude 2147483648 does not fit an int.
    const struct {
        int32_t n;
        int decimals;
        const char* text;
    } signedCases[] = {
        {-1234, 1, "-1.2K"}, {-999, 2, "-999"}, {1234, 1, "1.2K"}, {INT_MIN, 2, "-2.14G"}, {INT_MAX, 0, "2G"},
    };
    for (const auto& c : signedCases) {
        EXPECT_EQ(FormatAbbreviatedInt(c.n, c.decimals), c.text) << c.n << " " << c.decimals;
    }
    // This form shortens only from 100000 on, by dropping whole thousands. Millions begin at
    // 100000000, so -2500000 stays "-2500K", and the int limits end in M rather than G.
    const struct {
        int32_t n;
        const char* text;
    } shortCases[] = {
        {99999, "99999"},    {100000, "100K"}, {-100000, "-100K"}, {123456, "123K"},    {-2500000, "-2500K"},
        {100000000, "100M"}, {0, "0"},         {-99999, "-99999"}, {INT_MIN, "-2147M"}, {INT_MAX, "2147M"},
    };
    for (const auto& c : shortCases) {
        EXPECT_EQ(FormatShortInt(c.n), c.text) << c.n;
    }
}
