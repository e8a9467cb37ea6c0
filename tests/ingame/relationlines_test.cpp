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

}  // namespace
