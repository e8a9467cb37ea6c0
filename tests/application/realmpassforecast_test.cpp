// The forecasts of the third character pass: made for the whole list by the first passes, made again after
// a change only from the position given on, and only when asked for; without forecasting, everyone busy.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "source/application/realmpassforecast.h"
#include "source/characters/character.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "source/world/worldcontext.h"
#include "tests/map/mapfolder.h"
#include "tests/support/gameworld.h"
#include "tests/support/scriptmemoryio.h"

namespace {

using gametest::GameWorldTest;

constexpr size_t CHARACTERS = 200;

class RealmPassForecastTest : public GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        // Before the start, so that a character without a place forecasts quiet (the death of the
        // placeless waits for the start).
        m_state->SetGameStarted(false);
        m_state->SetDate(CDate("1600.1.1"));
        // Ids whose monthly slot is not the first of January, with honour and the monthly step done:
        // quiet on the day.
        for (uint32_t n = 0; n < CHARACTERS; ++n) {
            const uint32_t id = 5 + 31 * n;
            CCharacter* c = AddCharacter(id, "C" + std::to_string(id));
            m_list.push_back(c);
            c->SetHonor(CFixedPoint(10));
            c->SetMonthlyStepDone(true);
        }
    }
    CDayContext Day() const {
        return CDayContext(m_state->GetDate(), m_state->IsGameStarted(), 13,
                           std::vector<int32_t>(DAILY_DRAW_COUNT, 5));
    }
    // The list that the pass walks: the characters in the order made.
    const std::vector<CCharacter*>& List() const { return m_list; }

    std::vector<CCharacter*> m_list;
};

TEST_F(RealmPassForecastTest, ForecastsAreMadeAgainFromAChangeOnWhenAskedFor) {
    const CDayContext day = Day();
    const std::vector<CCharacter*>& list = List();
    ASSERT_EQ(list.size(), CHARACTERS);
    ASSERT_TRUE(list[0]->IsLivingOn(day.GetDate()));
    CRealmPassForecast forecasts(list, day, false, true);
    // As the first passes fill them.
    forecasts.SetAllKnown();
    for (size_t i = 0; i < list.size(); ++i) forecasts.MakeAt(i, list.size());
    for (size_t i = 0; i < list.size(); ++i) ASSERT_FALSE(forecasts.IsBusy(i)) << i;

    // Two characters become busy; only the positions from the one forgotten on see it.
    list[50]->GetDemesne().SetTitlesDirty();
    list[150]->GetDemesne().SetTitlesDirty();
    EXPECT_FALSE(forecasts.IsBusy(150)) << "a known forecast stays until it is forgotten";
    forecasts.ForgetFrom(100);
    EXPECT_FALSE(forecasts.IsBusy(50)) << "positions before the change keep theirs";
    EXPECT_TRUE(forecasts.IsBusy(150));
    EXPECT_EQ(forecasts.At(149), forecasts.Forecast(list[149]));

    // After a change the forecasts are made in a small block first: a position past it that changes
    // before the walk reaches it is forecast from the state then.
    forecasts.ForgetFrom(10);
    EXPECT_FALSE(forecasts.IsBusy(10));
    const size_t past = 10 + CRealmPassForecast::FIRST_BLOCK + 5;
    list[past]->SetHonor(CFixedPoint());
    EXPECT_FALSE(forecasts.IsKnownBusy(past));
    EXPECT_TRUE(forecasts.IsBusy(past));
}

TEST_F(RealmPassForecastTest, WithoutForecastingEveryoneIsBusy) {
    const CDayContext day = Day();
    CRealmPassForecast forecasts(List(), day, false, false);
    EXPECT_TRUE(forecasts.IsBusy(0));
    EXPECT_TRUE(forecasts.IsBusy(CHARACTERS - 1));
    EXPECT_TRUE(forecasts.IsKnownBusy(7));
}

