// select_event_option and the game's side of the event manager.
#include "source/application/eventcommands.h"

#include <ostream>
#include <string>
#include <utility>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keywords.h"
#include "source/application/gamestate.h"
#include "source/application/playerinfo.h"
#include "source/characters/character.h"
#include "source/effects/event.h"
#include "source/effects/eventoption.h"
#include "source/effects/eventtext.h"
#include "source/map/province.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

const char* const SOURCE = "eventcommands";

// Text for the log, which is plain: the renderer's colour codes ("\xA7" and the code byte) are left out
// and line breaks become spaces, so each option is one readable line.
std::string PlainText(const std::string& text) {
    std::string plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\xA7') {
            ++i;  // the code byte after it
        } else {
            plain += (c == '\n' || c == '\r') ? ' ' : c;
        }
    }
    return plain;
}

CGameEventHost::WindowHandler& WindowHandlerSlot() {
    static CGameEventHost::WindowHandler handler;
    return handler;
}

// The character an event on the scope is put to: the scope's valid character, else the owner of its
// province; null when neither is valid.
CCharacter* RecipientOf(const CEventScope& scope) {
    CCharacter* character = scope.GetCharacterField();
    if (character->IsValid()) return character;
    const CProvince* province = FindWorldProvince(scope.GetProvinceId());
    CCharacter* owner = province ? province->GetOwner() : nullptr;
    return owner && owner->IsValid() ? owner : nullptr;
}

// A copy that was never given is marked absent by its valid flag.
CEventScope AbsentScope() {
    CEventScope scope;
    scope.SetValid(false);
    return scope;
}

}  // namespace

// ---- select_event_option ----

const SCommandDeclaration& CSelectEventOptionCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CSelectEventOptionCommand::m_event>(TOKEN_EVENT),
        RecordField<&CSelectEventOptionCommand::m_option>(TOKEN_OPTION),
        RecordField<&CSelectEventOptionCommand::m_scope>(TOKEN_SCOPE),
        RecordField<&CSelectEventOptionCommand::m_root>(
            TOKEN_ROOT_SCOPE,
            [](const CPersistent& c) {
                return static_cast<const CSelectEventOptionCommand&>(c).HasRootCopy();
            }),
        RecordField<&CSelectEventOptionCommand::m_from>(
            TOKEN_FROM_SCOPE,
            [](const CPersistent& c) {
                return static_cast<const CSelectEventOptionCommand&>(c).HasFromCopy();
            }),
        RecordField<&CSelectEventOptionCommand::m_prev>(
            TOKEN_PREV_SCOPE,
            [](const CPersistent& c) {
                return static_cast<const CSelectEventOptionCommand&>(c).HasPrevCopy();
            }),
    };
    // Not recorded: a machine that joins later gets the world after the answer and must not run the
    // chosen option a second time.
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_SELECT_EVENT_OPTION, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS);
    return DECLARATION;
}

CSelectEventOptionCommand::CSelectEventOptionCommand()
    : m_root(AbsentScope()), m_from(AbsentScope()), m_prev(AbsentScope()) {
    Prepare();
}

CSelectEventOptionCommand::CSelectEventOptionCommand(const CEvent& event, const CEventScope& scope,
                                                     int32_t option)
    : m_option(option),
      m_scope(scope),
      m_root(scope.GetRoot()),
      m_from(scope.GetFrom()),
      m_prev(AbsentScope()) {
    m_event.SetId(event.GetId());
    if (&scope.GetPrev() != &scope) m_prev = scope.GetPrev();
    m_root.SetValid(true);
    m_from.SetValid(true);
    m_prev.SetValid(&scope.GetPrev() != &scope);
    Prepare();
}

CSelectEventOptionCommand::CSelectEventOptionCommand(const CSelectEventOptionCommand& other)
    : TDeclaredCommand(other),
      m_event(other.m_event),
      m_option(other.m_option),
      m_scope(other.m_scope),
      m_root(other.m_root),
      m_from(other.m_from),
      m_prev(other.m_prev) {
    Prepare();
}

void CSelectEventOptionCommand::Prepare() const {
    for (CEventScope* scope : {&m_scope, &m_root, &m_from, &m_prev}) scope->ResolveCharacterId();
    // The copies stand alone: their own links are never followed, and must not point into another order.
    for (CEventScope* copy : {&m_root, &m_from, &m_prev}) {
        copy->SetRoot(*copy);
        copy->SetFrom(*copy);
        copy->SetPrev(*copy);
    }
    m_scope.SetFrom(HasFromCopy() ? m_from : m_scope);
    m_scope.SetPrev(HasPrevCopy() ? m_prev : m_scope);
    m_scope.SetRoot(HasRootCopy() ? m_root : m_scope);
}

const CEvent* CSelectEventOptionCommand::FindOwnEvent() const {
    return dynamic_cast<const CEvent*>(FindById(m_event.GetId()));
}

