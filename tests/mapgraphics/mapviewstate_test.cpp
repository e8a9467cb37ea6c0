// The map view state on the null back end: the colouring keys, the frame order through the graphical
// map, and frames across a lost device.
#include "source/mapgraphics/mapviewstate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/keyinput.h"
#include "brennagardlib/core/maprenderingoptions.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/gui/guielement.h"
#include "brennagardlib/platform/nullrenderdevice.h"
#include "brennagardlib/platform/renderresource.h"
#include "source/mapgraphics/graphicalmap.h"
#include "source/mapgraphics/mappostprocess.h"
#include "source/mapgraphics/maprenderer.h"
#include "source/mapgraphics/maptextures.h"
#include "tests/mapgraphics/graphicalmaptest.h"

namespace {

using MapViewStateTest = GraphicalMapTestBase;

TEST(MapViewStateKeysTest, DigitsAndFunctionKeysChooseTheColouringTypes) {
    const struct {
        int32_t key;
        int32_t mode;
    } cases[] = {{'0', 0}, {'7', 7}, {'9', 9}, {112, 10}, {121, 19}, {122, -1}, {'A', -1}, {47, -1}, {0, -1}};
    for (const auto& c : cases) EXPECT_EQ(c.mode, CMapViewState::MapModeForKey(c.key)) << c.key;
}

// A GUI element of a view name and nothing else.
class CNamedElement : public CGuiElement {
public:
    explicit CNamedElement(const std::string& view) : CGuiElement(nullptr, nullptr) { SetViewName(view); }
    void HandleInput(CInputEvent&, CMouseDevice*) override {}
    void Update(CMouseDevice*) override {}
    void Show() override {}
    void Hide() override {}
};

TEST(MapViewStateWheelTest, OnlyTheUnitAndCombatMapPanelsLetTheWheelZoom) {
    EXPECT_FALSE(CMapViewState::BlocksWheelZoom(nullptr));
    const struct {
        const char* view;
        bool blocks;
    } cases[] = {{"unit_mapicon", false},
                 {"combat_mapicon", false},
                 {"", true},
                 {"sample_settings", true},
                 {"unit_mapicon_x", true}};
    for (const auto& c : cases) {
        const CNamedElement element(c.view);
        EXPECT_EQ(c.blocks, CMapViewState::BlocksWheelZoom(&element)) << c.view;
    }
}

TEST_F(MapViewStateTest, FramesRunTheMapsOrderAndSurviveALostDevice) {
    CGraphicalMap map(*m_graphics, *m_map);
    map.LoadProvincePositions();
    {
        CMapViewState state(*m_graphics, map);
        state.SetFrameSeconds(1.0f / 60.0f);
        state.Init();
        EXPECT_EQ(&state.GetCameraControl(), map.GetCamera());
        EXPECT_EQ(&state.GetView(), map.GetPickCamera());
        state.GetCameraControl().JumpTo(CVector3(200.0f, 600.0f, 200.0f));

        // A colouring key and a key the state does not know.
        state.QueueInputEvent(CInputEvent(CKeyInput('5', CKeyInput::MESSAGE_KEY_DOWN)));
        state.QueueInputEvent(CInputEvent(CKeyInput('Q', CKeyInput::MESSAGE_KEY_DOWN)));
        const int32_t frames = m_graphics->GetFrameCount();
        Device().ClearDraws();
        state.Update(true);
        EXPECT_EQ(5, map.GetProvinceColorMode());
        EXPECT_EQ(4, map.GetMapMode());
        EXPECT_EQ(frames + 1, m_graphics->GetFrameCount());
        const size_t draws = Device().GetDraws().size();
        EXPECT_GT(draws, 0u);
        // The view follows the camera control.
        EXPECT_EQ(state.GetCameraControl().GetCamera().GetEye(), state.GetView().GetCamera().GetEye());

        // While the device is lost nothing is drawn; after the reset the same frame is drawn again.
        Device().LoseDevice();
        Device().ClearDraws();
        state.Update(true);
        state.Update(true);
        EXPECT_TRUE(Device().GetDraws().empty());
        state.Update(true);
        EXPECT_EQ(draws, Device().GetDraws().size());
        EXPECT_NE(nullptr, map.GetTextures().GetProvinceColorTexture());
        EXPECT_TRUE(m_fatal.empty());
    }
    // The state's destruction takes its camera back.
    EXPECT_EQ(nullptr, map.GetCamera());
}

// The water and the rivers move by the state's clock while a game has started; before (or without
// anyone to ask) the time stays 0, and once the state goes the renderer has no time source.
TEST_F(MapViewStateTest, TheWaterTimeIsTheStatesClockOnceAGameHasStarted) {
    CGraphicalMap map(*m_graphics, *m_map);
    bool started = false;
    {
        CMapViewState state(*m_graphics, map);
        state.SetFrameSeconds(0.25f);
        state.Init();
        state.Update(true);
        EXPECT_EQ(0.0f, map.GetRenderer().GetTimeValue());
        state.SetGameStartedQuery([&started] { return started; });
        state.Update(true);
        EXPECT_EQ(0.0f, map.GetRenderer().GetTimeValue());
        started = true;
        EXPECT_EQ(0.5f, map.GetRenderer().GetTimeValue());
        state.Update(true);
        EXPECT_EQ(0.75f, map.GetRenderer().GetTimeValue());
        EXPECT_DOUBLE_EQ(0.75, state.GetClockSeconds());
    }
    EXPECT_EQ(0.0f, map.GetRenderer().GetTimeValue());
}

// A frame draws the terrain, then the strait, the sky, then the post-processing of draw_postfx and
// draw_bloom: the frame copy comes after every map draw and the restore pass is the frame's last draw.
TEST_F(MapViewStateTest, PostProcessingEndsTheFrameUnderItsTwoSwitches) {
    CMapRenderingOptions& options = CGameSettings::GetInstance()->GetMapRenderingOptions();
    const CMapRenderingOptions saved = options;
    CGraphicalMap map(*m_graphics, *m_map);
    map.LoadProvincePositions();
    CMapViewState state(*m_graphics, map);
    state.SetFrameSeconds(1.0f / 60.0f);
    state.Init();
    state.GetCameraControl().JumpTo(CVector3(167.0f, 260.0f, 132.0f));
    struct SCase {
        bool postfx, bloom;
        std::vector<std::string> after;  // the techniques after the strait's draw
    };
    const SCase cases[] = {{true, true, {"Sky", "Downsample", "Bloom", "RestoreSceneBloom"}},
                           {true, false, {"Sky", "RestoreScene"}},
                           {false, true, {"Sky"}},
                           {true, true, {"Sky", "Downsample", "Bloom", "RestoreSceneBloom"}}};
    for (const SCase& c : cases) {
        options.SetOption(CMapRenderingOptions::DRAW_POSTFX, c.postfx);
        options.SetOption(CMapRenderingOptions::DRAW_BLOOM, c.bloom);
        Device().ClearDraws();
        state.Update(true);
        std::vector<std::string> techniques;
        for (const platform::SRecordedDraw& draw : Device().GetDraws()) techniques.push_back(draw.technique);
        const auto strait = std::find(techniques.begin(), techniques.end(), "strait");
        ASSERT_NE(techniques.end(), strait) << c.postfx << c.bloom;
        EXPECT_LT(0, strait - techniques.begin()) << "the terrain comes first";
        EXPECT_EQ(c.after, std::vector<std::string>(strait + 1, techniques.end())) << c.postfx << c.bloom;
        // One copy of the frame, after the map's draws, while postfx is on.
        const size_t copies = c.postfx ? 1 : 0;
        ASSERT_EQ(copies, Device().GetStretches().size()) << c.postfx << c.bloom;
        if (copies) {
            EXPECT_EQ(static_cast<size_t>(strait - techniques.begin() + 2),
                      Device().GetStretches()[0].drawsBefore);
        }
    }
    EXPECT_EQ(map.GetPostProcess().GetBloomTexture(),
              map.GetPostProcess().GetPostEffect()->GetTextureParameter("tex1"));
    EXPECT_TRUE(m_fatal.empty());
    options = saved;
}

}  // namespace

// The colouring keys pair their label modes as the in-game screen's map mode buttons do.
TEST(MapViewStateLabelModeTest, ColouringTypesPairTheirLabelModes) {
    const int32_t pairs[][2] = {{0, 4}, {1, 0}, {2, 4}, {3, 1},  {4, 2},
                                {5, 4}, {6, 4}, {7, 4}, {18, 3}, {19, 4}};
    for (const auto& pair : pairs)
        EXPECT_EQ(pair[1], CMapViewState::LabelModeForColoring(pair[0])) << pair[0];
}
