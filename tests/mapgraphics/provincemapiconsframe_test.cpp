// The icon set's objects on the sample map and the null back end: the shield by tier and key, objects
// placed at their slots, markers kept by (kind, sub-index, army) and swept in order, a missing type
// logged once, and panels released when there is no GUI or no camera.
#include "source/mapgraphics/provincemapicons.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/gfxtypes/gfxtype.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject.h"
#include "brennagardlib/graphics/viewport.h"
#include "source/mapgraphics/graphicalmap.h"
#include "source/mapgraphics/mapiconarms.h"
#include "tests/mapgraphics/graphicalmaptest.h"

namespace {

class ProvinceMapIconsFrameTest : public GraphicalMapTestBase {
protected:
    void SetUp() override {
        GraphicalMapTestBase::SetUp();
        m_graphics->ReadGfx(*TextParser(
            "objectTypes = { provinceType = { name = \"count_shield\" } provinceType = { name = "
            "\"duke_shield\" }"
            " provinceType = { name = \"selection\" } provinceType = { name = \"castle_3\" } }\n"));
        m_graphical = std::make_unique<CGraphicalMap>(*m_graphics, *m_map);
        m_icons = m_graphical->GetProvinceIcons(3);
        ASSERT_NE(m_icons, nullptr);
        m_lines.clear();
    }
    void TearDown() override {
        m_graphical.reset();
        GraphicalMapTestBase::TearDown();
    }
    static std::string TypeOf(const CSceneObject* object) {
        return object && object->GetGfxType() ? object->GetGfxType()->GetName() : std::string("-");
    }
    CSceneObject* Make(const char* type) { return m_graphics->CreateObject(type, &m_graphical->GetScene(0)); }

