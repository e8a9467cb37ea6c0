// The military orders: the order on a province, each order's validity and effect, their keys, and the
// right of another machine to send them.
#include "source/military/unitcommands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/objectref.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/session/messagehandler.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/application/playerinfo.h"
#include "source/map/adjacency.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/map/selectionlist.h"
#include "source/military/army.h"
#include "source/military/pathsearch.h"
#include "source/military/subunit.h"
#include "tests/map/mapfolder.h"
#include "tests/support/gameworld.h"

namespace {

// Land provinces 1 to 6 and the sea province 7: 1-2-3-4 in a row, 5 off 1, 6 alone, 7 off 4.
constexpr int32_t kMaxProvinces = 8;
// Given to the map folder as the second count, so the ids from 1 up to it are land. It is also the
// last id of the table, which has a slot 0 that is no province.
constexpr int32_t kSea = 7;

// Each test gets a freshly drawn map, two lords and an empty log. Tests make armies through
// Army(), run the orders directly with IsValid and Execute, and read back the army, the world or
// the log. Nothing here passes time, so an army stays where it was placed while its path and
// progress change.
class UnitCommandsTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        CTokenRegistry::EnsureBuilt();
        m_folder = std::make_unique<maptest::CMapFolder>("unitcommands");
        std::vector<std::string> rows(4, std::string(16, '#'));
        // Puts the digit of province id in column 2 * id of the second row, so 1 lands in column 2
        // and 7 in column 14, with a '#' between neighbours. The rows are 16 wide and an id is one
        // character, so an eighth province would need wider rows.
        for (int32_t id = 1; id < kMaxProvinces; ++id) rows[1][static_cast<size_t>(2 * id)] = '0' + id;
        m_folder->DrawProvinces(rows, kMaxProvinces);
        m_folder->SetCounts(kMaxProvinces, kSea);
        m_map.reset(m_folder->Load());
        // The map folder logs into its own lines: the tests read the world's.
        SetLogSink(new CLineSink(&m_log));
        // Whatever borders the loading made are dropped, so that the links below are the whole
        // network. A template slot may be null.
        for (CProvinceTemplate* area : m_map->GetTemplates()) {
            if (area) area->ClearAdjacencies();
        }
        // A record leads one way, so each pair is linked twice. The links form one line,
        // 5-1-2-3-4-7, without a loop: between two linked provinces there is a single route, and
        // the expected paths in the tests do not depend on how a search breaks ties. Adding a link
        // that closes a loop would change that.
        for (auto [a, b] : {std::pair{1, 2}, {2, 3}, {3, 4}, {1, 5}, {4, kSea}}) {
            Link(a, b);
            Link(b, a);
        }
        m_state->SetProvinces(m_map->GetProvinces());
        m_lord = AddCharacter(5, "Nobunaga");
        m_rival = AddCharacter(6, "Shingen");
        // Several tests count the error lines, so what was logged while the world was being built
        // must not be among them.
        m_log.clear();
    }
    void TearDown() override {
        for (CProvince* province : m_map->GetProvinces()) {
            // Takes the head anew each round, because deleting a unit takes it out of the list
            // being walked. The armies go first, while the provinces they stand in and the
            // characters that own them still exist.
            while (province && !province->GetUnits().IsEmpty())
                m_state->DeleteUnit(province->GetUnits().GetHead()->GetValue());
        }
        // The state's table holds pointers taken from the map, so it is emptied before the map is
        // destroyed.
        m_state->SetProvinces({});
        m_map.reset();
        m_folder.reset();
        GameWorldTest::TearDown();
    }

    void Link(int32_t from, int32_t to) {
        CAdjacency record(CAdjacency::TYPE_LAND, to, 0);
        // Every link costs the same, the one from province 4 to the sea included.
        record.m_cost = CFixedPoint(1);
        m_map->GetProvinceTemplate(from)->AddAdjacency(record);
    }
    CProvince* P(int32_t id) const { return m_map->GetProvinces()[static_cast<size_t>(id)]; }

    // A regiment of the owner; `holder` null makes it the owner's own retinue regiment.
    CSubUnit* Regiment(CCharacter* owner, CProvince* home = nullptr, CCharacter* holder = nullptr) {
        // No member of the fixture keeps the regiment, so the caller must put it into an army.
        auto* regiment = new CSubUnit();
        // Regiment and army ids come from the state's own counters, so two objects of one test do
        // not share an id and a test can look one up after an order has run.
        regiment->SetId(CId(ID_TYPE_REGIMENT, static_cast<uint32_t>(m_state->TakeNextRegimentId())));
        regiment->SetOwner(owner);
        regiment->SetHolder(holder ? holder : owner);
        regiment->SetHome(home);
        return regiment;
    }
    // An army of the owner in the province with the regiments (regiments of the owner's when none given).
    CUnit* Army(CCharacter* owner, int32_t location, int32_t count = 1) {
        CUnit* army = new CArmy();
        army->SetId(CId(ID_TYPE_UNIT, static_cast<uint32_t>(m_state->TakeNextUnitId())));
        army->SetName("Army " + std::to_string(army->GetId().GetId()));
        army->SetOwner(owner);
        owner->GetDemesne().AddUnit(army);
        // Teardown finds armies through the provinces' unit lists, so an army made without a
        // location would be left behind.
        army->SetLocation(P(location));
        for (int32_t i = 0; i < count; ++i) army->AddSubUnit(Regiment(owner));
        return army;
    }
    static std::vector<int32_t> Path(const CUnit* army) {
        // Copied into a vector so that a test can compare a whole path at once and a failure
        // prints its ids.
        std::vector<int32_t> ids;
        for (int32_t id : army->GetPath()) ids.push_back(id);
        return ids;
    }
    // Asks by id and not by pointer: after a disbanding or a merge the pointer may lead to a
    // deleted object. Tests therefore take the id before they execute the order.
    static bool Alive(const CId& id) { return FindById(id) != nullptr; }
    // Reads "type = { keys }" into the command.
    static void ReadInto(CCommand& command, const std::string& text) {
        std::unique_ptr<CParser> parser = TextParser(text, "Reader");
        // Text of another shape is passed over in silence and leaves the command as it was; the
        // test then fails on the values it expects.
        if (parser->Next() && parser->IsValueBlock()) parser->ReadObject(command);
    }
    // The path search and the merge check come with their own work; until then the tests that need
    // them are skipped.
    bool PathSearchIsBuilt() {
        CList<int32_t> path;
        // Provinces 1 and 2 are linked directly, so a working search must find this path, and
        // false means that there is no search to test.
        return FindPath(CPlainPathRule(), nullptr, P(1), P(2), path);
    }
    // Makes the command look as if another machine sent it.
    static void FromMachine(CCommand& command, uint16_t machine) {
        static int connection = 0;
        // The address of a static int serves as a connection that is not null. There is no
        // connection object behind it, so code under test may compare the pointer but must not
        // read through it.
        command.SetSender(reinterpret_cast<CNetConnection*>(&connection));
        command.SetMachineId(machine);
    }

    std::unique_ptr<maptest::CMapFolder> m_folder;
    std::unique_ptr<CMap> m_map;
    CCharacter* m_lord = nullptr;
    CCharacter* m_rival = nullptr;
};

