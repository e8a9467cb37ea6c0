// The province iterators of conditions and effects on a small drawn map with real adjacencies: a row of
// land provinces 1 to 4 and the sea 5. The lord holds the counties of 1, 2 and 3; 4 is nobody's; the
// kuni holds the counties of 1 and 2. Conditions and effects walk the same neighbours and kuni; the
// garrisoned walk lists the provinces his armies stand in (sieges are not kept yet, so none is passed
// over for one).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/characters/eventscope.h"
#include "source/conditions/provincewalk.h"
#include "source/conditions/trigger.h"
#include "source/effects/effect.h"
#include "source/map/map.h"
#include "source/military/army.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "tests/characters/demesneworld.h"
#include "tests/effects/effectdoubles.h"
#include "tests/map/mapfolder.h"
#include "tests/support/scriptmemoryio.h"

namespace {

class ProvinceIteratorsTest : public demesnetest::DemesneTest {
protected:
    void SetUp() override {
        DemesneTest::SetUp();
        m_folder = std::make_unique<maptest::CMapFolder>("province_iterators");
        m_folder->DrawProvinces({"12345"}, 8);
        m_folder->SetCounts(6, 5);
        m_map.reset(m_folder->Load());
        m_state->SetProvinces(m_map->GetProvinces());
        m_lord = Person(1, "1550.1.1", nullptr);
        CLandedTitle* kuni = GetTitleDatabase()->CreateLandedTitle("k_walk", 3);
        for (int32_t id = 1; id <= 3; ++id) {
            CLandedTitle* county = GetTitleDatabase()->CreateLandedTitle("c_walk" + std::to_string(id), 2);
            m_map->GetProvince(id)->SetCountyTitle(county);
            Give(county, m_lord);
            if (id <= 2) kuni->AddDeJureVassal(county);
        }
    }
    void TearDown() override {
        for (auto& army : m_armies) {
            m_lord->GetDemesne().RemoveUnit(army.get());
            army->SetLocation(nullptr);
        }
        m_armies.clear();
        m_state->SetProvinces({});
        m_map.reset();
        CMap::SetCurrent(nullptr);
        m_folder.reset();
        DemesneTest::TearDown();
    }

    bool Holds(const std::string& text, int32_t province) {
        CAndTrigger block;
        TextParser(text)->ReadObject(block);
        return block.Evaluate(effecttest::OnProvince(province));
    }
    // The provinces the block (run on the scope) marked with "seen", in id order; the marks are cleared.
    std::vector<int32_t> Marked(const std::string& text, CEventScope scope) {
        std::unique_ptr<CEffect> block = CEffect::ReadBlock(*TextParser(text));
        block->Execute(scope);
        std::vector<int32_t> marked;
        for (int32_t id = 1; id <= 5; ++id) {
            CProvince* province = m_map->GetProvince(id);
            if (province->GetFlags().IsSet("seen")) marked.push_back(id);
            province->GetFlags().FindOrCreate("seen");  // cleared
        }
        return marked;
    }
    void Garrison(int32_t province) {
        m_armies.push_back(std::make_unique<CArmy>());
        m_armies.back()->SetLocation(m_map->GetProvince(province));
        m_lord->GetDemesne().AddUnit(m_armies.back().get());
    }

    std::unique_ptr<maptest::CMapFolder> m_folder;
    std::unique_ptr<CMap> m_map;
    CCharacter* m_lord = nullptr;
    std::vector<std::unique_ptr<CArmy>> m_armies;
};

std::vector<int32_t> Sorted(std::vector<int32_t> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST_F(ProvinceIteratorsTest, TheWalksTakeTheDrawnNeighboursAndTheKunisCounties) {
    EXPECT_EQ(Sorted(NeighbourProvincesOf(2)), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(Sorted(NeighbourProvincesOf(4)), (std::vector<int32_t>{3, 5}));
    EXPECT_TRUE(NeighbourProvincesOf(0).empty());   // no shape
    EXPECT_TRUE(NeighbourProvincesOf(99).empty());  // no province
    EXPECT_EQ(KoriInKuniOf(2), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(KoriInKuniOf(3).empty());  // a county without a kuni
}

TEST_F(ProvinceIteratorsTest, ConditionsAskTheOwnedOrEmptyLandNeighboursAndTheKuni) {
    const struct {
        const char* m_text;
        int32_t m_province;
        bool m_truth;
    } rows[] = {
        {"any_neighbor_province = { }", 4, true},   // 3 is owned
        {"any_neighbor_province = { }", 5, false},  // the sea's only neighbour is nobody's
        {"any_neighbor_province = { owner = { is_alive = yes } }", 2, true},
        {"any_empty_neighbor_province = { }", 3, true},   // 4 is land without an owner
        {"any_empty_neighbor_province = { }", 2, false},  // both neighbours are owned
        {"any_empty_neighbor_province = { }", 4, false},  // the sea is no empty land
        {"any_kori_in_kuni = { }", 1, true},
        {"any_kori_in_kuni = { }", 3, false},  // no kuni
        {"any_kori_in_kuni = { }", 4, false},  // no county
    };
    for (const auto& row : rows) EXPECT_EQ(Holds(row.m_text, row.m_province), row.m_truth) << row.m_text;
}

TEST_F(ProvinceIteratorsTest, EffectsRunInTheProvincesTheConditionsWalk) {
    const struct {
        const char* m_text;
        int32_t m_province;
        std::vector<int32_t> m_marked;
    } rows[] = {
        {"any_neighbor_province = { set_province_flag = seen }", 2, {1, 3}},
        {"any_neighbor_province = { set_province_flag = seen }", 4, {3}},  // owned ones only
        {"any_kori_in_kuni = { set_province_flag = seen }", 2, {1, 2}},
        {"any_kori_in_kuni = { set_province_flag = seen }", 3, {}},
        {"random_empty_neighbor_province = { set_province_flag = seen }", 3, {4}},
        {"random_empty_neighbor_province = { set_province_flag = seen }", 2, {}},
        {"random_kori_in_kuni = { limit = { owner = { is_alive = yes } } set_province_flag = seen }", 3, {}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Marked(row.m_text, effecttest::OnProvince(row.m_province)), row.m_marked) << row.m_text;
    }
    // A random neighbour is one of the walked ones.
    const std::vector<int32_t> one =
        Marked("random_neighbor_province = { set_province_flag = seen }", effecttest::OnProvince(2));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_TRUE(one[0] == 1 || one[0] == 3);
}

TEST_F(ProvinceIteratorsTest, TheGarrisonedWalkTakesTheLandWhereHisArmiesStand) {
    const std::string text = "random_garrisoned_province = { set_province_flag = seen }";
    EXPECT_EQ(Marked(text, effecttest::OnCharacter(m_lord)), std::vector<int32_t>{});  // no army
    Garrison(4);
    EXPECT_EQ(Marked(text, effecttest::OnCharacter(m_lord)), std::vector<int32_t>{4});  // owned or not
    Garrison(5);
    // The army at sea is passed over, whatever the draw.
    for (int draw = 0; draw < 4; ++draw)
        EXPECT_EQ(Marked(text, effecttest::OnCharacter(m_lord)), std::vector<int32_t>{4});
    EXPECT_EQ(Marked(text, effecttest::OnProvince(4)), std::vector<int32_t>{});  // no character
}

}  // namespace
