// Random generators: the signed-word Mersenne Twister, the shared game generator, the LCG and the switches.
#include "brennagardlib/core/random.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/platform/clock.h"

namespace {

constexpr int32_t N = CRandom::WORD_COUNT;
constexpr int32_t M = 397;

// The word with the given bit pattern (two's complement, without implementation-defined conversion).
constexpr int32_t ToSigned(uint32_t u) {
    return u <= 0x7fffffffu ? static_cast<int32_t>(u) : -static_cast<int32_t>(~u) - 1;
}

// Right shift that copies the sign bit (spelt out: the plain shift of a negative value is
// implementation-defined before C++20).
constexpr int32_t ShiftRight(int32_t v, int n) { return v < 0 ? ~(~v >> n) : v >> n; }

// Left shift on the bit pattern.
constexpr int32_t ShiftLeft(int32_t v, int n) { return ToSigned(static_cast<uint32_t>(v) << n); }

constexpr int32_t And(int32_t v, uint32_t mask) { return ToSigned(static_cast<uint32_t>(v) & mask); }

bool g_randomLog = false;
bool g_randomMode = false;

// Adds one to the shared draw count, wrapping past the int32 range.
void CountDraw() {
    CheckNotInParallelPass("a draw from the shared game generator");
    CSystem::SetRandomCount(ToSigned(static_cast<uint32_t>(CSystem::GetRandomCount()) + 1u));
}

}  // namespace

CRandom& SharedGameRandom() {
    // Constant-initialised (all words 0), so it exists before any dynamic initialisation runs.
    static CRandom shared{CRandom::ZeroWords{}};
    return shared;
}

CRandom::CRandom() : m_words{}, m_index(0) { Seed(5489); }

void CRandom::Seed(int32_t seed) {
    m_words[0] = seed;
    for (int32_t i = 1; i < N; ++i) {
        const int32_t previous = m_words[i - 1];
        const uint32_t mixed = static_cast<uint32_t>(previous ^ ShiftRight(previous, 30));
        m_words[i] = ToSigned(1812433253u * mixed + static_cast<uint32_t>(i));
    }
    m_index = 0;
}

void CRandom::SeedFromTime() {
    const std::time_t now = std::time(nullptr);
    Seed(ToSigned(static_cast<uint32_t>(static_cast<uint64_t>(now))));
}

namespace {

// One word of the next block: the top bit of the word, the low bits of the next, mixed with the word M on.
// The magic constant goes in only for an odd, non-negative mix (the generator works on signed words).
// Without a branch: whether the mix is odd and non-negative is even odds from word to word.
inline int32_t TwistWord(int32_t word, int32_t next, int32_t far) {
    const int32_t y = And(word, 0x80000000u) | And(next, 0x7fffffffu);
    // All ones when y is odd and non-negative, else 0.
    const int32_t apply = -(y & 1) & ~ShiftRight(y, 31);
    return far ^ ShiftRight(y, 1) ^ (apply & ToSigned(0x9908b0dfu));
}

}  // namespace

// Three runs instead of one loop with two remainders per word: the words that read M ahead in the old
// block, those that wrap to the new block's start, and the last word, which reads the new first word. The
// first run stops at a multiple of 8 words and its last three follow alone, so that the compiler can
// take both long runs four or eight words at a time with no remainder (each word reads only words
// written before it or not yet rewritten, as one by one).
void CRandom::Twist() {
    constexpr int32_t WHOLE = (N - M) / 8 * 8;
    int32_t i = 0;
    for (; i < WHOLE; ++i) {
        m_words[i] = TwistWord(m_words[i], m_words[i + 1], m_words[i + M]);
    }
    for (; i < N - M; ++i) {
        m_words[i] = TwistWord(m_words[i], m_words[i + 1], m_words[i + M]);
    }
    for (; i < N - 1; ++i) {
        m_words[i] = TwistWord(m_words[i], m_words[i + 1], m_words[i + M - N]);
    }
    m_words[N - 1] = TwistWord(m_words[N - 1], m_words[0], m_words[M - 1]);
}

