// Fixed-point numbers: construction, arithmetic at its borders, conversions, constants and text forms.
#include "brennagardlib/core/fixedpoint.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// Builds a value directly from its count of thousandths, so the expectations don't depend on the
// rounding of the float constructor.
CFixedPoint Raw(int32_t raw) { return CFixedPoint::FromRaw(raw); }

// The float construction written out with doubles only where exact, as an independent reference:
// floor((x + 0.0005f) * 1000.0f) with both steps rounded to float.
int32_t ReferenceFromFloat(float x) {
    // The volatile variables force each step to be stored as a float. Without them a compiler
    // could keep extra precision or merge the two steps and give a different last digit.
    volatile float sum = x + 0.0005f;
    volatile float product = sum * 1000.0f;
    // A double holds each float exactly, so the floor adds no rounding of its own.
    return static_cast<int32_t>(std::floor(static_cast<double>(product)));
}

}  // namespace

TEST(FixedPointTest, FromFloatRoundsHalvesUpInSinglePrecision) {
    const struct {
        float x;
        int32_t raw;
    } cases[] = {
        {0.0015f, 2}, {-0.25f, -250}, {-0.0015f, -1},   {0.001f, 1},
        {0.45f, 450}, {0.02f, 20},    {1.0f, 1000},     {-0.0005f, 0},
        {0.33f, 330}, {1.66f, 1660},  {-1.999f, -1999}, {8191.0f, 8191000},
        {0.0f, 0},    {-0.0f, 0},     {-0.0006f, -1},   {2147.483f, 2147483},
    };
    // Halves go up, toward positive infinity: 0.0015 gives 2 but -0.0015 gives -1. Values just
    // below the half go down, as -0.0006 + 0.0005 = -0.0001 has the floor -1 after scaling.
    for (const auto& c : cases) {
        EXPECT_EQ(CFixedPoint(c.x).GetRaw(), c.raw) << c.x;
    }
    // A double goes through a float first.
    EXPECT_EQ(CFixedPoint(0.0015).GetRaw(), 2);
    // Whole numbers below 8192 in magnitude enter exactly.
    for (int n = -8191; n <= 8191; ++n) {
        ASSERT_EQ(CFixedPoint(static_cast<float>(n)).GetRaw(), n * 1000) << n;
    }
    // Against the reference on a spread of floats.
    uint32_t seed = 12345;
    for (int i = 0; i < 200000; ++i) {
        // The unsigned product wraps at 32 bits by definition, and the fixed seed repeats the same
        // values in each run.
        seed = seed * 1664525u + 1013904223u;
        // The shift leaves 28 bits; divided by 65536 they span 0 to 4096, so x lies between -8192
        // and -4096.
        const float x = static_cast<float>(static_cast<int32_t>(seed >> 4)) / 65536.0f - 8192.0f;
        ASSERT_EQ(CFixedPoint(x).GetRaw(), ReferenceFromFloat(x)) << x;
    }
}

TEST(FixedPointTest, FromFloatOutOfRangeIsDefined) {
    // Too large, too small and not a number all give the same raw value, so the sign of the input
    // is lost.
    EXPECT_EQ(CFixedPoint(1.0e9f).GetRaw(), INT32_MIN);
    EXPECT_EQ(CFixedPoint(-1.0e9f).GetRaw(), INT32_MIN);
    EXPECT_EQ(CFixedPoint(NAN).GetRaw(), INT32_MIN);
    // The literal is stored as the float -2147483.75. By the reference formula, scaling rounds it
    // to exactly -2147483648, so this result is reached by rounding.
    EXPECT_EQ(CFixedPoint(-2147483.648f).GetRaw(), INT32_MIN);
}

