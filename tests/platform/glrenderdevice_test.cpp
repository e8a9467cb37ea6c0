// The OpenGL render device on a real display (a virtual one under xvfb-run): clears, a tinted quad, a
// textured quad, the row-vector world matrix, depth running 0..1 and an effect, checked by reading the
// pixels back. Skipped without a display; under the xvfb-run test (BRENNAGARD_REQUIRE_GL set) a device
// that cannot be made fails instead.
#include "brennagardlib/platform/glrenderdevice.h"

#include <gtest/gtest.h>

#ifdef BRENNAGARD_WITH_OPENGL

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>

#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/window.h"
#include "tests/support/gltestwindow.h"

namespace {

using namespace platform;

constexpr int kSize = 64;

// A screen-space vertex with a colour and one coordinate set.
struct SScreenVertex {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};
constexpr uint32_t kScreenFvf = FVF_XYZRHW | FVF_DIFFUSE | FVF_TEX1;

// A vertex for the transform pipeline.
struct SWorldVertex {
    float x, y, z;
    uint32_t color;
};
constexpr uint32_t kWorldFvf = FVF_XYZ | FVF_DIFFUSE;

class GlRenderDeviceTest : public ::testing::Test {
protected:
    // One display, window and render system for the suite: the window layer opens the display once.
    static void SetUpTestSuite() {
        s_window = new CGlTestWindow;
        s_closed = s_window->Open("GlTest", "GL test", kSize, kSize);
    }
    static void TearDownTestSuite() {
        delete s_window;
        s_window = nullptr;
    }

    void SetUp() override {
        if (!s_closed.empty()) GL_TEST_SKIP_OR_FAIL(s_closed);
        m_system.reset(CreateRenderSystem(ERenderBackend::OpenGl));
        ASSERT_NE(m_system, nullptr);
        SPresentParameters parameters;
        parameters.windowed = true;
        parameters.backBufferFormat = FMT_A8R8G8B8;
        parameters.backBufferCount = 1;
        parameters.swapEffect = SWAPEFFECT_DISCARD;
        parameters.enableAutoDepthStencil = true;
        parameters.autoDepthStencilFormat = FMT_D24S8;
        parameters.presentationInterval = PRESENT_INTERVAL_IMMEDIATE;
        CRenderDevice* device = nullptr;
        const RenderResult result = m_system->CreateDevice(
            0, DEVTYPE_HAL, s_window->Get(), CREATE_HARDWARE_VERTEXPROCESSING, parameters, &device);
        if (RenderFailed(result)) {
            GL_TEST_SKIP_OR_FAIL("no OpenGL device: " + std::string(GetRenderResultName(result)));
        }
        m_device = static_cast<CGlRenderDevice*>(device);
        SRenderViewport viewport;
        m_device->GetViewport(viewport);
        ASSERT_GE(viewport.width, static_cast<uint32_t>(kSize));
        ASSERT_GE(viewport.height, static_cast<uint32_t>(kSize));
        viewport.width = viewport.height = kSize;
        m_device->SetViewport(viewport);
        m_device->SetRenderState(RS_LIGHTING, 0);
        m_device->SetRenderState(RS_CULLMODE, CULL_NONE);
    }
    void TearDown() override {
        if (m_device) {
            EXPECT_EQ(m_device->Release(), 0u);
        }
        m_system.reset();
    }
    uint32_t Pixel(uint32_t x, uint32_t y) {
        uint32_t argb = 0;
        EXPECT_EQ(m_device->ReadPixels(x, y, 1, 1, &argb), RENDER_OK);
        return argb;
    }
    // A screen quad from (left, top) to (right, bottom) with the colour.
    void DrawScreenQuad(float left, float top, float right, float bottom, uint32_t color) {
        const SScreenVertex quad[4] = {{left, top, 0.5f, 1.0f, color, 0.0f, 0.0f},
                                       {right, top, 0.5f, 1.0f, color, 1.0f, 0.0f},
                                       {left, bottom, 0.5f, 1.0f, color, 0.0f, 1.0f},
                                       {right, bottom, 0.5f, 1.0f, color, 1.0f, 1.0f}};
        m_device->SetFVF(kScreenFvf);
        ASSERT_EQ(m_device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, quad, sizeof(SScreenVertex)), RENDER_OK);
    }
    // A quad of the transform pipeline over x, y in -0.5..0.5 at depth z.
    void DrawWorldQuad(float z, uint32_t color) {
        const SWorldVertex quad[4] = {{-0.5f, 0.5f, z, color},
                                      {0.5f, 0.5f, z, color},
                                      {-0.5f, -0.5f, z, color},
                                      {0.5f, -0.5f, z, color}};
        m_device->SetFVF(kWorldFvf);
        ASSERT_EQ(m_device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, quad, sizeof(SWorldVertex)), RENDER_OK);
    }

    // Why the window could not be opened; empty when it is open.
    static std::string s_closed;
    static CGlTestWindow* s_window;
    std::unique_ptr<CRenderSystem> m_system;
    CGlRenderDevice* m_device = nullptr;
};

