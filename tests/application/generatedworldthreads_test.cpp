// A year of a generated world of 3,000 characters on one thread and on four, with pass 3's forecasts and
// without them: the same save.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/benchdatabases.h"
#include "brennagardlib/session/order.h"
#include "source/application/gamestate.h"
#include "source/application/gamestatefiles.h"
#include "source/application/realmpassforecast.h"
#include "source/characters/character.h"
#include "source/characters/characteraidata.h"
#include "source/characters/charactermanager.h"
#include "source/characters/demesne.h"
#include "source/interactions/characterai.h"
#include "source/map/province.h"
#include "tests/support/generatedcharacterworld.h"

namespace {

// Big enough that each clan has its full court and the year brings some thirty deaths, small enough that
// two years of it stay within seconds on two cores.
constexpr int32_t CHARACTERS = 3000;
constexpr int32_t DAYS = 365;

struct SYearResult {
    uint64_t hash = 0;
    size_t dead = 0;
};

// Plays the year (or `days`) on `threads` threads with every pass shared out, and hashes the save it
// ends in. `prepare` (when given) changes the world before the first day. Without `forecasts` every living
// character runs his whole step of pass 3 every day.
SYearResult PlayYear(int32_t threads, int32_t days = DAYS,
                     void (*prepare)(const std::vector<CCharacter*>& living, CDate today) = nullptr,
                     bool forecasts = true) {
    SetRealmPassForecastsEnabled(forecasts);
    CGameState::SetParallelThreadCount(threads);
    CGameState::SetParallelPassMinimum(0);
    benchdb::LoadDatabases();
    std::vector<std::unique_ptr<CProvince>> provinces;
    CGameState* state = generatedworld::StartGame(CHARACTERS, provinces);
    if (prepare) prepare(state->GetCharacterManager().GetLivingCharacters(), state->GetDate());
    generatedworld::PlayDays(*state, days);
    SYearResult result;
    result.hash = generatedworld::SaveHash(*state);
    result.dead = state->GetCharacterManager().GetDeadCharacters().size();
    DestroyGameState();
    provinces.clear();
    benchdb::UnloadDatabases();
    CGameState::SetParallelPassMinimum(-1);
    CGameState::SetParallelThreadCount(0);
    SetRealmPassForecastsEnabled(true);
    return result;
}

class GeneratedWorldThreadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallCharacterAIHooks();
        // Commands that the clock and the tick post go nowhere: the test runs the days itself.
        CGameState::SetCommandPoster([](CCommand* command) { delete command; });
        CGameState::SetSmoothingEnabled(false);
    }
    void TearDown() override {
        CGameState::SetCommandPoster(nullptr);
        CGameState::SetSmoothingEnabled(true);
    }
};

// The forecasts of pass 3 let the walk pass the quiet characters by with their natural-death rolls alone:
// the year without them, where everyone runs his whole step, is the reference.
TEST_F(GeneratedWorldThreadsTest, AYearOnOneAndOnFourThreadsWithAndWithoutForecastsEndsInTheSameSave) {
    const SYearResult whole = PlayYear(1, DAYS, nullptr, false);
    const SYearResult one = PlayYear(1);
    const SYearResult four = PlayYear(4);
    // The world lived: the old died in the year.
    EXPECT_GT(whole.dead, 0u);
    EXPECT_EQ(one.dead, whole.dead);
    EXPECT_EQ(four.dead, whole.dead);
    EXPECT_EQ(one.hash, whole.hash);
    EXPECT_EQ(four.hash, whole.hash);
}

// Every other landed lord with a court becomes a boy of ten: on the first day each is given a regent from
// his court, and both are marked for their totals to be built anew in the same day's passes. The boy's
// totals read the regent's, so the two must not be rebuilt at once by two threads.
void MakeMinorLords(const std::vector<CCharacter*>& living, CDate today) {
    bool take = false;
    for (CCharacter* c : living) {
        if (!c->GetDemesne().HasTitles() || c->GetDemesne().GetCourtiers().IsEmpty()) continue;
        take = !take;
        if (!take) continue;
        c->SetBirthDate(CDate(static_cast<int32_t>(static_cast<int64_t>(today.GetRaw()) -
                                                   10LL * CDate::DAYS_PER_YEAR * CDate::HOURS_PER_DAY)));
        c->UpdateAge(today);
    }
}

