// Tests of the daily update: its draws, the living test of the character passes, the parallel passes, the
// AI work queue and its time budget, the frames drawn during a long day, and determinism across thread
// counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <oneapi/tbb/task_arena.h>

#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "source/application/gamestatepasses.h"
#include "source/characters/charactercommands.h"
#include "source/interactions/agent.h"
#include "source/map/province.h"
#include "source/military/army.h"
#include "source/titles/dynasty.h"
#include "source/titles/dynastydatabase.h"
#include "source/titles/titledatabase.h"
#include "source/world/worldcontext.h"
#include "tests/application/timetestsupport.h"
#include "tests/support/gameworld.h"
#include "tests/support/generatedcharacterworld.h"
#include "tests/support/parallelpasswrite.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/testpendingrecord.h"

namespace {

using timetest::CTimedAI;
using timetest::g_frames;
using timetest::g_now;
using timetest::g_onFrame;
using timetest::g_posted;
using timetest::g_stepPerRead;
using timetest::TimeTest;

class DailyUpdateTest : public TimeTest {
protected:
    void TearDown() override {
        TimeTest::TearDown();
        CGameState::SetAIHolderHooks(SAIHolderHooks());
        for (CProvince* province : m_provinces) delete province;
    }

    // A living character with the honour a new character starts with, so that the third pass does not
    // make him commit seppuku.
    CCharacter* AddCharacter(uint32_t id, const std::string& name) {
        CCharacter* character = TimeTest::AddCharacter(id, name);
        character->SetHonor(NDefines::NCharacter::START_HONOR);
        return character;
    }

    // Provinces 0..count-1 as the province table (owned by the test).
    void AddProvinces(int32_t count) {
        for (int32_t id = 0; id < count; ++id) m_provinces.push_back(new CProvince(id));
        m_state->SetProvinces(m_provinces);
    }

