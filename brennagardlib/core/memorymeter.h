// Measures how much the process's working set grew, and the power-of-two rounding.
#pragma once

#include <cstdint>

// Measures the growth of the process's working set from a start point.
class CMemoryMeter {
public:
    CMemoryMeter() = default;

    // Takes the start point: the working set now.
    void Start();
    // Measures again: stores and returns the growth since Start, in kilobytes.
    float GetKilobytes();
    // The growth stored by the last GetKilobytes, in kilobytes, without measuring again.
    float GetLastKilobytes() const;
    // The whole working set of the process now, in kilobytes.
    float GetCurrentKilobytes() const;

private:
    uint64_t m_startWorkingSet = 0;
    uint64_t m_lastWorkingSet = 0;
    int32_t m_lastDifference = 0;
};

// The smallest power of two that is at least n: 1 for 0 and 1, 0 above 2147483648.
uint32_t NextPowerOfTwo(uint32_t n);
