// CTextEdit: an editable text laid out in word-wrapped display lines, with a caret, a selection, the
// GUI's shared clipboard, limits and the editing keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/keyinput.h"

class CFontTypeBase;

// One display line. Its text ends with "\n" except possibly the last line. Soft: the "\n" was added by
// the wrap and is not in the raw text; otherwise it is a line break of the text or a space of the text
// that the wrap turned into the break.
struct CTextLine {
    std::string m_text;
    bool m_soft = false;
};

// Told when the text of an edit changes and when Enter is typed.
class CTextEditListener {
public:
    virtual ~CTextEditListener() = default;
    virtual void OnTextChanged() {}
    virtual void OnEnter() {}
};

// The text, its layout into display lines wrapped to the box width in the pixels of the font, and the
// caret as (display line, column). It draws nothing: the edit box shows it and views use it as a word
// wrapper (a width, a height of 2000, SetText, then the lines). Packed pairs hold the column (or x, or
// width) in the low 16 bits and the line (or y, or height) in the high 16 bits.
class CTextEdit {
public:
    // The size of the fixed format the content-size queries measure with (pixels per character).
    static constexpr int32_t FORMAT_CHAR_SIZE = 16;
    static constexpr const char* FORMAT_NAME = "Mock GUI Fixed 16x16 Default Format";
    static constexpr int32_t DEFAULT_MAX_LENGTH = 1000000;

    // Empty text, caret (0, 0), box 256 x 64. The clipboard string belongs to the GUI and outlives the
    // edit; the font may be null (every width is then 0).
    CTextEdit(std::string* clipboard, CFontTypeBase* font);
    virtual ~CTextEdit();
    CTextEdit(const CTextEdit&) = delete;
    CTextEdit& operator=(const CTextEdit&) = delete;

    void AddListener(CTextEditListener* listener);
    void RemoveListener(CTextEditListener* listener);

    // ---- Settings ----
    void SetMaxLength(int32_t length) { m_maxLength = length; }
    int32_t GetMaxLength() const { return m_maxLength; }
    // -1: no limit.
    void SetMaxLines(int32_t lines) { m_maxLines = lines; }
    // A character that a one-character insertion refuses (listed once).
    void AddBlockedCharacter(char character);
    // The wrap width and the height the height limit uses, in pixels.
    void SetLimits(uint16_t width, uint16_t height);
    void SetBoxSizePacked(uint32_t size) { SetLimits(size & 0xFFFFu, size >> 16); }
    uint32_t GetBoxSize() const { return m_boxWidth | (static_cast<uint32_t>(m_boxHeight) << 16); }
    void SetInsertMode(bool insert) { m_insertMode = insert; }
    bool IsInsertMode() const { return m_insertMode; }
    void SetUnlimited(bool unlimited) { m_unlimited = unlimited; }
    bool IsUnlimited() const { return m_unlimited; }
    // Cleared: insertions that make the text taller than the box (or longer than the line limit) are
    // taken back from the end; the caret's pixel y follows its line only while set.
    void SetFreeHeight(bool freeHeight) {
        m_freeHeight = freeHeight;
        ++m_revision;
    }
    bool IsFreeHeight() const { return m_freeHeight; }
    // Set: no word wrap; the caret stays on line 0 after insertions.
    void SetSingleLine(bool singleLine);
    bool IsSingleLine() const { return m_singleLine; }
    // Set: Enter inserts a line break.
    void SetMultiLine(bool multiLine) { m_multiLine = multiLine; }
    void SetFont(CFontTypeBase* font);
    CFontTypeBase* GetFont() const { return m_font; }

    // ---- Text ----
    // Empties the text, puts the caret at (0, 0) and inserts the text (the caret ends after it).
    void SetText(const std::string& text);
    const std::string& GetRawText() const { return m_text; }
    // The display lines joined (the wrap's line breaks included).
    std::string GetText();
    // The first n display lines joined, followed by "..." when lines were left out.
    std::string GetFirstLines(int32_t count);
    // The last n display lines joined.
    std::string GetLastLines(int32_t count);
    // Display lines first .. end - 1 joined.
    std::string GetLineRange(int32_t first, int32_t end);
    // The display lines, laid out anew when the text changed.
    const std::vector<CTextLine>& GetLines();
    // The display text of line i without its "\n"; the raw text when the display text has no break.
    std::string GetLineText(int32_t line);
    // The number of "\n" in the display text: the index of the last display line.
    int32_t CountLineBreaks();
    int32_t GetLineCount() const { return m_lineCount; }
    // The raw character at the packed caret position (0 beyond the text).
    char GetCharAt(uint32_t caret);
    // The display lines of the text laid out to the box width.
    std::vector<CTextLine> Wrap(const std::string& text) const;

