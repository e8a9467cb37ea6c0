// CToken: construction from typed values and conversion of the token text back into them.
#include "brennagardlib/script/token.h"

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/script/keywords.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Whitespace as the C library's scanners skip it in the C locale.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* SkipSpace(const char* p) {
    while (IsSpace(*p)) {
        ++p;
    }
    return p;
}

int ClampToInt(long long value) {
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

// The low 32 bits of a scanned value, as the C library's 32-bit scanners store an overflowing one.
int WrapToInt(long long value) {
    return static_cast<int>(static_cast<uint32_t>(static_cast<unsigned long long>(value)));
}

// Reads a whole text made of an optional sign and one to nine decimal digits without a leading
// zero (or the single digit 0). These are the texts on which "%i" and "%d" agree and that cannot
// overflow, so the common case needs no scanner.
bool ParsePlainDecimal(const char* text, int& out) {
    const char* p = text;
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    if (!IsDigit(*p) || (*p == '0' && p[1] != '\0')) {
        return false;
    }
    int value = 0;
    int digits = 0;
    for (; IsDigit(*p); ++p) {
        if (++digits > 9) {
            return false;
        }
        value = value * 10 + (*p - '0');
    }
    if (*p != '\0') {
        return false;
    }
    out = negative ? -value : value;
    return true;
}

// Writes formatted text into a token buffer of MAX_TEXT_LENGTH + 1 bytes; returns the length.
int FormatInto(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));

int FormatInto(char* buffer, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, CToken::MAX_TEXT_LENGTH + 1, format, args);
    va_end(args);
    if (written < 0) {
        buffer[0] = '\0';
        return 0;
    }
    return written > CToken::MAX_TEXT_LENGTH ? CToken::MAX_TEXT_LENGTH : written;
}

// The two digits of every number below 100.
const char DIGIT_PAIRS[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Number of decimal digits of the value (1 for 0): the bit length gives the count or one more.
uint32_t CountDigits(uint32_t value) {
    static const uint32_t POWERS[] = {0,      10,      100,      1000,      10000,
                                      100000, 1000000, 10000000, 100000000, 1000000000};
    const uint32_t bits = 32u - static_cast<uint32_t>(__builtin_clz(value | 1u));
    const uint32_t guess = (bits * 1233u) >> 12;  // bits * log10(2), rounded down
    return guess + 1u - (value < POWERS[guess] ? 1u : 0u);
}

// Writes the decimal text of a 32-bit magnitude, after a "-" when negative, and its NUL at the start
// of out (room for 12 bytes); returns the length. Below 10^8 the eight digits are made side by side
// in one 64-bit word (two groups of four, then four of two, then eight of one, the first digit in the
// lowest byte on a little-endian machine), shifted past the leading zeros and stored at once.
int FormatDecimalInteger(uint32_t magnitude, bool negative, char* out) {
    out[0] = '-';
    char* const digits = out + (negative ? 1 : 0);
    const uint32_t count = CountDigits(magnitude);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (magnitude < 100000000u) {
        uint64_t v = (magnitude / 10000u) | (static_cast<uint64_t>(magnitude % 10000u) << 32);
        uint64_t t = ((v * 10486u) >> 20) & 0x0000007F0000007Full;
        v = t | ((v - t * 100u) << 16);
        t = ((v * 103u) >> 10) & 0x000F000F000F000Full;
        v = t | ((v - t * 10u) << 8);
        v += 0x3030303030303030ull;
        v >>= 8 * (8 - count);
        std::memcpy(digits, &v, 8);
        digits[count] = '\0';
        return static_cast<int>(count) + (negative ? 1 : 0);
    }
#endif
    char* end = digits + count;
    *end = '\0';
    uint32_t value = magnitude;
    while (value >= 100) {
        const uint32_t pair = (value % 100) * 2;
        value /= 100;
        *--end = DIGIT_PAIRS[pair + 1];
        *--end = DIGIT_PAIRS[pair];
    }
    if (value >= 10) {
        *--end = DIGIT_PAIRS[value * 2 + 1];
        *--end = DIGIT_PAIRS[value * 2];
    } else {
        *--end = static_cast<char>('0' + value);
    }
    return static_cast<int>(count) + (negative ? 1 : 0);
}

}  // namespace

void CToken::BuildText() const {
    // "%d" of the signed value or "%u" of the unsigned one.
    const bool negative = m_valueKind == VALUE_SIGNED && (m_value >> 31) != 0;
    m_length = FormatDecimalInteger(negative ? 0u - m_value : m_value, negative, m_text);
    m_textPending = false;
}

CToken::CToken(unsigned int value) : m_type(TOKEN_UNSIGNED) { m_length = FormatInto(m_text, "%u", value); }

CToken::CToken(int value) : m_type(TOKEN_INT) { m_length = FormatInto(m_text, "%d", value); }