    std::vector<CProvince*> m_provinces;
};

TEST_F(DailyUpdateTest, AnEmptyWorldStillDrawsTheDaysTable) {
    const int32_t count = GetGameRandomCount();
    m_state->DailyUpdate();
    EXPECT_EQ(GetGameRandomCount(), count + 1000);
    EXPECT_TRUE(m_state->GetAIQueue().empty());
}

TEST_F(DailyUpdateTest, SequentialPassesAndTheQueueTakeOnlyTheLiving) {
    CGameState::SetAIHolderHooks(GetCharacterAIHooks());
    m_state->SetGameStarted(true);
    // Not yet born but without a death date: always takes part.
    CCharacter* unborn = AddCharacter(1, "Unborn");
    unborn->SetBirthDate(CDate("1700.1.1"));
    // Dead: death date set, today outside his life.
    CCharacter* dead = AddCharacter(2, "Dead");
    dead->SetDeathDate(CDate("1590.1.1"));
    CCharacter* living = AddCharacter(3, "Living");
    living->SetDeathDate(CDate("1650.1.1"));
    for (CCharacter* c : {unborn, dead, living}) c->SetPlayable(true);
    m_state->StartAI();
    ASSERT_NE(m_state->GetAIHolder(2), nullptr);

    m_state->DailyUpdate();
    // The third sequential pass runs the first monthly update of every character it serves.
    EXPECT_TRUE(unborn->IsMonthlyStepDone());
    EXPECT_FALSE(dead->IsMonthlyStepDone());
    EXPECT_TRUE(living->IsMonthlyStepDone());
    // The parallel recalculation reaches every character of the list, the dead included.
    for (CCharacter* c : {unborn, dead, living}) EXPECT_FALSE(c->AreModifiersDirty()) << c->GetName();
    // The queue holds the holders of the living, in holder-map order.
    EXPECT_EQ(m_state->GetAIQueue(),
              (std::vector<CCharacterAI*>{m_state->GetAIHolder(1), m_state->GetAIHolder(3)}));
    // Every day appends them again, also while they are still queued.
    m_state->DailyUpdate();
    EXPECT_EQ(m_state->GetAIQueue().size(), 4u);
}

TEST_F(DailyUpdateTest, AIRecordsAreRebuiltForDueCharactersWithProvinces) {
    AddProvinces(3);
    m_state->SetGameStarted(true);
    CCharacter* landed = AddCharacter(1, "Landed");
    landed->GetDemesne().AddProvince(m_provinces[1]);
    CCharacter* landless = AddCharacter(2, "Landless");
    CCharacter* fixed = AddCharacter(3, "Static");
    fixed->GetDemesne().AddProvince(m_provinces[2]);
    fixed->GetAIData().SetStatic(true);

    m_state->DailyUpdate();
    // A new record is dirty: pass C rebuilds it for a character with provinces, static or not; a
    // character without provinces keeps his as it is.
    EXPECT_TRUE(landed->GetAIData().IsInitialized());
    EXPECT_FALSE(landed->GetAIData().IsDirty());
    EXPECT_FALSE(landless->GetAIData().IsInitialized());
    EXPECT_TRUE(landless->GetAIData().IsDirty());
    EXPECT_TRUE(fixed->GetAIData().IsInitialized());
    EXPECT_FALSE(fixed->GetAIData().IsDirty());
    // Holding no landed title, the rebuilt records are empty and keep no date.
    EXPECT_EQ(landed->GetAIData().GetPersonality(), CCharacterAIData::NO_PERSONALITY);
    EXPECT_EQ(landed->GetAIData().GetDate(), CDate());
}

TEST_F(DailyUpdateTest, ReleasedHoldersAreDestroyedAndNeverRunAfterwards) {
    CGameState::SetAIHolderHooks(GetCharacterAIHooks());
    m_state->SetGameStarted(true);
    CCharacter* taro = AddCharacter(1, "Taro");
    taro->SetPlayable(true);
    m_state->StartAI();
    m_state->DailyUpdate();
    ASSERT_EQ(m_state->GetAIQueue().size(), 1u);
    // A human takes him while his holder still waits in the queue.
    m_state->SetController(CObjectRef(taro), CONTROLLER_LOCAL_PLAYER);
    ASSERT_EQ(m_state->GetReleasedAIHolders().GetCount(), 1);
    m_state->DailyUpdate();
    EXPECT_EQ(m_state->GetReleasedAIHolders().GetCount(), 0);
    EXPECT_TRUE(m_state->GetAIQueue().empty());
    m_state->RunAIQueue();
}

// The holders follow who is playable from one day to the next: the day's queue holds the holder the sync
// made and none that it released.
TEST_F(DailyUpdateTest, TheQueueFollowsTheHoldersMadeAndReleasedBetweenDays) {
    CGameState::SetAIHolderHooks(GetCharacterAIHooks());
    m_state->SetGameStarted(true);
    CCharacter* taro = AddCharacter(1, "Taro");
    CCharacter* jiro = AddCharacter(2, "Jiro");
    taro->SetPlayable(true);
    m_state->StartAI();
    const auto queued = [this] {
        std::vector<uint32_t> owners;
        for (CCharacterAI* holder : m_state->GetAIQueue())
            owners.push_back(holder->GetOwner()->GetId().GetId());
        m_state->ClearAIQueue();
        return owners;
    };
    m_state->DailyUpdate();
    EXPECT_EQ(queued(), std::vector<uint32_t>{1});
    jiro->SetPlayable(true);
    m_state->SyncAIHolders();
    m_state->DailyUpdate();
    EXPECT_EQ(queued(), (std::vector<uint32_t>{1, 2}));
    taro->SetPlayable(false);
    m_state->SyncAIHolders();
    EXPECT_EQ(m_state->GetAIHolder(1), nullptr);
    m_state->DailyUpdate();
    EXPECT_EQ(queued(), std::vector<uint32_t>{2});
    // A day without changes queues the same holders again.
    m_state->SyncAIHolders();
    m_state->DailyUpdate();
    EXPECT_EQ(queued(), std::vector<uint32_t>{2});
}

// Once the holders match, the sync looks only at the characters who changed and at the holders not
// kept: a death releases the holder, a new lord gets one, the others keep theirs, and a lord still filed
// as living past his death date has his holder released and made anew every day, as the walk over
// everyone does.
TEST_F(DailyUpdateTest, TheSyncBetweenDaysFollowsDeathsNewLordsAndLapsedLords) {
    CGameState::SetAIHolderHooks(GetCharacterAIHooks());
    m_state->SetGameStarted(true);
    CCharacter* taro = AddCharacter(1, "Taro");
    CCharacter* jiro = AddCharacter(2, "Jiro");
    CCharacter* saburo = AddCharacter(3, "Saburo");
    taro->SetPlayable(true);
    jiro->SetPlayable(true);
    m_state->StartAI();
    m_state->SyncAIHolders();
    CCharacterAI* taros = m_state->GetAIHolder(1);
    ASSERT_NE(taros, nullptr);
    ASSERT_NE(m_state->GetAIHolder(2), nullptr);

    jiro->SetDeathDate(m_state->GetDate());
    m_state->GetCharacterManager().MarkDead(jiro);
    saburo->SetPlayable(true);
    m_state->SyncAIHolders();
    EXPECT_EQ(m_state->GetAIHolder(1), taros);
    EXPECT_EQ(m_state->GetAIHolder(2), nullptr);
    EXPECT_NE(m_state->GetAIHolder(3), nullptr);

    // His death date passes while he is still filed as living: nothing of him is noted as changed.
    taro->SetDeathDate(CDate(m_state->GetDate().GetRaw() - CDate::HOURS_PER_DAY));
    for (int day = 0; day < 2; ++day) {
        SCOPED_TRACE(day);
        m_state->SyncAIHolders();
        // Jiro's holder waits on the released list too.
        EXPECT_EQ(m_state->GetReleasedAIHolders().GetCount(), day + 2);
        EXPECT_NE(m_state->GetAIHolder(1), nullptr);
    }
}

TEST_F(DailyUpdateTest, TheSyncReleasesTheHoldersOfCharactersNoLongerRunByTheAI) {
    CGameState::SetAIHolderHooks(GetCharacterAIHooks());
    m_state->SetGameStarted(true);
    for (uint32_t id : {2u, 4u, 6u, 8u}) AddCharacter(id, "Lord " + std::to_string(id))->SetPlayable(true);
    CCharacter* idle = AddCharacter(5, "Idle");
    m_state->StartAI();
    // Controllers set while the game is not running keep the holders; the sync between days drops those
    // of the characters players took (the second and the last holder), whatever the ids around them.
    m_state->SetGameStarted(false);
    m_state->SetController(CObjectRef(GetCharacterById(4u)), CONTROLLER_REMOTE_PLAYER);
    m_state->SetController(CObjectRef(idle), CONTROLLER_REMOTE_PLAYER);
    m_state->SetController(CObjectRef(GetCharacterById(6u)), CONTROLLER_AI);
    m_state->SetController(CObjectRef(GetCharacterById(8u)), CONTROLLER_LOCAL_PLAYER);
    m_state->SetGameStarted(true);
    m_state->SyncAIHolders();
    std::vector<uint32_t> kept;
    for (uint32_t id = 1; id <= 9; ++id) {
        if (m_state->GetAIHolder(id)) kept.push_back(id);
    }
    EXPECT_EQ(kept, (std::vector<uint32_t>{2, 6}));
    // Handed back to the AI, the character gets a holder again at the next sync.
    m_state->SetGameStarted(false);
    m_state->SetController(CObjectRef(GetCharacterById(4u)), CONTROLLER_AI);
    m_state->SetGameStarted(true);
    m_state->SyncAIHolders();
    EXPECT_NE(m_state->GetAIHolder(4), nullptr);
    EXPECT_EQ(m_state->GetAIHolder(8), nullptr);
}

// On one thread a timed run's first block is four holders; the next doubles while the time left holds four
// times the last block's; the run ends after the block in which its 0.05 seconds passed.
TEST_F(DailyUpdateTest, AIQueueRunsWholeBlocksWithinItsBudget) {
    CGameState::SetParallelThreadCount(1);
    ASSERT_EQ(CGameState::GetAITimedBlockSize(), 4u);
    CCharacter* taro = AddCharacter(1, "Taro");
    std::vector<CTimedAI*> order;
    std::vector<std::unique_ptr<CTimedAI>> holders;
    for (int i = 0; i < 20; ++i) {
        holders.push_back(std::make_unique<CTimedAI>(taro, 0.002, &order));
        m_state->QueueAIHolder(holders.back().get());
    }
    // 0.008 s, then 0.016 (four times 0.008 is under the 0.042 left), then 0.032: 0.056 in all.
    m_state->RunAIQueue();
    EXPECT_EQ(order.size(), 20u);
    EXPECT_TRUE(m_state->GetAIQueue().empty());

    // A block slower than the budget still runs whole, and alone.
    order.clear();
    for (auto& holder : holders) m_state->QueueAIHolder(holder.get());
    holders[1]->m_seconds = 1.0;
    m_state->RunAIQueue();
    EXPECT_EQ(order.size(), 4u);
    ASSERT_EQ(m_state->GetAIQueue().size(), 16u);
    EXPECT_EQ(m_state->GetAIQueue().front(), holders[4].get());
    // Slow holders: a block of four takes 0.04 s, and four times that is more than the 0.01 left.
    order.clear();
    for (auto& holder : holders) holder->m_seconds = 0.01;
    m_state->RunAIQueue();
    EXPECT_EQ(order.size(), 8u);
    // Without the budget the whole queue runs.
    order.clear();
    m_state->RunAIQueue(false);
    EXPECT_EQ(order.size(), 8u);
    EXPECT_TRUE(m_state->GetAIQueue().empty());

    // An empty queue runs nothing.
    order.clear();
    m_state->RunAIQueue();
    EXPECT_TRUE(order.empty());
    CGameState::SetParallelThreadCount(0);
}

// A timed run's first block holds as many holders as the last timed run's slowest block stepped in an
// eighth of the budget, when that is more than the least block: fast holders run in few blocks, and a
// run after slow ones starts small again.
TEST_F(DailyUpdateTest, AIQueueFirstBlockFollowsTheLastRunsPace) {
    CGameState::SetParallelThreadCount(1);
    CCharacter* taro = AddCharacter(1, "Taro");
    std::vector<CTimedAI*> order;
    std::vector<std::unique_ptr<CTimedAI>> holders;
    for (int i = 0; i < 40; ++i) holders.push_back(std::make_unique<CTimedAI>(taro, 0.0005, &order));
    const auto queue = [&](size_t count, double seconds) {
        order.clear();
        for (size_t i = 0; i < count; ++i) {
            holders[i]->m_seconds = seconds;
            m_state->QueueAIHolder(holders[i].get());
        }
    };
    // Nothing measured yet: blocks of 4, 8, 16 and the 12 left.
    queue(40, 0.0005);
    m_state->RunAIQueue();
    EXPECT_EQ(order.size(), 40u);
    EXPECT_EQ(m_state->GetAIBlockStats().m_blocks, 4);
    // At 0.0005 s a holder, an eighth of the budget steps 12: the first block is 12, then 24 and the 4 left.
    queue(40, 0.0005);
    m_state->RunAIQueue();
    EXPECT_EQ(order.size(), 40u);
    EXPECT_EQ(m_state->GetAIBlockStats().m_blocks, 7);
    // Holders grown slow: the first block is still 12 and runs whole, past the budget.
    queue(40, 0.01);
    m_state->RunAIQueue();
    EXPECT_EQ(order.size(), 12u);
    // Measured slow, the next run starts with the least block again: 4 holders take 0.04 s, the next 4
    // (not doubled: four times 0.04 is more than the 0.01 left) pass the budget.
    order.clear();
    m_state->RunAIQueue();
    EXPECT_EQ(order.size(), 8u);
    CGameState::SetParallelThreadCount(0);
}

// A block runs every holder's whole step, each step's slices one after another when no King's defence
// with defence plans comes between them.
TEST_F(DailyUpdateTest, AIQueueRunsEachStepWholeInItsBlock) {
    CGameState::SetParallelThreadCount(1);
    CCharacter* taro = AddCharacter(1, "Taro");
    std::vector<CTimedAI*> order;
    CTimedAI first(taro, 0.02, &order);
    CTimedAI second(taro, 0.02, &order);
    first.m_slices = 4;
    second.m_slices = 2;
    for (const bool timed : {true, false}) {
        order.clear();
        m_state->QueueAIHolder(&first);
        m_state->QueueAIHolder(&second);
        m_state->RunAIQueue(timed);
        EXPECT_EQ(order, (std::vector<CTimedAI*>{&first, &first, &first, &first, &second, &second})) << timed;
        EXPECT_TRUE(m_state->GetAIQueue().empty());
        EXPECT_EQ(first.m_sliceOfStep, 0);
        EXPECT_EQ(second.m_sliceOfStep, 0);
    }
    CGameState::SetParallelThreadCount(0);
}

// An AI holder that draws from the AI's generator, posts an order and writes a log line naming it in its
// step, and keeps its draws.
class CDrawingAI : public CCharacterAI {
public:
    CDrawingAI(CCharacter* owner, int32_t index) : CCharacterAI(owner), m_index(index) {}
    bool UpdateSlice() override {
        m_draws.clear();
        for (int i = 0; i < 3 + m_index % 4; ++i) m_draws.push_back(CAgent::DrawRandom());
        CGameState::PostCommand(new CSetAIFlagCommand(GetOwner(), m_index % 6, m_index));
        Log("dailyupdate_test", __LINE__, LOGCAT_AI) << "holder " << m_index;
        return false;
    }
    int32_t m_index;
    std::vector<uint32_t> m_draws;
};

// The holders' steps run in parallel: each draws from its own stream of the day's key, whatever thread
// runs it and whatever the others draw; their orders and log lines wait for the end of the block and come
// out in queue order.
TEST_F(DailyUpdateTest, AIQueueStepsHoldersInParallelWithTheirOwnDrawsAndOrderedOutput) {
    std::vector<CCharacter*> owners;
    for (uint32_t id = 1; id <= 40; ++id) owners.push_back(AddCharacter(id, "Lord " + std::to_string(id)));
    CAIGenerator generator;
    SetAIGenerator(&generator);
    std::vector<SLogLine> lines;
    SetLogSink(new CLineSink(&lines));
    // Runs the holders of the owners at the positions on `threads` threads with the generator seeded alike;
    // their draws by position.
    const auto run = [&](int32_t threads, const std::vector<size_t>& positions) {
        CGameState::SetParallelThreadCount(threads);
        generator.Seed(99);
        g_posted.clear();
        lines.clear();
        std::vector<std::unique_ptr<CDrawingAI>> holders;
        for (size_t at : positions) {
            holders.push_back(std::make_unique<CDrawingAI>(owners[at], static_cast<int32_t>(at)));
            m_state->QueueAIHolder(holders.back().get());
        }
        m_state->RunAIBlock(0, positions.size(), 12345);
        m_state->ClearAIQueue();
        std::vector<std::vector<uint32_t>> draws;
        for (size_t i = 0; i < holders.size(); ++i) {
            draws.push_back(holders[i]->m_draws);
            EXPECT_EQ(TextsOfCategory(lines, LOGCAT_AI).at(i), "holder " + std::to_string(positions[i]));
        }
        EXPECT_EQ(g_posted.size(), holders.size());
        // The block draws nothing from the generator itself: the day's key was drawn before.
        EXPECT_EQ(generator.GetCount(), 0);
        return draws;
    };
    std::vector<size_t> all(owners.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
    const std::vector<std::vector<uint32_t>> one = run(1, all);
    EXPECT_EQ(run(8, all), one);
    // A holder queued alone draws what it drew among the others; holders of different characters draw
    // differently.
    EXPECT_EQ(run(8, {7}).at(0), one[7]);
    EXPECT_NE(one[7], one[11]);
    SetLogSink(nullptr);
    SetAIGenerator(nullptr);
    CGameState::SetParallelThreadCount(0);
}

// An agent that notes its tag in a shared list each time it hears an event of a list it subscribed to.
class CNotingAgent : public CAgent {
public:
    CNotingAgent(CCharacter* character, std::vector<int32_t>* heard, int32_t tag, bool ownArmiesOnly = false)
        : CAgent(character), m_heard(heard), m_tag(tag), m_ownArmiesOnly(ownArmiesOnly) {}
    CAgent* GetParentAgent() const override { return const_cast<CNotingAgent*>(this); }
    bool HearsOwnArmiesOnly(int32_t /*list*/) const override { return m_ownArmiesOnly; }
    void OnAgentEvent(int32_t /*list*/, CUnit* /*army*/) override {
        if (m_heard) m_heard->push_back(m_tag);
    }
    std::vector<int32_t>* m_heard;
    int32_t m_tag;
    bool m_ownArmiesOnly;
};

// An AI holder whose step makes agents as a King's rebuild of his defence plans does: a few that take ids
// and join event list 1 (at the head or the tail), one more that joins and is deleted again within the
// step, and one that hears only its own armies.
class CAgentMakingAI : public CCharacterAI {
public:
    CAgentMakingAI(CCharacter* owner, int32_t index, std::vector<int32_t>* heard)
        : CCharacterAI(owner), m_index(index), m_heard(heard) {}
    bool UpdateSlice() override {
        for (int32_t n = 0; n < 1 + m_index % 3; ++n) {
            m_agents.push_back(std::make_unique<CNotingAgent>(GetOwner(), m_heard, m_index * 10 + n));
            m_agents.back()->AssignNewId();
            m_agents.back()->SubscribeEvent(1, (m_index + n) % 2 == 0);
        }
        if (m_index % 4 == 1) {
            auto dropped = std::make_unique<CNotingAgent>(GetOwner(), m_heard, -1);
            dropped->AssignNewId();
            dropped->SubscribeEvent(1, true);
        }
        m_agents.push_back(std::make_unique<CNotingAgent>(GetOwner(), nullptr, 0, true));
        m_agents.back()->SubscribeEvent(0, true);
        return false;
    }
    int32_t m_index;
    std::vector<int32_t>* m_heard;
    std::vector<std::unique_ptr<CNotingAgent>> m_agents;
};

// Agents made in the holders' parallel steps take the ids they would take with the steps run one after
// another (an agent deleted in its step still uses up its number), and join the event lists in that
// order, on any number of threads.
TEST_F(DailyUpdateTest, AgentsMadeInParallelStepsGetTheIdsAndEventOrderOfStepsRunInTurn) {
    std::vector<CCharacter*> owners;
    for (uint32_t id = 1; id <= 24; ++id) owners.push_back(AddCharacter(id, "Lord " + std::to_string(id)));
    CArmy army;
    struct SResult {
        std::vector<std::vector<int32_t>> ids;
        std::vector<int32_t> heard;
        int32_t counter;
        int32_t ownArmySubscribers;
        bool operator==(const SResult& other) const {
            return ids == other.ids && heard == other.heard && counter == other.counter &&
                   ownArmySubscribers == other.ownArmySubscribers;
        }
    };
    const auto run = [&](int32_t threads) {
        CGameState::SetParallelThreadCount(threads);
        ClearAgentEventLists();
        SResult result;
        std::vector<std::unique_ptr<CAgentMakingAI>> holders;
        for (size_t at = 0; at < owners.size(); ++at) {
            holders.push_back(
                std::make_unique<CAgentMakingAI>(owners[at], static_cast<int32_t>(at), &result.heard));
            m_state->QueueAIHolder(holders.back().get());
        }
        SetAgentIdCounter(1000);
        m_state->RunAIBlock(0, holders.size(), 777);
        m_state->ClearAIQueue();
        for (const auto& holder : holders) {
            std::vector<int32_t> ids;
            for (const auto& agent : holder->m_agents)
                ids.push_back(static_cast<int32_t>(agent->GetId().GetId()));
            result.ids.push_back(ids);
        }
        RaiseAgentEvent(1, &army);
        result.counter = GetAgentIdCounter();
        result.ownArmySubscribers = CountAgentEventSubscribers(0);
        holders.clear();
        EXPECT_EQ(CountAgentEventSubscribers(1), 0) << "the deleted agents left the list";
        EXPECT_EQ(CountAgentEventSubscribers(0), 0);
        return result;
    };
    const SResult one = run(1);
    // In queue order from 1001: each holder's listening agents, then the one it deleted (a number used up);
    // the own-army listener took no id. The list hears the agents entered at the head last to first,
    // then those at the tail.
    int32_t next = 1000;
    std::vector<int32_t> head;
    std::vector<int32_t> tail;
    for (int32_t index = 0; index < static_cast<int32_t>(owners.size()); ++index) {
        std::vector<int32_t> expected;
        for (int32_t n = 0; n < 1 + index % 3; ++n) {
            expected.push_back(++next);
            ((index + n) % 2 == 0 ? head : tail).push_back(index * 10 + n);
        }
        if (index % 4 == 1) ++next;
        expected.push_back(0);
        EXPECT_EQ(one.ids.at(static_cast<size_t>(index)), expected) << index;
    }
    std::vector<int32_t> heard(head.rbegin(), head.rend());
    heard.insert(heard.end(), tail.begin(), tail.end());
    EXPECT_EQ(one.heard, heard);
    EXPECT_EQ(one.counter, next);
    EXPECT_EQ(one.ownArmySubscribers, static_cast<int32_t>(owners.size()));
    EXPECT_TRUE(run(8) == one);
    CGameState::SetParallelThreadCount(0);
}

TEST_F(DailyUpdateTest, HolderStepRespectsTheOwnersState) {
    CCharacter* taro = AddCharacter(1, "Taro");
    CCharacterAI holder(taro);
    // Without a landed title nothing runs, not even the repair of the link.
    holder.Update();
    EXPECT_EQ(taro->GetMoneyLedger(), nullptr);
    taro->SetPlayable(true);
    holder.Update();
    EXPECT_EQ(taro->GetMoneyLedger(), &holder);
    taro->SetMoneyLedger(nullptr);
    holder.SetDisabled(true);
    holder.Update();
    EXPECT_EQ(taro->GetMoneyLedger(), nullptr);
}

TEST_F(DailyUpdateTest, LongDaysDrawFramesOnlyWithSmoothingOnAndOnlyDuringATick) {
    for (uint32_t id = 1; id <= 50; ++id) AddCharacter(id, "C" + std::to_string(id));
    g_stepPerRead = 0.01;
    // Outside a daily tick no frame is drawn.
    m_state->DailyUpdate();
    m_state->SmoothFrame();
    EXPECT_EQ(g_frames, 0);

    CGameState::SetSmoothingEnabled(false);
    m_state->DailyTick(m_state->GetRandomCheckValues());
    EXPECT_EQ(g_frames, 0);

    CGameState::SetSmoothingEnabled(true);
    // Each frame resets the time of the last tick; a frame that runs the AI queue is allowed.
    g_onFrame = [this] { m_state->RunAIQueue(); };
    m_state->DailyTick(m_state->GetRandomCheckValues());
    EXPECT_GT(g_frames, 0);
    EXPECT_GE(m_state->GetLastTickTime(), 100.0);

    // With a clock that stands still, no interval ever passes.
    g_frames = 0;
    g_stepPerRead = 0.0;
    m_state->DailyTick(m_state->GetRandomCheckValues());
    EXPECT_EQ(g_frames, 0);
}

// ---- The first two passes ----

// Enough characters that the parallel passes share them out among the scheduler's threads.
constexpr uint32_t SHARED_OUT_WORLD = 2 * DEFAULT_PARALLEL_PASS_MINIMUM + 100;

// Spouses of different employers part in list order, as if both passes walked the list: one whose
// current spouse serves his own employer keeps her even when an earlier spouse is parted from him.
TEST_F(DailyUpdateTest, TheFirstPassesPartSpousesOfOtherEmployersInListOrder) {
    CCharacter* lord = AddCharacter(1, "Lord");
    // Husband's current spouse is his second wife; both wives serve the lord.
    CCharacter* husband = AddCharacter(2, "Husband");
    CCharacter* first = AddCharacter(3, "First");
    CCharacter* second = AddCharacter(4, "Second");
    // Keeper's earlier wife serves the lord, his current one serves him.
    CCharacter* earlier = AddCharacter(5, "Earlier");
    CCharacter* keeper = AddCharacter(6, "Keeper");
    CCharacter* current = AddCharacter(7, "Current");
    for (CCharacter* wife : {first, second, earlier}) wife->SetEmployer(lord);
    current->SetEmployer(keeper);
    for (const auto& pair : std::vector<std::pair<CCharacter*, CCharacter*>>{
             {husband, first}, {husband, second}, {keeper, earlier}, {keeper, current}}) {
        pair.first->AddSpouse(pair.second);
        pair.second->AddSpouse(pair.first);
    }
    for (uint32_t id = 100; id < 100 + SHARED_OUT_WORLD; ++id) AddCharacter(id, "C" + std::to_string(id));
    for (CCharacter* c : m_state->GetCharacterManager().GetLivingCharacters()) c->RecalculateModifiers();

    m_state->DailyUpdate();
    // Husband parts from his second wife, then the first wife from him; the second has no spouse left.
    EXPECT_EQ(husband->CountLivingSpouses(), 0);
    EXPECT_FALSE(first->IsMarried());
    EXPECT_FALSE(second->IsMarried());
    // The earlier wife parts from Keeper, who keeps his current wife.
    EXPECT_FALSE(earlier->IsMarried());
    EXPECT_EQ(keeper->GetCurrentSpouse(), current);
    EXPECT_EQ(current->GetCurrentSpouse(), keeper);
}

// A waiting event that falls due fires in pass 3, after both earlier passes of every character and before
// the later characters' own pass 3: a record it adds to a later character counts down that same day. The
// records of a character who dies go with him.
TEST_F(DailyUpdateTest, AnEventDueFiresInTheRealmPassAndTheRecordsDieWithTheirCharacter) {
    using pendingtest::CTestPendingRecord;
    CCharacter* husband = AddCharacter(1, "Husband");
    CCharacter* wife = AddCharacter(2, "Wife");
    CCharacter* sender = AddCharacter(3, "Sender");
    CCharacter* waiting = AddCharacter(4, "Waiting");
    husband->AddSpouse(wife);
    wife->AddSpouse(husband);
    wife->SetEmployer(husband);
    for (uint32_t id = 100; id < 100 + SHARED_OUT_WORLD; ++id) AddCharacter(id, "C" + std::to_string(id));
    std::vector<std::string> fired;
    // Not due today: it only counts down.
    auto later = std::make_unique<CTestPendingRecord>(3, "later", &fired);
    const CTestPendingRecord* laterRecord = later.get();
    waiting->AddPendingEvent(std::move(later));
    CTestPendingRecord* added = nullptr;
    auto due = std::make_unique<CTestPendingRecord>(1, "due", &fired);
    due->m_onFire = [&] {
        wife->SetEmployer(sender);
        auto record = std::make_unique<CTestPendingRecord>(5, "added", &fired);
        added = record.get();
        waiting->AddPendingEvent(std::move(record));
    };
    sender->AddPendingEvent(std::move(due));

    m_state->DailyUpdate();
    EXPECT_EQ(fired, std::vector<std::string>{"due"});
    // The husband's pass 2 came before the event: he parts from his wife only the next day.
    EXPECT_TRUE(husband->IsMarried());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetDays(), 4);
    EXPECT_EQ(laterRecord->GetDays(), 2);

    m_state->SetDate(CDate(m_state->GetDate().GetRaw() + CDate::HOURS_PER_DAY));
    m_state->DailyUpdate();
    EXPECT_EQ(fired, std::vector<std::string>{"due"});
    EXPECT_FALSE(husband->IsMarried());
    EXPECT_EQ(added->GetDays(), 3);
    EXPECT_EQ(laterRecord->GetDays(), 1);

    // He dies: his waiting events are gone and never fire.
    waiting->Die(CCharacter::DEATH_NATURAL, CCharacter::DEATH_INHERIT, "test");
    EXPECT_EQ(waiting->GetPendingEvents().GetCount(), 0u);
    m_state->SetDate(CDate(m_state->GetDate().GetRaw() + CDate::HOURS_PER_DAY));
    m_state->DailyUpdate();
    EXPECT_EQ(fired, std::vector<std::string>{"due"});
}

// ---- Determinism across thread counts ----

// A generated world: characters in clans of a few members, some dead, some unborn, some blocked, the
// clan leaders holding provinces and, on this host, run by AI holders; the others serve the leader before
// them, some of them married (a few to one serving elsewhere), some betrothed, a few without honour.
void BuildWorld(CGameState& state, std::vector<CProvince*>& provinces, int32_t characters) {
    for (int32_t id = 0; id <= 40; ++id) provinces.push_back(new CProvince(id));
    state.SetProvinces(provinces);
    state.SetGameStarted(true);
    CCharacter* leader = nullptr;
    CCharacter* previous = nullptr;
    for (int32_t i = 1; i <= characters; ++i) {
        CCharacter* character = new CCharacter();
        character->CreateId(CId(ID_TYPE_CHARACTER, static_cast<uint32_t>(i * 7 + 3)));
        character->SetName("Character " + std::to_string(i));
        character->SetHonor(NDefines::NCharacter::START_HONOR);
        character->SetBirthDate(CDate(("15" + std::to_string(50 + i % 50) + ".3.1").c_str()));
        if (i % 11 == 0) character->SetDeathDate(CDate("1599.5.1"));
        if (i % 13 == 0) {
            character->SetDeathDate(CDate(("1600." + std::to_string(1 + i % 12) + ".10").c_str()));
        }
        if (i % 17 == 0) character->GetAIData().SetStatic(true);
        if (i % 5 == 0) {
            character->SetPlayable(true);
            for (int32_t p = 0; p < 1 + i % 3; ++p) {
                character->GetDemesne().AddProvince(provinces[static_cast<size_t>(1 + (i + p) % 40)]);
            }
            leader = character;
        } else if (leader) {
            character->SetEmployer(leader);
            character->SetHost(leader);
        }
        if (i % 97 == 0) character->SetHonor(CFixedPoint());
        character->SetFemale(i % 2 == 0);
        if (previous && i % 7 == 0 && previous->IsFemale() != character->IsFemale()) {
            character->AddSpouse(previous);
            previous->AddSpouse(character);
            if (i % 3 == 0) previous->SetEmployer(character);
        } else if (previous && i % 11 == 1 && previous->CanBetroth(character)) {
            previous->SetBetrothal(character);
        }
        state.GetCharacterManager().AddLiving(character);
        previous = character;
    }
    state.StartAI();
}

// Everything the daily update changes in the generated world, as text.
std::string Digest(const CGameState& state) {
    std::ostringstream text;
    text << state.GetDate().ToString() << " count " << GetGameRandomCount() << " seed " << GetGameRandomSeed()
         << " checks";
    for (int32_t value : state.GetRandomCheckValues()) text << ' ' << value;
    text << " samples " << state.GetStatisticsSampleIndex() << "\n";
    for (const CCharacter* c : state.GetCharacterManager().GetLivingCharacters()) {
        const CCharacterAIData& record = c->GetAIData();
        text << c->GetId().GetId() << ' ' << c->IsMonthlyStepDone() << c->IsPortraitRefreshPending()
             << c->AreModifiersDirty() << record.IsInitialized() << record.IsDirty() << ' '
             << record.GetDate().ToString() << ' ' << record.GetPersonality() << "\n";
    }
    text << "queue";
    for (const CCharacterAI* holder : state.GetAIQueue()) text << ' ' << holder->GetOwner()->GetId().GetId();
    text << "\n" << gametest::SaveText(state);
    return text.str();
}

// As a game's reset does: the generated houses go, the house id counter goes back to where the houses
// read from data end, and those houses forget their members and take their file's values again. After a
// world: its characters die with it and must not be weighed by the next world's new ronin bands. Before one:
// every run starts from the same houses and house ids, whatever the tests before it in the process left (the
// counter outlives them).
void ForgetTheWorldsHouses() {
    GetDynastyDatabase()->DeleteGeneratedDynasties();
    GetDynastyDatabase()->ResetStaticDynasties();
}

// Days (a year by default) of a fresh generated world of the characters with the thread count; the
// digest after every month's turn and at the end. `inTurn`: the AI queue runs as RunAIQueueInTurn.
std::vector<std::string> RunYear(int32_t threads, int32_t characters = 400, int32_t days = 365,
                                 bool inTurn = false) {
    ForgetTheWorldsHouses();
    CGameState::SetParallelThreadCount(threads);
    CGameState* state = CreateGameState();
    state->SetSessionRole(true, 1);
    state->SetDate(CDate("1600.1.1"));
    SetGameRandomSeed(4242);
    SetGameRandomCount(0);
    ResetGameRandom();
    state->StoreRandomCheckValues();
    std::vector<CProvince*> provinces;
    BuildWorld(*state, provinces, characters);
    std::vector<std::string> digests;
    for (int day = 0; day < days; ++day) {
        state->DailyTick(state->GetRandomCheckValues());
        if (state->GetDate().GetDay() == 0) digests.push_back(Digest(*state));
        if (inTurn) {
            generatedworld::RunAIQueueInTurn(*state);
        } else {
            while (!state->GetAIQueue().empty()) state->RunAIQueue();
        }
    }
    digests.push_back(Digest(*state));
    DestroyGameState();
    ForgetTheWorldsHouses();
    for (CProvince* province : provinces) delete province;
    return digests;
}

TEST_F(DailyUpdateTest, AYearGivesTheSameWorldWithOneThreadAndWithAll) {
    CGameState::SetAIHolderHooks(GetCharacterAIHooks());
    const std::vector<std::string> single = RunYear(1);
    const std::vector<std::string> all = RunYear(0);
    ASSERT_EQ(single.size(), 13u);
    EXPECT_EQ(single, all);
    // The year made the 1000 draws of each of its days and one natural-death roll for each character
    // served by the third pass.
    const std::string& last = single.back();
    const size_t count = last.find(" count ");
    ASSERT_NE(count, std::string::npos);
    const long draws = std::stol(last.substr(count + 7));
    EXPECT_GT(draws, 365000L + 365L * 200);
    EXPECT_LT(draws, 365000L + 365L * 400);
    EXPECT_NE(last.find(" seed 4242 "), std::string::npos) << last.substr(0, 80);
}

// Where two runs' digests first differ (digest, line and both lines), or empty when they are the same: a
// short message, where a comparison of whole digests would print them all.
std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    if (a.size() != b.size())
        return "digests " + std::to_string(a.size()) + " vs " + std::to_string(b.size());
    for (size_t d = 0; d < a.size(); ++d) {
        std::istringstream left(a[d]);
        std::istringstream right(b[d]);
        std::string x;
        std::string y;
        for (int line = 1;; ++line) {
            const bool more = static_cast<bool>(std::getline(left, x));
            const bool moreRight = static_cast<bool>(std::getline(right, y));
            if (!more && !moreRight) break;
            if (more != moreRight || x != y)
                return "digest " + std::to_string(d) + " line " + std::to_string(line) + ": " + x + " | " + y;
        }
    }
    return "";
}

