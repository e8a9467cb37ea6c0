// The province commands: validity, keys, effects and the sender's right.
#include "source/map/buildingcommands.h"
#include "source/military/retinuecommands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/script/tokenregistry.h"
#include "source/application/playerinfo.h"
#include "source/conditions/triggerconditionblock.h"
#include "source/map/building.h"
#include "source/map/buildingdatabase.h"
#include "source/map/conditionblock.h"
#include "source/map/construction.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/map/settlement.h"
#include "source/military/army.h"
#include "source/military/retinue.h"
#include "source/military/retinuemanager.h"
#include "source/military/retinuerecruit.h"
#include "source/military/subunit.h"
#include "source/military/unit.h"
#include "tests/map/holdingfixture.h"
#include "tests/support/gameworld.h"

namespace {

using holdingtest::CWatchedConstruction;

// Fixture for the building, army and retinue commands on a world of three provinces, ids 0 to 2.
// The provinces belong to m_provinces, while the game state holds only plain pointers to them.
// Each test builds a command, from objects or from its keys, and looks at IsValid,
// IsSenderAllowed, Execute or the written text; refusals are read back from m_log.
class ProvinceCommandsTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        CTokenRegistry::EnsureBuilt();
        CModifierType::CreateAll();
        // The database has to be filled before any test runs, since Type looks buildings up by
        // name and the commands name them by index. The tests rely on walls having index 1 and
        // keep index 2.
        CBuildingDatabase::GetInstance()->Read(*TextParser(holdingtest::BUILDINGS));
        for (int32_t id = 0; id < 3; ++id) m_provinces.push_back(std::make_unique<CProvince>(id));
        // The state gets a table of raw pointers in id order, so the index in the table equals the
        // province's id, which is what the key `province` refers to.
        std::vector<CProvince*> table;
        for (auto& province : m_provinces) table.push_back(province.get());
        m_state->SetProvinces(table);
        m_log.clear();
    }
    void TearDown() override {
        // The armies the tests leave go with the world (the deletion takes them out of the province).
        for (auto& province : m_provinces) {
            // The list shrinks with each deletion, so the head is fetched anew every time instead
            // of walking the list with an iterator. This runs while the provinces are still alive,
            // because a deleted army is also taken out of its province.
            while (!province->GetUnits().IsEmpty())
                m_state->DeleteUnit(province->GetUnits().GetHead()->GetValue());
        }
        // The state's table is emptied before the provinces are freed, so it never holds pointers
        // to dead provinces.
        m_state->SetProvinces({});
        m_provinces.clear();
        CBuildingDatabase::DestroyInstance();
        CStaticModifierManager::DestroyInstance();
        CCultureDatabase::DestroyInstance();
        CModifierType::DestroyAll();
        GameWorldTest::TearDown();
    }
    // Looks the type up in the current database on every call. A pointer from an earlier call must
    // not be kept across DestroyInstance, as in the trigger test, which replaces the database.
    static CBuilding* Type(const char* name) { return CBuildingDatabase::GetInstance()->FindBuilding(name); }
    CSettlement& Castle(int32_t id) { return m_provinces[static_cast<size_t>(id)]->GetCastle(); }
    // A command read from its keys, as another machine's would be.
    template <class T>
    static std::unique_ptr<T> Read(const std::string& keys) {
        // The command starts from its default state and only the keys given change it, so a
        // missing key keeps its default. No sender is set here, so a command made this way is
        // judged as this machine's own.
        auto command = std::make_unique<T>();
        command->Read(*TextParser(keys));
        return command;
    }

    std::vector<std::unique_ptr<CProvince>> m_provinces;
};

