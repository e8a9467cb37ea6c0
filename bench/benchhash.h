// A small deterministic generator for the benchmarks' generated worlds: a benchmark must not depend on
// the game's random state, and the same id must give the same world on every run.
#pragma once

#include <cstdint>

inline uint32_t BenchHash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
