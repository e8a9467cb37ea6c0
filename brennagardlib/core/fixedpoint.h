// Fixed-point numbers: CFixedPoint (thousandths in 32 bits), CFixedPoint64 (15 fraction bits in 64 bits),
// the shared constants and the text forms of both types.
#pragma once

#include <cfloat>
#include <cstdint>
#include <string>

// A signed 32-bit count of thousandths: raw 1000 is 1.0. The number type of the game's rules.
// All arithmetic is integer arithmetic on the raw value; results that do not fit keep their low
// 32 bits (computed in unsigned or 64-bit arithmetic, so no overflow is undefined).
class CFixedPoint {
public:
    // The value 0.
    constexpr CFixedPoint() : m_raw(0) {}
    // The whole number n: raw n * 1000, wrapped to 32 bits.
    constexpr CFixedPoint(int n) : m_raw(Wrap(static_cast<uint32_t>(n) * 1000u)) {}
    // The float x rounded to the nearest thousandth, halves upwards: floor((x + 0.0005) * 1000)
    // with the sum and the product each rounded to single precision. Out-of-range and NaN give INT32_MIN.
    inline CFixedPoint(float x);
    // A double is first rounded to a float and then converted as a float (far out of range: INT32_MIN).
    CFixedPoint(double x) : CFixedPoint(x >= -1.0e30 && x <= 1.0e30 ? static_cast<float>(x) : 1.0e30f) {}

    // A value from a raw count of thousandths.
    static constexpr CFixedPoint FromRaw(int32_t raw) {
        CFixedPoint value;
        value.m_raw = raw;
        return value;
    }
    // The raw count of thousandths.
    constexpr int32_t GetRaw() const { return m_raw; }
    // The number of raw units in 1.0 (1000).
    static constexpr int32_t GetScale() { return 1000; }

    // Raw -a (INT32_MIN stays INT32_MIN).
    constexpr CFixedPoint Negate() const { return FromRaw(Wrap(0u - static_cast<uint32_t>(m_raw))); }
    // Raw |a| (INT32_MIN stays INT32_MIN).
    constexpr CFixedPoint Abs() const { return m_raw < 0 ? Negate() : *this; }

    // The value truncated toward zero to a whole number (-1.999 gives -1).
    constexpr int32_t ToInt() const { return m_raw / 1000; }
    // The value rounded to the nearest whole number, ties to even (2.5 gives 2, 3.5 gives 4); the raw
    // value goes through a float, a double division by 1000 and a float again.
    inline int32_t ToIntRounded() const;
    // raw / 1000.0 rounded to a float.
    float ToFloat() const { return static_cast<float>(static_cast<double>(m_raw) / 1000.0); }

    constexpr CFixedPoint operator-() const { return Negate(); }
    constexpr CFixedPoint operator+() const { return *this; }

    friend constexpr CFixedPoint operator+(CFixedPoint a, CFixedPoint b) {
        return FromRaw(Wrap(static_cast<uint32_t>(a.m_raw) + static_cast<uint32_t>(b.m_raw)));
    }
    friend constexpr CFixedPoint operator-(CFixedPoint a, CFixedPoint b) {
        return FromRaw(Wrap(static_cast<uint32_t>(a.m_raw) - static_cast<uint32_t>(b.m_raw)));
    }
    // (a * b) / 1000 with a 64-bit product, truncated toward zero.
    friend constexpr CFixedPoint operator*(CFixedPoint a, CFixedPoint b) {
        return FromRaw(Wrap64(static_cast<int64_t>(a.m_raw) * b.m_raw / 1000));
    }
    // (a * 1000) / b truncated toward zero: in 32 bits when a * 1000 fits, else in 64 bits.
    // Division by zero gives raw -1.
    friend constexpr CFixedPoint operator/(CFixedPoint a, CFixedPoint b) {
        if (b.m_raw == 0) {
            return FromRaw(-1);
        }
        if (static_cast<uint32_t>(a.m_raw) + 1610611u <= 3758093u) {
            // a * 1000 lies in -1610611000 ..= 2147482000, so neither the product nor the quotient
            // (the dividend is never INT32_MIN) can overflow.
            return FromRaw((a.m_raw * 1000) / b.m_raw);
        }
        return FromRaw(Wrap64(static_cast<int64_t>(a.m_raw) * 1000 / b.m_raw));
    }

    CFixedPoint& operator+=(CFixedPoint b) { return *this = *this + b; }
    CFixedPoint& operator-=(CFixedPoint b) { return *this = *this - b; }
    CFixedPoint& operator*=(CFixedPoint b) { return *this = *this * b; }
    CFixedPoint& operator/=(CFixedPoint b) { return *this = *this / b; }