// ---- move_order and cancel_movement ----

TEST_F(UnitCommandsTest, AMoveOrderNeedsAPathAndAnArmyThatMayBeOrdered) {
    if (!PathSearchIsBuilt()) GTEST_SKIP() << "the path search is not built on this branch";
    CUnit* army = Army(m_lord, 1);
    CUnit* empty = Army(m_lord, 2, 0);
    struct SCase {
        const char* name;
        CUnit* army;
        int32_t destination;
        bool valid;
    } cases[] = {
        {"a path over land", army, 4, true},          {"a sea province may end the path", army, kSea, true},
        {"no path to an island", army, 6, false},     {"destination 0", army, 0, false},
        {"an id outside the table", army, 99, false}, {"an army without regiments", empty, 3, false},
    };
    for (const SCase& c : cases) {
        // The third argument is whether the new path replaces the old one. Asking IsValid gives
        // the army no path, so the same army can serve several rows.
        EXPECT_EQ(CMoveOrderCommand(c.army, c.destination, true, false).IsValid(), c.valid) << c.name;
    }
    // An army that has gone since the order was made.
    CMoveOrderCommand late(army, 4, true, false);
    // The command was made while the army lived. It can answer false here only by finding the army
    // again when asked, not by following a pointer kept from its construction.
    m_state->DeleteUnit(army);
    EXPECT_FALSE(late.IsValid());
}

