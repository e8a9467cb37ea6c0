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

// Triggers shaped like the sample world's character events: state, value, trait and attribute leaves,
// a scope key and an any_ walk over the court, the children or the vassals.
inline const char* const* SampleTriggers(int& count) {
    static const char* const kTriggers[] = {
        "NOT = { trait = craven } martial = 4 any_courtier = { is_female = no age = 16 }",
        "wealth = 10 any_child = { is_alive = yes NOT = { age = 16 } }",
        "wealth = 15 any_direct_vassal = { is_ruler = yes NOT = { has_more_wealth_than_ruler = yes } }",
        "NOT = { trait = ill } health = 1 OR = { is_married = no spouse = { is_alive = yes } }",
        "NOT = { trait = brave } NOT = { trait = craven } prisoner = no "
        "OR = { independent = yes liege = { is_alive = yes } }",
        "num_of_children = 2 diplomacy = 3 any_child = { is_alive = yes any_sibling = { is_alive = yes } }",
    };
    count = static_cast<int>(sizeof(kTriggers) / sizeof(kTriggers[0]));
    return kTriggers;
}

// The text of the events, numbered from 5000; with `sampleTriggers` the character events' triggers are
// those of SampleTriggers in turn, otherwise nested empty blocks.
inline std::string EventText(bool sampleTriggers = false) {
    int sampleCount = 0;
    const char* const* samples = SampleTriggers(sampleCount);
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
        if (sampleTriggers && !province) {
            text += std::string(" trigger = { ") + samples[i % sampleCount] + " }";
        } else {
            text += " trigger = { NOT = { OR = { } } OR = { NOT = { } AND = { } } }";
        }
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
inline void LoadEvents(bool sampleTriggers = false) {
    CEventManager::GetInstance()->ReadFile(*TextParser(EventText(sampleTriggers)));
}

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