// The queue runs a step in parts: the parts of all holders' steps that read only their own come first,
// the defences in which a plan steps and the rests of the steps later. The world it leaves is that of
// each holder's step run whole in turn, on one thread and on all.
TEST_F(DailyUpdateTest, TheAIQueueGivesTheWorldOfTheHoldersStepsRunWholeInTurn) {
    CGameState::SetAIHolderHooks(GetCharacterAIHooks());
    const std::vector<std::string> inTurn = RunYear(1, 400, 120, true);
    ASSERT_EQ(inTurn.size(), 5u);
    EXPECT_EQ(FirstDifference(RunYear(1, 400, 120), inTurn), "");
    EXPECT_EQ(FirstDifference(RunYear(0, 400, 120), inTurn), "");
}

// A world large enough for the parallel passes to share it out: with more than one thread the first
// passes forecast pass 3, which then runs the steps of the busy characters alone.
TEST_F(DailyUpdateTest, MonthsOfALargeWorldGiveTheSameWorldWithOneThreadAndWithAll) {
    CGameState::SetAIHolderHooks(GetCharacterAIHooks());
    const int32_t characters = static_cast<int32_t>(SHARED_OUT_WORLD);
    const std::vector<std::string> single = RunYear(1, characters, 120);
    const std::vector<std::string> all = RunYear(0, characters, 120);
    ASSERT_EQ(single.size(), 5u);
    EXPECT_EQ(single, all);
}

