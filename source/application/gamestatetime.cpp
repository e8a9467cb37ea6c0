// CGameState: the game clock and speeds, the daily tick with its out-of-step check (the daily update is the
// day's table of steps, gamestateday.cpp), the monthly and yearly steps and the AI work queue.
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
#include "source/application/controlcommandhandlers.h"
#include "source/application/controlcommands.h"
#include "source/application/dayschedule.h"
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
#include "source/world/worldcontext.h"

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
    CDayScheduler::WakeWorkers();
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
    // The screen's fog follows the day's moves and changes of owner.
    if (m_interfaceState) m_interfaceState->UpdateFogOfWar();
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
        CProvince::RunMonthlySteps(m_provinces, GetProvincePassRunner());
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
