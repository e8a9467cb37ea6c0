// The religion table: names by index and indices by exact name.
#include "source/map/religion.h"

#include <gtest/gtest.h>

TEST(ReligionTest, NamesAndIndicesMatchExactly) {
    const struct {
        const char* name;
        int32_t index;
    } cases[] = {{"buddhist", 0},
                 {"shinto", 1},
                 {"christian", 2},
                 {"no_faction", 3},
                 // Case counts, and a name outside the three faiths is none.
                 {"Shinto", 3},
                 {"", 3},
                 {"taoist", 3}};
    for (const auto& c : cases) EXPECT_EQ(GetReligionIndex(c.name), c.index) << c.name;
    EXPECT_STREQ(GetReligionName(1), "shinto");
    EXPECT_STREQ(GetReligionName(3), "no_faction");
    EXPECT_STREQ(GetReligionName(4), "");
    EXPECT_STREQ(GetReligionName(-1), "");
}