// The walk asks ahead for the records of the next busy positions: the search finds them among the known
// forecasts alone, without making any.
TEST_F(RealmPassForecastTest, TheNextKnownBusyPositionIsFoundWithoutForecasting) {
    const CDayContext day = Day();
    const std::vector<CCharacter*>& list = List();
    for (size_t i : {20, 30, 120}) list[i]->GetDemesne().SetTitlesDirty();
    CRealmPassForecast forecasts(list, day, false, true);
    forecasts.SetAllKnown();
    for (size_t i = 0; i < list.size(); ++i) forecasts.MakeAt(i, list.size());

    EXPECT_EQ(forecasts.FindKnownBusy(0), 20u);
    EXPECT_EQ(forecasts.FindKnownBusy(20), 20u);
    EXPECT_EQ(forecasts.FindKnownBusy(21), 30u);
    EXPECT_EQ(forecasts.FindKnownBusy(121), list.size()) << "none after the last";

    // Forgotten forecasts are not looked at: the busy one past the change is not found until it is made
    // again.
    forecasts.ForgetFrom(25);
    EXPECT_EQ(forecasts.FindKnownBusy(21), list.size());
    EXPECT_FALSE(forecasts.IsKnownBusy(30));
    EXPECT_TRUE(forecasts.IsBusy(30));
    EXPECT_EQ(forecasts.FindKnownBusy(21), 30u);
}

// The searches of the walk, which look at several positions a step, find what a look at every position
// finds: the stops (busy, or quiet on the monthly slot), the monthly slots alone and the known busy ones,
// from every start and up to ends inside and past the known forecasts. Everyone is on his monthly slot:
// the adults are busy with their monthly step, the children quiet on it, and a few are busy with titles
// to update, at positions on either side of the steps' bounds.
TEST_F(RealmPassForecastTest, TheSearchesFindWhatALookAtEveryPositionFinds) {
    m_state->SetDate(CDate("1600.1.6"));
    const CDayContext day = Day();
    const std::vector<CCharacter*>& list = List();
    const std::vector<size_t> adults = {0, 7, 8, 9, 15, 16, 40, 41, 42, 43, 44, 45, 46, 47, 100, 199};
    const std::vector<size_t> dirty = {3, 63, 64, 130};
    for (size_t i = 0; i < list.size(); ++i) {
        const bool adult = std::find(adults.begin(), adults.end(), i) != adults.end();
        list[i]->SetBirthDate(CDate(adult ? "1570.1.1" : "1595.1.1"));
        list[i]->UpdateAge(day.GetDate());
        if (std::find(dirty.begin(), dirty.end(), i) != dirty.end()) list[i]->GetDemesne().SetTitlesDirty();
    }
    CRealmPassForecast forecasts(list, day, false, true);
    forecasts.SetAllKnown();
    for (size_t i = 0; i < list.size(); ++i) forecasts.MakeAt(i, list.size());
    ASSERT_TRUE(list[1]->IsMonthlySlot(day));
    ASSERT_TRUE(forecasts.IsMonthlySlot(1));
    ASSERT_TRUE(forecasts.IsBusy(0));
    ASSERT_TRUE(forecasts.IsBusy(3));

    const auto check = [&forecasts, &list](const char* when) {
        const size_t known = forecasts.GetKnownCount();
        const auto busy = [&forecasts](size_t j) { return forecasts.From(j)[0] == CRealmPassForecast::BUSY; };
        for (size_t i = 0; i < list.size(); ++i) {
            for (const size_t end : {i + 1, i + 8, i + 9, i + 17, list.size()}) {
                const size_t bound = std::min(end, known);
                size_t stop = i;
                while (stop < bound && !busy(stop) && !forecasts.IsMonthlySlot(stop)) ++stop;
                size_t slot = i;
                while (slot < bound && !forecasts.IsMonthlySlot(slot)) ++slot;
                ASSERT_EQ(forecasts.FindStop(i, end), std::max(i, stop))
                    << when << " from " << i << " to " << end;
                ASSERT_EQ(forecasts.FindMonthlySlot(i, end), slot < bound ? slot : end)
                    << when << " from " << i << " to " << end;
            }
            size_t next = i;
            const size_t bound = std::min(known, i + CRealmPassForecast::LOOK_AHEAD);
            while (next < bound && !busy(next)) ++next;
            ASSERT_EQ(forecasts.FindKnownBusy(i), next < bound ? next : list.size()) << when << " from " << i;
        }
    };
    check("all known");
    forecasts.ForgetFrom(45);
    check("known up to 45");
}