namespace {

inline uint32_t Temper(int32_t y) {
    y ^= ShiftRight(y, 11);
    y ^= And(ShiftLeft(y, 7), 0x9d2c5680u);
    y ^= And(ShiftLeft(y, 15), 0xefc60000u);
    // The sign bit of y >> 18 copies that of y, so this step clears it: y is in 0..2147483647.
    y ^= ShiftRight(y, 18);
    return static_cast<uint32_t>(y);
}

// The remainder of an output (below 2^31) by a fixed divisor above 0, by a multiplication and a shift
// instead of a division. With l the bits of divisor - 1 and s = 31 + l, the multiplier is 2^s / divisor
// rounded up, (2^s + e) / divisor with e below the divisor (so at most 2^l): value * multiplier / 2^s
// exceeds value / divisor by value * e / (divisor * 2^s), less than 1 / divisor for a value below 2^31,
// while the fraction of value / divisor is at most 1 - 1 / divisor; the shifted product is thus the true
// quotient. The multiplier is below 2^32 (the divisor is above 2^(l - 1)), so that the wide draws take it
// into 32-bit lanes.
class CWordDivisor {
public:
    explicit constexpr CWordDivisor(uint32_t divisor)
        : m_divisor(divisor),
          m_shift(31 + (divisor <= 1 ? 0 : 32 - __builtin_clz(divisor - 1))),
          m_multiplier(((uint64_t{1} << m_shift) + divisor - 1) / divisor) {}
    uint32_t Remainder(uint32_t value) const {
        const auto quotient = static_cast<uint32_t>((value * m_multiplier) >> m_shift);
        return value - quotient * m_divisor;
    }
    uint32_t GetDivisor() const { return m_divisor; }
    int GetShift() const { return m_shift; }
    uint64_t GetMultiplier() const { return m_multiplier; }

private:
    uint32_t m_divisor;
    int m_shift;
    uint64_t m_multiplier;
};

#if defined(__SSE2__)

// Four draws at once, for DrawUntilBelow: Temper on four words, and their remainders by a divisor through
// doubles. Every word is below 2^31, so the quotient y * (1 / divisor) is off by far less than the gap
// 1 / divisor between a quotient's fraction and the next whole number: truncated, it is the true quotient,
// or one less when y is a multiple of the divisor and the product fell just short; the remainder then
// comes out as the divisor, and is taken back to 0.
class CFourDraws {
public:
    explicit CFourDraws(uint32_t divisor)
        : m_divisor(_mm_set1_pd(static_cast<double>(divisor))),
          m_inverse(_mm_set1_pd(1.0 / static_cast<double>(divisor))),
          m_divisorInt(_mm_set1_epi32(static_cast<int32_t>(divisor))),
          m_lastRemainder(_mm_set1_epi32(static_cast<int32_t>(divisor - 1))) {}

    // The tempered outputs of the four words, each mod the divisor.
    __m128i Remainders(const int32_t* words) const {
        __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words));
        y = _mm_xor_si128(y, _mm_srai_epi32(y, 11));
        y = _mm_xor_si128(y, _mm_and_si128(_mm_slli_epi32(y, 7), _mm_set1_epi32(ToSigned(0x9d2c5680u))));
        y = _mm_xor_si128(y, _mm_and_si128(_mm_slli_epi32(y, 15), _mm_set1_epi32(ToSigned(0xefc60000u))));
        y = _mm_xor_si128(y, _mm_srai_epi32(y, 18));
        const __m128i low = PairRemainders(y);
        const __m128i high = PairRemainders(_mm_shuffle_epi32(y, _MM_SHUFFLE(3, 2, 3, 2)));
        const __m128i r = _mm_unpacklo_epi64(low, high);
        return _mm_sub_epi32(r, _mm_and_si128(_mm_cmpgt_epi32(r, m_lastRemainder), m_divisorInt));
    }

