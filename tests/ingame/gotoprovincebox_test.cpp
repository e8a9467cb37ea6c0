// The go-to-province box's matching: numbers, name prefixes in id order, clans marked with the clan
// icon, when the go button may be pressed, and where going leads.
#include "source/ingame/gotoprovincebox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

SGotoCandidates Isles() {
    SGotoCandidates candidates;
    candidates.provinceNames = {"", "Minase", "Fukaura", "Minato", "Kiso", "Mikawa"};
    candidates.clans = {{"Mizuno", 4}, {"Fuku", 2}};
    return candidates;
}

std::string Labels(const std::vector<SGotoMatch>& matches) {
    std::string out;
    for (const SGotoMatch& match : matches)
        out += (out.empty() ? "" : ",") + std::to_string(match.province) + " " + match.label;
    return out;
}

TEST(GotoProvinceBoxTest, MatchesAndTheGoButton) {
    const std::string mark = CGotoProvinceBox::CLAN_MARK;
    const struct {
        const char* typed;
        std::string matches;
        bool go;
    } cases[] = {
        {"", "", false},
        {"3", "3 Minato", true},
        {"3rd", "3 Minato", true},
        // Not a province number: searched as a name, which no name begins with.
        {"0", "", false},
        {"6", "", false},
        {"mi", "1 Minase,3 Minato,5 Mikawa,4 Mizuno" + mark, false},
        {"MINA", "1 Minase,3 Minato", false},
        {"minato", "3 Minato", true},
        {"fuk", "2 Fukaura,2 Fuku" + mark, false},
        // A clan's whole name enables going as a province's does.
        {"fuku", "2 Fuku" + mark, true},
        {"x", "", false},
    };
    for (const auto& c : cases) {
        bool go = !c.go;
        EXPECT_EQ(Labels(CGotoProvinceBox::FindMatches(Isles(), c.typed, go)), c.matches) << c.typed;
        EXPECT_EQ(go, c.go) << c.typed;
    }
}

TEST(GotoProvinceBoxTest, GoingTakesTheNumberThenTheLowestProvinceThenTheClan) {
    const struct {
        const char* typed;
        int32_t target;
    } cases[] = {
        {"5", 5}, {"mi", 1}, {"Mik", 5}, {"miz", 4}, {"fu", 2}, {"99", 0}, {"", 0}, {"zz", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CGotoProvinceBox::FindTarget(Isles(), c.typed), c.target) << c.typed;
}

}  // namespace
