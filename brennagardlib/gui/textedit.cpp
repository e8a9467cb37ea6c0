// CTextEdit: the layout into display lines, the queries, insertion and the editing keys.
#include "brennagardlib/gui/textedit.h"

#include <algorithm>

#include "brennagardlib/gfxtypes/fonttypebase.h"

namespace {

// Keeps an editable string together with a cached, word-wrapped copy of it, and turns caret
// positions between the two. Edits change the raw text and mark the layout stale; GetLines wraps
// it again on the next query, so line counts, line texts and position conversions all pass through
// that cache. A caret or a size travels as one 32-bit value with two 16-bit halves. An insertion
// must read the caret's raw position from the old layout, change the text, and only then place the
// caret by wrapping the new text. Keys end in those same insertions, deletions and moves, and
// listeners hear of insertions and of Enter.
uint32_t Pack(int32_t low, int32_t high) {
    return static_cast<uint32_t>(static_cast<uint16_t>(low)) |
           (static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16);
}

// Sizes are handled as signed numbers, so that differences such as size - count can drop below
// zero before they are clamped.
int32_t Length(const std::string& text) { return static_cast<int32_t>(text.size()); }

}  // namespace

CTextEdit::CTextEdit(std::string* clipboard, CFontTypeBase* font) : m_clipboard(clipboard), m_font(font) {}

CTextEdit::~CTextEdit() = default;

// Null is ignored. A listener added twice is told twice, and each removal takes out one
// registration.
void CTextEdit::AddListener(CTextEditListener* listener) {
    if (listener) m_listeners.push_back(listener);
}

void CTextEdit::RemoveListener(CTextEditListener* listener) {
    const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found != m_listeners.end()) m_listeners.erase(found);
}

// InsertText looks in this list only for a one-character insertion, so longer text is not filtered
// by it.
void CTextEdit::AddBlockedCharacter(char character) {
    if (std::find(m_blocked.begin(), m_blocked.end(), character) == m_blocked.end()) {
        m_blocked.push_back(character);
    }
}

void CTextEdit::SetLimits(uint16_t width, uint16_t height) {
    m_boxWidth = width;
    m_boxHeight = height;
    // The wrap depends on the width, so the cached lines can no longer be used.
    MarkDirty();
}

void CTextEdit::SetSingleLine(bool singleLine) {
    m_singleLine = singleLine;
    MarkDirty();
}

void CTextEdit::SetFont(CFontTypeBase* font) {
    m_font = font;
    MarkDirty();
}

// Serves two caches: the flag makes GetLines wrap again, and the new revision makes
// GetCaretPixelPosition measure again. Code that changes the text, the font or the wrap settings
// has to call it.
void CTextEdit::MarkDirty() {
    m_dirty = true;
    ++m_revision;
}

void CTextEdit::NotifyChanged() {
    // The loop walks the live list, so a listener must not add or remove listeners from inside the
    // callback.
    for (CTextEditListener* listener : m_listeners) listener->OnTextChanged();
}

// ---- Layout ----

int32_t CTextEdit::Measure(const char* text, int32_t length) const {
    return m_font && length > 0 ? m_font->MeasureWidth(text, length) : 0;
}

// Whether the first length characters are at most limit pixels wide. Longer prefixes are measured only
// while shorter ones fit, so a long text costs about the width of one line.
bool CTextEdit::Fits(const char* text, int32_t length, int32_t limit) const {
    // A text of 100 characters is measured at 32, 64 and then 100, stopping at the first prefix
    // that is too wide. This relies on a longer prefix never being narrower than a shorter one.
    for (int32_t probe = 32; probe < length; probe *= 2) {
        if (Measure(text, probe) > limit) return false;
    }
    return Measure(text, length) <= limit;
}