TEST(FixedPointTest, FromIntAndRawAccess) {
    EXPECT_EQ(CFixedPoint(1000).GetRaw(), 1000000);
    EXPECT_EQ(CFixedPoint(-3).GetRaw(), -3000);
    // Beyond +-2147483 the low 32 bits stay.
    EXPECT_EQ(CFixedPoint(2147484).GetRaw(), static_cast<int32_t>(2147484000u));
    // INT_MIN times 1000 is a multiple of 2 to the power of 32, so its low 32 bits are all zero.
    EXPECT_EQ(CFixedPoint(INT_MIN).GetRaw(), 0);
    EXPECT_EQ(Raw(-123).GetRaw(), -123);
    EXPECT_EQ(CFixedPoint::GetScale(), 1000);
    EXPECT_EQ(CFixedPoint().GetRaw(), 0);
}

TEST(FixedPointTest, AdditionSubtractionWrap) {
    EXPECT_EQ((Raw(1500) + Raw(-250)).GetRaw(), 1250);
    EXPECT_EQ((Raw(1500) - Raw(2000)).GetRaw(), -500);
    // Sums past the limits wrap around and are not held at the largest or smallest value.
    EXPECT_EQ((Raw(INT32_MAX) + Raw(1)).GetRaw(), INT32_MIN);
    EXPECT_EQ((Raw(INT32_MIN) - Raw(1)).GetRaw(), INT32_MAX);
    CFixedPoint a = Raw(100);
    a += Raw(50);
    a -= Raw(20);
    EXPECT_EQ(a.GetRaw(), 130);
}

TEST(FixedPointTest, MultiplicationTruncatesTowardZero) {
    const struct {
        int32_t a, b, product;
    } cases[] = {
        {1500, 1500, 2250},
        {-1500, 1500, -2250},
        {1, 500, 0},
        {-1, 500, 0},
        {2000, 333, 666},
        {-2000, -333, 666},
        {999, -999, -998},
        {INT32_MAX, 1000, INT32_MAX},
        {INT32_MIN, -1000, INT32_MIN},  // 2147483.648 does not fit: low 32 bits
        {2000000000, 2000000000, static_cast<int32_t>(static_cast<uint32_t>(4000000000000000LL))},
    };
    // The product needs 64 bits before it is divided by 1000: two raw values of 2000000000 give 4
    // * 10^18. The division drops the rest toward zero, so 999 * -999 = -998001 becomes -998, and
    // -1 * 500 becomes 0 instead of -1.
    for (const auto& c : cases) {
        EXPECT_EQ((Raw(c.a) * Raw(c.b)).GetRaw(), c.product) << c.a << " * " << c.b;
    }
    CFixedPoint a = Raw(3000);
    a *= Raw(1500);
    EXPECT_EQ(a.GetRaw(), 4500);
    // Mixed with whole numbers.
    EXPECT_EQ((Raw(1250) * 2).GetRaw(), 2500);
}