void CSelectEventOptionCommand::LogRefusal(const std::string& reason, uint32_t category) const {
    Log(SOURCE, __LINE__, category) << "Refused select_event_option of event #" << GetEventNumber()
                                    << " option " << m_option << " from "
                                    << (GetSender() ? "machine " + std::to_string(GetMachineId())
                                                    : std::string("this machine"))
                                    << ": " << reason << std::endl;
}

bool CSelectEventOptionCommand::IsValidHere() const {
    Prepare();
    if (!FindOwnEvent()) {
        LogRefusal("no event #" + std::to_string(GetEventNumber()) + " is loaded");
        return false;
    }
    // A province scope (the null character) passes: its recipient is whoever owns the province now.
    const CCharacter* character = m_scope.GetCharacterField();
    if (character->IsValid() && !character->IsLiving()) {
        // A recipient who died after the option was chosen is part of play, not a fault: a game line.
        LogRefusal("character " + std::to_string(character->GetId().GetId()) + " has died", LOGCAT_GAME);
        return false;
    }
    // An option the event does not have, or whose conditions no longer hold (they may have changed
    // while the player's window was open), is refused on every machine, the host's own orders too.
    // Option -1 is the immediate block, which has no conditions.
    if (m_option >= 0 && !IsOfferedOption(*FindOwnEvent())) {
        LogRefusal("option " + std::to_string(m_option) + " is not offered");
        return false;
    }
    return true;
}

bool CSelectEventOptionCommand::IsOfferedOption(const CEvent& event) const {
    // Offered to the first recipient or to a further one of a major event: the order does not say which.
    return event.IsOptionPossible(m_scope, m_option, true) ||
           event.IsOptionPossible(m_scope, m_option, false);
}

bool CSelectEventOptionCommand::IsAllowedFrom(const SCommandSender& sender, std::string& reason) const {
    Prepare();
    const CEvent* event = FindOwnEvent();
    if (!event) {
        reason = "no event #" + std::to_string(GetEventNumber()) + " is loaded";
        return false;
    }
    if (m_option < 0) {
        reason = "only the host runs an immediate block";
        return false;
    }
    if (!IsOfferedOption(*event)) {
        reason = "option " + std::to_string(m_option) + " is not offered";
        return false;
    }
    CGameState* state = GetGameState();
    const CPlayerInfo* player = state ? FindPlayerRecord(*state, sender.machineId) : nullptr;
    const CCharacter* recipient = RecipientOf(m_scope);
    if (!player || !recipient || player->GetCharacterId().GetId() != recipient->GetId()) {
        reason = "its player does not hold the event's recipient";
        return false;
    }
    return true;
}

void CSelectEventOptionCommand::Execute() {
    Prepare();
    const CEvent* event = FindOwnEvent();
    if (!event) return;
    LogOption(*event);
    m_scope.RestartRandom();
    event->ExecuteOption(m_scope, m_option);
}

void CSelectEventOptionCommand::LogOption(const CEvent& event) {
    // The tooltip restarts from the same seed as the execution after it: it names what the option does.
    m_scope.RestartRandom();
    const std::string tooltip = PlainText(event.GetOptionTooltip(m_scope, m_option));
    const CEventOption* option = event.GetOption(m_option);
    // The option's own text, as the player reads it on its button: the line says which answer was given
    // also when its effects have no tooltip (flags and variables).
    const std::string text =
        option ? " \"" + PlainText(SetEventTextVariables(m_scope, option->GetName())) + "\"" : std::string();
    const CCharacter* recipient = RecipientOf(m_scope);
    Log(SOURCE, __LINE__, LOGCAT_GAME)
        << "Event #" << GetEventNumber() << " option " << m_option << " ("
        << (option ? option->GetName() : std::string("immediate")) << ")" << text << " for "
        << (recipient ? recipient->GetFullName() : std::string("nobody")) << ": " << tooltip << std::endl;
}

// ---- CGameEventHost ----

void CGameEventHost::SetWindowHandler(WindowHandler handler) { WindowHandlerSlot() = std::move(handler); }

CGameEventHost* CGameEventHost::GetInstance() {
    static CGameEventHost host;
    return &host;
}

void CGameEventHost::PostOptionOrder(const CEvent& event, const CEventScope& scope, int32_t option) {
    CGameState::PostCommand(new CSelectEventOptionCommand(event, scope, option));
}

void CGameEventHost::OpenEventWindow(const CEvent& event, const CEventScope& scope, bool isFirstRecipient) {
    // The in-game screen installs its window (with its sounds) here; a headless run only logs.
    if (WindowHandlerSlot()) {
        WindowHandlerSlot()(event, scope, isFirstRecipient);
        return;
    }
    Log(SOURCE, __LINE__, LOGCAT_GAME) << "Event window for event #" << event.GetNumber() << std::endl;
}
