// String and number-text utilities.
#include "brennagardlib/core/stringutils.h"

#include "brennagardlib/core/fixedpoint.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace {

// The Windows-1252 case mapping as two byte tables.
struct SCaseTables {
    // Both tables are indexed by the byte as an unsigned value, 0 to 255.
    unsigned char lower[256];
    unsigned char upper[256];
};

constexpr SCaseTables MakeCaseTables() {
    SCaseTables tables{};
    // Every byte first maps to itself, so a byte that no pair below touches, such as a digit or
    // 0xDF, comes back unchanged.
    for (int i = 0; i < 256; ++i) {
        tables.lower[i] = static_cast<unsigned char>(i);
        tables.upper[i] = static_cast<unsigned char>(i);
    }
    // Writes one entry in each table: pair('A', 'a') sets lower[65] to 97 and upper[97] to 65,
    // while lower[97] and upper[65] keep their identity values.
    auto pair = [&tables](int upperCase, int lowerCase) {
        tables.lower[upperCase] = static_cast<unsigned char>(lowerCase);
        tables.upper[lowerCase] = static_cast<unsigned char>(upperCase);
    };
    for (int c = 'A'; c <= 'Z'; ++c) {
        pair(c, c + 32);
    }
    // The accented letters; 0xD7 and 0xF7 are the multiplication and division signs.
    for (int c = 0xC0; c <= 0xDE; ++c) {
        // Without this test the multiplication sign would lower-case to the division sign, since
        // they too lie 32 apart.
        if (c != 0xD7) {
            pair(c, c + 32);
        }
    }
    pair(0x8A, 0x9A);  // S with caron
    pair(0x8C, 0x9C);  // ligature OE
    pair(0x8E, 0x9E);  // Z with caron
    pair(0x9F, 0xFF);  // Y with diaeresis
    return tables;
}

// Being constexpr, the tables are built at compile time and are ready before any static
// initialiser that changes case.
constexpr SCaseTables CASE_TABLES = MakeCaseTables();

// Copies at most length bytes and stops before the first NUL. The data needs no terminator,
// because memchr is bounded by length.
std::string CutAtNul(const char* data, size_t length) {
    const void* nul = std::memchr(data, '\0', length);
    return std::string(data, nul ? static_cast<const char*>(nul) - data : length);
}

// printf of one double with "%.<decimals>f", decimals within 0..6; any magnitude fits.
std::string FormatDecimals(double x, int decimals) {
    static const char* const FORMATS[] = {"%.0f", "%.1f", "%.2f", "%.3f", "%.4f", "%.5f", "%.6f"};
    // The clamp keeps the index inside the seven entries of FORMATS.
    if (decimals < 0) {
        decimals = 0;
    } else if (decimals > 6) {
        decimals = 6;
    }
    char buffer[64];
    // snprintf returns the full length even when it had to cut the text, which is how the long
    // case is recognised. For example, 1e100 with 6 decimals needs 101 digits, a point and 6 more
    // digits, 108 characters in all.
    const int length = std::snprintf(buffer, sizeof(buffer), FORMATS[decimals], x);
    if (length < 0) {
        return std::string();
    }
    if (static_cast<size_t>(length) < sizeof(buffer)) {
        return std::string(buffer, static_cast<size_t>(length));
    }
    // One extra byte takes the terminator that snprintf writes; the resize afterwards removes it
    // from the string.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(&text[0], text.size(), FORMATS[decimals], x);
    text.resize(static_cast<size_t>(length));
    return text;
}

