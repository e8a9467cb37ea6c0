// The map icons' rules: type names by tier and level, action icon slots, the projection of a panel's
// point and the order in which clicks test overlapping icons.
#include "source/mapgraphics/mapiconrules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/graphics/matrix44.h"
#include "brennagardlib/graphics/vector3.h"

namespace {

TEST(MapIconRulesTest, TypeNamesBySlotTierAndLevel) {
    const std::pair<int32_t, const char*> shields[] = {
        {0, "count_shield"}, {1, "count_shield"},   {2, "count_shield"}, {3, "duke_shield"},
        {4, "king_shield"},  {5, "emperor_shield"}, {6, "count_shield"}};
    for (const auto& c : shields) EXPECT_STREQ(mapicons::ShieldTypeName(c.first), c.second) << c.first;
    const std::pair<int32_t, const char*> castles[] = {
        {0, "castle_1"}, {1, "castle_1"}, {2, "castle_2"}, {9, "castle_9"}, {12, "castle_9"}};
    for (const auto& c : castles) EXPECT_EQ(mapicons::CastleTypeName(c.first), c.second) << c.first;
    // A fourth courtier acting in the same province gets no icon and no slot to be picked in.
    const std::pair<int32_t, int32_t> actions[] = {{0, 9}, {1, 10}, {2, 11}, {3, -1}, {7, -1}, {-1, -1}};
    for (const auto& c : actions) EXPECT_EQ(mapicons::ActionIconSlot(c.first), c.second) << c.first;
}

TEST(MapIconRulesTest, ProjectionPlacesPanelsAndReleasesThemBehindOrFar) {
    const CMatrix44 identity;
    struct SCase {
        CVector3 point;
        bool shown;
        float x, y;
    };
    const SCase cases[] = {
        {CVector3(0.0f, 0.0f, 0.5f), true, 640.0f, 360.0f}, {CVector3(1.0f, 1.0f, 0.5f), true, 1280.0f, 0.0f},
        {CVector3(-1.0f, -1.0f, 0.1f), true, 0.0f, 720.0f}, {CVector3(0.0f, 0.0f, 0.0f), false, 0.0f, 0.0f},
        {CVector3(0.0f, 0.0f, -0.3f), false, 0.0f, 0.0f},   {CVector3(0.0f, 0.0f, 0.995f), false, 0.0f, 0.0f},
    };
    for (const SCase& c : cases) {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        EXPECT_EQ(mapicons::ProjectToScreen(identity, c.point, 1280, 720, x, y, z), c.shown) << c.point.z;
        if (!c.shown) continue;
        EXPECT_FLOAT_EQ(x, c.x);
        EXPECT_FLOAT_EQ(y, c.y);
        EXPECT_FLOAT_EQ(z, c.point.z);
    }
    CMatrix44 projection = CMatrix44::Scaling(2.0f, 4.0f, 1.0f);
    const CVector3 ray = mapicons::PickRayDirection(1280, 0, 1280, 720, projection);
    EXPECT_FLOAT_EQ(ray.x, 0.5f);
    EXPECT_FLOAT_EQ(ray.y, 0.25f);
    EXPECT_FLOAT_EQ(ray.z, 1.0f);
}

TEST(MapIconRulesTest, ClicksCycleThroughOverlappingIcons) {
    // Objects 1, 2 and 4 of six overlap under the point.
    const std::vector<bool> overlap = {false, true, true, false, true, false};
    std::vector<int32_t> tested;
    const auto hits = [&](int32_t i) {
        tested.push_back(i);
        return overlap[static_cast<size_t>(i)];
    };
    struct SCase {
        int32_t selected;
        bool cycle;
        int32_t picked;
    };
    const SCase cases[] = {
        {-1, false, 1},                // nothing selected: first to last, the first hit
        {-1, true, 1},  {1, true, 2},  // the previous pick selected: the next overlapping one
        {2, true, 4},   {4, true, 1},  // after the last the scan wraps
        {1, false, 1},                 // without cycling the selection does not matter
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(mapicons::ScanForPick(6, c.selected, c.cycle, hits), c.picked) << c.selected;
    }
    // Only the selected object is hit: it is tested last and still returned.
    tested.clear();
    EXPECT_EQ(mapicons::ScanForPick(3, 1, true,
                                    [&](int32_t i) {
                                        tested.push_back(i);
                                        return i == 1;
                                    }),
              1);
    EXPECT_EQ(tested, (std::vector<int32_t>{2, 0, 1}));
    EXPECT_EQ(mapicons::ScanForPick(0, -1, false, hits), -1);
}

}  // namespace
