#include "source/effects/eventmanager.h"

#include <exception>
#include <limits>
#include <optional>
#include <ostream>

#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/session/sessionrole.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/characters/eventscope.h"
#include "source/effects/event.h"
#include "source/effects/eventfile.h"
#include "source/effects/eventhost.h"
#include "source/effects/eventoption.h"
#include "source/effects/meantimetohappen.h"
#include "source/effects/pendingevent.h"
#include "source/map/province.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"
#include "source/world/worldplayers.h"

namespace {

const char* const SOURCE = "eventmanager";

// The pulse covers every subject once in this many days.
constexpr int32_t PULSE_PERIOD = 28;
// Hours from year 0 to the pulse's day 0.
constexpr int64_t PULSE_EPOCH_HOURS = 43800000;

CEventManager* g_instance = nullptr;

bool g_statisticsEnabled = false;
// Sparse, so that a large event number costs one entry; bounded by MAX_COUNTERS entries.
std::map<int32_t, int32_t>& Counters() {
    static std::map<int32_t, int32_t> counters;
    return counters;
}

void CountFiring(int32_t number) {
    std::map<int32_t, int32_t>& counters = Counters();
    auto it = counters.find(number);
    if (it == counters.end()) {
        if (counters.size() >= CEventManager::MAX_COUNTERS) return;
        it = counters.emplace(number, 0).first;
    }
    if (it->second < std::numeric_limits<int32_t>::max()) ++it->second;
}

// The AI's roll (0 to 99) for an event put to a recipient: a mix of the scope's seed, the event and the
// recipient, so that a game replayed, reloaded or run on another number of threads answers alike, and
// the further recipients of a major event roll apart. Costs a few multiplications, not a generator.
uint32_t OptionRoll(uint32_t seed, int32_t event, uint32_t recipient) {
    uint64_t mix = (static_cast<uint64_t>(seed) << 32) ^
                   (static_cast<uint64_t>(static_cast<uint32_t>(event)) << 16) ^
                   (static_cast<uint64_t>(recipient) * 0x9E3779B97F4A7C15ull);
    mix ^= mix >> 30;
    mix *= 0xBF58476D1CE4E5B9ull;
    mix ^= mix >> 27;
    mix *= 0x94D049BB133111EBull;
    mix ^= mix >> 31;
    return static_cast<uint32_t>(mix % 100);
}

}  // namespace

struct CEventManager::SPulseEntry {
    const CEvent* event;
    CEvent::SFilter filter;
    // The chance within the pulse's period when the mean time to happen asks no condition, else -1.
    int32_t knownChance;
    // False when the condition holds without asking anything.
    bool askTrigger;
};

CEvent* FindEvent(int32_t number) {
    if (number < 0) return nullptr;
    return dynamic_cast<CEvent*>(FindById(CId(ID_TYPE_EVENT, static_cast<uint32_t>(number))));
}

// ---- Lifetime ----

CEventManager* CEventManager::GetInstance() {
    if (!g_instance) g_instance = new CEventManager;
    return g_instance;
}

CEventManager* CEventManager::GetExisting() { return g_instance; }

void CEventManager::DestroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

CEventManager::CEventManager() {
    // Saved waiting events can be read from here on.
    CPendingEventList::SetRecordMaker(&CPendingEvent::Make);
}

CEventManager::~CEventManager() {
    CPendingEventList::SetRecordMaker(nullptr);
    Clear();
}

void CEventManager::Clear() {
    m_provinceEvents.clear();
    m_characterEvents.clear();
    m_triggeredOnly.clear();
    PlanPulse();
}

size_t CEventManager::GetEventCount() const {
    return m_provinceEvents.size() + m_characterEvents.size() + m_triggeredOnly.size();
}

// ---- Loading ----

void CEventManager::LoadEvents() {
    const CDirectorySettings& directories = CDirectorySettings::GetInstanceOrDefaults();
    const std::vector<CDirectorySettings::SDataFile> files =
        directories.ListDataFilesByName(CDirectorySettings::DIR_EVENTS, ".txt");
    for (const CDirectorySettings::SDataFile& file : files) {
        try {
            CParser parser(new CTextLexer(file.m_path), "UNNAMED_SESSION", true);
            ReadFile(parser);
        } catch (const CException& exception) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "Could not read " << file.m_path << ": " << exception.GetDescription() << std::endl;
        }
    }
}