std::string GlRenderDeviceTest::s_closed;
CGlTestWindow* GlRenderDeviceTest::s_window = nullptr;

// Writes an effect drawing the flat colour Tint over the transformed position; returns its path.
std::string WriteTintEffect(const std::string& name) {
    const std::string path = std::string(BRENNAGARD_BINARY_DIR) + "/tmp/" + name;
    std::ofstream file(path);
    file << "// A flat colour over the transformed position.\n"
            "@parameter mat4 WorldViewProjection\n@parameter vec4 Tint\n"
            "@technique Flat\n@pass\n@vertex\n"
            "void main() { gl_Position = WorldViewProjection * vec4(inPosition.xyz, 1.0); }\n"
            "@fragment\nvoid main() { outColor = Tint; }\n";
    return path;
}

// Channels may differ by one step of rounding.
::testing::AssertionResult SameColor(uint32_t expected, uint32_t actual) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((expected >> shift) & 0xFF),
                  b = static_cast<int>((actual >> shift) & 0xFF);
        if (std::abs(a - b) > 1)
            return ::testing::AssertionFailure()
                   << std::hex << "expected 0x" << expected << ", read 0x" << actual;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(GlRenderDeviceTest, ClearsAndDrawsATintedQuad) {
    ASSERT_EQ(m_device->BeginScene(), RENDER_OK);
    ASSERT_EQ(m_device->Clear(0, nullptr, CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL,
                              MakeArgb(255, 0, 0, 255), 1.0f, 0),
              RENDER_OK);
    EXPECT_TRUE(SameColor(0xFF0000FF, Pixel(5, 5)));
    // The texture factor tints a white quad over the left half: modulate of diffuse and factor.
    m_device->SetRenderState(RS_TEXTUREFACTOR, MakeArgb(255, 255, 128, 0));
    m_device->SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    m_device->SetTextureStageState(0, TSS_COLORARG1, TA_DIFFUSE);
    m_device->SetTextureStageState(0, TSS_COLORARG2, TA_TFACTOR);
    m_device->SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);
    m_device->SetTextureStageState(0, TSS_ALPHAARG1, TA_DIFFUSE);
    DrawScreenQuad(0.0f, 0.0f, kSize / 2.0f, static_cast<float>(kSize), 0xFFFFFFFF);
    ASSERT_EQ(m_device->EndScene(), RENDER_OK);
    EXPECT_TRUE(SameColor(0xFFFF8000, Pixel(5, 40)));
    EXPECT_TRUE(SameColor(0xFFFF8000, Pixel(kSize / 2 - 2, 1)));
    EXPECT_TRUE(SameColor(0xFF0000FF, Pixel(kSize / 2 + 1, 1)));
    EXPECT_TRUE(SameColor(0xFF0000FF, Pixel(50, 40)));
    EXPECT_EQ(m_device->Present(), RENDER_OK);
    // The draws went to OpenGL: nothing keeps a record of them that would grow frame after frame.
    EXPECT_TRUE(m_device->GetDraws().empty());
}

TEST_F(GlRenderDeviceTest, TexturedQuadReadsTheTexelsAsWritten) {
    CRenderTexture* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(2, 2, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &texture), RENDER_OK);
    SLockedBox locked;
    ASSERT_EQ(texture->Lock(0, 0, locked, 0), RENDER_OK);
    // Top row red, green; bottom row blue, white.
    const uint32_t texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    for (int row = 0; row < 2; ++row)
        std::memcpy(static_cast<uint8_t*>(locked.bits) + row * locked.rowPitch, texels + row * 2, 8);
    texture->Unlock(0, 0);
    m_device->SetTexture(0, texture);
    m_device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
    m_device->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    m_device->BeginScene();
    m_device->Clear(0, nullptr, CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    DrawScreenQuad(0.0f, 0.0f, static_cast<float>(kSize), static_cast<float>(kSize), 0xFFFFFFFF);
    m_device->EndScene();
    EXPECT_TRUE(SameColor(0xFFFF0000, Pixel(8, 8)));
    EXPECT_TRUE(SameColor(0xFF00FF00, Pixel(56, 8)));
    EXPECT_TRUE(SameColor(0xFF0000FF, Pixel(8, 56)));
    EXPECT_TRUE(SameColor(0xFFFFFFFF, Pixel(56, 56)));
    texture->Release();
}

