// Tests of the character's daily passes: natural death and its threshold, seppuku, spouses parted by their
// employers, timed modifiers that ran out, the betrothed's marriage, hostage release, and the realm strength
// built from yesterday's values of the vassals.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "source/characters/charactermanager.h"
#include "source/map/modifiertype.h"
#include "source/map/staticmodifiermanager.h"
#include "source/map/timedmodifierlist.h"
#include "source/military/army.h"
#include "source/military/diplomaticrelation.h"
#include "source/military/subunit.h"
#include "source/world/worldcontext.h"
#include "tests/support/gameworld.h"
#include "tests/support/testpendingrecord.h"

namespace {

using gametest::GameWorldTest;

class CharacterPassesTest : public GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        m_state->SetGameStarted(true);
        SetGameRandomSeed(99);
        SetGameRandomCount(0);
        ResetGameRandom();
    }
    // The world's day with a full table of draws.
    CDayContext Day() const {
        return CDayContext(m_state->GetDate(), m_state->IsGameStarted(), 13,
                           std::vector<int32_t>(DAILY_DRAW_COUNT, 5));
    }
    void NextDay() { m_state->SetDate(CDate(m_state->GetDate().GetRaw() + CDate::HOURS_PER_DAY)); }
};

TEST(NaturalDeathThreshold, ByAgeAndHealth) {
    // Health in thousandths.
    const struct {
        int32_t age;
        int32_t health;
        int32_t threshold;
    } cases[] = {
        {95, 5000, 4000},
        {91, 5000, 4000},
        {90, 5000, 1200},
        {81, 5000, 1200},
        {75, 5000, 200},
        {65, 5000, 40},
        {55, 5000, 16},
        {45, 5000, 4},
        {40, 5000, 2},
        {30, 5000, 2},
        {5, 5000, 2},
        {4, 5000, 8},
        {0, 5000, 8},
        // The first age of each bracket, and ages on either side of those the table holds.
        {-1, 5000, 8},
        {41, 5000, 4},
        {51, 5000, 16},
        {61, 5000, 40},
        {71, 5000, 200},
        {200, 5000, 4000},
        {95, 10000, 2000},
        // A health of 0.25 or less counts as 0.25: twenty times the chance of health 5.
        {30, 250, 40},
        {30, 100, 40},
        {30, 0, 40},
        {30, -3000, 40},
        {95, 0, 80000},
        // The greatest health: the divisor stays within 32 bits, and the threshold is 0.
        {95, 2147483647, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetNaturalDeathThreshold(c.age, CFixedPoint::FromRaw(c.health)), c.threshold)
            << "age " << c.age << " health " << c.health;
    }
}

TEST_F(CharacterPassesTest, NaturalDeathDrawsOnceADayForEveryoneOnlyOnceTheGameHasStarted) {
    CCharacter* old = AddCharacter(3, "Old");
    old->SetBirthDate(CDate("1500.1.1"));
    old->SetHealth(CFixedPoint());
    // The id 710 is no different from any other: healthy and forty, he lives through the month.
    CCharacter* young = AddCharacter(710, "Young");
    young->SetHealth(CFixedPoint(5));
    for (CCharacter* c : {old, young}) {
        c->SetHonor(CFixedPoint(10));
        c->RecalculateModifiers();
    }

    m_state->SetGameStarted(false);
    for (CCharacter* c : {old, young}) c->DailyRealmUpdate(Day());
    EXPECT_EQ(GetGameRandomCount(), 0);

    // A hundred-year-old of no health dies within a month: his daily chance is about 44 in 100.
    m_state->SetGameStarted(true);
    for (int32_t day = 0; day < 30; ++day) {
        const int32_t before = GetGameRandomCount();
        int32_t served = 0;
        for (CCharacter* c : {old, young}) {
            if (!c->IsLiving()) continue;
            c->UpdateAge(m_state->GetDate());
            c->DailyRealmUpdate(Day());
            ++served;
        }
        EXPECT_EQ(GetGameRandomCount(), before + served);
        NextDay();
    }
    EXPECT_FALSE(old->IsLiving());
    EXPECT_TRUE(young->IsLiving());
}

