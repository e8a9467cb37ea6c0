// CGameState: the game clock and speeds, the daily tick with its out-of-step check, the daily update with
// its parallel character passes, the monthly and yearly steps and the AI work queue.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include <oneapi/tbb/global_control.h>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/pointerslots.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/taskoutbox.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/session/order.h"
#include "brennagardlib/session/session.h"
#include "brennagardlib/session/worldcontext.h"
#include "source/application/controlcommandhandlers.h"
#include "source/application/controlcommands.h"
#include "source/application/gamestate.h"
#include "source/application/gamestatepasses.h"
#include "source/application/outofdatemodifiers.h"
#include "source/application/passworkers.h"
#include "source/application/qz_application.h"
#include "source/application/realmpassforecast.h"
#include "source/application/realmprefetch.h"
#include "source/characters/airebuildtables.h"
#include "source/characters/borderingclancache.h"
#include "source/characters/character.h"
#include "source/characters/characteraidata.h"
#include "source/characters/statisticsseries.h"
#include "source/effects/decisiondatabase.h"
#include "source/effects/eventmanager.h"
#include "source/ingame/dialog.h"
#include "source/ingame/gameidler.h"
#include "source/interactions/agent.h"
#include "source/interactions/aidaytables.h"
#include "source/interactions/aiking.h"
#include "source/interactions/characterai.h"
#include "source/interactions/ninjaclanmanager.h"
#include "source/map/province.h"
#include "source/military/combatmanager.h"
#include "source/military/rebelfaction.h"
#include "source/military/retinuemanager.h"
#include "source/military/unit.h"
#include "source/titles/dynasty.h"
#include "source/titles/dynastydatabase.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"

namespace {

const char* const SOURCE = "gamestatetime";

// Seconds of frame time per game day, by speed index.
constexpr float SECONDS_PER_DAY[CGameState::SPEED_COUNT] = {1.6f, 0.8f, 0.4f, 0.2f, 0.001f};
// Seconds between two frames drawn during a daily tick, by speed index (times the smoothing factor).
constexpr float SMOOTHING_INTERVAL[CGameState::SPEED_COUNT] = {0.03f, 0.03f, 0.03f, 0.03f, 0.05f};
// Seconds of AI work per frame; the holder that passes it still finishes.
constexpr double AI_QUEUE_BUDGET = 0.05;
// The holders of a block of a timed run of the AI queue for each thread, and the holders a task of a block
// takes at once.
constexpr size_t AI_QUEUE_TIMED_BLOCK = 4;
constexpr size_t AI_QUEUE_GRAIN = 4;
// The sequential passes offer a frame after every this many characters.
constexpr size_t SMOOTH_EVERY = 1000;
// How many positions ahead pass 3, when everyone is busy (no forecast), asks for the record of a
// character whose whole step runs, and (half as far) for his courts' demesnes. Farther than the first
// passes' walks (CCharacter::WALK_PREFETCH_AHEAD): the step reads eight lines of each record and a line of
// his court's, so that the records asked for eight positions ahead had not all come when the walk reached
// them. Chosen by measurement
// (bench/daily_bench.cpp, one thread, days alternating in one run: 16 and 8 took about 15% off the pass
// against 8 and none; 12 and 6, 20 and 10 did about as well, 8 and 4 less).
constexpr size_t REALM_WALK_PREFETCH_AHEAD = 16;
// How many positions ahead pass 3's walk asks for the records of the characters forecast quiet on their
// monthly slot (about one in thirty-six), whose own monthly steps the quiet runs reach one after another.
// Chosen by measurement (bench/daily_bench.cpp, days alternating in one run: 4-6% off the pass on the days
// other than the first of a month, on one thread and on all; 384 did about as well).
constexpr size_t MONTHLY_PREFETCH_AHEAD = 128;
// At a busy position, pass 3's walk asks for the records of the busy one RECORD_AHEAD busy positions ahead,
// for his courts' demesnes DEMESNES_AHEAD ahead and for what his monthly step reads beyond them
// COURTS_AHEAD ahead (each stage reads what the one before asked for); BUSY_AHEAD is the farthest. Each
// stage one busy position farther did no better (bench/daily_bench.cpp, all threads, days alternating in
// one run).
constexpr size_t RECORD_AHEAD = 3;
constexpr size_t DEMESNES_AHEAD = 2;
constexpr size_t COURTS_AHEAD = 1;
constexpr size_t BUSY_AHEAD = RECORD_AHEAD;
// How many positions ahead pass 3's walk asks for what the monthly finances of a quiet character read, on
// the first of a month (PrefetchFinancesAhead). Measured with bench/daily_bench.cpp, days alternating in
// one run: the walk of the first of the month took about a quarter less on all threads and a third less on
// one (where everyone is busy and the finances ride in the step).
constexpr size_t FINANCES_PREFETCH_AHEAD = 8;
// The provinces a task of the provinces' parallel passes takes at least. Chosen by measurement
// (bench/daily_bench.cpp, all threads, 10,000 characters and 1,001 provinces, whole runs alternating
// between grains: 32 and 64 did about as well, 8 and 16 worse); since a task writes only its own
// province, the results do not depend on it.
constexpr size_t PROVINCE_PASS_GRAIN = 32;

// Shares the steps of a walk over the province table out among threads, PROVINCE_PASS_GRAIN provinces a
// task, when there are provinces enough (CProvince::IndexRunner).
CProvince::IndexRunner ProvinceRunner() {
    return [](size_t count, const std::function<void(size_t)>& step) {
        RunParallelRange(0, count, step, GetHeavyParallelPassMinimum(), PROVINCE_PASS_GRAIN);
    };
}

CGameState::CommandPoster g_commandPoster = nullptr;
CGameState::FrameRunner g_frameRunner = nullptr;
bool g_smoothingEnabled = true;
// SetAIDefenceGroupsReversed.
bool g_defenceGroupsReversed = false;
// The smoothing factor of the game settings, read at the first use and kept.
bool g_smoothingFactorRead = false;
float g_smoothingFactor = 1.0f;
// The scheduler limit of the parallel passes while a thread count is set.
std::unique_ptr<tbb::global_control> g_threadLimit;
// The fewest characters a pass shares out (GetParallelPassMinimum).
size_t g_parallelPassMinimum = DEFAULT_PARALLEL_PASS_MINIMUM;
// Keeps the pass workers spinning from the start of the daily tick to the end of the day's last parallel
// pass (pass C): woken before the steps that lead up to the first pass, they are not waited for there.
// The parallel passes of the day come a fraction of a millisecond apart, and a wake-up of each worker
// costs about as much as its share of a pass. One per thread: games played on two threads at once (the
// tests of a host and its peers) each keep the workers awake for their own day.
thread_local std::optional<CPassWorkersAwake> g_passWorkersAwake;
// IsWorldAlone: written by the game's thread only while no pass runs, read by the passes it then starts.
bool g_worldAlone = false;

double Now() { return CSystem::GetInstance()->GetTime(); }

// Whether the world has fewer living characters than a pass shares out (GetParallelPassMinimum): its day
// and its AI queue then run on the calling thread alone (CWorldAloneScope).
bool IsTooSmallToShare(const CCharacterManager& characters) {
    return characters.GetLivingCharacters().size() < GetParallelPassMinimum();
}

float GetSmoothingFactor() {
    if (!g_smoothingFactorRead) {
        g_smoothingFactor = CGameSettings::GetInstance()->GetRefreshIntervalFactor();
        g_smoothingFactorRead = true;
    }
    return g_smoothingFactor;
}

int32_t ClampSpeed(int32_t speed) { return std::min(std::max(speed, 0), CGameState::SPEED_COUNT - 1); }

// One sequential pass: the characters at the positions [0, n) of the list taken when the pass starts
// that pass the living test on the day, in list order; a frame is offered after each position that is a
// multiple of 1000. The list may change under the pass (a death moves a character out of it): positions
// past its current end are not visited.
template <typename Step>
void SequentialPass(CGameState& state, const std::vector<CCharacter*>& list, const CDayContext& day,
                    Step step) {
    const size_t count = list.size();
    for (size_t i = 0; i < count && i < list.size(); ++i) {
        PrefetchAhead(list.data(), i, list.size());
        CCharacter* character = list[i];
        if (character->IsLivingOn(day.GetDate())) step(character);
        if (i % SMOOTH_EVERY == 0) state.SmoothFrame();
    }
}

// The defences of a block of the AI queue by the tasks they run in: group g's holders, and where they stand
// in the block, are the entries [m_starts[g], m_starts[g + 1]) of the two lists, in queue order. One pair
// of lists for all the groups: a few dozen groups a day, a list or two each, cost the main thread more in
// allocations than the grouping itself.
struct SDefenceGroups {
    std::vector<CCharacterAI*> m_holders;
    std::vector<size_t> m_positions;
    std::vector<size_t> m_starts{0};