TEST_F(GlRenderDeviceTest, WorldMatrixIsARowVectorMatrixAndDepthRunsFromZeroToOne) {
    // Translation in elements 12 and 13: the quad moves right by a quarter of the screen and up.
    float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0, 1};
    m_device->SetTransform(TS_WORLD, world);
    m_device->SetRenderState(RS_ZENABLE, 1);
    m_device->SetRenderState(RS_ZFUNC, CMP_LESSEQUAL);
    m_device->BeginScene();
    m_device->Clear(0, nullptr, CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    DrawWorldQuad(0.5f, 0xFFFF0000);
    // Farther: hidden behind the red quad.
    DrawWorldQuad(0.75f, 0xFF00FF00);
    // A depth below 0 lies in front of the near plane: clipped.
    DrawWorldQuad(-0.25f, 0xFF0000FF);
    m_device->EndScene();
    // The quad covers x, y in 0..1 of clip space: the top-right quarter of the screen.
    EXPECT_TRUE(SameColor(0xFFFF0000, Pixel(48, 16)));
    EXPECT_TRUE(SameColor(0xFF000000, Pixel(16, 16)));
    EXPECT_TRUE(SameColor(0xFF000000, Pixel(48, 48)));
}

TEST_F(GlRenderDeviceTest, DrawsIntoATextureWithItsOwnDepthAndStretchRectBringsItBackUpright) {
    CRenderTexture* texture = nullptr;
    CRenderSurface *level = nullptr, *depth = nullptr, *back = nullptr;
    ASSERT_EQ(m_device->CreateTexture(32, 32, 1, USAGE_RENDERTARGET, FMT_A8R8G8B8, POOL_DEFAULT, &texture),
              RENDER_OK);
    ASSERT_EQ(texture->GetSurfaceLevel(0, 0, &level), RENDER_OK);
    ASSERT_EQ(m_device->CreateDepthStencilSurface(32, 32, FMT_D24X8, &depth), RENDER_OK);
    ASSERT_EQ(m_device->GetBackBuffer(0, &back), RENDER_OK);
    m_device->BeginScene();
    m_device->Clear(0, nullptr, CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(m_device->SetRenderTarget(0, level), RENDER_OK);
    ASSERT_EQ(m_device->SetDepthStencilSurface(depth), RENDER_OK);
    m_device->SetRenderState(RS_ZENABLE, 1);
    m_device->Clear(0, nullptr, CLEAR_TARGET | CLEAR_ZBUFFER, 0xFFFF0000, 1.0f, 0);
    DrawWorldQuad(0.5f, 0xFF00FF00);
    DrawWorldQuad(0.75f, 0xFF0000FF);                     // behind: the texture's own depth hides it
    DrawScreenQuad(0.0f, 0.0f, 32.0f, 4.0f, 0xFFFFFF00);  // a yellow band along the top
    ASSERT_EQ(m_device->SetRenderTarget(0, back), RENDER_OK);
    m_device->EndScene();
    // The window was not drawn on while the texture was the target.
    EXPECT_TRUE(SameColor(0xFF000000, Pixel(16, 16)));
    const SRenderRect into{16, 16, 48, 48};
    ASSERT_EQ(m_device->StretchRect(level, nullptr, back, &into, TEXF_NONE), RENDER_OK);
    EXPECT_TRUE(SameColor(0xFF00FF00, Pixel(32, 32)));
    EXPECT_TRUE(SameColor(0xFFFF0000, Pixel(18, 44)));
    EXPECT_TRUE(SameColor(0xFFFFFF00, Pixel(32, 17)));
    EXPECT_TRUE(SameColor(0xFF000000, Pixel(8, 8)));
    // And back: the window's corner into the texture, read through a second copy.
    const SRenderRect corner{0, 0, 32, 32};
    ASSERT_EQ(m_device->StretchRect(back, &corner, level, nullptr, TEXF_NONE), RENDER_OK);
    const SRenderRect right{32, 0, 64, 32};
    ASSERT_EQ(m_device->StretchRect(level, nullptr, back, &right, TEXF_NONE), RENDER_OK);
    EXPECT_TRUE(SameColor(0xFF000000, Pixel(40, 8)));
    EXPECT_TRUE(SameColor(0xFFFFFF00, Pixel(56, 17)));
    EXPECT_TRUE(m_device->GetStretches().empty());
    for (CRenderSurface* surface : {level, depth, back}) surface->Release();
    texture->Release();
}

TEST_F(GlRenderDeviceTest, ADeclarationReadsItsColoursFromASecondStreamAtAnOffset) {
    const SVertexElement elements[] = {{0, 0, DECLTYPE_FLOAT3, 0, DECLUSAGE_POSITION, 0},
                                       {1, 0, DECLTYPE_COLOR, 0, DECLUSAGE_COLOR, 0},
                                       kVertexElementEnd};
    const float positions[4][3] = {{-1, 1, 0.5f}, {1, 1, 0.5f}, {-1, -1, 0.5f}, {1, -1, 0.5f}};
    // Two colours skipped by the offset, then four green ones.
    const uint32_t colors[6] = {0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00};
    CRenderVertexDeclaration* declaration = nullptr;
    CRenderVertexBuffer *first = nullptr, *second = nullptr;
    ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &declaration), RENDER_OK);
    ASSERT_EQ(m_device->CreateVertexBuffer(sizeof positions, 0, 0, POOL_MANAGED, &first), RENDER_OK);
    ASSERT_EQ(m_device->CreateVertexBuffer(sizeof colors, 0, 0, POOL_MANAGED, &second), RENDER_OK);
    for (auto [buffer, bytes, size] :
         {std::make_tuple(first, static_cast<const void*>(positions), sizeof positions),
          std::make_tuple(second, static_cast<const void*>(colors), sizeof colors)}) {
        void* data = nullptr;
        ASSERT_EQ(buffer->Lock(0, 0, &data, 0), RENDER_OK);
        std::memcpy(data, bytes, size);
        buffer->Unlock();
    }
    m_device->SetVertexDeclaration(declaration);
    m_device->SetStreamSource(0, first, 0, 12);
    m_device->SetStreamSource(1, second, 8, 4);
    m_device->BeginScene();
    m_device->Clear(0, nullptr, CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(m_device->DrawPrimitive(PT_TRIANGLESTRIP, 0, 2), RENDER_OK);
    m_device->EndScene();
    EXPECT_TRUE(SameColor(0xFF00FF00, Pixel(10, 10)));
    EXPECT_TRUE(SameColor(0xFF00FF00, Pixel(50, 50)));
    first->Release();
    second->Release();
    declaration->Release();
}

