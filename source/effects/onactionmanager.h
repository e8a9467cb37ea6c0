// COnActionManager: the on-action lists of "on_actions.txt": for each named moment of the game, the
// events fired whenever their conditions hold and a weighted list from which one event is drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/namedregistry.h"
#include "brennagardlib/script/persistent.h"

class CCharacter;
class CEventScope;
class CParser;

// One named list. Event numbers are looked up when the list fires, so a list never holds a pointer to
// an event and a reload of the events leaves nothing dangling.
class COnActionList : public CDefinitionReader {
public:
    struct SRandomEvent {
        int32_t m_event;
        int32_t m_weight;
    };

    explicit COnActionList(const std::string& name) : m_name(name) {}

    // `events` = { n n ... } and `random_events` = { weight = n ... }; other keys are passed over.
    void ReadField(CParser& parser, int keyId) override;

    // The event number of the random list that the draw (0 .. total weight - 1) falls on; -1 for a
    // draw outside the weights.
    int32_t PickRandomEvent(int32_t draw) const;

    const std::string& GetName() const { return m_name; }
    int32_t GetTotalWeight() const { return m_totalWeight; }
    const std::vector<SRandomEvent>& GetRandomEvents() const { return m_randomEvents; }
    const std::vector<int32_t>& GetEvents() const { return m_events; }

private:
    void ReadRandomEvents(CParser& parser);

    int32_t m_totalWeight = 0;
    std::string m_name;
    std::vector<SRandomEvent> m_randomEvents;
    std::vector<int32_t> m_events;
};

// A singleton: GetInstance creates it on first use. Main thread only.
class COnActionManager : public CNamedRegistry<COnActionList> {
public:
    static COnActionManager* GetInstance();
    // The manager when it was created, else null.
    static COnActionManager* GetExisting();
    static void DestroyInstance();

    // Reads the whole file: each top-level key with a block is a new list of that name (a name read
    // twice is kept twice; the later one is found). A key without a block is logged with file and line
    // and skipped. Logs one Setup line per list at the end.
    void ReadFile(CParser& parser);
    // Fires the named list on the scope (used unchanged): every event of `events` whose trigger holds,
    // then one event drawn from `random_events` (one draw of the shared generator whenever the weights
    // add up to more than 0) when its trigger holds. An unknown name fires and draws nothing.
    void Fire(const std::string& name, CEventScope& scope);
    // The callers' shorthand: a scope of the character (or of the province) with the seed and the
    // world's date, fired when the manager exists (nothing, and no draw, before the on-actions are read).
    static void FireForCharacter(const std::string& name, CCharacter* character, uint32_t seed);
    static void FireForProvince(const std::string& name, int32_t provinceId, uint32_t seed);

private:
    COnActionManager() = default;
};