TEST_F(DailyUpdateTest, AYearGivesTheSameWorldWithOneThreadAndWithFour) {
    // Four threads even on a machine of fewer cores: the scheduler's limit raised first, then an arena of
    // four slots for the whole run.
    CGameState::SetAIHolderHooks(GetCharacterAIHooks());
    const std::vector<std::string> single = RunYear(1);
    CGameState::SetParallelThreadCount(4);
    tbb::task_arena arena(4);
    int concurrency = 0;
    std::vector<std::string> four;
    arena.execute([&] {
        concurrency = tbb::this_task_arena::max_concurrency();
        four = RunYear(4);
    });
    CGameState::SetParallelThreadCount(0);
    if (concurrency < 4) GTEST_SKIP() << "the task scheduler gave only " << concurrency << " threads, not 4";
    ASSERT_EQ(four.size(), 13u);
    EXPECT_EQ(single, four);
}

// ---- The parallel passes' guard against shared writes ----

TEST_F(DailyUpdateTest, AParallelPassVisitsEveryCharacterAndLeavesNoMark) {
    std::vector<CCharacter*> characters;
    for (uint32_t id = 1; id <= 200; ++id) characters.push_back(AddCharacter(id, "C" + std::to_string(id)));
    RunParallelPass(characters, [](CCharacter* c) {
        EXPECT_TRUE(IsInParallelPass());
        c->SetRebel(true);
    });
    for (const CCharacter* c : characters) EXPECT_TRUE(c->IsRebel()) << c->GetId().GetId();
    // The calling thread takes part in the pass: its mark is cleared again, so the sequential steps
    // after the pass may draw.
    EXPECT_FALSE(IsInParallelPass());
    const int32_t count = GetGameRandomCount();
    GetGameRandomUnlogged();
    EXPECT_EQ(GetGameRandomCount(), count + 1);
}

