// CTextEdit: caret moves, the selection, the clipboard and deletion.
#include <algorithm>

#include "brennagardlib/gui/textedit.h"

namespace {

// Moves the caret over the wrapped lines, tracks a selection between an anchor and the caret, and
// deletes from the raw text. Vertical and line moves change the display position directly, while
// steps that may cross a break go through a raw position and back. Selecting stores the anchor,
// moves the caret, then rebuilds the selected text, in that order because the moves clear it.
// Deletions must read their raw positions before the text changes, since the layout those come
// from is then out of date.
bool IsWordSeparator(char c) { return c == ' ' || c == '!'; }

}  // namespace

// ---- Moves ----

void CTextEdit::MoveLeft() {
    m_selectionText.clear();
    m_selectionActive = false;
    if (m_caretColumn > 0) {
        --m_caretColumn;
    } else if (m_caretLine > 0) {
        MoveUp();
        // MoveUp only keeps or shortens the column, so the end of the line above has to be set
        // separately.
        MoveToLineEnd();
    }
    // Also replaces the -1 that MoveToLineEnd leaves behind, so a later move down does not jump to
    // the line end.
    m_preferredColumn = static_cast<int16_t>(m_caretColumn);
}

void CTextEdit::MoveRight() {
    if (CaretIsAtEnd()) return;
    m_selectionText.clear();
    m_selectionActive = false;
    // Stepping in the raw text lets the layout choose the line: in "ab\ncd" the caret goes from
    // (0, 2) to raw position 3, which is (1, 0).
    SetCaretFromTextPos(LinePos(m_caretLine, m_caretColumn) + 1);
    m_preferredColumn = static_cast<int16_t>(m_caretColumn);
}

void CTextEdit::MoveUp() {
    if (m_caretLine == 0) return;
    m_selectionText.clear();
    // The column stays where it was unless the line above is shorter.
    m_caretColumn = static_cast<uint16_t>(std::min<int32_t>(m_caretColumn, LineLength(m_caretLine - 1)));
    --m_caretLine;
}

void CTextEdit::MoveDown() {
    if (m_caretLine >= CountLineBreaks()) return;
    m_selectionText.clear();
    m_caretColumn = static_cast<uint16_t>(std::min<int32_t>(m_caretColumn, LineLength(m_caretLine + 1)));
    ++m_caretLine;
    // A preferred column of -1 means the caret was sent to a line end, and it then keeps to the
    // end of each line it moves down to.
    if (m_preferredColumn == -1) MoveToLineEnd();
}

void CTextEdit::MoveToLineEnd() {
    m_selectionText.clear();
    m_caretColumn = static_cast<uint16_t>(LineLength(m_caretLine));
    m_preferredColumn = -1;
}

void CTextEdit::MoveToLineStart() {
    m_selectionText.clear();
    m_caretColumn = 0;
}

void CTextEdit::MoveToTextEnd() {
    // The line has to be set first, because MoveToLineEnd measures the line the caret is on.
    m_caretLine = static_cast<uint16_t>(CountLineBreaks());
    MoveToLineEnd();
}

void CTextEdit::MoveWordLeft() {
    m_selectionText.clear();
    for (;;) {
        const int32_t column = m_caretColumn;
        if (column > 0) {
            const int32_t position = LinePos(m_caretLine, column);
            // A "!" right before the caret is a stop of its own: from the end of "hi!" the caret
            // goes to column 2.
            if (position > 0 && position <= static_cast<int32_t>(m_text.size()) &&
                m_text[position - 1] == '!') {
                m_caretColumn = static_cast<uint16_t>(column - 1);
                return;
            }
            const std::string line = GetLineText(m_caretLine);
            // Starting two characters back skips a space directly before the caret. In "foo bar"
            // the caret goes from 7 to 4, and from 4 to 0.
            for (int32_t p = std::min<int32_t>(column - 2, static_cast<int32_t>(line.size()) - 1); p >= 1;
                 --p) {
                if (IsWordSeparator(line[p])) {
                    m_caretColumn = static_cast<uint16_t>(p + 1);
                    return;
                }
            }
            m_caretColumn = 0;
            if (m_caretLine == 0) return;
            // The raw character before the line tells whether a word starts here. After a break or
            // a space it does; otherwise the wrap cut a word in two, and the search goes on from
            // the end of the line above.
            const int32_t start = LinePos(m_caretLine, 0);
            if (start > 0 && start <= static_cast<int32_t>(m_text.size())) {
                const char before = m_text[start - 1];
                if (before == '\n' || before == '\t' || IsWordSeparator(before)) return;
            }
            MoveUp();
        } else {
            if (m_caretLine == 0) return;
            --m_caretLine;
        }
        MoveToLineEnd();
    }
}

void CTextEdit::MoveWordRight() {
    if (CaretIsAtEnd()) return;
    m_selectionText.clear();
    const std::string line = GetLineText(m_caretLine);
    const int32_t length = static_cast<int32_t>(line.size());
    int32_t next = length;
    for (int32_t p = m_caretColumn; p < length; ++p) {
        if (IsWordSeparator(line[p])) {
            next = p + 1;
            break;
        }
    }
    // No separator was found, or it was the last character of the line, so the caret goes to the
    // start of the next line, or to the line's end on the last one.
    if (next >= length) {
        if (m_caretLine < CountLineBreaks()) {
            ++m_caretLine;
            m_caretColumn = 0;
        } else {
            m_caretColumn = static_cast<uint16_t>(length);
        }
        return;
    }
    SetCaretFromTextPos(LinePos(m_caretLine, m_caretColumn) + next - m_caretColumn);
    m_preferredColumn = static_cast<int16_t>(m_caretColumn);
}