private:
    // The remainders of the two low lanes, in the two low lanes.
    __m128i PairRemainders(__m128i y) const {
        const __m128d value = _mm_cvtepi32_pd(y);
        const __m128d quotient = _mm_cvtepi32_pd(_mm_cvttpd_epi32(_mm_mul_pd(value, m_inverse)));
        return _mm_cvttpd_epi32(_mm_sub_pd(value, _mm_mul_pd(quotient, m_divisor)));
    }

    __m128d m_divisor;
    __m128d m_inverse;
    __m128i m_divisorInt;
    __m128i m_lastRemainder;
};

// The entries of a run of DrawUntilBelow from the words at `words` (all of the current block, no twist
// due) in groups of four, `groups` of them at most: stops before a group with an entry below zero, or at
// the first entry whose draw falls below it (`below` set). Returns the entries taken, each with its draw.
size_t RunOfFours(const int32_t* words, const int32_t* thresholds, size_t groups, const CWordDivisor& divisor,
                  bool& below) {
    const CFourDraws four(divisor.GetDivisor());
    for (size_t g = 0; g < groups; ++g) {
        const __m128i limits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(thresholds + 4 * g));
        if (_mm_movemask_ps(_mm_castsi128_ps(limits)) != 0) return 4 * g;
        const int mask =
            _mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(four.Remainders(words + 4 * g), limits)));
        if (mask != 0) {
            below = true;
            return 4 * g + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask))) + 1;
        }
    }
    return 4 * groups;
}

#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define BRENNAGARD_WIDE_DRAWS 1

// RunOfFours in groups of eight, with the remainders in integers (CWordDivisor), on processors with the
// 256-bit integer instructions: the multiplier's products of the even and odd lanes in 64 bits, shifted,
// give the quotients, and the remainders follow by a multiplication and a subtraction. Takes `count`
// entries at most (the words of the block allowing): a last group of fewer than eight loads its entries and
// words alone, its lanes past them holding 0, which no remainder falls below.
[[gnu::target("avx2")]] size_t RunOfEights(const int32_t* words, const int32_t* thresholds, size_t count,
                                           const CWordDivisor& divisor, bool& below) {
    const __m256i multiplier = _mm256_set1_epi64x(static_cast<int64_t>(divisor.GetMultiplier()));
    const __m128i shift = _mm_cvtsi32_si128(divisor.GetShift());
    const __m256i divisors = _mm256_set1_epi32(static_cast<int32_t>(divisor.GetDivisor()));
    const __m256i first = _mm256_set1_epi32(ToSigned(0x9d2c5680u));
    const __m256i second = _mm256_set1_epi32(ToSigned(0xefc60000u));
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (size_t at = 0; at < count; at += 8) {
        const auto* limitsAt = reinterpret_cast<const __m256i*>(thresholds + at);
        const auto* wordsAt = reinterpret_cast<const __m256i*>(words + at);
        __m256i limits;
        __m256i y;
        if (count - at >= 8) {
            limits = _mm256_loadu_si256(limitsAt);
            y = _mm256_loadu_si256(wordsAt);
        } else {
            const __m256i part =
                _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int32_t>(count - at)), lanes);
            limits = _mm256_maskload_epi32(thresholds + at, part);
            y = _mm256_maskload_epi32(words + at, part);
        }
        if (_mm256_movemask_ps(_mm256_castsi256_ps(limits)) != 0) return at;
        y = _mm256_xor_si256(y, _mm256_srai_epi32(y, 11));
        y = _mm256_xor_si256(y, _mm256_and_si256(_mm256_slli_epi32(y, 7), first));
        y = _mm256_xor_si256(y, _mm256_and_si256(_mm256_slli_epi32(y, 15), second));
        y = _mm256_xor_si256(y, _mm256_srai_epi32(y, 18));
        const __m256i even = _mm256_srl_epi64(_mm256_mul_epu32(y, multiplier), shift);
        const __m256i odd = _mm256_srl_epi64(_mm256_mul_epu32(_mm256_srli_epi64(y, 32), multiplier), shift);
        const __m256i quotients = _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xaa);
        const __m256i remainders = _mm256_sub_epi32(y, _mm256_mullo_epi32(quotients, divisors));
        const int mask = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(limits, remainders)));
        if (mask != 0) {
            below = true;
            return at + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask))) + 1;
        }
    }
    return count;
}