void CEventManager::ReadFile(CParser& parser) {
    std::vector<std::unique_ptr<CEvent>> events;
    ReadEventFile(parser, events);
    for (std::unique_ptr<CEvent>& event : events) {
        if (event->IsTriggeredOnly()) {
            m_triggeredOnly.push_back(std::move(event));
        } else if (event->IsProvinceEvent()) {
            m_provinceEvents.push_back(std::move(event));
        } else {
            m_characterEvents.push_back(std::move(event));
        }
    }
    PlanPulse();
}

void CEventManager::PlanPulse() {
    const auto plan = [](const std::vector<std::unique_ptr<CEvent>>& events,
                         std::vector<SPulseEntry>& entries) {
        entries.clear();
        for (const std::unique_ptr<CEvent>& event : events) {
            bool holds = false;
            const bool known = event->GetKnownTrigger(holds);
            // Never a candidate: the pulse draws nothing for it.
            if (known && !holds) continue;
            const CMeanTimeToHappen& time = event->GetMeanTimeToHappen();
            int32_t value = 0;
            const int32_t chance = time.GetKnownValue(value)
                                       ? CMeanTimeToHappen::ChanceOfValue(time.GetBase(), value, PULSE_PERIOD)
                                       : -1;
            entries.push_back(SPulseEntry{event.get(), event->GetFilter(), chance, !known});
        }
    };
    plan(m_provinceEvents, m_provincePulse);
    plan(m_characterEvents, m_characterPulse);
}

void CEventManager::Reload() {
    Clear();
    LoadEvents();
}

// ---- The daily pulse ----

int32_t CEventManager::GetSlice(int64_t hours) {
    const int64_t day = (hours - PULSE_EPOCH_HOURS) / 24;
    const int64_t year = day / 365;
    const int64_t dayOfYear = day - 365 * year;
    return static_cast<int32_t>(dayOfYear % PULSE_PERIOD);
}

void CEventManager::DailyPulse() {
    const CWorldContext* world = GetWorldContext();
    if (!world) return;
    const CCharacterManager* characters = GetWorldCharacterManager();
    CEventScope scope(static_cast<uint32_t>(GetGameRandom(32, 3)));
    scope.SetDate(world->GetDate());
    const int32_t slice = GetSlice(world->GetDate().GetRaw());
    const bool logging = IsRandomLogEnabled();

    if (characters) {
        const std::vector<CCharacter*>& living = characters->GetLivingCharacters();
        if (logging) Log(SOURCE, __LINE__, LOGCAT_RANDOM) << "LiveCharacters " << living.size() << std::endl;
        // The list holds the characters who were living at their last update: one who died since is
        // skipped, so that no event fires for the dead.
        for (size_t i = static_cast<size_t>(slice); i < living.size(); i += PULSE_PERIOD) {
            CCharacter* character = living[i];
            if (!character->IsLivingOn(world->GetDate())) continue;
            if (logging)
                Log(SOURCE, __LINE__, LOGCAT_RANDOM)
                    << "_CharacterEvents " << character->GetId().GetId() << std::endl;
            scope.SetCharacter(character);
            PulseEvents(m_characterPulse, scope, character);
        }
    }
    const CWorldLists* lists = GetWorldLists();
    const int32_t provinceCount = lists ? lists->GetProvinceSlotCount() : 0;
    for (int32_t id = PULSE_PERIOD - slice; id < provinceCount; id += PULSE_PERIOD) {
        if (logging)
            Log(SOURCE, __LINE__, LOGCAT_RANDOM)
                << "_ProvinceEvents " << m_provinceEvents.size() << std::endl;
        scope.SetProvince(id);
        PulseEvents(m_provincePulse, scope, nullptr);
    }
}