// ---- Selection and clipboard ----

void CTextEdit::SelectionRange(int32_t& first, int32_t& end) {
    const int32_t anchor = LinePos(m_anchorLine, m_anchorColumn);
    const int32_t caret = LinePos(m_caretLine, m_caretColumn);
    const int32_t size = static_cast<int32_t>(m_text.size());
    first = std::max(0, std::min({anchor, caret, size}));
    end = std::min(std::max(anchor, caret), size);
}

// Call it after the caret has moved. It also sets the active flag again, which MoveLeft and
// MoveRight clear.
void CTextEdit::UpdateSelection() {
    int32_t first = 0;
    int32_t end = 0;
    SelectionRange(first, end);
    m_selectionText = m_text.substr(first, end - first);
    m_selectionActive = true;
}

void CTextEdit::SelectLeft() {
    // The anchor is taken only when a selection begins, so repeated calls extend it: in "hello"
    // with the caret at 3, two steps left select "el".
    if (!m_selectionActive) {
        m_anchorColumn = m_caretColumn;
        m_anchorLine = m_caretLine;
    }
    MoveLeft();
    UpdateSelection();
}

void CTextEdit::SelectRight() {
    if (!m_selectionActive) {
        m_anchorColumn = m_caretColumn;
        m_anchorLine = m_caretLine;
    }
    MoveRight();
    UpdateSelection();
}

void CTextEdit::SelectToLineStart() {
    if (!m_selectionActive) {
        m_anchorColumn = m_caretColumn;
        m_anchorLine = m_caretLine;
    }
    MoveToLineStart();
    UpdateSelection();
}

void CTextEdit::Copy() {
    // The clipboard is overwritten even when nothing is selected, and then becomes empty.
    if (m_clipboard) *m_clipboard = m_selectionText;
}

void CTextEdit::Cut() {
    if (m_selectionActive) {
        if (m_clipboard) *m_clipboard = m_selectionText;
        m_selectionText.clear();
        int32_t first = 0;
        int32_t end = 0;
        // The range is read while the layout still matches the text; the caret is placed
        // afterwards from its raw start.
        SelectionRange(first, end);
        RemoveRange(first, end);
        SetCaretFromTextPos(first);
    }
    m_selectionActive = false;
}

void CTextEdit::Paste() {
    m_selectionActive = false;
    // A copy is passed, so a change to the shared clipboard during the insertion cannot alter the
    // text being inserted.
    if (m_clipboard) InsertText(std::string(*m_clipboard));
}

// Leaves the caret where it was. Callers that need it moved must work out the raw position before
// this call.
void CTextEdit::DeleteSelection() {
    if (m_selectionActive) {
        int32_t first = 0;
        int32_t end = 0;
        SelectionRange(first, end);
        RemoveRange(first, end);
    }
    m_selectionText.clear();
    m_selectionActive = false;
}

// ---- Deletion ----

void CTextEdit::RemoveRange(int32_t first, int32_t end) {
    // An empty range leaves the layout valid, so nothing is wrapped again.
    if (end <= first) return;
    m_text.erase(first, end - first);
    MarkDirty();
}

void CTextEdit::RemoveAt(int32_t position) {
    // This makes deleting forward at the end of the text do nothing.
    if (position < 0 || position >= static_cast<int32_t>(m_text.size())) return;
    RemoveRange(position, position + 1);
}

void CTextEdit::DeleteBackward() {
    if (m_selectionActive) {
        int32_t first = 0;
        int32_t end = 0;
        SelectionRange(first, end);
        DeleteSelection();
        SetCaretFromTextPos(first);
    } else if (m_caretColumn != 0 || m_caretLine != 0) {
        // The caret goes to where the removed character was, also when the removal joins two lines.
        const int32_t position = LinePos(m_caretLine, m_caretColumn);
        if (position > 0) {
            RemoveAt(position - 1);
            m_selectionText.clear();
            m_selectionActive = false;
            // In "ab\ncd" with the caret at (1, 0), the raw position is 3. The break at 2 goes and
            // the caret lands at (0, 2).
            SetCaretFromTextPos(position - 1);
            m_preferredColumn = static_cast<int16_t>(m_caretColumn);
        }
    } else {
        RemoveAt(0);
    }
    // InsertText's loop reads this count after each removal to decide whether to go on.
    m_lineCount = CountLineBreaks() + 1;
    if (m_caretLine > m_lineCount - 1) MoveToTextEnd();
    m_selectionText.clear();
    NotifyChanged();
}

void CTextEdit::DeleteForward() {
    if (m_selectionActive) {
        const int32_t anchor = LinePos(m_anchorLine, m_anchorColumn);
        // If the anchor comes first, the removed text lay before the caret, which must go back to
        // the anchor. Otherwise the caret already stands at the start of the range and stays
        // there.
        const bool anchorFirst = anchor < LinePos(m_caretLine, m_caretColumn);
        DeleteSelection();
        if (anchorFirst) SetCaretFromTextPos(anchor);
    } else {
        RemoveAt(LinePos(m_caretLine, m_caretColumn));
    }
    m_selectionText.clear();
}