// The set marks are visited in order with their values, whatever their place among the runs of eight that
// the walk passes over at once: at the ends of a run, of the list, in a tail shorter than a run.
TEST_F(DailyUpdateTest, EverySetMarkIsVisitedInOrderWhereverItStands) {
    struct SCase {
        size_t size;
        std::vector<size_t> set;
    };
    const SCase cases[] = {
        {0, {}},
        {5, {}},
        {5, {0, 4}},
        {8, {7}},
        {8, {0, 1, 2, 3, 4, 5, 6, 7}},
        {9, {8}},
        {16, {7, 8}},
        {23, {15, 16, 22}},
        {64, {}},
        {67, {0, 31, 63, 64, 66}},
        {1000, {999}},
        {1001, {512, 1000}},
    };
    for (const SCase& c : cases) {
        std::vector<uint8_t> marks(c.size, 0);
        for (const size_t i : c.set) marks[i] = static_cast<uint8_t>(1 + i % 200);
        std::vector<std::pair<size_t, uint8_t>> visited;
        ForEachSetMark(marks, [&visited](size_t i, uint8_t mark) { visited.emplace_back(i, mark); });
        std::vector<std::pair<size_t, uint8_t>> expected;
        for (const size_t i : c.set) expected.emplace_back(i, marks[i]);
        EXPECT_EQ(visited, expected) << "size " << c.size;
    }
}

