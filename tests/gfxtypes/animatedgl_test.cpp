// An animated model on OpenGL (a virtual display under xvfb-run): the frame shown later in its playback
// covers other pixels than frame 0. Skipped without a display; under the xvfb-run test a device that
// cannot be made fails instead.
#include <gtest/gtest.h>

#ifdef BRENNAGARD_WITH_OPENGL

#include <filesystem>
#include <fstream>
#include <memory>

#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/gfxtypes/animatedmeshobject.h"
#include "brennagardlib/gfxtypes/animatedmeshtype.h"
#include "brennagardlib/gfxtypes/animatedobject.h"
#include "brennagardlib/gfxtypes/animatedtype.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/matrix44.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/window.h"
#include "tests/support/gltestwindow.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/texturefiles.h"

namespace {

using namespace platform;

constexpr int kWidth = 256;
constexpr int kHeight = 256;

double g_now = 0.0;
double TestClock() { return g_now; }

// Draws the object alone in a new frame, unlit, both faces, with positions in clip space over the whole
// window, and answers the colour of the pixel (ARGB).
uint32_t DrawInClipSpace(CGraphics& graphics, CSceneObject& object, uint32_t x, uint32_t y) {
    CRenderDevice* device = graphics.GetDevice();
    graphics.BeginScene(true);
    graphics.SetDefaultRenderStates();
    device->SetRenderState(RS_LIGHTING, 0);
    device->SetRenderState(RS_CULLMODE, CULL_NONE);
    SRenderViewport viewport;
    viewport.width = kWidth;
    viewport.height = kHeight;
    device->SetViewport(viewport);
    const CMatrix44 identity;
    device->SetTransform(TS_VIEW, &identity.m[0][0]);
    device->SetTransform(TS_PROJECTION, &identity.m[0][0]);
    object.Draw(&graphics, device, object.GetWorldMatrix(), 0.0f, 0, 0);
    graphics.EndScene();
    uint32_t argb = 0;
    EXPECT_EQ(device->ReadPixels(x, y, 1, 1, &argb), RENDER_OK);
    return argb;
}

// A quad in clip space, drawn mirrored in x: frame 0 covers the left half of the screen, frame 1 the right.
std::string FrameBlock(float left, float right) {
    auto vertex = [](float x, float y, float u, float v) {
        return std::to_string(x) + " " + std::to_string(y) + " 0.5 0 0 0 -1 " + std::to_string(u) + " " +
               std::to_string(v) + "  ";
    };
    return "frame = { noOfTriangles = 2 indices = { 0 1 2 0 2 3 } vertices = { " +
           vertex(-left, -0.5f, 0, 0) + vertex(-right, -0.5f, 1, 0) + vertex(-right, 0.5f, 1, 1) +
           vertex(-left, 0.5f, 0, 1) + "} }\n";
}

TEST(AnimatedGlTest, AModelShowingALaterFrameCoversOtherPixels) {
    CGlTestWindow glWindow;
    const std::string closed = glWindow.Open("GlAnimated", "GL animated model", kWidth, kHeight);
    if (!closed.empty()) GL_TEST_SKIP_OR_FAIL(closed);
    const std::filesystem::path directory = std::filesystem::temp_directory_path() / "animatedgl_test";
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    CSystem::SetInstance(new CWinSystem);
    struct SRelease {
        ~SRelease() {
            CSystem::ReleaseInstance();
            CAnimatedObject::SetClock(nullptr);
        }
    } release;
    CAnimatedObject::SetClock(&TestClock);
    {
        CGraphicsSettings settings;
        settings.Read(*TextParser("size={ x=256 y=256 } fullScreen=no vsync=no"));
        CGraphics graphics(glWindow.Get(), settings, CreateRenderSystem(ERenderBackend::OpenGl));
        if (!graphics.HasDevice() || graphics.GetDevice()->GetBackend() != ERenderBackend::OpenGl) {
            GL_TEST_SKIP_OR_FAIL("no OpenGL 3.3 core device on this display");
        }
        // A red texture of 4 x 4.
        std::string texture = texturefiles::DdsHeader(4, 4, 0, "");
        for (int i = 0; i < 16; ++i) texture += std::string("\x00\x00\xFF\xFF", 4);
        std::ofstream(directory / "red.dds", std::ios::binary) << texture;
        std::ofstream(directory / "model.mrda", std::ios::binary)
            << "speed = 1 textureFile = \"" + (directory / "red.dds").string() + "\"\n" +
                   FrameBlock(-0.9f, -0.1f) + FrameBlock(0.1f, 0.9f);
        CAnimatedType type(&graphics);
        type.Read(*TextParser("name = \"model\" xFile = \"" + (directory / "model.mrda").string() + "\" }"));
        type.LoadIfPhase(graphics, 0);
        std::unique_ptr<CAnimatedObject> object(static_cast<CAnimatedObject*>(type.CreateObject()));
        object->Show();
        ASSERT_NE(object->GetTexture(), nullptr);
        ASSERT_NE(type.GetVertexBuffer(), nullptr);
        auto redAt = [&](double now, int x) {
            g_now = now - object->GetPhase() + 0.5;
            graphics.Present();
            const uint32_t argb = DrawInClipSpace(graphics, *object, static_cast<uint32_t>(x), kHeight / 2);
            return ((argb >> 16) & 0xFF) > 200 && ((argb >> 8) & 0xFF) < 60;
        };
        // Frame 0: the left half is red, the right is not; frame 1 the other way round.
        EXPECT_TRUE(redAt(0.0, kWidth / 4));
        EXPECT_FALSE(redAt(0.0, kWidth * 3 / 4));
        EXPECT_TRUE(redAt(1.0, kWidth * 3 / 4));
        EXPECT_FALSE(redAt(1.0, kWidth / 4));
        object->Hide();
    }
    std::filesystem::remove_all(directory);
}

// A skinned strip in clip space: the lower quad follows Hip, the upper Knee, which the only set moves
// 0.6 to the right over a second.
const char* const kSkinnedStrip =
    "xof 0303txt 0032\n"
    "AnimTicksPerSecond { 10; }\n"
    "Frame Root { Frame Hip { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n"
    "  Frame Knee { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; } } }\n"
    " Mesh Strip { 6; -0.2;-0.8;0.5;, 0.2;-0.8;0.5;, -0.2;0;0.5;, 0.2;0;0.5;, -0.2;0.8;0.5;, 0.2;0.8;0.5;;\n"
    "  4; 3;0,1,2;, 3;1,3,2;, 3;2,3,4;, 3;3,5,4;;\n"
    "  SkinWeights { \"Hip\"; 4; 0, 1, 2, 3; 1.0, 1.0, 0.5, 0.5; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n"
    "  SkinWeights { \"Knee\"; 4; 2, 3, 4, 5; 0.5, 0.5, 1.0, 1.0; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; } } "
    "}\n"
    "AnimationSet bend { Animation { { Knee } AnimationKey { 2; 2; 0; 3; 0, 0, 0;;, 10; 3; 0.6, 0, 0;;; } } "
    "}\n";

TEST(AnimatedGlTest, TheProgramBlendsASkinByItsBonesWorldMatrices) {
    CGlTestWindow glWindow;
    const std::string closed = glWindow.Open("GlSkinned", "GL skinned mesh", kWidth, kHeight);
    if (!closed.empty()) GL_TEST_SKIP_OR_FAIL(closed);
    const std::filesystem::path directory = std::filesystem::temp_directory_path() / "animatedgl_skin_test";
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    CSystem::SetInstance(new CWinSystem);
    struct SRelease {
        ~SRelease() { CSystem::ReleaseInstance(); }
    } release;
    {
        CGraphicsSettings settings;
        settings.Read(*TextParser("size={ x=256 y=256 } fullScreen=no vsync=no"));
        CGraphics graphics(glWindow.Get(), settings, CreateRenderSystem(ERenderBackend::OpenGl));
        if (!graphics.HasDevice() || graphics.GetDevice()->GetBackend() != ERenderBackend::OpenGl) {
            GL_TEST_SKIP_OR_FAIL("no OpenGL 3.3 core device on this display");
        }
        std::ofstream(directory / "strip.x", std::ios::binary) << kSkinnedStrip;
        CAnimatedMeshType type(&graphics);
        type.Read(*TextParser("name = \"strip\" xFile = \"" + (directory / "strip.x").string() + "\" }"));
        type.LoadIfPhase(graphics, 0);
        ASSERT_TRUE(type.IsSkinned());
        ASSERT_FALSE(type.IsSoftwareSkinning());
        std::unique_ptr<CAnimatedMeshObject> object(static_cast<CAnimatedMeshObject*>(type.CreateObject()));
        // Whether the pixel at the clip-space point is lit after drawing at the time.
        auto litAt = [&](float time, float x, float y) {
            object->SetTime(time);
            const uint32_t argb =
                DrawInClipSpace(graphics, *object, static_cast<uint32_t>((x + 1.0f) / 2.0f * kWidth),
                                static_cast<uint32_t>((1.0f - y) / 2.0f * kHeight));
            return ((argb >> 8) & 0xFF) > 200;
        };
        // In the bind pose the strip stands in the middle; a second later its top has moved right.
        EXPECT_TRUE(litAt(0.0f, 0.0f, 0.7f));
        EXPECT_FALSE(litAt(0.0f, 0.6f, 0.7f));
        EXPECT_TRUE(litAt(0.0f, 0.0f, -0.5f));
        EXPECT_TRUE(litAt(0.999f, 0.6f, 0.7f));
        EXPECT_FALSE(litAt(0.999f, 0.0f, 0.7f));
        EXPECT_TRUE(litAt(0.999f, 0.0f, -0.5f));
    }
    std::filesystem::remove_all(directory);
}

}  // namespace

#endif
