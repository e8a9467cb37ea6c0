// The fog of war over a row of five provinces: what the player's own provinces, his friends' and the
// armies reveal, the switch that lifts it, and that a pass touches only the provinces that change.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "source/ingame/fogofwar.h"
#include "source/map/adjacency.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "tests/map/mapfolder.h"

namespace {

using Owners = std::vector<EFogOwner>;
constexpr EFogOwner H = EFogOwner::HIDDEN;
constexpr EFogOwner P = EFogOwner::PLAYER;
constexpr EFogOwner F = EFogOwner::FRIEND;

// Provinces 1..5 in a row, each bordering the next; slot 0 is the placeholder.
class FogOfWarTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_folder = std::make_unique<maptest::CMapFolder>("fog_" + name);
        m_folder->DrawProvinces({"12345"}, 6);
        m_folder->SetCounts(6, 6);
        m_map.reset(m_folder->Load());
        for (CProvinceTemplate* area : m_map->GetTemplates()) {
            if (area) area->ClearAdjacencies();
        }
        for (int32_t id = 1; id < 5; ++id) {
            m_map->GetProvinceTemplate(id)->AddAdjacency(CAdjacency(CAdjacency::TYPE_LAND, id + 1, 0));
            m_map->GetProvinceTemplate(id + 1)->AddAdjacency(CAdjacency(CAdjacency::TYPE_LAND, id, 0));
        }
        m_table.assign(6, nullptr);
        for (int32_t id = 1; id <= 5; ++id) m_table[static_cast<size_t>(id)] = m_map->GetProvince(id);
    }
    void TearDown() override {
        CProvince::SetFogOfWarEnabled(true);
        m_map.reset();
        CMap::SetCurrent(nullptr);
        m_folder.reset();
    }
    // The hidden provinces 1..5 as a string of '#' (hidden) and '.' (seen).
    std::string Hidden(const CFogBits& bits) const {
        std::string out;
        for (int32_t id = 1; id <= 5; ++id) out += bits.IsHidden(id) ? '#' : '.';
        return out;
    }

    std::unique_ptr<maptest::CMapFolder> m_folder;
    std::unique_ptr<CMap> m_map;
    std::vector<CProvince*> m_table;
};

TEST_F(FogOfWarTest, OwnProvincesRevealNeighboursFriendsOnlyThemselvesArmiesTheirSurroundings) {
    const struct {
        const char* what;
        Owners owners;  // slots 0..5
        std::vector<int32_t> armies;
        const char* hidden;
    } cases[] = {
        {"nothing of his", {H, H, H, H, H, H}, {}, "#####"},
        {"his own province and its neighbours", {H, H, H, P, H, H}, {}, "#...#"},
        {"a friend's province alone", {H, H, H, F, H, H}, {}, "##.##"},
        {"an army's province and its neighbours", {H, H, H, H, H, H}, {5}, "###.."},
        {"friend and army together", {H, F, H, H, H, H}, {3}, "....#"},
        {"an army out of the table reveals nothing", {H, H, H, H, H, H}, {9, -1}, "#####"},
        {"missing standings count as hidden", {H, P}, {}, "..###"},
    };
    for (const auto& c : cases) {
        const CFogBits bits = ComputeFogOfWar(m_table.data(), 6, c.owners, c.armies);
        EXPECT_EQ(Hidden(bits), c.hidden) << c.what;
    }
}

TEST_F(FogOfWarTest, APassTouchesOnlyChangedProvincesAndTheSwitchLiftsTheFog) {
    const CFogBits first = ComputeFogOfWar(m_table.data(), 6, {H, P, H, H, H, H}, {});
    // Every province starts visible: 3, 4 and 5 go into the fog.
    EXPECT_EQ(ApplyFogOfWar(m_table.data(), 6, first, true), 3);
    EXPECT_TRUE(m_map->GetProvince(4)->IsInFogOfWar());
    EXPECT_TRUE(m_map->GetProvinceTemplate(4)->HasFogOfWar());
    EXPECT_FALSE(m_map->GetProvince(2)->IsInFogOfWar());
    // The same fog again changes nothing.
    EXPECT_EQ(ApplyFogOfWar(m_table.data(), 6, first, true), 0);

    // The console's switch: no province answers fog, whatever its flag, and it comes back when on again.
    CProvince::SetFogOfWarEnabled(false);
    EXPECT_FALSE(m_map->GetProvince(4)->IsInFogOfWar());
    CProvince::SetFogOfWarEnabled(true);
    EXPECT_TRUE(m_map->GetProvince(4)->IsInFogOfWar());
    // The pass with the switch off clears every flag.
    EXPECT_EQ(ApplyFogOfWar(m_table.data(), 6, CFogBits(0), false), 3);
    for (int32_t id = 1; id <= 5; ++id) EXPECT_FALSE(m_map->GetProvince(id)->IsInFogOfWar()) << id;
}

TEST(FogOwnerTest, NoOwnerOrNoPlayerIsHidden) {
    EXPECT_EQ(ClassifyFogOwner(nullptr, nullptr), EFogOwner::HIDDEN);
    EXPECT_FALSE(RevealsArmiesTo(nullptr, nullptr));
}

}  // namespace