// The characters a pass marked are gathered in list order, those of one mark only; a pass of costly steps
// over them, shared out a task each, visits each once and no other, on an empty list and on one of one
// too.
TEST_F(DailyUpdateTest, TheMarkedCharactersAreGatheredAndACostlyPassVisitsEachOnce) {
    std::vector<CCharacter*> characters;
    for (uint32_t id = 1; id <= 40; ++id) characters.push_back(AddCharacter(id, "C" + std::to_string(id)));
    std::vector<uint8_t> marks(characters.size(), 0);
    for (size_t i = 0; i < marks.size(); ++i)
        marks[i] = static_cast<uint8_t>(i % 3 == 0 ? 1 : i % 5 == 0 ? 2 : 0);
    const std::vector<CCharacter*> gathered = GatherMarked(characters, marks);
    std::vector<CCharacter*> expected;
    for (size_t i = 0; i < characters.size(); i += 3) expected.push_back(characters[i]);
    EXPECT_EQ(gathered, expected);
    EXPECT_EQ(GatherMarked(characters, marks, 2).size(), 5u);
    CGameState::SetParallelThreadCount(4);
    CGameState::SetParallelPassMinimum(0);
    for (const std::vector<CCharacter*>& list :
         {gathered, std::vector<CCharacter*>(), std::vector<CCharacter*>{characters[7]}}) {
        std::vector<int32_t> visits(characters.size() + 1, 0);
        RunCostlyParallelPass(list, [&visits](CCharacter* c) {
            EXPECT_TRUE(IsInParallelPass());
            ++visits[c->GetId().GetId()];
        });
        for (const CCharacter* c : characters) {
            const bool listed = std::find(list.begin(), list.end(), c) != list.end();
            EXPECT_EQ(visits[c->GetId().GetId()], listed ? 1 : 0) << c->GetId().GetId();
        }
    }
    CGameState::SetParallelPassMinimum(-1);
    CGameState::SetParallelThreadCount(0);
}

