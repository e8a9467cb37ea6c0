// The order that runs an event's option (select_event_option) and the game's side of the event manager
// (who is host, who controls a character, where the orders go, the event window's hook).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/objectref.h"
#include "brennagardlib/session/declaredcommand.h"
#include "source/application/controlcommand.h"
#include "source/characters/eventscope.h"
#include "source/effects/eventhost.h"

class CEvent;

// select_event_option: every machine runs the option of the event on the scope, at the same point of
// the command sequence, with the scope's generator restarted from its seed. The host posts it for AI
// recipients; the event window posts it for the player. The copies of FROM, ROOT and PREV are written
// only when present (PREV only when it was another scope than the scope itself).
//
// Refused (logged, naming the sender): an event no longer loaded, a recipient who died, or an option
// the event does not have or whose conditions no longer hold (on every machine, the host's own orders
// too); from another machine also option -1 (the immediate block: the host's alone) and a recipient that
// is not the sender's player character (the host answers for the AI's characters).
class CSelectEventOptionCommand : public TDeclaredCommand<CSelectEventOptionCommand, CControlCommand> {
public:
    static const SCommandDeclaration& Declaration();
    // No event, option 0, no copies.
    CSelectEventOptionCommand();
    CSelectEventOptionCommand(const CEvent& event, const CEventScope& scope, int32_t option);
    CSelectEventOptionCommand(const CSelectEventOptionCommand& other);
    void Execute() override;

    int32_t GetEventNumber() const { return static_cast<int32_t>(m_event.GetId().GetId()); }
    int32_t GetOption() const { return m_option; }
    const CEventScope& GetScope() const { return m_scope; }
    bool HasFromCopy() const { return m_from.IsValid(); }
    bool HasRootCopy() const { return m_root.IsValid(); }
    bool HasPrevCopy() const { return m_prev.IsValid(); }

protected:
    bool IsValidHere() const override;
    bool IsAllowedFrom(const SCommandSender& sender, std::string& reason) const override;

private:
    // Resolves the characters of the scope and its copies and links the scope to the present copies
    // (to itself for the absent ones).
    void Prepare() const;
    // The event of the id, or null.
    const CEvent* FindOwnEvent() const;
    // True when the event has the option and its conditions hold for the scope.
    bool IsOfferedOption(const CEvent& event) const;
    // Logs a refusal with the sender ("this machine" for a local order).
    // In the error log unless another category is given.
    void LogRefusal(const std::string& reason, uint32_t category = LOGCAT_ERROR) const;
    // Logs the option about to run with its recipient and its tooltip on one line.
    void LogOption(const CEvent& event);

    CNamedObjectRef m_event;
    int32_t m_option = 0;
    // Mutable: the scope's links and pending character are settled when the order is checked or run.
    mutable CEventScope m_scope;
    mutable CEventScope m_root;
    mutable CEventScope m_from;
    mutable CEventScope m_prev;
};

// The game state's side of the event manager: installed while the application runs.
class CGameEventHost : public CEventHost {
public:
    // The player's event window: the in-game screen installs its own while it is current; a test may
    // install one that answers by posting the option order (CSelectEventOptionCommand). Null (a
    // headless run): the window is logged and nothing else happens.
    typedef std::function<void(const CEvent&, const CEventScope&, bool)> WindowHandler;
    static void SetWindowHandler(WindowHandler handler);
    // The one host of the application.
    static CGameEventHost* GetInstance();

    void PostOptionOrder(const CEvent& event, const CEventScope& scope, int32_t option) override;
    void OpenEventWindow(const CEvent& event, const CEventScope& scope, bool isFirstRecipient) override;
};
