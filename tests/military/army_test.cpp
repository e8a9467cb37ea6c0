// Regiments and armies: the regiment's values and texts, the army's sums and edge cases, dead regiments,
// the leader choice for retinues and the army's save block.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/military/army.h"
#include "source/military/nullunit.h"
#include "source/military/subunit.h"
#include "source/military/subunittypedatabase.h"
#include "source/military/unitlist.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/testworldservices.h"

namespace {

// Raw values are thousandths: 1000 is 1.0, so a strength of 1000 is a full regiment and 500 is
// half of one.
CFixedPoint Fp(int32_t raw) { return CFixedPoint::FromRaw(raw); }

// An adult character with the id number.
void MakeAdult(CCharacter& character, uint32_t number) {
    character.CreateId(CId(ID_TYPE_CHARACTER, number));
    // The birth date goes in before UpdateAge, which needs it to work out the age: from 1500.1.1
    // to 1530.6.1 gives 30 years.
    character.SetBirthDate(CDate("1500.1.1"));
    character.UpdateAge(CDate("1530.6.1"));
}

// Loads three regiment types, one for each category the tests count, and guards the global
// REGIMENT_SIZE. Tests may assign any size to it, as TearDown puts the old one back.
class ArmyTest : public ::testing::Test {
protected:
    void SetUp() override {
        CTokenRegistry::EnsureBuilt();
        InitIdRegistry(0, 0);
        CSubUnitTypeDatabase::GetInstance()->Load(*TextParser(
            "foot = { type = infantry }\nhorse = { type = cavalry }\nguns = { type = artillery }\n"));
        // Saved before a test can change it. Without this, a size of 500 or 123456 from one test
        // would alter the men counted in the next.
        m_regimentSize = NDefines::NMilitary::REGIMENT_SIZE;
    }
    void TearDown() override {
        NDefines::NMilitary::REGIMENT_SIZE = m_regimentSize;
        CSubUnitTypeDatabase::Destroy();
    }
    // A regiment of the type at the strength; a levy regiment when home is given.
    static CSubUnit* Regiment(const char* type, int32_t strengthRaw, CProvince* home = nullptr) {
        CSubUnit* regiment = new CSubUnit(CSubUnitTypeDatabase::GetInstance()->FindType(type));
        regiment->SetStrength(Fp(strengthRaw));
        regiment->SetHome(home);
        return regiment;
    }