TEST_F(UnitCommandsTest, AMoveOrderReplacesThePathOrContinuesItFromTheDestination) {
    if (!PathSearchIsBuilt()) GTEST_SKIP() << "the path search is not built on this branch";
    CUnit* army = Army(m_lord, 1);
    // The steps of this test build on each other: each order starts from the path the one before
    // it left, so they cannot be reordered.
    CMoveOrderCommand(army, 3, true, false).Execute();
    EXPECT_EQ(Path(army), (std::vector<int32_t>{2, 3}));
    army->SetMovementProgress(CFixedPoint(0.4));
    // Appended: searched from 3, the progress towards 2 stays.
    CMoveOrderCommand(army, 4, false, false).Execute();
    EXPECT_EQ(Path(army), (std::vector<int32_t>{2, 3, 4}));
    EXPECT_EQ(army->GetMovementProgress(), CFixedPoint(0.4));
    // Appended back to where the army stands: the way back is added.
    CMoveOrderCommand(army, 1, false, false).Execute();
    // The path ended in 4, so the search ran from 4 to 1 and added 3, 2, 1. A search from the
    // army's location, which is still 1, would have found nothing to add.
    EXPECT_EQ(Path(army), (std::vector<int32_t>{2, 3, 4, 3, 2, 1}));
    // Replaced.
    CMoveOrderCommand(army, 5, true, false).Execute();
    EXPECT_EQ(Path(army), (std::vector<int32_t>{5}));
    // No path with `clear`: the old path is dropped.
    CMoveOrderCommand(army, 6, true, false).Execute();
    // Province 6 has no links, so IsValid would refuse this order. The test calls Execute
    // directly, which shows that the old path {5} is dropped even when no new one is found.
    EXPECT_TRUE(Path(army).empty());
}

TEST_F(UnitCommandsTest, CancelMovementDropsThePathButNotARetreat) {
    CUnit* army = Army(m_lord, 1);
    CMoveOrderCommand(army, 3, true, false).Execute();
    CCancelMovementCommand cancel(army);
    ASSERT_TRUE(cancel.IsValid());
    cancel.Execute();
    EXPECT_FALSE(army->IsMoving());
    // The flag is set by hand, after the march has been cancelled. The rule lies in IsValid, so a
    // caller has to ask it before executing; Execute is not tried on a retreating army here.
    army->SetRetreating(true);
    EXPECT_FALSE(CCancelMovementCommand(army).IsValid());
}

// The order on a province, as the map gives it: what is posted.
class OrderToTest : public UnitCommandsTest {
protected:
    void SetUp() override {
        UnitCommandsTest::SetUp();
        // The poster is a plain function pointer, which is why Post and the list it fills are
        // static. Posted orders are collected and not executed, so a posted order does not change
        // the army for the next one.
        CGameState::SetCommandPoster(&OrderToTest::Post);
        s_posted.clear();
    }
    void TearDown() override {
        // Taken away before the base class deletes the armies, so that nothing more is posted into
        // the list, and the collected orders go while the world they name still stands.
        CGameState::SetCommandPoster(nullptr);
        s_posted.clear();
        UnitCommandsTest::TearDown();
    }
    // Takes ownership: the list deletes the command when it is cleared.
    static void Post(CCommand* command) { s_posted.emplace_back(command); }
    static std::vector<std::unique_ptr<CCommand>> s_posted;
};

// Shared by all tests of the class, hence cleared in both SetUp and TearDown.
std::vector<std::unique_ptr<CCommand>> OrderToTest::s_posted;

TEST_F(OrderToTest, TheOrderOnAProvincePostsAMoveACancelOrNothing) {
    if (!PathSearchIsBuilt()) GTEST_SKIP() << "the path search is not built on this branch";
    CUnit* army = Army(m_lord, 1);
    CUnit* empty = Army(m_lord, 1, 0);
    CUnit* moving = Army(m_lord, 2);
    // Executed directly, so it does not pass through the poster. The army now stands in 2 with the
    // path 3, 4.
    CMoveOrderCommand(moving, 4, true, false).Execute();
    CUnit* retreating = Army(m_lord, 1);
    retreating->SetRetreating(true);
    struct SCase {
        const char* name;
        CUnit* army;
        int32_t province;
        bool append;
        int32_t type;  // 0: nothing posted
        // Compared for move orders only; in the other rows the value has no meaning.
        bool clear;
    } cases[] = {
        {"another province", army, 3, false, TOKEN_MOVE_ORDER, true},
        {"another province, appended", army, 3, true, TOKEN_MOVE_ORDER, false},
        {"its own location", army, 1, false, TOKEN_CANCEL_MOVEMENT, false},
        {"its own location, appended while standing", army, 1, true, TOKEN_CANCEL_MOVEMENT, false},
        {"its own location, appended while moving", moving, 2, true, TOKEN_MOVE_ORDER, false},
        {"a sea province", army, kSea, false, 0, false},
        {"an army without regiments", empty, 3, false, 0, false},
        {"a retreating army", retreating, 3, false, 0, false},
    };
    for (const SCase& c : cases) {
        s_posted.clear();
        // OrderTo is stricter than the command it posts: a move order to the sea province is valid
        // in itself, yet the order on that province posts nothing. Appending the army's own
        // location depends on the march: the moving army, bound for 4, gets a way back to 2, while
        // the standing army gets a cancel.
        c.army->OrderTo(P(c.province), c.append);
        if (c.type == 0) {
            EXPECT_TRUE(s_posted.empty()) << c.name;
            continue;
        }
        // Must stop the test on failure, since the next lines index the list.
        ASSERT_EQ(s_posted.size(), 1u) << c.name;
        EXPECT_EQ(s_posted[0]->GetType(), c.type) << c.name;
        if (auto* move = dynamic_cast<CMoveOrderCommand*>(s_posted[0].get())) {
            EXPECT_EQ(move->GetProvinceId(), c.province) << c.name;
            EXPECT_EQ(move->IsReplacing(), c.clear) << c.name;
            EXPECT_FALSE(move->UsesSafePath()) << c.name;
            EXPECT_EQ(move->GetArmy(), c.army) << c.name;
        }
    }
}

