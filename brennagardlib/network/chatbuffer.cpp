// CChatBuffer: keeping chat lines, telling listeners and feeding the output element.
#include "brennagardlib/network/chatbuffer.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "brennagardlib/script/chatrecord.h"

CChatOutput::~CChatOutput() = default;

CChatListener::~CChatListener() = default;

CChatBuffer::CChatBuffer(CChatOutput* output, const CId& id) : CIdHolder(id), m_output(output) {
    if (m_output) m_output->SetLineLimit(LINE_LIMIT);
}

CChatBuffer::~CChatBuffer() = default;

void CChatBuffer::AddLine(const CChatRecord& line) { AddLine(std::unique_ptr<CChatRecord>(line.Clone())); }

void CChatBuffer::AddLine(std::unique_ptr<CChatRecord> line) {
    if (!line) return;
    // Bounded: the lines of a setup chat that stays open for hours (or one flooded by a peer) would
    // otherwise grow without end.
    if (m_lines.size() >= KEPT_LINES)
        m_lines.erase(m_lines.begin(), m_lines.begin() + (m_lines.size() - KEPT_LINES + 1));
    m_lines.push_back(std::move(line));
    const CChatRecord& kept = *m_lines.back();
    // A listener may remove itself or another while being told: the list is copied first.
    const std::vector<CChatListener*> listeners = m_listeners;
    for (CChatListener* listener : listeners) {
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
            listener->OnChatLine(kept);
    }
}

void CChatBuffer::AppendText(const std::string& text) {
    if (!m_atStart && m_output) m_output->AddText("\n");
    m_atStart = false;
    if (m_output) m_output->AddText(text);
}

void CChatBuffer::AddListener(CChatListener* listener) {
    if (listener) m_listeners.push_back(listener);
}

void CChatBuffer::RemoveListener(CChatListener* listener) {
    const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found != m_listeners.end()) m_listeners.erase(found);
}

void CChatBuffer::PassDisplayValue(int32_t value) {
    if (m_output) m_output->SetDisplayValue(value);
}