    // ---- Caret ----
    uint32_t GetCaret() const { return m_caretColumn | (static_cast<uint32_t>(m_caretLine) << 16); }
    void SetCaret(uint32_t caret);
    int32_t GetCaretColumn() const { return m_caretColumn; }
    int32_t GetCaretLine() const { return m_caretLine; }
    int32_t GetCaretLineLength() const { return m_caretLineLength; }
    // The caret's place in pixels within the box, packed: x after the caret's characters plus 3, y its
    // line times the line height (0 unless free height).
    uint32_t GetCaretPixelPosition();
    // The same with x measured on the given text (the masked line) over charsPerColumn characters for
    // each column of the caret (a mask's length), y always following the line.
    uint32_t GetCaretPixelPositionIn(const std::string& shown, int32_t charsPerColumn = 1);
    // (length of the caret's display line, last line index), packed.
    uint32_t EndPosition();
    // The raw-text position of a display position.
    int32_t LinePos(int32_t line, int32_t column);
    // Puts the caret at the display position of the raw-text position.
    void SetCaretFromTextPos(int32_t position);
    // Sizes in the fixed 16-pixel format, packed.
    uint32_t GetContentSize();
    uint32_t GetScrollOffset();

    // ---- Editing ----
    // Inserts at the caret (see the insertion rules in the source); the caret ends after the text.
    void InsertText(const std::string& text);
    // The editing keys of a key record.
    void HandleKey(const CKeyInput& key);
    void MoveLeft();
    void MoveRight();
    void MoveUp();
    void MoveDown();
    void MoveToLineEnd();
    void MoveToLineStart();
    void MoveToTextEnd();
    void MoveWordLeft();
    void MoveWordRight();
    void SelectLeft();
    void SelectRight();
    void SelectToLineStart();
    void DeleteBackward();
    void DeleteForward();
    bool HasSelection() const { return m_selectionActive; }
    const std::string& GetSelectedText() const { return m_selectionText; }
    void Copy();
    void Cut();
    void Paste();
    void DeleteSelection();

private:
    int32_t LineLength(int32_t line);
    bool CaretIsAtEnd();
    void StoreCaretLineLength() { m_caretLineLength = LineLength(m_caretLine); }
    void MarkDirty();
    void UpdateSelection();
    // The raw positions of the anchor and the caret, lower first.
    void SelectionRange(int32_t& first, int32_t& end);
    void RemoveRange(int32_t first, int32_t end);
    void RemoveAt(int32_t position);
    // The part of the text that may still go in under the maximum length.
    std::string Admit(const std::string& text) const;
    void NotifyChanged();
    int32_t Measure(const char* text, int32_t length) const;
    bool Fits(const char* text, int32_t length, int32_t limit) const;
    int32_t CharIndexAtX(const char* text, int32_t length, int32_t limit) const;
    std::string Join(int32_t first, int32_t end);

    std::vector<CTextEditListener*> m_listeners;
    std::string m_text;
    int16_t m_preferredColumn = 0;
    uint16_t m_caretColumn = 0;
    uint16_t m_caretLine = 0;
    int32_t m_lineCount = 1;
    int32_t m_caretLineLength = 0;
    uint16_t m_boxWidth = 256;
    uint16_t m_boxHeight = 64;
    bool m_insertMode = true;
    std::string m_selectionText;
    bool m_selectionActive = false;
    uint16_t m_anchorColumn = 0;
    uint16_t m_anchorLine = 0;
    std::string* m_clipboard;
    CFontTypeBase* m_font;
    // The caret pixel position and the caret and text revision it was computed for.
    uint32_t m_pixelCache = 0;
    uint32_t m_pixelCaret = 0xFFFFFFFFu;
    uint32_t m_pixelRevision = 0;
    uint32_t m_revision = 1;
    std::vector<char> m_blocked;
    bool m_multiLine = false;
    bool m_unlimited = true;
    bool m_freeHeight = true;
    bool m_singleLine = false;
    int32_t m_maxLines = -1;
    int32_t m_maxLength = DEFAULT_MAX_LENGTH;
    std::vector<CTextLine> m_lines;
    bool m_layoutEnabled = true;
    bool m_dirty = true;
};
