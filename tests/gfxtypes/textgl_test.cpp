// Texts on OpenGL (a virtual display under xvfb-run), checked in screenshots of the back buffer: a line of
// the sample world's font with a colour code lies inside its glyph quads and shows both colours, and a
// text sprite shows its text over its panel background. Skipped without a display; under the xvfb-run
// test (BRENNAGARD_REQUIRE_GL set) a device that cannot be made fails instead.
#include <gtest/gtest.h>

#ifdef BRENNAGARD_WITH_OPENGL

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "brennagardlib/core/bitmap.h"
#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/gfxtypes/bitmapfont.h"
#include "brennagardlib/gfxtypes/textspriteobject.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/window.h"
#include "tests/support/gltestwindow.h"
#include "tests/support/scriptmemoryio.h"

namespace {

using namespace platform;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

struct SPixel {
    int r, g, b;
};

// A window, an OpenGL graphics object in the data folder and the sample world's fonts and text types.
class TextGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string closed = m_glWindow.Open("TextGl", "Text GL", kWidth, kHeight);
        if (!closed.empty()) GL_TEST_SKIP_OR_FAIL(closed);
        m_window = m_glWindow.Get();
        CSystem::SetInstance(new CWinSystem);
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(std::string(BRENNAGARD_SOURCE_DIR) + "/data");
        m_settings.Read(*TextParser("size={ x=1024 y=768 } fullScreen=no vsync=no"));
        m_graphics =
            std::make_unique<CGraphics>(m_window, m_settings, CreateRenderSystem(ERenderBackend::OpenGl));
        if (!m_graphics->HasDevice() || m_graphics->GetDevice()->GetBackend() != ERenderBackend::OpenGl) {
            GL_TEST_SKIP_OR_FAIL("no OpenGL 3.3 core device on this display");
        }
        ASSERT_TRUE(m_graphics->ReadGfxFile("interface/sample_sprites.gfx"));
        ASSERT_TRUE(m_graphics->ReadGfxFile("interface/sample_text.gfx"));
        m_graphics->LoadAllTypes();
    }
    void TearDown() override {
        m_graphics.reset();
        if (!m_previous.empty()) std::filesystem::current_path(m_previous);
        CSystem::ReleaseInstance();
    }
    // The back buffer after the frame.
    void Capture() {
        m_shot.reset(m_graphics->CaptureBackBuffer());
        ASSERT_NE(m_shot, nullptr);
        if (const char* keep = std::getenv("BRENNAGARD_KEEP_SHOTS")) m_graphics->SaveScreenshot(keep, "text");
    }
    SPixel At(int x, int y) const {
        const uint8_t* p = m_shot->GetPixels() + y * m_shot->GetRowSize() + x * 3;
        return {p[2], p[1], p[0]};
    }
    // The bounding box of the pixels in the rectangle for which the test holds; false when none does.
    template <typename F>
    bool Find(int left, int top, int right, int bottom, F test, int box[4]) const {
        box[0] = box[1] = 1 << 20;
        box[2] = box[3] = -1;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                if (!test(At(x, y))) continue;
                box[0] = std::min(box[0], x);
                box[1] = std::min(box[1], y);
                box[2] = std::max(box[2], x);
                box[3] = std::max(box[3], y);
            }
        }
        return box[2] >= 0;
    }

    CGlTestWindow m_glWindow;
    WindowHandle m_window = nullptr;
    std::filesystem::path m_previous;
    CGraphicsSettings m_settings;
    std::unique_ptr<CGraphics> m_graphics;
    std::unique_ptr<CBitmap> m_shot;
};

