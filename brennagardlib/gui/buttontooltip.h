// CButtonTooltip: the tooltip box of a button and the clock that times the mouse's rest on it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CClock;
class CGui;
class CTextBox;

// The box is an element of the GUI's own (made hidden, registered with the GUI, closed with the button);
// the clock comes from the platform services, so tests drive it. While the mouse rests on the button,
// the box shows the tooltip text from half a second on and the delayed text from two seconds on.
class CButtonTooltip {
public:
    // The offset of the box from the button's position.
    static constexpr int32_t OFFSET_X = 30;
    static constexpr int32_t OFFSET_Y = 10;
    // The rest, in seconds, after which the texts show.
    static constexpr double SHOW_AFTER = 0.5;
    static constexpr double DELAYED_AFTER = 2.0;

    // A box for the text box type name unless it is empty or "NOTOOLTIP"; the texts are localised.
    CButtonTooltip(CGui* gui, const std::string& boxName, const std::string& text,
                   const std::string& delayedText, uint32_t position);
    ~CButtonTooltip();
    CButtonTooltip(const CButtonTooltip&) = delete;
    CButtonTooltip& operator=(const CButtonTooltip&) = delete;

    // One frame of rest on the button at the position: starts the clock when it reads 0, then shows
    // the text after SHOW_AFTER and the delayed text from DELAYED_AFTER on.
    void Rest(uint32_t position);
    // Hides the box and stops the clock (the mouse left, or the button is pressed or disabled).
    void Stop();
    // Hides the box only.
    void HideBox();
    // Moves the box to the position plus the offset.
    void MoveTo(uint32_t position);
    // Hides and closes the box; the GUI deletes it.
    void Close();

    // The box, or null when the button has none.
    CTextBox* GetBox() const { return m_box; }
    CClock* GetClock() const { return m_clock.get(); }
    const std::string& GetText() const { return m_text; }
    const std::string& GetDelayedText() const { return m_delayedText; }

private:
    CTextBox* m_box = nullptr;
    std::unique_ptr<CClock> m_clock;
    std::string m_text;
    std::string m_delayedText;
};