void CEventManager::PulseEvents(const std::vector<SPulseEntry>& entries, CEventScope& scope,
                                const CCharacter* character) {
    // What the filters ask of the character, read once and again after an event fired (its effects may
    // have changed him).
    std::optional<CEvent::SFilterSubject> subject;
    if (character) subject.emplace(*character);
    // By position: nothing a fired event does adds to or removes from the lists.
    for (size_t i = 0; i < entries.size(); ++i) {
        const SPulseEntry& entry = entries[i];
        if (subject && !entry.filter.Passes(*subject)) continue;
        const CEvent& event = *entry.event;
        if (entry.askTrigger && !event.IsTriggered(scope)) continue;
        const int32_t chance =
            entry.knownChance >= 0 ? entry.knownChance : event.GetChance(scope, PULSE_PERIOD);
        const int32_t draw = GetGameRandomUnlogged();
        if (draw % 1000000 < chance) {
            FireEvent(event, scope, true, false);
            if (character) subject.emplace(*character);
        }
    }
}

// ---- Firing ----

void CEventManager::FireEvent(const CEvent& event, CEventScope& scope, bool isFirstRecipient,
                              bool consoleOnly) {
    CCharacter* recipient = scope.GetCharacterField();
    if (!recipient->IsValid()) {
        const CProvince* province = FindWorldProvince(scope.GetProvinceId());
        recipient = province ? province->GetOwner() : GetNullCharacter();
    }
    if (!recipient || !recipient->IsValid()) return;

    if (g_statisticsEnabled) CountFiring(event.GetNumber());
    if (isFirstRecipient) event.ExecuteImmediate(scope);

    const CSessionRole* role = GetSessionRole();
    const CWorldPlayers* players = GetWorldPlayers();
    if (m_host && role && players) {
        if ((!consoleOnly || event.IsMajor()) && role->IsHost() && players->IsAIControlled(recipient)) {
            const uint32_t roll = OptionRoll(scope.GetSeed(), event.GetNumber(), recipient->GetId().GetId());
            const int32_t chosen = event.PickAIOption(scope, isFirstRecipient, static_cast<int32_t>(roll));
            // With no possible option the AI answers nothing: running option 0 would take an option its
            // conditions refuse.
            if (chosen < 0) {
                Log(SOURCE, __LINE__, LOGCAT_GAME)
                    << "No option of event #" << event.GetNumber() << " is possible for character "
                    << recipient->GetId().GetId() << "; the AI gives no answer" << std::endl;
            } else {
                m_host->PostOptionOrder(event, scope, chosen);
            }
        } else if (players->IsLocalPrimaryPlayer(recipient)) {
            m_host->OpenEventWindow(event, scope, isFirstRecipient);
        }
    }

    if (event.IsMajor() && isFirstRecipient) {
        const CCharacterManager* characters = GetWorldCharacterManager();
        if (!characters) return;
        // A copy of the list: the events fired below may change who is living.
        const std::vector<CCharacter*> living = characters->GetLivingCharacters();
        for (CCharacter* other : living) {
            if (other == recipient || !other->IsPlayable() || !other->IsLiving()) continue;
            CEventScope copy(scope);
            copy.SetCharacter(other);
            FireEvent(event, copy, false, false);
        }
    }
}

// ---- Statistics ----

void CEventManager::SetStatisticsEnabled(bool enabled) { g_statisticsEnabled = enabled; }

bool CEventManager::IsStatisticsEnabled() { return g_statisticsEnabled; }

int32_t CEventManager::GetFireCount(int32_t number) {
    const auto it = Counters().find(number);
    return it == Counters().end() ? 0 : it->second;
}

int64_t CEventManager::GetTotalFireCount() {
    int64_t total = 0;
    for (const auto& entry : Counters()) total += entry.second;
    return total;
}

void CEventManager::DumpStatistics() {
    Log(SOURCE, __LINE__, LOGCAT_GAME) << "The following events have fired:" << std::endl;
    for (const auto& entry : Counters()) {
        if (entry.second > 0)
            Log(SOURCE, __LINE__, LOGCAT_GAME) << entry.first << " : " << entry.second << std::endl;
    }
}

void CEventManager::ClearStatistics() { Counters().clear(); }