    friend constexpr bool operator==(CFixedPoint a, CFixedPoint b) { return a.m_raw == b.m_raw; }
    friend constexpr bool operator!=(CFixedPoint a, CFixedPoint b) { return a.m_raw != b.m_raw; }
    friend constexpr bool operator<(CFixedPoint a, CFixedPoint b) { return a.m_raw < b.m_raw; }
    friend constexpr bool operator<=(CFixedPoint a, CFixedPoint b) { return a.m_raw <= b.m_raw; }
    friend constexpr bool operator>(CFixedPoint a, CFixedPoint b) { return a.m_raw > b.m_raw; }
    friend constexpr bool operator>=(CFixedPoint a, CFixedPoint b) { return a.m_raw >= b.m_raw; }

private:
    // The low 32 bits of u as a signed value.
    static constexpr int32_t Wrap(uint32_t u) {
        return u <= 0x7FFFFFFFu ? static_cast<int32_t>(u)
                                : static_cast<int32_t>(u - 0x80000000u) - 0x7FFFFFFF - 1;
    }
    static constexpr int32_t Wrap64(int64_t v) {
        return Wrap(static_cast<uint32_t>(static_cast<uint64_t>(v)));
    }

    int32_t m_raw;
};

inline CFixedPoint::CFixedPoint(float x) : m_raw(0) {
    // Each step must be rounded to single precision; with excess precision the variables are forced
    // through memory.
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD == 0
    const float sum = x + 0.0005f;
    const float product = sum * 1000.0f;
#else
    volatile float sum = x + 0.0005f;
    volatile float product = sum * 1000.0f;
#endif
    const float t = product;
    if (t >= -2147483648.0f && t < 2147483648.0f) {
        int32_t whole = static_cast<int32_t>(t);  // truncated toward zero
        if (static_cast<float>(whole) > t) {
            --whole;  // floor of a negative fraction
        }
        m_raw = whole;
    } else {
        m_raw = INT32_MIN;  // what the processor's conversion gives for NaN and out-of-range values
    }
}

inline int32_t CFixedPoint::ToIntRounded() const {
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD == 0
    const float asFloat = static_cast<float>(m_raw);
    const float value = static_cast<float>(static_cast<double>(asFloat) / 1000.0);
#else
    volatile float asFloat = static_cast<float>(m_raw);
    volatile float value = static_cast<float>(static_cast<double>(asFloat) / 1000.0);
#endif
    // Round half to even; |value| <= 2147484, so every step below is exact.
    const float v = value;
    float whole = static_cast<float>(static_cast<int32_t>(v));  // truncated toward zero
    const float rest = v - whole;
    if (rest > 0.5f || (rest == 0.5f && static_cast<int32_t>(whole) % 2 != 0)) {
        whole += 1.0f;
    } else if (rest < -0.5f || (rest == -0.5f && static_cast<int32_t>(whole) % 2 != 0)) {
        whole -= 1.0f;
    }
    return static_cast<int32_t>(whole);
}

// A signed 64-bit count of units of 2^-15: raw 32768 is 1.0 (15 fraction bits).
class CFixedPoint64 {
public:
    // The value 0.
    constexpr CFixedPoint64() : m_raw(0) {}
    // A value from a raw count of 2^-15 units.
    static constexpr CFixedPoint64 FromRaw(int64_t raw) {
        CFixedPoint64 value;
        value.m_raw = raw;
        return value;
    }
    // The raw count of 2^-15 units.
    constexpr int64_t GetRaw() const { return m_raw; }
    // The real value raw * 2^-15 as a double.
    double ToDouble() const { return static_cast<double>(m_raw) / 32768.0; }

    friend constexpr CFixedPoint64 operator+(CFixedPoint64 a, CFixedPoint64 b) {
        return FromRaw(static_cast<int64_t>(static_cast<uint64_t>(a.m_raw) + static_cast<uint64_t>(b.m_raw)));
    }
    friend constexpr CFixedPoint64 operator-(CFixedPoint64 a, CFixedPoint64 b) {
        return FromRaw(static_cast<int64_t>(static_cast<uint64_t>(a.m_raw) - static_cast<uint64_t>(b.m_raw)));
    }
    CFixedPoint64& operator+=(CFixedPoint64 b) { return *this = *this + b; }
    CFixedPoint64& operator-=(CFixedPoint64 b) { return *this = *this - b; }

