// The map's post-processing on the null device: the copy and the passes under draw_postfx and
// draw_bloom, the targets' sizes (also after the view is resized), and device loss and reset.
#include "source/mapgraphics/mappostprocess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/maprenderingoptions.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/platform/renderresource.h"
#include "source/mapgraphics/mapfatal.h"
#include "tests/mapgraphics/mapnullgraphicstest.h"

namespace {

using platform::CRenderTexture;
using platform::SRecordedDraw;

class MapPostProcessTest : public MapNullGraphicsTest {
protected:
    void SetUp() override {
        MapNullGraphicsTest::SetUp();
        m_post = std::make_unique<CMapPostProcess>(*m_graphics);
    }
    void TearDown() override {
        m_post.reset();
        MapNullGraphicsTest::TearDown();
    }
    void Switch(bool postfx, bool bloom) {
        Options().SetOption(CMapRenderingOptions::DRAW_POSTFX, postfx);
        Options().SetOption(CMapRenderingOptions::DRAW_BLOOM, bloom);
    }
    // One frame's post-processing inside a scene, as the map runs it; the device's records start empty.
    void RenderFrame(uint32_t width = 640, uint32_t height = 480) {
        CViewport view(width, height);
        Device().ClearDraws();
        platform::SRenderViewport viewport;
        Device().GetViewport(viewport);
        m_viewportWidth = viewport.width;
        m_graphics->BeginScene(true);
        m_post->Render(view);
        EXPECT_TRUE(Device().IsInScene()) << "the scene goes on after the post-processing";
        m_graphics->EndScene();
    }
    std::vector<std::string> Techniques() const {
        std::vector<std::string> techniques;
        for (const SRecordedDraw& draw : Device().GetDraws()) techniques.push_back(draw.technique);
        return techniques;
    }

    std::unique_ptr<CMapPostProcess> m_post;
    uint32_t m_viewportWidth = 0;
};

TEST_F(MapPostProcessTest, PassesFollowTheTwoSwitches) {
    struct SCase {
        bool postfx, bloom;
        std::vector<std::string> techniques;
    };
    const SCase cases[] = {
        {false, false, {}},
        {false, true, {}},
        {true, false, {"RestoreScene"}},
        {true, true, {"Downsample", "Bloom", "RestoreSceneBloom"}},
    };
    for (const SCase& c : cases) {
        Switch(c.postfx, c.bloom);
        RenderFrame();
        EXPECT_EQ(Techniques(), c.techniques) << c.postfx << c.bloom;
        EXPECT_EQ(Device().GetStretches().size(), c.postfx ? 1u : 0u) << c.postfx << c.bloom;
    }
    EXPECT_TRUE(m_fatal.empty());
}

TEST_F(MapPostProcessTest, NothingIsMadeWhilePostProcessingIsOff) {
    Switch(false, true);
    const uint32_t live = Device().GetLiveResourceCount();
    RenderFrame();
    EXPECT_EQ(m_post->GetSceneCopy(), nullptr);
    EXPECT_EQ(m_post->GetBloomTexture(), nullptr);
    EXPECT_EQ(Device().GetLiveResourceCount(), live);
}

TEST_F(MapPostProcessTest, TheBloomRunsAtHalfSizeBetweenTheCopyAndTheRestore) {
    Switch(true, true);
    RenderFrame(640, 480);
    const auto& stretches = Device().GetStretches();
    const auto& draws = Device().GetDraws();
    ASSERT_EQ(stretches.size(), 1u);
    ASSERT_EQ(draws.size(), 3u);
    // The whole back buffer into the copy, unfiltered, outside the scene and before any draw.
    EXPECT_FALSE(stretches[0].inScene);
    EXPECT_EQ(stretches[0].drawsBefore, 0u);
    EXPECT_EQ(stretches[0].targetRect.right, 640);
    EXPECT_EQ(stretches[0].filter, platform::TEXF_NONE);
    for (const SRecordedDraw& draw : draws) {
        // One triangle of three 4-byte vertices from memory, SHORT2 positions.
        EXPECT_TRUE(draw.fromMemory);
        EXPECT_EQ(draw.primitiveCount, 1u);
        EXPECT_EQ(draw.stride, 4u);
        EXPECT_EQ(draw.declaration, m_post->GetPostEffectDeclaration());
    }
    EXPECT_EQ(draws[0].targetWidth, 320u);
    EXPECT_EQ(draws[0].targetHeight, 240u);
    EXPECT_NE(draws[0].renderTarget, nullptr);
    EXPECT_NE(draws[1].renderTarget, draws[0].renderTarget);
    EXPECT_EQ(draws[2].renderTarget, nullptr);  // the back buffer
    platform::CRenderEffect* effect = m_post->GetPostEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetTextureParameter("tex0"), m_post->GetSceneCopy());
    EXPECT_EQ(effect->GetTextureParameter("tex1"), m_post->GetBloomTexture());
    float axis[3] = {}, bloom[2] = {};
    effect->GetFloats("vHalfPixelOffset_Axis", axis, 3);
    effect->GetFloats("vHalfPixelOffsetBloom", bloom, 2);
    EXPECT_FLOAT_EQ(axis[0], 0.5f / 640);
    EXPECT_FLOAT_EQ(axis[1], 0.5f / 480);
    EXPECT_FLOAT_EQ(axis[2], 0.0f);
    EXPECT_FLOAT_EQ(bloom[0], 0.5f / 320);
    // The viewport the frame drew with is back for whatever it draws next.
    platform::SRenderViewport viewport;
    Device().GetViewport(viewport);
    EXPECT_EQ(viewport.width, m_viewportWidth);

