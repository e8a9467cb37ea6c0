// CIdler: the interface state that does the work of a frame, and CNullIdler, the state that does nothing.
#pragma once

class CInputEvent;
class CKeyboardDevice;
class CMouseDevice;

// An interface state (the front end, the in-game screen, a tool). Exactly one is current; the main loop
// calls its Update once a frame, the window procedure queues the input records to it, and a switch of
// states deactivates the old one and initialises the new one.
class CIdler {
public:
    CIdler() = default;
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

    // The devices given to SetInputDevices; null before.
    CMouseDevice* GetMouse() const { return m_mouse; }
    CKeyboardDevice* GetKeyboard() const { return m_keyboard; }

protected:
    CMouseDevice* m_mouse = nullptr;
    CKeyboardDevice* m_keyboard = nullptr;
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