    int32_t m_regimentSize = 0;
    CTestWorldServices m_context;
};

TEST_F(ArmyTest, RegimentMoraleStrengthAndLossesFollowTheirBounds) {
    struct SMorale {
        int32_t morale, max, expected;
    };
    // Below the maximum: up by 0.3 x max, capped; above it: down to it.
    const SMorale morale[] = {{1900, 2000, 2000}, {500, 2000, 1100}, {2500, 2000, 2000}, {0, 0, 0}};
    // With a maximum of 2000 the step is 600: 500 becomes 1100, while 1900 would become 2500 and
    // stops at 2000. A maximum of 0 gives 0.
    for (const SMorale& c : morale) {
        CSubUnit regiment;
        regiment.SetMorale(Fp(c.morale));
        regiment.RecoverMorale(Fp(c.max));
        EXPECT_EQ(regiment.GetMorale(), Fp(c.expected)) << c.morale << " " << c.max;
    }
    struct SFight {
        int32_t strength, morale;
        bool canFight;
    };
    // The two limits differ: any strength above 0 is enough, even 0.001, but morale has to reach
    // 0.010. The pairs sit on both sides of each limit.
    const SFight fights[] = {{1, 10, true}, {0, 10, false}, {1000, 9, false}, {1000, 1000, true}};
    for (const SFight& c : fights) {
        CSubUnit regiment;
        regiment.SetStrength(Fp(c.strength));
        regiment.SetMorale(Fp(c.morale));
        EXPECT_EQ(regiment.CanFight(), c.canFight) << c.strength << " " << c.morale;
    }
    CSubUnit clamped;
    // The setters clamp by themselves: strength has a ceiling of 1.0 and morale a floor of 0, so
    // callers may pass values outside the range.
    clamped.SetStrength(Fp(1500));
    clamped.SetMorale(Fp(-5));
    EXPECT_EQ(clamped.GetStrength(), Fp(1000));
    EXPECT_EQ(clamped.GetMorale(), Fp(0));

    // Losses larger than what is left take only what is left; the men lost are reported.
    NDefines::NMilitary::REGIMENT_SIZE = 1000;
    CSubUnit hit;
    hit.SetStrength(Fp(400));
    // Pending losses add up until they are applied. The strength losses come to 700 against 400
    // left, so 400 is taken, and 0.4 of a 1000-man regiment is the 400 men returned.
    hit.AddPendingLosses(Fp(300), Fp(200));
    hit.AddPendingLosses(Fp(400), Fp(2000));
    EXPECT_EQ(hit.ApplyPendingLosses(), CFixedPoint(400));
    EXPECT_EQ(hit.GetStrength(), Fp(0));
    EXPECT_EQ(hit.GetMorale(), Fp(0));
    // Applying also clears the pending loss, so the same hits can't be taken twice.
    EXPECT_EQ(hit.GetPendingStrengthLoss(), Fp(0));
}

TEST_F(ArmyTest, TroopCountsAreWrittenInThousandsAndKilos) {
    struct SCase {
        int32_t size, strengthRaw;
        const char* text;
    };
    // The count is size times strength: 1000 x 0.040 is 40. The group after the comma keeps its
    // zeros (1,005), and the change to the short form with K comes somewhere above 12,005 and no
    // later than 123,456.
    const SCase cases[] = {{1000, 1000, "1,000"}, {1000, 40, "40"},        {123456, 1000, "123K"},
                           {1005, 1000, "1,005"}, {12005, 1000, "12,005"}, {1000, 0, "0"}};
    for (const SCase& c : cases) {
        NDefines::NMilitary::REGIMENT_SIZE = c.size;
        EXPECT_EQ(FormatTroopCount(Fp(c.strengthRaw)), c.text) << c.size << " " << c.strengthRaw;
    }
}

TEST_F(ArmyTest, AnEmptyArmyHasNoStrengthMoraleOrMenAndTheNullUnitIsNotValid) {
    CArmy army;
    CFixedPoint out;
    EXPECT_EQ(army.GetTotalStrength(), Fp(0));
    // With no regiments there is nothing to divide by, and the average has to come out as 0.
    EXPECT_EQ(army.GetAverageMorale(out), Fp(0));
    EXPECT_EQ(army.GetIconKind(), 1);
    EXPECT_EQ(army.GetMen(), 0);
    EXPECT_EQ(army.GetName(), "NoNameDefined");
    EXPECT_TRUE(army.IsValid());
    EXPECT_EQ(army.AsArmy(), &army);
    CUnit* null = CUnit::GetPlaceholderUnit();
    EXPECT_FALSE(null->IsValid());
    EXPECT_EQ(null->AsArmy(), nullptr);
    // The placeholder unit is a real object but no army, so asking for its regiments gives a null
    // pointer and not an empty list. Callers have to check for it.
    EXPECT_EQ(CUnit::GetRegimentsOf(null), nullptr);
}

TEST_F(ArmyTest, ShortNamesCutOnlyBetweenThreeAndTheNamesLength) {
    CArmy army;
    army.SetName("Army of Echigo-no");  // 17 characters
    struct SCase {
        int32_t n;
        const char* expected;
    };
    // The length includes the three dots: 5 keeps two letters and 16 keeps thirteen. Below 3 the
    // dots don't fit and the name stays whole, as it does when the limit equals its 17 characters.
    const SCase cases[] = {{2, "Army of Echigo-no"},
                           {3, "..."},
                           {5, "Ar..."},
                           {17, "Army of Echigo-no"},
                           {16, "Army of Echig..."}};
    for (const SCase& c : cases) EXPECT_EQ(army.GetShortName(c.n), c.expected) << c.n;
}

TEST_F(ArmyTest, SumsCountCategoriesMenAndIconKind) {
    NDefines::NMilitary::REGIMENT_SIZE = 500;
    // Declared before the army so that it outlives the levy regiments, which point to it as their
    // home.
    CProvince home(3);
    CArmy levy;
    levy.AddSubUnit(Regiment("foot", 1000, &home));
    levy.AddSubUnit(Regiment("horse", 500, &home));
    levy.AddSubUnit(Regiment("guns", 1, &home));
    CFixedPoint out;
    // 1000 + 500 + 1. Of the three regiments only the horse is cavalry, so two are left for the
    // non-cavalry count.
    EXPECT_EQ(levy.GetTotalStrength(), Fp(1501));
    EXPECT_EQ(levy.GetTotal(out, REGIMENT_CAVALRY), Fp(500));
    EXPECT_EQ(levy.CountNonCavalryRegiments(), 2);
    // 0.001 of a 500-man regiment is half a man, which counts as one.
    EXPECT_EQ(levy.GetMenOfCategory(REGIMENT_ARQUEBUSIERS), 1);
    EXPECT_EQ(levy.GetMen(), 500 + 250 + 1);
    // Measured against full strength for each regiment: 3 x 1000 - 1501 = 1499.
    EXPECT_EQ(levy.GetMissingStrength(out), Fp(1499));
    // The levy gets icon 0 although it has guns. The retinue below starts at 1 and goes to 2 once
    // guns join it.
    EXPECT_EQ(levy.GetIconKind(), 0);

    CArmy retinue;
    retinue.AddSubUnit(Regiment("foot", 1000));
    EXPECT_EQ(retinue.GetIconKind(), 1);
    retinue.AddSubUnit(Regiment("guns", 1000));
    EXPECT_EQ(retinue.GetIconKind(), 2);

    CList<CUnit*> list;
    list.AddTail(&levy);
    list.AddTail(&retinue);
    EXPECT_EQ(CUnitList(list).GetTotalStrength(out), Fp(3501));
    // Regiments of type artillery are counted under REGIMENT_ARQUEBUSIERS, one in each army. The
    // null argument in the next check sets no filter, so all 3 + 2 regiments count.
    EXPECT_EQ(CUnitList(list).CountRegimentsOfCategory(REGIMENT_ARQUEBUSIERS), 2);
    EXPECT_EQ(CUnitList(list).CountRegiments(nullptr), 5);
}

TEST_F(ArmyTest, SiegeNeedsMoreThanTheSmallestStrength) {
    CArmy army;
    // The pointer is kept because the test changes the strength after the regiment has joined; the
    // army has to see the new value at its next check. The limit is strict: 0.001 is too little,
    // 0.002 is enough.
    CSubUnit* regiment = Regiment("foot", 1);
    army.AddSubUnit(regiment);
    EXPECT_FALSE(army.CanSiege());
    regiment->SetStrength(Fp(2));
    EXPECT_TRUE(army.CanSiege());
    army.SetRetreating(true);
    EXPECT_FALSE(army.CanSiege());
}

TEST_F(ArmyTest, DeadLevyRegimentsGoAloneAndDeadRetinuesOnlyWithTheLast) {
    CProvince home(3);
    // Taken before any regiment is made, so the later counts show that removed regiments are
    // really deleted and not just dropped from the list.
    const int32_t before = CSubUnit::GetLiveCount();
    CArmy mixed;
    CSubUnit* living = Regiment("foot", 500, &home);
    CSubUnit* retinue = Regiment("foot", 0);
    mixed.AddSubUnit(Regiment("foot", 0, &home));
    mixed.AddSubUnit(living);
    mixed.AddSubUnit(retinue);
    // Only the levy regiment at 0 goes. The retinue regiment at 0 stays because a living regiment
    // is still in the army.
    mixed.RemoveDeadRegiments();
    ASSERT_EQ(mixed.GetRegimentCount(), 2);
    EXPECT_TRUE(mixed.HasSubUnit(living));
    EXPECT_TRUE(mixed.HasSubUnit(retinue));
    EXPECT_EQ(CSubUnit::GetLiveCount(), before + 2);

    CArmy beaten;
    beaten.AddSubUnit(Regiment("foot", 0));
    beaten.AddSubUnit(Regiment("horse", 0));
    beaten.RemoveDeadRegiments();
    EXPECT_EQ(beaten.GetRegimentCount(), 0);
    // Both dead retinue regiments are gone, as nobody in that army was left alive. The two still
    // counted are those of the mixed army.
    EXPECT_EQ(CSubUnit::GetLiveCount(), before + 2);
}

TEST_F(ArmyTest, AnOwnerFitToLeadCommandsHisRetinueAndARefusedOwnerLeavesTheLeader) {
    CCharacter lord;
    MakeAdult(lord, 700);
    CArmy army;
    army.CreateNewId();
    army.AddSubUnit(Regiment("foot", 1000));
    army.SetOwner(&lord);
    army.ChooseLeader();
    EXPECT_EQ(army.GetLeader(), &lord);
    // The link runs both ways: the leader also knows the unit he commands.
    EXPECT_EQ(lord.GetUnit(), &army);

    // Without a retinue regiment and with nobody else to choose, the leader is removed.
    CCharacter other;
    MakeAdult(other, 701);
    CProvince home(3);
    CArmy levy;
    levy.AddSubUnit(Regiment("foot", 1000, &home));
    levy.SetOwner(&other);
    // Set directly, past the choice, so that there is a leader for ChooseLeader to remove.
    CUnit::AssignUnitLeader(&levy, &other);
    ASSERT_EQ(levy.GetLeader(), &other);
    levy.ChooseLeader();
    // No leader means an invalid character object, not a null pointer, so the test asks IsValid.
    EXPECT_FALSE(levy.GetLeader()->IsValid());
    // Breaks the link between the lord and his army before both go out of scope.
    CUnit::AssignUnitLeader(&army, GetNullCharacter());
}

TEST_F(ArmyTest, TheSaveBlockKeepsPathProgressLeaderFriendRegimentsAndTheAIValues) {
    CCharacter lord;
    MakeAdult(lord, 710);
    CCharacter ally;
    MakeAdult(ally, 711);
    CArmy army;
    army.CreateNewId();
    army.SetName("Host of the East");
    CSubUnit* regiment = Regiment("horse", 600);
    regiment->SetMorale(Fp(1700));
    regiment->SetMercenary(true);
    army.AddSubUnit(regiment);
    army.AddSubUnit(Regiment("foot", 1000));
    army.SetOwner(&lord);
    CUnit::AssignUnitLeader(&army, &lord);
    army.SetFriend(&ally);
    CList<int32_t> path;
    for (int32_t id : {4, 7, 9}) path.AddTail(id);
    army.SetPath(path, true);
    // Has to follow SetPath: a new path with another next step resets the progress to 0, and 1.25
    // would be lost.
    army.SetMovementProgress(Fp(1250));
    army.SetRetreating(true);
    army.SetInvasion(true);
    army.SetTarget(12);
    army.SetBase(3);

    const std::string text = WriteText([&](CWriter& writer) { army.WriteFields(writer); });
    // Done after the text is written, so the saved block still names the lord while he is free to
    // be given to the army read from it.
    CUnit::AssignUnitLeader(&army, GetNullCharacter());
    CArmy read;
    read.Read(*TextParser(text));
    std::vector<int32_t> readPath;
    for (int32_t id : read.GetPath()) readPath.push_back(id);
    EXPECT_EQ(readPath, (std::vector<int32_t>{4, 7, 9})) << text;
    EXPECT_EQ(read.GetName(), "Host of the East");
    EXPECT_EQ(read.GetMovementProgress(), Fp(1250));
    EXPECT_TRUE(read.IsRetreating());
    // Compared by address: reading has to find the living character again, not make a copy of him.
    EXPECT_EQ(read.GetLeader(), &lord);
    EXPECT_EQ(read.GetFriend(), &ally);
    EXPECT_TRUE(read.IsInvasion());
    EXPECT_EQ(read.GetTarget(), 12);
    EXPECT_EQ(read.GetBase(), 3);
    ASSERT_EQ(read.GetRegimentCount(), 2);
    const CSubUnit* first = read.GetRegiments().GetHead()->GetValue();
    EXPECT_EQ(first->GetType()->GetName(), "horse");
    EXPECT_EQ(first->GetStrength(), Fp(600));
    EXPECT_EQ(first->GetMorale(), Fp(1700));
    EXPECT_TRUE(first->IsMercenary());
    // The regiment's owner and unit belong to the army that was read, so loading has to set these
    // links anew as well as the regiment's own values.
    EXPECT_EQ(first->GetOwner(), &lord);
    EXPECT_EQ(first->GetUnit(), &read);

    // An unknown regiment type gives the default type; the rest of the block loads.
    CArmy odd;
    odd.Read(*TextParser("name = \"odd\" regiment = { type = \"chariot\" strength = 0.5 } path = { 2 }\n"));
    ASSERT_EQ(odd.GetRegimentCount(), 1);
    // The type is an object that reports itself invalid, not a null pointer, so code that uses the
    // regiment's type can still call it. The path after the block shows that parsing went on.
    EXPECT_FALSE(odd.GetRegiments().GetHead()->GetValue()->GetType()->IsValid());
    EXPECT_EQ(odd.GetPath().GetLiveCount(), 1);
}

}  // namespace