// The smallest n whose prefix is at least limit pixels wide (the whole length when none is); 0 for a
// text of one character or less. The bracket is found by doubling, then halved.
int32_t CTextEdit::CharIndexAtX(const char* text, int32_t length, int32_t limit) const {
    // Wrap raises the 0 returned here to one character, so its loop still moves forward.
    if (length <= 1 || limit <= 0) return 0;
    // With characters 10 pixels wide, a length of 10 and a limit of 35, high goes 1, 2, 4 and
    // stops at 40 pixels. The search then tries 3 (30 pixels, too narrow) and returns 4.
    int32_t high = 1;
    while (high < length && Measure(text, high) < limit) high *= 2;
    if (high >= length) {
        // Doubling may step past the end of the text, so the bracket is pulled back before
        // anything is measured there.
        high = length;
        if (Measure(text, high) < limit) return length;
    }
    int32_t low = high / 2;  // its prefix is narrower than the limit (or it is 0)
    while (high - low > 1) {
        const int32_t middle = low + (high - low) / 2;
        if (Measure(text, middle) >= limit) {
            high = middle;
        } else {
            low = middle;
        }
    }
    return high;
}

// Reads only the box, the font and the single-line flag, and leaves the cache alone, so
// SetCaretFromTextPos can also use it on a part of the text. A final line break ends its line and
// adds no empty line after it, so "ab\n" gives one line.
std::vector<CTextLine> CTextEdit::Wrap(const std::string& text) const {
    std::vector<CTextLine> lines;
    // One character width is held back because a cut includes the character that reaches the
    // limit. With a box of 45 and characters of 10 the limit is 35, and a cut after 4 characters
    // takes 40 pixels, still inside the box.
    const int32_t limit = static_cast<int32_t>(m_boxWidth) - (m_font ? m_font->GetCharWidth() : 0);
    const int32_t total = Length(text);
    int32_t at = 0;
    bool reserved = false;
    while (!m_singleLine && at < total) {
        const char* rest = text.data() + at;
        const int32_t restLength = total - at;
        const size_t found = text.find('\n', at);
        const int32_t breakAt = found == std::string::npos ? restLength : static_cast<int32_t>(found) - at;
        // A line that is empty before its break always fits, so that a box narrower than any character
        // still keeps the text's own breaks.
        if (breakAt == 0 || Fits(rest, breakAt, limit)) {
            // The line takes its own break with it; the last line of the text has none to take.
            const int32_t taken = found == std::string::npos ? restLength : breakAt + 1;
            lines.push_back(CTextLine{text.substr(at, taken), false});
            at += taken;
            continue;
        }
        if (!reserved) {
            reserved = true;
            const int32_t width = std::max(1, static_cast<int32_t>(m_boxWidth));
            const int32_t measured = Measure(rest, breakAt) + (m_font ? m_font->GetCharWidth() : 0);
            // Only a size hint, made once at the first line that needs wrapping: 500 measured
            // pixels in a box of 100 reserve 1.5 * 6 = 9 lines. The vector still grows if more are
            // needed.
            lines.reserve(lines.size() + static_cast<size_t>(1.5 * (measured / width + 1)));
        }
        const size_t space = text.find(' ', at);
        const int32_t spaceAt = space == std::string::npos ? -1 : static_cast<int32_t>(space) - at;
        // The text up to its next break is already known to be too wide, so neither this cut nor a
        // space that fits can lie beyond that break.
        const int32_t cut = CharIndexAtX(rest, restLength, limit);
        if (spaceAt >= 0 && Fits(rest, spaceAt, limit)) {
            // Break at the last space before the cut (the first space when none lies before it).
            int32_t breakSpace = spaceAt;
            // For "aaa bbb ccc" with 10-pixel characters and a limit of 80, the cut is 8 and the
            // scan finds the space at 7. The first line becomes "aaa bbb" and the next starts at
            // "ccc".
            for (int32_t i = std::min(cut, restLength) - 1; i > spaceAt; --i) {
                if (rest[i] == ' ') {
                    breakSpace = i;
                    break;
                }
            }
            CTextLine line{text.substr(at, breakSpace + 1), false};
            // The break takes the place of the space, so the line keeps its raw length and is not
            // soft. LinePos depends on this.
            line.m_text.back() = '\n';
            lines.push_back(std::move(line));
            at += breakSpace + 1;
        } else {
            // No space to break at: cut the word at the pixel limit, at least one character a line
            // (a box narrower than a character still ends); what is left whole becomes the last line.
            const int32_t taken = std::max(1, cut);
            if (taken >= restLength) {
                lines.push_back(CTextLine{text.substr(at), false});
                at = total;
                break;
            }
            // This break exists only in the display text. The soft mark tells LinePos to leave it
            // out of raw positions.
            lines.push_back(CTextLine{text.substr(at, taken) + "\n", true});
            at += taken;
        }
    }
    // Single line: only the text's own breaks split it.
    while (at < total) {
        const size_t found = text.find('\n', at);
        const int32_t end = found == std::string::npos ? total : static_cast<int32_t>(found) + 1;
        lines.push_back(CTextLine{text.substr(at, end - at), false});
        at = end;
    }
    return lines;
}