TEST_F(GeneratedWorldThreadsTest, LordsGivenRegentsOnOneAndOnFourThreadsEndInTheSameSave) {
    const SYearResult whole = PlayYear(1, 5, &MakeMinorLords, false);
    const SYearResult one = PlayYear(1, 5, &MakeMinorLords);
    const SYearResult four = PlayYear(4, 5, &MakeMinorLords);
    EXPECT_EQ(one.hash, whole.hash);
    EXPECT_EQ(four.hash, whole.hash);
}

// After each day of a month, on one thread and on four, every living character holds the
// realm strength that pass A computed for him: the commit pass, which visits only the characters that
// pass A marked, missed no one.
TEST_F(GeneratedWorldThreadsTest, EachDayCommitsEveryRealmStrengthThatChanged) {
    for (const int32_t threads : {1, 4}) {
        CGameState::SetParallelThreadCount(threads);
        CGameState::SetParallelPassMinimum(0);
        benchdb::LoadDatabases();
        std::vector<std::unique_ptr<CProvince>> provinces;
        CGameState* state = generatedworld::StartGame(CHARACTERS, provinces);
        // Every third landed character's cached strength is made wrong: his own step of pass A finds the
        // day's, and his liege's the next day.
        size_t wiped = 0;
        for (CCharacter* c : state->GetCharacterManager().GetLivingCharacters()) {
            if (c->GetDemesne().HasTitles() && wiped++ % 3 == 0) c->SetRealmStrength(CFixedPoint(1000));
        }
        size_t changed = 0;
        for (int32_t day = 0; day < 30; ++day) {
            const std::vector<CCharacter*>& living = state->GetCharacterManager().GetLivingCharacters();
            std::vector<CFixedPoint> before;
            for (const CCharacter* c : living) before.push_back(c->GetRealmStrength());
            const std::vector<CCharacter*> yesterday = living;
            generatedworld::PlayDays(*state, 1);
            const CDayContext today(state->GetDate(), true, 0, {});
            for (size_t i = 0; i < yesterday.size(); ++i) {
                if (yesterday[i]->IsLivingOn(state->GetDate()) &&
                    yesterday[i]->GetRealmStrength() != before[i])
                    ++changed;
            }
            for (const CCharacter* c : state->GetCharacterManager().GetLivingCharacters()) {
                ASSERT_FALSE(c->IsRealmStrengthPending(today))
                    << threads << " threads, day " << day << ", " << c->GetId().GetId();
            }
        }
        // The realms did change: the days had strengths to commit.
        EXPECT_GT(changed, 0u) << threads;
        DestroyGameState();
        provinces.clear();
        benchdb::UnloadDatabases();
        CGameState::SetParallelPassMinimum(-1);
        CGameState::SetParallelThreadCount(0);
    }
}

// The world's realms are nested: each lord serves his clan leader, each district lord his lord, so the
// clan leaders are the only independent rulers, and each heads a realm of the clan's twenty lords.
TEST_F(GeneratedWorldThreadsTest, OnlyTheClanLeadersRuleOnTheirOwn) {
    benchdb::LoadDatabases();
    std::vector<std::unique_ptr<CProvince>> provinces;
    CGameState* state = generatedworld::StartGame(CHARACTERS, provinces);
    const std::vector<CCharacter*> rulers =
        ListIndependentRulers(state->GetCharacterManager().GetLivingCharacters());
    ASSERT_EQ(rulers.size(), static_cast<size_t>(CHARACTERS / 200));
    constexpr size_t REALM = generatedworld::kLords * (1 + generatedworld::kDistricts);
    for (const CCharacter* ruler : rulers) {
        EXPECT_EQ(ruler->GetClan()->GetHolder(), ruler);
        EXPECT_EQ(ruler->GetDemesne().GetVassals().size(), static_cast<size_t>(generatedworld::kLords));
        EXPECT_EQ(ruler->GetDemesne().GetRealmVassals().size(), REALM);
        for (const CCharacter* vassal : ruler->GetDemesne().GetVassals()) {
            EXPECT_EQ(vassal->GetLiege(), ruler);
            for (const CCharacter* district : vassal->GetDemesne().GetVassals()) {
                EXPECT_EQ(district->GetLiege(), vassal);
                EXPECT_EQ(district->GetTopLiegeByTier(), ruler);
            }
        }
    }
    DestroyGameState();
    provinces.clear();
    benchdb::UnloadDatabases();
}

}  // namespace