// Runs the same keys through the construct and the destroy command. Both need a real building
// index and a real province; destroying also needs the building to stand there. With walls only in
// province 1, `building=1 province=2` may be built but not destroyed.
TEST_F(ProvinceCommandsTest, AnIndexOrIdOutsideItsTableMakesTheCommandInvalid) {
    Castle(1).AddBuilding(Type("walls"), false, false);
    struct SCase {
        const char* keys;
        bool construct;
        bool destroy;
    };
    // The table has provinces 0 to 2, so 3 is the first index past its end, and building index 0
    // is refused like a negative one. The second row shows that walls already standing do not stop
    // another order for walls.
    const SCase cases[] = {
        {"building=2 province=1", true, false},
        {"building=1 province=1", true, true},
        {"building=1 province=2", true, false},
        {"building=0 province=1", false, false},
        {"building=1000 province=1", false, false},
        {"building=-4 province=1", false, false},
        {"building=2", false, false},
        {"building=2 province=3", false, false},
        {"building=2 province=-1", false, false},
        {"building=2 province=99999", false, false},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(Read<CConstructBuildingCommand>(c.keys)->IsValid(), c.construct) << c.keys;
        EXPECT_EQ(Read<CDestroyBuildingCommand>(c.keys)->IsValid(), c.destroy) << c.keys;
    }
}

// The command holds pointers but writes numbers: the building's index and the id of the castle's
// province. With a null settlement the province key is left out altogether, and the building is
// still written.
TEST_F(ProvinceCommandsTest, TheProvinceKeyIsWrittenOnlyWhenSet) {
    const CConstructBuildingCommand order(Type("keep"), &Castle(2));
    const std::string text = WriteText([&](CWriter& writer) { order.WriteFields(writer); });
    // The search text spans both lines, so it also fixes that the building comes directly before
    // the province.
    EXPECT_NE(text.find("building=2\nprovince=2\n"), std::string::npos) << text;
    const std::string none = WriteText(
        [&](CWriter& writer) { CDestroyBuildingCommand(Type("keep"), nullptr).WriteFields(writer); });
    EXPECT_EQ(none.find("province"), std::string::npos) << none;
    EXPECT_NE(none.find("building=2"), std::string::npos) << none;
}

TEST_F(ProvinceCommandsTest, AnOrderStartsTheBuildingAndReplacesAStalledWorkWhichIsDeleted) {
    CCharacter* builder = AddCharacter(5, "Daiku");
    builder->SetBuildingAction(0, 2, 9);  // away in province 2: the work below stalls
    bool deleted = false;
    // The castle takes over this raw pointer at SetConstruction, and nothing here deletes it. The
    // watched class reports its destruction through `deleted`, which is how the test sees that
    // replacing the work also frees it.
    auto* stalled = new CWatchedConstruction(&Castle(1), &deleted);
    stalled->SetBuilding(Type("walls"));
    stalled->SetBuilder(builder);
    stalled->Start(CDate("1599.6.1"), CDate("1600.6.1"));
    Castle(1).SetConstruction(stalled);
    // The rest depends on this: only a stalled work gives way to a new order, while a running one
    // makes the order invalid, as the check after Execute shows.
    ASSERT_TRUE(stalled->IsStalled());

    CConstructBuildingCommand order(Type("ranch"), &Castle(1));
    ASSERT_TRUE(order.IsValid());
    order.Execute();
    EXPECT_TRUE(deleted);
    // After Execute the old work is gone, so the construction is fetched from the castle again and
    // `stalled` is not touched any more.
    const auto& running = static_cast<const CSettlementConstruction&>(*Castle(1).GetConstruction());
    EXPECT_EQ(running.GetBuilding(), Type("ranch"));
    // The work starts on the world's current day, not on the day of the work it replaces. The end
    // lies 50 days later: 30 days bring it to January 31 and 20 more to February 20.
    EXPECT_EQ(running.GetStartDate(), CDate("1600.1.1"));
    EXPECT_EQ(running.GetEndDate(), CDate("1600.2.20"));
    // A running, unstalled work makes the next order invalid.
    EXPECT_FALSE(CConstructBuildingCommand(Type("walls"), &Castle(1)).IsValid());

    // The walls are put up directly, without an order, so that there is something to tear down.
    // The ranch is still only a construction and not in the list of buildings, which is why the
    // list is empty after the command.
    Castle(1).AddBuilding(Type("walls"), true, false);
    CDestroyBuildingCommand tearDown(Type("walls"), &Castle(1));
    ASSERT_TRUE(tearDown.IsValid());
    tearDown.Execute();
    EXPECT_TRUE(Castle(1).GetBuildings().empty());
}