CToken::CToken(float value) : m_type(TOKEN_DECIMAL) {
    m_length = FormatInto(m_text, "%f", static_cast<double>(value));
}

CToken::CToken(bool value) : m_type(TOKEN_BOOL), m_length(0) { SetText(value ? "yes" : "no", value ? 3 : 2); }

CToken::CToken(const std::string& text) : m_type(TOKEN_STRING), m_length(0) {
    SetText(text.data(), text.size());
}

CToken::CToken(const char* text) : m_type(TOKEN_STRING), m_length(0) {
    if (text != nullptr) {
        SetText(text, std::strlen(text));
    } else {
        m_text[0] = '\0';
    }
}

CToken::CToken(const CFixedPoint& value) : m_type(TOKEN_DECIMAL) {
    const int raw = value.GetRaw();
    const int integer = raw / 1000;  // truncated toward zero
    const int fraction = raw % 1000 < 0 ? -(raw % 1000) : raw % 1000;
    if (raw < 0 && integer == 0) {
        m_length = FormatInto(m_text, "-%d.%03d", integer, fraction);
    } else {
        m_length = FormatInto(m_text, "%d.%03d", integer, fraction);
    }
}

CToken::CToken(int type, const std::string& text) : m_type(type), m_length(0) {
    SetText(text.data(), text.size());
}

CToken::CToken(int type, const char* text) : m_type(type), m_length(0) {
    SetText(text, text != nullptr ? std::strlen(text) : 0);
}

CToken::CToken(int type, const char* text, size_t length) : m_type(type), m_length(0) {
    SetText(text, length);
}

void CToken::SetText(const char* text, size_t length) {
    if (text == nullptr) {
        length = 0;
    }
    if (length > static_cast<size_t>(MAX_TEXT_LENGTH)) {
        length = MAX_TEXT_LENGTH;
    }
    if (length > 0) {
        std::memmove(m_text, text, length);
    }
    m_length = static_cast<int32_t>(length);
    m_valueKind = VALUE_NONE;
    m_textPending = false;
    m_text[length] = '\0';
}

int CToken::GetInt() const {
    // atoi of "%d" of a value is the value; of "%u" of one beyond the int range, the clamped value.
    if (m_valueKind == VALUE_SIGNED) {
        return static_cast<int>(m_value);
    }
    if (m_valueKind == VALUE_UNSIGNED) {
        return m_value > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(m_value);
    }
    const char* const text = GetText();
    int value;
    if (ParsePlainDecimal(text, value)) {
        return value;
    }
    // Leading blanks, an optional sign and decimal digits; a value beyond the int range is
    // clamped to it.
    const char* p = SkipSpace(text);
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    long long magnitude = 0;
    for (; IsDigit(*p); ++p) {
        if (magnitude <= 1LL << 40) {
            magnitude = magnitude * 10 + (*p - '0');
        }
    }
    return ClampToInt(negative ? -magnitude : magnitude);
}

bool CToken::GetString(std::string& out) const {
    out.assign(GetText(), static_cast<size_t>(GetLength()));
    return true;
}

bool CToken::ToFloat(float& out) const { return std::sscanf(GetText(), "%f", &out) != 0; }

bool CToken::ToInt(int& out) const {
    // "%i" of a decimal text stores the low 32 bits of its value.
    if (m_valueKind != VALUE_NONE) {
        out = static_cast<int>(m_value);
        return true;
    }
    const char* const text = GetText();
    if (ParsePlainDecimal(text, out)) {
        return true;
    }
    long long value;
    const int converted = std::sscanf(text, "%lli", &value);
    if (converted == 1) {
        out = WrapToInt(value);
    }
    return converted != 0;
}

bool CToken::ToDigit(char& out) const {
    if (GetLength() == 0) {
        return false;
    }
    out = static_cast<char>(GetText()[0] - '0');
    return true;
}

bool CToken::ToBool(bool& out) const {
    auto equalsNoCase = [this](const char* word, int length) {
        if (GetLength() != length) {
            return false;
        }
        for (int i = 0; i < length; ++i) {
            char c = GetText()[i];
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
            if (c != word[i]) {
                return false;
            }
        }
        return true;
    };
    if (equalsNoCase("yes", 3)) {
        out = true;
        return true;
    }
    if (equalsNoCase("no", 2)) {
        out = false;
        return true;
    }
    return false;
}

bool CToken::ToHex(unsigned int& out) const {
    unsigned long long value;
    const int converted = std::sscanf(GetText(), "%llx", &value);
    if (converted == 1) {
        out = static_cast<unsigned int>(value);
    }
    return converted != 0;
}