// The number at the start of text like the C library's strtod, but always with "." as the decimal
// point whatever the C locale.
double ParseLeadingDouble(const std::string& text) {
    const char* p = text.c_str();
    const char* end = p + std::strlen(p);  // the C library stops at the first NUL as well
    // Skipped by hand because from_chars accepts no leading white space; the set is the space and
    // the control characters from tab to carriage return.
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) {
        ++p;
    }
    bool negative = false;
    // from_chars does not accept a plus sign, so the sign is taken off here and applied to the
    // result at the end.
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // from_chars would accept a minus sign itself, so without this test "+-5" would be read as -5.
    if (p < end && (*p == '+' || *p == '-')) {
        return 0.0;  // a second sign is no number
    }
    double value = 0.0;
    // The general format takes plain and exponent notation but no hexadecimal: "0x10" stops after
    // the 0 and gives 0.
    const std::from_chars_result result = std::from_chars(p, end, value, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument) {
        return 0.0;
    }
    // On a range error from_chars leaves value unmodified, so the result has to be worked out from
    // the text.
    if (result.ec == std::errc::result_out_of_range) {
        // Too large gives infinity and too small gives zero, as strtod does: with an exponent its sign
        // decides, without one a non-zero digit before the point.
        bool hasExponent = false;
        bool negativeExponent = false;
        bool wholeDigit = false;
        bool inFraction = false;
        // result.ptr is the end of the matched number, so text following the number has no
        // influence on the decision.
        for (const char* q = p; q < result.ptr; ++q) {
            if (*q == 'e' || *q == 'E') {
                hasExponent = true;
                negativeExponent = q + 1 < result.ptr && q[1] == '-';
                break;
            }
            if (*q == '.') {
                inFraction = true;
            } else if (!inFraction && *q >= '1' && *q <= '9') {
                wholeDigit = true;
            }
        }
        // "1e999" has a positive exponent and becomes infinity, "1e-999" becomes 0. Without an
        // exponent, a long row of digits before the point is large, and "0." followed by hundreds
        // of zeros and a 1 is small.
        const bool small = hasExponent ? negativeExponent : !wholeDigit;
        value = small ? 0.0 : std::numeric_limits<double>::infinity();
    }
    // Negating here also gives "-0" its negative zero and "-1e999" minus infinity.
    return negative ? -value : value;
}

// Indexed by the number of divisions by 1000. The largest uint32_t is about 4.29 * 10^9, so the
// index never exceeds 3.
const char* const SUFFIXES[] = {"", "K", "M", "G"};

// The abbreviated text of a magnitude with the given sign text.
std::string FormatAbbreviated(const char* sign, uint32_t m, int decimals) {
    char buffer[48];
    int k = 0;
    uint32_t group = 1;
    // Dividing m instead of multiplying group ahead of the test avoids overflow: group stops at
    // 10^9 at the latest. For 1234567 the quotients are 1234567, 1234 and 1, which leaves group at
    // 1000000 and k at 2.
    while (m / group >= 1000u) {
        group *= 1000u;
        ++k;
    }
    if (k == 0) {
        std::snprintf(buffer, sizeof(buffer), "%s%u", sign, m);
        return buffer;
    }
    if (decimals > 4) {
        decimals = 4;
    }
    if (decimals <= 0) {
        std::snprintf(buffer, sizeof(buffer), "%s%u%s", sign, m / group, SUFFIXES[k]);
        return buffer;
    }
    // The rest written with exactly 3k digits, of which the first `decimals` are kept.
    char rest[10] = {};
    uint32_t remainder = m % group;
    // Filling from the right keeps leading zeros: 1045 leaves a remainder of 45, stored as "045",
    // so one decimal gives "1.0K" and not "1.4K". With k at 3 the nine digits and the NUL fill the
    // array exactly.
    for (int i = 3 * k - 1; i >= 0; --i) {
        rest[i] = static_cast<char>('0' + remainder % 10u);
        remainder /= 10u;
    }
    // The precision cuts the digits without rounding, so 1999 with 1 decimal gives "1.9K". It is
    // an upper limit, so 1234 with 4 decimals stops at the NUL and gives "1.234K".
    std::snprintf(buffer, sizeof(buffer), "%s%u.%.*s%s", sign, m / group, decimals, rest, SUFFIXES[k]);
    return buffer;
}

// A hexadecimal escape runs on over all following hex digits. G, R, Y and ! are none, so each
// literal is two characters; a code letter from A to F would need a split literal.
const char* const GREEN = "\xA7G";
const char* const RED = "\xA7R";
const char* const YELLOW = "\xA7Y";
const char* const NORMAL = "\xA7!";

}  // namespace