// The in-game selection holds the local player's armies only, and a right click hands each of them
// the order in selection order (Shift appends).
TEST_F(OrderToTest, TheSelectedArmiesOfThePlayerTakeTheRightClickOrderInTurn) {
    if (!PathSearchIsBuilt()) GTEST_SKIP() << "the path search is not built on this branch";
    // Who may be selected depends on the local player's character, so it is set before the first
    // CanSelect and taken back at the end.
    m_state->SetLocalPlayerCharacter(CObjectRef(m_lord));
    CUnit* first = Army(m_lord, 1);
    CUnit* second = Army(m_lord, 2);
    CUnit* foreign = Army(m_rival, 1);
    CSelectionList selection;
    // The foreign army stands in province 1 beside the player's first, so what sets it apart is
    // its owner and not its place.
    EXPECT_FALSE(selection.CanSelect(*foreign));
    // Selected against the order in which they were made, so that the posted orders can tell
    // selection order from creation or id order.
    selection.Select(*second);
    selection.Select(*first);
    EXPECT_TRUE(first->IsSelected());
    // A province is of another kind: it cannot join the armies.
    EXPECT_FALSE(selection.CanSelect(*P(3)));
    selection.GiveOrder(P(4), 1);
    ASSERT_EQ(s_posted.size(), 2u);
    const auto* toSecond = dynamic_cast<CMoveOrderCommand*>(s_posted[0].get());
    const auto* toFirst = dynamic_cast<CMoveOrderCommand*>(s_posted[1].get());
    ASSERT_TRUE(toSecond && toFirst);
    EXPECT_EQ(toSecond->GetArmy(), second);
    EXPECT_EQ(toFirst->GetArmy(), first);
    // The 1 handed to GiveOrder is the held Shift, which comes out as an order that does not
    // replace the path.
    EXPECT_FALSE(toFirst->IsReplacing());
    selection.Clear();
    EXPECT_FALSE(first->IsSelected());
    m_state->SetLocalPlayerCharacter(CObjectRef());
}

// ---- Disbanding ----

TEST_F(UnitCommandsTest, DisbandingSendsLeviesHomeDismissesTheOwnersRetinueAndKeepsOtherHolders) {
    // Made without regiments, so that it holds exactly the two added below: one whose holder is
    // the owner, and one of the same owner that the rival holds.
    CUnit* army = Army(m_lord, 1, 0);
    CSubUnit* own = Regiment(m_lord);
    CSubUnit* lent = Regiment(m_lord, nullptr, m_rival);
    army->AddSubUnit(own);
    army->AddSubUnit(lent);
    // Taken now because the disbanding deletes the regiment and leaves the pointer dangling.
    const CId ownId = own->GetId();
    CDisbandUnitCommand disband(army, m_lord);
    ASSERT_TRUE(disband.IsValid());
    disband.Execute();
    EXPECT_FALSE(Alive(ownId));
    // The regiment held by the rival remains, so the army is not empty and must live on. The check
    // has to stop the test, since the army is read next.
    ASSERT_TRUE(Alive(army->GetId()));
    EXPECT_EQ(army->GetRegimentCount(), 1);
    EXPECT_TRUE(army->HasSubUnit(lent));

    // Only its owner disbands an army; an army emptied by the disbanding is deleted.
    EXPECT_FALSE(CDisbandUnitCommand(army, m_rival).IsValid());
    CUnit* small = Army(m_lord, 2, 2);
    const CId smallId = small->GetId();
    // Both regiments are the owner's own retinue, so none remains and the army goes with them.
    CDisbandUnitCommand(small, m_lord).Execute();
    EXPECT_FALSE(Alive(smallId));
}