    // Bloom off during play: the restore has no second texture.
    Switch(true, false);
    RenderFrame(640, 480);
    EXPECT_EQ(effect->GetTextureParameter("tex1"), nullptr);
}

TEST_F(MapPostProcessTest, HalfSizeAndCopyFollowAResizedView) {
    Switch(true, true);
    struct SCase {
        uint32_t width, height, halfWidth, halfHeight;
    };
    // An odd width rounds down; a smaller view after a larger one gets smaller targets.
    const SCase cases[] = {{1025, 768, 512, 384}, {800, 600, 400, 300}, {640, 481, 320, 240}};
    for (const SCase& c : cases) {
        RenderFrame(c.width, c.height);
        EXPECT_EQ(m_post->GetHalfWidth(), c.halfWidth);
        EXPECT_EQ(m_post->GetHalfHeight(), c.halfHeight);
        platform::SResourceDesc copy, bloom;
        ASSERT_NE(m_post->GetSceneCopy(), nullptr);
        m_post->GetSceneCopy()->GetLevelDesc(0, copy);
        m_post->GetBloomTexture()->GetLevelDesc(0, bloom);
        EXPECT_EQ(copy.width, c.width);
        EXPECT_EQ(copy.height, c.height);
        EXPECT_EQ(bloom.width, c.halfWidth);
        EXPECT_EQ(bloom.height, c.halfHeight);
        ASSERT_FALSE(Device().GetDraws().empty());
        EXPECT_EQ(Device().GetDraws()[0].targetWidth, c.halfWidth);
    }
}

TEST_F(MapPostProcessTest, DeviceLossDropsTheResourcesAndTheNextFrameMakesThemAgain) {
    Switch(true, true);
    const uint32_t before = Device().GetLiveResourceCount();
    RenderFrame();
    ASSERT_NE(m_post->GetBloomTexture(), nullptr);
    m_post->OnLostDevice();
    EXPECT_EQ(m_post->GetSceneCopy(), nullptr);
    EXPECT_EQ(m_post->GetDownsampleTexture(), nullptr);
    EXPECT_EQ(m_post->GetBloomTexture(), nullptr);
    EXPECT_EQ(m_post->GetPostEffectDeclaration(), nullptr);
    EXPECT_EQ(m_post->GetMapNameDeclaration(), nullptr);
    // Everything it made is gone: only the two declarations are missing from the count before.
    EXPECT_EQ(Device().GetLiveResourceCount(), before - 2);

    // The graphics object's own loss and reset run both sides.
    Device().LoseDevice();
    m_graphics->CheckDevice();
    m_graphics->CheckDevice();
    EXPECT_NE(m_post->GetPostEffectDeclaration(), nullptr);
    EXPECT_NE(m_post->GetMapNameDeclaration(), nullptr);
    EXPECT_NE(m_post->GetMapNameEffect(), nullptr);
    RenderFrame();
    EXPECT_EQ(Techniques(), (std::vector<std::string>{"Downsample", "Bloom", "RestoreSceneBloom"}));
    EXPECT_NE(m_post->GetBloomTexture(), nullptr);
    EXPECT_TRUE(m_fatal.empty());
}

}  // namespace