    size_t GetCount() const { return m_starts.size() - 1; }
    // Where the group's first defence stands in the block.
    size_t GetFirstPosition(size_t g) const { return m_positions[m_starts[g]]; }
};

// The defences marked in `defence` of the block at `begin` of the queue, by the groups of their Kings
// (`groupOf`; null for a King whose plans hold another group's army, on which day all are one group), in
// the queue order of their first defences.
SDefenceGroups GroupDefences(const std::vector<CCharacterAI*>& queue, size_t begin,
                             const std::vector<uint8_t>& defence, const std::vector<const void*>& groupOf) {
    // The positions with a defence, a few hundred of a thousand holders, and the number of each one's group
    // (the groups numbered in queue order); then the groups' entries, laid out group after group.
    std::vector<size_t> positions;
    positions.reserve(defence.size());
    bool one = false;
    for (size_t i = 0; i < defence.size(); ++i) {
        if (!defence[i]) continue;
        positions.push_back(i);
        one = one || !groupOf[i];
    }
    // The groups met are found in a table of slots by address (CPointerSlots), which is looked up only:
    // the numbers follow the queue, whatever the addresses. A map that allocated a node for each position
    // cost the main thread more than the rest of the grouping.
    std::vector<uint32_t> numberOf(positions.size(), 0);
    std::vector<size_t> sizes;
    if (one) {
        if (!positions.empty()) sizes.push_back(positions.size());
    } else {
        CPointerSlots groupSlots;
        groupSlots.Reserve(positions.size());
        // By slot, the group's number.
        std::vector<uint32_t> numbers(groupSlots.GetSlotCount(), 0);
        for (size_t k = 0; k < positions.size(); ++k) {
            // Not null: else every defence is of one group.
            bool entered = false;
            const size_t slot = groupSlots.Enter(groupOf[positions[k]], entered);
            if (entered) {
                numbers[slot] = static_cast<uint32_t>(sizes.size());
                sizes.push_back(0);
            }
            numberOf[k] = numbers[slot];
            ++sizes[numberOf[k]];
        }
    }
    SDefenceGroups groups;
    groups.m_starts.resize(sizes.size() + 1, 0);
    for (size_t g = 0; g < sizes.size(); ++g) groups.m_starts[g + 1] = groups.m_starts[g] + sizes[g];
    groups.m_holders.resize(positions.size(), nullptr);
    groups.m_positions.resize(positions.size(), 0);
    // Each group's next free entry.
    std::vector<size_t> next(groups.m_starts.begin(), groups.m_starts.end() - 1);
    for (size_t k = 0; k < positions.size(); ++k) {
        const size_t at = next[numberOf[k]]++;
        groups.m_holders[at] = queue[begin + positions[k]];
        groups.m_positions[at] = positions[k];
    }
    return groups;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Hooks

void CGameState::SetCommandPoster(CommandPoster poster) { g_commandPoster = poster; }

void CGameState::PostCommand(CCommand* command) {
    // A holder's AI step run in parallel posts when its outbox is replayed, in the order of the queue.
    if (CTaskOutbox* outbox = GetTaskOutbox()) {
        if (command) outbox->Defer([command] { PostCommand(command); });
        return;
    }
    CheckNotInParallelPass("a posted command");
    if (!command) return;
    if (g_commandPoster) {
        g_commandPoster(command);
        return;
    }
    CApplication* application = CApplication::GetInstance();
    CSession* session = application ? application->GetSession() : nullptr;
    if (!session) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "No session to post command " << command->GetType() << " to, dropped" << std::endl;
        delete command;
        return;
    }
    session->PostCommand(command);
}

bool CGameState::HasCommandSink() {
    if (g_commandPoster) return true;
    const CApplication* application = CApplication::GetInstance();
    return application && application->GetSession();
}

void CGameState::SetFrameRunner(FrameRunner runner) { g_frameRunner = runner; }

void CGameState::SetSmoothingEnabled(bool enabled) { g_smoothingEnabled = enabled; }

bool CGameState::IsSmoothingEnabled() { return g_smoothingEnabled; }

void CGameState::SetAIDefenceGroupsReversed(bool reversed) { g_defenceGroupsReversed = reversed; }

void CGameState::SetParallelThreadCount(int32_t count) {
    g_threadLimit.reset();
    if (count > 0) {
        g_threadLimit = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism,
                                                              static_cast<size_t>(count));
    }
}

void CGameState::SetParallelPassMinimum(int32_t count) {
    g_parallelPassMinimum = count >= 0 ? static_cast<size_t>(count) : DEFAULT_PARALLEL_PASS_MINIMUM;
}

size_t GetParallelPassMinimum() { return g_parallelPassMinimum; }

bool IsWorldAlone() { return g_worldAlone; }

CWorldAloneScope::CWorldAloneScope(bool alone) : m_previous(g_worldAlone) { g_worldAlone = alone; }

CWorldAloneScope::~CWorldAloneScope() { g_worldAlone = m_previous; }

// ---------------------------------------------------------------------------------------------------------
// Clock and speed

float CGameState::GetSecondsPerDay(int32_t speed) { return SECONDS_PER_DAY[ClampSpeed(speed)]; }

int32_t CGameState::SetSpeed(int32_t speed) {
    m_speed = ClampSpeed(speed);
    return m_speed;
}

void CGameState::UpdateClock(float frameSeconds) {
    m_clockAccumulator += frameSeconds;
    if (m_dailyTickInProgress) return;
    if (m_clockAccumulator < GetSecondsPerDay(m_speed)) return;
    // Clients advance only by the host's daily_tick; the host waits until the AI of the last day is done.
    if (!m_host) return;
    if (!m_aiQueue.empty()) return;
    m_clockAccumulator = 0.0f;
    PostCommand(new CDailyTickCommand(m_randomCheckValues));
}

// ---------------------------------------------------------------------------------------------------------
// Daily tick

void CGameState::StoreRandomCheckValues() {
    if (m_randomCheckValues.size() < 2) m_randomCheckValues.resize(2, 0);
    m_randomCheckValues[0] = GetGameRandomCount();
    m_randomCheckValues[1] = GetGameRandomSeed();
}

