// The generated world with land: its map and how its land is dealt out, and that its days are the same on
// one thread and on four, and straight or saved and loaded midway.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench/benchdatabases.h"
#include "brennagardlib/session/order.h"
#include "source/application/gamestart.h"
#include "source/application/gamestate.h"
#include "source/application/gamestatefiles.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/characters/demesne.h"
#include "source/interactions/characterai.h"
#include "source/map/adjacency.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/military/war.h"
#include "source/titles/landedtitle.h"
#include "tests/support/generatedcharacterworld.h"

namespace {

constexpr int32_t CHARACTERS = 1000;
constexpr int32_t PROVINCES = 300;
constexpr int32_t DAYS = 60;

class GeneratedLandTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallCharacterAIHooks();
        CGameState::SetCommandPoster([](CCommand* command) { delete command; });
        CGameState::SetSmoothingEnabled(false);
        benchdb::LoadDatabases();
    }
    void TearDown() override {
        DestroyGameState();
        m_land.reset();
        benchdb::UnloadDatabases();
        CGameState::SetParallelPassMinimum(-1);
        CGameState::SetParallelThreadCount(0);
        CGameState::SetCommandPoster(nullptr);
        CGameState::SetSmoothingEnabled(true);
    }
    CGameState* Start(int32_t threads) {
        CGameState::SetParallelThreadCount(threads);
        CGameState::SetParallelPassMinimum(0);
        return generatedworld::StartGame(CHARACTERS, m_provinces, PROVINCES, &m_land);
    }
    // Ends the world and its land, for a next one in the same test.
    void End() {
        DestroyGameState();
        m_land.reset();
        benchdb::UnloadDatabases();
        benchdb::LoadDatabases();
    }

    std::vector<std::unique_ptr<CProvince>> m_provinces;
    std::unique_ptr<CMap> m_land;
};

// Every province is land with four to six neighbours that know it back, held by a lord through its own
// county title; each clan's land is one patch, and every clan borders another.
TEST_F(GeneratedLandTest, AllLandIsHeldAndEachClanIsOnePatchBorderingOthers) {
    CGameState* state = Start(1);
    EXPECT_TRUE(m_provinces.empty());
    ASSERT_EQ(state->GetProvinceCount(), PROVINCES + 1);
    std::map<const CLandedTitle*, std::vector<const CProvince*>> clans;
    std::set<int32_t> forts;
    std::set<int32_t> taxes;
    for (int32_t id = 1; id <= PROVINCES; ++id) {
        const CProvince* province = state->GetProvince(id);
        ASSERT_TRUE(province && province->IsLand()) << id;
        const CProvinceTemplate* shape = province->GetTemplate();
        EXPECT_GE(shape->GetAdjacencyCount(), 2) << id;
        EXPECT_LE(shape->GetAdjacencyCount(), 6) << id;
        for (const CAdjacency& adjacency : shape->GetAdjacencies())
            EXPECT_TRUE(state->GetProvince(adjacency.m_neighbour)->GetTemplate()->HasNeighbour(id)) << id;
        const CCharacter* owner = province->GetOwner();
        ASSERT_TRUE(owner->IsValid()) << id;
        EXPECT_EQ(province->GetCountyTitle()->GetProvince(), id);
        const std::vector<CProvince*>& held = owner->GetDemesne().GetProvinces();
        EXPECT_NE(std::find(held.begin(), held.end(), province), held.end()) << id;
        // The province's title does not take the place of the lord's own: his liege is still his liege.
        EXPECT_NE(owner->GetDemesne().GetPrimaryTitle(), province->GetCountyTitle()) << id;
        clans[owner->GetClan()].push_back(province);
        forts.insert(province->GetFortLevel());
        taxes.insert(province->GetBaseTax().ToInt());
    }
    // Inner provinces have six neighbours or four (rows shifted alike), edge ones fewer.
    EXPECT_EQ(forts, (std::set<int32_t>{1, 2, 3}));
    EXPECT_GE(taxes.size(), 5u);
    ASSERT_EQ(clans.size(), static_cast<size_t>(CHARACTERS / 200));
    for (const auto& [clan, land] : clans) {
        // One patch: every province of the clan is reached from its first over the clan's own land.
        std::set<int32_t> reached{land.front()->GetId()};
        std::vector<const CProvince*> open{land.front()};
        bool bordersOther = false;
        while (!open.empty()) {
            const CProvince* at = open.back();
            open.pop_back();
            for (const CAdjacency& adjacency : at->GetTemplate()->GetAdjacencies()) {
                const CProvince* next = state->GetProvince(adjacency.m_neighbour);
                if (next->GetOwner()->GetClan() != clan) {
                    bordersOther = true;
                } else if (reached.insert(next->GetId()).second) {
                    open.push_back(next);
                }
            }
        }
        EXPECT_EQ(reached.size(), land.size()) << clan->GetTag();
        EXPECT_TRUE(bordersOther) << clan->GetTag();
    }
    // The nesting of the realms is that of the world without land: only the clan leaders rule alone.
    EXPECT_EQ(ListIndependentRulers(state->GetCharacterManager().GetLivingCharacters()).size(), clans.size());
}

