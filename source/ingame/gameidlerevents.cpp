// CGameIdler's event windows: opening one per pending event, the pending-event list, and the tooltips
// of the windows' elements.
#include <ostream>
#include <string>

#include "brennagardlib/core/clock.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/gui/guielement.h"
#include "source/characters/character.h"
#include "source/characters/characterstypes.h"
#include "source/characters/eventscope.h"
#include "source/effects/event.h"
#include "source/ingame/eventwindow.h"
#include "source/ingame/gameidler.h"

namespace {

// The character of a portrait's name: "<id>_45" on a main or FROM portrait, "EVENTPORTRAIT_<id>" on a
// strip's; null for any other name or an id of no character.
CCharacter* PortraitCharacter(const CGuiElement& element) {
    const std::string& tag = element.GetOwnerTag();
    const std::string prefix = "EVENTPORTRAIT_";
    std::string digits;
    // A starts-with test: a tag shorter than the prefix compares unequal and falls to the name
    // check below.
    if (tag.compare(0, prefix.size(), prefix) == 0) {
        digits = tag.substr(prefix.size());
    } else {
        const std::string type = element.GetName();
        if (type != "EventWindowMainCharPortrait" && type != "EventWindowFromCharPortrait") return nullptr;
        const std::string& name = element.GetOwnName();
        // Split at the first underscore, and the rest must be exactly "45": "1203_45" gives 1203,
        // while "12_3_45" gives null.
        const size_t split = name.find('_');
        if (split == std::string::npos || name.substr(split + 1) != "45") return nullptr;
        digits = name.substr(0, split);
    }
    // Nine digits at most, so the largest value, 999999999, fits the 32-bit id. Together with the
    // other two tests this also keeps std::stoul from throwing.
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return nullptr;
    auto* character = dynamic_cast<CCharacter*>(
        FindById(CId(ID_TYPE_CHARACTER, static_cast<uint32_t>(std::stoul(digits)))));
    return IsValidCharacter(character) ? character : nullptr;
}

}  // namespace

// An event that is already pending gets no second window and no sound. This method adds no pending
// entry itself.
void CGameIdler::OpenEventWindow(const CEvent& event, const CEventScope& scope, bool directRecipient) {
    if (IsEventPending(event)) return;
    PlayInterfaceSound("historical_event");
    AddPopup(new CEventWindow(*this, event, scope, directRecipient));
}

// The scope is copied, so the caller's may go away, but the event is kept by address and must
// outlive its entry. Duplicates are not checked here.
void CGameIdler::AddPendingEvent(const CEvent& event, const CEventScope& scope) {
    m_pendingEvents.push_back({&event, std::make_unique<CEventScope>(scope)});
}

// Removes the first entry with this address and returns at once, since the erase invalidates the
// iterator. The entry's scope is destroyed with it.
void CGameIdler::RemovePendingEvent(const CEvent& event) {
    for (auto it = m_pendingEvents.begin(); it != m_pendingEvents.end(); ++it) {
        if (it->event == &event) {
            m_pendingEvents.erase(it);
            return;
        }
    }
}

bool CGameIdler::IsEventPending(const CEvent& event) const { return GetPendingEventScope(event) != nullptr; }

// The pointer belongs to the entry and is valid until RemovePendingEvent drops it. Null means not
// pending, which is all that IsEventPending asks.
const CEventScope* CGameIdler::GetPendingEventScope(const CEvent& event) const {
    for (const SPendingEvent& entry : m_pendingEvents) {
        if (entry.event == &event) return entry.scope.get();
    }
    return nullptr;
}

CTooltip CGameIdler::GetEventTooltip(const CGuiElement* element) const {
    CTooltip tooltip;
    if (!element) return tooltip;
    // An option button: "<event>_<option>" for the scope of its event's entry.
    if (element->GetName().compare(0, 17, "EventOptionButton") == 0) {
        const std::string& name = element->GetOwnName();
        const int32_t option = CEventWindow::OptionOfName(name);
        for (const SPendingEvent& entry : m_pendingEvents) {
            // Rebuilds the name from each entry and compares: event 7200 with option 1 matches
            // "7200_1".
            if (option < 0 || std::to_string(entry.event->GetNumber()) + "_" + std::to_string(option) != name)
                continue;
            // Works on a copy, so that restarting the random state leaves the pending entry's
            // scope as it was.
            CEventScope scope(*entry.scope);
            scope.RestartRandom();
            tooltip.GetText() = entry.event->GetOptionTooltip(scope, option);
            return tooltip;
        }
        return tooltip;
    }
    if (const CCharacter* character = PortraitCharacter(*element))
        tooltip.GetTitle() = character->GetFullName();
    return tooltip;
}

double CGameIdler::GetClockSeconds() const { return m_clock.GetTime(); }

CDate CGameIdler::GetGameDate() const {
    CDate date;
    m_host.GetDate(date);
    return date;
}