void CGameState::RebuildRandomCheckValues() {
    m_randomCheckValues.clear();
    m_randomCheckValues.push_back(GetGameRandomCount());
    m_randomCheckValues.push_back(GetGameRandomSeed());
    if (!IsRandomLogEnabled()) return;
    // The sum of (position in the province table × units in the province). The provinces keep no unit
    // list of their own yet: every unit of the characters' armies adds its location's position.
    int64_t unitPositions = 0;
    int32_t humans = 0;
    int32_t controlled = 0;
    const std::vector<CCharacter*>& characters = m_characterManager.GetLivingCharacters();
    for (const CCharacter* character : characters) {
        for (const CUnit* unit : character->GetDemesne().GetUnits()) {
            const CProvince* location = unit->GetLocation();
            if (location && GetProvince(location->GetId()) == location) unitPositions += location->GetId();
        }
        if (character->IsHuman()) ++humans;
        if (GetController(character->GetId().GetId()) != CONTROLLER_AI) ++controlled;
    }
    m_randomCheckValues.push_back(static_cast<int32_t>(unitPositions));
    m_randomCheckValues.push_back(static_cast<int32_t>(characters.size()));
    m_randomCheckValues.push_back(humans);
    m_randomCheckValues.push_back(controlled);
}

void CGameState::ReportOutOfStep(const std::vector<int32_t>& hostValues) {
    Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Games out of synch:\n";
    Log(SOURCE, __LINE__, LOGCAT_RANDOM) << "Games out of synch:\n";
    for (size_t i = 0; i < m_randomCheckValues.size(); ++i) {
        const int32_t local = m_randomCheckValues[i];
        // A host list shorter than ours (only one machine logs random draws) shows "none" and counts as
        // a difference; the listing never reads past the host's list.
        const bool present = i < hostValues.size();
        const bool differs = !present || hostValues[i] != local;
        for (const uint32_t category : {uint32_t{LOGCAT_ERROR}, uint32_t{LOGCAT_RANDOM}}) {
            CLogStream line = Log(SOURCE, __LINE__, category);
            line << "Checksum: " << i << " " << local << " : ";
            if (present) {
                line << hostValues[i];
            } else {
                line << "none";
            }
            if (differs) line << " *";
            line << std::endl;
        }
    }
    Log(SOURCE, __LINE__, LOGCAT_ERROR) << "---" << std::endl;
    Log(SOURCE, __LINE__, LOGCAT_RANDOM) << "---" << std::endl;
    // The host's generator state: seed first (which zeroes the count), then the count, then the replay.
    // A host list without both values carries no state to adopt; the local generator then stays.
    if (hostValues.size() >= 2) {
        SetGameRandomSeed(hostValues[1]);
        SetGameRandomCount(hostValues[0]);
        ResetGameRandom();
    }
    if (!m_outOfStepReported) {
        // The player is told once, by a notice over the in-game screen (none in a headless run).
        if (auto* screen = dynamic_cast<CGameIdler*>(m_interfaceState)) {
            auto* notice = new CDialog(*screen, "DefaultInfoDialog");
            notice->SetTitle(LocalizeKey("OOS_TITLE"));
            notice->SetDescription(LocalizeKey("OOS_DESC"));
            screen->AddPopup(notice);
        }
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Out of synch reported, game paused" << std::endl;
        PostCommand(new CPauseGameCommand(GetLocalPlayer().GetName(), false, false));
    }
    m_outOfStepReported = true;
}

void CGameState::DailyTick(const std::vector<int32_t>& hostValues) {
    const CWorldAloneScope alone(IsTooSmallToShare(m_characterManager));
    // The pass workers wake while the steps before the day's first pass run (when there will be any).
    if (!IsWorldAlone()) g_passWorkersAwake.emplace();
    // The AI holders follow who became or stopped being playable since the last day, once that day's AI
    // and the orders it posted are done (a save made between days has them already: SaveGame syncs).
    SyncAIHolders();
    // Play goes on: a loaded game's provinces build their sums afresh from today (the game's start has
    // done so already when it ran). On the other days no province holds one, and the walk is passed over.
    if (CProvince::AnyHoldsSavedSum()) {
        for (CProvince* province : m_provinces) {
            if (province) province->DropSavedSum();
        }
    }
    m_dailyTickInProgress = true;
    PostCommand(new CClientPingCommand(GetDate(), GetLocalPlayer().GetMachineId()));
    m_lastTickTime = Now();

    const CDate yesterday = GetDate();
    const int32_t oldMonth = yesterday.GetMonth();
    const int32_t oldYear = yesterday.GetYear();
    SetDate(CDate(static_cast<int32_t>(static_cast<int64_t>(yesterday.GetRaw()) + CDate::HOURS_PER_DAY)));
    Log(SOURCE, __LINE__, LOGCAT_RANDOM) << "Daily tick on " << GetDate().ToString() << std::endl;

    if (m_randomCheckValues != hostValues) ReportOutOfStep(hostValues);
    RebuildRandomCheckValues();

    DailyUpdate();
    if (GetDate().GetMonth() != oldMonth) {
        MonthlyUpdate();
        // The in-game screen hears of the new month here once it exists.
    }
    if (GetDate().GetYear() != oldYear) {
        YearlyUpdate();
        // The in-game screen hears of the new year here once it exists.
    }
    DeletePendingUnits();
    m_dailyTickInProgress = false;
}

void CGameState::DeletePendingUnits() {
    while (auto* node = m_pendingUnitDeletions.GetHead()) {
        const CId id = node->GetValue();
        m_pendingUnitDeletions.RemoveNode(node);
        if (CUnit* unit = dynamic_cast<CUnit*>(FindById(id))) DeleteUnit(unit);
    }
}

void CGameState::MonthlyUpdate() {
    // The building types' monthly counters are cleared here once the building database exists. The
    // provinces' steps that write their own records alone are shared out among threads, as the daily ones.
    if (IsRangeShared(m_provinces.size(), GetHeavyParallelPassMinimum())) {
        CProvince::RunMonthlySteps(m_provinces, ProvinceRunner());
    } else {
        CProvince::RunMonthlySteps(m_provinces);
    }
    GetDynastyDatabase()->ExtinctionSweep();
    // The screen decides whether the new month is saved.
    if (CControlCommandHandler* handler = GetControlCommandHandler()) handler->OnNewMonth();
}

void CGameState::YearlyUpdate() {
    RecordDynastyStatistics();
    // The chronicle of the year that ended, then the counts of the new one start from 0.
    Log(SOURCE, __LINE__, LOGCAT_GAME)
        << "Chronicle of " << GetDate().GetYear() - 1 << ": " << m_chronicle.Describe() << std::endl;
    m_chronicle.Clear();
}

void CGameState::RecordDynastyStatistics() {
    // One value per dynasty whose clan title has a holder: the provinces of his realm with his vassals'.
    CDynastyDatabase* dynasties = GetDynastyDatabase();
    CLogStream line = Log(SOURCE, __LINE__, LOGCAT_GAME);
    line << "Statistics " << m_statisticsSampleIndex << " on " << GetDate().ToString() << ":";
    for (int32_t i = 0; i < dynasties->GetCount(); ++i) {
        const CDynasty* dynasty = dynasties->GetDynasty(i);
        const CLandedTitle* clan = dynasty->GetEmperorClanTitle();
        if (!clan->IsValid() || !clan->GetHolder()->IsValid()) continue;
        const int32_t provinces = clan->GetHolder()->GetDemesne().CountProvinces(true);
        RecordStatistic(m_statistics, dynasty->GetName(), provinces, m_statisticsSampleIndex,
                        dynasty->GetColor(), static_cast<int32_t>(dynasty->GetId().GetId()));
        line << " " << dynasty->GetName() << "=" << provinces;
    }
    line << std::endl;
    SortStatistics(m_statistics);
    ++m_statisticsSampleIndex;
}

void CGameState::StartStatistics() {
    // Only a game that has taken no sample yet: a world whose dynasties hold no clan title records no
    // series, and a load of it must not take its first sample again.
    if (m_statistics.empty() && m_statisticsSampleIndex == 0) RecordDynastyStatistics();
}