// The returned reference is to the cache itself, so its contents are replaced by the first call
// after a change. Don't hold lines across an edit.
const std::vector<CTextLine>& CTextEdit::GetLines() {
    if (m_dirty) {
        m_lines = Wrap(m_text);
        m_dirty = false;
    }
    return m_lines;
}

// Both bounds are clamped to the existing lines, and a range that is empty or reversed gives an
// empty string. Callers may therefore pass counts that are too large.
std::string CTextEdit::Join(int32_t first, int32_t end) {
    const std::vector<CTextLine>& lines = GetLines();
    first = std::max(0, first);
    end = std::min(end, static_cast<int32_t>(lines.size()));
    std::string joined;
    for (int32_t i = first; i < end; ++i) joined += lines[i].m_text;
    return joined;
}

std::string CTextEdit::GetText() { return Join(0, static_cast<int32_t>(GetLines().size())); }

std::string CTextEdit::GetFirstLines(int32_t count) {
    const int32_t size = static_cast<int32_t>(GetLines().size());
    std::string joined = Join(0, count);
    if (count < size) joined += "...";
    return joined;
}

std::string CTextEdit::GetLastLines(int32_t count) {
    const int32_t size = static_cast<int32_t>(GetLines().size());
    // Asking for 5 lines of 3 starts at -2, which Join raises to 0, so the whole text comes back.
    return Join(size - count, size);
}

std::string CTextEdit::GetLineRange(int32_t first, int32_t end) { return Join(first, end); }

std::string CTextEdit::GetLineText(int32_t line) {
    const std::vector<CTextLine>& lines = GetLines();
    if (line < 0) return std::string();
    if (line < static_cast<int32_t>(lines.size())) {
        const std::string& text = lines[line].m_text;
        return !text.empty() && text.back() == '\n' ? text.substr(0, text.size() - 1) : text;
    }
    // The line after a final break is empty; without any break the raw text is the one line.
    return CountLineBreaks() == 0 ? m_text : std::string();
}

int32_t CTextEdit::CountLineBreaks() {
    int32_t breaks = 0;
    for (const CTextLine& line : GetLines()) {
        if (!line.m_text.empty() && line.m_text.back() == '\n') ++breaks;
    }
    return breaks;
}

int32_t CTextEdit::LineLength(int32_t line) { return Length(GetLineText(line)); }

int32_t CTextEdit::LinePos(int32_t line, int32_t column) {
    const std::vector<CTextLine>& lines = GetLines();
    int32_t position = column;
    for (int32_t i = 0; i < line && i < static_cast<int32_t>(lines.size()); ++i) {
        position += Length(lines[i].m_text) - (lines[i].m_soft ? 1 : 0);
    }
    return position;
}

char CTextEdit::GetCharAt(uint32_t caret) {
    const int32_t position = LinePos(caret >> 16, caret & 0xFFFFu);
    return position >= 0 && position < Length(m_text) ? m_text[position] : '\0';
}