// The day's neighbour arrays, which the daily pass takes from the patches of each clan's land, are those
// of each demesne's own scan, also for a clan whose land lies in two patches joined through a member who
// holds land in both.
TEST_F(GeneratedLandTest, TheDaysNeighbourArraysAreThoseOfEachDemesnesOwnScan) {
    CGameState* state = Start(4);
    // Province 1's county goes to a lord of the last clan, whose land lies at the other end of the map.
    CProvince* far = state->GetProvince(1);
    CCharacter* from = far->GetOwner();
    CCharacter* to = state->GetProvince(PROVINCES)->GetOwner();
    ASSERT_NE(from->GetClan(), to->GetClan());
    CLandedTitle* county = far->GetCountyTitle();
    from->GetDemesne().RemoveTitle(county);
    county->AssignHolder(to);
    to->GetDemesne().AddTitle(county);
    generatedworld::PlayDays(*state, 1);
    using SArrays = std::vector<std::vector<CCharacter*>>;
    const auto arrays = [](const CCharacter* character) {
        const CDemesne& demesne = character->GetDemesne();
        SArrays lists;
        for (CCharacter* const* array : {demesne.GetNeighbours(), demesne.GetBorderingClanHolders(),
                                         demesne.GetRealmNeighbourLeaders()}) {
            lists.emplace_back();
            for (CCharacter* const* entry = array; *entry; ++entry) lists.back().push_back(*entry);
        }
        return lists;
    };
    const auto expectTheScans = [&](const char* day) {
        size_t landed = 0;
        for (CCharacter* c : state->GetCharacterManager().GetLivingCharacters()) {
            if (c->GetDemesne().GetProvinces().empty()) continue;
            ++landed;
            const SArrays daily = arrays(c);
            c->GetDemesne().UpdateNeighbours();
            ASSERT_EQ(arrays(c), daily) << day << ", " << c->GetId().GetId();
        }
        EXPECT_GT(landed, 100u);
    };
    expectTheScans("first day");
    // The lord's own neighbours are those of both his clan's patches: province 1's neighbours among them.
    for (const CAdjacency& adjacency : far->GetTemplate()->GetAdjacencies())
        EXPECT_TRUE(to->GetDemesne().IsNeighbour(state->GetProvince(adjacency.m_neighbour)->GetOwner()));
    // Province 2's county changes holder while its old holder's titles still name it: the scans follow
    // the titles, and the day's arrays are still theirs.
    CProvince* named = state->GetProvince(2);
    CCharacter* namer = named->GetOwner();
    named->GetCountyTitle()->AssignHolder(to);
    ASSERT_NE(std::find(namer->GetDemesne().GetTitleProvinceIds().begin(),
                        namer->GetDemesne().GetTitleProvinceIds().end(), 2),
              namer->GetDemesne().GetTitleProvinceIds().end());
    generatedworld::PlayDays(*state, 1);
    expectTheScans("second day");
}

TEST_F(GeneratedLandTest, DaysOnOneAndOnFourThreadsEndInTheSameSave) {
    generatedworld::PlayDays(*Start(1), DAYS);
    const uint64_t one = generatedworld::SaveHash(*GetGameState());
    End();
    generatedworld::PlayDays(*Start(4), DAYS);
    EXPECT_EQ(generatedworld::SaveHash(*GetGameState()), one);
}