TEST_F(CharacterPassesTest, TheFirstPassAgeStepIsUpdateAgeAndTheBirthdayTest) {
    // Births at an hour 0 and at other hours (whose whole days the two tests count differently), on days
    // at an hour 0 and not, around birthdays, on the day of birth and before year 0.
    CCharacter* c = AddCharacter(3, "Aged");
    const int32_t day = CDate::HOURS_PER_DAY;
    const int32_t year = CDate::HOURS_PER_YEAR;
    const int32_t base = CDate("1600.3.1").GetRaw();
    const int32_t births[] = {base, base + 5, base + 23, base - 7, 24 * 1000, 13, -48, -49};
    const int32_t spans[] = {0,
                             1,
                             day - 1,
                             day,
                             2 * day,
                             year - day,
                             year - 1,
                             year,
                             year + 1,
                             year + day,
                             40 * year,
                             40 * year - day + 6,
                             40 * year + 23,
                             -day};
    for (const int32_t birth : births) {
        for (const int32_t span : spans) {
            for (const int32_t hour : {0, 7}) {
                const int32_t today = (birth + span) / day * day + hour;
                c->SetBirthDate(CDate(birth));
                c->UpdateAge(CDate(today));
                const int32_t expectedAge = c->GetAge();
                const bool expectedBirthday = c->IsBirthdayOn(CDate(today));
                c->UpdateAge(CDate(today + 3 * year));
                const CDayContext context(CDate(today), true, 13, {});
                EXPECT_EQ(c->UpdateAgeOfDay(context), expectedBirthday) << birth << " " << today;
                EXPECT_EQ(c->GetAge(), expectedAge) << birth << " " << today;
            }
        }
    }
}

TEST_F(CharacterPassesTest, NoHonourMeansForcedSeppukuUnlessARebel) {
    CCharacter* shamed = AddCharacter(1, "Shamed");
    CCharacter* rebel = AddCharacter(2, "Rebel");
    CCharacter* honest = AddCharacter(3, "Honest");
    shamed->SetHonor(CFixedPoint());
    rebel->SetHonor(CFixedPoint(-5));
    rebel->SetRebel(true);
    honest->SetHonor(CFixedPoint::FromRaw(1));
    m_state->SetGameStarted(false);
    for (CCharacter* c : {shamed, rebel, honest}) c->DailyRealmUpdate(Day());
    NextDay();
    EXPECT_FALSE(shamed->IsLiving());
    EXPECT_TRUE(rebel->IsLiving());
    EXPECT_TRUE(honest->IsLiving());

    // Voluntary seppuku first earns its honour; a null character is nothing to do.
    honest->SetHonor(CFixedPoint());
    CommitSeppuku(honest, SeppukuOptions());
    EXPECT_EQ(honest->GetHonor(),
              std::min(NDefines::NCharacter::VOLUNTARY_SEPPUKU_HONOR, NDefines::NCharacter::MAX_HONOR));
    CommitSeppuku(nullptr, SEPPUKU_FORCED);
}

TEST_F(CharacterPassesTest, SpousesOfDifferentEmployersArePartedAndBothRecalculated) {
    CCharacter* husband = AddCharacter(1, "Husband");
    CCharacter* wife = AddCharacter(2, "Wife");
    CCharacter* lord = AddCharacter(3, "Lord");
    wife->SetFemale(true);
    wife->SetEmployer(husband);
    husband->AddSpouse(wife);
    wife->AddSpouse(husband);
    for (CCharacter* c : {husband, wife}) c->RecalculateModifiers();
    // Same employer: nothing changes.
    husband->ProcessIncomingActions(Day());
    EXPECT_TRUE(husband->IsMarried());
    EXPECT_FALSE(wife->AreModifiersDirty());

    wife->SetEmployer(lord);
    husband->ProcessIncomingActions(Day());
    EXPECT_FALSE(husband->IsMarried());
    EXPECT_FALSE(wife->IsMarried());
    EXPECT_TRUE(husband->AreModifiersDirty());
    EXPECT_TRUE(wife->AreModifiersDirty());
}