TEST_F(TextGlTest, ALineWithAColourCodeShowsBothColoursInsideItsGlyphQuads) {
    auto* font = dynamic_cast<CBitmapFont*>(m_graphics->GetFont("akitsu_body"));
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->GetGlyph('R'), nullptr);
    const std::string red = "\xA7RREDWORD\xA7!";
    const std::string text = red + " WHITE WORD";
    const int x = 100, y = 100;
    m_graphics->BeginScene(true);
    m_graphics->Begin2D();
    const CMatrix44 identity;
    m_graphics->GetDevice()->SetTransform(TS_WORLD, &identity.m[0][0]);
    STextDrawRequest request;
    request.text = text;
    request.x = x;
    request.y = y;
    request.width = 600;
    font->DrawText(request);
    m_graphics->EndScene();
    Capture();
    const int redWidth = font->MeasureWidth(red.c_str(), -1);
    const int width = font->MeasureWidth(text.c_str(), -1);
    int box[4];
    // Every lit pixel lies in the line's quads: from the pen to its width, from the top to the line height.
    ASSERT_TRUE(Find(
        0, 0, 400, 300, [](SPixel p) { return p.r + p.g + p.b > 150; }, box));
    EXPECT_GE(box[0], x - 1);
    EXPECT_LE(box[2], x + width + 1);
    EXPECT_GE(box[1], y - 1);
    EXPECT_LE(box[3], y + font->GetLineHeight() + 1);
    // The coloured word is red, the rest white, and neither colour strays into the other's part.
    const auto isRed = [](SPixel p) { return p.r > 150 && p.g < 90 && p.b < 90; };
    const auto isWhite = [](SPixel p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    EXPECT_TRUE(Find(x, y, x + redWidth, y + 20, isRed, box));
    EXPECT_FALSE(Find(x + redWidth + 2, y, x + width + 2, y + 20, isRed, box));
    EXPECT_TRUE(Find(x + redWidth + 2, y, x + width + 2, y + 20, isWhite, box));
    EXPECT_FALSE(Find(x, y, x + redWidth - 2, y + 20, isWhite, box));
}

TEST_F(TextGlTest, ATextSpriteShowsItsTextOverItsPanel) {
    CSceneObject2D* object = m_graphics->CreateSpriteObject("GFX_sample_text_panel", nullptr, false, "");
    auto* sprite = dynamic_cast<CTextSpriteObject*>(object);
    ASSERT_NE(sprite, nullptr);
    sprite->Show();
    sprite->RenderTextBox(m_graphics.get(), "CASTLE GATE", "akitsu_body", "", 0, 0, 8, 6, 0, false);
    ASSERT_NE(sprite->GetTextTexture(), nullptr);
    const int x = 200, y = 300;
    sprite->SetPosition(CPoint(x, y));
    m_graphics->BeginScene(true);
    m_graphics->RenderGui(false);
    m_graphics->EndScene();
    Capture();
    const int w = sprite->GetSpriteWidth(), h = sprite->GetSpriteHeight();
    const auto isFrame = [](SPixel p) { return p.r > 200 && p.g > 180 && p.b > 120 && p.b < 180; };
    const auto isWood = [](SPixel p) { return p.r >= 60 && p.r <= 90 && p.g >= 35 && p.g <= 55 && p.b < 40; };
    const auto isText = [](SPixel p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    int box[4];
    // The panel's light frame bounds the sprite exactly; its wood fills the inside.
    ASSERT_TRUE(Find(0, 0, kWidth, kHeight, isFrame, box));
    EXPECT_EQ(box[0], x);
    EXPECT_EQ(box[1], y);
    EXPECT_EQ(box[2], x + w - 1);
    EXPECT_EQ(box[3], y + h - 1);
    EXPECT_TRUE(Find(x + 2, y + 2, x + w - 2, y + h - 2, isWood, box));
    // The text lies inside the borders, from the top border down.
    ASSERT_TRUE(Find(0, 0, kWidth, kHeight, isText, box));
    EXPECT_GE(box[0], x + 8 - 1);
    EXPECT_LE(box[2], x + w - 8);
    EXPECT_GE(box[1], y + 6);
    EXPECT_LE(box[3], y + h - 6 + 1);
}

}  // namespace

#endif  // BRENNAGARD_WITH_OPENGL
