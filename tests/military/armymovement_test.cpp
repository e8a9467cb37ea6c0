// Armies on the move over a small map: step timing and arrival dates, progress kept or reset by a new
// order, attrition level and loss, reinforcement, the retreat province, and the province passes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/session/messagehandler.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/character.h"
#include "source/map/adjacency.h"
#include "source/map/map.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/map/staticmodifiermanager.h"
#include "source/military/army.h"
#include "source/military/subunit.h"
#include "source/world/worldcontext.h"
#include "tests/map/mapfolder.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/testworldservices.h"

namespace {

const CDate TODAY("1560.6.1");

class CCollectingReceiver : public CMessageReceiver {
public:
    void OnMessagePosted(std::unique_ptr<CMessageValue> message) override {
        m_messages.push_back(std::move(message));
    }
    std::vector<std::unique_ptr<CMessageValue>> m_messages;
};

CDate DaysAfter(CDate date, int32_t days) { return CDate(date.GetRaw() + days * CDate::HOURS_PER_DAY); }

// Provinces 1..5 are land in a row, 6 and 7 sea. The borders are set by hand with these costs:
// 1-2 3.0, 2-3 2.3, 3-4 2.0, 1-4 1.0, 4-5 1.0, 5-6 and 6-7 sea borders. The daily speed is 1.0.
class ArmyMovementTest : public ::testing::Test {
protected:
    void SetUp() override {
        CTokenRegistry::EnsureBuilt();
        CModifierType::CreateAll();
        CStaticModifierManager::GetInstance()->Read(
            *TextParser("granary = { supply_limit = 9 }\n"
                        "hunger = { attrition = 3 max_attrition = 2 }\n"
                        "famine = { attrition = 3 max_attrition = 1.5 }\n"
                        "roads = { local_movement_speed = 1 }\n"));
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_folder = std::make_unique<maptest::CMapFolder>("move_" + name);
        m_folder->DrawProvinces({"1234567"}, 8);
        m_folder->SetCounts(8, 6);
        m_map.reset(m_folder->Load());
        for (CProvinceTemplate* area : m_map->GetTemplates()) {
            if (area) area->ClearAdjacencies();
        }
        Link(1, 2, 3000);
        Link(2, 3, 2300);
        Link(3, 4, 2000);
        Link(1, 4, 1000);
        Link(4, 5, 1000);
        Link(5, 6, 1000, CAdjacency::TYPE_SEA);
        Link(6, 7, 1000, CAdjacency::TYPE_SEA);
        m_services = std::make_unique<CTestWorldServices>();
        m_services->m_context.SetDate(TODAY);
        SetGameRandomSeed(7);
        ResetGameRandom();
    }
    void TearDown() override {
        for (CProvince* province : m_map->GetProvinces()) {
            while (province && province->GetUnits().GetHead()) {
                CUnit* army = province->GetUnits().GetHead()->GetValue();
                army->SetLocation(nullptr);
                delete army;
            }
        }
        m_services.reset();
        m_map.reset();
        CMap::SetCurrent(nullptr);
        m_folder.reset();
        CDefines::DestroyInstance();
        CStaticModifierManager::DestroyInstance();
        CModifierType::DestroyAll();
    }

    void Link(int32_t a, int32_t b, int32_t cost, int32_t type = CAdjacency::TYPE_LAND) {
        AddRecord(a, b, cost, type);
        AddRecord(b, a, cost, type);
    }
    void AddRecord(int32_t from, int32_t to, int32_t cost, int32_t type = CAdjacency::TYPE_LAND) {
        CAdjacency record(type, to, 0);
        record.m_cost = CFixedPoint::FromRaw(cost);
        m_map->GetProvinceTemplate(from)->AddAdjacency(record);
    }
    CProvince* P(int32_t id) const { return m_map->GetProvince(id); }
    void Modify(int32_t id, const std::string& modifier) {
        ASSERT_TRUE(P(id)->AddTimedModifier(modifier, TODAY, -1, false));
    }