#endif

// Whether DrawUntilBelow takes its draws eight at a time: the processor can, and AllowWideDraws left it.
bool g_wideDrawsAllowed = true;

bool CanDrawWide() {
#if defined(BRENNAGARD_WIDE_DRAWS)
    // The processor's features are read first: a draw may come before the run-time library has read them
    // (from a static's initialisation).
    static const bool able = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return able;
#else
    return false;
#endif
}

}  // namespace

bool AllowWideDraws(bool allowed) {
    g_wideDrawsAllowed = allowed;
    return allowed && CanDrawWide();
}

uint32_t CRandom::NextUInt() {
    if (m_index == 0) {
        Twist();
    }
    const int32_t y = m_words[m_index];
    m_index = (m_index + 1) % N;
    return Temper(y);
}

size_t CRandom::DrawUntilBelow(const int32_t* thresholds, size_t count, uint32_t modulus, uint32_t& drawn) {
    // The index moves on and the words are twisted as NextUInt does it, without its division of the index,
    // and both it and the count are kept in locals (the stores through `drawn` and the words could
    // otherwise alias them).
    // The walks roll by one modulus, day after day: its multiplier is kept from the last call.
    static thread_local CWordDivisor last{1};
    if (last.GetDivisor() != modulus) last = CWordDivisor(modulus);
    const CWordDivisor& divisor = last;
    const bool wide = g_wideDrawsAllowed && CanDrawWide();
    int32_t index = m_index;
    uint32_t taken = 0;
    size_t i = 0;
    size_t stop = count;
    while (i < count) {
        if (thresholds[i] < 0) {
            ++i;
            continue;
        }
        if (index == 0) Twist();
        // The entries from i that draw from the words left in the block go in groups, side by side, the
        // first that falls below its entry stopping the run; a group with an entry that takes no draw (and
        // in fours, the entries past the last whole group) go one by one.
        const size_t room = std::min(count - i, static_cast<size_t>(N - index));
        bool below = false;
        size_t grouped = 0;
#if defined(BRENNAGARD_WIDE_DRAWS)
        if (wide) grouped = RunOfEights(m_words + index, thresholds + i, room, divisor, below);
#endif
#if defined(__SSE2__)
        if (!wide && room >= 4)
            grouped = RunOfFours(m_words + index, thresholds + i, room / 4, divisor, below);
#endif
        if (grouped > 0) {
            i += grouped;
            index += static_cast<int32_t>(grouped);
            if (index == N) index = 0;
            taken += static_cast<uint32_t>(grouped);
            if (below) {
                stop = i - 1;
                break;
            }
            continue;
        }
        const uint32_t y = Temper(m_words[index]);
        if (++index == N) index = 0;
        ++taken;
        if (static_cast<int32_t>(divisor.Remainder(y)) < thresholds[i]) {
            stop = i;
            break;
        }
        ++i;
    }
    (void)wide;
    m_index = index;
    drawn += taken;
    return stop;
}

float CRandom::OutputToFloat(uint32_t y) { return static_cast<float>(static_cast<double>(y) / 2147483648.0); }

float CRandom::NextFloat() { return OutputToFloat(NextUInt()); }

CFixedPoint CRandom::NextFixed() { return CFixedPoint::FromRaw(static_cast<int32_t>(NextUInt() % 1000u)); }

void CRandom::Skip(int64_t draws) {
    if (draws <= 0) {
        return;
    }
    // Each draw twists when it finds index 0 and then steps the index: from index k, the draws pass
    // index 0 once at the first draw when k is 0 and once more per further full round of 624.
    const int64_t untilWrap = m_index == 0 ? 0 : N - m_index;
    if (draws > untilWrap) {
        const int64_t twists = (draws - untilWrap + N - 1) / N;
        for (int64_t t = 0; t < twists; ++t) {
            Twist();
        }
    }
    m_index = static_cast<int32_t>((m_index + draws) % N);
}