// The cost falls on the holder of the province's county title. IsValid compares his wealth with
// the cost and logs the refusal itself; Execute takes the money. Exactly the cost is enough: 40000
// thousandths pay for 40 and leave 0, while 39999 is refused and stays untouched.
TEST_F(ProvinceCommandsTest, TheOwnerPaysTheBuildCostAndAnOrderHeCannotPayIsRefusedWithItsReason) {
    CCharacter* lord = AddCharacter(5, "Daimyo");
    m_provinces[1]->SetCountyTitle(AddClan("c_one", lord, 2));
    // A second Read on the loaded type adds the cost to it. The change lives in the database and
    // goes with it at TearDown.
    Type("walls")->Read(*TextParser("build_cost = 40"));
    struct SCase {
        int32_t wealth;  // thousandths
        bool valid;
        int32_t left;  // thousandths
    };
    const SCase cases[] = {{40000, true, 0}, {100000, true, 60000}, {39999, false, 39999}, {0, false, 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.wealth);
        // The work ordered in the case before would still be running and would make this order
        // invalid for a reason other than money.
        Castle(1).ClearConstruction();
        lord->SetWealth(CFixedPoint::FromRaw(c.wealth));
        m_log.clear();
        CConstructBuildingCommand order(Type("walls"), &Castle(1));
        // Asked just once per case, because each refusal writes a line and the check below expects
        // exactly one.
        ASSERT_EQ(order.IsValid(), c.valid);
        if (c.valid) {
            order.Execute();
            EXPECT_TRUE(m_provinces[1]->IsConstructing());
        } else {
            // A refusal for lack of money is written under the game category, unlike the refusals
            // of another machine's commands, which are errors.
            const std::vector<std::string> lines = TextsOfCategory(m_log, LOGCAT_GAME);
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0], "Refused command constructbuilding from this machine: walls in province 1: " +
                                    lord->GetFullName() + " holds " +
                                    FixedToStringDecimals(CFixedPoint::FromRaw(c.wealth), 2) +
                                    " of its cost of 40.00\n");
        }
        // Checked after both outcomes: a paid order takes 40000 thousandths, so 100000 leaves
        // 60000, and a refused one takes nothing.
        EXPECT_EQ(lord->GetWealth().GetRaw(), c.left);
    }
}

// The same order is judged twice, first as this machine's own and then with a sender set.
// Ownership matters only in the second case, so the order turns invalid although neither the
// building nor the province has changed.
TEST_F(ProvinceCommandsTest, AnotherMachineMayOrderOnlyInAProvinceItsPlayerOwns) {
    m_state->SetSessionRole(true, 1);
    m_state->AddPlayer(CPlayerInfo("Aki", 2));
    CConstructBuildingCommand order(Type("walls"), &Castle(1));
    EXPECT_TRUE(order.IsValid());
    static int connection = 0;
    // A non-null connection is what marks the command as coming from elsewhere, and the machine id
    // then tells which player is asking. The address does not belong to a real connection, so
    // nothing may be read through it.
    order.SetSender(reinterpret_cast<CNetConnection*>(&connection));
    order.SetMachineId(2);
    // Before provinces have owners nobody owns province 1.
    EXPECT_FALSE(order.IsValid());
    const std::vector<std::string> errors = TextsOfCategory(m_log, LOGCAT_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "Refused command constructbuilding from machine 2: its player does not own province 1\n");
}

// An army of the owner in the province with `count` regiments numbered by the world; the numbers out.
CUnit* AddArmy(CGameState& state, CCharacter* owner, CProvince* province, int32_t count,
               std::vector<int32_t>* numbers) {
    // The army is not freed by the caller: it stays in the world until DeleteUnit, which TearDown
    // calls for whatever is still in a province. Setting the location is therefore needed for the
    // clean-up as well as for the tests.
    CUnit* army = new CArmy();
    army->SetId(CId(ID_TYPE_UNIT, static_cast<uint32_t>(state.TakeNextUnitId())));
    army->SetOwner(owner);
    owner->GetDemesne().AddUnit(army);
    army->SetLocation(province);
    for (int32_t i = 0; i < count; ++i) {
        CSubUnit* regiment = new CSubUnit();
        // The numbers come from the world's running counter, so they are unique across armies.
        // They are appended to `numbers` in the order of the regiments, and the commands name
        // regiments by them.
        const int32_t number = state.TakeNextRegimentId();
        regiment->SetId(CId(ID_TYPE_REGIMENT, static_cast<uint32_t>(number)));
        // Each regiment carries its own owner besides the army's. The right to put regiments into
        // a new army is checked regiment by regiment.
        regiment->SetOwner(owner);
        army->AddSubUnit(regiment);
        numbers->push_back(number);
    }
    return army;
}