// ---------------------------------------------------------------------------------------------------------
// Daily update

namespace {

// True when pass C rebuilds the character's AI record: he has provinces and the record is due today.
bool IsRealmEvaluationDue(const CCharacter* character, CDate today) {
    return character->GetDemesne().GetProvinceCount() > 0 && character->GetAIData().IsRebuildDue(today);
}

// The dirty wards of the list whose regents are dirty too, with those regents, sorted by address (asked
// only whether they hold a character): a ward's recalculation reads his regent's totals.
std::vector<const CCharacter*> FindWardsWithDirtyRegents(const std::vector<CCharacter*>& wards) {
    std::vector<const CCharacter*> held;
    for (const CCharacter* ward : wards) {
        const CCharacter* regent = ward->GetRegent();
        if (!ward->AreModifiersDirty() || !regent || !regent->IsValid() || !regent->AreModifiersDirty())
            continue;
        held.push_back(ward);
        held.push_back(regent);
    }
    std::sort(held.begin(), held.end());
    return held;
}

// What pass A notes of a character for the steps after it, a bit each.
enum : uint8_t {
    // He is dirty with a dirty spouse (CCharacter::HasDirtySpouse).
    PASS_A_DIRTY_SPOUSE = 1 << 0,
    // He is dirty and has a valid regent (FindWardsWithDirtyRegents, which takes the dirty alone, asks
    // for no other: the regent lies on a line of his record that pass A reads for nothing else).
    PASS_A_WARD = 1 << 1,
    // The commit pass has work for him: his realm strength changed, or his totals are dirty.
    PASS_A_COMMIT = 1 << 2,
    // Pass C evaluates his realm (IsRealmEvaluationDue).
    PASS_A_EVALUATION = 1 << 3,
    // He holds titles: he may be an independent ruler, whom the evaluations weigh.
    PASS_A_TITLED = 1 << 4,
    // He is a living clan leader with a standing (GetClanStandingProvinces), noted beside the marks.
    PASS_A_STANDING = 1 << 5,
};

// The marks of PASS_A_* of a character at the end of his step of pass A. Read in his own task: what it
// reads of others (his spouses' dirty marks, his regent) no task of the pass writes. `living`: whether he
// lives on the day, as his step of the pass found.
uint8_t MarkAfterPassA(const CCharacter* c, const CDayContext& day, bool living) {
    uint8_t mark = 0;
    const bool dirty = c->AreModifiersDirty();
    if (dirty && c->HasDirtySpouse()) mark |= PASS_A_DIRTY_SPOUSE;
    if (dirty && IsValidCharacter(c->GetRegent())) mark |= PASS_A_WARD;
    if (dirty || (living && c->IsLivingRealmStrengthPending())) mark |= PASS_A_COMMIT;
    if (IsRealmEvaluationDue(c, day.GetDate())) mark |= PASS_A_EVALUATION;
    if (c->GetDemesne().HasTitles()) mark |= PASS_A_TITLED;
    return mark;
}

// True when pass 1 will fire a waiting event of a living character of the list.
bool IsPendingEventDueToday(const std::vector<CCharacter*>& characters, const CDayContext& day) {
    if (!CCharacter::IsAnyPendingEventWaiting()) return false;
    std::vector<uint8_t> due(characters.size(), 0);
    RunParallelPassAt(characters, [&day, &due](size_t i, const CCharacter* c) {
        due[i] = c->IsLivingOn(day.GetDate()) && c->HasPendingEventDueToday();
    });
    return std::find(due.begin(), due.end(), 1) != due.end();
}

// Passes 1 and 2 of the characters, with the forecasts of pass 3 (when made) in the same walk when no
// event fires in pass 1 (else pass 3 makes them as it goes).
void RunFirstPasses(CGameState& state, const std::vector<CCharacter*>& characters, const CDayContext& day,
                    CRealmPassForecast& forecasts) {
    // A waiting event that falls due fires in pass 1, where it may change anyone: then both passes walk
    // the list on the main thread.
    if (IsPendingEventDueToday(characters, day)) {
        SequentialPass(state, characters, day, [&day](CCharacter* c) { c->DailyTick(day); });
        SequentialPass(state, characters, day, [&day](CCharacter* c) { c->ProcessIncomingActions(day); });
        return;
    }
    // Else each character's steps of both passes write only him, but for the few that the main thread
    // runs afterwards, in list order (see CCharacter::RunOwnFirstPassSteps). The forecast of pass 3
    // reads nothing that those steps, or the steps of others in the pass, change; made here, it finds his
    // record already brought in. The marks of the steps left are stored only where there are any (a few
    // dozen a day): the main thread cleared the list, and a store of the 0 it holds would move its lines
    // to the task's core and back to the main thread's when it reads them.
    std::vector<uint8_t> left(characters.size(), 0);
    const bool forecast = forecasts.IsEnabled();
    if (forecast) forecasts.SetAllKnown();
    RunParallelPassAt(characters, [&](size_t i, CCharacter* c) {
        if (i + CCharacter::WALK_PREFETCH_AHEAD < characters.size())
            characters[i + CCharacter::WALK_PREFETCH_AHEAD]->PrefetchForFirstPasses();
        if (!c->IsLivingOn(day.GetDate())) return;
        // His life and monthly slot are asked once for both his steps and his forecast: the steps change
        // neither.
        const bool slot = c->IsMonthlySlot(day);
        const uint8_t steps = c->RunOwnFirstPassSteps(day, slot);
        if (steps != 0) left[i] = steps;
        if (forecast) forecasts.MakeOfLivingAt(i, characters.size(), slot);
    });
    ForEachSetMark(left, [&characters, &day](size_t i, uint8_t steps) {
        characters[i]->FinishFirstPassSteps(day, steps);
    });
}

// Asks, at position i of pass 3's walk, for the records of the characters forecast quiet on their monthly
// slot up to MONTHLY_PREFETCH_AHEAD positions ahead (among the known forecasts) that were not asked for yet
// (`asked`: the first position not looked at): the walk asks IsMonthlyStepOwn of each and runs his own
// monthly step, which read his record's front and the lines of CCharacter::PrefetchForMonthlyStep. A
// position whose character changed since (a death moves the list's last one there) has only the wrong
// record asked for. Always inlined, as the other prefetch helpers.
[[gnu::always_inline]] inline void PrefetchQuietMonthlyAhead(const std::vector<CCharacter*>& list,
                                                             const CRealmPassForecast& forecasts, size_t i,
                                                             size_t& asked) {
    if (asked <= i) asked = i + 1;
    const size_t end = std::min({i + MONTHLY_PREFETCH_AHEAD, forecasts.GetKnownCount(), list.size()});
    while ((asked = forecasts.FindMonthlySlot(asked, end)) < end) {
        list[asked]->PrefetchForRealmPass();
        list[asked]->PrefetchForMonthlyStep();
        ++asked;
    }
}

// Pass 3 over the list, walked as SequentialPass walks it with CCharacter::DailyRealmUpdate, from the
// forecasts of the positions. A character forecast quiet takes his natural-death roll alone (after his
// monthly finances when they are due, and on his monthly slot a monthly step that writes his own record
// alone), one passed by is passed by; the others run their whole step. A step
// that changes what the forecasts read (a death above all) has the forecasts of the positions after it made
// again, over the list as it then is, when the walk reaches them. The quiet ones between two busy ones roll
// in one run of draws, which stops at the first who dies (no one else's record is read).
void RunRealmPass(CGameState& state, const std::vector<CCharacter*>& list, const CDayContext& day,
                  CRealmPassForecast& forecasts) {
    const size_t count = list.size();
    // Whether position i runs its whole step: forecast busy, or forecast quiet on his monthly slot when his
    // monthly step, asked now, would do more than write his own record.
    const auto isBusy = [&forecasts, &list](size_t i) {
        return forecasts.IsBusy(i) || (forecasts.IsMonthlySlot(i) && !list[i]->IsMonthlyStepOwn());
    };
    size_t monthlyAsked = 0;
    // The next busy positions after the last busy one (BUSY_AHEAD of them), as FindKnownBusy found them,
    // with the count of the forecasts' changes and the list's size then: the next busy step, when it is
    // the first of them and nothing changed since, has all but the last searched already.
    struct {
        size_t from = SIZE_MAX;
        size_t found[BUSY_AHEAD] = {};
        uint32_t changes = 0;
        size_t size = 0;
    } ahead;
    for (size_t i = 0; i < count && i < list.size(); ++i) {
        CCharacter* character = list[i];
        bool changed = false;
        if (forecasts.IsEnabled()) PrefetchQuietMonthlyAhead(list, forecasts, i, monthlyAsked);
        if (isBusy(i)) {
            // A character whose whole step runs has more of his record read than the others.
            if (forecasts.IsEnabled()) {
                // The busy ones lie a few dozen positions apart, and the quiet runs between them take
                // little time: the records of the third busy one ahead are asked for (with the lines that
                // a monthly step reads: most busy ones are on their monthly slot), the courts' demesnes of
                // the second, whose record was asked for at the busy step before, and what the monthly
                // step reads beyond them of the next (his clan, his betrothed, his employer's primary
                // title). Measured with bench/daily_bench.cpp on all threads, days alternating in one run:
                // about 3% off the walk of the days after the first of the month.
                const size_t size = list.size();
                size_t* found = ahead.found;
                size_t first = 0;
                if (ahead.from != SIZE_MAX && found[0] == i && ahead.changes == forecasts.GetChanges() &&
                    ahead.size == size) {
                    std::copy(found + 1, found + BUSY_AHEAD, found);
                    first = BUSY_AHEAD - 1;
                }
                for (size_t k = first; k < BUSY_AHEAD; ++k) {
                    const size_t from = k == 0 ? i + 1 : found[k - 1] + 1;
                    found[k] = k == 0 || found[k - 1] < size ? forecasts.FindKnownBusy(from) : size;
                }
                ahead.from = i;
                ahead.changes = forecasts.GetChanges();
                ahead.size = size;
                if (found[COURTS_AHEAD - 1] < size) PrefetchMonthlyStepCourts(list[found[COURTS_AHEAD - 1]]);
                if (found[DEMESNES_AHEAD - 1] < size) PrefetchCourtDemesnes(list[found[DEMESNES_AHEAD - 1]]);
                if (found[RECORD_AHEAD - 1] < size) {
                    list[found[RECORD_AHEAD - 1]]->PrefetchForRealmPass();
                    list[found[RECORD_AHEAD - 1]]->PrefetchForMonthlyStep();
                }
            } else {
                // Everyone is busy: the records ahead and their courts' demesnes, which the placeless-death
                // test at the end of the step reads.
                PrefetchRealmStepAhead(list.data(), i, list.size(), REALM_WALK_PREFETCH_AHEAD);
                if (day.GetDay() == 1)
                    PrefetchFinancesAhead(list.data(), i, list.size(), REALM_WALK_PREFETCH_AHEAD);
            }
            // A marriage that moved one spouse and changed nothing that another's forecast reads has
            // the other spouse's forecast alone made again (his own position is behind the walk).
            CCharacter* spouse = nullptr;
            changed = character->IsLivingOn(day.GetDate()) && character->DailyRealmUpdate(day, &spouse);
            if (!changed && spouse) forecasts.MakeAgain(i + 1, spouse);
        } else {
            // The quiet run from here to the last quiet position before the next busy one, the list's end
            // or the next position after which a frame is offered, whichever comes first.
            const size_t limit = std::min(count, list.size());
            const size_t frameAt = (i + SMOOTH_EVERY - 1) / SMOOTH_EVERY * SMOOTH_EVERY;
            // The walk stops only at the positions that FindStop finds, which may be busy.
            const size_t runEnd = std::min(limit, frameAt + 1);
            size_t last = i;
            while (last + 1 < runEnd) {
                const size_t stop = forecasts.FindStop(last + 1, runEnd);
                last = stop - 1;
                if (stop == runEnd || isBusy(stop)) break;
                last = stop;
            }
            const size_t died = day.IsGameStarted() ? DrawUntilBelow(forecasts.From(i), last + 1 - i,
                                                                     CCharacter::NATURAL_DEATH_DAYS, 13)
                                                    : last + 1 - i;
            // The finances of the quiet ones up to the one who died (his before his death, as in his step):
            // each writes only his own treasury and draws nothing, so they run after the draws. A quiet
            // one has done his monthly step (else the forecast made him busy), and nothing in the walk
            // undoes it, so his finances are due on the first of the month alone: on the other days the
            // run does not fetch the records of its characters at all.
            // The records lie apart on the heap: the first ones are asked for together, then each
            // FINANCES_PREFETCH_AHEAD positions ahead.
            // The monthly steps of those on their slot (each writes his own record alone, after his
            // finances as in his step) run with them, on every day.
            const size_t stepped = std::min(i + died, last);
            if (day.GetDay() == 1) {
                for (size_t k = i; k < i + FINANCES_PREFETCH_AHEAD && k < list.size(); ++k) {
                    list[k]->PrefetchForMonthlyFinances();
                }
                for (size_t k = i; k <= stepped; ++k) {
                    PrefetchFinancesAhead(list.data(), k, list.size(), FINANCES_PREFETCH_AHEAD);
                    if (forecasts.From(k)[0] >= 0) list[k]->UpdateMonthlyFinances();
                    if (forecasts.IsMonthlySlot(k)) list[k]->RunOwnMonthlyStep();
                }
            } else {
                for (size_t k = forecasts.FindMonthlySlot(i, stepped + 1); k <= stepped;
                     k = forecasts.FindMonthlySlot(k + 1, stepped + 1)) {
                    list[k]->RunOwnMonthlyStep();
                }
            }
            if (i + died <= last) {
                i += died;
                character = list[i];
                // A death that changes, of what the forecasts read, a few named records alone has those
                // forecasts made again, not all after it.
                const CCharacter* readers[3] = {nullptr, nullptr, nullptr};
                const bool confined = forecasts.IsEnabled() && character->IsDeathConfined();
                if (confined) character->ListConfinedDeathReaders(readers);
                const size_t sizeBefore = list.size();
                character->DieOfNaturalCauses();
                character->FinishRealmPass(day);
                if (confined) {
                    forecasts.KeepAfterConfinedDeath(i + 1, sizeBefore, readers);
                } else {
                    changed = true;
                }
            } else {
                i = last;
            }
        }
        if (changed) forecasts.ForgetFrom(i + 1);
        if (i % SMOOTH_EVERY == 0) state.SmoothFrame();
    }
}

}  // namespace

