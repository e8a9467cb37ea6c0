// The placement of the province icon sets: the slot layout, the positions file read with its bad
// entries, written and read back, and the map's hand-over to the icon sets.
#include "source/mapgraphics/provinceplacements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/winsystem.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/mapgraphics/provincemapicons.h"
#include "tests/map/mapfolder.h"

namespace {

// A 6 x 2 map of provinces 1..7 (6 and 7 sea) whose topology rises by 10 (height 2) per column.
class ProvincePlacementsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The positions file is read only when the file system says it exists.
        CSystem::SetInstance(new CWinSystem);
        m_folder = std::make_unique<maptest::CMapFolder>("placements");
        m_folder->Write8Bit("topology.bmp", 6, 2,
                            [](int32_t x, int32_t) { return static_cast<uint8_t>(10 * x); });
        m_folder->DrawProvinces({"123456", "123457"}, 8);
        m_map.reset(m_folder->Load());
        ASSERT_EQ(8, m_map->GetTemplateCount());
        m_folder->GetLines().clear();
    }
    void TearDown() override {
        CMap::SetCurrent(nullptr);
        m_map.reset();
        m_folder.reset();
        CSystem::ReleaseInstance();
    }
    std::string PositionsPath() const { return m_map->GetPositionsPath(); }
    void WritePositions(const std::string& text) { m_folder->Write("positions.txt", text); }
    std::vector<std::string> Errors() {
        std::vector<std::string> errors;
        for (const SLogLine& line : m_folder->GetLines())
            if (line.m_category == LOGCAT_ERROR || line.m_category == LOGCAT_BRENNAGARD_ERROR)
                errors.push_back(line.m_text);
        return errors;
    }

    std::unique_ptr<maptest::CMapFolder> m_folder;
    std::unique_ptr<CMap> m_map;
};

TEST(ProvinceMapIconsTest, SlotsAreLaidOutAroundTheirRotatedAnchors) {
    CProvinceMapIcons icons(100.0f, 50.0f);
    // The default placement: anchor 1 beside the map position, the name anchor raised as its scale.
    EXPECT_FLOAT_EQ(110.0f, icons.GetAnchorX(1));
    EXPECT_FLOAT_EQ(44.0f, icons.GetAnchorY(1));
    EXPECT_FLOAT_EQ(20.0f, icons.GetAnchorHeight(3));

    const float quarter = 1.5707963f;
    icons.SetAnchorRotation(0, quarter);
    icons.SetAnchorHeight(0, 4.0f);
    icons.SetAnchorHeight(2, 1.0f);
    // The terrain rises with x: the height below a slot is x / 10.
    icons.Layout([](float x, float) { return x / 10.0f; });
    struct SCase {
        int32_t slot;
        float x, y, z, rotation;
    };
    const SCase cases[] = {
        // Shield offset (-2, 0, 3) turned a quarter: x = 100 + (-2)(0) - 3(1), z = 50 + (-2)(1) + 3(0).
        {0, 97.0f, 4.0f + 9.7f, 48.0f, quarter},
        {1, 100.0f, 14.0f, 50.0f, quarter},
        {3, 110.0f, 11.0f, 44.0f, 0.0f},
        // Offset (6, 0, 0) with the extra rotation -3 pi / 4.
        {5, 110.0f + 6.0f * std::cos(-2.3561945f), (110.0f + 6.0f * std::cos(-2.3561945f)) / 10.0f,
         44.0f + 6.0f * std::sin(-2.3561945f), -2.3561945f},
        {11, 100.0f, 1.0f + 10.0f + 29.0f, 50.0f, 0.0f},  // third action icon, 29 above its anchor
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_NEAR(c.x, icons.GetSlotPosition(c.slot).x, 1e-3f);
        EXPECT_NEAR(c.y, icons.GetSlotPosition(c.slot).y, 1e-3f);
        EXPECT_NEAR(c.z, icons.GetSlotPosition(c.slot).z, 1e-3f);
        EXPECT_NEAR(c.rotation, icons.GetSlotRotation(c.slot), 1e-5f);
    }
}

TEST(ProvinceMapIconsTest, NumbersAreWrittenAsRoundedThousandths) {
    const struct {
        float value;
        const char* text;
    } cases[] = {{0.0f, "0.000"},    {1.0f, "1.000"},     {-0.5f, "-0.500"},   {12.3456f, "12.346"},
                 {0.0004f, "0.000"}, {-0.0004f, "0.000"}, {-0.002f, "-0.002"}, {1234.5f, "1234.500"}};
    for (const auto& c : cases) EXPECT_EQ(c.text, CProvinceMapIcons::FormatNumber(c.value)) << c.value;
}

