// The religions of provinces and characters by index and name.
#pragma once

#include <cstdint>
#include <string>

// The number of entries: buddhist, shinto, christian and no_faction (index 3, also the answer for none).
constexpr int32_t RELIGION_COUNT = 4;

// The name of index 0..3; the empty string out of range.
const char* GetReligionName(int32_t index);
// The index of a name, compared exactly (case counts) with the three faiths; 3 (no_faction) otherwise.
int32_t GetReligionIndex(const std::string& name);
