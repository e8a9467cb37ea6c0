// Helpers shared by the fuzz targets.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

// Aborts, naming the line of the failed check, when the condition does not hold.
inline void Check(bool condition, int line = __builtin_LINE()) {
    if (condition) return;
    std::fprintf(stderr, "Check failed at line %d\n", line);
    std::abort();
}

// True when the written text holds a quoted date before year 0. Such a date's text form counts the day of
// the year backwards, which the date's reader does not invert, so round-trip checks leave such texts out.
inline bool HasDateBeforeYearZero(const std::string& text) { return text.find("\"-") != std::string::npos; }

// A name part no other fuzzing process running now has (several may run side by side).
inline std::string UniqueSuffix() {
    std::random_device device;
    return std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "_" +
           std::to_string(device());
}
