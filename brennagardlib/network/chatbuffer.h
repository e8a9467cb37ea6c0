// CChatBuffer: the per-screen holder of chat lines, which chat messages and writetochatbuffer fill.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/id.h"

class CChatRecord;

// The screen element that shows a chat buffer (a text element of the game setup screen or of the lobby
// channel window); the screens adapt their element to it.
class CChatOutput {
public:
    virtual ~CChatOutput();
    // The most lines the element keeps.
    virtual void SetLineLimit(int32_t lines) = 0;
    // Adds text at the end.
    virtual void AddText(const std::string& text) = 0;
    // Hands the element a display value chosen by the screen that owns the buffer.
    virtual void SetDisplayValue(int32_t value) = 0;
};

// Told of every line a chat buffer receives.
class CChatListener {
public:
    virtual ~CChatListener();
    virtual void OnChatLine(const CChatRecord& line) = 0;
};

// The chat lines of one screen, registered under the id it is given so that commands from every machine
// find it. Lines come in as records (AddLine, from chatmessage) or as text (AppendText, from
// writetochatbuffer).
class CChatBuffer : public CIdHolder {
public:
    // The most lines the output element keeps.
    static constexpr int32_t LINE_LIMIT = 250;
    // The most line records the buffer keeps, as the lobby's chat window does; the oldest go first.
    static constexpr size_t KEPT_LINES = 500;

    // The buffer of the output element (may be null), registered under the id; sets the element's line
    // limit.
    CChatBuffer(CChatOutput* output, const CId& id);
    ~CChatBuffer() override;
    CChatBuffer(const CChatBuffer&) = delete;
    CChatBuffer& operator=(const CChatBuffer&) = delete;

    // Keeps a copy of the line (dropping the oldest beyond KEPT_LINES) and tells every listener of the
    // copy, in the order they were added.
    void AddLine(const CChatRecord& line);
    // Keeps the line itself (null adds nothing) and tells every listener of it.
    void AddLine(std::unique_ptr<CChatRecord> line);
    // Shows the text on a line of its own: every text but the first starts with "\n".
    void AppendText(const std::string& text);

    // Listeners are not owned; one added twice is told twice.
    void AddListener(CChatListener* listener);
    void RemoveListener(CChatListener* listener);

    // The lines received, in order of arrival.
    const std::vector<std::unique_ptr<CChatRecord>>& GetLines() const { return m_lines; }
    CChatOutput* GetOutput() const { return m_output; }

    // The display value the owning screen may change (5 at construction), and a value handed on to
    // the output element.
    int16_t GetDisplayValue() const { return m_displayValue; }
    void SetDisplayValue(int16_t value) { m_displayValue = value; }
    void PassDisplayValue(int32_t value);

private:
    CChatOutput* m_output;
    bool m_atStart = true;
    std::vector<std::unique_ptr<CChatRecord>> m_lines;
    std::vector<CChatListener*> m_listeners;
    int16_t m_displayValue = 5;
};