int32_t GetGameRandom(int32_t site, int32_t detail) {
    CountDraw();
    // With the log on, the draw's line is written apart, so that a draw without it stays lean.
    const int32_t y = static_cast<int32_t>(SharedGameRandom().NextUInt());
    if (g_randomLog) LogGameRandomDraw(site, detail, y, __LINE__);
    return y;
}

int32_t GetGameRandomUnlogged() {
    // The same draw, never logged.
    CountDraw();
    return static_cast<int32_t>(SharedGameRandom().NextUInt());
}

size_t DrawUntilBelow(const int32_t* thresholds, size_t count, int32_t modulus, int32_t site) {
    if (modulus == 0) {
        Log("random", __LINE__, LOGCAT_ERROR)
            << "DrawUntilBelow: modulus 0 from " << site << ", no draw taken" << std::endl;
        return count;
    }
    if (g_randomLog) {
        // Every draw's log line as GetGameRandom writes it.
        for (size_t i = 0; i < count; ++i) {
            if (thresholds[i] >= 0 && GetGameRandom(site, 0) % modulus < thresholds[i]) return i;
        }
        return count;
    }
    CheckNotInParallelPass("a draw from the shared game generator");
    // Every output is at least 0, so its remainder by a negative modulus is that by the modulus's size.
    const uint32_t size = modulus > 0 ? static_cast<uint32_t>(modulus) : 0u - static_cast<uint32_t>(modulus);
    uint32_t drawn = 0;
    const size_t i = SharedGameRandom().DrawUntilBelow(thresholds, count, size, drawn);
    CSystem::SetRandomCount(ToSigned(static_cast<uint32_t>(CSystem::GetRandomCount()) + drawn));
    return i;
}

CFixedPoint GetGameRandomFixed(int32_t site, int32_t detail) {
    CountDraw();
    const CFixedPoint value = SharedGameRandom().NextFixed();
    if (g_randomLog) {
        Log("random", __LINE__, LOGCAT_RANDOM) << "Random called from " << site << " " << detail << " "
                                               << static_cast<double>(value.GetRaw()) / 1000.0 << std::endl;
    }
    return value;
}

// Out of line, so that GetGameRandom makes no room for the line's stream on every draw.
[[gnu::noinline, gnu::cold]] void LogGameRandomDraw(int32_t site, int32_t detail, int32_t value,
                                                    int32_t line) {
    Log("random", line, LOGCAT_RANDOM) << ":" << site << " " << detail << " " << value << std::endl;
}

void SetGameRandomSeed(int32_t seed) {
    CheckNotInParallelPass("the shared game generator's seed");
    CSystem::SetRandomSeed(static_cast<uint32_t>(seed));
    CSystem::SetRandomCount(0);
}

void SetGameRandomCount(int32_t count) {
    CheckNotInParallelPass("the shared game generator's draw count");
    CSystem::SetRandomCount(count);
}

int32_t GetGameRandomSeed() { return ToSigned(CSystem::GetRandomSeed()); }

int32_t GetGameRandomCount() { return CSystem::GetRandomCount(); }

void ResetGameRandom() {
    CheckNotInParallelPass("a reset of the shared game generator");
    CRandom& shared = SharedGameRandom();
    shared.Seed(GetGameRandomSeed());
    shared.Skip(CSystem::GetRandomCount());
}

void EnableRandomLog() { g_randomLog = true; }

bool IsRandomLogEnabled() { return g_randomLog; }

void SetRandomModeFlag(bool flag) { g_randomMode = flag; }

bool GetRandomModeFlag() { return g_randomMode; }

void CLcgRandom::SeedFromCounter() {
    int64_t counter = 0;
    platform::QueryCounter(counter);
    m_state = static_cast<uint32_t>(static_cast<uint64_t>(counter));
}

int32_t CLcgRandom::Next() {
    m_state = m_state * 214013u + 2531011u;
    return static_cast<int32_t>((m_state >> 16) & 0x7fffu);
}

float CLcgRandom::NextFloat() { return static_cast<float>(Next()) / 32768.0f; }
