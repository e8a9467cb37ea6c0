// The localisation table: cutting the table text into keys and the texts of one language.
#include "brennagardlib/script/csvtable.h"

#include <cstring>

namespace {

const std::string EMPTY_CELL;

// The first occurrence of `c` in [from, end), or end.
const char* FindByte(const char* from, const char* end, char c) {
    const void* found = std::memchr(from, c, static_cast<size_t>(end - from));
    return found ? static_cast<const char*>(found) : end;
}

}  // namespace

CCsvTable::CCsvTable(const std::string& text, int language) { Cut(text.data(), text.size(), language); }

CCsvTable::CCsvTable(const char* data, size_t size, int language) {
    if (data) Cut(data, size, language);
}

CCsvTable::~CCsvTable() = default;

void CCsvTable::Cut(const char* data, size_t size, int language) {
    // Only rows up to the one holding the last ";" are read: trailing lines without any produce nothing.
    size_t last = size;
    while (last > 0 && data[last - 1] != ';') --last;
    if (last == 0) return;
    const char* end = FindByte(data + last - 1, data + size, '\n');

    for (const char* row = data; row < end;) {
        const char* rowEnd = FindByte(row, end, '\n');
        const char* keyEnd = FindByte(row, rowEnd, ';');
        m_keys.emplace_back(row, keyEnd);

        // The text of language k lies after the k-th ";" of the row, up to the next ";" or the row's end.
        if (language == 0) {
            m_texts.push_back(m_keys.back());
        } else if (language < 0) {
            m_texts.emplace_back();
        } else {
            const char* cell = keyEnd;
            for (int k = 1; k < language && cell < rowEnd; ++k) cell = FindByte(cell + 1, rowEnd, ';');
            if (cell < rowEnd) {
                const char* cellEnd = FindByte(cell + 1, rowEnd, ';');
                m_texts.emplace_back(cell + 1, cellEnd);
            } else {
                m_texts.emplace_back();
            }
        }
        if (rowEnd == end) break;
        row = rowEnd + 1;
    }
}

const std::string& CCsvTable::GetCell(int column, int row) const {
    if (row < 0 || row >= GetRowCount()) return EMPTY_CELL;
    if (column == 0) return m_keys[static_cast<size_t>(row)];
    if (column == 1) return m_texts[static_cast<size_t>(row)];
    return EMPTY_CELL;
}

CCsvRow CCsvTable::GetRow(int row) const { return CCsvRow(GetCell(0, row), GetCell(1, row)); }