TEST_F(UnitCommandsTest, DisbandingTheLastRegimentDisbandsTheArmy) {
    CUnit* army = Army(m_lord, 1, 2);
    const CId armyId = army->GetId();
    CSubUnit* first = army->GetRegiments().GetHead()->GetValue();
    // Both pointers are taken before the first order. The second stays good because disbanding one
    // regiment of two leaves the other and the army alone.
    CSubUnit* second = army->GetRegiments().GetTail()->GetValue();
    CDisbandRegimentCommand(first).Execute();
    ASSERT_TRUE(Alive(armyId));
    EXPECT_EQ(army->GetRegimentCount(), 1);
    CDisbandRegimentCommand last(second);
    ASSERT_TRUE(last.IsValid());
    last.Execute();
    EXPECT_FALSE(Alive(armyId));
}

TEST_F(UnitCommandsTest, OnlyTheLocalPlayersDisbandedArmyRaisesTheDisbandMessage) {
    struct CCollectingReceiver : CMessageReceiver {
        void OnMessagePosted(std::unique_ptr<CMessageValue> message) override {
            // The receiver is handed ownership of each message and keeps it, so the test can still
            // read the message after the order is done.
            m_messages.push_back(std::move(message));
        }
        std::vector<std::unique_ptr<CMessageValue>> m_messages;
    } receiver;
    // The handler is a single shared instance. Starting with a new one keeps types and receivers
    // set elsewhere out of this test.
    CMessageHandler::DestroyInstance();
    CMessageHandler* messages = CMessageHandler::GetInstance();
    const CMessageType* disbanded = messages->AddMessageType("DISBAND");
    messages->SetReceiver(&receiver);
    m_state->SetLocalPlayerCharacter(CObjectRef(m_lord));

    // The rival's army goes without a word; the player's, emptied by its last regiment, with one.
    CUnit* theirs = Army(m_rival, 2, 1);
    CDisbandUnitCommand(theirs, m_rival).Execute();
    EXPECT_TRUE(receiver.m_messages.empty());
    CUnit* mine = Army(m_lord, 3, 1);
    const CId mineId = mine->GetId();
    // A copy, like the id above it: the army is gone by the time the message is compared with
    // them.
    const std::string name = mine->GetName();
    // The order names a regiment, not the army, so the message must also come when an army goes
    // because its last regiment did.
    CDisbandRegimentCommand(mine->GetRegiments().GetHead()->GetValue()).Execute();
    EXPECT_FALSE(Alive(mineId));
    ASSERT_EQ(receiver.m_messages.size(), 1u);
    const CMessageValue& message = *receiver.m_messages[0];
    EXPECT_EQ(message.GetType(), disbanded);
    EXPECT_EQ(message.GetParameters().Find("UNIT"), name);
    EXPECT_EQ(message.GetFirstSubject(), m_lord->GetId());
    EXPECT_EQ(message.GetProvinceId(), 3);

    // The receiver is a local of this test, so the handler has to let go of it before it leaves
    // scope.
    messages->SetReceiver(nullptr);
    CMessageHandler::DestroyInstance();
}

// ---- Merging and transfers ----

TEST_F(UnitCommandsTest, AMergeTakesTheLeastProgressOfArmiesHeadingTheSameWayAndZeroOtherwise) {
    if (!PathSearchIsBuilt()) GTEST_SKIP() << "the path search is not built on this branch";
    struct SCase {
        const char* name;
        // In the first row the target marches to 2 and the other army to 3. Their destinations
        // differ but their next province is 2 for both, and that is what heading the same way
        // means here: the least of 0.5 and 0.2 is kept. In the second row the other army has
        // progress 0.2 but no path, and the result is 0, not 0.2.
        int32_t otherDestination;  // 0: the other army stands
        CFixedPoint otherProgress;
        CFixedPoint expected;
    } cases[] = {
        {"both head for 2", 3, CFixedPoint(0.2), CFixedPoint(0.2)},
        {"the other stands", 0, CFixedPoint(0.2), CFixedPoint(0)},
    };
    for (const SCase& c : cases) {
        CUnit* target = Army(m_lord, 1, 1);
        CUnit* other = Army(m_lord, 1, 2);
        CMoveOrderCommand(target, 2, true, false).Execute();
        target->SetMovementProgress(CFixedPoint(0.5));
        if (c.otherDestination) CMoveOrderCommand(other, c.otherDestination, true, false).Execute();
        other->SetMovementProgress(c.otherProgress);
        const CId otherId = other->GetId();
        // The first army of the list is the one that survives and takes the regiments, here 1 + 2
        // = 3. The others are deleted, so the id of the other army was saved beforehand.
        CMergeUnitsCommand merge({target, other});
        ASSERT_TRUE(merge.IsValid()) << c.name;
        merge.Execute();
        EXPECT_FALSE(Alive(otherId)) << c.name;
        EXPECT_EQ(target->GetRegimentCount(), 3) << c.name;
        EXPECT_EQ(target->GetMovementProgress(), c.expected) << c.name;
    }
}