TEST(FixedPointTest, DivisionOnBothPathsAndByZero) {
    // The exact truncated quotient, computed independently in 64 bits, low 32 bits kept.
    auto expected = [](int32_t a, int32_t b) {
        // The dividend is scaled before the division to keep three decimals, and 64 bits hold that
        // product for any 32-bit value. The divisor must not be zero, so that case is left out of
        // the table and checked separately.
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(a) * 1000 / b));
    };
    // The dividends include the values next to the path borders checked below, besides the
    // extremes and small values of both signs. Each is paired with each divisor.
    const int32_t dividends[] = {2147482,   2147483,   -1610611, -1610612, 1000, -2000,   2000,
                                 INT32_MAX, INT32_MIN, 0,        1,        -1,   2147481, 1234567};
    const int32_t divisors[] = {3000, -3000, 1, -1, 7, 999, -1001, 1000, INT32_MAX, INT32_MIN, 2};
    for (int32_t a : dividends) {
        for (int32_t b : divisors) {
            EXPECT_EQ((Raw(a) / Raw(b)).GetRaw(), expected(a, b)) << a << " / " << b;
        }
    }
    EXPECT_EQ((CFixedPoint(1) / CFixedPoint(3)).GetRaw(), 333);
    EXPECT_EQ((CFixedPoint(2) / CFixedPoint(3)).GetRaw(), 666);
    // Truncation goes toward zero for negative results too: -2000000 / 3000 is -666 and not -667.
    EXPECT_EQ((CFixedPoint(-2) / CFixedPoint(3)).GetRaw(), -666);
    // Border of the 32-bit path: 2147.482 and 2147.483, -1610.611 and -1610.612, divided by 0.007.
    EXPECT_EQ((Raw(2147482) / Raw(7)).GetRaw(), 306783142);
    // 2147483 * 1000 still fits a signed 32-bit integer, with 647 to spare. Divided by 7 it gives
    // 306783285, with a remainder of 5.
    EXPECT_EQ((Raw(2147483) / Raw(7)).GetRaw(), 306783285);
    EXPECT_EQ((Raw(-1610611) / Raw(7)).GetRaw(), -230087285);
    EXPECT_EQ((Raw(-1610612) / Raw(7)).GetRaw(), -230087428);
    // INT32_MIN / -0.001 overflows and keeps its low bits instead of trapping.
    EXPECT_EQ((Raw(INT32_MIN) / Raw(-1)).GetRaw(), expected(INT32_MIN, -1));
    // Division by zero.
    EXPECT_EQ((CFixedPoint(5) / CFixedPoint(0)).GetRaw(), -1);
    // A zero divisor gives raw -1, that is -0.001, whatever the dividend and its sign. Nothing is
    // raised, so the result alone does not tell the caller that the divisor was zero.
    EXPECT_EQ((CFixedPoint(0) / CFixedPoint(0)).GetRaw(), -1);
    EXPECT_EQ((Raw(INT32_MIN) / Raw(0)).GetRaw(), -1);
    CFixedPoint a = CFixedPoint(3);
    a /= CFixedPoint(2);
    EXPECT_EQ(a.GetRaw(), 1500);
}

TEST(FixedPointTest, NegateAbsAndComparisons) {
    EXPECT_EQ((-Raw(250)).GetRaw(), -250);
    EXPECT_EQ(Raw(-250).Negate().GetRaw(), 250);
    // The smallest value has no positive counterpart in 32 bits, so negation returns it unchanged.
    EXPECT_EQ(Raw(INT32_MIN).Negate().GetRaw(), INT32_MIN);
    EXPECT_EQ(Raw(-7).Abs().GetRaw(), 7);
    EXPECT_EQ(Raw(7).Abs().GetRaw(), 7);
    // For the same reason Abs can return a negative value, and callers can't rely on a result of
    // at least zero.
    EXPECT_EQ(Raw(INT32_MIN).Abs().GetRaw(), INT32_MIN);

    EXPECT_TRUE(Raw(-1) < Raw(0));
    EXPECT_TRUE(Raw(5) <= Raw(5));
    EXPECT_TRUE(Raw(6) > Raw(5));
    EXPECT_TRUE(Raw(5) >= Raw(5));
    EXPECT_TRUE(Raw(5) == Raw(5));
    EXPECT_TRUE(Raw(5) != Raw(6));
    // Comparing by the sign of a wrapped difference would fail here, because INT32_MIN - INT32_MAX
    // wraps to 1.
    EXPECT_FALSE(Raw(INT32_MIN) > Raw(INT32_MAX));
    // The whole number is converted before the comparison, so 2 matches raw 2000.
    EXPECT_TRUE(Raw(2000) == 2);
}