void CGameState::DailyUpdate() {
    // Called without the daily tick (whose start keeps a small world to one thread and wakes the pass
    // workers), it does so here.
    const CWorldAloneScope alone(IsTooSmallToShare(m_characterManager));
    if (!g_passWorkersAwake && !IsWorldAlone()) g_passWorkersAwake.emplace();
    // Totals that went out of date since yesterday's passes are brought up to date first, as the
    // list-order walk would (the independent ones shared out among threads).
    BringModifiersUpToDate(m_characterManager, GetDate());
    EndEmptyWars();
    // The claim's daily check and the victory at the claim date.
    UpdateClaim();

    // The day's table of shared draws for the first two character passes, and the day that every
    // character pass reads: the date decomposed once, the started flag, the land-province count.
    std::vector<int32_t> draws(DAILY_DRAW_COUNT);
    for (int32_t& draw : draws) draw = GetGameRandom(54, 0);
    CDayContext day(GetDate(), IsGameStarted(), GetLandProvinceCount(), std::move(draws));

    const std::vector<CCharacter*>& characters = m_characterManager.GetLivingCharacters();
    // Pass 3 is forecast on any number of threads (unless turned off). Made in the walk of passes 1 and 2,
    // shared out or not, a forecast finds part of what it reads brought in by his steps there, and leaves
    // pass 3 little more than the natural-death rolls (and, on the first of a month, the monthly finances).
    // On one thread the forecasts with the shorter walk cost about five sixths of the walk that runs
    // everyone's whole step (measured with bench/daily_bench.cpp, days alternating in one run).
    CRealmPassForecast forecasts(characters, day, CCharacter::HasAutoMinorTitles(),
                                 AreRealmPassForecastsEnabled());
    RunFirstPasses(*this, characters, day, forecasts);
    SmoothFrame();
    // The daily step of every rebel faction, in order.
    for (const std::unique_ptr<CRebelFaction>& faction : m_rebelFactions) faction->DailyUpdate();
    RunRealmPass(*this, characters, day, forecasts);
    SmoothFrame();

    // Pass A: each living character's neighbour arrays and realm values (CCharacter::DailyUpdate). Each
    // clan's bordering clan holders, listed once for the pass instead of once per landed character,
    // travel in the day context for as long as the lists live: they are listed from the province table
    // alone, which nothing between here and the pass's end changes (nor a character's clan), so that the
    // neighbour scans ride in the walk over everyone, with no pass of their own. A clan's list walks its
    // provinces' neighbours: the clans (a few dozen) are a task each. The pass also notes, by position,
    // what the steps after it need of each character, which nothing between them changes (they only
    // recalculate totals and rank the clans): the marks of MarkAfterPassA and, for a standing clan leader,
    // PASS_A_STANDING with the provinces of his realm. As with the first passes' marks, only the marks that
    // differ from the 0 that the main thread filled their list with are stored (few), and the provinces
    // are stored, and read, at the positions marked standing alone (a few dozen): their list is not filled.
    std::unique_ptr<int32_t[]> standings(new int32_t[characters.size()]);
    std::vector<uint8_t> marks(characters.size(), 0);
    // The lists are kept from day to day and made again only when what they read changed (a few days a
    // year), and the neighbour arrays made from lists of the same generation stand.
    // Without threads to share them out among, the lists are made with no runner (in longer steps).
    CBorderingClanCache::IndexRunner clanRunner;
    if (!IsWorldAlone() && GetParallelPassThreads() >= 2) {
        clanRunner = [](size_t count, const std::function<void(size_t)>& step) {
            RunParallelRange(0, count, step, GetHeavyParallelPassMinimum() / 8, 1);
        };
    }
    if (m_borderingClans) {
        m_borderingClans->Refresh(clanRunner);
    } else {
        m_borderingClans = std::make_unique<CBorderingClanCache>(clanRunner);
    }
    day.SetBorderingClans(m_borderingClans.get());
    // Beside the lines that the walk asks for ahead (PrefetchForDailyWalk), the step reads the front of the
    // demesne: asked for too (with the regent's line, which the step no longer reads of nearly everyone),
    // they took about a twentieth off the pass on one thread (measured with bench/daily_bench.cpp, days
    // alternating in one run).
    RunParallelPassAt(characters, [&](size_t i, CCharacter* c) {
        if (i + CCharacter::WALK_PREFETCH_AHEAD < characters.size())
            characters[i + CCharacter::WALK_PREFETCH_AHEAD]->PrefetchForRealmValues();
        const bool living = c->DailyUpdate(day);
        uint8_t mark = MarkAfterPassA(c, day, living);
        // Only a living clan leader has a standing: the test of the mark of every title holder comes
        // first, inline, and most characters carry none.
        if (living && c->IsClanLeader()) {
            const int32_t standing = GetClanStandingProvinces(c);
            if (standing != -1) {
                standings[i] = standing;
                mark |= PASS_A_STANDING;
            }
        }
        if (mark != 0) marks[i] = mark;
    });
    day.SetBorderingClans(nullptr);
    SmoothFrame();
    // The marked characters of each kind, in list order, from one walk over the marks.
    std::vector<CCharacter*> dirtySpouses;
    std::vector<CCharacter*> wards;
    std::vector<CCharacter*> commits;
    std::vector<CCharacter*> due;
    std::vector<CCharacter*> titled;
    std::vector<SClanStanding> leaders;
    ForEachSetMark(marks, [&](size_t i, uint8_t mark) {
        CCharacter* c = characters[i];
        if ((mark & PASS_A_STANDING) != 0) leaders.push_back({c, standings[i]});
        if ((mark & PASS_A_DIRTY_SPOUSE) != 0) dirtySpouses.push_back(c);
        if ((mark & PASS_A_WARD) != 0) wards.push_back(c);
        if ((mark & PASS_A_COMMIT) != 0) commits.push_back(c);
        if ((mark & PASS_A_EVALUATION) != 0) due.push_back(c);
        if ((mark & PASS_A_TITLED) != 0) titled.push_back(c);
    });
    UpdateClanStandings(leaders);
    SmoothFrame();
    RecalculateDirtySpouses(dirtySpouses);
    // The commit pass, over the characters whose realm strength changed or whose totals are dirty (a
    // recalculation only clears marks, so none became dirty since pass A): each takes the realm strength
    // he computed in pass A, which nothing in this pass reads of another, and is recalculated. A dirty
    // ward whose regent is dirty too would read the regent's totals while another task rewrites them: both
    // are held out of the pass's recalculations and recalculated after it, in list order, as a walk of the
    // list would (which of the two goes first decides what the ward reads). A few a day, some costing
    // microseconds: a task each.
    const std::vector<const CCharacter*> held = FindWardsWithDirtyRegents(wards);
    std::vector<uint8_t> heldMarks(held.empty() ? 0 : commits.size(), 0);
    RunParallelPassAt(
        commits,
        [&day, &held, &heldMarks](size_t i, CCharacter* c) {
            c->CommitRealmStrength(day);
            if (!held.empty() && std::binary_search(held.begin(), held.end(), c)) {
                heldMarks[i] = 1;
            } else {
                RecalculateIfDirty(c);
            }
        },
        0, GetCostlyParallelPassMinimum(), 1);
    if (!held.empty()) {
        RunParallelPassAt(
            GatherMarked(commits, heldMarks), [](size_t, CCharacter* c) { RecalculateIfDirty(c); }, 0,
            SIZE_MAX);
    }
    SmoothFrame();
    // Pass C, over the characters pass A found due, in list order: a few dozen a day, each rebuild costing
    // microseconds, so each is a task of its own. On a day when it evaluates anyone (about one in two), the
    // independent rulers whom the evaluations weigh are marked first, among the characters that pass A
    // found holding titles (a tenth of the living; nothing since changed who holds what), in a pass of
    // their own (shared out from a few hundred on: each test reads his primary title, its liege title and
    // that title's holder), and gathered in list order. Marked in pass A instead, they cost a test of every
    // titled character's liege on every day, more than the pass of the days that need them (measured with
    // bench/daily_bench.cpp, days alternating in one run). What every rebuild looks up alike (the rulers,
    // the land provinces by owner, the titles by candidate) is listed once for them all.
    if (!due.empty()) {
        std::vector<uint8_t> rulerMarks(titled.size(), 0);
        RunParallelPassAt(
            titled,
            [&rulerMarks](size_t i, const CCharacter* c) {
                if (IsIndependentRuler(c)) rulerMarks[i] = 1;
            },
            0, GetHeavyParallelPassMinimum());
        const CAIRebuildTables tables(GatherMarked(titled, rulerMarks), ProvinceRunner());
        RunCostlyParallelPass(
            due, [&day, &tables](CCharacter* c) { c->GetAIData().Rebuild(day.GetDate(), tables); });
    }
    SmoothFrame();

    GetTitleDatabase()->UpdateFactionHeads();
    m_retinueManager->DailyUpdate();
    if (CNinjaClanManager* ninja = CNinjaClanManager::GetExisting()) ninja->DailyUpdate();
    // The provinces' steps that write their own records alone are shared out among threads, when there are
    // several and provinces enough to share, in runs between the others (CProvince::RunDailySteps).
    if (IsRangeShared(m_provinces.size(), GetHeavyParallelPassMinimum())) {
        CProvince::RunDailySteps(m_provinces, day.GetDate(), ProvinceRunner());
    } else {
        CProvince::RunDailySteps(m_provinces, day.GetDate());
    }
    g_passWorkersAwake.reset();
    m_combatManager->DailyUpdate();
    SmoothFrame();
    // The event pulse, once the events are loaded; then the interface recomputes the fog of war.
    if (CEventManager* events = CEventManager::GetExisting()) events->DailyPulse();
    DestroyReleasedAIHolders();
    SmoothFrame();
    FillAIQueue();
    CheckMissions();
    SmoothFrame();
    // The interface refreshes the race for the shogunate.
    if (CControlCommandHandler* handler = GetControlCommandHandler()) handler->ShowEndGameProgress();
}

