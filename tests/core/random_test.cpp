// Tests of the random generators: signed-word Mersenne Twister draws, the shared game generator and its
// replay, the random log lines, the LCG and the switches.
#include "brennagardlib/core/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/system.h"
#include "tests/support/parallelpasswrite.h"

namespace {

// Expected draws computed once by a separate straightforward implementation of the algorithm
// (signed words, arithmetic shifts, matrix only for odd non-negative words).
struct SeedCase {
    int32_t seed;
    uint32_t first[5];
    uint32_t around[5];  // draws 623 to 627 (1-based): the second twist happens before draw 625
};
const SeedCase SEED_CASES[] = {
    {5489,
     {31526908u, 1465395198u, 1404365412u, 205606042u, 1832222152u},
     {1449620212u, 731455206u, 403217492u, 1473210388u, 367642334u}},
    {1,
     {462010977u, 662441838u, 297443654u, 462428040u, 145977728u},
     {315885298u, 486038229u, 1644266106u, 1677485631u, 213648311u}},
    {0,
     {503881347u, 1420691967u, 1095544862u, 1428414878u, 1416032285u},
     {1517590444u, 1336570068u, 1786401012u, 1973643177u, 990896829u}},
    {-1,
     {747063145u, 1420691967u, 1095544862u, 1428414878u, 1416032285u},
     {1517590444u, 1370624585u, 1786401012u, 1973643177u, 990896829u}},
    {123456789,
     {2017582004u, 1769573295u, 738497996u, 1796893301u, 644242040u},
     {374719835u, 242257685u, 408082660u, 383394476u, 540321868u}},
    {INT32_MIN,
     {7911104u, 1676672594u, 857831109u, 1115857746u, 2084122796u},
     {1785374914u, 1201408965u, 1866592580u, 344606715u, 1225123688u}},
};

std::vector<uint32_t> Draws(CRandom& random, int count) {
    std::vector<uint32_t> draws;
    for (int i = 0; i < count; ++i) {
        draws.push_back(random.NextUInt());
    }
    return draws;
}

TEST(RandomTest, SeededDrawsMatchTheSignedWordAlgorithm) {
    for (const SeedCase& c : SEED_CASES) {
        SCOPED_TRACE(c.seed);
        CRandom random;
        random.Seed(c.seed);
        const std::vector<uint32_t> draws = Draws(random, 627);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(draws[i], c.first[i]) << "draw " << i + 1;
            EXPECT_EQ(draws[622 + i], c.around[i]) << "draw " << 623 + i;
        }
    }
}

// The algorithm word by word as the comment of CRandom states it, in its textbook shape (one loop over
// the block with the indices taken modulo its size, a branch for the matrix), for whole blocks of draws.
class CReferenceTwister {
public:
    explicit CReferenceTwister(int32_t seed) {
        m_words[0] = static_cast<uint32_t>(seed);
        for (uint32_t i = 1; i < 624; ++i) {
            const uint32_t previous = m_words[i - 1];
            m_words[i] = 1812433253u * (previous ^ SignedShift(previous, 30)) + i;
        }
    }
    uint32_t Next() {
        if (m_index == 0) {
            for (int i = 0; i < 624; ++i) {
                const uint32_t y = (m_words[i] & 0x80000000u) | (m_words[(i + 1) % 624] & 0x7fffffffu);
                uint32_t word = m_words[(i + 397) % 624] ^ SignedShift(y, 1);
                if (static_cast<int32_t>(y) >= 0 && (y & 1u) != 0) word ^= 0x9908b0dfu;
                m_words[i] = word;
            }
        }
        uint32_t y = m_words[m_index];
        m_index = (m_index + 1) % 624;
        y ^= SignedShift(y, 11);
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        y ^= SignedShift(y, 18);
        return y;
    }

private:
    // The right shift of the signed word: the sign bit fills the top.
    static uint32_t SignedShift(uint32_t v, int n) {
        const uint32_t shifted = v >> n;
        return (v & 0x80000000u) != 0 ? shifted | ~(0xffffffffu >> n) : shifted;
    }
    uint32_t m_words[624];
    int m_index = 0;
};

