/*
 * Carries out the script effects that fire an event by number, now or after a delay. Execute
 * prepares a new scope, looks the event up and tests its trigger, then either fires it through the
 * event manager or calls AddPending. The subclasses differ only in that last step, which queues
 * the event on a character or a province.
 */
#include "source/effects/eventeffects.h"

#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/effects/event.h"
#include "source/effects/eventmanager.h"
#include "source/effects/eventtext.h"
#include "source/effects/pendingevent.h"
#include "source/map/province.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

void CEventEffect::ReadField(CParser& parser, int keyId) {
    typedef CEventEffect E;
    // Each handler checks the value's form itself; other keys are passed over without a message.
    static const CKeyTable<E> KEYS(
        {{TOKEN_ID, KEY_ANY, [](E& e, CParser& p) { p.ReadInt(e.m_event); }},
         {TOKEN_DAYS, KEY_ANY, [](E& e, CParser& p) { p.ReadInt(e.m_days); }},
         {TOKEN_TOOLTIP, KEY_ANY, [](E& e, CParser& p) { p.ReadString(e.m_tooltip); }}},
        {KEY_IGNORED});
    KEYS.Dispatch(*this, parser, keyId);
}

std::string CEventEffect::GetTooltipLine(CEventScope& scope) const {
    if (m_tooltip.empty()) return SetEventTextVariables(scope, "DEFAULT_SENDEVENT_EVENTOPTION_TOOLTIP");
    return SetEventTextVariables(scope, m_tooltip) + "\n";
}

void CEventEffect::GetAffectedCharacters(CEventScope& scope, CAffectedCharacters& into) const {
    into.Add(scope.GetCharacter());
}

void CEventEffect::Execute(CEventScope& scope) const {
    // Drawn before the lookup, so an unknown or refused event also advances the generator; moving
    // it below the return would shift later draws.
    scope.Random();
    CEventScope fired(scope);
    fired.SetRoot(fired);
    fired.SetPrev(fired);
    // Read from the old scope because the new one's ROOT is already replaced: with ROOT A and
    // current character B, the event sees ROOT B and FROM A.
    fired.SetFrom(scope.GetRoot());
    const CEvent* event = FindEvent(m_event);
    if (!event || !event->IsTriggered(scope)) return;
    // Zero and negative days both fire at once, as first recipient, so the immediate block runs.
    if (m_days > 0) {
        AddPending(*event, scope, fired);
    } else {
        CEventManager::GetInstance()->FireEvent(*event, fired, true, false);
    }
}

void CCharacterEventEffect::AddPending(const CEvent& event, const CEventScope& scope,
                                       const CEventScope& fired) const {
    CCharacter* character = scope.GetCharacter();
    // With an invalid character the delayed event is dropped silently.
    if (character->IsValid())
        character->AddPendingEvent(std::make_unique<CPendingEvent>(event, fired, GetDays()));
}

void CProvinceEventEffect::AddPending(const CEvent& event, const CEventScope& scope,
                                      const CEventScope& fired) const {
    // A scope without a province (0) queues the event on the placeholder province, as it always has.
    const CWorldLists* lists = GetWorldLists();
    CProvince* province = lists ? lists->GetProvinceSlot(scope.GetProvinceId()) : nullptr;
    if (province) province->AddPendingEvent(std::make_unique<CPendingEvent>(event, fired, GetDays()));
}
