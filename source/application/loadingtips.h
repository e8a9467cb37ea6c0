// The tips shown under the loading picture: localisation keys "LOADING_TIP_" + 0, 1, 2, ... without gaps.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The number of tips: the first n whose key localises to itself (a missing key answers with the key).
// The count stops at MAX_LOADING_TIPS, so that a localisation answering every key cannot loop for long.
int32_t CountLoadingTips(const std::function<std::string(const std::string&)>& localize);
// The localised text of the tip with the index among the count, or "" without tips.
std::string GetLoadingTip(const std::function<std::string(const std::string&)>& localize, uint32_t draw);
// A tip chosen by a generator of its own seeded from the time (never the game's shared one), localised
// with the game's text context; "" without tips.
std::string GetRandomLoadingTip();

constexpr int32_t MAX_LOADING_TIPS = 10000;