TEST_F(ProvincePlacementsTest, BadEntriesAreLoggedWithTheirLineAndTheRestLoads) {
    WritePositions(
        "#The first province\n"
        "1 = { position = { 10 20 } rotation = { 0.5 } height = { 1 2 3 4 5 6 } }\n"  // line 2
        "0 = { position = { 1 1 } }\n"                                                // line 3
        "8 = { height = { 7 } }\n"                                                    // line 4
        "abc = { height = { 7 } }\n"                                                  // line 5
        "2 = { height = { 5 x 6 } colour = { 1 } }\n"                                 // line 6
        "3 = 17\n"                                                                    // line 7
        "4 = { rotation = { 0.25 0.5 } }\n");
    CProvincePlacements placements(*m_map);
    ASSERT_EQ(8, placements.GetCount());
    const CProvinceTemplate* fifth = m_map->GetProvinceTemplate(5);
    placements.LoadPositions(PositionsPath());

    const CProvinceMapIcons& one = *placements.GetIcons(1);
    // A short position list sets anchor 0 and zeroes the rest.
    EXPECT_FLOAT_EQ(10.0f, one.GetAnchorX(0));
    EXPECT_FLOAT_EQ(20.0f, one.GetAnchorY(0));
    for (int32_t anchor = 1; anchor < 4; ++anchor) {
        EXPECT_FLOAT_EQ(0.0f, one.GetAnchorX(anchor));
        EXPECT_FLOAT_EQ(0.0f, one.GetAnchorY(anchor));
    }
    // Rotations not given keep their value; heights beyond the fourth are dropped.
    EXPECT_FLOAT_EQ(0.5f, one.GetAnchorRotation(0));
    EXPECT_FLOAT_EQ(0.0f, one.GetAnchorRotation(1));
    EXPECT_FLOAT_EQ(4.0f, one.GetAnchorHeight(3));
    // A bad number keeps its place: 5 and 6 land in heights 0 and 2.
    const CProvinceMapIcons& two = *placements.GetIcons(2);
    EXPECT_FLOAT_EQ(5.0f, two.GetAnchorHeight(0));
    EXPECT_FLOAT_EQ(0.0f, two.GetAnchorHeight(1));
    EXPECT_FLOAT_EQ(6.0f, two.GetAnchorHeight(2));
    EXPECT_FLOAT_EQ(0.25f, placements.GetIcons(4)->GetAnchorRotation(0));
    // Province 5 has no entry: the default anchors stay, around its template's map position.
    const CProvinceMapIcons& five = *placements.GetIcons(5);
    EXPECT_FLOAT_EQ(static_cast<float>(fifth->GetUnitPoint().m_x) + 10.0f, five.GetAnchorX(1));
    EXPECT_FLOAT_EQ(static_cast<float>(fifth->GetUnitPoint().m_y) - 6.0f, five.GetAnchorY(1));
    // Province 0 is never read into.
    EXPECT_FLOAT_EQ(0.0f, placements.GetIcons(0)->GetAnchorHeight(0));

    const std::vector<std::string> errors = Errors();
    const char* expected[] = {"near line: 2", "near line: 3", "near line: 4",
                              "near line: 5", "near line: 6", "near line: 7"};
    ASSERT_EQ(6u, errors.size());
    for (size_t i = 0; i < errors.size(); ++i) {
        EXPECT_NE(std::string::npos, errors[i].find(expected[i])) << errors[i];
        EXPECT_NE(std::string::npos, errors[i].find("positions.txt")) << errors[i];
    }
    // Every set was laid out: the holding stands on the terrain below its anchor.
    const float x = one.GetSlotPosition(1).x;
    EXPECT_FLOAT_EQ(10.0f, x);
    EXPECT_FLOAT_EQ(1.0f + m_map->GetHeightAtPosition(10.0f, 20.0f, false), one.GetSlotPosition(1).y);
}

TEST_F(ProvincePlacementsTest, SavedPositionsReadBackTheSame) {
    CProvincePlacements placements(*m_map);
    CProvinceMapIcons& three = *placements.GetIcons(3);
    three.SetAnchorPosition(2, 4.25f, -1.5f);
    three.SetAnchorRotation(3, 0.125f);
    three.SetAnchorHeight(1, 7.0f);
    placements.GetIcons(6)->SetAnchorPosition(0, 5.0f, 1.0f);
    m_map->SetPlacementStore(&placements);
    ASSERT_TRUE(m_map->SavePositions());

    std::ifstream in(PositionsPath(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(placements.FormatPositions(), text);
    EXPECT_EQ(0u, text.find("#" + m_map->GetProvinceTemplate(1)->GetName() + "\n1 = {\n\tposition = {"));
    EXPECT_NE(std::string::npos, text.find("#" + m_map->GetProvinceTemplate(7)->GetName() + "\n7 = {"));
    EXPECT_EQ(std::string::npos, text.find("\n0 = {"));

    CProvincePlacements loaded(*m_map);
    int32_t straits = 0;
    loaded.SetStraitBuilder([&straits]() { ++straits; });
    m_map->SetPlacementStore(&loaded);
    m_map->LoadPositions();
    m_map->SetPlacementStore(nullptr);
    EXPECT_EQ(1, straits);
    EXPECT_EQ(text, loaded.FormatPositions());
    EXPECT_FLOAT_EQ(-1.5f, loaded.GetIcons(3)->GetAnchorY(2));
    EXPECT_FLOAT_EQ(0.125f, loaded.GetIcons(3)->GetAnchorRotation(3));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ProvincePlacementsTest, TheMapWithoutAStoreDoesNothingAndHandsItsScreenToProvinces) {
    EXPECT_FALSE(m_map->SavePositions());
    m_map->LoadPositions();
    CIdler* screen = reinterpret_cast<CIdler*>(this);
    m_map->SetScreen(screen);
    EXPECT_EQ(screen, m_map->GetScreen());
    for (int32_t id = 0; id < m_map->GetProvinceCount(); ++id)
        EXPECT_EQ(screen, m_map->GetProvince(id)->GetScreen());
    m_map->SetScreen(nullptr);
    EXPECT_EQ(nullptr, m_map->GetProvince(3)->GetScreen());
}

}  // namespace