void CTextEdit::SetCaret(uint32_t caret) {
    m_caretColumn = static_cast<uint16_t>(caret & 0xFFFFu);
    m_caretLine = static_cast<uint16_t>(caret >> 16);
}

void CTextEdit::SetCaretFromTextPos(int32_t position) {
    const std::string prefix = position >= Length(m_text) ? m_text : m_text.substr(0, std::max(0, position));
    int32_t line = 0;
    int32_t column = 0;
    for (const CTextLine& wrapped : Wrap(prefix)) {
        for (char c : wrapped.m_text) {
            if (c == '\n') {
                ++line;
                column = 0;
            } else {
                ++column;
            }
        }
    }
    m_caretLine = static_cast<uint16_t>(line);
    m_caretColumn = static_cast<uint16_t>(column);
}

// The column belongs to the caret's own line but the line is the last one, so the caret equals
// this value only when it stands at the end of the last line.
uint32_t CTextEdit::EndPosition() { return Pack(LineLength(m_caretLine), CountLineBreaks()); }

bool CTextEdit::CaretIsAtEnd() { return GetCaret() == EndPosition(); }

uint32_t CTextEdit::GetCaretPixelPosition() {
    const uint32_t caret = GetCaret();
    // The revision starts at 1 and the cached one at 0, so the first call always measures.
    // SetFreeHeight also raises the revision, because y depends on that flag.
    if (caret == m_pixelCaret && m_revision == m_pixelRevision) return m_pixelCache;
    const std::string line = GetLineText(m_caretLine);
    const int32_t x = Measure(line.data(), std::min<int32_t>(m_caretColumn, Length(line))) + 3;
    const int32_t y = m_freeHeight && m_font ? m_caretLine * m_font->GetLineHeight() : 0;
    m_pixelCache = Pack(x, y);
    m_pixelCaret = caret;
    m_pixelRevision = m_revision;
    return m_pixelCache;
}

uint32_t CTextEdit::GetCaretPixelPositionIn(const std::string& shown, int32_t charsPerColumn) {
    const int32_t x =
        Measure(shown.data(), std::min<int32_t>(m_caretColumn * charsPerColumn, Length(shown))) + 3;
    return Pack(x, m_font ? m_caretLine * m_font->GetLineHeight() : 0);
}

uint32_t CTextEdit::GetContentSize() {
    if (m_singleLine) return Pack(Length(m_text) * FORMAT_CHAR_SIZE, 64);
    const int32_t last = CountLineBreaks();
    // The height stays at 64 up to four lines and then grows by 16 a line, so five lines (last
    // index 4) give 80.
    return Pack(m_boxWidth, last > 2 ? FORMAT_CHAR_SIZE * (last + 1) : 64);
}

uint32_t CTextEdit::GetScrollOffset() {
    if (m_singleLine) return Pack(Length(m_text) * FORMAT_CHAR_SIZE - 256, 64);
    return CountLineBreaks() > 3 ? Pack(0, FORMAT_CHAR_SIZE * (m_caretLine - 3)) : 0;
}

// ---- Insertion ----

void CTextEdit::SetText(const std::string& text) {
    m_text.clear();
    m_caretColumn = 0;
    m_caretLine = 0;
    m_selectionActive = false;
    m_selectionText.clear();
    MarkDirty();
    // Going through InsertText applies the length, height and line limits to the new text and
    // tells the listeners. On empty text the caret at (0, 0) counts as the end, so insert mode
    // makes no difference here.
    InsertText(text);
}

std::string CTextEdit::Admit(const std::string& text) const {
    const int32_t room = m_maxLength - Length(m_text);
    if (room <= 0) return std::string();
    // With a maximum of 10 and 8 characters present, "abcd" is cut to "ab".
    return Length(text) > room ? text.substr(0, room) : text;
}