TEST(RandomTest, BlocksOfDrawsMatchTheTextbookShapeOfTheAlgorithm) {
    for (const SeedCase& c : SEED_CASES) {
        SCOPED_TRACE(c.seed);
        CRandom random;
        random.Seed(c.seed);
        CReferenceTwister reference(c.seed);
        for (int i = 0; i < 624 * 4; ++i) ASSERT_EQ(random.NextUInt(), reference.Next()) << "draw " << i + 1;
    }
}

// Successive runs of DrawUntilBelow against the outputs one by one of a generator in the same state: the
// positions stopped at and the draws taken, over runs that start anywhere in a block, stop at any entry
// of a group of four or eight, and (a few) run through whole blocks, with the draws four at a time and
// eight at a time (where the processor can). The multiples of 49 (remainder 0, below 1) are among those
// whose quotient by way of the divisor's inverse in doubles comes out just short of the whole number; the
// powers of two, 2^31 - 1 and the divisors from 2^31 up bound the integer quotient's multiplier and shift.
TEST(RandomTest, SuccessiveRunsStopWhereTheDrawsOneByOneStop) {
    struct Case {
        uint32_t modulus;
        int32_t threshold;
    };
    const Case cases[] = {{1, 1},
                          {2, 1},
                          {3, 1},
                          {49, 1},
                          {7, 2},
                          {1000, 100},
                          {1024, 3},
                          {182500, 20000},
                          {182500, 3},
                          {1u << 30, 1 << 26},
                          {2147483647u, 1 << 29},
                          {2147483648u, 1 << 28},
                          {4294967295u, 1 << 29}};
    for (const bool wide : {false, true}) {
        const bool used = AllowWideDraws(wide);
        SCOPED_TRACE(used ? "eight at a time" : "four at a time");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.modulus);
            CRandom batched;
            CRandom single;
            batched.Seed(77);
            single.Seed(77);
            uint32_t lengthSeed = 5;
            for (int run = 0; run < 3000; ++run) {
                // Runs of 1 to 40 entries, a few with entries that take no draw, and every 97th of up to
                // 1,500 entries that seldom fall below.
                lengthSeed = lengthSeed * 1103515245u + 12345u;
                const bool longRun = run % 97 == 0;
                const size_t length = longRun ? 1 + (lengthSeed >> 12) % 1500 : 1 + (lengthSeed >> 16) % 40;
                std::vector<int32_t> thresholds(length, longRun && c.modulus > 2 ? 1 : c.threshold);
                if (run % 5 == 0) thresholds[(lengthSeed >> 8) % thresholds.size()] = -1;
                size_t expected = thresholds.size();
                uint32_t expectedDrawn = 0;
                for (size_t i = 0; i < thresholds.size(); ++i) {
                    if (thresholds[i] < 0) continue;
                    ++expectedDrawn;
                    if (static_cast<int32_t>(single.NextUInt() % c.modulus) < thresholds[i]) {
                        expected = i;
                        break;
                    }
                }
                uint32_t drawn = 0;
                ASSERT_EQ(batched.DrawUntilBelow(thresholds.data(), thresholds.size(), c.modulus, drawn),
                          expected)
                    << "run " << run;
                ASSERT_EQ(drawn, expectedDrawn) << "run " << run;
                ASSERT_EQ(batched.GetIndex(), single.GetIndex()) << "run " << run;
            }
            EXPECT_EQ(batched.NextUInt(), single.NextUInt());
        }
    }
    AllowWideDraws(true);
}

TEST(RandomTest, DerivedOutputsUseTheSameDraws) {
    CRandom random;
    random.Seed(5489);
    EXPECT_EQ(random.NextFixed().GetRaw(), 908);
    EXPECT_EQ(random.NextFixed().GetRaw(), 198);
    EXPECT_EQ(random.NextFixed().GetRaw(), 412);

    CRandom floats;
    floats.Seed(5489);
    EXPECT_EQ(floats.NextFloat(), CRandom::OutputToFloat(31526908u));
    EXPECT_EQ(floats.NextFloat(), CRandom::OutputToFloat(1465395198u));

    EXPECT_EQ(CRandom::OutputToFloat(0u), 0.0f);
    EXPECT_EQ(CRandom::OutputToFloat(1073741824u), 0.5f);
    EXPECT_LT(CRandom::OutputToFloat(2147483583u), 1.0f);
    EXPECT_EQ(CRandom::OutputToFloat(2147483584u), 1.0f);
    EXPECT_EQ(CRandom::OutputToFloat(2147483647u), 1.0f);
}

