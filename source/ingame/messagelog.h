// CMessageLog: the scrolling list of past messages in the toolpane of the in-game screen.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

class CMessageValue;

// The lines of the message log. A message's log text is wrapped into lines of at most the line width;
// every line is an entry holding its own copy of the message, so a click on any of them runs the same
// click action. The log keeps at most MAX_ENTRIES: each Trim drops the oldest one, so a message of
// several lines is trimmed over the following frames. The scroll position is the first row shown.
class CMessageLog {
public:
    static constexpr int32_t MAX_ENTRIES = 100;

    struct SEntry {
        std::string text;
        std::unique_ptr<CMessageValue> message;
    };

    // lineWidth: characters per line (at least 1); rowsShown: the rows the list shows at once.
    explicit CMessageLog(int32_t lineWidth = 60, int32_t rowsShown = 8);
    ~CMessageLog();

    // Appends the message's lines (it takes the message over), keeps a player who scrolled up at his
    // place (else scrolls to the end), then trims once.
    void Add(std::unique_ptr<CMessageValue> message);
    // Removes the oldest entry when more than MAX_ENTRIES are held.
    void Trim();
    // Runs the click action of the entry (an index past the entries is ignored).
    void Click(int32_t index);
    // The message of the entry, for opening its type's settings (null past the entries).
    const CMessageValue* GetMessage(int32_t index) const;

    int32_t GetCount() const { return static_cast<int32_t>(m_entries.size()); }
    const SEntry& GetEntry(int32_t index) const { return m_entries[static_cast<size_t>(index)]; }
    int32_t GetScrollPosition() const { return m_scroll; }
    void SetScrollPosition(int32_t position);
    int32_t GetRowsShown() const { return m_rowsShown; }
    // The log is shown (the toolpane maximised); Toggle flips it at most once per frame.
    bool IsShown() const { return m_shown; }
    void Toggle();
    // The frame is over: the next Toggle counts again.
    void EndFrame() { m_toggledThisFrame = false; }

    // The text cut at blanks into lines of at most `width` characters (a longer word is cut); every
    // newline starts a line, empty pieces kept.
    static std::deque<std::string> Wrap(const std::string& text, int32_t width);
    // The wrap the log's window gives it: its lines in pixels of the rows' font, as wide as a row shows
    // them. Without one the log wraps at the line width in characters.
    using LineWrap = std::function<std::deque<std::string>(const std::string& text)>;
    void SetLineWrap(LineWrap wrap) { m_wrap = std::move(wrap); }

private:
    int32_t MaxScroll() const;

    std::deque<SEntry> m_entries;
    int32_t m_lineWidth;
    LineWrap m_wrap;
    int32_t m_rowsShown;
    int32_t m_scroll = 0;
    bool m_shown = true;
    bool m_toggledThisFrame = false;
};
