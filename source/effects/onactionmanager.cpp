/*
 * Reads named lists of events from a script and fires them when the game reports the moment of
 * that name. GetInstance creates the one manager and hooks it up to the settlements and the
 * world's events; ReadFile then fills it, and DestroyInstance unhooks it before deleting it. A
 * report arrives through those hooks, is turned into a scope where it only has a character or a
 * province, and ends in Fire. Fire tries the list's fixed events first and then draws at most one
 * from the weighted ones. Lists hold event numbers, which are looked up at each firing.
 */
#include "source/effects/onactionmanager.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <utility>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "source/characters/eventscope.h"
#include "source/effects/event.h"
#include "source/effects/eventmanager.h"
#include "source/map/settlement.h"
#include "source/world/worldcontext.h"
#include "source/world/worldevents.h"

namespace {

const char* const SOURCE = "onaction";

COnActionManager* g_instance = nullptr;

// Fires the event of the number when it exists and its trigger holds on the scope.
void FireIfTriggered(int32_t number, CEventScope& scope) {
    // A number without an event is passed over silently, so a list may name events that are not
    // loaded.
    const CEvent* event = FindEvent(number);
    if (event && event->IsTriggered(scope))
        CEventManager::GetInstance()->FireEvent(*event, scope, true, false);
}

// The key of a random entry as a whole decimal number; false for any other text or one out of range.
bool ReadIntText(const std::string& text, int32_t& value) {
    // An empty text needs its own test: strtol would stop at once on the terminator and the text
    // would pass as 0.
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // The end pointer must have reached the terminator, so "12a" is refused. The explicit range
    // test matters where long has 64 bits, because strtol then takes values beyond 32 bits without
    // setting errno.
    if (errno != 0 || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

}  // namespace

// ---- COnActionList ----

void COnActionList::ReadField(CParser& parser, int keyId) {
    typedef COnActionList L;
    // Other keys are passed over without a message.
    static const CKeyTable<L> KEYS(
        {{TOKEN_EVENTS, KEY_ANY, [](L& l, CParser& p) { p.ReadIntList(l.m_events); }},
         {TOKEN_RANDOM_EVENTS, KEY_BLOCK, &L::ReadRandomEvents}},
        KEY_IGNORED);
    KEYS.Dispatch(*this, parser, keyId);
}

// Reads entries of the form weight = event, the weight being the key. Several `random_events`
// blocks in one list add up, since both the entries and the total only grow.
void COnActionList::ReadRandomEvents(CParser& parser) {
    while (!parser.AtBlockEnd()) {
        parser.Next();
        int32_t weight = 0;
        int32_t event = 0;
        if (!parser.ExpectScalarValue()) continue;
        if (!ReadIntText(parser.GetKeyToken().GetText(), weight) || !parser.ReadInt(event) || weight < 0) {
            // A weight that is no whole number at or above 0 would make the draw meaningless.
            parser.AddError("Malformed", parser.GetKeyToken().GetText());
            // A refused entry leaves the total and the entries untouched, and reading goes on with
            // the next one.
            continue;
        }
        // The total must stay the sum of the stored weights, as Fire draws below it and
        // PickRandomEvent counts it down again.
        m_totalWeight += weight;
        m_randomEvents.push_back({event, weight});
    }
    parser.ConsumeBlockEnd();
}

// Takes each weight off the draw until it falls below 0. With weights 10, 20 and 70 a draw of 15
// leaves 5 after the first entry and -15 after the second, so the second is picked. An entry of
// weight 0 can't turn the rest negative and is never picked by a draw from 0 up.
int32_t COnActionList::PickRandomEvent(int32_t draw) const {
    int32_t rest = draw;
    for (const SRandomEvent& entry : m_randomEvents) {
        rest -= entry.m_weight;
        if (rest < 0) return entry.m_event;
    }
    return -1;
}

// ---- COnActionManager ----

namespace {

// The on-actions as the live objects fire them, registered while the lists exist.
class COnActionEvents final : public CWorldEvents {
public:
    void Fire(const std::string& name, CEventScope& scope) override {
        if (COnActionManager* manager = COnActionManager::GetExisting()) manager->Fire(name, scope);
    }
    void FireForCharacter(const std::string& name, CCharacter* character, uint32_t seed) override {
        COnActionManager::FireForCharacter(name, character, seed);
    }
};

// Has static storage because the world keeps using its address after GetInstance has returned.
COnActionEvents g_onActionEvents;

}  // namespace

COnActionManager* COnActionManager::GetInstance() {
    if (!g_instance) {
        g_instance = new COnActionManager;
        // The castles and the live objects fire the on-actions while the lists exist.
        CSettlement::SetOnActionFirer(&COnActionManager::FireForProvince);
        SetWorldEvents(&g_onActionEvents);
    }
    return g_instance;
}

COnActionManager* COnActionManager::GetExisting() { return g_instance; }

void COnActionManager::DestroyInstance() {
    // The hooks go first, so that nothing is fired through them into a manager being deleted. A
    // later GetInstance builds an empty manager and sets them again.
    CSettlement::SetOnActionFirer(nullptr);
    SetWorldEvents(nullptr);
    delete g_instance;
    g_instance = nullptr;
}

void COnActionManager::ReadFile(CParser& parser) {
    while (parser.NextTopLevelStatement()) {
        if (!parser.IsBlockStatement()) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "On-action '" << parser.GetKeyToken().GetText() << "' is not a block in "
                << parser.GetFileName() << ", line " << parser.GetLineNumber() << std::endl;
            parser.SkipValue();
            continue;
        }
        auto list = std::make_unique<COnActionList>(parser.GetKeyToken().GetText());
        parser.ReadObject(*list);
        // The list is registered even when its block had errors, with whatever could be read. The
        // move leaves `list` empty, so it must not be used after this.
        Register(std::move(list));
        if (!parser.IsOk()) parser.LogErrors(SOURCE, __LINE__);
    }
    if (!parser.IsOk()) parser.LogErrors(SOURCE, __LINE__);
    int32_t position = 0;
    for (const COnActionList* list : GetObjects()) {
        Log(SOURCE, __LINE__, LOGCAT_SETUP) << "ActionList #" << position++ << " tag = " << list->GetName()
                                            << " random events = " << list->GetRandomEvents().size()
                                            << " events = " << list->GetEvents().size() << std::endl;
    }
}

void COnActionManager::Fire(const std::string& name, CEventScope& scope) {
    const COnActionList* list = Find(name);
    if (!list) return;
    for (int32_t number : list->GetEvents()) FireIfTriggered(number, scope);
    // Without weights there is nothing to draw, and the remainder below would divide by 0.
    if (list->GetTotalWeight() <= 0) return;
    const int32_t draw = GetGameRandom(32, 12) % list->GetTotalWeight();
    // The draw comes after the fixed events have fired, so random numbers they use up come before
    // it. Moving it would change the outcome for the same generator state.
    const int32_t number = list->PickRandomEvent(draw);
    if (number >= 0) FireIfTriggered(number, scope);
}

void COnActionManager::FireForCharacter(const std::string& name, CCharacter* character, uint32_t seed) {
    if (!g_instance || !character) return;
    CEventScope scope(seed);
    if (const CWorldContext* world = GetWorldContext()) scope.SetDate(world->GetDate());
    scope.SetCharacter(character);
    g_instance->Fire(name, scope);
}

// The scope carries a province and no character. The number isn't checked here, so the triggers
// and effects have to cope with one that names no province.
void COnActionManager::FireForProvince(const std::string& name, int32_t provinceId, uint32_t seed) {
    if (!g_instance) return;
    CEventScope scope(seed);
    if (const CWorldContext* world = GetWorldContext()) scope.SetDate(world->GetDate());
    scope.SetProvince(provinceId);
    g_instance->Fire(name, scope);
}