    // An army of regiments of the given strengths (retinue regiments unless `home`, mercenary when
    // `mercenary`) standing in the province.
    CArmy* Army(int32_t location, const std::vector<double>& strengths, CProvince* home = nullptr,
                bool mercenary = false) {
        auto* army = new CArmy();
        for (double strength : strengths) {
            auto* regiment = new CSubUnit();
            regiment->SetStrength(CFixedPoint(strength));
            regiment->SetHome(home);
            regiment->SetMercenary(mercenary);
            army->AddSubUnit(regiment);
        }
        army->SetLocation(P(location));
        return army;
    }
    static CList<int32_t> Path(std::initializer_list<int32_t> ids) {
        CList<int32_t> path;
        for (int32_t id : ids) path.AddTail(id);
        return path;
    }
    // Moves the world one day on and runs the army's daily update.
    void NextDay(CUnit* army) {
        m_services->m_context.SetDate(DaysAfter(m_services->m_context.GetDate(), 1));
        army->DailyUpdate();
    }
    // Moves the world one day on and runs every province's daily update in map order.
    void ProvincePass() {
        m_services->m_context.SetDate(DaysAfter(m_services->m_context.GetDate(), 1));
        for (CProvince* province : m_map->GetProvinces()) {
            if (province && province->IsValid()) province->DailyUpdate(m_services->m_context.GetDate());
        }
    }