    friend constexpr bool operator==(CFixedPoint64 a, CFixedPoint64 b) { return a.m_raw == b.m_raw; }
    friend constexpr bool operator!=(CFixedPoint64 a, CFixedPoint64 b) { return a.m_raw != b.m_raw; }
    friend constexpr bool operator<(CFixedPoint64 a, CFixedPoint64 b) { return a.m_raw < b.m_raw; }
    friend constexpr bool operator<=(CFixedPoint64 a, CFixedPoint64 b) { return a.m_raw <= b.m_raw; }
    friend constexpr bool operator>(CFixedPoint64 a, CFixedPoint64 b) { return a.m_raw > b.m_raw; }
    friend constexpr bool operator>=(CFixedPoint64 a, CFixedPoint64 b) { return a.m_raw >= b.m_raw; }

private:
    int64_t m_raw;
};

// The shortest decimal text: sign, integer part and up to three decimals without trailing zeros
// (raw 1500 gives "1.5", 2000 gives "2", -250 gives "-0.25").
std::string FixedToString(CFixedPoint value);
// Sign (for every negative value), integer part and, for n >= 1, a point and the first n of the three
// decimals, cut rather than rounded (raw 1999, n = 1 gives "1.9"; raw -500, n = 0 gives "-0").
std::string FixedToStringDecimals(CFixedPoint value, int decimals);
// The real value raw * 2^-15 printed with "%.<decimals>f"; decimals is kept within 0..6.
std::string FixedPoint64ToString(CFixedPoint64 value, int decimals);

// The shared constants. Each equals the float constructor applied to its value (0.33 gives raw 330);
// they are constant-initialised, so other files may use them during their own static initialisation.
inline constexpr CFixedPoint FIXED_0 = CFixedPoint::FromRaw(0);
inline constexpr CFixedPoint FIXED_0_001 = CFixedPoint::FromRaw(1);
inline constexpr CFixedPoint FIXED_0_005 = CFixedPoint::FromRaw(5);
inline constexpr CFixedPoint FIXED_0_01 = CFixedPoint::FromRaw(10);
inline constexpr CFixedPoint FIXED_0_02 = CFixedPoint::FromRaw(20);
inline constexpr CFixedPoint FIXED_0_03 = CFixedPoint::FromRaw(30);
inline constexpr CFixedPoint FIXED_0_05 = CFixedPoint::FromRaw(50);
inline constexpr CFixedPoint FIXED_0_1 = CFixedPoint::FromRaw(100);
inline constexpr CFixedPoint FIXED_0_15 = CFixedPoint::FromRaw(150);
inline constexpr CFixedPoint FIXED_0_2 = CFixedPoint::FromRaw(200);
inline constexpr CFixedPoint FIXED_0_25 = CFixedPoint::FromRaw(250);
inline constexpr CFixedPoint FIXED_0_3 = CFixedPoint::FromRaw(300);
inline constexpr CFixedPoint FIXED_0_33 = CFixedPoint::FromRaw(330);
inline constexpr CFixedPoint FIXED_0_4 = CFixedPoint::FromRaw(400);
inline constexpr CFixedPoint FIXED_0_45 = CFixedPoint::FromRaw(450);
inline constexpr CFixedPoint FIXED_0_5 = CFixedPoint::FromRaw(500);
inline constexpr CFixedPoint FIXED_0_55 = CFixedPoint::FromRaw(550);
inline constexpr CFixedPoint FIXED_0_6 = CFixedPoint::FromRaw(600);
inline constexpr CFixedPoint FIXED_0_66 = CFixedPoint::FromRaw(660);
inline constexpr CFixedPoint FIXED_0_7 = CFixedPoint::FromRaw(700);
inline constexpr CFixedPoint FIXED_0_75 = CFixedPoint::FromRaw(750);
inline constexpr CFixedPoint FIXED_0_8 = CFixedPoint::FromRaw(800);
inline constexpr CFixedPoint FIXED_0_85 = CFixedPoint::FromRaw(850);
inline constexpr CFixedPoint FIXED_0_9 = CFixedPoint::FromRaw(900);
inline constexpr CFixedPoint FIXED_0_95 = CFixedPoint::FromRaw(950);
inline constexpr CFixedPoint FIXED_1 = CFixedPoint::FromRaw(1000);
inline constexpr CFixedPoint FIXED_1_1 = CFixedPoint::FromRaw(1100);
inline constexpr CFixedPoint FIXED_1_25 = CFixedPoint::FromRaw(1250);
inline constexpr CFixedPoint FIXED_1_33 = CFixedPoint::FromRaw(1330);
inline constexpr CFixedPoint FIXED_1_5 = CFixedPoint::FromRaw(1500);
inline constexpr CFixedPoint FIXED_1_66 = CFixedPoint::FromRaw(1660);
inline constexpr CFixedPoint FIXED_1_75 = CFixedPoint::FromRaw(1750);
