// The religions of provinces and characters by index and name.
#include "source/map/religion.h"

namespace {
const char* const RELIGION_NAMES[RELIGION_COUNT] = {"buddhist", "shinto", "christian", "no_faction"};
}

const char* GetReligionName(int32_t index) {
    return index >= 0 && index < RELIGION_COUNT ? RELIGION_NAMES[index] : "";
}

int32_t GetReligionIndex(const std::string& name) {
    for (int32_t i = 0; i < RELIGION_COUNT - 1; ++i)
        if (name == RELIGION_NAMES[i]) return i;
    return RELIGION_COUNT - 1;
}