TEST_F(CharacterPassesTest, ATimedModifierThatRanOutHasHimRecalculatedThatDay) {
    CModifierType::CreateAll();
    CStaticModifierManager::GetInstance()->Read(*TextParser("court_scandal = { diplomacy = -2 }\n"));
    CCharacter* lord = AddCharacter(1, "Lord");
    lord->AddTimedModifier("court_scandal", 2, false, false);
    lord->RecalculateModifiers();
    const CFixedPoint scandal = lord->GetModifierTotal().GetValue(MODIFIER_DIPLOMACY);
    // It counts on its last day; the day after, the step before the passes recalculates him and drops it
    // (it used to count on until something else made him recalculate).
    for (int day = 0; day < 2; ++day) {
        NextDay();
        RecalculateOutOfDateModifiers({lord}, Day().GetDate());
        EXPECT_FALSE(lord->GetTimedModifiers().IsEmpty()) << day;
    }
    NextDay();
    RecalculateOutOfDateModifiers({lord}, Day().GetDate());
    EXPECT_TRUE(lord->GetTimedModifiers().IsEmpty());
    EXPECT_EQ(lord->GetModifierTotal().GetValue(MODIFIER_DIPLOMACY), scandal + CFixedPoint(2));
    CStaticModifierManager::DestroyInstance();
    CModifierType::DestroyAll();
}

TEST_F(CharacterPassesTest, TheModifierWatchTakesTheMarkedAndTheExpiredInListOrder) {
    CModifierType::CreateAll();
    CStaticModifierManager::GetInstance()->Read(*TextParser("court_scandal = { diplomacy = -2 }\n"));
    CCharacterManager& manager = m_state->GetCharacterManager();
    CCharacter* first = AddCharacter(1, "First");
    CCharacter* second = AddCharacter(2, "Second");
    CCharacter* third = AddCharacter(3, "Third");
    // The day's first step as the daily update takes it: the watched ones out of date recalculate. The
    // ids of those taken, in the order given.
    const auto step = [&manager, this]() {
        const std::vector<size_t> positions = manager.TakeModifierWatch(Day().GetDate());
        std::string names;
        for (const size_t position : positions) {
            CCharacter* c = manager.GetLivingCharacters()[position];
            names += std::to_string(c->GetId().GetId()) + " ";
            if (AreModifiersOutOfDate(c, Day().GetDate())) c->RecalculateModifiers();
        }
        manager.KeepWatchingModifiers(positions);
        return names;
    };
    // Filed living: everyone, in list order; then no one until something changes.
    EXPECT_EQ(step(), "1 2 3 ");
    EXPECT_EQ(step(), "");
    // Marked, twice: once.
    third->MarkModifiersDirty();
    first->MarkModifiersDirty();
    third->MarkModifiersDirty();
    EXPECT_EQ(step(), "1 3 ");
    // A timed modifier of two days: noted when added, then again the day after its last.
    second->AddTimedModifier("court_scandal", 2, false, false);
    EXPECT_EQ(step(), "2 ");
    for (int day = 0; day < 2; ++day) {
        NextDay();
        EXPECT_EQ(step(), "") << day;
    }
    NextDay();
    EXPECT_EQ(step(), "2 ");
    EXPECT_TRUE(second->GetTimedModifiers().IsEmpty());
    EXPECT_FALSE(second->AreModifiersDirty());
    // A mark that waits while he is dead, and is taken once he lives again.
    first->MarkModifiersDirty();
    manager.MarkDead(first);
    EXPECT_EQ(step(), "");
    manager.Revive(first);
    EXPECT_EQ(step(), "1 ");
    EXPECT_FALSE(first->AreModifiersDirty());
    CStaticModifierManager::DestroyInstance();
    CModifierType::DestroyAll();
}

