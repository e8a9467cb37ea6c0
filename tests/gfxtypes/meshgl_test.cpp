// Meshes on OpenGL (a virtual display under xvfb-run): a lit mesh is brighter on its face to the light,
// also by its specular highlight alone,
// fixed-function (the built-in program's lighting with its specular highlight) and through the sample
// mesh effect; the sample world's model effects compile. Skipped without a display; under the xvfb-run
// test (BRENNAGARD_REQUIRE_GL set) a device that cannot be made fails instead.
#include <gtest/gtest.h>

#ifdef BRENNAGARD_WITH_OPENGL

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/gfxtypes/meshtype.h"
#include "brennagardlib/graphics/effecthandler.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/light.h"
#include "brennagardlib/graphics/scene.h"
#include "brennagardlib/graphics/sceneobject3d.h"
#include "brennagardlib/platform/renderdevice.h"
#include "tests/support/gltestwindow.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/texturefiles.h"

namespace {

using namespace platform;

constexpr int kSize = 256;

// Two quads side by side at z = 0 facing the camera at z = -5: the left one's normal points back at the
// camera (towards a light shining along +z), the right one's points up (a grazing light).
const char* const TWO_QUADS_X = R"(xof 0303txt 0032
Mesh Quads {
  8;
  -1.2;-0.5;0;, -1.2;0.5;0;, -0.2;0.5;0;, -0.2;-0.5;0;,
  0.2;-0.5;0;, 0.2;0.5;0;, 1.2;0.5;0;, 1.2;-0.5;0;;
  2;
  4;0,1,2,3;,
  4;4,5,6,7;;
  MeshNormals { 2; 0;0;-1;, 0;1;0;; 2; 4;0,0,0,0;, 4;1,1,1,1;; }
  MeshTextureCoords { 8; 0;1;, 0;0;, 1;0;, 1;1;, 0;1;, 0;0;, 1;0;, 1;1;; }
  MeshMaterialList {
    1; 2; 0, 0;;
    Material Paint { DIFFUSE;; 16; 0.5;0.5;0.5;; 0;0;0;; TextureFilename { "white_color.tga"; } }
  }
})";

std::string EngineEffect(const char* file) {
    return std::string(BRENNAGARD_SOURCE_DIR) + "/data/gfx/FX/" + file;
}

uint32_t Brightness(uint32_t argb) { return ((argb >> 16) & 0xFF) + ((argb >> 8) & 0xFF) + (argb & 0xFF); }

TEST(MeshGlTest, ALitMeshIsBrighterOnItsFaceToTheLight) {
    CGlTestWindow glWindow;
    const std::string closed = glWindow.Open("GlMesh", "GL mesh", kSize, kSize);
    if (!closed.empty()) GL_TEST_SKIP_OR_FAIL(closed);
    const std::filesystem::path directory = std::filesystem::temp_directory_path() / "meshgl_test";
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    const std::string white = texturefiles::TgaHeader(2, 2, 2, 32, false) + std::string(16, '\xFF');
    std::ofstream(directory / "white_color.tga", std::ios::binary) << white;
    // A flat normal map: (128, 128, 255) as BGRA.
    std::string flat = texturefiles::TgaHeader(2, 2, 2, 32, false);
    for (int i = 0; i < 4; ++i) flat += std::string("\xFF\x80\x80\xFF", 4);
    std::ofstream(directory / "white_normal.tga", std::ios::binary) << flat;
    CSystem::SetInstance(new CWinSystem);
    std::vector<SLogLine> lines;
    SetLogSink(new CLineSink(&lines));
    struct SRelease {
        ~SRelease() {
            SetLogSink(nullptr);
            CSystem::ReleaseInstance();
        }
    } release;
    CGraphicsSettings settings;
    settings.Read(*TextParser("size={ x=256 y=256 } fullScreen=no vsync=no"));
    CGraphics graphics(glWindow.Get(), settings, CreateRenderSystem(ERenderBackend::OpenGl));
    if (!graphics.HasDevice() || graphics.GetDevice()->GetBackend() != ERenderBackend::OpenGl)
        GL_TEST_SKIP_OR_FAIL("no OpenGL 3.3 core device on this display");

    // The sample world's model effects compile on the device.
    for (const char* effect : {"mesh.fx", "specular.fx", "water.fx"}) {
        CEffectHandler& effects = graphics.GetEffectHandler();
        EXPECT_NE(effects.GetEffect(effects.LoadEffect(EngineEffect(effect), effect, graphics.GetDevice())),
                  nullptr)
            << effect << ": " << (lines.empty() ? "" : lines.back().m_text);
    }

    CViewport* viewport =
        graphics.CreateViewport(0, kSize | (kSize << 16), CVector3(0, 0, -5), CVector3(0, 0, 0),
                                CVector3(0, 1, 0), 0, 0.8f, 1.0f, 0.1f, 50.0f, false);
    const std::string xFile = (directory / "quads.x").string();
    // A white material, and a dark one whose lit face is bright only by its specular highlight.
    for (const bool dark : {false, true})
        for (const std::string& effect :
             {std::string(), "effectFile = \"" + EngineEffect("mesh.fx") + "\""}) {
            std::string text = TWO_QUADS_X;
            text.replace(text.find("DIFFUSE"), 7, dark ? "0.2;0.2;0.2;1" : "1;1;1;1");
            std::ofstream(xFile) << text;
            CMeshType type(&graphics);
            type.Read(*TextParser("name = \"quads\" xFile = \"" + xFile + "\" " + effect + " }"));
            type.LoadIfPhase(graphics, 0);
            type.RegisterObjectType(graphics);
            CScene scene;
            CLight* light = new CLight;
            light->SetType(LIGHT_DIRECTIONAL);
            light->SetDiffuse(1.0f, 1.0f, 1.0f, 1.0f);
            light->SetAmbient(0.1f, 0.1f, 0.1f, 1.0f);
            light->SetSpecular(1.0f, 1.0f, 1.0f, 1.0f);
            light->SetDirection(0.0f, 0.0f, 1.0f);
            light->Show();
            scene.AddLight(light);
            CSceneObject3D* object = type.CreateObject();
            object->Show();
            scene.Add(object);
            scene.Enqueue(object);
            graphics.BeginScene(true);
            graphics.RenderScene(viewport, &scene, false);
            graphics.EndScene();
            uint32_t lit = 0, grazed = 0, outside = 0;
            ASSERT_EQ(graphics.GetDevice()->ReadPixels(86, 128, 1, 1, &lit), RENDER_OK);
            ASSERT_EQ(graphics.GetDevice()->ReadPixels(170, 128, 1, 1, &grazed), RENDER_OK);
            ASSERT_EQ(graphics.GetDevice()->ReadPixels(128, 20, 1, 1, &outside), RENDER_OK);
            EXPECT_GT(Brightness(lit), dark ? 450u : 600u) << std::hex << lit << " " << effect;
            EXPECT_GT(Brightness(grazed), 0u) << "the ambient light: " << effect;
            EXPECT_LT(Brightness(grazed), 200u) << std::hex << grazed << " " << effect;
            EXPECT_EQ(Brightness(outside), 0u);
            scene.ClearLights();
            delete light;
            scene.DeleteAll();
            type.UnloadIfPhase(graphics, 0);
        }
    graphics.DestroyViewport(viewport);
    std::filesystem::remove_all(directory);
}

}  // namespace

#endif  // BRENNAGARD_WITH_OPENGL