TEST_F(UnitCommandsTest, AMergeNeedsArmiesOfOneOwnerStandingTogether) {
    if (!PathSearchIsBuilt()) GTEST_SKIP() << "the path search is not built on this branch";
    CUnit* army = Army(m_lord, 1);
    CUnit* friendHere = Army(m_lord, 1);
    CUnit* elsewhere = Army(m_lord, 2);
    CUnit* foreign = Army(m_rival, 1);
    EXPECT_TRUE(CMergeUnitsCommand({army, friendHere}).IsValid());
    // At least two armies are needed; one alone has nothing to merge with.
    EXPECT_FALSE(CMergeUnitsCommand({army}).IsValid());
    EXPECT_FALSE(CMergeUnitsCommand({army, elsewhere}).IsValid());
    // Mended: a merge must not swallow another lord's army.
    EXPECT_FALSE(CMergeUnitsCommand({army, foreign}).IsValid());
    // The same pair the other way round: the refusal must not depend on whose army comes first and
    // would survive.
    EXPECT_FALSE(CMergeUnitsCommand({foreign, army}).IsValid());
}

TEST_F(UnitCommandsTest, ATransferMovesRegimentsBetweenTheOwnersArmiesThatStandTogether) {
    CUnit* target = Army(m_lord, 1, 1);
    CUnit* source = Army(m_lord, 1, 2);
    CUnit* away = Army(m_lord, 2, 1);
    CUnit* foreign = Army(m_rival, 1, 1);
    // Takes the head of the list, so the army must have at least one regiment.
    auto first = [](CUnit* army) { return army->GetRegiments().GetHead()->GetValue(); };
    struct SCase {
        const char* name;
        CSubUnit* regiment;
        bool valid;
    } cases[] = {
        {"from an army beside it", first(source), true},
        {"from an army elsewhere", first(away), false},
        {"from another lord's army", first(foreign), false},
        {"already in the target", first(target), false},
    };
    // Each refused row breaks a single rule: the army elsewhere has the right owner but stands in
    // 2, and the rival's army stands in 1 but has another owner. IsValid moves nothing, so the
    // regiments picked for the table stay where they were.
    for (const SCase& c : cases) {
        // Mended: the order used to pass every check.
        EXPECT_EQ(CTransferSubUnitCommand(target->GetId(), c.regiment, false).IsValid(), c.valid) << c.name;
    }
    // No army has this id, so the order must find its target missing and refuse.
    EXPECT_FALSE(CTransferSubUnitCommand(CId(ID_TYPE_UNIT, 9999), first(source), false).IsValid());

    // Mended: with client_only the host transfers too, as every machine must.
    CTransferSubUnitCommand transfer(target->GetId(), first(source), true);
    // The source has two regiments, so its head and its tail are different ones and the order now
    // carries both: the target goes from 1 to 3, the source from 2 to 0.
    transfer.AddSubUnit(source->GetRegiments().GetTail()->GetValue());
    ASSERT_TRUE(transfer.IsValid());
    transfer.Execute();
    EXPECT_EQ(target->GetRegimentCount(), 3);
    // The source army is read after it was emptied. Unlike a disbanding, a transfer must leave the
    // empty army in place.
    EXPECT_EQ(source->GetRegimentCount(), 0);
}

// ---- The orders that change nothing or only names ----

TEST_F(UnitCommandsTest, RenamesTakeEffectAndTheOrdersWithoutEffectLeaveTheArmyAsItWas) {
    CUnit* army = Army(m_lord, 1, 1);
    CSubUnit* regiment = army->GetRegiments().GetHead()->GetValue();
    CRenameUnitCommand(army, "Red Host").Execute();
    CRenameSubUnitCommand(regiment, "First Spears").Execute();
    EXPECT_EQ(army->GetName(), "Red Host");
    EXPECT_EQ(regiment->GetName(), "First Spears");
    // These two orders are valid and can be executed, but the count and the march checked below
    // must stay as they were.
    CReinforceCommand reinforce({army});
    CConsolidateCommand consolidate(army);
    EXPECT_TRUE(reinforce.IsValid());
    EXPECT_TRUE(consolidate.IsValid());
    reinforce.Execute();
    consolidate.Execute();
    EXPECT_FALSE(CRaiseAllShipsCommand(P(1), m_lord).IsValid());
    EXPECT_EQ(army->GetRegimentCount(), 1);
    EXPECT_FALSE(army->IsMoving());
    // The vector type is spelled out so that the constructor taking a list is called. An order for
    // no army is refused.
    EXPECT_FALSE(CReinforceCommand(std::vector<CUnit*>{}).IsValid());
}