// A marriage in pass 3 after the game's start. Lord Seated holds province 1, and everyone of the list
// serves and lives at his court, so that each has a place (no placeless death) and forecasts quiet. Lord
// Unseated holds a clan title and no province: a spouse who moves to his court has no place there.
class RealmPassMarriageTest : public RealmPassForecastTest {
protected:
    void SetUp() override {
        RealmPassForecastTest::SetUp();
        m_folder = std::make_unique<maptest::CMapFolder>("realm_pass_marriage");
        m_folder->DrawProvinces({"12"}, 4);
        m_map.reset(m_folder->Load());
        // Loading the map keeps its own log: the test's is taken up again.
        SetLogSink(new CLineSink(&m_log));
        m_state->SetProvinces(m_map->GetProvinces());
        m_state->SetGameStarted(true);
        // A seed whose first draws kill no one of forty.
        SetGameRandomSeed(99);
        SetGameRandomCount(0);
        ResetGameRandom();
        m_seated = AddCharacter(2, "Seated");
        m_unseated = AddCharacter(3, "Unseated");
        AddClan("e_seated", m_seated);
        AddClan("e_unseated", m_unseated);
        CLandedTitle* county = GetTitleDatabase()->CreateLandedTitle("c_1", CLandedTitle::TIER_COUNT);
        m_map->GetProvince(1)->SetCountyTitle(county);
        county->AssignHolder(m_seated);
        m_seated->GetDemesne().AddTitle(county);
        for (CCharacter* c : List()) {
            c->SetEmployer(m_seated);
            c->SetHost(m_seated);
            c->UpdateAge(m_state->GetDate());
        }
    }
    void TearDown() override {
        m_state->SetProvinces({});
        m_map.reset();
        m_folder.reset();
        RealmPassForecastTest::TearDown();
    }
    // The forecasts of the whole list, as the first passes make them.
    void MakeAll(CRealmPassForecast& forecasts) const {
        forecasts.SetAllKnown();
        for (size_t i = 0; i < List().size(); ++i) forecasts.MakeAt(i, List().size());
    }
    // The groom at position 10 serves Lord Unseated but lives at Lord Seated's court (his place); his
    // monthly step, due today, marries him to his betrothed at position 100, who moves to his lord.
    CCharacter* Betroth() {
        CCharacter* groom = List()[10];
        CCharacter* bride = List()[100];
        groom->SetEmployer(m_unseated);
        groom->SetMonthlyStepDone(false);
        bride->SetFemale(true);
        groom->SetBetrothal(bride);
        return groom;
    }

    std::unique_ptr<maptest::CMapFolder> m_folder;
    std::unique_ptr<CMap> m_map;
    CCharacter* m_seated = nullptr;
    CCharacter* m_unseated = nullptr;
};

TEST_F(RealmPassMarriageTest, AConfinedMarriageHasTheOtherSpousesForecastAloneMadeAgain) {
    const CDayContext day = Day();
    CCharacter* groom = Betroth();
    CCharacter* bride = List()[100];
    CRealmPassForecast forecasts(List(), day, false, true);
    MakeAll(forecasts);
    ASSERT_FALSE(forecasts.IsBusy(100)) << "the bride has a place at Lord Seated's court";
    ASSERT_FALSE(forecasts.IsBusy(150));
    // A change that no step reports: a forecast made again would see it.
    List()[150]->GetDemesne().SetTitlesDirty();

    CCharacter* spouse = nullptr;
    EXPECT_FALSE(groom->DailyRealmUpdate(day, &spouse)) << "the marriage is not counted as a change";
    ASSERT_EQ(spouse, bride);
    ASSERT_EQ(bride->GetEmployer(), m_unseated);
    forecasts.MakeAgain(11, spouse);
    EXPECT_TRUE(forecasts.IsBusy(100)) << "she has no place at her new court: her death is due";
    EXPECT_EQ(forecasts.At(100), forecasts.Forecast(bride));
    EXPECT_FALSE(forecasts.IsBusy(150)) << "no other forecast is made again";
    EXPECT_EQ(forecasts.Forecast(List()[150]), CRealmPassForecast::BUSY);
}

