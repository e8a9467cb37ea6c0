// CMessageLog: the scrolling list of past messages.
#include "source/ingame/messagelog.h"

#include <algorithm>

#include "brennagardlib/session/messagevalue.h"

CMessageLog::CMessageLog(int32_t lineWidth, int32_t rowsShown)
    : m_lineWidth(std::max(1, lineWidth)), m_rowsShown(std::max(1, rowsShown)) {}

CMessageLog::~CMessageLog() = default;

std::deque<std::string> CMessageLog::Wrap(const std::string& text, int32_t width) {
    const size_t limit = static_cast<size_t>(std::max(1, width));
    std::deque<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t newline = text.find('\n', start);
        std::string piece =
            text.substr(start, newline == std::string::npos ? std::string::npos : newline - start);
        // Cut the piece at the last blank within the limit, or at the limit when it has none.
        while (piece.size() > limit) {
            size_t cut = piece.rfind(' ', limit);
            if (cut == std::string::npos || cut == 0) cut = limit;
            lines.push_back(piece.substr(0, cut));
            piece.erase(0, piece[cut] == ' ' ? cut + 1 : cut);
        }
        lines.push_back(piece);
        if (newline == std::string::npos) break;
        start = newline + 1;
    }
    return lines;
}

int32_t CMessageLog::MaxScroll() const { return std::max(0, GetCount() - m_rowsShown); }

void CMessageLog::SetScrollPosition(int32_t position) { m_scroll = std::clamp(position, 0, MaxScroll()); }

void CMessageLog::Add(std::unique_ptr<CMessageValue> message) {
    if (!message) return;
    const int32_t previous = m_scroll;
    const int32_t before = GetCount();
    for (std::string& line :
         m_wrap ? m_wrap(message->GetLogText()) : Wrap(message->GetLogText(), m_lineWidth)) {
        m_entries.push_back(SEntry{std::move(line), std::unique_ptr<CMessageValue>(message->Clone())});
    }
    // A player who scrolled up to older lines keeps his place; one who saw the last line sees the newest
    // one now, however many lines the message brought.
    m_scroll = previous + m_rowsShown < before ? previous : MaxScroll();
    Trim();
}

void CMessageLog::Trim() {
    if (GetCount() <= MAX_ENTRIES) return;
    const bool atEnd = m_scroll + m_rowsShown >= GetCount();
    m_entries.pop_front();
    m_scroll = atEnd ? MaxScroll() : std::max(0, m_scroll - 1);
}

void CMessageLog::Click(int32_t index) {
    if (index < 0 || index >= GetCount()) return;
    m_entries[static_cast<size_t>(index)].message->OnClick();
}

const CMessageValue* CMessageLog::GetMessage(int32_t index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_entries[static_cast<size_t>(index)].message.get();
}

void CMessageLog::Toggle() {
    if (m_toggledThisFrame) return;
    m_shown = !m_shown;
    m_toggledThisFrame = true;
}