TEST(FixedPointTest, Conversions) {
    const struct {
        int32_t raw;
        int32_t toInt;
        int32_t rounded;
    } cases[] = {
        {1999, 1, 2},
        {-1999, -1, -2},
        {2500, 2, 2},
        {3500, 3, 4},
        {-2500, -2, -2},
        {-3500, -3, -4},
        {499, 0, 0},
        {501, 0, 1},
        {-501, 0, -1},
        {0, 0, 0},
        {500, 0, 0},
        {1500, 1, 2},
        {INT32_MAX, 2147483, 2147484},
        {INT32_MIN, -2147483, -2147484},
    };
    // ToInt drops the fraction toward zero. ToIntRounded sends exact halves to the even neighbour:
    // 2.5 gives 2, 3.5 gives 4 and 0.5 gives 0, while 0.501 already gives 1.
    for (const auto& c : cases) {
        EXPECT_EQ(Raw(c.raw).ToInt(), c.toInt) << c.raw;
        EXPECT_EQ(Raw(c.raw).ToIntRounded(), c.rounded) << c.raw;
    }
    EXPECT_EQ(Raw(1500).ToFloat(), 1.5f);
    EXPECT_EQ(Raw(-1).ToFloat(), static_cast<float>(-0.001));
    EXPECT_EQ(Raw(330).ToFloat(), static_cast<float>(0.33));
}

TEST(FixedPointTest, ConstantsEqualTheirFloatConstruction) {
    const struct {
        CFixedPoint constant;
        float value;
    } cases[] = {
        {FIXED_0, 0.0f},     {FIXED_0_001, 0.001f}, {FIXED_0_005, 0.005f}, {FIXED_0_01, 0.01f},
        {FIXED_0_02, 0.02f}, {FIXED_0_03, 0.03f},   {FIXED_0_05, 0.05f},   {FIXED_0_1, 0.1f},
        {FIXED_0_15, 0.15f}, {FIXED_0_2, 0.2f},     {FIXED_0_25, 0.25f},   {FIXED_0_3, 0.3f},
        {FIXED_0_33, 0.33f}, {FIXED_0_4, 0.4f},     {FIXED_0_45, 0.45f},   {FIXED_0_5, 0.5f},
        {FIXED_0_55, 0.55f}, {FIXED_0_6, 0.6f},     {FIXED_0_66, 0.66f},   {FIXED_0_7, 0.7f},
        {FIXED_0_75, 0.75f}, {FIXED_0_8, 0.8f},     {FIXED_0_85, 0.85f},   {FIXED_0_9, 0.9f},
        {FIXED_0_95, 0.95f}, {FIXED_1, 1.0f},       {FIXED_1_1, 1.1f},     {FIXED_1_25, 1.25f},
        {FIXED_1_33, 1.33f}, {FIXED_1_5, 1.5f},     {FIXED_1_66, 1.66f},   {FIXED_1_75, 1.75f},
    };
    // Guards the length of the table, so this number has to change together with the entries.
    EXPECT_EQ(sizeof(cases) / sizeof(cases[0]), 32u);
    for (const auto& c : cases) {
        // A constant has to match what the same number gives as a float, so replacing one form
        // with the other does not change a result by a thousandth.
        EXPECT_EQ(c.constant.GetRaw(), CFixedPoint(c.value).GetRaw()) << c.value;
    }
    // The loop compares two computed values, so two entries are also pinned to known numbers.
    EXPECT_EQ(FIXED_0_33.GetRaw(), 330);
    EXPECT_EQ(FIXED_1_66.GetRaw(), 1660);
    // Usable in constant expressions, hence during any static initialisation.
    static_assert(FIXED_1_5.GetRaw() == 1500, "constant-initialised");
    // Checked while compiling, so the build fails if the multiplication stops being usable in
    // constant expressions. 1500 * 1500 / 1000 = 2250.
    static_assert((FIXED_1_5 * FIXED_1_5).GetRaw() == 2250, "constant arithmetic");
}