    std::unique_ptr<maptest::CMapFolder> m_folder;
    std::unique_ptr<CMap> m_map;
    std::unique_ptr<CTestWorldServices> m_services;
};

TEST_F(ArmyMovementTest, ArrivalDatesRoundRemainingDaysUp) {
    struct SCase {
        int32_t to;
        double progress;
        const char* roads;  // a speed modifier of the army's location, or ""
        int32_t days;
    } cases[] = {
        {2, 0.0, "", 3},       // 3.0 at 1.0 a day
        {4, 0.0, "", 1},       // 1.0
        {2, 0.5, "", 3},       // 2.5 left: three days
        {2, 1.0, "", 2},       // exactly 2.0 left: two days
        {2, 3.5, "", 0},       // past the cost: today
        {2, 0.0, "roads", 2},  // 3.0 at 2.0 a day: 1.5, rounded up
        {5, 0.0, "", 12},      // not a neighbour of 1 but a land-sea change is never one
    };
    for (const SCase& c : cases) {
        CArmy* army = Army(c.to == 5 ? 6 : 1, {1.0});
        if (*c.roads) Modify(1, c.roads);
        army->SetMovementProgress(CFixedPoint(c.progress));
        CDate date;
        army->GetArrivalDate(date, P(c.to));
        EXPECT_EQ(date, DaysAfter(TODAY, c.days)) << c.to << " " << c.progress << " " << c.roads;
        if (*c.roads)
            P(1)->RemoveTimedModifier(CStaticModifierManager::GetInstance()->FindModifier("roads"), TODAY);
        army->SetLocation(nullptr);
        delete army;
    }
}

TEST_F(ArmyMovementTest, AnArmyEntersEachProvinceOnTheDayItsProgressReachesTheCost) {
    CArmy* army = Army(1, {1.0, 1.0});
    army->SetPath(Path({2, 3}), true);
    EXPECT_EQ(army->GetNextArrivalDate(), DaysAfter(TODAY, 3));
    NextDay(army);
    NextDay(army);
    EXPECT_EQ(army->GetLocation(), P(1));
    EXPECT_EQ(army->GetMovementProgress(), CFixedPoint(2));
    NextDay(army);
    EXPECT_EQ(army->GetLocation(), P(2));
    EXPECT_EQ(army->GetPreviousLocation(), P(1));
    EXPECT_EQ(army->GetMovementProgress(), CFixedPoint());
    // 2.3 to go: three days.
    EXPECT_EQ(army->GetNextArrivalDate(), DaysAfter(TODAY, 6));
    for (int i = 0; i < 3; ++i) NextDay(army);
    EXPECT_EQ(army->GetLocation(), P(3));
    EXPECT_FALSE(army->IsMoving());
    EXPECT_EQ(army->GetNextArrivalDate(), DaysAfter(TODAY, 6));
    EXPECT_TRUE(P(2)->GetUnits().IsEmpty());
    EXPECT_EQ(P(3)->GetUnits().GetCount(), 1);
}

TEST_F(ArmyMovementTest, ANewOrderKeepsTheProgressOnlyWhenTheNextStepStays) {
    CArmy* army = Army(1, {1.0});
    army->SetPath(Path({2}), true);
    NextDay(army);
    NextDay(army);
    ASSERT_EQ(army->GetMovementProgress(), CFixedPoint(2));

    army->SetPath(Path({2, 3}), true);
    EXPECT_EQ(army->GetMovementProgress(), CFixedPoint(2));
    EXPECT_EQ(army->GetNextArrivalDate(), DaysAfter(TODAY, 3));
    // Appending keeps the progress and the path's head.
    army->SetPath(Path({4}), false);
    EXPECT_EQ(army->GetMovementProgress(), CFixedPoint(2));
    EXPECT_EQ(army->GetPath().GetCount(), 3);

    army->SetPath(Path({4}), true);
    EXPECT_EQ(army->GetMovementProgress(), CFixedPoint());
    EXPECT_EQ(army->GetPath().GetCount(), 1);
}

TEST_F(ArmyMovementTest, AStepToAProvinceThatIsNoNeighbourCancelsTheMovement) {
    CArmy* army = Army(1, {1.0});
    army->SetPath(Path({3, 4}), true);
    NextDay(army);
    EXPECT_EQ(army->GetLocation(), P(1));
    EXPECT_FALSE(army->IsMoving());
    EXPECT_EQ(army->GetMovementProgress(), CFixedPoint());
}

TEST_F(ArmyMovementTest, AnArmyPutElsewhereMidStepPaysTheStepFromWhereItStands) {
    // Put in 4 a day into the step 1 -> 2, the army finds 2 no neighbour and stops.
    CArmy* first = Army(1, {1.0});
    first->SetPath(Path({2}), true);
    NextDay(first);
    first->SetLocation(P(4));
    NextDay(first);
    EXPECT_EQ(first->GetLocation(), P(4));
    EXPECT_FALSE(first->IsMoving());

    // A day into 2 -> 3 (2.3), put in 4: the step 4 -> 3 costs 2.0, done on the second day.
    CArmy* second = Army(2, {1.0});
    second->SetPath(Path({3}), true);
    NextDay(second);
    second->SetLocation(P(4));
    NextDay(second);
    EXPECT_EQ(second->GetLocation(), P(3));
}

TEST_F(ArmyMovementTest, ARegimentFallenBetweenTwoDaysIsRemovedOnTheNext) {
    // Levy regiments at 0 are removed by the daily update, also when the army was looked at before.
    CArmy* army = Army(1, {1.0, 1.0}, P(1));
    NextDay(army);
    ASSERT_EQ(army->GetRegimentCount(), 2);
    army->GetRegiments().GetHead()->GetValue()->SetStrength(CFixedPoint());
    NextDay(army);
    EXPECT_EQ(army->GetRegimentCount(), 1);
    // A battle's losses count as well.
    CSubUnit* hit = new CSubUnit();
    hit->SetHome(P(1));
    army->AddSubUnit(hit);
    NextDay(army);
    hit->AddPendingLosses(CFixedPoint(1), CFixedPoint());
    hit->ApplyPendingLosses();
    NextDay(army);
    EXPECT_EQ(army->GetRegimentCount(), 1);
    // A regiment taken away and one brought in count at once.
    CSubUnit* last = army->GetRegiments().GetHead()->GetValue();
    army->RemoveSubUnit(last);
    auto* fallen = new CSubUnit();
    fallen->SetStrength(CFixedPoint());
    fallen->SetHome(P(1));
    army->AddSubUnit(fallen);
    army->AddSubUnit(last);
    NextDay(army);
    EXPECT_EQ(army->GetRegimentCount(), 1);
    EXPECT_EQ(army->GetRegiments().GetHead()->GetValue(), last);
}

TEST_F(ArmyMovementTest, AttritionLevelIsTheShortfallCappedByWholeMaxAttrition) {
    struct SCase {
        const char* modifier;
        double level;
    } cases[] = {
        {"granary", 0.0},  // supply 10 feeds any weight here
        {"hunger", 2.0},   // weight 3 and more over supply 1, capped at 2
        {"famine", 1.0},   // a cap of 1.5 counts as 1 whole unit
    };
    for (const SCase& c : cases) {
        Modify(2, c.modifier);
        CArmy* army = Army(2, {1.0, 0.5});
        CFixedPoint level;
        army->GetAttritionLevel(level);
        EXPECT_EQ(level, CFixedPoint(c.level)) << c.modifier;

        // Each call takes one shared draw, also when nothing is lost.
        const int32_t draws = GetGameRandomCount();
        CFixedPoint lost;
        bool deleted = true;
        army->ApplyAttrition(lost, &deleted);
        EXPECT_EQ(GetGameRandomCount(), draws + 1);
        EXPECT_FALSE(deleted);
        // A loss of level x 0.010 per regiment.
        const CFixedPoint each = CFixedPoint::FromRaw(static_cast<int32_t>(c.level * 10));
        EXPECT_EQ(lost, each + each) << c.modifier;
        EXPECT_EQ(army->GetRegiments().GetHead()->GetValue()->GetStrength(), CFixedPoint(1) - each);

        P(2)->RemoveTimedModifier(CStaticModifierManager::GetInstance()->FindModifier(c.modifier), TODAY);
        army->SetLocation(nullptr);
        delete army;
    }
}

TEST_F(ArmyMovementTest, OnlyMercenaryRegimentsDieOfAttritionAndTheirLastOneTakesTheArmy) {
    Modify(2, "hunger");
    // A levy regiment at 0 stays for the daily update to remove.
    CArmy* levy = Army(2, {0.01}, P(3));
    CFixedPoint lost;
    bool deleted = true;
    levy->ApplyAttrition(lost, &deleted);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(levy->GetRegimentCount(), 1);
    EXPECT_EQ(levy->GetRegiments().GetHead()->GetValue()->GetStrength(), CFixedPoint());
    levy->SetLocation(nullptr);
    delete levy;

    const int32_t regiments = CSubUnit::GetLiveCount();
    CArmy* mercenaries = Army(2, {0.01, 0.01}, nullptr, true);
    mercenaries->ApplyAttrition(lost, &deleted);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(lost, CFixedPoint::FromRaw(40));
    EXPECT_TRUE(P(2)->GetUnits().IsEmpty());
    EXPECT_EQ(CSubUnit::GetLiveCount(), regiments);
}

TEST_F(ArmyMovementTest, AnArmyThatDiesOnArrivalIsLeftAloneByBothPasses) {
    // Province 4 starves; the mercenaries reach it on the first day and die there.
    Modify(4, "hunger");
    CArmy* army = Army(1, {0.01}, nullptr, true);
    army->SetPath(Path({4, 5}), true);
    ProvincePass();
    EXPECT_TRUE(P(1)->GetUnits().IsEmpty());
    EXPECT_TRUE(P(4)->GetUnits().IsEmpty());
    EXPECT_TRUE(P(5)->GetUnits().IsEmpty());
}

TEST_F(ArmyMovementTest, AnArmyMovesOnceADayAlsoWhenItEntersALaterProvince) {
    CArmy* army = Army(1, {1.0});
    army->SetPath(Path({4, 5}), true);
    ProvincePass();
    // Province 4 comes after 1 in the pass, and the step to 5 costs one day: still one step a day.
    EXPECT_EQ(army->GetLocation(), P(4));
    EXPECT_EQ(army->GetMovementProgress(), CFixedPoint());
    ProvincePass();
    EXPECT_EQ(army->GetLocation(), P(5));
}

TEST_F(ArmyMovementTest, RetinueRegimentsGainTheMonthlyRateUpToFullStrength) {
    // No owner anywhere: a province with a sea zone gives a tenth of the 0.050 base, an inland one nothing.
    ASSERT_EQ(P(5)->GetSeaZone(), 6);
    ASSERT_EQ(P(2)->GetSeaZone(), 0);
    CArmy* coast = Army(5, {0.5, 0.998});
    CArmy* levy = Army(5, {0.5}, P(3));
    CArmy* inland = Army(2, {0.5});
    for (CArmy* army : {coast, levy, inland}) army->MonthlyUpdate();
    auto strengths = [](const CUnit* army) {
        std::vector<int32_t> raw;
        for (const CSubUnit* regiment : army->GetRegiments()) raw.push_back(regiment->GetStrength().GetRaw());
        return raw;
    };
    EXPECT_EQ(strengths(coast), (std::vector<int32_t>{505, 1000}));
    EXPECT_EQ(strengths(levy), (std::vector<int32_t>{500}));
    EXPECT_EQ(strengths(inland), (std::vector<int32_t>{500}));
    // A retreating army is not reinforced.
    coast->SetRetreating(true);
    coast->MonthlyUpdate();
    EXPECT_EQ(strengths(coast), (std::vector<int32_t>{505, 1000}));
}

TEST_F(ArmyMovementTest, RetreatPrefersLandAndFromTheSeaOnlyLandThatBordersIt) {
    CArmy* onLand = Army(5, {1.0});
    EXPECT_EQ(onLand->FindRetreatProvince(false), P(4));
    // A land neighbour over an impassable border is no refuge, though it comes first with the same score.
    m_map->GetProvinceTemplate(5)->ClearAdjacencies();
    AddRecord(5, 3, 1000, CAdjacency::TYPE_IMPASSABLE);
    AddRecord(5, 4, 1000);
    AddRecord(5, 6, 1000, CAdjacency::TYPE_SEA);
    EXPECT_EQ(onLand->FindRetreatProvince(false), P(4));
    // With `random` each land candidate without hostile troops takes one shared draw.
    const int32_t draws = GetGameRandomCount();
    EXPECT_EQ(onLand->FindRetreatProvince(true), P(4));
    EXPECT_EQ(GetGameRandomCount(), draws + 1);

    CArmy* atSea = Army(6, {1.0});
    EXPECT_EQ(atSea->FindRetreatProvince(false), P(5));
    // A one-way record from the sea to province 3: 3 does not border the sea zone, so the sea wins.
    m_map->GetProvinceTemplate(6)->ClearAdjacencies();
    AddRecord(6, 3, 1000);
    AddRecord(6, 7, 1000, CAdjacency::TYPE_SEA);
    EXPECT_EQ(atSea->FindRetreatProvince(false), P(7));
    // No borders at all: nowhere to go.
    m_map->GetProvinceTemplate(6)->ClearAdjacencies();
    EXPECT_EQ(atSea->FindRetreatProvince(true), nullptr);

    // From sea 7 an army does not land in province 5, which borders it by records both ways but lies on
    // sea 6: it falls back to the sea.
    CArmy* farOut = Army(7, {1.0});
    m_map->GetProvinceTemplate(7)->ClearAdjacencies();
    Link(7, 5, 1000, CAdjacency::TYPE_SEA);
    AddRecord(7, 6, 1000, CAdjacency::TYPE_SEA);
    ASSERT_EQ(P(5)->GetSeaZone(), 6);
    EXPECT_EQ(farOut->FindRetreatProvince(false), P(6));
}

TEST_F(ArmyMovementTest, OnlyTheLocalPlayersArmyReachingTheEndOfItsMarchRaisesTheArrivalMessage) {
    CCharacter player;
    player.CreateId(CId(ID_TYPE_CHARACTER, 901));
    CCharacter stranger;
    stranger.CreateId(CId(ID_TYPE_CHARACTER, 902));
    CTestLocalPlayer players(*m_services, &player);
    CMessageHandler::DestroyInstance();
    CMessageHandler* messages = CMessageHandler::GetInstance();
    const CMessageType* arrived = messages->AddMessageType("UNITARRIVED");
    CCollectingReceiver receiver;
    messages->SetReceiver(&receiver);

    CArmy* mine = Army(1, {1.0});
    mine->CreateNewId();
    mine->SetOwner(&player);
    mine->SetPath(Path({4, 5}), true);
    CArmy* theirs = Army(1, {1.0});
    theirs->CreateNewId();
    theirs->SetOwner(&stranger);
    theirs->SetPath(Path({4, 5}), true);

    // Through province 4 on the first day: the march goes on, no message.
    ProvincePass();
    ASSERT_EQ(mine->GetLocation(), P(4));
    EXPECT_TRUE(receiver.m_messages.empty());
    ProvincePass();
    ASSERT_EQ(mine->GetLocation(), P(5));
    ASSERT_EQ(theirs->GetLocation(), P(5));
    ASSERT_EQ(receiver.m_messages.size(), 1u);
    const CMessageValue& message = *receiver.m_messages[0];
    EXPECT_EQ(message.GetType(), arrived);
    EXPECT_EQ(message.GetObjectId(), mine->GetId());
    EXPECT_EQ(message.GetProvinceId(), 5);

    messages->SetReceiver(nullptr);
    CMessageHandler::DestroyInstance();
    // Gone before their owners: the regiments name them.
    for (CArmy* army : {mine, theirs}) {
        CUnit::AssignUnitLeader(army, GetNullCharacter());
        army->SetLocation(nullptr);
        delete army;
    }
}

}  // namespace
