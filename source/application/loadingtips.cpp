// The loading tips.
#include "source/application/loadingtips.h"

#include "brennagardlib/core/random.h"
#include "brennagardlib/script/internationalizedtext.h"

namespace {
// Finds the loading tips by probing numbered keys through the localize function and picks one by a
// random draw; counting and picking use the same lookup.
std::string TipKey(int32_t index) { return "LOADING_TIP_" + std::to_string(index); }
}  // namespace

int32_t CountLoadingTips(const std::function<std::string(const std::string&)>& localize) {
    int32_t count = 0;
    while (count < MAX_LOADING_TIPS) {
        const std::string key = TipKey(count);
        if (localize(key) == key) break;
        ++count;
    }
    return count;
}

std::string GetLoadingTip(const std::function<std::string(const std::string&)>& localize, uint32_t draw) {
    const int32_t count = CountLoadingTips(localize);
    if (count == 0) return std::string();
    // The remainder keeps the index below the count: with 3 tips a draw of 7 gives 1, so
    // LOADING_TIP_1.
    return localize(TipKey(static_cast<int32_t>(draw % static_cast<uint32_t>(count))));
}

std::string GetRandomLoadingTip() {
    CRandom random;
    random.SeedFromTime();
    const uint32_t draw = random.NextUInt();
    return GetLoadingTip([](const std::string& key) { return LocalizeKey(key); }, draw);
}