TEST_F(GlRenderDeviceTest, DrawsIndexedTrianglesFromBuffersAndTakesNewContentsAfterAnUnlock) {
    CRenderVertexBuffer* vertices = nullptr;
    CRenderIndexBuffer* indices = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(4 * sizeof(SWorldVertex), USAGE_WRITEONLY, kWorldFvf, POOL_MANAGED,
                                           &vertices),
              RENDER_OK);
    ASSERT_EQ(m_device->CreateIndexBuffer(6 * 2, USAGE_WRITEONLY, FMT_INDEX16, POOL_MANAGED, &indices),
              RENDER_OK);
    auto fill = [&](uint32_t color) {
        void* data = nullptr;
        ASSERT_EQ(vertices->Lock(0, 0, &data, 0), RENDER_OK);
        const SWorldVertex quad[4] = {{-1.0f, 1.0f, 0.5f, color},
                                      {0.0f, 1.0f, 0.5f, color},
                                      {-1.0f, 0.0f, 0.5f, color},
                                      {0.0f, 0.0f, 0.5f, color}};
        std::memcpy(data, quad, sizeof(quad));
        vertices->Unlock();
    };
    fill(0xFF00FF00);
    void* data = nullptr;
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), RENDER_OK);
    const uint16_t list[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(data, list, sizeof(list));
    indices->Unlock();
    m_device->SetFVF(kWorldFvf);
    m_device->SetStreamSource(0, vertices, 0, sizeof(SWorldVertex));
    m_device->SetIndices(indices);
    for (uint32_t color : {0xFF00FF00u, 0xFFFF00FFu}) {
        fill(color);
        m_device->BeginScene();
        m_device->Clear(0, nullptr, CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        ASSERT_EQ(m_device->DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 0, 4, 0, 2), RENDER_OK);
        m_device->EndScene();
        // The quad covers the top-left quarter.
        EXPECT_TRUE(SameColor(color, Pixel(16, 16)));
        EXPECT_TRUE(SameColor(0xFF000000, Pixel(48, 48)));
    }
    vertices->Release();
    indices->Release();
}