void CGameState::FillAIQueue() {
    // The holders are ordered by character id, so every run queues the holders in the same order. The
    // lookups of the characters read alone, into a mark per holder.
    const AIHolderTable& holders = m_aiHolders;
    const std::vector<uint8_t> queued =
        MarkAIHolders([](const CCharacter* character,
                         CDate today) { return character->IsValid() && character->IsLivingOn(today); },
                      GetDate());
    for (size_t i = 0; i < holders.size(); ++i) {
        if (queued[i] && holders[i].second) m_aiQueue.push_back(holders[i].second);
    }
    if (!m_aiQueue.empty()) m_aiDayKey = DrawAIDayKey();
}

void CGameState::SmoothFrame() {
    if (!g_smoothingEnabled || !m_dailyTickInProgress) return;
    const float interval = SMOOTHING_INTERVAL[ClampSpeed(m_speed)] * GetSmoothingFactor();
    if (Now() - m_lastTickTime <= interval) return;
    if (g_frameRunner) {
        g_frameRunner();
    } else if (CApplication* application = CApplication::GetInstance()) {
        application->RunFrame(false);
    }
    m_lastTickTime = Now();
}

// ---------------------------------------------------------------------------------------------------------
// AI work queue

void CGameState::PrepareAIRun() {
    CAIDayTables::Invalidate();
    // The day's tables are gathered here, at the start of the run, rather than in the slice of the
    // first holder that reads them. Nothing of the holders' own is gathered ahead on other threads: each
    // holder's share is a few reads of records scattered on the heap, and the lines another core brings in
    // are not in the main thread's caches when its slices read them, so such a preparation cost the main
    // thread more in waiting for the threads than it saved the slices.
    CAIDayTables::Current();
    // The holders' steps run in parallel and read the decisions: the database is made here, on this
    // thread, if nothing made it before (its making writes the text database).
    CDecisionDatabase::GetInstance();
}

