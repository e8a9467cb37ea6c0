// The working-set meter and the power-of-two rounding.
#include "brennagardlib/core/memorymeter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Checks rounding up to a power of two from a table, and the memory meter by growing the process
// between two readings.
TEST(NextPowerOfTwoTest, Table) {
    struct Case {
        uint32_t n;
        uint32_t expected;
    };
    // 0 rounds up to 1, and a power of two stays as it is. Above 2147483648 the next power is
    // 2^32, which does not fit 32 bits, so the answer is 0.
    const Case cases[] = {{0, 1},
                          {1, 1},
                          {2, 2},
                          {3, 4},
                          {1000, 1024},
                          {1024, 1024},
                          {2147483647u, 2147483648u},
                          {2147483648u, 2147483648u},
                          {2147483649u, 0},
                          {0xFFFFFFFFu, 0}};
    for (const Case& c : cases) EXPECT_EQ(NextPowerOfTwo(c.n), c.expected) << c.n;
}

TEST(MemoryMeterTest, MeasuresGrowthOfTheWorkingSet) {
    CMemoryMeter meter;
    meter.Start();
    float idle = meter.GetKilobytes();
    EXPECT_LT(idle, 1024.0f);
    EXPECT_GT(idle, -1024.0f);
    EXPECT_EQ(meter.GetLastKilobytes(), idle);

    std::vector<char> block(32 * 1024 * 1024);
    // The block is 32768 kilobytes; one write in every 4096 bytes touches it throughout, and the
    // limit of 30000 leaves some slack.
    for (size_t i = 0; i < block.size(); i += 4096) block[i] = static_cast<char>(i);
    float grown = meter.GetKilobytes();
    EXPECT_GE(grown, 30000.0f);
    EXPECT_EQ(meter.GetLastKilobytes(), grown);
    EXPECT_GE(meter.GetCurrentKilobytes(), grown);
    EXPECT_EQ(block[4096], static_cast<char>(4096));
}

}  // namespace