TEST_F(CharacterPassesTest, BetrothedMarryInTheMonthlyUpdateOnceBothAreAdults) {
    CCharacter* groom = AddCharacter(1, "Groom");
    CCharacter* bride = AddCharacter(2, "Bride");
    bride->SetFemale(true);
    bride->SetBirthDate(CDate("1590.6.1"));
    groom->SetBetrothal(bride);
    for (CCharacter* c : {groom, bride}) c->UpdateAge(m_state->GetDate());
    groom->MonthlyUpdate();
    EXPECT_FALSE(groom->IsMarried()) << "the bride is a child";

    bride->SetBirthDate(CDate("1570.6.1"));
    bride->UpdateAge(m_state->GetDate());
    groom->MonthlyUpdate();
    EXPECT_TRUE(groom->IsMarried());
    EXPECT_EQ(groom->GetCurrentSpouse(), bride);
}

TEST_F(CharacterPassesTest, AHostageGoesHomeOnTheDayHisStayEnds) {
    CCharacter* hisLord = AddCharacter(1, "HisLord");
    CCharacter* keeper = AddCharacter(2, "Keeper");
    CCharacter* hostage = AddCharacter(3, "Hostage");
    // With honour he is not driven to seppuku, which would send him home by his death.
    hostage->SetHonor(CFixedPoint(10));
    AddClan("e_his", hisLord);
    CLandedTitle* keeperClan = AddClan("e_keeper", keeper);
    hostage->SetEmployer(hisLord);
    hostage->SetHost(hisLord);
    hostage->SetHostage(keeperClan);
    ASSERT_EQ(hostage->GetHost(), keeper);
    const CDate end = hostage->FindClan()->GetRelationWith(keeperClan)->GetHostageEndFor(keeperClan);

    m_state->SetDate(CDate(end.GetRaw() - CDate::HOURS_PER_DAY));
    hostage->DailyRealmUpdate(Day());
    EXPECT_TRUE(hostage->IsHostage());
    m_state->SetDate(end);
    hostage->DailyRealmUpdate(Day());
    EXPECT_FALSE(hostage->IsHostage());
    EXPECT_EQ(hostage->GetHost(), hisLord);
    EXPECT_TRUE(Logged("HOSTAGE_RELEASED"));
}

TEST_F(CharacterPassesTest, RealmStrengthReadsTheVassalsValuesOfYesterday) {
    CCharacter* lord = AddCharacter(1, "Lord");
    CCharacter* vassal = AddCharacter(2, "Vassal");
    AddClan("e_lord", lord);
    lord->GetDemesne().AddVassal(vassal);
    vassal->SetRealmStrength(CFixedPoint(7));
    const std::vector<CCharacter*> both = {vassal, lord};
    // The vassal is served first, yet the lord still adds the value the vassal had this morning.
    for (CCharacter* c : both) c->DailyUpdate(Day());
    EXPECT_EQ(lord->GetRealmStrength(), CFixedPoint()) << "nothing is taken before the commit";
    CommitRealmStrengths(both, Day());
    EXPECT_EQ(vassal->GetRealmStrength(), CFixedPoint());
    EXPECT_EQ(lord->GetRealmStrength(), CFixedPoint(7));
    // The next day the vassal's new value reaches the lord.
    NextDay();
    for (CCharacter* c : both) c->DailyUpdate(Day());
    CommitRealmStrengths(both, Day());
    EXPECT_EQ(lord->GetRealmStrength(), CFixedPoint());
}