// A spouse who moves with titles of his own (passed on), with a court (his clan reaches its members) or
// with a regent title changes what others' forecasts read: the step counts the marriage as a change, as
// any other.
TEST_F(RealmPassMarriageTest, AMarriageThatReachesOthersCountsAsAChange) {
    for (const char* kind : {"titles", "courtier", "regent", "vassal"}) {
        SCOPED_TRACE(kind);
        TearDown();
        SetUp();
        const CDayContext day = Day();
        CCharacter* groom = Betroth();
        CCharacter* bride = List()[100];
        const std::string what = kind;
        if (what == "titles") {
            // His clan title outweighs her county: she moves, and her county passes on.
            AddClan("e_groom", groom);
            CLandedTitle* county = GetTitleDatabase()->CreateLandedTitle("c_bride", CLandedTitle::TIER_COUNT);
            county->AssignHolder(bride);
            bride->GetDemesne().AddTitle(county);
            ASSERT_EQ(ChooseMarriageMover(groom, bride), bride);
        } else if (what == "courtier") {
            List()[120]->SetEmployer(bride);
            List()[120]->SetHost(bride);
        } else if (what == "regent") {
            // The move takes her regent title, which the forecast of the ward she serves reads.
            GetTitleDatabase()->ReadMinorTitles(*TextParser("title_regent = { regent = yes }\n"));
            bride->AddMinorTitle(GetTitleDatabase()->GetRegentTitle());
        } else {
            bride->GetDemesne().AddVassal(List()[130]);
        }
        EXPECT_FALSE(IsMarriageMoveConfined(groom, bride));
        CCharacter* spouse = nullptr;
        EXPECT_TRUE(groom->DailyRealmUpdate(day, &spouse));
        EXPECT_EQ(spouse, nullptr);
        EXPECT_TRUE(groom->IsMarried());
    }
}

// Two landed boys of the list share a regent. While the regent serves the later boy, the later boy's regency
// goes on as it is, and his forecast is quiet. The earlier boy comes of age: his step ends his regency and
// takes the regent title, which the later boy's forecast read, so it counts as a change, and the forecast
// made again runs the later boy's step, which ends his regency the same day. When the regent serves the
// earlier boy, no other forecast reads his title (the later boy's is busy from the start): the end is not
// counted.
TEST_F(RealmPassMarriageTest, ARegencyEndCountsAsAChangeWhenTheRegentServesAnotherWard) {
    for (const bool servesLater : {true, false}) {
        SCOPED_TRACE(servesLater);
        TearDown();
        SetUp();
        GetTitleDatabase()->ReadMinorTitles(*TextParser("title_regent = { regent = yes }\n"));
        const CDayContext day = Day();
        CCharacter* earlier = List()[20];
        CCharacter* later = List()[60];
        CCharacter* regent = List()[40];
        for (CCharacter* ward : {earlier, later}) {
            ward->SetPlayable(true);
            ward->SetBirthDate(CDate("1594.1.1"));
            ward->UpdateAge(m_state->GetDate());
            ward->SetRegent(regent);
        }
        regent->SetEmployer(servesLater ? later : earlier);
        regent->AddMinorTitle(GetTitleDatabase()->GetRegentTitle());
        CRealmPassForecast forecasts(List(), day, false, true);
        MakeAll(forecasts);
        ASSERT_EQ(forecasts.IsBusy(60), !servesLater);

        earlier->SetBirthDate(CDate("1580.1.1"));
        earlier->UpdateAge(m_state->GetDate());
        const bool changed = earlier->DailyRealmUpdate(day);
        ASSERT_EQ(earlier->GetRegent(), GetNullCharacter());
        ASSERT_FALSE(regent->HasRegentTitle());
        EXPECT_EQ(changed, servesLater);
        if (changed) forecasts.ForgetFrom(21);
        EXPECT_TRUE(forecasts.IsBusy(60));
        later->DailyRealmUpdate(day);
        EXPECT_EQ(later->GetRegent(), GetNullCharacter());
    }
}

// A natural death in pass 3 of a courtier of Lord Seated. Lord Seated, with his honour and monthly step
// in order, his titles up to date and of an age to govern, is quiet on the day too.
class RealmPassDeathTest : public RealmPassMarriageTest {
protected:
    void SetUp() override {
        RealmPassMarriageTest::SetUp();
        m_seated->SetBirthDate(CDate("1560.1.1"));
        m_seated->UpdateAge(m_state->GetDate());
        m_seated->SetHonor(CFixedPoint(10));
        m_seated->SetMonthlyStepDone(true);
        m_seated->GetDemesne().UpdateTitles();
    }
    const std::vector<CCharacter*>& Living() {
        return CurrentWorld().GetCharacterManager().GetLivingCharacters();
    }
    size_t PositionOf(const CCharacter* character) {
        const std::vector<CCharacter*>& living = Living();
        return static_cast<size_t>(std::find(living.begin(), living.end(), character) - living.begin());
    }
};