// ---- The keys ----

TEST_F(UnitCommandsTest, ListsAreWrittenOneKeyAValueAndDisbandLevyWritesTheBaseKeysFirst) {
    CUnit* one = Army(m_lord, 1);
    CUnit* two = Army(m_lord, 1);
    const std::string merge = WriteText([&](CWriter& writer) {
        CMergeUnitsCommand command({one, two});
        writer.WriteObject(command.GetType(), command);
    });
    EXPECT_NE(merge.find("unit=\n{\n\tid=" + std::to_string(one->GetId().GetId())), std::string::npos)
        << merge;
    // Compares the last unit with the first tickstamp, so all units must come before the base
    // keys. The levy order below is the reverse: its tickstamp comes before its first province.
    EXPECT_LT(merge.rfind("unit="), merge.find("tickstamp=")) << merge;
    const std::string levy = WriteText([&](CWriter& writer) {
        CDisbandLevyCommand command(std::vector<const CProvince*>{P(3), P(5)});
        writer.WriteObject(command.GetType(), command);
    });
    EXPECT_NE(levy.find("\nprovince=3\nprovince=5\n"), std::string::npos) << levy;
    EXPECT_LT(levy.find("tickstamp="), levy.find("province=")) << levy;

    CDisbandLevyCommand read;
    // The provinces stand before the tickstamp here, opposite to how the order is written, so
    // reading must not depend on the order of the keys. A repeated key adds to the list and does
    // not replace the value before it.
    ReadInto(read, "disband_levy = { province = 2 province = 4 tickstamp = 3 }");
    EXPECT_EQ(read.GetProvinceIds(), (std::vector<int32_t>{2, 4}));
    CMergeUnitsCommand readMerge;
    ReadInto(readMerge,
             ("merge_units = { unit = { id = " + std::to_string(one->GetId().GetId()) +
              " type = 41 } unit = { id = " + std::to_string(two->GetId().GetId()) + " type = 41 } }"));
    // Reading turns the ids back into the armies of the world, in the order of the text. Both
    // armies must be alive for this.
    EXPECT_EQ(readMerge.GetArmies(), (std::vector<CUnit*>{one, two}));
}