void CGameState::RunAIQueue(bool timed) {
    if (m_aiQueue.empty()) return;
    const CWorldAloneScope alone(IsTooSmallToShare(m_characterManager));
    // The pass workers are woken as the run starts, while the day's tables are gathered, and spin between
    // the parts of each block and between blocks, where an idle worker would soon sleep: each wake-up of
    // sleeping workers costs the calling thread tens of microseconds, and workers that wake late leave the
    // calling thread the first chunks of a part.
    std::optional<CPassWorkersAwake> awake;
    if (IsRangeShared(m_aiQueue.size(), GetCostlyParallelPassMinimum())) awake.emplace();
    PrepareAIRun();
    const double start = Now();
    // Untimed, the whole queue is one block. Timed, the first block is a few holders for each thread, or
    // as many as the last timed run's slowest block stepped in an eighth of the budget, when that is more:
    // a day's queue then usually runs in one block, saving a parallel hand-off for every few holders,
    // while a frame still gets its time when the holders turn slow. The next block doubles while the time
    // left holds four times the last one's, so that the run ends near its budget. The results do not
    // depend on where the blocks end.
    size_t block =
        timed ? std::max(GetAITimedBlockSize(), HoldersInTime(AI_QUEUE_BUDGET / 8.0)) : m_aiQueue.size();
    double slowestHolder = 0.0;
    size_t done = 0;
    while (done < m_aiQueue.size()) {
        const size_t end = std::min(m_aiQueue.size(), done + block);
        const double blockStart = timed ? Now() : 0.0;
        RunAIBlock(done, end, m_aiDayKey);
        const size_t holders = end - done;
        done = end;
        if (!timed) continue;
        const double now = Now();
        ++m_aiBlockStats.m_blocks;
        m_aiBlockStats.m_longest = std::max(m_aiBlockStats.m_longest, now - blockStart);
        slowestHolder = std::max(slowestHolder, (now - blockStart) / static_cast<double>(holders));
        if (now - start > AI_QUEUE_BUDGET) break;
        if (4.0 * (now - blockStart) < AI_QUEUE_BUDGET - (now - start)) block *= 2;
    }
    if (timed) m_aiHolderSeconds = slowestHolder;
    m_aiQueue.erase(m_aiQueue.begin(), m_aiQueue.begin() + static_cast<std::ptrdiff_t>(done));
}

size_t CGameState::HoldersInTime(double seconds) const {
    if (m_aiHolderSeconds <= 0.0) return 0;
    const double queue = static_cast<double>(m_aiQueue.size());
    if (seconds >= queue * m_aiHolderSeconds) return m_aiQueue.size();
    return static_cast<size_t>(seconds / m_aiHolderSeconds);
}

size_t CGameState::GetAITimedBlockSize() {
    return AI_QUEUE_TIMED_BLOCK * std::max<size_t>(GetParallelPassThreads(), 1);
}

uint64_t CGameState::DrawAIDayKey() {
    CAIGenerator* generator = GetAIGenerator();
    if (!generator) return 0;
    const uint64_t high = generator->Draw();
    return (high << 31) ^ generator->Draw();
}