    std::unique_ptr<CGraphicalMap> m_graphical;
    CProvinceMapIcons* m_icons = nullptr;
};

TEST_F(ProvinceMapIconsFrameTest, TheShieldFollowsKeyAndTierAndStandsAtSlotZero) {
    m_icons->SetShield(4, *m_graphical, 1);
    CSceneObject* shield = m_icons->GetSlotObject(0);
    EXPECT_EQ(TypeOf(shield), "count_shield");
    ASSERT_NE(shield, nullptr);
    const CVector3& slot = m_icons->GetSlotPosition(0);
    EXPECT_FLOAT_EQ(shield->GetWorldMatrix().m[3][0], slot.x);
    EXPECT_FLOAT_EQ(shield->GetWorldMatrix().m[3][2], slot.z);
    EXPECT_TRUE(shield->IsShown());
    EXPECT_EQ(m_icons->GetShieldKey(), 4);

    m_icons->SetShield(4, *m_graphical, 3);
    EXPECT_EQ(TypeOf(m_icons->GetSlotObject(0)), "duke_shield");
    // No key or no tier: no shield, the pair remembered.
    m_icons->SetShield(-1, *m_graphical, 3);
    EXPECT_EQ(m_icons->GetSlotObject(0), nullptr);
    EXPECT_EQ(m_icons->GetShieldKey(), -1);
    m_icons->SetShield(4, *m_graphical, 0);
    EXPECT_EQ(m_icons->GetSlotObject(0), nullptr);

    // A tier whose type no file defines leaves the slot empty; the name is logged once.
    m_icons->SetShield(4, *m_graphical, 4);
    m_icons->SetShield(5, *m_graphical, 4);
    EXPECT_EQ(m_icons->GetSlotObject(0), nullptr);
    EXPECT_EQ(1, CountLines(LOGCAT_ERROR, {"king_shield"}));
    EXPECT_EQ(0, CountLines(LOGCAT_BRENNAGARD_ERROR, {}));
}

TEST_F(ProvinceMapIconsFrameTest, SlotObjectsStandAtTheirSlotAndGoWhenReplaced) {
    const int32_t before = static_cast<int32_t>(m_graphical->GetScene(0).GetObjects().size());
    m_icons->SetSlotObject(1, Make("castle_3"), *m_graphical);
    CSceneObject* castle = m_icons->GetSlotObject(1);
    ASSERT_NE(castle, nullptr);
    EXPECT_FLOAT_EQ(castle->GetWorldMatrix().m[3][1], m_icons->GetSlotPosition(1).y);
    // Replacing destroys the old object; clearing destroys all.
    m_icons->SetSlotObject(1, Make("selection"), *m_graphical);
    EXPECT_EQ(TypeOf(m_icons->GetSlotObject(1)), "selection");
    EXPECT_EQ(static_cast<int32_t>(m_graphical->GetScene(0).GetObjects().size()), before + 1);
    m_icons->SetSlotObject(10, Make("selection"), *m_graphical);
    m_icons->ClearIcons(*m_graphical);
    EXPECT_EQ(m_icons->GetSlotObject(1), nullptr);
    EXPECT_EQ(m_icons->GetSlotObject(10), nullptr);
    EXPECT_EQ(static_cast<int32_t>(m_graphical->GetScene(0).GetObjects().size()), before);
}

TEST_F(ProvinceMapIconsFrameTest, MarkersAreFoundByKindSubIndexAndArmyAndUnusedOnesSwept) {
    auto* a = reinterpret_cast<CUnit*>(0x10);
    auto* b = reinterpret_cast<CUnit*>(0x20);
    m_icons->AddMarker(6, 4, a, Make("selection"), 100.0f, 120.0f, *m_graphical);
    m_icons->AddMarker(5, 3, a, Make("selection"), 100.0f, 120.0f, *m_graphical);
    m_icons->AddMarker(5, 3, b, Make("selection"), 100.0f, 120.0f, *m_graphical);
    m_icons->AddMarker(11, 7, b, nullptr, 0.0f, 0.0f, *m_graphical);  // nothing to place: no marker
    ASSERT_EQ(m_icons->GetMarkers().size(), 3u);
    // Placed on the terrain at the map point.
    const CSceneObject* placed = m_icons->GetMarkers()[0].object;
    EXPECT_FLOAT_EQ(placed->GetWorldMatrix().m[3][0], 100.0f);
    EXPECT_FLOAT_EQ(placed->GetWorldMatrix().m[3][1], m_graphical->GetTerrainHeight(100.0f, 120.0f));
    EXPECT_FLOAT_EQ(placed->GetWorldMatrix().m[3][2], 120.0f);
    EXPECT_EQ(m_icons->FindMarker(5, 3, b), &m_icons->GetMarkers()[2]);
    EXPECT_EQ(m_icons->FindMarker(5, 4, b), nullptr);
    EXPECT_EQ(m_icons->FindMarker(6, 4, b), nullptr);

    // A frame that uses the first and last: the middle one goes, the others keep their order.
    for (const CProvinceMapIcons::SMarker& marker : m_icons->GetMarkers())
        m_icons->FindMarker(marker.kind, marker.subIndex, marker.army)->used = false;
    m_icons->FindMarker(6, 4, a)->used = true;
    m_icons->FindMarker(5, 3, b)->used = true;
    const int32_t before = static_cast<int32_t>(m_graphical->GetScene(0).GetObjects().size());
    m_icons->SweepMarkers(*m_graphical);
    ASSERT_EQ(m_icons->GetMarkers().size(), 2u);
    EXPECT_EQ(m_icons->GetMarkers()[0].army, a);
    EXPECT_EQ(m_icons->GetMarkers()[1].army, b);
    EXPECT_EQ(static_cast<int32_t>(m_graphical->GetScene(0).GetObjects().size()), before - 1);
}

TEST_F(ProvinceMapIconsFrameTest, APanelWithoutCameraOrGuiIsReleased) {
    CGuiElement* icon = nullptr;
    std::vector<SMapIconEntry> list;
    SMapIconFrame frame;
    CViewport view(640, 480);
    EXPECT_FALSE(
        CProvinceMapIcons::PlaceMapIcon(icon, nullptr, frame, "unit_mapicon", CVector3(), 640, 480, list));
    EXPECT_FALSE(
        CProvinceMapIcons::PlaceMapIcon(icon, &view, frame, "unit_mapicon", CVector3(), 640, 480, list));
    EXPECT_EQ(icon, nullptr);
    EXPECT_TRUE(list.empty());
}

// Without a GUI, a player or armies the frame's update still keeps the shield and castle rules: a
// province with no valid holder shows neither, and the markers nobody used are swept.
TEST_F(ProvinceMapIconsFrameTest, AProvinceWithoutHolderShowsNoShieldOrCastle) {
    const CProvince* province = m_map->GetProvince(3);
    ASSERT_NE(province, nullptr);
    m_icons->AddMarker(6, 4, nullptr, Make("selection"), 10.0f, 10.0f, *m_graphical);
    std::vector<SMapIconEntry> list;
    m_icons->UpdateProvinceIcons(*m_graphical, *province, SMapIconFrame(), 0.1f, nullptr, list);
    EXPECT_EQ(m_icons->GetSlotObject(0), nullptr);
    EXPECT_EQ(m_icons->GetSlotObject(1), nullptr);
    EXPECT_TRUE(m_icons->GetMarkers().empty());
    EXPECT_TRUE(list.empty());
}

}  // namespace