// The order names regiments by number and moves them from wherever they are into a new army in the
// target province. Numbers that were issued but no longer name a regiment are passed over, and
// repeats count once, so four entries give two regiments.
TEST_F(ProvinceCommandsTest, ANewArmyTakesTheRegimentsAndAnEmptiedArmyIsDeletedAtTheEndOfTheDay) {
    CCharacter* lord = AddCharacter(5, "Nobunaga");
    std::vector<int32_t> numbers;
    CUnit* old = AddArmy(*m_state, lord, m_provinces[1].get(), 2, &numbers);
    // The first regiment is taken twice, the third number never named a regiment that still lives.
    const int32_t gone = m_state->TakeNextRegimentId();
    // The arguments are the character, the province, the id and the regiment numbers. With the
    // counter starting at 1, the list is 1, 1, 3, 2, as the written text further down shows.
    CCreateUnitCommand order(lord, 2, 7, {numbers[0], numbers[0], gone, numbers[1]});
    ASSERT_TRUE(order.IsValid());
    order.Execute();

    ASSERT_EQ(m_provinces[2]->GetUnits().GetCount(), 1);
    const CUnit* army = m_provinces[2]->GetUnits().GetHead()->GetValue();
    EXPECT_EQ(army->GetRegimentCount(), 2);
    EXPECT_EQ(army->GetOwner(), lord);
    EXPECT_EQ(army->GetName(), "ARMY_OF");
    EXPECT_EQ(army->GetId().GetType(), ID_TYPE_UNIT);
    // The emptied army is still alive here, so it can be asked for its count. Only its id waits in
    // the list of pending deletions; Execute does not delete it at once.
    EXPECT_EQ(old->GetRegimentCount(), 0);
    ASSERT_EQ(m_state->GetPendingUnitDeletions().GetCount(), 1);
    EXPECT_EQ(m_state->GetPendingUnitDeletions().GetHead()->GetValue(), old->GetId());
    // Deleting it takes it out of its province too.
    m_state->DeleteUnit(old);
    EXPECT_TRUE(m_provinces[1]->GetUnits().IsEmpty());

    // The save form names the regiments in `data`, and only when there are any.
    const std::string text = WriteText([&](CWriter& writer) { order.WriteFields(writer); });
    // The numbers are written exactly as they were ordered, with the repeat and the dead regiment,
    // and not as the set that really moved.
    EXPECT_NE(text.find("character=\n{\nid=5\ntype=45\n}\n\nprovince=2\nid=7\ndata=\n{\n1 1 3 2 }"),
              std::string::npos)
        << text;
    const std::string empty =
        WriteText([&](CWriter& writer) { CCreateUnitCommand(lord, 2, 7, {}).WriteFields(writer); });
    EXPECT_EQ(empty.find("data"), std::string::npos) << empty;
    // Reading the text back and writing it again must give the same text, so no field is lost or
    // reordered on the way to another machine or a save.
    EXPECT_EQ(WriteText([&](CWriter& writer) { Read<CCreateUnitCommand>(text)->WriteFields(writer); }), text);
}

