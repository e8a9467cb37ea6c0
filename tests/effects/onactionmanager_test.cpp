// The on-action lists: reading "on_actions.txt", the weighted pick, firing a list (triggers, the one
// draw of the random list, unknown names and event numbers), and the castles' building on-actions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/map/buildingdatabase.h"
#include "source/map/province.h"
#include "source/map/settlement.h"
#include "tests/effects/eventtestworld.h"

using effecttest::Journal;
using eventtest::EventWorldTest;

namespace {

// Events 100 and 200 journal their number; 300 is triggered only; 400's trigger fails.
const char* const EVENTS =
    "character_event = { id = 100 desc = D is_triggered_only = yes immediate = { add_trait = e100 }"
    " option = { name = A } }"
    "character_event = { id = 200 desc = D is_triggered_only = yes immediate = { add_trait = e200 }"
    " option = { name = A } }"
    "character_event = { id = 300 desc = D is_triggered_only = yes immediate = { add_trait = e300 }"
    " option = { name = A } }"
    "character_event = { id = 400 desc = D trigger = { OR = { } } immediate = { add_trait = e400 }"
    " option = { name = A } }";

class OnActionTest : public EventWorldTest {
protected:
    void Read(const std::string& text) { COnActionManager::GetInstance()->ReadFile(*TextParser(text)); }
    const COnActionList* List(const std::string& name) { return COnActionManager::GetInstance()->Find(name); }
};

}  // namespace

TEST_F(OnActionTest, ReadingKeepsEveryListInOrderLogsEachAndSkipsAKeyWithoutBlock) {
    Read(
        "on_a = { events = { 100 300 } random_events = { 10 = 100 30 = 200 } colour = red }\n"
        "stray = 5\n"
        "on_b = { random_events = { 5 = 200 } }\n"
        "on_a = { events = { 200 } }\n");
    EXPECT_EQ(COnActionManager::GetInstance()->GetCount(), 3u);
    // The later list of a name is the one found.
    EXPECT_EQ(List("on_a")->GetEvents(), std::vector<int32_t>{200});
    EXPECT_EQ(COnActionManager::GetInstance()->GetAt(0)->GetTotalWeight(), 40);
    EXPECT_TRUE(Logged("ActionList #0 tag = on_a random events = 2 events = 2"));
    EXPECT_TRUE(Logged("ActionList #2 tag = on_a random events = 0 events = 1"));
    EXPECT_TRUE(Logged("On-action 'stray' is not a block in"));
    EXPECT_TRUE(Logged("line 2"));
}

TEST_F(OnActionTest, ARandomEntryWhoseWeightIsNoNumberIsReportedAndLeftOut) {
    Read("on_a = { random_events = { ten = 100 -5 = 100 20 = 200 } }\non_b = { events = { 300 } }\n");
    ASSERT_NE(List("on_a"), nullptr);
    EXPECT_EQ(List("on_a")->GetTotalWeight(), 20);
    EXPECT_EQ(List("on_a")->GetRandomEvents().size(), 1u);
    EXPECT_NE(List("on_b"), nullptr);
    EXPECT_TRUE(Logged("Malformed"));
}

TEST_F(OnActionTest, TheDrawFallsOnTheEntryWhoseWeightItReaches) {
    Read("on_a = { random_events = { 10 = 100 30 = 200 } }");
    const struct {
        int32_t draw;
        int32_t event;
    } cases[] = {{0, 100}, {9, 100}, {10, 200}, {39, 200}, {40, -1}};
    for (const auto& c : cases) EXPECT_EQ(List("on_a")->PickRandomEvent(c.draw), c.event) << c.draw;
}

TEST_F(OnActionTest, FiringRunsEveryTriggeredListedEventAndOneDrawnEventWhoseTriggerHolds) {
    CCharacter* daimyo = Person(1, "1560.1.1", nullptr);
    LoadEvents(EVENTS);
    // 300 is triggered only and fires all the same; 400 fails its trigger; 999 is no event.
    Read(
        "on_a = { events = { 300 400 999 } random_events = { 1 = 100 } }\n"
        "on_fail = { random_events = { 1 = 400 5 = 0 } }\n");
    CEventScope scope = ScopeOf(daimyo);
    COnActionManager::GetInstance()->Fire("on_a", scope);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"trait e300", "trait e100"}));

    // The drawn event's failing trigger fires nothing, and no other entry is tried.
    Journal().clear();
    const int32_t before = GetGameRandomCount();
    for (int i = 0; i < 12; ++i) COnActionManager::GetInstance()->Fire("on_fail", scope);
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(GetGameRandomCount() - before, 12);
}

TEST_F(OnActionTest, AnUnknownNameOrAListWithoutWeightsDrawsNothing) {
    CCharacter* daimyo = Person(1, "1560.1.1", nullptr);
    LoadEvents(EVENTS);
    Read("on_a = { events = { 100 } random_events = { 0 = 200 } }");
    CEventScope scope = ScopeOf(daimyo);
    const int32_t before = GetGameRandomCount();
    COnActionManager::GetInstance()->Fire("on_nothing", scope);
    COnActionManager::GetInstance()->Fire("on_a", scope);
    EXPECT_EQ(GetGameRandomCount(), before);
    EXPECT_EQ(Journal(), std::vector<std::string>{"trait e100"});
}

TEST_F(OnActionTest, TheVictoryClaimFiresItsOnActionsForTheClaimant) {
    CCharacter* daimyo = Person(1, "1560.1.1", nullptr);
    LoadEvents(EVENTS);
    Read("on_victory_atempt = { events = { 100 } }\non_victory_fail = { events = { 200 } }\n");
    m_state->StartClaim(daimyo);
    EXPECT_EQ(Journal(), std::vector<std::string>{"trait e100"});
    // Below the victory share the claim fails the next day.
    m_state->UpdateClaim();
    EXPECT_FALSE(m_state->IsClaimActive());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"trait e100", "trait e200"}));
}

// A castle fires its buildings' on-actions while the lists exist, with one draw of the shared generator
// for the scope's seed; once the lists are gone it fires nothing and draws nothing.
TEST_F(OnActionTest, ACastleFiresItsBuildingsOnActionsOnlyWhileTheListsExist) {
    CBuildingDatabase::GetInstance()->Read(*TextParser("castle = { walls = { } }\n"));
    CBuilding* walls = CBuildingDatabase::GetInstance()->FindBuilding("walls");
    ASSERT_NE(walls, nullptr);
    CSettlement& castle = m_provinces.front()->GetCastle();
    Read("on_built_walls = { }\n");
    int32_t before = GetGameRandomCount();
    castle.AddBuilding(walls, false, true);
    EXPECT_EQ(GetGameRandomCount() - before, 1);

    castle.RemoveBuilding(walls, false, false);
    COnActionManager::DestroyInstance();
    before = GetGameRandomCount();
    castle.AddBuilding(walls, false, true);
    EXPECT_EQ(GetGameRandomCount(), before);
    CBuildingDatabase::DestroyInstance();
}
