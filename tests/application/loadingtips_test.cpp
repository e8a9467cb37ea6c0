// The loading tips: counted from 0 without gaps, one of them chosen.
#include "source/application/loadingtips.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {
// The lambda captures its own copy of the map, so it stays usable after the argument is gone. A
// key without a text is answered with the key itself, and the counts below show that such an
// answer means no tip.
std::function<std::string(const std::string&)> Table(const std::map<std::string, std::string>& texts) {
    return [texts](const std::string& key) {
        const auto found = texts.find(key);
        return found == texts.end() ? key : found->second;
    };
}
}  // namespace

TEST(LoadingTipsTest, CountsWithoutGapsAndChoosesAmongThem) {
    struct Case {
        std::map<std::string, std::string> texts;
        int32_t count;
    };
    // The count ends at the first missing number: tips 0 and 2 give 1, and a lone tip 1 gives 0.
    const Case cases[] = {
        {{}, 0},
        {{{"LOADING_TIP_0", "a"},
          {"LOADING_TIP_1", "b"},
          {"LOADING_TIP_2", "c"},
          {"LOADING_TIP_3", "d"},
          {"LOADING_TIP_4", "e"}},
         5},
        {{{"LOADING_TIP_0", "a"}, {"LOADING_TIP_2", "c"}}, 1},
        {{{"LOADING_TIP_1", "b"}}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountLoadingTips(Table(c.texts)), c.count);
        if (c.count == 0) {
            EXPECT_EQ(GetLoadingTip(Table(c.texts), 7), "");
        }
    }
    const auto five = Table(cases[1].texts);
    std::set<std::string> seen;
    for (uint32_t draw = 0; draw < 10; ++draw) seen.insert(GetLoadingTip(five, draw));
    EXPECT_EQ(seen, (std::set<std::string>{"a", "b", "c", "d", "e"}));
    // The draw wraps around the count: 7 modulo 5 is 2, so the text of LOADING_TIP_2 is chosen.
    EXPECT_EQ(GetLoadingTip(five, 7), "c");
    // A localisation that answers every key stops at the bound.
    EXPECT_EQ(CountLoadingTips([](const std::string&) { return std::string("x"); }), MAX_LOADING_TIPS);
}
