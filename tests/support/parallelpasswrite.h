// The expectation that a shared write made inside a parallel pass is reported, in either kind of build.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "brennagardlib/core/parallelpassmark.h"

// Expects `run`, which makes one shared write from a task of a parallel pass (it sets the mark itself or
// runs a pass), to be reported: builds that check abort at once with the message naming the write as
// `what` (a death test); builds with NDEBUG count it, and the write goes ahead. `name` labels a failure.
inline void ExpectParallelPassWriteReported(const std::function<void()>& run, const std::string& name,
                                            const std::string& what) {
#ifdef NDEBUG
    const int64_t before = GetParallelPassWriteCount();
    (void)what;
    run();
    EXPECT_GT(GetParallelPassWriteCount(), before) << name;
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(run(), "inside a parallel pass of the daily update: " + what + "\n") << name;
#endif
}