void CGameState::RunAIBlock(size_t begin, size_t end, uint64_t dayKey) {
    // Each holder's step reads the world as the day left it (orders are carried out only after the run)
    // and writes only what is its own: its agents, its owner's armies' AI marks. What it writes that is
    // shared goes through its own outbox (the orders it posts, its log lines, its agents' entries in the
    // event lists) and is replayed in queue order after the block; its draws come from its own stream; the
    // agents it makes take their ids from its own batch, numbered in queue order after each part. So the
    // steps run in parallel, and the results are those of the queue run one holder after another, on any
    // number of threads. The King's slice runs in the first parallel part on every day, also on the day he
    // rebuilds his defence plans (making and dropping agents).
    // A King's defence in which a defence plan steps reads where his clan's armies are headed, which the
    // defence of the clan's other Kings sets, and reads the ids of the plans his King's slice made: those
    // slices run after the ids are numbered, beside the rest of the other holders' steps, the defences of
    // one clan (CAIKing::GetDefenceGroup) holder by holder in queue order on one thread, those of different
    // clans side by side.
    const size_t count = end - begin;
    std::vector<CTaskOutbox> outboxes(count);
    std::vector<CAIDrawStream> draws(count);
    std::vector<CAgentIdBatch> ids(count);
    // Whether the holder's step has slices left.
    std::vector<uint8_t> more(count, 0);
    // Each holder's stream is made by the thread that runs his first part: the calling thread need not read
    // every holder and owner record here.
    for (size_t i = 0; i < count; ++i) more[i] = m_aiQueue[begin + i] != nullptr;
    // The parts of the step: the step up to the King's defence, or whole (UP_TO_DEFENCE), with the slices
    // after it that read and write only the holder's own (a defence in which no plan steps, the
    // interactions on a day their draw rests them); that defence when a defence plan steps in it
    // (DEFENCE); the rest (REST). Most steps end in the first part, so that the later ones visit few
    // holders, whose records the first part's walk has long left.
    enum EPart { UP_TO_DEFENCE, DEFENCE, REST };
    const bool alone = !IsRangeShared(count, GetCostlyParallelPassMinimum());
    // Whether the defences run by group (SetAIDefenceGroupsReversed on one thread).
    const bool grouped = !alone || g_defenceGroupsReversed;
    // Whether the holder's step goes on with a DEFENCE slice, noted by the thread that ran its UP_TO_DEFENCE
    // so that the defences' tasks visit only those holders; shared out, with the group of his defence
    // (null when a plan of his holds an army of another group's).
    std::vector<uint8_t> defence(count, 0);
    std::vector<const void*> groupOf(grouped ? count : 0, nullptr);
    const auto part = [this, begin, alone, grouped, dayKey, &outboxes, &draws, &ids, &more, &defence,
                       &groupOf](size_t i, EPart which) {
        if (!more[i]) return;
        CCharacterAI* holder = m_aiQueue[begin + i];
        if (which == UP_TO_DEFENCE) {
            CCharacterAI::PrefetchAhead(m_aiQueue, begin + i, alone);
            const CCharacter* owner = holder->GetOwner();
            draws[i] = CAIDrawStream(dayKey, owner ? owner->GetId().GetId() : 0);
        }
        const CTaskOutboxScope outbox(&outboxes[i]);
        const CAIDrawStreamScope stream(&draws[i]);
        const CAgentIdBatchScope batch(&ids[i]);
        if (which == DEFENCE) {
            more[i] = holder->UpdateSlice();
            return;
        }
        while (more[i] && (which == REST || holder->GetNextSlice() != CCharacterAI::SLICE_KING_DEFENCE))
            more[i] = holder->UpdateSlice();
        if (which == REST) return;
        while (more[i] && holder->IsNextSliceOwn()) more[i] = holder->UpdateSlice();
        defence[i] = more[i] && holder->IsSharedDefenceNext();
        if (defence[i] && grouped) {
            const CAIKing* king = holder->GetKing();
            if (!king->HoldsArmiesOfOtherGroups()) groupOf[i] = CAIKing::GetDefenceGroup(holder->GetOwner());
        }
    };
    const auto number = [&ids] {
        for (CAgentIdBatch& batch : ids) {
            if (!batch.IsEmpty()) batch.Number();
        }
    };
    const size_t inlineBelow = GetCostlyParallelPassMinimum();
    RunParallelRange(
        0, count, [&part](size_t i) { part(i, UP_TO_DEFENCE); }, inlineBelow, AI_QUEUE_GRAIN);
    number();
    // Those defences run in queue order within each group. Nothing in the rest of a step (the decision,
    // the interactions, the marriage search) reads what such a defence writes (its King's plans and
    // agents, the armies' marks, agents and snapshots, the defences' shared caches and counts), and it
    // makes no agents, so the ids are numbered as with the parts run one after another. On one thread each
    // defence runs with the rest of its holder's step, while the holder's records are in the caches.
    if (!grouped) {
        // On the calling thread, in queue order (the range is not shared out).
        std::vector<CCharacterAI*> defenders;
        for (size_t i = 0; i < count; ++i) {
            if (defence[i]) defenders.push_back(m_aiQueue[begin + i]);
        }
        size_t next = 0;
        RunParallelRange(
            0, count,
            [&part, &defence, &defenders, &next](size_t i) {
                if (defence[i]) {
                    CCharacterAI::PrefetchDefenceAhead(defenders.data(), defenders.size(), next++);
                    part(i, DEFENCE);
                }
                part(i, REST);
            },
            inlineBelow, AI_QUEUE_GRAIN);
        number();
    } else {
        // Shared out, each group's defences are a task of a pass whose other tasks are the rests of the
        // other holders' steps. A defence reads of another group's nothing that a defence writes: another
        // clan's armies are read only where they stand and move (which the run leaves as they are), never
        // for their headings or snapshots. A plan holding another group's army would write that group's
        // headings: on such a day the block's defences are one group. The defences' holders' records were
        // last written by the threads that ran their first parts, and each defence asks for those of the
        // defences a few places after it in its group. The rests of the defences' holders' steps follow in
        // a pass of their own.
        const SDefenceGroups groups = GroupDefences(m_aiQueue, begin, defence, groupOf);
        // A chunk of the pass (AI_QUEUE_GRAIN tasks) is either the rests of the next AI_QUEUE_GRAIN holders
        // or, in its first task, one group's defences, laid out before the chunk of the group's first
        // holder: the pass's share of each thread then holds the groups of about the holders whose first
        // parts it ran (the first pass is cut the same way), whose records are still in its caches, and the
        // threads that help out once their own share is done take what is left of another's from its front.
        const size_t restChunks = (count + AI_QUEUE_GRAIN - 1) / AI_QUEUE_GRAIN;
        // By chunk: the group (its index), or the position of the rests' first holder plus the groups'
        // count.
        std::vector<size_t> layout;
        const size_t groupCount = groups.GetCount();
        layout.reserve(groupCount + restChunks);
        if (g_defenceGroupsReversed) {
            for (size_t g = groupCount; g > 0; --g) layout.push_back(g - 1);
        }
        for (size_t chunk = 0, g = 0; chunk < restChunks; ++chunk) {
            for (; !g_defenceGroupsReversed && g < groupCount &&
                   groups.GetFirstPosition(g) / AI_QUEUE_GRAIN == chunk;
                 ++g)
                layout.push_back(g);
            layout.push_back(groupCount + chunk * AI_QUEUE_GRAIN);
        }
        RunParallelRange(
            0, layout.size() * AI_QUEUE_GRAIN,
            [&part, &defence, &groups, &layout, groupCount, count](size_t at) {
                const size_t entry = layout[at / AI_QUEUE_GRAIN];
                const size_t slot = at % AI_QUEUE_GRAIN;
                if (entry >= groupCount) {
                    const size_t i = entry - groupCount + slot;
                    if (i < count && !defence[i]) part(i, REST);
                    return;
                }
                if (slot != 0) return;
                const size_t first = groups.m_starts[entry];
                const size_t size = groups.m_starts[entry + 1] - first;
                CCharacterAI* const* holders = groups.m_holders.data() + first;
                const size_t* positions = groups.m_positions.data() + first;
                for (size_t k = 0; k < size; ++k) {
                    CCharacterAI::PrefetchDefenceAhead(holders, size, k);
                    part(positions[k], DEFENCE);
                }
            },
            inlineBelow, AI_QUEUE_GRAIN);
        number();
        std::vector<size_t> positions;
        for (size_t i = 0; i < count; ++i) {
            if (defence[i]) positions.push_back(i);
        }
        RunParallelRange(
            0, positions.size(), [&part, &positions](size_t k) { part(positions[k], REST); }, inlineBelow,
            AI_QUEUE_GRAIN);
        number();
    }
    for (CTaskOutbox& outbox : outboxes) outbox.Replay();
}
