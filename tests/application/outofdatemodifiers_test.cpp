// The out-of-date totals of a generated world's first day, brought up to date with the independent
// recalculations shared out among four threads, equal those of the list-order walk on one, with wards
// whose regents are out of date too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/benchdatabases.h"
#include "brennagardlib/session/order.h"
#include "source/application/gamestate.h"
#include "source/application/outofdatemodifiers.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/map/modifier.h"
#include "source/map/province.h"
#include "tests/support/generatedcharacterworld.h"

namespace {

// Every lord of the generated world starts with his totals out of date and a wife whose own are too: the
// wife's total, which half of her attributes is read from, depends on whether she went first.
constexpr int32_t CHARACTERS = 2000;
// Wards given a regent whose totals are out of date too: the regent's totals stand in for the ward's
// attributes, so the ward's depend on whether the regent went first.
constexpr size_t REGENCIES = 200;

// Pairs the out-of-date characters of the list two by two, up to REGENCIES pairs: in every other pair the
// first is the ward of the second, in the others the second the ward of the first, so that regents stand
// before their wards in the list as well as after.
void GiveRegents(const std::vector<CCharacter*>& living, CDate today) {
    std::vector<CCharacter*> outOfDate;
    for (CCharacter* c : living) {
        const CCharacter* regent = c->GetRegent();
        if (AreModifiersOutOfDate(c, today) && !(regent && regent->IsValid())) outOfDate.push_back(c);
    }
    for (size_t pair = 0; pair < REGENCIES && 2 * pair + 1 < outOfDate.size(); ++pair) {
        CCharacter* first = outOfDate[2 * pair];
        CCharacter* second = outOfDate[2 * pair + 1];
        if (pair % 2 == 0) {
            first->SetRegent(second);
        } else {
            second->SetRegent(first);
        }
    }
}

// Each living character's totals, health and fertility in list order, after `step` brought the day's
// out-of-date totals up to date (the count of those that were out of date first goes to `outOfDate`).
template <typename Step>
std::vector<int64_t> TotalsAfter(Step step, size_t* outOfDate, size_t* landedWithOutOfDateSpouse,
                                 size_t* withOutOfDateRegent) {
    benchdb::LoadDatabases();
    std::vector<std::unique_ptr<CProvince>> provinces;
    CGameState* state = generatedworld::StartGame(CHARACTERS, provinces);
    const std::vector<CCharacter*>& living = state->GetCharacterManager().GetLivingCharacters();
    GiveRegents(living, state->GetDate());
    *outOfDate = 0;
    *landedWithOutOfDateSpouse = 0;
    *withOutOfDateRegent = 0;
    for (const CCharacter* c : living) {
        *outOfDate += AreModifiersOutOfDate(c, state->GetDate());
        *landedWithOutOfDateSpouse += ReadsOutOfDateSpouse(c, state->GetDate());
        *withOutOfDateRegent +=
            AreModifiersOutOfDate(c, state->GetDate()) && ReadsOutOfDateRegent(c, state->GetDate());
    }
    step(state->GetCharacterManager(), state->GetDate());
    std::vector<int64_t> values;
    for (const CCharacter* c : living) {
        EXPECT_FALSE(AreModifiersOutOfDate(c, state->GetDate()));
        const CFixedPoint* total = c->GetModifierTotal().GetValues();
        for (int32_t type = 0; type < MODIFIER_TYPE_COUNT; ++type) values.push_back(total[type].GetRaw());
        values.push_back(c->GetHealth().GetRaw());
        values.push_back(c->GetFertility().GetRaw());
    }
    DestroyGameState();
    provinces.clear();
    benchdb::UnloadDatabases();
    return values;
}

TEST(OutOfDateModifiersTest, SharedOutOnFourThreadsEqualsTheListOrderWalk) {
    CGameState::SetCommandPoster([](CCommand* command) { delete command; });
    size_t outOfDate = 0;
    size_t ordered = 0;
    size_t wards = 0;
    CGameState::SetParallelThreadCount(1);
    const std::vector<int64_t> walked =
        TotalsAfter([](CCharacterManager& manager,
                       CDate today) { RecalculateOutOfDateModifiers(manager.GetLivingCharacters(), today); },
                    &outOfDate, &ordered, &wards);
    // The fixture holds both kinds: recalculations that depend on their order and independent ones.
    EXPECT_GT(ordered, 0u);
    EXPECT_GT(outOfDate, 2 * ordered);
    EXPECT_EQ(wards, REGENCIES);

    CGameState::SetParallelThreadCount(4);
    CGameState::SetParallelPassMinimum(0);
    const std::vector<int64_t> shared = TotalsAfter(&BringModifiersUpToDate, &outOfDate, &ordered, &wards);
    CGameState::SetParallelPassMinimum(-1);
    CGameState::SetParallelThreadCount(0);
    CGameState::SetCommandPoster(nullptr);
    ASSERT_EQ(shared.size(), walked.size());
    EXPECT_TRUE(shared == walked);
}

// Between the days of a played world (whose characters gain and lose timed modifiers, are marked, are
// born and die), every living character whose totals are out of date is on the watch that the next day's
// first step takes its characters from.
TEST(OutOfDateModifiersTest, TheWatchHoldsEveryOutOfDateCharacterBetweenDays) {
    CGameState::SetCommandPoster([](CCommand* command) { delete command; });
    benchdb::LoadDatabases();
    std::vector<std::unique_ptr<CProvince>> provinces;
    CGameState* state = generatedworld::StartGame(CHARACTERS, provinces);
    CCharacterManager& manager = state->GetCharacterManager();
    size_t outOfDate = 0;
    for (int32_t day = 0; day < 60; ++day) {
        generatedworld::PlayDays(*state, 1);
        // As the next day's step finds them (the tick moves the date on first), and then as they were: the
        // watch is put back as it stood.
        const CDate today(state->GetDate().GetRaw() + CDate::HOURS_PER_DAY);
        const std::vector<size_t> watched = manager.TakeModifierWatch(today);
        const std::vector<CCharacter*>& living = manager.GetLivingCharacters();
        for (size_t i = 0; i < living.size(); ++i) {
            if (!AreModifiersOutOfDate(living[i], today)) continue;
            ++outOfDate;
            EXPECT_TRUE(std::binary_search(watched.begin(), watched.end(), i))
                << "day " << day << " at " << i;
        }
        manager.KeepWatchingModifiers(watched);
    }
    // The fixture does hold out-of-date characters between days.
    EXPECT_GT(outOfDate, 0u);
    DestroyGameState();
    provinces.clear();
    benchdb::UnloadDatabases();
    CGameState::SetCommandPoster(nullptr);
}

}  // namespace