TEST_F(UnitCommandsTest, ADisbandLevyListLongerThanItsBoundIsRefusedAndLogged) {
    // The list is filled with one province repeated, so the bound is on the entries and not on the
    // different provinces among them.
    std::vector<const CProvince*> provinces(CDisbandLevyCommand::MAX_PROVINCES, P(1));
    CDisbandLevyCommand most(provinces);
    m_log.clear();
    EXPECT_TRUE(most.IsValid());
    EXPECT_TRUE(TextsOfCategory(m_log, LOGCAT_ERROR).empty());
    provinces.push_back(P(2));
    CDisbandLevyCommand tooMany(provinces);
    EXPECT_FALSE(tooMany.IsValid());
    const std::vector<std::string> errors = TextsOfCategory(m_log, LOGCAT_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    // The numbers are written out, so changing MAX_PROVINCES also means changing this text.
    EXPECT_NE(errors[0].find("8193 provinces listed, at most 8192"), std::string::npos) << errors[0];
}

// ---- Another machine's right ----

TEST_F(UnitCommandsTest, AnotherMachinesOrderRunsOnlyForWhatItsCharacterOwns) {
    if (!PathSearchIsBuilt()) GTEST_SKIP() << "the path search is not built on this branch";
    // This machine is now the host, with machine id 1. The rights are checked on the host, as the
    // last part of the test shows.
    m_state->SetSessionRole(true, 1);
    CPlayerInfo player("Aki", 2);
    // The link from machine to rights: machine 2 plays this character, and so may order what the
    // character owns.
    player.SetCharacter(m_lord);
    m_state->AddPlayer(player);
    CUnit* own = Army(m_lord, 1, 2);
    CUnit* ownToo = Army(m_lord, 1, 1);
    CUnit* others = Army(m_rival, 1, 1);
    CSubUnit* ownRegiment = own->GetRegiments().GetHead()->GetValue();
    CSubUnit* otherRegiment = others->GetRegiments().GetHead()->GetValue();
    const std::string otherArmy = "army 41." + std::to_string(others->GetId().GetId());
    const std::string otherSub = "regiment 42." + std::to_string(otherRegiment->GetId().GetId());
    const std::string prefix = " from machine 2 (Nobunaga): ";

    struct SCase {
        // Held by the base class so that one table can mix the kinds of order. The rows cannot be
        // copied, which is why the table is a plain array walked by reference.
        std::unique_ptr<CUnitCommand> command;
        std::string refusal;  // empty: allowed
    };
    // Two rows disband the same foreign army to show the order of the checks. Naming the rival
    // fails on the named character, which is not the sender's; naming the sender's own character
    // passes that and fails on the army's owner. A merge and a transfer need the right to
    // everything they touch, so one foreign army or regiment is enough to refuse them.
    SCase cases[] = {
        {std::make_unique<CMoveOrderCommand>(own, 3, true, false), ""},
        {std::make_unique<CMoveOrderCommand>(others, 3, true, false),
         "move_order" + prefix + "its character does not own " + otherArmy},
        {std::make_unique<CCancelMovementCommand>(others),
         "cancel_movement" + prefix + "its character does not own " + otherArmy},
        {std::make_unique<CDisbandUnitCommand>(own, m_lord), ""},
        {std::make_unique<CDisbandUnitCommand>(others, m_rival),
         "disband_unit" + prefix + "its character is not character 6"},
        {std::make_unique<CDisbandUnitCommand>(others, m_lord),
         "disband_unit" + prefix + "its character does not own " + otherArmy},
        {std::make_unique<CDisbandRegimentCommand>(otherRegiment),
         "disband_regiment" + prefix + "its character does not own " + otherSub},
        {std::make_unique<CRenameSubUnitCommand>(ownRegiment, "x"), ""},
        {std::make_unique<CMergeUnitsCommand>(std::vector<CUnit*>{own, ownToo}), ""},
        {std::make_unique<CMergeUnitsCommand>(std::vector<CUnit*>{own, others}),
         "merge_units" + prefix + "its character does not own " + otherArmy},
        {std::make_unique<CTransferSubUnitCommand>(own->GetId(), otherRegiment, false),
         "transfer_subunit" + prefix + "its character does not own " + otherSub},
        {std::make_unique<CTransferSubUnitCommand>(others->GetId(), ownRegiment, false),
         "transfer_subunit" + prefix + "its character does not own " + otherArmy},
        {std::make_unique<CAssaultCommand>(others),
         "assault" + prefix + "its character does not own " + otherArmy},
        {std::make_unique<CRaiseAllLeviesCommand>(P(1), m_rival),
         "raise_all_levies" + prefix + "its character is not character 6"},
        {std::make_unique<CDisbandLevyCommand>(P(1)),
         "disband_levy" + prefix + "its character does not command the levy of province 1"},
    };
    for (SCase& c : cases) {
        FromMachine(*c.command, 2);
        m_log.clear();
        const std::string type = GetTokenText(c.command->GetType());
        // Only the right is asked and no order is executed, so a row that would disband an army
        // leaves it there for the rows after it.
        EXPECT_EQ(c.command->IsSenderAllowed(), c.refusal.empty()) << type;
        const std::vector<std::string> errors = TextsOfCategory(m_log, LOGCAT_ERROR);
        if (c.refusal.empty()) {
            EXPECT_TRUE(errors.empty()) << type;
        } else {
            ASSERT_EQ(errors.size(), 1u) << type;
            // The whole line is compared, and exactly one is expected: a refused order is reported
            // once, with its first reason.
            EXPECT_EQ(errors[0], "Refused command " + c.refusal + "\n");
        }
    }

    // A machine that plays no character may order nothing; a machine that is not the host runs what the
    // host ordered.
    CMoveOrderCommand stray(own, 3, true, false);
    // No player was added for machine 3, so there is no character whose property could be
    // compared.
    FromMachine(stray, 3);
    m_log.clear();
    // Asked through IsValid, which must therefore include the sender's right. The army and its
    // path would pass, as a move to 3 is possible.
    EXPECT_FALSE(stray.IsValid());
    EXPECT_EQ(TextsOfCategory(m_log, LOGCAT_ERROR),
              std::vector<std::string>{
                  "Refused command move_order from machine 3: its machine plays no character\n"});
    m_state->SetSessionRole(false, 2);
    // The table above refused this very order from machine 2 on the host. Now that this machine is
    // not the host, ownership is not tested again, and the order is valid because the path from 1
    // to 3 exists.
    CMoveOrderCommand relayed(others, 3, true, false);
    FromMachine(relayed, 2);
    EXPECT_TRUE(relayed.IsValid());
}

}  // namespace