// Covers commands of this machine whose keys point at missing or unfit things. They are just
// invalid: the last check makes sure that none of them is logged as an error.
TEST_F(ProvinceCommandsTest, ACommandNamingNothingOfThisGameIsInvalid) {
    CCharacter* lord = AddCharacter(5, "Nobunaga");
    CCharacter* monk = AddCharacter(6, "Kennyo");
    // A rebel exists in the world but may not recruit, which the row with character 6 checks apart
    // from the row with the unknown character 77.
    monk->SetRebel(true);
    std::vector<int32_t> numbers;
    AddArmy(*m_state, lord, m_provinces[1].get(), 1, &numbers);
    const std::string issued = std::to_string(numbers[0]);
    const std::string lordKeys = "character = { id = 5 type = 45 } ";
    struct SCase {
        std::string keys;
        bool createUnit;
    };
    // The list of regiments may be missing, which gives a valid order without regiments, but each
    // number in it must have been issued already. The last number plus one has not been, so it is
    // refused, unlike an issued number whose regiment is gone. Province 0 is refused here although
    // it is in the table.
    const SCase units[] = {
        {lordKeys + "province = 2 data = { " + issued + " }", true},
        {lordKeys + "province = 2", true},
        {lordKeys + "province = 0", false},
        {lordKeys + "province = -1", false},
        {lordKeys + "province = 3", false},
        {lordKeys + "province = 99999", false},
        {lordKeys + "province = 2 data = { 0 }", false},
        {lordKeys + "province = 2 data = { -4 }", false},
        {lordKeys + "province = 2 data = { " + std::to_string(numbers[0] + 1) + " }", false},
        {"character = { id = 77 type = 45 } province = 2", false},
        {"province = 2", false},
    };
    for (const SCase& c : units)
        EXPECT_EQ(Read<CCreateUnitCommand>(c.keys)->IsValid(), c.createUnit) << c.keys;

    struct SRecruit {
        std::string keys;
        bool valid;
        int32_t kind;
    };
    // The kinds are 0 for infantry, 1 for cavalry and 2 for arquebus, and -1 when no regiment is
    // asked for. With several counts set, cavalry goes before infantry and infantry before
    // arquebus, whatever the sizes: 2 cavalry and 3 infantry give 1. The kind is worked out for
    // invalid commands too.
    const SRecruit recruits[] = {
        {lordKeys + "cavalry = 2 infantry = 3", true, 1},
        {lordKeys + "infantry = 3 arquebus = 1", true, 0},
        {lordKeys + "arquebus = 1", true, 2},
        {lordKeys + "retinue = -1", false, -1},
        // No retinue is offered until the retinues exist.
        {lordKeys + "retinue = 0 infantry = 1", false, 0},
        {"character = { id = 6 type = 45 } infantry = 1", false, 0},
        {"character = { id = 77 type = 45 } infantry = 1", false, 0},
    };
    for (const SRecruit& c : recruits) {
        const auto recruit = Read<CRecruitCommand>(c.keys);
        EXPECT_EQ(recruit->IsValid(), c.valid) << c.keys;
        EXPECT_EQ(recruit->GetNewRetinueKind(), c.kind) << c.keys;
    }
    EXPECT_FALSE(Read<CCancelRetinueCommand>("construction = 0 infantry = 2")->IsValid());
    EXPECT_FALSE(Read<CCancelRetinueCommand>("construction = -1")->IsValid());
    EXPECT_TRUE(TextsOfCategory(m_log, LOGCAT_ERROR).empty());
}