void CTextEdit::InsertText(const std::string& inserted) {
    if (inserted.size() == 1 &&
        std::find(m_blocked.begin(), m_blocked.end(), inserted[0]) != m_blocked.end()) {
        return;
    }
    // Never more than the maximum length: a long paste is cut to the room left.
    const std::string text = Admit(inserted);
    const int32_t length = Length(text);
    m_layoutEnabled = false;
    if (CaretIsAtEnd()) {
        // Must be read before the text changes, since it is worked out from the current layout.
        const int32_t position = LinePos(m_caretLine, m_caretColumn);
        if (!text.empty()) {
            MarkDirty();
            m_text.insert(std::min<size_t>(position, m_text.size()), text);
            if (!m_unlimited) m_text = (m_text + text).substr(0, 16);
        }
        SetCaretFromTextPos(position + length);
        // The text's own breaks still split a single-line edit, so the line found from the raw
        // position is put back to 0.
        if (m_singleLine) m_caretLine = 0;
        StoreCaretLineLength();
    } else {
        const int32_t position =
            m_caretColumn == 0 && m_caretLine == 0 ? 0 : LinePos(m_caretLine, m_caretColumn);
        if (!text.empty()) {
            MarkDirty();
            if (m_insertMode) {
                m_text.insert(std::min<size_t>(position, m_text.size()), text);
            } else if (position == 0) {
                // Overwriting at the start replaces one character less than the text's length.
                m_text.replace(0, std::min<size_t>(text.size() - 1, m_text.size()), text);
            }
            if (!m_unlimited) m_text = (m_text + text).substr(0, 16);
        }
        SetCaretFromTextPos(position + length);
    }
    m_layoutEnabled = true;
    m_lineCount = CountLineBreaks() + 1;
    const int32_t lineHeight = m_font ? m_font->GetLineHeight() : 0;
    // A line height of 0, as with a null font, would divide by zero below. The line limit is
    // applied only inside this block too.
    if (!m_freeHeight && m_boxHeight != 0 && lineHeight > 0) {
        // Take the newest text back until it fits the box and the line limit.
        while (!m_text.empty() && ((m_lineCount - 1) > m_boxHeight / lineHeight ||
                                   (m_maxLines >= 0 && m_lineCount > m_maxLines))) {
            // Each call removes text at the caret and refreshes m_lineCount, which the loop
            // condition reads. With a box of 64 and lines of 16, the loop runs while there are
            // more than five lines. Listeners are told of each removal and once more at the end.
            DeleteBackward();
        }
    }
    NotifyChanged();
}

// ---- Keys ----

void CTextEdit::HandleKey(const CKeyInput& key) {
    if (key.IsHome()) {
        m_caretColumn = 0;
        return;
    }
    if (key.IsEnd()) {
        m_caretColumn = static_cast<uint16_t>(m_caretLineLength);
        return;
    }
    if (key.IsCharacter()) {
        // Codes 8 and 13 arrive as character keys, so they are picked out before the general
        // insertion.
        if (key.GetKey() == 8) {
            if (!m_selectionText.empty()) {
                // With selected text, DeleteForward removes the selection and not the character
                // after the caret.
                DeleteForward();
            } else {
                DeleteBackward();
            }
            StoreCaretLineLength();
        } else if (key.GetKey() == 13) {
            // While text is selected, Enter neither inserts a break nor reaches the listeners.
            if (m_selectionText.empty()) {
                if (m_multiLine) InsertText("\n");
                for (CTextEditListener* listener : m_listeners) listener->OnEnter();
            }
        } else {
            InsertText(key.GetCharacterText());
        }
        return;
    }
    if (key.IsDelete()) {
        DeleteForward();
        StoreCaretLineLength();
    }
    if (key.IsDown()) MoveDown();
    if (key.IsUp()) MoveUp();
    if (key.IsRight()) MoveRight();
    if (key.IsLeft()) MoveLeft();
    if (key.IsCtrlLeft()) MoveWordLeft();
    if (key.IsCtrlRight()) MoveWordRight();
    if (key.IsShiftLeft()) SelectLeft();
    if (key.IsShiftRight()) SelectRight();
    if (key.IsCtrlInsert()) Copy();
    if (key.IsShiftInsert()) Paste();
}
