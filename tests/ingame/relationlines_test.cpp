// Relation lines broken at their newlines into parallel output lines and title indexes.
#include "source/ingame/relationlines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(RelationLinesTest, EveryPieceOfALineKeepsItsTitleIndexAndOutputsAreAppended) {
    std::vector<std::string> lines{"kept"};
    std::vector<int32_t> indexes{9};
    AppendRelationLines({"At war with Oda", "", "Truce with\nIto\nuntil 1560"}, {3, 4, 5}, lines, indexes);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"kept", "At war with Oda", "", "Truce with", "Ito", "until 1560"}));
    EXPECT_EQ(indexes, (std::vector<int32_t>{9, 3, 4, 5, 5, 5}));
}

// A font of 10 pixels a character and a box of 100: lines break between words, a word wider than the
// box stands alone, and every piece keeps its line's title.
TEST(RelationLinesTest, ALineWiderThanTheBoxBreaksBetweenWords) {
    const TextWidth measure = [](const std::string& text) { return static_cast<int32_t>(text.size()) * 10; };
    std::vector<std::string> lines;
    std::vector<int32_t> indexes;
    AppendRelationLines({"Truce with Clan Isogai until 1562", "Short", "Holds Takamatsubara-no-miya"},
                        {1, 2, 3}, lines, indexes, measure, 100);
    EXPECT_EQ(lines, (std::vector<std::string>{"Truce with", "Clan", "Isogai", "until 1562", "Short", "Holds",
                                               "Takamatsubara-no-miya"}));
    EXPECT_EQ(indexes, (std::vector<int32_t>{1, 1, 1, 1, 2, 3, 3}));
    for (size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_LE(measure(lines[i]), 100) << lines[i];
}

}  // namespace