uint32_t HashString(const std::string& text) {
    uint32_t h = 0;
    for (char c : text) {
        // Going through signed char makes the hash the same whether plain char is signed or not:
        // byte 0xE9 adds -23, wrapped to 32 bits. "AB" gives 65 * 61 = 3965, then (3965 + 66) * 61
        // = 245891.
        h = (h + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)))) * 61u;
    }
    return h;
}

// Agrees with the std::string form unless that string contains a NUL, which this one takes as the
// end and the other hashes as a byte.
uint32_t HashString(const char* text) {
    uint32_t h = 0;
    if (text) {
        for (; *text; ++text) {
            h = (h + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*text)))) * 61u;
        }
    }
    return h;
}

// The cast to unsigned char keeps bytes from 0x80 up from becoming negative indexes where char is
// signed.
char ToLower1252(char c) { return static_cast<char>(CASE_TABLES.lower[static_cast<unsigned char>(c)]); }

char ToUpper1252(char c) { return static_cast<char>(CASE_TABLES.upper[static_cast<unsigned char>(c)]); }

void StringToLower(std::string& text) {
    for (char& c : text) {
        c = ToLower1252(c);
    }
}

void StringToUpper(std::string& text) {
    for (char& c : text) {
        c = ToUpper1252(c);
    }
}

int StringToInt(const std::string& text) {
    // strtoll itself stops at the limits of long long, so a text with even more digits still ends
    // up clamped to the int range below.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

float StringToFloat(const std::string& text) {
    const double value = ParseLeadingDouble(text);
    // Beyond the float range the rounding gives infinity (written out: the plain conversion would be
    // undefined there); doubles from FLT_MAX up to half a step above it still round down to FLT_MAX.
    constexpr double ROUNDS_TO_INFINITY = 0x1.ffffffp+127;
    // The constant lies exactly halfway between FLT_MAX and the next step, and that tie rounds to
    // infinity, hence >= and not >. A NaN fails both comparisons and passes through the cast.
    if (value >= ROUNDS_TO_INFINITY) {
        return std::numeric_limits<float>::infinity();
    }
    if (value <= -ROUNDS_TO_INFINITY) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

double ParseDouble(const std::string& text) { return ParseLeadingDouble(text); }

char CharAt(const std::string& text, int i) {
    // A NUL inside the text gives the same answer as a position outside it, so callers cannot tell
    // the two apart by the result.
    if (i < 0 || static_cast<size_t>(i) >= text.size()) {
        return '\0';
    }
    return text[static_cast<size_t>(i)];
}

std::string CharToString(char ch) { return std::string(1, ch); }

void ReplaceChar(std::string& text, char from, char to) {
    for (char& c : text) {
        if (c == from) {
            c = to;
        }
    }
}

std::string IntToString(int32_t n) {
    // The longest text, "-2147483648", takes 11 characters and the NUL.
    char buffer[16];
    const int length = std::snprintf(buffer, sizeof(buffer), "%d", static_cast<int>(n));
    return std::string(buffer, static_cast<size_t>(length));
}

std::string NumberToString(int32_t n) { return IntToString(n); }

std::string FloatToString3(float x) { return FormatDecimals(static_cast<double>(x), 3); }

std::string FloatToStringDecimals(float x, int decimals) {
    return FormatDecimals(static_cast<double>(x), decimals);
}

std::string DoubleToStringDecimals(double x, int decimals) { return FormatDecimals(x, decimals); }

char* FormatThreeDigits(int32_t n, char* buffer, size_t bufferSize) {
    // With a null buffer or size 0 nothing is written and the pointer goes back as it came.
    if (buffer && bufferSize > 0) {
        std::snprintf(buffer, bufferSize, "%03d", static_cast<int>(n % 1000));
    }
    return buffer;
}

std::string FormatThreeDigits(int32_t n) {
    // The remainder has at most three digits and a sign, so five bytes are enough with the NUL:
    // -1234 gives "-234".
    char buffer[8];
    return FormatThreeDigits(n, buffer, sizeof(buffer));
}

std::string SubString(const std::string& text, int from, int to) {
    // A start equal to the length is allowed and gives the empty text. The sign is tested first
    // because a negative value must not reach the conversion to size_t.
    if (from < 0 || static_cast<size_t>(from) > text.size()) {
        throw std::out_of_range("SubString: start beyond the end of the text");
    }
    const size_t start = static_cast<size_t>(from);
    size_t stop = text.size();
    // For "abcdef" from 2, a to of 4 gives "cd", 2 gives the empty text, and -1 leaves stop at the
    // end and gives "cdef".
    if (to >= from && static_cast<size_t>(to) < stop) {
        stop = static_cast<size_t>(to);
    }
    return CutAtNul(text.data() + start, stop - start);
}

std::string TrimWhitespace(const std::string& text) {
    auto isBlank = [](char c) { return c == '\n' || c == '\t' || c == ' '; };
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isBlank(text[begin])) {
        ++begin;
    }
    // The test against begin stops the scan on an all-blank text, where begin has already reached
    // the end.
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

int ReverseFind(const std::string& text, char c, int n) {
    size_t count = text.size();
    if (n >= 0 && static_cast<size_t>(n) < count) {
        count = static_cast<size_t>(n);
    }
    // i is one past the position examined, so the unsigned counter can stop at 0 without wrapping.
    // In "a.b.c" with n = 3 the scan looks at positions 2 and 1 and returns 1.
    for (size_t i = count; i > 0; --i) {
        if (text[i - 1] == c) {
            return static_cast<int>(i - 1);
        }
    }
    return -1;
}

bool ReplaceFirst(std::string& text, const std::string& search, const std::string& replacement) {
    // An empty search text is found at position 0, so the replacement is inserted at the front and
    // the result is true.
    const size_t at = text.find(search);
    if (at == std::string::npos) {
        return false;
    }
    text.replace(at, search.size(), replacement);
    return true;
}

std::vector<std::string> SplitString(const std::string& text, char c) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(c, start);
        // After a final separator start equals the text size; find then reports nothing and an
        // empty last piece is added, so "a,b," gives "a", "b" and "".
        if (at == std::string::npos) {
            pieces.push_back(CutAtNul(text.data() + start, text.size() - start));
            return pieces;
        }
        pieces.push_back(CutAtNul(text.data() + start, at - start));
        start = at + 1;
    }
}