TEST(RandomTest, UnseededGeneratorGivesTheDefaultSeedSequence) {
    CRandom unseeded;
    EXPECT_EQ(unseeded.NextUInt(), 31526908u);
    EXPECT_EQ(unseeded.NextUInt(), 1465395198u);
}

TEST(RandomTest, EveryOutputIsBelowTwoToTheThirtyOne) {
    for (int32_t seed : {0, 1, -1, 5489, INT32_MIN, INT32_MAX}) {
        CRandom random;
        random.Seed(seed);
        for (int i = 0; i < 20000; ++i) {
            ASSERT_LT(random.NextUInt(), 0x80000000u) << seed;
        }
    }
}

TEST(RandomTest, SkipEndsWhereTheSameNumberOfDrawsEnds) {
    for (int64_t before : {0, 5, 623}) {
        for (int64_t count : {0, 1, 618, 619, 623, 624, 625, 1247, 1248, 1249, 5000}) {
            SCOPED_TRACE(std::to_string(before) + " then " + std::to_string(count));
            CRandom drawn;
            drawn.Seed(77);
            CRandom skipped;
            skipped.Seed(77);
            Draws(drawn, static_cast<int>(before));
            Draws(skipped, static_cast<int>(before));
            Draws(drawn, static_cast<int>(count));
            skipped.Skip(count);
            EXPECT_EQ(skipped.GetIndex(), drawn.GetIndex());
            EXPECT_EQ(Draws(skipped, 700), Draws(drawn, 700));
        }
    }
}

TEST(RandomTest, SharedGeneratorCountsDrawsAndReplays) {
    SetGameRandomSeed(5489);
    EXPECT_EQ(GetGameRandomSeed(), 5489);
    EXPECT_EQ(GetGameRandomCount(), 0);
    ResetGameRandom();
    EXPECT_EQ(GetGameRandomUnlogged(), 31526908);
    EXPECT_EQ(GetGameRandom(1, 2), 1465395198);
    EXPECT_EQ(GetGameRandomFixed(3, 4).GetRaw(), 412);
    EXPECT_EQ(GetGameRandomCount(), 3);

    // Draws of private generators are not counted and do not move the shared one.
    CRandom privateRandom;
    privateRandom.NextUInt();
    CLcgRandom lcg;
    lcg.Next();
    EXPECT_EQ(GetGameRandomCount(), 3);
    EXPECT_EQ(GetGameRandomUnlogged(), 205606042);

    for (int i = 0; i < 1000; ++i) {
        GetGameRandomUnlogged();
    }
    const int32_t count = GetGameRandomCount();
    EXPECT_EQ(count, 1004);
    std::vector<int32_t> next;
    for (int i = 0; i < 700; ++i) {
        next.push_back(GetGameRandomUnlogged());
    }

    // Another machine adopts the pair: seed first, then the count, then the reset.
    SetGameRandomSeed(999);
    ResetGameRandom();
    GetGameRandomUnlogged();
    SetGameRandomSeed(5489);
    SetGameRandomCount(count);
    ResetGameRandom();
    EXPECT_EQ(GetGameRandomCount(), count);
    for (int i = 0; i < 700; ++i) {
        ASSERT_EQ(GetGameRandomUnlogged(), next[i]) << i;
    }
}

