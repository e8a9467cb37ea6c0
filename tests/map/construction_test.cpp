// Constructions in a province's castle: started and sped up by builders, advanced, stalled, finished,
// saved and restarted on load.
#include "source/map/construction.h"

#include <gtest/gtest.h>

#include <string>

#include "brennagardlib/core/luadefines.h"
#include "source/map/building.h"
#include "source/map/selectionlist.h"
#include "source/map/settlement.h"
#include "tests/map/holdingfixture.h"

namespace {

using holdingtest::CWatchedConstruction;
using holdingtest::HoldingTest;

// The tests start work by adding a character with a building action to a province, then move the
// date and look at the castle. In the calls to Builder and SetBuildingAction, action 0 builds
// walls, 1 a market, 2 extends the trade post and -1 is no action; the number after it is the
// province where the character acts.
class ConstructionTest : public HoldingTest {
protected:
    // The cast is unchecked, so this may be called only while the castle has work running. Without
    // any, GetConstruction gives the shared null construction.
    static const CSettlementConstruction& Running(const CProvince& province) {
        return static_cast<const CSettlementConstruction&>(*province.GetCastle().GetConstruction());
    }
    // Runs the province's daily steps for the days after today.
    void RunDays(CProvince& province, int32_t days) {
        // The date moves before the update, so the first step is the one for tomorrow and the last
        // one falls on the date left in place afterwards. Raw dates count hours.
        for (int32_t i = 0; i < days; ++i) {
            SetToday(CDate(Today().GetRaw() + CDate::HOURS_PER_DAY));
            province.DailyUpdate(Today());
        }
    }
    static int32_t DaysBetween(CDate a, CDate b) { return b.GetDayNumber() - a.GetDayNumber(); }
};

TEST_F(ConstructionTest, TheBuildersSkillScalesTheBuildTime) {
    const int32_t good = NDefines::NProvince::GOOD_COUNCILLOR;
    struct SCase {
        int32_t skill;
        int32_t days;  // of walls' 100
    };
    // Each point of skill above or below GOOD_COUNCILLOR takes a day off the 100 or adds one: ten
    // points above give 90 days, and skill 0 gives 100 + good. A negative skill counts as 0, so -5
    // gives the same length as 0.
    const SCase cases[] = {{good, 100}, {good + 10, 90}, {0, 100 + good}, {-5, 100 + good}};
    for (const SCase& c : cases) {
        CProvince& province = NewProvince(3);
        province.AddCharacter(Builder(10 + static_cast<uint32_t>(m_characters.size()), 0, 3, c.skill));
        ASSERT_TRUE(province.HasConstruction());
        EXPECT_EQ(Running(province).GetBuilding(), Type("walls"));
        EXPECT_EQ(DaysBetween(Today(), Running(province).GetEndDate()), c.days) << c.skill;
        EXPECT_EQ(province.GetCharactersPresent().size(), 1u);
    }
}

TEST_F(ConstructionTest, ABetterBuilderSpeedsTheWorkUpAndAWorseOneOnlyTakesItOver) {
    const int32_t good = NDefines::NProvince::GOOD_COUNCILLOR;
    CProvince& province = NewProvince(3);
    province.AddCharacter(Builder(1, 0, 3, good));
    const CConstruction* first = province.GetCastle().GetConstruction();
    // The date jumps without daily steps, so that a start date set anew by the second builder
    // differs from the first one.
    SetToday(CDate("1560.1.11"));

    CCharacter* better = Builder(2, 0, 3, good + 50);
    province.AddCharacter(better);
    // The work is the same object as before: a builder of the same kind changes it in place
    // instead of replacing it.
    EXPECT_EQ(province.GetCastle().GetConstruction(), first);
    EXPECT_EQ(Running(province).GetBuilder(), better);
    EXPECT_EQ(Running(province).GetStartDate(), Today());
    // The build time is counted afresh from today with the new skill: 100 days less the 50 points
    // above good.
    EXPECT_EQ(DaysBetween(Today(), Running(province).GetEndDate()), 50);

    const CDate end = Running(province).GetEndDate();
    // With skill 0 the work would take 100 + good days from today and end later than it does now.
    // The dates therefore stay, and only the builder changes.
    CCharacter* worse = Builder(3, 0, 3, 0);
    province.AddCharacter(worse);
    EXPECT_EQ(Running(province).GetBuilder(), worse);
    EXPECT_EQ(Running(province).GetEndDate(), end);
    EXPECT_EQ(province.GetCharactersPresent().size(), 3u);
}

TEST_F(ConstructionTest, ABuilderOfAnotherKindReplacesTheRunningWorkWhichIsDeleted) {
    CProvince& province = NewProvince(3);
    bool deleted = false;
    // The watched construction sets the flag through the pointer when it is destroyed. The castle
    // owns it after SetConstruction, so the test does not delete it.
    auto* watched = new CWatchedConstruction(&province.GetCastle(), &deleted);
    watched->SetBuilding(Type("walls"));
    watched->Start(Today(), CDate("1561.1.1"));
    province.GetCastle().SetConstruction(watched);

    province.AddCharacter(Builder(1, 1, 3, 9));
    EXPECT_TRUE(deleted);
    EXPECT_EQ(Running(province).GetBuilding(), Type("market"));
}

TEST_F(ConstructionTest, CharactersWithoutABuildingActionAreNotRegisteredAndStartNothing) {
    CProvince& province = NewProvince(3);
    // No action, a null pointer and the null character are all accepted by AddCharacter and leave
    // the list of characters present empty.
    province.AddCharacter(Builder(1, -1, 3, 9));
    province.AddCharacter(nullptr);
    province.AddCharacter(GetNullCharacter());
    EXPECT_TRUE(province.GetCharactersPresent().empty());
    EXPECT_FALSE(province.HasConstruction());

    // A trade-post action without a slot to extend registers the character and starts nothing.
    CCharacter* trader = Builder(2, 2, 3, 9);
    province.AddCharacter(trader);
    EXPECT_FALSE(province.HasConstruction());
    province.RemoveCharacter(trader);
    EXPECT_TRUE(province.GetCharactersPresent().empty());
}

TEST_F(ConstructionTest, WorkAdvancesStallsWhileTheBuilderIsAwayAndFinishesIntoTheCastle) {
    CProvince& province = NewProvince(3);
    CCharacter* builder = Builder(1, 0, 3, NDefines::NProvince::GOOD_COUNCILLOR);
    province.AddCharacter(builder);
    // Kept from the start of the work, to measure later how far the stall has pushed the end.
    const CDate end = Running(province).GetEndDate();

    RunDays(province, 50);
    EXPECT_EQ(Running(province).GetProgress(), 50);
    EXPECT_TRUE(province.IsConstructing());

    // Away for ten days: both dates move a day a day and the progress stays.
    builder->SetBuildingAction(0, 4, 9);
    EXPECT_FALSE(province.IsConstructing());
    RunDays(province, 10);
    EXPECT_EQ(Running(province).GetProgress(), 50);
    EXPECT_EQ(Running(province).GetEndDate().GetDayNumber(), end.GetDayNumber() + 10);
    // The length is the distance between the two dates. It stays at 100 because the start moved
    // along with the end.
    EXPECT_EQ(Running(province).GetTotalDays(), 100);

    builder->SetBuildingAction(0, 3, 9);
    // The 50 days from before the stall and these 49 make 99, so the work is still running. The
    // single day after that completes the 100.
    RunDays(province, 49);
    EXPECT_TRUE(province.HasConstruction());
    EXPECT_TRUE(province.GetCastle().GetBuildings().empty());
    RunDays(province, 1);
    EXPECT_FALSE(province.HasConstruction());
    EXPECT_EQ(province.GetCastle().GetBuildings(), (std::vector<CBuilding*>{Type("walls")}));
    // The step that finishes the work also brings the province's modifier sum up to date: the test
    // never asks for a refresh.
    EXPECT_EQ(province.GetModifiers().GetValue(MODIFIER_FORT_LEVEL), CFixedPoint(1));
}

TEST_F(ConstructionTest, ADeadBuilderStallsTheWorkAndNoBuilderNeverDoes) {
    CProvince& province = NewProvince(3);
    CCharacter* builder = Builder(1, 0, 3, 9);
    province.AddCharacter(builder);
    EXPECT_FALSE(Running(province).IsStalled());
    builder->SetDeathDate(CDate("1559.12.1"));
    EXPECT_TRUE(Running(province).IsStalled());
    // Now the builder is alive again but has no building action, which stalls the work just as
    // death did.
    builder->SetBuildingAction(-1, 3, 9);
    builder->SetDeathDate(CDate());
    EXPECT_TRUE(Running(province).IsStalled());

    // This construction was never given a builder, so there is nobody whose absence could hold it
    // up.
    CSettlementConstruction unattended(&province.GetCastle());
    EXPECT_FALSE(unattended.IsStalled());
}

TEST_F(ConstructionTest, AZeroDayWorkFinishesOnTheNextDailyStep) {
    CProvince& province = NewProvince(3);
    province.AddCharacter(Builder(1, 1, 3, NDefines::NProvince::GOOD_COUNCILLOR));
    EXPECT_EQ(Running(province).GetTotalDays(), 0);
    // The progress is updated directly, without a daily step, to look at its value before the work
    // is finished and removed.
    auto& running = const_cast<CSettlementConstruction&>(Running(province));
    running.UpdateProgress(CDate("1560.1.3"));
    // A length of zero days must not end in a division by zero. The progress is not capped at 100
    // either, and updating it does not finish the work; only the daily step below does.
    EXPECT_EQ(running.GetProgress(), 200);
    RunDays(province, 1);
    EXPECT_EQ(province.GetCastle().GetBuildings(), (std::vector<CBuilding*>{Type("market")}));
}

TEST_F(ConstructionTest, TheProvinceSavesTheWorkAndALoadedProvinceCarriesItOn) {
    CProvince& province = NewProvince(3);
    CCharacter* builder = Builder(1, 0, 3, NDefines::NProvince::GOOD_COUNCILLOR);
    province.AddCharacter(builder);
    RunDays(province, 30);
    const std::string saved = Save(province);
    EXPECT_NE(saved.find("building_construction="), std::string::npos) << saved;

    CProvince& loaded = NewProvince(3);
    loaded.Read(*TextParser(saved));
    // Registering puts the builder back into the province without starting or changing any work,
    // so the loaded province must save to exactly the same text.
    loaded.RegisterCharacter(builder);
    EXPECT_EQ(Save(loaded), saved);
    EXPECT_EQ(Running(loaded).GetProgress(), 30);
    EXPECT_EQ(Running(loaded).GetBuilder(), builder);
    EXPECT_EQ(Running(loaded).GetEndDate(), Running(province).GetEndDate());

    // The 30 days done before the save count, so 70 more complete the 100.
    RunDays(loaded, 70);
    EXPECT_EQ(loaded.GetCastle().GetBuildings(), (std::vector<CBuilding*>{Type("walls")}));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ConstructionTest, LoadingDuringAStallKeepsTheDatesOfTheSave) {
    CProvince& province = NewProvince(3);
    CCharacter* builder = Builder(1, 0, 3, NDefines::NProvince::GOOD_COUNCILLOR);
    province.AddCharacter(builder);
    RunDays(province, 5);
    builder->SetBuildingAction(0, 4, 9);
    // One stalled day is run so that the saved dates have already been shifted. Reading them back
    // must not shift them again.
    RunDays(province, 1);
    const std::string saved = Save(province);

    // A loaded game runs on from the same dates as the game that was saved.
    CProvince& loaded = NewProvince(3);
    loaded.Read(*TextParser(saved));
    EXPECT_EQ(Save(loaded), saved);
    RunDays(province, 3);
    // Both provinces have to live through the same three days, so the date goes back before the
    // loaded one runs. Otherwise the two saves would differ by their dates alone.
    SetToday(CDate(Today().GetRaw() - 3 * CDate::HOURS_PER_DAY));
    RunDays(loaded, 3);
    EXPECT_EQ(Save(loaded), Save(province));
}

TEST_F(ConstructionTest, ATradePostWorkAddsASlotWhenItEnds) {
    CProvince& province = NewProvince(3);
    // The slot count is set so that the castle has a trade post to extend; without this the trader
    // would start nothing.
    province.GetCastle().SetTradePostSlots(0);
    province.AddCharacter(Builder(1, 2, 3, NDefines::NProvince::GOOD_COUNCILLOR));
    ASSERT_TRUE(province.HasConstruction());
    EXPECT_TRUE(Running(province).IsTradePost());
    EXPECT_EQ(Running(province).GetTotalDays(), NDefines::NProvince::EXTEND_MANUFACTORY_DAYS);

    // A second trader takes the same work over instead of starting another.
    const CConstruction* first = province.GetCastle().GetConstruction();
    province.AddCharacter(Builder(2, 2, 3, 0));
    EXPECT_EQ(province.GetCastle().GetConstruction(), first);
    // Running exactly the original length is enough, which shows that the unskilled second trader
    // did not prolong the work.
    RunDays(province, NDefines::NProvince::EXTEND_MANUFACTORY_DAYS);
    EXPECT_FALSE(province.HasConstruction());
    EXPECT_EQ(province.GetCastle().GetTradePostSlots(), 1);
    // The finished work raises the slot count and adds no building to the castle.
    EXPECT_TRUE(province.GetCastle().GetBuildings().empty());
}

TEST_F(ConstructionTest, AConquestEndsTheWork) {
    CProvince& province = NewProvince(3);
    province.AddCharacter(Builder(1, 0, 3, 9));
    province.SetConquered(Today());
    EXPECT_FALSE(province.HasConstruction());
    // The castle falls back to the shared null construction and not to a null pointer, so callers
    // can go on using the result.
    EXPECT_EQ(province.GetCastle().GetConstruction(), GetNullConstruction());
}

TEST_F(ConstructionTest, ASelectedWorkLeavesTheSelectionAtOnceSoItsEndLeavesNothingBehind) {
    CProvince& province = NewProvince(3);
    province.AddCharacter(Builder(1, 0, 3, 9));
    CConstruction* work = province.GetCastle().GetConstruction();
    ASSERT_TRUE(work->IsActive());
    CSelectionList selection;
    selection.Select(*work);
    EXPECT_FALSE(work->IsSelected());
    EXPECT_EQ(selection.GetLiveCount(), 0);
    // The work ends (a conquest deletes it): the list holds nothing that could point at it.
    province.SetConquered(Today());
    // The work pointer refers to a deleted object by now, so only the list may be asked.
    EXPECT_EQ(selection.GetLiveCount(), 0);
}

}  // namespace
