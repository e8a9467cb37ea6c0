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
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

const char* SkipSpace(const char* p)
{
    while (IsSpace(*p)) {
        ++p;
    }
    return p;
}

int ClampToInt(long long value)
{
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

// The low 32 bits of a scanned value, as the C library's 32-bit scanners store an overflowing one.
int WrapToInt(long long value)
{
    return static_cast<int>(static_cast<uint32_t>(static_cast<unsigned long long>(value)));
}

// Reads a whole text made of an optional sign and one to nine decimal digits without a leading
// zero (or the single digit 0). These are the texts on which "%i" and "%d" agree and that cannot
// overflow, so the common case needs no scanner.
bool ParsePlainDecimal(const char* text, int& out)
{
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

int FormatInto(char* buffer, const char* format, ...)
{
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

} // namespace

CToken::CToken(unsigned int value) : m_type(TOKEN_UNSIGNED)
{
    m_length = FormatInto(m_text, "%u", value);
}

CToken::CToken(int value) : m_type(TOKEN_INT)
{
    m_length = FormatInto(m_text, "%d", value);
}

CToken::CToken(float value) : m_type(TOKEN_DECIMAL)
{
    m_length = FormatInto(m_text, "%f", static_cast<double>(value));
}

CToken::CToken(bool value) : m_type(TOKEN_BOOL), m_length(0)
{
    SetText(value ? "yes" : "no", value ? 3 : 2);
}

CToken::CToken(const std::string& text) : m_type(TOKEN_STRING), m_length(0)
{
    SetText(text.data(), text.size());
}

CToken::CToken(const char* text) : m_type(TOKEN_STRING), m_length(0)
{
    if (text != nullptr) {
        SetText(text, std::strlen(text));
    } else {
        m_text[0] = '\0';
    }
}

CToken::CToken(const CFixedPoint& value) : m_type(TOKEN_DECIMAL)
{
    const int raw = value.GetRaw();
    const int integer = raw / 1000;                      // truncated toward zero
    const int fraction = raw % 1000 < 0 ? -(raw % 1000) : raw % 1000;
    if (raw < 0 && integer == 0) {
        m_length = FormatInto(m_text, "-%d.%03d", integer, fraction);
    } else {
        m_length = FormatInto(m_text, "%d.%03d", integer, fraction);
    }
}

CToken::CToken(int type, const std::string& text) : m_type(type), m_length(0)
{
    SetText(text.data(), text.size());
}

CToken::CToken(int type, const char* text) : m_type(type), m_length(0)
{
    SetText(text, text != nullptr ? std::strlen(text) : 0);
}

CToken::CToken(int type, const char* text, size_t length) : m_type(type), m_length(0)
{
    SetText(text, length);
}

void CToken::SetText(const char* text, size_t length)
{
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
    m_text[length] = '\0';
}

int CToken::GetInt() const
{
    int value;
    if (ParsePlainDecimal(m_text, value)) {
        return value;
    }
    // Leading blanks, an optional sign and decimal digits; a value beyond the int range is
    // clamped to it.
    const char* p = SkipSpace(m_text);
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

bool CToken::GetString(std::string& out) const
{
    out.assign(m_text, static_cast<size_t>(m_length));
    return true;
}

bool CToken::ToFloat(float& out) const
{
    return std::sscanf(m_text, "%f", &out) != 0;
}

bool CToken::ToInt(int& out) const
{
    if (ParsePlainDecimal(m_text, out)) {
        return true;
    }
    long long value;
    const int converted = std::sscanf(m_text, "%lli", &value);
    if (converted == 1) {
        out = WrapToInt(value);
    }
    return converted != 0;
}

bool CToken::ToDigit(char& out) const
{
    if (m_length == 0) {
        return false;
    }
    out = static_cast<char>(m_text[0] - '0');
    return true;
}

bool CToken::ToBool(bool& out) const
{
    auto equalsNoCase = [this](const char* word, int length) {
        if (m_length != length) {
            return false;
        }
        for (int i = 0; i < length; ++i) {
            char c = m_text[i];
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

bool CToken::ToHex(unsigned int& out) const
{
    unsigned long long value;
    const int converted = std::sscanf(m_text, "%llx", &value);
    if (converted == 1) {
        out = static_cast<unsigned int>(value);
    }
    return converted != 0;
}

bool CToken::ToUnsigned(unsigned int& out) const
{
    int plain;
    if (m_text[0] != '-' && m_text[0] != '+' && ParsePlainDecimal(m_text, plain)) {
        out = static_cast<unsigned int>(plain);
        return true;
    }
    unsigned long long value;
    const int converted = std::sscanf(m_text, "%llu", &value);
    if (converted == 1) {
        out = static_cast<unsigned int>(value);
    }
    return converted != 0;
}

bool CToken::ToUShort(uint16_t& out) const
{
    unsigned int value = 0;
    unsigned long long scanned;
    int plain;
    if (m_text[0] != '-' && m_text[0] != '+' && ParsePlainDecimal(m_text, plain)) {
        value = static_cast<unsigned int>(plain);
    } else if (std::sscanf(m_text, "%llu", &scanned) == 1) {
        value = static_cast<unsigned int>(scanned);
    } else {
        out = 0;
        return false;
    }
    out = static_cast<uint16_t>(value & 0xFFFFu);
    return true;
}

int CToken::GetFixedPointRaw() const
{
    const long long integer = GetInt();
    long long decimals = 0;
    if (const char* dot = std::strchr(m_text, '.')) {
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
    const bool minusSign = *SkipSpace(m_text) == '-';
    if (integer < 0 || (minusSign && integer == 0)) {
        decimals = -decimals;
    }
    return ClampToInt(integer * 1000 + decimals);
}

CFixedPoint CToken::GetFixedPoint() const
{
    return CFixedPoint::FromRaw(GetFixedPointRaw());
}

bool CToken::ToFixedPointRaw(int& out) const
{
    // Common case: an optional minus, plain decimal digits and optional decimal digits.
    {
        const char* p = m_text;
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
    if (std::sscanf(m_text, "%lli", &scanned) != 1) {
        return false;
    }
    const long long integer = WrapToInt(scanned);
    long long result = integer * 1000;
    if (const char* dot = std::strchr(m_text, '.')) {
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
    if (*SkipSpace(m_text) == '-' && integer == 0) {
        result = -result;
    }
    out = ClampToInt(result);
    return true;
}

bool CToken::ToFixedPoint(CFixedPoint& out) const
{
    int raw;
    if (!ToFixedPointRaw(raw)) {
        return false;
    }
    out = CFixedPoint::FromRaw(raw);
    return true;
}