// DrawUntilBelow against GetGameRandom called entry by entry from the same generator state: the position
// it stops at, the draw count and the next draw after it.
TEST(RandomTest, DrawUntilBelowTakesTheDrawsOfTheCallsOneByOne) {
    struct Case {
        const char* name;
        std::vector<int32_t> thresholds;
        int32_t modulus;
    };
    std::vector<int32_t> longRun(700, 0);
    longRun[650] = 1;
    std::vector<int32_t> skipped(30, -2);
    skipped[29] = 3;
    // The natural-death roll's modulus, whose remainders are taken without a division: thresholds that
    // stop a few hundred draws in.
    const std::vector<int32_t> rare(1500, 200);
    const Case cases[] = {
        {"empty", {}, 7},
        {"none falls below 0", {0, 0, 0, 0}, 7},
        {"negative entries take no draw", {-2, 0, -1, 0, -5}, 7},
        {"the first even draw stops", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 2},
        {"every draw falls below the modulus", {0, 5, 5}, 5},
        {"across a twist, stopping late or never", longRun, 1},
        {"only the last entry draws", skipped, 3},
        {"a large modulus", rare, 182500},
        {"a negative modulus, as its size", {0, 1, 1, 1, 1, 1, 1, 1, 1, 1}, -2},
        {"the largest modulus", std::vector<int32_t>(40, 1 << 30), 2147483647},
        {"the lowest modulus, as its size 2^31", std::vector<int32_t>(40, 1 << 28), INT32_MIN},
    };
    for (const Case& c : cases) {
        for (const int32_t start : {0, 600}) {
            SetGameRandomSeed(5489);
            SetGameRandomCount(start);
            ResetGameRandom();
            size_t expected = c.thresholds.size();
            for (size_t i = 0; i < c.thresholds.size(); ++i) {
                if (c.thresholds[i] >= 0 && GetGameRandom(13, 0) % c.modulus < c.thresholds[i]) {
                    expected = i;
                    break;
                }
            }
            const int32_t expectedCount = GetGameRandomCount();
            if (c.thresholds == rare) {
                EXPECT_LT(expected, rare.size()) << "the fixture stops nowhere";
            }
            const int32_t expectedNext = GetGameRandomUnlogged();

            SetGameRandomSeed(5489);
            SetGameRandomCount(start);
            ResetGameRandom();
            EXPECT_EQ(DrawUntilBelow(c.thresholds.data(), c.thresholds.size(), c.modulus, 13), expected)
                << c.name << " from " << start;
            EXPECT_EQ(GetGameRandomCount(), expectedCount) << c.name << " from " << start;
            EXPECT_EQ(GetGameRandomUnlogged(), expectedNext) << c.name << " from " << start;
        }
    }
}

TEST(RandomTest, DrawUntilBelowByModulusZeroTakesNoDraw) {
    SetGameRandomSeed(5489);
    SetGameRandomCount(0);
    ResetGameRandom();
    const std::vector<int32_t> thresholds = {1, 1, 1};
    EXPECT_EQ(DrawUntilBelow(thresholds.data(), thresholds.size(), 0, 13), thresholds.size());
    EXPECT_EQ(GetGameRandomCount(), 0);
}

TEST(RandomTest, ReplayAcrossTwistBoundaries) {
    for (int32_t count : {0, 1, 623, 624, 625, 1248}) {
        CRandom reference;
        reference.Seed(42);
        Draws(reference, count);
        SetGameRandomSeed(42);
        SetGameRandomCount(count);
        ResetGameRandom();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(static_cast<uint32_t>(GetGameRandomUnlogged()), reference.NextUInt()) << count;
        }
    }
    // A negative count replays nothing.
    SetGameRandomSeed(42);
    SetGameRandomCount(-5);
    ResetGameRandom();
    EXPECT_EQ(GetGameRandomUnlogged(), 144502293);
}

TEST(RandomTest, SeedAndCountLiveInTheSystemStatics) {
    SetGameRandomSeed(-5);
    EXPECT_EQ(CSystem::GetRandomSeed(), 0xFFFFFFFBu);
    EXPECT_EQ(GetGameRandomSeed(), -5);
    SetGameRandomCount(17);
    EXPECT_EQ(CSystem::GetRandomCount(), 17);
    CSystem::SetRandomCount(INT32_MAX);
    EXPECT_EQ(GetGameRandomCount(), INT32_MAX);
    GetGameRandomUnlogged();  // the count wraps instead of overflowing
    EXPECT_EQ(GetGameRandomCount(), INT32_MIN);
    SetGameRandomSeed(3);
    EXPECT_EQ(GetGameRandomCount(), 0);
}

struct LoggedLine {
    uint32_t category;
    std::string text;
};

