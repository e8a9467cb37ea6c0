// A year of a generated world of 3,000 characters on one thread and on four: the same save.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/benchdatabases.h"
#include "brennagardlib/session/order.h"
#include "source/application/gamestate.h"
#include "source/application/gamestatefiles.h"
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
// ends in. `prepare` (when given) changes the world before the first day.
SYearResult PlayYear(int32_t threads, int32_t days = DAYS,
                     void (*prepare)(const std::vector<CCharacter*>& living, CDate today) = nullptr) {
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

TEST_F(GeneratedWorldThreadsTest, AYearOnOneAndOnFourThreadsEndsInTheSameSave) {
    const SYearResult one = PlayYear(1);
    const SYearResult four = PlayYear(4);
    // The world lived: the old died in the year.
    EXPECT_GT(one.dead, 0u);
    EXPECT_EQ(four.dead, one.dead);
    EXPECT_EQ(four.hash, one.hash);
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
    const SYearResult one = PlayYear(1, 5, &MakeMinorLords);
    const SYearResult four = PlayYear(4, 5, &MakeMinorLords);
    EXPECT_EQ(four.hash, one.hash);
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
