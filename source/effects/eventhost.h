// CEventHost: what the event manager needs of the running game's commands and interface: the option
// orders and the event window.
#pragma once

#include <cstdint>

class CEvent;
class CEventScope;

// The game state implements it and installs it while its game runs (CEventManager::SetHost); tests
// install their own to see the orders and windows. Without a host no option is chosen and no window
// opens: the immediate block and major events still run. Whether this machine is the host and who plays
// a character are the world services' answers (sessionrole.h, worldplayers.h).
class CEventHost {
public:
    virtual ~CEventHost() = default;

    // Posts the order that runs the option of the event on the scope on every machine.
    virtual void PostOptionOrder(const CEvent& event, const CEventScope& scope, int32_t option) = 0;
    // The player's event window for (event, scope, is first recipient), unless the screen already holds
    // this event: until the in-game interface exists, a stub that a test or player answers by posting
    // the option order.
    virtual void OpenEventWindow(const CEvent& event, const CEventScope& scope, bool isFirstRecipient) = 0;
};