class RecordingSink : public CLogSink {
public:
    explicit RecordingSink(std::vector<LoggedLine>* lines) : m_lines(lines) {}
    void Write(uint32_t category, const std::string&, int32_t, const std::string& text) override {
        m_lines->push_back({category, text});
    }

private:
    std::vector<LoggedLine>* m_lines;
};

TEST(RandomTest, RandomLogLines) {
    std::vector<LoggedLine> lines;
    SetLogSink(new RecordingSink(&lines));
    SetGameRandomSeed(5489);
    ResetGameRandom();
    if (!IsRandomLogEnabled()) {
        GetGameRandom(1, 1);
        GetGameRandomFixed(1, 1);
        EXPECT_TRUE(lines.empty());
        SetGameRandomSeed(5489);
        ResetGameRandom();
    }
    EnableRandomLog();
    EXPECT_TRUE(IsRandomLogEnabled());
    EXPECT_EQ(GetGameRandom(53, 7), 31526908);
    EXPECT_EQ(GetGameRandomFixed(49, -2).GetRaw(), 198);
    GetGameRandomUnlogged();
    SetLogSink(nullptr);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].category, static_cast<uint32_t>(LOGCAT_RANDOM));
    EXPECT_EQ(lines[0].text, ":53 7 31526908\n");
    EXPECT_EQ(lines[1].category, static_cast<uint32_t>(LOGCAT_RANDOM));
    EXPECT_EQ(lines[1].text, "Random called from 49 -2 0.198\n");
}

TEST(RandomTest, LcgSequence) {
    CLcgRandom lcg;
    EXPECT_EQ(lcg.m_state, 1u);
    const int32_t expected[] = {41, 18467, 6334, 26500, 19169};
    for (int32_t value : expected) {
        EXPECT_EQ(lcg.Next(), value);
    }
    lcg.Reset();
    EXPECT_EQ(lcg.Next(), 41);

    // The state wraps modulo 2^32.
    lcg.m_state = 0xFFFFFFFFu;
    EXPECT_EQ(lcg.Next(), 35);
    EXPECT_EQ(lcg.m_state, 2316998u);

    CLcgRandom floats(1);
    EXPECT_EQ(floats.NextFloat(), 41.0f / 32768.0f);
    for (int i = 0; i < 10000; ++i) {
        const float x = floats.NextFloat();
        ASSERT_GE(x, 0.0f);
        ASSERT_LT(x, 1.0f);
    }
}

TEST(RandomTest, RandomModeFlag) {
    SetRandomModeFlag(true);
    EXPECT_TRUE(GetRandomModeFlag());
    SetRandomModeFlag(false);
    EXPECT_FALSE(GetRandomModeFlag());
}

// ---- The parallel-pass mark ----

TEST(ParallelPassMarkTest, IsSetForItsScopeAndRestoresTheOuterValue) {
    EXPECT_FALSE(IsInParallelPass());
    {
        const CParallelPassMark outer;
        EXPECT_TRUE(IsInParallelPass());
        {
            const CParallelPassMark inner;
            EXPECT_TRUE(IsInParallelPass());
        }
        // The inner mark's end must not clear the outer one.
        EXPECT_TRUE(IsInParallelPass());
    }
    EXPECT_FALSE(IsInParallelPass());
    // Outside a pass the shared generator serves as always.
    GetGameRandomUnlogged();
}

TEST(ParallelPassMarkTest, SharedGeneratorUseInsideAPassIsReported) {
    const struct {
        const char* name;
        const char* what;
        void (*use)();
    } cases[] = {
        {"logged draw", "a draw from the shared game generator", [] { GetGameRandom(1, 2); }},
        {"unlogged draw", "a draw from the shared game generator", [] { GetGameRandomUnlogged(); }},
        {"fixed draw", "a draw from the shared game generator", [] { GetGameRandomFixed(1, 2); }},
        {"seed", "the shared game generator's seed", [] { SetGameRandomSeed(7); }},
        {"draw count", "the shared game generator's draw count", [] { SetGameRandomCount(7); }},
        {"reset", "a reset of the shared game generator", [] { ResetGameRandom(); }},
    };
    for (const auto& c : cases) {
        ExpectParallelPassWriteReported(
            [&c] {
                const CParallelPassMark mark;
                c.use();
            },
            c.name, c.what);
    }
}

}  // namespace