// The clan of the first province (by id) that borders another clan's land and the clan of that neighbour
// go to war; false when no clans border each other or no war came of it.
bool StartAWarOfNeighbours(CGameState& state) {
    for (int32_t id = 1; id < state.GetProvinceCount(); ++id) {
        CLandedTitle* ours = state.GetProvince(id)->GetOwner()->GetClan();
        for (const CAdjacency& adjacency : state.GetProvince(id)->GetTemplate()->GetAdjacencies()) {
            CLandedTitle* theirs = state.GetProvince(adjacency.m_neighbour)->GetOwner()->GetClan();
            if (theirs == ours) continue;
            auto war = std::make_unique<CWar>();
            war->SetName("Border War");
            war->AddAttacker(ours, true);
            war->AddDefender(theirs, true);
            state.AddWar(std::move(war))->LinkRelations();
            ours->RefreshEnemies();
            theirs->RefreshEnemies();
            return ours->GetHolder()->IsAtWar() && theirs->GetHolder()->IsAtWar();
        }
    }
    return false;
}

// The queue runs the defences in which a plan steps by clan: those of one clan in queue order on one
// thread, different clans' side by side. Of clans of twenty-one Kings each, two of them at war, the world
// the queue leaves with the clans' defences in reverse order on one thread, and on four threads, is that of
// each holder's whole step in turn.
TEST_F(GeneratedLandTest, TheClansDefencesInAnyOrderGiveTheWorldOfTheHoldersStepsRunWholeInTurn) {
    enum ERun { IN_TURN, REVERSED, FOUR_THREADS };
    const auto play = [this](ERun run) {
        CGameState& state = *Start(run == FOUR_THREADS ? 4 : 1);
        EXPECT_TRUE(StartAWarOfNeighbours(state));
        CGameState::SetAIDefenceGroupsReversed(run == REVERSED);
        for (int32_t day = 0; day < DAYS; ++day) {
            state.DailyTick(state.GetRandomCheckValues());
            if (run == IN_TURN) {
                generatedworld::RunAIQueueInTurn(state);
            } else {
                while (!state.GetAIQueue().empty()) state.RunAIQueue(false);
            }
        }
        CGameState::SetAIDefenceGroupsReversed(false);
        const uint64_t hash = generatedworld::SaveHash(state);
        End();
        return hash;
    };
    const uint64_t inTurn = play(IN_TURN);
    EXPECT_EQ(play(REVERSED), inTurn);
    EXPECT_EQ(play(FOUR_THREADS), inTurn);
}

// Saves the world, loads the save over it and starts it as a loaded game starts; false when the load
// failed.
bool SaveAndLoad() {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("generatedland_" + std::to_string(static_cast<long>(::getpid())) + ".kdv");
    if (!WriteSaveGameFile(*GetGameState(), path.string())) return false;
    const bool loaded = GetGameState()->LoadSaveFromFile(path.string());
    std::filesystem::remove(path);
    if (loaded) StartGameWorld(*GetGameState(), SGameStartHooks());
    return loaded;
}

// Saved halfway, loaded and started again, the world ends where the straight one does. Both start from a
// save of the first day: the generated world is not made as a game's start makes one (no spare war record,
// no looks), and its first load completes it.
TEST_F(GeneratedLandTest, AWorldSavedAndLoadedHalfwayEndsAsTheStraightOne) {
    Start(1);
    ASSERT_TRUE(SaveAndLoad());
    generatedworld::PlayDays(*GetGameState(), DAYS);
    const uint64_t straight = generatedworld::SaveHash(*GetGameState());
    End();
    Start(1);
    ASSERT_TRUE(SaveAndLoad());
    generatedworld::PlayDays(*GetGameState(), DAYS / 2);
    ASSERT_TRUE(SaveAndLoad());
    generatedworld::PlayDays(*GetGameState(), DAYS - DAYS / 2);
    EXPECT_EQ(generatedworld::SaveHash(*GetGameState()), straight);
}

}  // namespace