// A character who holds no title has a realm strength all the same from each other thing a realm sums,
// and none again once the last of them is gone: pass A passes over the sum only when there is nothing.
TEST_F(CharacterPassesTest, RealmStrengthWithoutTitlesCountsTheArmyAndTheVassals) {
    CCharacter* lord = AddCharacter(1, "Lord");
    CCharacter* vassal = AddCharacter(2, "Vassal");
    vassal->SetRealmStrength(CFixedPoint(7));
    CArmy army;
    CSubUnit* regiment = new CSubUnit();
    regiment->SetStrength(CFixedPoint::FromRaw(600));
    army.AddSubUnit(regiment);
    CDemesne& demesne = lord->GetDemesne();
    struct SStep {
        const char* name;
        std::function<void()> change;
        CFixedPoint strength;
    };
    const SStep steps[] = {
        {"nothing", [] {}, CFixedPoint()},
        {"an army", [&] { demesne.AddUnit(&army); }, CFixedPoint::FromRaw(600)},
        {"and a vassal", [&] { demesne.AddVassal(vassal); }, CFixedPoint::FromRaw(7600)},
        {"the army gone", [&] { demesne.RemoveUnit(&army); }, CFixedPoint(7)},
        {"the vassal gone", [&] { demesne.RebuildVassals(); }, CFixedPoint()},
    };
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        lord->DailyUpdate(Day());
        CommitRealmStrengths({lord}, Day());
        EXPECT_EQ(lord->GetRealmStrength(), step.strength);
        EXPECT_EQ(lord->GetRealmStrength(), lord->CalcRealmStrength());
        NextDay();
    }
}

// The forecast of pass 3 is the natural-death threshold of a character whose step would do nothing else,
// and busy for each step that would do more.
TEST_F(CharacterPassesTest, TheRealmPassForecastIsBusyForEveryStepThatWouldDoMore) {
    CCharacter* lord = AddCharacter(1, "Lord");
    CLandedTitle* keeperClan = AddClan("e_keeper", AddCharacter(2, "Keeper"));
    AddClan("e_lord", lord);
    // Not the day of his monthly slot (id 5 on the first day of January).
    const auto quiet = [this](uint32_t id) {
        CCharacter* c = AddCharacter(id, "C" + std::to_string(id));
        c->SetHonor(CFixedPoint(10));
        c->UpdateAge(m_state->GetDate());
        c->DailyRealmUpdate(Day());
        return c;
    };
    CCharacter* model = quiet(5);
    ASSERT_TRUE(model->IsLiving());
    ASSERT_FALSE(model->IsMonthlySlot(Day()));
    EXPECT_EQ(model->ForecastRealmPass(Day(), false),
              GetNaturalDeathThreshold(model->GetAge(), model->GetHealth()));

    const struct {
        const char* name;
        void (*make)(CCharacter* c, CCharacter* lord, CLandedTitle* keeperClan);
    } busy[] = {
        {"titles to update",
         [](CCharacter* c, CCharacter*, CLandedTitle*) { c->GetDemesne().SetTitlesDirty(); }},
        {"no honour", [](CCharacter* c, CCharacter*, CLandedTitle*) { c->SetHonor(CFixedPoint()); }},
        {"rebel mark to change", [](CCharacter* c, CCharacter*, CLandedTitle*) { c->SetRebel(true); }},
        {"hostage",
         [](CCharacter* c, CCharacter* lord, CLandedTitle* keeperClan) {
             c->SetEmployer(lord);
             c->SetHost(lord);
             c->SetHostage(keeperClan);
         }},
        {"delayed event waiting",
         [](CCharacter* c, CCharacter*, CLandedTitle*) {
             c->AddPendingEvent(std::make_unique<pendingtest::CTestPendingRecord>(5, "later", nullptr));
         }},
        {"monthly step not done",
         [](CCharacter* c, CCharacter*, CLandedTitle*) { c->SetMonthlyStepDone(false); }},
    };
    uint32_t id = 5;
    for (const auto& c : busy) {
        CCharacter* character = quiet(id += 31);
        c.make(character, lord, keeperClan);
        EXPECT_EQ(character->ForecastRealmPass(Day(), false), CCharacter::REALM_PASS_BUSY) << c.name;
    }
    // On the day of the monthly finances he stays quiet: the walk runs them with his roll.
    m_state->SetDate(CDate("1600.1.2"));
    ASSERT_TRUE(model->IsMonthlyFinanceDue(Day()));
    ASSERT_FALSE(model->IsMonthlySlot(Day()));
    EXPECT_EQ(model->ForecastRealmPass(Day(), false),
              GetNaturalDeathThreshold(model->GetAge(), model->GetHealth()));
    // The monthly slot, automatic minor titles in the database, and a game not started.
    m_state->SetDate(CDate("1600.1.6"));
    ASSERT_TRUE(model->IsMonthlySlot(Day()));
    EXPECT_EQ(model->ForecastRealmPass(Day(), false), CCharacter::REALM_PASS_BUSY);
    NextDay();
    EXPECT_EQ(model->ForecastRealmPass(Day(), true), CCharacter::REALM_PASS_BUSY);
    m_state->SetGameStarted(false);
    EXPECT_EQ(model->ForecastRealmPass(Day(), false), 0);
}