bool CToken::ToUnsigned(unsigned int& out) const {
    // "%u" of a decimal text stores the low 32 bits of its value, also of a negative one.
    if (m_valueKind != VALUE_NONE) {
        out = m_value;
        return true;
    }
    const char* const text = GetText();
    int plain;
    if (text[0] != '-' && text[0] != '+' && ParsePlainDecimal(text, plain)) {
        out = static_cast<unsigned int>(plain);
        return true;
    }
    unsigned long long value;
    const int converted = std::sscanf(text, "%llu", &value);
    if (converted == 1) {
        out = static_cast<unsigned int>(value);
    }
    return converted != 0;
}

bool CToken::ToUShort(uint16_t& out) const {
    if (m_valueKind != VALUE_NONE) {
        out = static_cast<uint16_t>(m_value & 0xFFFFu);
        return true;
    }
    const char* const text = GetText();
    unsigned int value = 0;
    unsigned long long scanned;
    int plain;
    if (text[0] != '-' && text[0] != '+' && ParsePlainDecimal(text, plain)) {
        value = static_cast<unsigned int>(plain);
    } else if (std::sscanf(text, "%llu", &scanned) == 1) {
        value = static_cast<unsigned int>(scanned);
    } else {
        out = 0;
        return false;
    }
    out = static_cast<uint16_t>(value & 0xFFFFu);
    return true;
}

int CToken::GetFixedPointRaw() const {
    const char* const text = GetText();
    const long long integer = GetInt();
    long long decimals = 0;
    if (const char* dot = std::strchr(text, '.')) {
        int digits = 0;
        for (const char* p = dot + 1; digits < 3 && IsDigit(*p); ++p, ++digits) {
            decimals = decimals * 10 + (*p - '0');
        }
        if (digits == 1) {
            decimals *= 100;
        } else if (digits == 2) {
            decimals *= 10;
        }
    }
    // The sign of "-0.25" lies only in the text: its integer part is 0.
    const bool minusSign = *SkipSpace(text) == '-';
    if (integer < 0 || (minusSign && integer == 0)) {
        decimals = -decimals;
    }
    return ClampToInt(integer * 1000 + decimals);
}

CFixedPoint CToken::GetFixedPoint() const { return CFixedPoint::FromRaw(GetFixedPointRaw()); }

bool CToken::ToFixedPointRaw(int& out) const {
    const char* const text = GetText();
    // Common case: an optional minus, plain decimal digits and optional decimal digits.
    {
        const char* p = text;
        const bool negative = *p == '-';
        if (negative) {
            ++p;
        }
        const char* digitsStart = p;
        long long integer = 0;
        for (; IsDigit(*p) && p - digitsStart < 9; ++p) {
            integer = integer * 10 + (*p - '0');
        }
        const bool plainInteger =
            p > digitsStart && !IsDigit(*p) && (*digitsStart != '0' || p - digitsStart == 1);
        if (plainInteger && (*p == '\0' || *p == '.')) {
            long long decimals = 0;
            bool allDigits = true;
            if (*p == '.') {
                ++p;
                int count = 0;
                for (; IsDigit(*p); ++p, ++count) {
                    if (count < 3) {
                        decimals = decimals * 10 + (*p - '0');
                    }
                }
                allDigits = *p == '\0';
                for (; count < 3; ++count) {
                    decimals *= 10;
                }
            }
            if (allDigits) {
                if (negative) {
                    integer = -integer;
                }
                long long result = integer * 1000 + (integer < 0 ? -decimals : decimals);
                if (negative && integer == 0) {
                    result = -result;
                }
                out = ClampToInt(result);
                return true;
            }
        }
    }

    // Any other text: the integer part as "%i" reads it (0x.. hexadecimal, 0.. octal).
    long long scanned;
    if (std::sscanf(text, "%lli", &scanned) != 1) {
        return false;
    }
    const long long integer = WrapToInt(scanned);
    long long result = integer * 1000;
    if (const char* dot = std::strchr(text, '.')) {
        // Up to three characters after the point over "000", so 5 reads as 500 and 05 as 050;
        // leading zeros are skipped so that the decimals are never read as octal.
        char decimalText[4] = {'0', '0', '0', '\0'};
        for (int i = 0; i < 3 && dot[1 + i] != '\0'; ++i) {
            decimalText[i] = dot[1 + i];
        }
        const char* p = decimalText;
        while (*p == '0') {
            ++p;
        }
        long long decimals = 0;
        if (*p != '\0' && std::sscanf(p, "%lli", &decimals) != 1) {
            decimals = 0;
        }
        if (integer < 0) {
            decimals = -decimals;
        }
        result += decimals;
    }
    if (*SkipSpace(text) == '-' && integer == 0) {
        result = -result;
    }
    out = ClampToInt(result);
    return true;
}

bool CToken::ToFixedPoint(CFixedPoint& out) const {
    int raw;
    if (!ToFixedPointRaw(raw)) {
        return false;
    }
    out = CFixedPoint::FromRaw(raw);
    return true;
}
