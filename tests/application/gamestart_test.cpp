// The world's side of a game's start: the starting treasuries and the consistency lines of a new game.
#include "source/application/gamestart.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/luadefines.h"
#include "source/map/province.h"
#include "tests/support/gameworld.h"

namespace {

class GameStartTest : public gametest::GameWorldTest {
protected:
    void TearDown() override {
        GameWorldTest::TearDown();
        for (CProvince* province : m_provinces) delete province;
    }
    void AddProvinces(int32_t count) {
        for (int32_t id = 0; id < count; ++id) m_provinces.push_back(new CProvince(id));
        m_state->SetProvinces(m_provinces);
    }
    std::vector<CProvince*> m_provinces;
};

TEST_F(GameStartTest, PlayableCharactersArePaidPerProvinceAndTheLandlessNothing) {
    AddProvinces(4);
    CCharacter* lord = AddCharacter(1, "Lord");
    lord->SetPlayable(true);
    lord->GetDemesne().AddProvince(m_provinces[1]);
    lord->GetDemesne().AddProvince(m_provinces[2]);
    lord->GetDemesne().AddProvince(m_provinces[3]);
    CCharacter* landless = AddCharacter(2, "Landless");
    landless->SetPlayable(true);
    CCharacter* courtier = AddCharacter(3, "Courtier");
    courtier->GetDemesne().AddProvince(m_provinces[1]);
    const CFixedPoint before = lord->GetWealth();
    EXPECT_EQ(CountStartingTreasuryProvinces(*lord), 3);

    PayStartingTreasuries(*m_state);
    EXPECT_EQ((lord->GetWealth() - before).GetRaw(), 3 * NDefines::NCharacter::STARTING_MONEY.GetRaw());
    EXPECT_EQ(landless->GetWealth().GetRaw(), 0);
    // Only playable characters are paid.
    EXPECT_EQ(courtier->GetWealth().GetRaw(), 0);
}

TEST_F(GameStartTest, ConsistencyLinesNameMissingMarriagesAndLandlessPlayables) {
    CCharacter* father = AddCharacter(1, "Father");
    CCharacter* mother = AddCharacter(2, "Mother");
    CCharacter* child = AddCharacter(3, "Child");
    child->SetFather(father);
    child->SetMother(mother);
    CCharacter* landless = AddCharacter(4, "Landless");
    landless->SetPlayable(true);
    LogStartConsistency(*m_state);
    EXPECT_TRUE(Logged("Missing Marriage? Character ID:1 has children with ID: 2"));
    EXPECT_TRUE(Logged("Playable characters should have land!? for character 4"));
    // A child without a valid mother gets no marriage test.
    m_log.clear();
    child->SetMother(nullptr);
    LogStartConsistency(*m_state);
    EXPECT_FALSE(Logged("Missing Marriage?"));
}

}  // namespace