// On his monthly slot a child who holds nothing is forecast quiet, and the walk runs his monthly step as
// RunOwnMonthlyStep when IsMonthlyStepOwn holds: the whole step then draws nothing and changes nothing it
// reports, and leaves what the short one leaves.
TEST_F(CharacterPassesTest, AMonthlyStepForecastQuietDrawsNothingAndMatchesTheShortOne) {
    CCharacter* lord = AddCharacter(1, "Lord");
    AddClan("e_lord", lord);
    const struct {
        const char* name;
        bool adult;
        void (*make)(CCharacter* c, CCharacter* lord);
        bool quiet;
        bool own;
    } cases[] = {
        {"child", false, [](CCharacter*, CCharacter*) {}, true, true},
        {"child in the lord's clan", false,
         [](CCharacter* c, CCharacter* lord) { c->SetClan(lord->GetClan()); }, true, true},
        {"child betrothed to a man", false, [](CCharacter* c, CCharacter* lord) { c->SetBetrothal(lord); },
         true, true},
        {"child holding a title", false,
         [](CCharacter* c, CCharacter*) {
             CLandedTitle* title = GetTitleDatabase()->CreateLandedTitle("c_child", 2);
             title->AssignHolder(c);
             c->GetDemesne().AddTitle(title);
         },
         false, false},
        {"child keeping a courtier", false,
         [](CCharacter* c, CCharacter* lord) { c->GetDemesne().AddCourtier(lord); }, false, true},
        {"adult", true, [](CCharacter*, CCharacter*) {}, false, true},
        {"adult of the lord's clan, who may take an ambition", true,
         [](CCharacter* c, CCharacter* lord) { c->SetClan(lord->GetClan()); }, false, false},
    };
    uint32_t id = 100;
    for (const auto& c : cases) {
        m_state->SetDate(CDate("1600.1.1"));
        CCharacter* character = AddCharacter(++id, c.name);
        if (!c.adult) character->SetBirthDate(CDate("1595.1.1"));
        character->SetHonor(CFixedPoint(10));
        character->UpdateAge(m_state->GetDate());
        character->DailyRealmUpdate(Day());
        c.make(character, lord);
        while (!character->IsMonthlySlot(Day())) NextDay();
        const int32_t forecast = character->ForecastRealmPass(Day(), false);
        EXPECT_EQ(forecast != CCharacter::REALM_PASS_BUSY, c.quiet) << c.name;
        EXPECT_EQ(character->IsMonthlyStepOwn(), c.own) << c.name;
        if (!c.own) continue;
        const int32_t draws = GetGameRandomCount();
        EXPECT_FALSE(character->MonthlyUpdate()) << c.name;
        EXPECT_EQ(GetGameRandomCount(), draws) << c.name;
        EXPECT_EQ(lord->GetClan()->GetNomineeOf(character), GetNullCharacter()) << c.name;
        EXPECT_EQ(character->GetBetrothed() == lord, std::string(c.name) == "child betrothed to a man")
            << c.name;
    }
}

TEST_F(CharacterPassesTest, TheRebelFlagFollowsTheDynasty) {
    CCharacter* c = AddCharacter(1, "C");
    c->SetHonor(CFixedPoint(10));
    c->SetRebel(true);
    c->DailyRealmUpdate(Day());
    EXPECT_FALSE(c->IsRebel()) << "a character without a rebel dynasty is no rebel";
}

}  // namespace