int FindOutsideSpans(const std::string& text, char c, int from, const std::string& openers,
                     const std::string& closers) {
    if (from < 0) {
        from = 0;
    }
    // depth is 0 outside every span. In "(a,b),c" with "(" and ")" the comma at 2 is seen at depth
    // 1 and passed over, and the one at 5 is returned.
    int depth = 0;
    for (size_t i = static_cast<size_t>(from); i < text.size(); ++i) {
        const char b = text[i];
        // Tested before the span characters, so a c that is also an opener is returned at depth 0
        // and does not open a span.
        if (depth == 0 && b == c) {
            return static_cast<int>(i);
        }
        const bool opener = openers.find(b) != std::string::npos;
        const bool closer = closers.find(b) != std::string::npos;
        if (depth % 2 == 0) {
            // Even depth (0 included): an opener takes precedence, so a character in both sets opens.
            if (opener) {
                ++depth;
            } else if (closer) {
                // A closer at depth 0 leads to -1, which no later character changes, so the search
                // then ends with -1.
                --depth;
            }
        } else if (depth > 0) {
            // Odd positive depth: a closer takes precedence, so a character in both sets closes.
            if (closer) {
                --depth;
            } else if (opener) {
                ++depth;
            }
        }
        // A negative odd depth stays as it is.
    }
    return -1;
}

std::vector<std::string> SplitOutsideSpans(const std::string& text, char c, const std::string& openers,
                                           const std::string& closers) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        // Starting again at depth 0 is consistent, because the separator just passed was itself
        // found at depth 0.
        const int at = FindOutsideSpans(text, c, static_cast<int>(start), openers, closers);
        if (at < 0) {
            pieces.push_back(CutAtNul(text.data() + start, text.size() - start));
            return pieces;
        }
        const size_t stop = static_cast<size_t>(at);
        pieces.push_back(CutAtNul(text.data() + start, stop - start));
        start = stop + 1;
    }
}