TEST_F(ArmyTest, TheSnapshotKeepsTheRegimentsAsTakenThroughJoinsAndLeaves) {
    // The regiments of the snapshot and their strength, against the list as it stood when taken less
    // those that left since.
    const auto regimentsOf = [](const CList<CSubUnit*>& list) {
        std::vector<const CSubUnit*> regiments;
        for (const CSubUnit* regiment : list) regiments.push_back(regiment);
        return regiments;
    };
    CArmy army;
    CSubUnit* first = Regiment("foot", 1000);
    CSubUnit* second = Regiment("horse", 500);
    CSubUnit* third = Regiment("guns", 250);
    army.AddSubUnit(first);
    army.AddSubUnit(second);
    CFixedPoint out;
    EXPECT_TRUE(army.GetSnapshot().IsEmpty());
    EXPECT_EQ(army.GetSnapshotStrength(out), CFixedPoint());

    army.TakeSnapshot();
    EXPECT_EQ(regimentsOf(army.GetSnapshot()), (std::vector<const CSubUnit*>{first, second}));
    // A regiment that joins after the snapshot is not in it; one that leaves leaves it too; a second
    // join after the copy changes nothing.
    army.AddSubUnit(third);
    EXPECT_EQ(regimentsOf(army.GetSnapshot()), (std::vector<const CSubUnit*>{first, second}));
    // 1000 + 500; the 250 of the regiment that joined later is left out.
    EXPECT_EQ(army.GetSnapshotStrength(out), Fp(1500));
    army.RemoveSubUnit(first);
    // Coming back does not restore its place in the snapshot. The army's own list is now second,
    // third, first, which gives the order expected after the next snapshot.
    army.AddSubUnit(first);
    EXPECT_EQ(regimentsOf(army.GetSnapshot()), (std::vector<const CSubUnit*>{second}));

    // Taken again, it is the list of now; a leave without a join is seen at once.
    army.TakeSnapshot();
    army.RemoveSubUnit(second);
    EXPECT_EQ(regimentsOf(army.GetSnapshot()), (std::vector<const CSubUnit*>{third, first}));
    // 250 + 1000, without the 500 of the regiment that left.
    EXPECT_EQ(army.GetSnapshotStrength(out), Fp(1250));
    CList<CUnit*> list;
    list.AddTail(&army);
    EXPECT_EQ(CUnitList(list).CountSnapshotRegiments(), 2);

    army.ClearSnapshot();
    EXPECT_TRUE(army.GetSnapshot().IsEmpty());
    EXPECT_EQ(CUnitList(list).CountSnapshotRegiments(), 0);
    // It was taken out of the army and never put back, so the test has to delete it.
    delete second;
}
