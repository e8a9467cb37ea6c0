// CTokenTable: a static table of rows keyed by token id, found by one index look-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Rows (each with an `int32_t m_token`) kept where their table defines them, and an index from token id
// to row built once from them. A token stands in one row only; when two rows have one token the first
// wins (a registry-wide test keeps the tables free of such rows). Finding a row reads one entry of the
// index and allocates nothing.
template <class Row>
class CTokenTable {
public:
    template <size_t N>
    explicit CTokenTable(Row (&rows)[N]) : m_rows(rows), m_count(N) {
        static_assert(N < 32768, "a row position must fit the index entry");
        for (size_t i = 0; i < N; ++i) {
            const int32_t token = rows[i].m_token;
            if (token < 0) continue;
            const size_t slot = static_cast<size_t>(token);
            if (slot >= m_index.size()) m_index.resize(slot + 1, NO_ROW);
            if (m_index[slot] == NO_ROW) m_index[slot] = static_cast<int16_t>(i);
        }
    }

    // The row of the token; null when no row has it.
    Row* Find(int token) const {
        if (token < 0 || static_cast<size_t>(token) >= m_index.size()) return nullptr;
        const int16_t row = m_index[static_cast<size_t>(token)];
        return row == NO_ROW ? nullptr : &m_rows[row];
    }
    // Every row in the order of the table.
    size_t GetCount() const { return m_count; }
    Row& GetRow(size_t position) const { return m_rows[position]; }

private:
    static constexpr int16_t NO_ROW = -1;

    Row* m_rows;
    size_t m_count;
    std::vector<int16_t> m_index;
};