TEST(FixedPointTest, FixedToString) {
    const struct {
        int32_t raw;
        const char* text;
    } cases[] = {
        {1500, "1.5"},
        {2000, "2"},
        {-250, "-0.25"},
        {1005, "1.005"},
        {1050, "1.05"},
        {0, "0"},
        {1000, "1"},
        {-1, "-0.001"},
        {999, "0.999"},
        {-2000, "-2"},
        {10, "0.01"},
        {INT32_MAX, "2147483.647"},
        {INT32_MIN, "-2147483.648"},
        {100000, "100"},
    };
    // Trailing zeros go, and the point with them if no fraction is left, but zeros behind the
    // point stay, as in "1.005". For -1 the whole part is 0 and has no sign, so the minus must
    // come from the value itself.
    for (const auto& c : cases) {
        EXPECT_EQ(FixedToString(Raw(c.raw)), c.text) << c.raw;
    }
}

TEST(FixedPointTest, FixedToStringDecimals) {
    const struct {
        int32_t raw;
        int decimals;
        const char* text;
    } cases[] = {
        {1234, 2, "1.23"},
        {-1234, 2, "-1.23"},
        {-500, 0, "-0"},
        {1999, 1, "1.9"},
        {1999, 0, "1"},
        {1234, 3, "1.234"},
        {1234, 7, "1.234"},
        {1234, -2, "1"},
        {5, 2, "0.00"},
        {5, 3, "0.005"},
        {-5, 1, "-0.0"},
        {0, 2, "0.00"},
        {INT32_MIN, 3, "-2147483.648"},
        {1500, 1, "1.5"},
        {999, 1, "0.9"},
    };
    // Surplus digits are cut off without rounding, so 1.999 with one decimal gives "1.9". Zeros
    // are kept to fill the width, and the minus remains even where the visible digits are all
    // zero. A count outside 0 to 3 is moved to the nearer limit.
    for (const auto& c : cases) {
        EXPECT_EQ(FixedToStringDecimals(Raw(c.raw), c.decimals), c.text) << c.raw << " " << c.decimals;
    }
}

TEST(FixedPointTest, FixedPoint64) {
    // This type counts in steps of 1/32768, so 49152 stands for 1.5.
    EXPECT_EQ(FixedPoint64ToString(CFixedPoint64::FromRaw(49152), 2), "1.50");
    // Unlike the text form with decimals above, this one rounds: -1.5 without decimals gives "-2".
    EXPECT_EQ(FixedPoint64ToString(CFixedPoint64::FromRaw(-49152), 0), "-2");
    // One step is 0.0000305..., which rounds up in the sixth decimal.
    EXPECT_EQ(FixedPoint64ToString(CFixedPoint64::FromRaw(1), 6), "0.000031");
    EXPECT_EQ(FixedPoint64ToString(CFixedPoint64::FromRaw(32768LL * 1000000), 1), "1000000.0");
    EXPECT_EQ(FixedPoint64ToString(CFixedPoint64::FromRaw(INT64_MIN), 0), "-281474976710656");
    // Decimals outside 0..6 are kept within them.
    EXPECT_EQ(FixedPoint64ToString(CFixedPoint64::FromRaw(49152), 9), "1.500000");
    EXPECT_EQ(FixedPoint64ToString(CFixedPoint64::FromRaw(49152), -1), "2");

    const CFixedPoint64 a = CFixedPoint64::FromRaw(-1);
    // The low 32 bits of this value are zero, so the comparisons below come out right only if the
    // upper half takes part.
    const CFixedPoint64 b = CFixedPoint64::FromRaw(0x100000000LL);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(CFixedPoint64::FromRaw(0xFFFFFFFFLL) < b);
    EXPECT_FALSE(b <= a);
    EXPECT_TRUE(b > a && b >= b && a == a && a != b);
    // Adding -1 has to borrow from the upper half: 2 to the power of 32, less one, fills exactly
    // the low 32 bits.
    EXPECT_EQ((a + b).GetRaw(), 0xFFFFFFFFLL);
    // The 64-bit sum wraps at its limit, like the 32-bit type.
    EXPECT_EQ((CFixedPoint64::FromRaw(INT64_MAX) + CFixedPoint64::FromRaw(1)).GetRaw(), INT64_MIN);
    EXPECT_EQ(CFixedPoint64().GetRaw(), 0);
}
