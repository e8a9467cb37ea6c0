// Random generators: CRandom (Mersenne Twister on signed words), the shared game generator, CLcgRandom,
// and the random-log and random-mode switches.
#pragma once

#include <cstddef>
#include <cstdint>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/parallelpassmark.h"

// A generator with the MT19937 constants (624 words, middle distance 397, matrix 0x9908b0df, seeding
// multiplier 1812433253, tempering 11, 7/0x9d2c5680, 15/0xefc60000, 18) computed on signed 32-bit words:
// right shifts copy the sign bit and the matrix applies only to an odd, non-negative combined word. Its
// sequence therefore differs from the published one, and every output lies in 0..2147483647.
// An object belongs to its owner and takes no lock.
class CRandom {
public:
    static constexpr int32_t WORD_COUNT = 624;

    // A generator seeded with 5489, so that an object drawn before any Seed still gives a fixed,
    // varied sequence (never the wall clock: game code must stay reproducible).
    CRandom();

    // Fills the words from the seed and sets the index to 0 (the next draw regenerates the words).
    void Seed(int32_t seed);
    // Seed with the low 32 bits of the current calendar time in seconds. Reads the wall clock: for
    // interface code only, never for anything the game rules decide.
    void SeedFromTime();

    // The next output, 0..2147483647.
    uint32_t NextUInt();
    // The next output times 2^-31 rounded to a float, in [0, 1] (outputs from 2147483584 up give 1.0).
    float NextFloat();
    // The next output mod 1000 as thousandths: raw 0..999.
    CFixedPoint NextFixed();

    // An output y as NextFloat delivers it: y * 2^-31 rounded to a float.
    static float OutputToFloat(uint32_t y);

    // The draws of NextUInt, one for each entry of `thresholds` not below zero from the first, until one of
    // them mod `modulus` (above 0) falls below its entry: returns that entry's position (its draw taken,
    // none after it), or `count` when none falls below, and adds the draws taken to `drawn`.
    size_t DrawUntilBelow(const int32_t* thresholds, size_t count, uint32_t modulus, uint32_t& drawn);
    // Moves the index on by `draws` draws without computing outputs: one twist each time the index
    // passes 0, exactly as the same number of draws would. Non-positive counts do nothing.
    void Skip(int64_t draws);
    // The index of the next word to deliver, 0..623 (0: the words are regenerated first).
    int32_t GetIndex() const { return m_index; }

private:
    struct ZeroWords {};
    // A generator whose words are all 0 (its draws give 0 until it is seeded).
    constexpr explicit CRandom(ZeroWords) : m_words{}, m_index(0) {}
    friend CRandom& SharedGameRandom();

    void Twist();

    int32_t m_words[WORD_COUNT];
    int32_t m_index;
};

// The shared game generator. One process-wide CRandom whose seed and draw count (kept as statics of
// CSystem) decide every random event of the simulated world: every machine of a game that starts from the
// same seed and makes the same shared draws holds the same generator. It has no lock and is used from the
// main thread only (command execution and the sequential passes of the daily update); the parallel passes
// of the daily update never draw from it. Its words start as zeros, so draws before the first
// ResetGameRandom give 0.

// Counts one draw and returns the next output (0..2147483647). While the random log is on, logs
// ":" site " " detail " " value under the category "Random"; site and detail only tag the draw.
int32_t GetGameRandom(int32_t site, int32_t detail);
// Counts one draw and returns the next output, never logged.
int32_t GetGameRandomUnlogged();
// The draws of GetGameRandom(site, 0), one for each entry of `thresholds` from the first, taken until one
// of them mod `modulus` falls below its entry; an entry below zero takes no draw. Returns that entry's
// position (its draw taken, none after it), or `count` when no draw falls below. The same draws, count
// and log lines as the calls one by one, in one loop: a walk that rolls for thousands in a row spends
// little on each. A modulus of 0 takes no draw and returns `count`, with a log line.
size_t DrawUntilBelow(const int32_t* thresholds, size_t count, int32_t modulus, int32_t site);
// Whether DrawUntilBelow may take its draws eight at a time where the processor has the 256-bit integer
// instructions (allowed from the start; four at a time otherwise): the same draws and results either way.
// Returns whether it now does.
bool AllowWideDraws(bool allowed);
// The random log's line of a draw of GetGameRandom, with the caller's source line.
void LogGameRandomDraw(int32_t site, int32_t detail, int32_t value, int32_t line);
// Counts one draw and returns CRandom::NextFixed of the shared generator. While the random log is on,
// logs "Random called from " site " " detail " " value (as a real number) under the category "Random".
CFixedPoint GetGameRandomFixed(int32_t site, int32_t detail);
// Stores the seed and sets the draw count to 0; the generator changes only at ResetGameRandom.
void SetGameRandomSeed(int32_t seed);
// Stores the draw count (a caller adopting a pair sets the seed first, then the count).
void SetGameRandomCount(int32_t count);
// The stored seed.
int32_t GetGameRandomSeed();
// The number of shared draws since seeding (wraps past 2^31 - 1 instead of overflowing).
int32_t GetGameRandomCount();
// Seeds the shared generator with the stored seed and moves it on by the stored draw count (without
// computing outputs; a negative count counts as 0), so that it stands where any generator with that
// pair stands. The draw count stays as stored.
void ResetGameRandom();

// Turns the logging of shared draws on (the command-line word "randomlog"); nothing turns it off.
void EnableRandomLog();
// True once the random log is on; other subsystems test it before writing their own trace lines.
bool IsRandomLogEnabled();
// Stores the process-wide random mode flag (false at start; nothing decides anything by it).
void SetRandomModeFlag(bool flag);
// Reads the random mode flag.
bool GetRandomModeFlag();

// A small linear congruential generator for local randomness that needs no synchronisation. Its state is
// public: callers may set it to a fixed number for a repeatable sequence.
class CLcgRandom {
public:
    // State 1.
    CLcgRandom() = default;
    // State `state`.
    explicit CLcgRandom(uint32_t state) : m_state(state) {}

    // State 1.
    void Reset() { m_state = 1; }
    // State = the low 32 bits of the high-resolution performance counter (local randomness only).
    void SeedFromCounter();
    // state = state * 214013 + 2531011 (mod 2^32); returns (state >> 16) & 0x7fff, 0..32767.
    int32_t Next();
    // The same step; the 15-bit number / 32768 as a float, in [0, 1).
    float NextFloat();

    uint32_t m_state = 1;
};