std::string WideToString(const std::wstring& text) {
    // A buffer of one byte per character plus the terminator, zeroed so that a conversion that stops
    // early leaves a defined text.
    std::string buffer(text.size() + 1, '\0');
    // The limit counts bytes, not characters, so in a multibyte locale the output can fill up
    // before the whole text is converted.
    std::wcstombs(&buffer[0], text.c_str(), text.size());
    // wcstombs writes no terminator when it uses up its whole limit, so the last byte is set here.
    buffer[text.size()] = '\0';
    return std::string(buffer.c_str());
}

std::string WideToString(const wchar_t* characters, size_t count) {
    if (!characters) {
        return std::string();
    }
    // Copied so that the conversion sees a terminated text and reads nothing beyond count.
    return WideToString(std::wstring(characters, count));
}

std::string NarrowLowBytes(const char16_t* text) {
    std::string narrow;
    if (text) {
        for (; *text; ++text) {
            // The upper byte is dropped: U+20AC becomes 0xAC. A unit such as U+0100 adds a NUL
            // byte to the result without ending the loop, since only a whole zero unit does that.
            narrow.push_back(static_cast<char>(static_cast<unsigned char>(*text & 0xFF)));
        }
    }
    return narrow;
}

std::string FormatColouredSignedFixed(CFixedPoint value, int decimals, bool goodIfPositive) {
    const std::string text = FixedToStringDecimals(value, decimals);
    // The colour is chosen from the raw value and not from the formatted text, so the number of
    // decimals has no effect on it.
    if (value.GetRaw() == 0) {
        return std::string(YELLOW) + "+" + text + NORMAL;
    }
    if (value.GetRaw() > 0) {
        return goodIfPositive ? std::string(GREEN) + "+" + text + NORMAL : std::string(RED) + text + NORMAL;
    }
    // A negative value carries its own minus sign.
    return std::string(goodIfPositive ? RED : GREEN) + text + NORMAL;
}

std::string FormatColouredFixed(CFixedPoint value, int decimals, bool goodIfPositive) {
    const std::string text = FixedToStringDecimals(value, decimals);
    if (value.GetRaw() == 0) {
        return std::string(YELLOW) + text + NORMAL;
    }
    // Comparing the two flags covers both directions: a negative value with goodIfPositive false
    // compares false with false and counts as good.
    const bool good = (value.GetRaw() > 0) == goodIfPositive;
    return std::string(good ? GREEN : RED) + text + NORMAL;
}

std::string FormatColouredInt(int32_t n, bool goodIfPositive) {
    if (n == 0) {
        return std::string(YELLOW) + "0" + NORMAL;
    }
    const bool good = (n > 0) == goodIfPositive;
    return std::string(good ? GREEN : RED) + IntToString(n) + NORMAL;
}

std::string FormatConditionMark(bool met, const std::string& text) {
    // The bracket opened in the first literal is closed by the last one. No NORMAL code is
    // appended, unlike in the coloured numbers above.
    return std::string(met ? "(\xA7G*" : "(\xA7RX") + text + ") ";
}

std::string FormatAbbreviatedUInt(uint32_t n, int decimals) { return FormatAbbreviated("", n, decimals); }

std::string FormatAbbreviatedInt(int32_t n, int decimals) {
    // The magnitude in unsigned arithmetic, so that INT32_MIN has one as well.
    const uint32_t magnitude = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    // INT32_MIN has the magnitude 2147483648, which with 1 decimal gives "-2.1G".
    return FormatAbbreviated(n < 0 ? "-" : "", magnitude, decimals);
}

std::string FormatShortInt(int32_t n) {
    uint32_t magnitude = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    int k = 0;
    // Each pass truncates: 99999999 becomes 99999 and gives "99999K", while 100000000 becomes
    // 100000, is divided once more and gives "100M". The largest magnitude, 2147483648, needs two
    // passes, so k stays within SUFFIXES.
    while (magnitude > 99999u) {
        magnitude /= 1000u;
        ++k;
    }
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%s%u%s", n < 0 ? "-" : "", magnitude, SUFFIXES[k]);
    return buffer;
}