// Asks IsSenderAllowed directly instead of IsValid, so each row tests the sender's right alone.
// Machine 2 plays character 5, who holds province 1 and one regiment; province 2 has no owner, and
// the other regiment belongs to character 6.
TEST_F(ProvinceCommandsTest, AnotherMachinesCommandRunsOnlyForItsOwnCharacterAndWhatHeOwns) {
    m_state->SetSessionRole(true, 1);
    CCharacter* lord = AddCharacter(5, "Nobunaga");
    CCharacter* rival = AddCharacter(6, "Shingen");
    CPlayerInfo player("Aki", 2);
    player.SetCharacter(lord);
    m_state->AddPlayer(player);
    CLandedTitle* county = GetTitleDatabase()->CreateLandedTitle("c_one", 1);
    county->AssignHolder(lord);
    m_provinces[1]->SetCountyTitle(county);
    std::vector<int32_t> own, others;
    AddArmy(*m_state, lord, m_provinces[1].get(), 1, &own);
    AddArmy(*m_state, rival, m_provinces[2].get(), 1, &others);
    m_log.clear();

    struct SCase {
        std::unique_ptr<CWorldCommand> command;
        std::string refusal;  // empty: allowed
    };
    // One foreign regiment is enough to refuse a whole army: the list with own[0] and others[0]
    // fails and the message names the second. Commands in the name of another character are
    // refused before it matters what he owns.
    SCase cases[] = {
        {std::make_unique<CConstructBuildingCommand>(Type("walls"), &Castle(1)), ""},
        {std::make_unique<CConstructBuildingCommand>(Type("walls"), &Castle(2)),
         "constructbuilding from machine 2: its player does not own province 2"},
        {std::make_unique<CDestroyBuildingCommand>(Type("walls"), &Castle(2)),
         "destroybuilding from machine 2: its player does not own province 2"},
        {std::make_unique<CCreateUnitCommand>(lord, 2, 0, own), ""},
        {std::make_unique<CCreateUnitCommand>(rival, 2, 0, others),
         "create_unit from machine 2: its player is not character 6"},
        {std::make_unique<CCreateUnitCommand>(lord, 2, 0, std::vector<int32_t>{own[0], others[0]}),
         "create_unit from machine 2: its player does not own regiment " + std::to_string(others[0])},
        {std::make_unique<CRecruitCommand>(lord, -1, 0, 1, 0), ""},
        {std::make_unique<CRecruitCommand>(rival, -1, 0, 1, 0),
         "recruit from machine 2: its player is not character 6"},
        {std::make_unique<CCancelRetinueCommand>(3, 0, 1, 0),
         "cancel_retinue from machine 2: its player owns no retinue 3"},
    };
    static int connection = 0;
    for (SCase& c : cases) {
        c.command->SetSender(reinterpret_cast<CNetConnection*>(&connection));
        c.command->SetMachineId(2);
        m_log.clear();
        EXPECT_EQ(c.command->IsSenderAllowed(), c.refusal.empty()) << GetTokenText(c.command->GetType());
        const std::vector<std::string> errors = TextsOfCategory(m_log, LOGCAT_ERROR);
        if (!c.refusal.empty()) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0], "Refused command " + c.refusal + "\n");
        } else {
            // The streamed text is only evaluated when the expectation fails, so errors[0] is not
            // read from an empty list.
            EXPECT_TRUE(errors.empty()) << errors[0];
        }
    }
    m_provinces[1]->SetCountyTitle(nullptr);
}

// The trigger is judged with the province as its subject and the province's owner as FROM. Both
// parts have to hold, so walls without a female owner are not enough, nor the reverse.
TEST_F(ProvinceCommandsTest, AnOrderIsValidOnlyWhereTheBuildingsTriggerHoldsForTheProvinceAndItsOwner) {
    InstallConditionBlocks();
    // The condition blocks have to be installed before the buildings are read, because the trigger
    // is made during reading. The database from SetUp is therefore dropped and filled again, and
    // the factory is taken away right after.
    CBuildingDatabase::DestroyInstance();
    CBuildingDatabase::GetInstance()->Read(*TextParser(
        "castle = {\n"
        "  walls = { build_time = 100 }\n"
        "  keep = { build_time = 200 trigger = { has_building = walls FROM = { is_female = yes } } }\n"
        "}\n"));
    SetConditionBlockFactory(nullptr);
    CCharacter* lady = AddCharacter(5, "Nene");
    CLandedTitle* county = GetTitleDatabase()->CreateLandedTitle("c_one", 1);
    county->AssignHolder(lady);
    m_provinces[1]->SetCountyTitle(county);

    struct SCase {
        bool walls;
        bool female;
        bool valid;
    };
    // The case without walls must stay first: walls added by a later case are never removed, so
    // from then on every case has them. The orders are not executed, so no running work gets in
    // the way.
    const SCase cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
    for (const SCase& c : cases) {
        if (c.walls) Castle(1).AddBuilding(Type("walls"), true, false);
        lady->SetFemale(c.female);
        EXPECT_EQ(CConstructBuildingCommand(Type("keep"), &Castle(1)).IsValid(), c.valid)
            << "walls " << c.walls << " female " << c.female;
    }
    // A building without a trigger needs nothing of the province or its owner.
    EXPECT_TRUE(CConstructBuildingCommand(Type("walls"), &Castle(2)).IsValid());
    m_provinces[1]->SetCountyTitle(nullptr);
}