TEST_F(GlRenderDeviceTest, EffectsDrawWithTheirParametersAndBrokenOnesDoNotCompile) {
    const std::string path = WriteTintEffect("glrenderdevice_tint.fx");
    CRenderEffect* effect = nullptr;
    std::string errors;
    ASSERT_EQ(m_device->CreateEffectFromFile(path, &effect, &errors), RENDER_OK) << errors;
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float tint[4] = {0.0f, 1.0f, 1.0f, 1.0f};
    effect->SetMatrix("WorldViewProjection", identity);
    effect->SetVector("Tint", tint);
    m_device->BeginScene();
    m_device->Clear(0, nullptr, CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    uint32_t passes = 0;
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
    DrawWorldQuad(0.5f, 0xFFFFFFFF);
    effect->EndPass();
    effect->End();
    m_device->EndScene();
    EXPECT_TRUE(SameColor(0xFF00FFFF, Pixel(32, 32)));
    EXPECT_TRUE(SameColor(0xFF000000, Pixel(2, 2)));
    effect->Release();

    {
        std::ofstream file(path);
        file << "@technique Broken\n@pass\n@vertex\nvoid main() { gl_Position = undefinedName; }\n"
                "@fragment\nvoid main() { outColor = vec4(1.0); }\n";
    }
    EXPECT_EQ(m_device->CreateEffectFromFile(path, &effect, &errors), RENDERERR_COMPILE);
    EXPECT_EQ(effect, nullptr);
    EXPECT_NE(errors.find("undefinedName"), std::string::npos) << errors;
    std::filesystem::remove(path);
}

// The device sends only what changed since the last draw: a clear in between, a value changed and changed
// back, and a texture freed and replaced (whose driver name may come back) must still reach the driver.
TEST_F(GlRenderDeviceTest, DrawsInARowEachSeeTheirOwnStateAfterClearsValuesAndNewTextures) {
    m_device->BeginScene();
    // Colour writes off: the clear opens the mask for itself, the next draw must close it again.
    m_device->SetRenderState(RS_COLORWRITEENABLE, 0);
    DrawScreenQuad(0.0f, 0.0f, static_cast<float>(kSize), static_cast<float>(kSize), 0xFFFF0000);
    m_device->Clear(0, nullptr, CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    DrawScreenQuad(0.0f, 0.0f, static_cast<float>(kSize), static_cast<float>(kSize), 0xFFFF0000);
    EXPECT_TRUE(SameColor(0xFF0000FF, Pixel(32, 32)));
    m_device->SetRenderState(RS_COLORWRITEENABLE, 0xF);

    // A texture drawn, freed, and another one made and drawn on the same stage.
    m_device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
    m_device->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    for (uint32_t texel : {0xFFFF0000u, 0xFF00FF00u}) {
        CRenderTexture* texture = nullptr;
        ASSERT_EQ(m_device->CreateTexture(1, 1, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &texture), RENDER_OK);
        SLockedBox locked;
        ASSERT_EQ(texture->Lock(0, 0, locked, 0), RENDER_OK);
        std::memcpy(locked.bits, &texel, 4);
        texture->Unlock(0, 0);
        m_device->SetTexture(0, texture);
        DrawScreenQuad(0.0f, 0.0f, static_cast<float>(kSize), static_cast<float>(kSize), 0xFFFFFFFF);
        EXPECT_TRUE(SameColor(texel, Pixel(32, 32)));
        m_device->SetTexture(0, nullptr);
        texture->Release();
    }
    m_device->EndScene();

    // An effect's value changed between draws and changed back.
    const std::string path = WriteTintEffect("glrenderdevice_row.fx");
    CRenderEffect* effect = nullptr;
    std::string errors;
    ASSERT_EQ(m_device->CreateEffectFromFile(path, &effect, &errors), RENDER_OK) << errors;
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    effect->SetMatrix("WorldViewProjection", identity);
    m_device->BeginScene();
    uint32_t passes = 0;
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
    const float tints[3][4] = {{1.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 0.0f, 1.0f}};
    const uint32_t expected[3] = {0xFFFFFF00, 0xFF0000FF, 0xFFFFFF00};
    for (int i = 0; i < 3; ++i) {
        effect->SetVector("Tint", tints[i]);
        effect->CommitChanges();
        DrawWorldQuad(0.5f, 0xFFFFFFFF);
        EXPECT_TRUE(SameColor(expected[i], Pixel(32, 32))) << "draw " << i;
    }
    effect->EndPass();
    effect->End();
    m_device->EndScene();
    effect->Release();
    std::filesystem::remove(path);
}

}  // namespace

#endif  // BRENNAGARD_WITH_OPENGL