// Each kind of shared write that a task might make is reported: an abort in builds that check, a count
// otherwise (where the write goes ahead, so each case runs a pass over one character of its own).
TEST_F(DailyUpdateTest, ASharedWriteFromAParallelPassIsReported) {
    const struct {
        const char* name;
        const char* what;
        void (*write)(CCharacter* c);
    } cases[] = {
        {"shared draw", "a draw from the shared game generator", [](CCharacter*) { GetGameRandom(54, 0); }},
        {"new character", "a character list",
         [](CCharacter*) { GetGameState()->GetCharacterManager().AddLiving(new CCharacter()); }},
        {"death", "a character list",
         [](CCharacter* c) { GetGameState()->GetCharacterManager().MarkDead(c); }},
        {"new id", "the character manager's id counter",
         [](CCharacter*) { GetGameState()->GetCharacterManager().NewId(); }},
        {"AI work queue", "the AI work queue", [](CCharacter*) { GetGameState()->QueueAIHolder(nullptr); }},
        {"claim", "the claim", [](CCharacter* c) { GetGameState()->StartClaim(c); }},
        {"rebel faction", "the rebel factions", [](CCharacter*) { GetGameState()->CreateRebelFaction(); }},
        {"date", "the world's date", [](CCharacter*) { GetGameState()->SetDate(CDate("1601.1.1")); }},
        {"started flag", "the game-started flag", [](CCharacter*) { GetGameState()->SetGameStarted(true); }},
        {"posted command", "a posted command", [](CCharacter*) { CGameState::PostCommand(nullptr); }},
        {"AI draw", "a draw of the AI generator", [](CCharacter*) { CAgent::DrawRandom(); }},
        {"log line", "a log line",
         [](CCharacter* c) { Log("dailyupdate_test", __LINE__, LOGCAT_GAME) << c->GetName(); }},
        {"generated id", "a generated id", [](CCharacter*) { GenerateId(); }},
        {"landed title", "the landed titles",
         [](CCharacter* c) { GetTitleDatabase()->CreateLandedTitle("c_" + c->GetName(), 1, nullptr); }},
        {"faction member", "a faction's members",
         [](CCharacter*) { GetTitleDatabase()->AddFactionMember(nullptr, 0, false); }},
        {"AI holders", "the AI holders", [](CCharacter*) { GetGameState()->DestroyReleasedAIHolders(); }},
        {"dynasty member", "a dynasty's members", [](CCharacter* c) { c->GetDynasty()->RemoveMember(c); }},
        {"agent id", "the agents' id counter",
         [](CCharacter* c) { CNotingAgent(c, nullptr, 0).AssignNewId(); }},
        {"agent event list", "the agent event lists",
         [](CCharacter* c) { CNotingAgent(c, nullptr, 0).SubscribeEvent(1, true); }},
    };
    uint32_t id = 0;
    for (const auto& c : cases) {
        const std::vector<CCharacter*> characters{AddCharacter(++id, c.name)};
        ExpectParallelPassWriteReported([&] { RunParallelPass(characters, c.write); }, c.name, c.what);
    }
}

}  // namespace