// Follows a recruitment from hiring to cancelling. The second argument of the recruit command is
// the index of an offered band, or -1 for single regiments, whose counts follow with cavalry
// before infantry.
TEST_F(ProvinceCommandsTest, RecruitHiresABandInTheLordsLandAndCancelStrikesHisQueuedRegiments) {
    m_state->SetSessionRole(true, 1);
    CCharacter* lord = AddCharacter(5, "Nobunaga");
    CCharacter* ronin = AddCharacter(7, "Musashi");
    CCharacter* rival = AddCharacter(6, "Shingen");
    CPlayerInfo player("Aki", 2);
    player.SetCharacter(rival);
    m_state->AddPlayer(player);
    CLandedTitle* county = GetTitleDatabase()->CreateLandedTitle("c_one", 1);
    county->AssignHolder(lord);
    m_provinces[1]->SetCountyTitle(county);
    CRetinueManager& retinues = m_state->GetRetinueManager();
    retinues.AddRetinue(ronin, m_provinces[1].get(), 2, 1, 0, nullptr);
    ASSERT_EQ(retinues.GetBands().size(), 1u);

    // An index outside the bands is invalid; the band in his land is his to hire.
    EXPECT_FALSE(CRecruitCommand(lord, 1, 0, 0, 0).IsValid());
    // The band is offered in province 1, which the lord holds, so the same index is not open to
    // the rival.
    EXPECT_FALSE(CRecruitCommand(rival, 0, 0, 0, 0).IsValid());
    CRecruitCommand hire(lord, 0, 0, 0, 0);
    ASSERT_TRUE(hire.IsValid());
    hire.Execute();
    // Hiring moves the band from the offered bands to the recruitments, so its index is no longer
    // usable afterwards.
    EXPECT_TRUE(retinues.GetBands().empty());
    ASSERT_EQ(retinues.GetRecruits().size(), 1u);
    EXPECT_EQ(retinues.GetRecruits()[0]->GetBand()->GetLeader(), ronin);

    // Three regiments queued in one recruitment of single regiments; a cancel strikes from the end.
    for (int32_t infantry : {1, 0, 1}) CRecruitCommand(lord, -1, 1 - infantry, infantry, 0).Execute();
    // One recruitment is the hired band and the other holds all three single regiments: later
    // orders join the lord's existing queue instead of opening a new one. The loop queues
    // infantry, cavalry, infantry, which gives 0, 1, 0.
    ASSERT_EQ(retinues.GetRecruits().size(), 2u);
    const CRetinueRecruit& queued = *retinues.GetRecruits()[1];
    EXPECT_EQ(queued.GetQueue(), (std::vector<int32_t>{0, 1, 0}));
    // The hired band is no recruitment of single regiments.
    EXPECT_FALSE(CCancelRetinueCommand(retinues.GetRecruits()[0]->GetId(), 0, 1, 0).IsValid());
    // Asks to strike one infantry regiment. The last 0 of 0, 1, 0 goes and 0, 1 remains; striking
    // from the front would leave 1, 0. The recruitment is not emptied, so the reference `queued`
    // stays usable.
    CCancelRetinueCommand cancel(queued.GetId(), 0, 1, 0);
    ASSERT_TRUE(cancel.IsValid());
    // Another machine may cancel only what its own character recruits.
    static int connection = 0;
    cancel.SetSender(reinterpret_cast<CNetConnection*>(&connection));
    cancel.SetMachineId(2);
    EXPECT_FALSE(cancel.IsSenderAllowed());
    // Execute does not ask for the sender's right again; whoever runs a command must have checked
    // it first. Here it is called regardless, to see the effect on the queue.
    cancel.Execute();
    EXPECT_EQ(queued.GetQueue(), (std::vector<int32_t>{0, 1}));
}

}  // namespace
