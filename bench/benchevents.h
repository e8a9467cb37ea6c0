// The events the event benchmarks load: 100 pulse events shaped like the sample world's (filters, a
// mean time to happen of years with modifiers, a trigger of nested blocks, two or three options with AI
// weights), nine in ten for characters and one in ten for provinces; read from text.
#pragma once

#include <string>

#include "bench/benchhash.h"
#include "source/effects/eventhost.h"
#include "source/effects/eventmanager.h"
#include "tests/support/scriptmemoryio.h"

namespace benchevents {

constexpr int kEventCount = 100;

// The text of the events, numbered from 5000.
inline std::string EventText() {
    static const char* const kFilters[] = {"",
                                           "only_rulers = yes",
                                           "only_playable = yes",
                                           "only_men = yes min_age = 16",
                                           "only_women = yes min_age = 14 max_age = 45",
                                           "min_age = 30",
                                           "only_independent = yes"};
    std::string text;
    for (int i = 0; i < kEventCount; ++i) {
        const uint32_t h = BenchHash(static_cast<uint32_t>(i) + 77U);
        const bool province = i % 10 == 9;
        text += province ? "province_event = {" : "character_event = {";
        text += " id = " + std::to_string(5000 + i) + " desc = EVTDESC" + std::to_string(i);
        if (!province) text += std::string(" ") + kFilters[h % 7];
        text += " trigger = { NOT = { OR = { } } OR = { NOT = { } AND = { } } }";
        text += " mean_time_to_happen = { years = " + std::to_string(20 + h % 80) +
                " modifier = { factor = 0.5 NOT = { OR = { } } } modifier = { factor = 2 OR = { } } }";
        const int options = 2 + static_cast<int>((h >> 8) % 2);
        for (int o = 0; o < options; ++o)
            text += " option = { name = OPT" + std::to_string(o) +
                    " ai_chance = { factor = " + std::to_string(1 + o) + " } }";
        text += " }\n";
    }
    return text;
}

// Loads the events into the manager.
inline void LoadEvents() { CEventManager::GetInstance()->ReadFile(*TextParser(EventText())); }

// A host that counts the AI's orders and windows and posts nothing.
class CCountingHost : public CEventHost {
public:
    void PostOptionOrder(const CEvent& /*event*/, const CEventScope& /*scope*/, int32_t /*option*/) override {
        ++m_orders;
    }
    void OpenEventWindow(const CEvent& /*event*/, const CEventScope& /*scope*/, bool /*first*/) override {}

    int64_t m_orders = 0;
};

}  // namespace benchevents
