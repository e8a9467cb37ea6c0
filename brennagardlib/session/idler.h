// CIdler: the interface state that does the work of a frame, and CNullIdler, the state that does nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/core/tooltip.h"

class CGuiElement;
class CInputEvent;
class CTooltipBox;
class CKeyboardDevice;
class CMouseDevice;

// An interface state (the front end, the in-game screen, a tool). Exactly one is current; the main loop
// calls its Update once a frame, the window procedure queues the input records to it, and a switch of
// states deactivates the old one and initialises the new one.
class CIdler {
public:
    CIdler();
    virtual ~CIdler();
    CIdler(const CIdler&) = delete;
    CIdler& operator=(const CIdler&) = delete;

    // One frame of the state; executeCommands true lets it execute the session's pending commands.
    virtual void Update(bool executeCommands) = 0;
    // Stores the application's input devices (not owned).
    virtual void SetInputDevices(CMouseDevice* mouse, CKeyboardDevice* keyboard);
    // The state becomes current.
    virtual void Init() = 0;
    // The state stops being current.
    virtual void Deactivate() = 0;
    // Takes a copy of the input record, handled in the next Update.
    virtual void QueueInputEvent(const CInputEvent& event) = 0;
    // Recomputes which provinces the player sees (the in-game screen; nothing elsewhere). The game
    // calls it when a game starts and after every day.
    virtual void UpdateFogOfWar() {}

    // ---- Tooltips ----
    // The tooltip of whatever lies under the pointer: the element, or the map when it is null. The
    // default has none.
    virtual CTooltip BuildTooltip(float x, float y, CGuiElement* element);
    // A tooltip text as shown: expanded through the tooltip's text-scope context when it has one (the
    // game's states); the text itself by default.
    virtual std::string ExpandTooltipText(const CTooltip& tooltip, const std::string& text) const;
    // Seconds of the state's frame clock.
    virtual double GetFrameClock() const { return 0.0; }
    // The box the state shows its tooltips in (owned); null: no tooltips are shown.
    void SetTooltipBox(std::unique_ptr<CTooltipBox> box);
    CTooltipBox* GetTooltipBox() const { return m_tooltipBox.get(); }
    // Once a frame: the tooltip of what lies under the pointer, its title at once and its text after
    // the pointer has rested for more than a second, laid out again only when the text changed, and the
    // box placed at the tooltip's anchor inside the screen.
    void UpdateTooltip();
    // The text the box shows ("" while hidden), and where the last frame put the box.
    const std::string& GetShownTooltip() const { return m_shownTooltip; }
    int32_t GetTooltipX() const { return m_tooltipX; }
    int32_t GetTooltipY() const { return m_tooltipY; }
    // The separator between a tooltip's title and its text.
    static constexpr const char* TOOLTIP_SEPARATOR = "\xA7!\n--------------\n";
    // Forgets the pointer's last position and rest (process-wide, shared by the states; for tests).
    static void ResetTooltipRest();

    // The devices given to SetInputDevices; null before.
    CMouseDevice* GetMouse() const { return m_mouse; }
    CKeyboardDevice* GetKeyboard() const { return m_keyboard; }

protected:
    CMouseDevice* m_mouse = nullptr;
    CKeyboardDevice* m_keyboard = nullptr;

private:
    std::unique_ptr<CTooltipBox> m_tooltipBox;
    std::string m_shownTooltip;
    // Compared only, never dereferenced.
    const CGuiElement* m_tooltipElement = nullptr;
    int32_t m_tooltipX = 0;
    int32_t m_tooltipY = 0;
};

// The state the application starts with: it ignores frames and input until the first real state
// replaces it.
class CNullIdler : public CIdler {
public:
    // Nothing.
    void Update(bool) override {}
    // Nothing.
    void Init() override {}
    // Nothing.
    void Deactivate() override {}
    // Drops the record.
    void QueueInputEvent(const CInputEvent&) override {}
};
