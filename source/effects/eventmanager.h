// CEventManager: owns every event, reads the event files, runs the daily event pulse and fires an event
// for its recipient (immediate block, the AI's choice or the player's window, major events).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CCharacter;
class CEvent;
class CEventHost;
class CEventScope;
class CParser;

// The event with the number, or null when no event carries it.
CEvent* FindEvent(int32_t number);

// A singleton: GetInstance creates it on first use, DestroyInstance deletes it with its events. Main
// thread only: the pulse runs inside the daily update, outside its parallel passes.
class CEventManager {
public:
    // The most counters the statistics keep: further event numbers are not counted (each counter stops
    // at the largest 32-bit value).
    static constexpr size_t MAX_COUNTERS = 65536;

    static CEventManager* GetInstance();
    // The manager when it was created, else null (creates nothing).
    static CEventManager* GetExisting();
    static void DestroyInstance();

    CEventManager(const CEventManager&) = delete;
    CEventManager& operator=(const CEventManager&) = delete;
    ~CEventManager();

    // Reads every "*.txt" of the events directories: the game's files whose lower-cased name no mod file
    // has, then the mod's, each group in ascending order of the lower-cased name.
    void LoadEvents();
    // Reads the entries of one event file (ReadEventFile) and files each event in its list by kind and
    // is_triggered_only.
    void ReadFile(CParser& parser);
    // Deletes every event and empties the lists. What still refers to an event does so by number and
    // finds nothing afterwards (or the new event of that number after a reload).
    void Clear();
    // Clear, then LoadEvents (the console's "reload events").
    void Reload();

    // The daily pulse: one slice of the living characters and of the provinces (every 28th, by the day
    // of the year), their events' filters, triggers and chances for 28 days, with one draw of the shared
    // generator for each candidate.
    void DailyPulse();
    // Fires the event on the scope (see the file comment); a scope with no recipient does nothing.
    void FireEvent(const CEvent& event, CEventScope& scope, bool isFirstRecipient, bool consoleOnly);
    // The pulse's slice of a date in hours: 0..27, the same for the last day of a year and the next.
    static int32_t GetSlice(int64_t hours);

    // The session and interface side (not owned; null: none).
    void SetHost(CEventHost* host) { m_host = host; }
    CEventHost* GetHost() const { return m_host; }

    const std::vector<std::unique_ptr<CEvent>>& GetCharacterEvents() const { return m_characterEvents; }
    const std::vector<std::unique_ptr<CEvent>>& GetProvinceEvents() const { return m_provinceEvents; }
    const std::vector<std::unique_ptr<CEvent>>& GetTriggeredOnlyEvents() const { return m_triggeredOnly; }
    size_t GetEventCount() const;

    // ---- Statistics (the console's "events" and "dumpevents") ----

    static void SetStatisticsEnabled(bool enabled);
    static bool IsStatisticsEnabled();
    // How often the event number fired while statistics were on.
    static int32_t GetFireCount(int32_t number);
    // How often any event fired while statistics were on.
    static int64_t GetTotalFireCount();
    // Logs "The following events have fired:" and "<number> : <count>" for each number counted.
    static void DumpStatistics();
    static void ClearStatistics();

private:
    CEventManager();
    // What the pulse asks of one event, gathered when the lists change (events never change once read).
    struct SPulseEntry;
    // Makes the pulse's entries of both lists.
    void PlanPulse();
    // Filters, trigger, chance and draw for one subject.
    void PulseEvents(const std::vector<SPulseEntry>& entries, CEventScope& scope,
                     const CCharacter* character);

    std::vector<std::unique_ptr<CEvent>> m_provinceEvents;
    std::vector<std::unique_ptr<CEvent>> m_characterEvents;
    std::vector<std::unique_ptr<CEvent>> m_triggeredOnly;
    // The pulse's entries of the province and character events, in list order; an event whose condition
    // never holds has none.
    std::vector<SPulseEntry> m_provincePulse;
    std::vector<SPulseEntry> m_characterPulse;
    CEventHost* m_host = nullptr;
};
