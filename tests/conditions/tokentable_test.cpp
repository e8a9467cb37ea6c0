// CTokenTable: the dense index from token id to row.
#include "source/conditions/tokentable.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct SRow {
    int32_t m_token;
    int m_value;
};

TEST(TokenTableTest, EachTokenFindsItsRowAndEveryOtherIdNone) {
    SRow rows[] = {{7, 1}, {0, 2}, {300, 3}, {7, 4}, {-5, 5}, {2, 6}};
    const CTokenTable<SRow> table(rows);
    EXPECT_EQ(table.GetCount(), 6u);
    // The first row of a token wins; a negative token is never found.
    const struct {
        int m_token;
        const SRow* m_row;
    } cases[] = {{7, &rows[0]},  {0, &rows[1]},  {300, &rows[2]}, {2, &rows[5]}, {1, nullptr},
                 {299, nullptr}, {301, nullptr}, {-5, nullptr},   {-1, nullptr}, {1 << 30, nullptr}};
    for (const auto& c : cases) EXPECT_EQ(table.Find(c.m_token), c.m_row) << c.m_token;
    // Rows stay where their table defines them: a change through a found row is the table's.
    table.Find(2)->m_value = 60;
    EXPECT_EQ(table.GetRow(5).m_value, 60);
}

}  // namespace