// His death marks his employer's titles for update and passes a share of his (here dishonourable) honour
// to his cached heir, whose forecasts become busy; his place in the list is taken by its last entry. Every
// other forecast after him reads nothing the death changed.
TEST_F(RealmPassDeathTest, AConfinedDeathHasItsReadersForecastsAloneMadeAgain) {
    const CDayContext day = Day();
    const std::vector<CCharacter*>& living = Living();
    CCharacter* dead = List()[10];
    CCharacter* heir = List()[150];
    dead->SetHeir(heir);
    dead->SetHonor(CFixedPoint(-100));
    // The heir takes half of it.
    const CFixedPoint share = NDefines::NCharacter::NORMAL_DEATH_HONOR_FACTION;
    NDefines::NCharacter::NORMAL_DEATH_HONOR_FACTION = CFixedPoint::FromRaw(500);
    CRealmPassForecast forecasts(living, day, false, true);
    forecasts.SetAllKnown();
    for (size_t i = 0; i < living.size(); ++i) forecasts.MakeAt(i, living.size());
    const size_t seated = PositionOf(m_seated);
    const size_t first = PositionOf(dead) + 1;
    ASSERT_GT(seated, first);
    ASSERT_FALSE(forecasts.IsBusy(seated));
    ASSERT_FALSE(forecasts.IsBusy(PositionOf(heir)));

    ASSERT_TRUE(dead->IsDeathConfined());
    const CCharacter* readers[3] = {nullptr, nullptr, nullptr};
    dead->ListConfinedDeathReaders(readers);
    const size_t sizeBefore = living.size();
    const CCharacter* last = living.back();
    dead->DieOfNaturalCauses();
    NDefines::NCharacter::NORMAL_DEATH_HONOR_FACTION = share;
    ASSERT_EQ(living.size(), sizeBefore - 1);
    ASSERT_EQ(living[first - 1], last);
    forecasts.KeepAfterConfinedDeath(first, sizeBefore, readers);

    EXPECT_TRUE(forecasts.IsKnownBusy(seated)) << "his employer's titles wait for their update";
    EXPECT_TRUE(forecasts.IsKnownBusy(PositionOf(heir))) << "his heir's honour fell to nothing";
    for (size_t j = first; j < living.size(); ++j)
        EXPECT_EQ(forecasts.At(j), forecasts.Forecast(living[j])) << j;
}

// A death that reaches beyond a few named records is not confined, and a list that lost more than the dead
// has every forecast after him made again.
TEST_F(RealmPassDeathTest, ADeathThatReachesOthersIsNotConfined) {
    for (const char* kind : {"titles", "courtier", "vassal", "playable", "rebel"}) {
        SCOPED_TRACE(kind);
        TearDown();
        SetUp();
        CCharacter* dead = List()[10];
        const std::string what = kind;
        if (what == "titles") {
            CLandedTitle* county = GetTitleDatabase()->CreateLandedTitle("c_dead", CLandedTitle::TIER_COUNT);
            county->AssignHolder(dead);
            dead->GetDemesne().AddTitle(county);
        } else if (what == "courtier") {
            List()[120]->SetEmployer(dead);
            List()[120]->SetHost(dead);
        } else if (what == "vassal") {
            dead->GetDemesne().AddVassal(List()[130]);
        } else if (what == "playable") {
            dead->SetPlayable(true);
        } else {
            dead->SetRebel(true);
        }
        EXPECT_FALSE(dead->IsDeathConfined());
    }

    const CDayContext day = Day();
    const std::vector<CCharacter*>& living = Living();
    CRealmPassForecast forecasts(living, day, false, true);
    forecasts.SetAllKnown();
    for (size_t i = 0; i < living.size(); ++i) forecasts.MakeAt(i, living.size());
    const CCharacter* readers[3] = {nullptr, nullptr, nullptr};
    living[150]->GetDemesne().SetTitlesDirty();
    forecasts.KeepAfterConfinedDeath(11, living.size() + 2, readers);
    EXPECT_TRUE(forecasts.IsBusy(150));
}

}  // namespace
