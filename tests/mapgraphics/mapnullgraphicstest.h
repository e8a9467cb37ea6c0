// A graphics object on the null back end for the map's drawing tests: the working directory is the
// sample world's data folder, the map rendering options come back after each test, and a fatal map error
// is recorded instead of ending the program.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/maprenderingoptions.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/effecthandler.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/vector3.h"
#include "brennagardlib/graphics/viewport.h"
#include "source/mapgraphics/mapfatal.h"
#include "tests/graphics/nullgraphics.h"

class MapNullGraphicsTest : public NullGraphicsTest {
protected:
    void SetUp() override {
        NullGraphicsTest::SetUp();
        m_previousDir = std::filesystem::current_path();
        std::filesystem::current_path(BRENNAGARD_SOURCE_DIR "/data");
        m_savedOptions = Options();
        // The texture cache asks the system object whether a file exists.
        CSystem::SetInstance(new CWinSystem);
        SetMapFatalHandler([this](const std::string& text) { m_fatal.push_back(text); });
        Create();
    }
    // Derived fixtures drop their map objects first.
    void TearDown() override {
        SetMapFatalHandler(nullptr);
        Options() = m_savedOptions;
        std::filesystem::current_path(m_previousDir);
        NullGraphicsTest::TearDown();
        CSystem::ReleaseInstance();
    }
    // A 640 x 480 view looking straight down from the height onto (x, z), north up.
    static std::unique_ptr<CViewport> MakeTopView(float x, float height, float z) {
        auto view = std::make_unique<CViewport>(640, 480);
        CCamera& camera = view->GetCamera();
        camera.SetEye(CVector3(x, height, z));
        camera.SetTarget(CVector3(x, 0.0f, z));
        camera.SetUp(CVector3(0.0f, 0.0f, 1.0f));
        camera.UpdateViewProjection();
        camera.UpdateFrustum();
        return view;
    }
    // A terrain effect whose water reads the underwater image (tex5), as a modder's may: the sample one with
    // its water tinted by the image, loaded under the terrain effect's name before the renderer looks.
    void UseWaterReadingTheUnderwaterImage() {
        std::ifstream in("gfx/FX/mrdmap.fx", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string tint = "vec3(0.08, 0.2, 0.42), 0.35), 0.7);";
        const size_t at = text.find(tint);
        ASSERT_NE(at, std::string::npos) << "the sample water's last line changed";
        text.replace(at, tint.size(), "texture(tex5, vMapUV).rgb, 0.35), 0.7);");
        // Each test process writes its own file: tests run side by side, and one truncating the file while
        // another reads it would hand the reader an empty effect.
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() /
            ("water_reads_tex5_" + std::to_string(static_cast<long>(::getpid())) + ".fx");
        std::ofstream(path, std::ios::binary) << text;
        m_graphics->GetEffectHandler().LoadEffect(path.string(), "TerrainShader", m_graphics->GetDevice());
        std::filesystem::remove(path);
        ASSERT_NE(m_graphics->GetEffectHandler().FindEffect("TerrainShader"), nullptr);
    }
    static CMapRenderingOptions& Options() { return CGameSettings::GetInstance()->GetMapRenderingOptions(); }

    std::filesystem::path m_previousDir;
    CMapRenderingOptions m_savedOptions;
    std::vector<std::string> m_fatal;
};
