// An animated actor on OpenGL (a virtual display under xvfb-run): the sample soldier's batch drawn at two
// times of its idle motion differs around the arm that the motion sways, through the bone palette that
// the skinning effect finds by its semantic. Skipped without a display; under the xvfb-run test
// (BRENNAGARD_REQUIRE_GL set) a device that cannot be made fails instead.
#include <gtest/gtest.h>

#ifdef BRENNAGARD_WITH_OPENGL

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "brennagardlib/animkit/kitactor.h"
#include "brennagardlib/animkit/kitactorinstance.h"
#include "brennagardlib/core/bitmap.h"
#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/graphics/gfxmath.h"
#include "brennagardlib/graphics/scene.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/platform/renderdevice.h"
#include "source/mapgraphics/emfxactortype.h"
#include "source/mapgraphics/emfxanimatedactorobject.h"
#include "source/mapgraphics/emfxanimatedbatches.h"
#include "source/mapgraphics/gamegraphics.h"
#include "tests/support/gltestwindow.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

using namespace platform;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// The pixels within the square of the half size around (x, y) whose colour differs between the shots.
int32_t DifferingPixelsAround(const CBitmap& a, const CBitmap& b, int32_t x, int32_t y, int32_t half) {
    int32_t count = 0;
    for (int32_t py = std::max(0, y - half); py < std::min(kHeight, y + half); ++py) {
        for (int32_t px = std::max(0, x - half); px < std::min(kWidth, x + half); ++px) {
            const uint8_t* p = a.GetPixels() + py * a.GetRowSize() + px * 3;
            const uint8_t* q = b.GetPixels() + py * b.GetRowSize() + px * 3;
            count += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24 ? 1 : 0;
        }
    }
    return count;
}

// The sample's actor, motions and textures by their data paths, with a system object to find files,
// for the test's time.
struct SDataFolder {
    SDataFolder() : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(BRENNAGARD_SOURCE_DIR "/data");
        CSystem::SetInstance(new CWinSystem);
    }
    ~SDataFolder() {
        CSystem::ReleaseInstance();
        SetLogSink(nullptr);
        std::filesystem::current_path(previous);
    }
    std::filesystem::path previous;
};

TEST(ActorGlTest, TheIdleMotionMovesTheArmInTheDrawnBatch) {
    CGlTestWindow glWindow;
    const std::string closed = glWindow.Open("ActorGl", "Actor", kWidth, kHeight);
    if (!closed.empty()) GL_TEST_SKIP_OR_FAIL(closed);
    SDataFolder folder;
    // The loading lines stay out of the test output.
    std::vector<SLogLine> lines;
    SetLogSink(new CLineSink(&lines));
    {
        CGraphicsSettings settings;
        settings.Read(*TextParser("size={ x=1024 y=768 } fullScreen=no vsync=no"));
        CGameGraphics graphics(glWindow.Get(), settings, CreateRenderSystem(ERenderBackend::OpenGl));
        if (!graphics.HasDevice() || graphics.GetDevice()->GetBackend() != ERenderBackend::OpenGl) {
            GL_TEST_SKIP_OR_FAIL("no OpenGL 3.3 core device on this display");
        }
        CEMFXActorType type(&graphics);
        type.Read(
            *TextParser("name = \"soldier\" scale = 1 actorfile = \"gfx\\models\\soldier.xac\" "
                        "idle = \"gfx\\models\\idle.xsm\" effectFile = \"gfx\\FX\\avatarskinned.fx\" }"));
        ASSERT_TRUE(type.LoadIfPhase(graphics, 0));
        ASSERT_FALSE(type.GetBindings().empty());
        ASSERT_NE(type.GetBindings()[0]->m_parameters[ACTOR_BONES], nullptr);
        std::unique_ptr<CEMFXAnimatedActorObject> soldier(
            dynamic_cast<CEMFXAnimatedActorObject*>(type.CreateObject()));
        ASSERT_NE(soldier, nullptr);
        soldier->Show();
        soldier->PushTransform();
        CViewport* viewport =
            graphics.CreateViewport(0, static_cast<uint32_t>(kWidth) | (static_cast<uint32_t>(kHeight) << 16),
                                    CVector3(0.3f, 1.4f, -5.0f), CVector3(0.3f, 1.4f, 0.0f),
                                    CVector3(0, 1, 0), 0, 0.8f, 1024.0f / 768.0f, 0.1f, 100.0f, true);
        viewport->GetCamera().UpdateViewProjection();
        viewport->GetCamera().UpdateFrustum();
        CScene scene;
        auto shoot = [&](float seconds) {
            soldier->GetKitInstance().Update(seconds);
            soldier->FillBonePalettes();
            ClearAnimatedActorBatches(graphics);
            soldier->QueueForBatch();
            graphics.BeginScene(true);
            graphics.DrawScene3D(viewport, &scene);
            graphics.EndScene();
            return std::unique_ptr<CBitmap>(graphics.CaptureBackBuffer());
        };
        const std::unique_ptr<CBitmap> start = shoot(0.0f);
        const std::unique_ptr<CBitmap> later = shoot(1.0f);
        ASSERT_TRUE(start && later);
        // Where the arm's bone stands on the screen half-way through the two poses.
        const int32_t arm = soldier->GetKitInstance().GetActor().FindNode("arm_r");
        ASSERT_GE(arm, 0);
        const float* global = soldier->GetKitInstance().GetGlobalMatrix(static_cast<uint32_t>(arm)).m;
        CVector3 screen;
        Vec3TransformCoord(screen, CVector3(global[12] + 0.25f, global[13], global[14]),
                           viewport->GetCamera().GetViewProjection());
        const int32_t x = static_cast<int32_t>((screen.x + 1.0f) * kWidth / 2.0f);
        const int32_t y = static_cast<int32_t>((1.0f - screen.y) * kHeight / 2.0f);
        // The sway changes pixels around the arm.
        EXPECT_GT(DifferingPixelsAround(*start, *later, x, y, 60), 20) << x << "," << y;
        // Far from the figure nothing changes.
        EXPECT_EQ(DifferingPixelsAround(*start, *later, 60, 60, 50), 0);
        ClearAnimatedActorBatches(graphics);
        soldier.reset();
        graphics.DestroyViewport(viewport);
    }
}

}  // namespace

#endif  // BRENNAGARD_WITH_OPENGL
