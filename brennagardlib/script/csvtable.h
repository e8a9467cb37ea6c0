// The localisation table: the table text cut into a key column and the text column of one language.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// A copy of one table row: its key (cell 0) and its text (cell 1).
using CCsvRow = std::pair<std::string, std::string>;

// A two-column table cut from the semicolon-separated table text for one language index k: column 0
// holds the key of every row and column 1 the k-th cell of the same row (empty when the row has
// none), both in table order. Rows end at newline bytes; cells are cut at ";" without quoting or
// escaping; rows after the last row holding a ";" are not read. Bytes are kept as they are.
class CCsvTable {
public:
    // Cuts the table text for the language index (0 makes every key its own text).
    CCsvTable(const std::string& text, int language);
    // The same for `size` bytes at `data`.
    CCsvTable(const char* data, size_t size, int language);
    ~CCsvTable();

    // The number of rows (keys).
    int GetRowCount() const { return static_cast<int>(m_keys.size()); }
    // The cell of column 0 (key) or 1 (text) of the row; any other column or row gives the empty string.
    const std::string& GetCell(int column, int row) const;
    // A copy of the row's two cells (two empty strings for a row out of range).
    CCsvRow GetRow(int row) const;

private:
    void Cut(const char* data, size_t size, int language);

    std::vector<std::string> m_keys;
    std::vector<std::string> m_texts;
};
