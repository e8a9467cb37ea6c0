// The null render device: state kept as set, resources counted in bytes and forgotten on release,
// draws recorded and checked, device loss and reset on cue.
#include "brennagardlib/platform/nullrenderdevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "brennagardlib/platform/nullrendersystem.h"

namespace {

using namespace platform;

// A device made by the null system as the graphics engine makes one: windowed, depth 24/8.
class NullRenderDeviceTest : public ::testing::Test {
protected:
    // CreateDevice hands out the base type, while the tests need calls of the null device such as
    // LoseDevice and GetDraws. So the pointer is taken from GetLastDevice and checked to be the
    // same object.
    void SetUp() override {
        SPresentParameters parameters;
        parameters.windowed = true;
        parameters.backBufferFormat = FMT_A8R8G8B8;
        parameters.enableAutoDepthStencil = true;
        parameters.autoDepthStencilFormat = FMT_D24S8;
        CRenderDevice* made = nullptr;
        ASSERT_EQ(m_system.CreateDevice(0, DEVTYPE_HAL, nullptr, CREATE_HARDWARE_VERTEXPROCESSING, parameters,
                                        &made),
                  RENDER_OK);
        m_device = m_system.GetLastDevice();
        ASSERT_EQ(made, m_device);
    }
    // TearDown also runs when an assertion in SetUp failed, hence the null check. The count must
    // fall to zero here, so a test has to give back each reference to the device it took.
    void TearDown() override {
        if (m_device) {
            EXPECT_EQ(m_device->Release(), 0u);
        }
    }
    // Draws need a vertex format.
    void UseQuadFormat() { m_device->SetFVF(FVF_XYZ | FVF_DIFFUSE); }
    // Starts from the parameters in force, so that only the size changes. A failed assertion here
    // leaves just this helper, and the calling test runs on.
    void UseBackBuffer800x600() {
        SPresentParameters parameters = m_device->GetPresentParameters();
        parameters.backBufferWidth = 800;
        parameters.backBufferHeight = 600;
        ASSERT_EQ(m_device->Reset(parameters), RENDER_OK);
    }

    // Outlives the device, since TearDown releases that before the fixture's members are
    // destroyed.
    CNullRenderSystem m_system;
    // Holds the one reference that CreateDevice gave. GetLastDevice adds none, as the single
    // Release in TearDown reaches zero.
    CNullRenderDevice* m_device = nullptr;
};

TEST_F(NullRenderDeviceTest, KeepsStatesTransformsLightsAndGammaAsSet) {
    m_device->SetRenderState(RS_ALPHAREF, 8);
    m_device->SetTextureStageState(3, TSS_COLOROP, TOP_ADD);
    m_device->SetSamplerState(2, SAMP_MAGFILTER, TEXF_LINEAR);
    EXPECT_EQ(m_device->GetRenderState(RS_ALPHAREF), 8u);
    EXPECT_EQ(m_device->GetTextureStageState(3, TSS_COLOROP), static_cast<uint32_t>(TOP_ADD));
    EXPECT_EQ(m_device->GetSamplerState(2, SAMP_MAGFILTER), TEXF_LINEAR);
    // Stages beyond the last and unknown states are refused, not written out of bounds.
    EXPECT_EQ(m_device->SetTextureStageState(kTextureStageCount, TSS_COLOROP, 1), RENDERERR_INVALIDCALL);
    EXPECT_EQ(m_device->SetRenderState(static_cast<ERenderState>(kRenderStateCount), 1),
              RENDERERR_INVALIDCALL);

    float matrix[16];
    // Sixteen different values show up a transposed or shifted copy. They are small whole numbers,
    // exact as floats, so the bytes can be compared.
    for (int i = 0; i < 16; ++i) matrix[i] = static_cast<float>(i);
    ASSERT_EQ(m_device->SetTransform(TS_WORLD, matrix), RENDER_OK);
    float back[16] = {};
    m_device->GetTransform(TS_WORLD, back);
    EXPECT_EQ(std::memcmp(matrix, back, sizeof(matrix)), 0);
    // The array still holds the world matrix, with 0 at index 0 and 12 at index 12. Reading 1 and
    // 0 there proves that the view matrix was written over it and that setting the world left the
    // view alone.
    m_device->GetTransform(TS_VIEW, back);
    EXPECT_EQ(back[0], 1.0f);  // identity until set
    EXPECT_EQ(back[12], 0.0f);
    EXPECT_EQ(m_device->SetTransform(static_cast<ETransformType>(99), matrix), RENDERERR_INVALIDCALL);

    SRenderLight light;
    light.type = LIGHT_POINT;
    light.range = 40.0f;
    // Slot 7 is the last one accepted. Setting a light and enabling it are separate calls, each
    // with its own range check.
    ASSERT_EQ(m_device->SetLight(7, light), RENDER_OK);
    ASSERT_EQ(m_device->LightEnable(7, true), RENDER_OK);
    SRenderLight read;
    m_device->GetLight(7, read);
    EXPECT_EQ(read.type, LIGHT_POINT);
    EXPECT_EQ(read.range, 40.0f);
    EXPECT_TRUE(m_device->IsLightEnabled(7));
    // A ninth light has no place.
    EXPECT_EQ(m_device->SetLight(8, light), RENDERERR_INVALIDCALL);
    EXPECT_EQ(m_device->LightEnable(8, true), RENDERERR_INVALIDCALL);
    // Asking about a slot out of range answers false, even after the refused attempt to enable it.
    EXPECT_FALSE(m_device->IsLightEnabled(8));

    SGammaRamp ramp;
    // The last entry of the channel is used, so a copy that stops short would be noticed.
    ramp.red[255] = 1234;
    m_device->SetGammaRamp(SGR_CALIBRATE, ramp);
    SGammaRamp gamma;
    m_device->GetGammaRamp(gamma);
    EXPECT_EQ(gamma.red[255], 1234);
}

TEST_F(NullRenderDeviceTest, DrawsRecordTheWorldMatricesTheyBlendAndTheBlendMatricesOfferedCanShrink) {
    SDeviceCaps caps;
    m_device->GetDeviceCaps(caps);
    EXPECT_EQ(caps.maxVertexBlendMatrices, 4u);
    // The lowered limit shows in the caps read afterwards, but SetTransform still accepts all four
    // world matrices below.
    m_device->SetMaxVertexBlendMatrices(2);
    m_device->GetDeviceCaps(caps);
    EXPECT_EQ(caps.maxVertexBlendMatrices, 2u);
    float matrices[4][16] = {};
    for (int k = 0; k < 4; ++k) {
        // The value tells both matrix and element: element 5 of matrix 3 is 305. A mixed-up slot
        // or index therefore gives a wrong number.
        for (int i = 0; i < 16; ++i) matrices[k][i] = static_cast<float>(k * 100 + i);
        ASSERT_EQ(m_device->SetTransform(static_cast<ETransformType>(TS_WORLD + k), matrices[k]), RENDER_OK);
    }
    float back[16] = {};
    m_device->GetTransform(static_cast<ETransformType>(TS_WORLD + 3), back);
    EXPECT_FLOAT_EQ(back[5], 305.0f);
    // World matrices take the slots from TS_WORLD to TS_WORLD + 3; the next one is refused.
    EXPECT_EQ(m_device->SetTransform(static_cast<ETransformType>(TS_WORLD + 4), matrices[0]),
              RENDERERR_INVALIDCALL);
    UseQuadFormat();
    const float quad[4][4] = {};
    // Two triangles in a strip take 4 vertices, each 16 bytes: 12 for the position and 4 for the
    // colour. This draw comes before the blend state is set, so its record must keep 0 although
    // the state is 3 by the time it is read.
    m_device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, quad, 16);
    m_device->SetRenderState(RS_VERTEXBLEND, 3);
    m_device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, quad, 16);
    ASSERT_EQ(m_device->GetDraws().size(), 2u);
    EXPECT_EQ(m_device->GetDraws()[0].vertexBlend, 0u);
    const SRecordedDraw& blended = m_device->GetDraws()[1];
    EXPECT_EQ(blended.vertexBlend, 3u);
    // With the state at 3, the record must hold world matrices 0 to 3, whose element 7 is 7, 107,
    // 207 and 307.
    for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(blended.blendWorlds[k][7], static_cast<float>(k * 100 + 7)) << k;
}

TEST_F(NullRenderDeviceTest, CountsResourceBytesPerKindAndForgetsThemOnRelease) {
    CRenderTexture* texture = nullptr;
    CRenderTexture* cube = nullptr;
    CRenderTexture* volume = nullptr;
    CRenderVertexBuffer* vertices = nullptr;
    CRenderIndexBuffer* indices = nullptr;
    // A level count of 0 asks for the full mip chain, and the level count checked below depends on
    // it. The other textures ask for a single level, which keeps their sums short.
    ASSERT_EQ(m_device->CreateTexture(64, 32, 0, 0, FMT_A8R8G8B8, POOL_MANAGED, &texture), RENDER_OK);
    ASSERT_EQ(m_device->CreateCubeTexture(16, 1, 0, FMT_DXT1, POOL_MANAGED, &cube), RENDER_OK);
    ASSERT_EQ(m_device->CreateVolumeTexture(8, 8, 4, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &volume), RENDER_OK);
    ASSERT_EQ(m_device->CreateVertexBuffer(360, USAGE_WRITEONLY, 0x152, POOL_MANAGED, &vertices), RENDER_OK);
    ASSERT_EQ(m_device->CreateIndexBuffer(20, USAGE_WRITEONLY, FMT_INDEX16, POOL_MANAGED, &indices),
              RENDER_OK);
    EXPECT_EQ(texture->GetLevelCount(), 7u);  // 64x32 down to 1x1

    SResourceStats stats;
    ASSERT_TRUE(m_device->GetResourceStats(stats));
    // 64x32 with its mips: 8192 + 2048 + 512 + 128 + 32 + 8 + 4 (2x1 and 1x1 texels of 4 bytes).
    EXPECT_EQ(stats.totalBytes[RTYPE_TEXTURE], 8192u + 2048 + 512 + 128 + 32 + 8 + 4);
    // A 16x16 DXT1 face has 4x4 blocks, so the six faces come to 6 * 16 * 8 = 768 bytes.
    EXPECT_EQ(stats.totalBytes[RTYPE_CUBETEXTURE], 6u * 16 * 8);  // 16 blocks of 8 bytes per face
    // The depth counts as well: 8 * 8 * 4 texels of 4 bytes make 1024 bytes.
    EXPECT_EQ(stats.totalBytes[RTYPE_VOLUMETEXTURE], 8u * 8 * 4 * 4);
    EXPECT_EQ(stats.totalBytes[RTYPE_VERTEXBUFFER], 360u);
    EXPECT_EQ(stats.totalBytes[RTYPE_INDEXBUFFER], 20u);

    // The casts give the list one element type, without which the loop could not deduce it. Each
    // Release gives up the only reference, so the byte totals must drop at once.
    for (CRenderResource* resource :
         {static_cast<CRenderResource*>(texture), static_cast<CRenderResource*>(cube),
          static_cast<CRenderResource*>(volume), static_cast<CRenderResource*>(vertices),
          static_cast<CRenderResource*>(indices)})
        resource->Release();
    m_device->GetResourceStats(stats);
    // Goes over kinds that were never created here too, and prints the kind on failure. The entry
    // at 0 is not looked at.
    for (uint32_t type = 1; type < kResourceTypeCount; ++type) EXPECT_EQ(stats.totalBytes[type], 0u) << type;
    EXPECT_EQ(m_device->GetLiveResourceCount(), 0u);
}

TEST_F(NullRenderDeviceTest, TexturesAreRefusedWhenTheirFormatIsNotSupported) {
    // Must come before the creation below, which is judged by the setting in force at that moment.
    m_device->SetCompressedTexturesSupported(false);
    CRenderTexture* texture = nullptr;
    EXPECT_EQ(m_device->CreateTexture(16, 16, 1, 0, FMT_DXT5, POOL_MANAGED, &texture), RENDERERR_INVALIDCALL);
    EXPECT_EQ(texture, nullptr);
    EXPECT_FALSE(m_device->SupportsTextureFormat(FMT_DXT1));
    // Switching off compressed formats leaves the uncompressed ones usable.
    EXPECT_TRUE(m_device->SupportsTextureFormat(FMT_A8R8G8B8));
}

TEST_F(NullRenderDeviceTest, TextureLevelsKeepWhatWasWrittenAndLockOnce) {
    CRenderTexture* texture = nullptr;
    // An 8x8 DXT3 level is 2x2 blocks of 16 bytes, 64 bytes in all. Byte 63, written below, is
    // thus the very last one.
    ASSERT_EQ(m_device->CreateTexture(8, 8, 1, 0, FMT_DXT3, POOL_MANAGED, &texture), RENDER_OK);
    SLockedBox locked;
    ASSERT_EQ(texture->Lock(0, 0, locked, 0), RENDER_OK);
    EXPECT_EQ(locked.rowPitch, 32);  // two blocks of 16 bytes a row of blocks
    SLockedBox again;
    // A level that is already locked refuses a second lock, and the first lock stays valid: its
    // pointer is written through next.
    EXPECT_EQ(texture->Lock(0, 0, again, 0), RENDERERR_INVALIDCALL);
    static_cast<uint8_t*>(locked.bits)[63] = 0xAB;
    ASSERT_EQ(texture->Unlock(0, 0), RENDER_OK);
    // Unlocking needs a lock to end, so the second call in a row is refused.
    EXPECT_EQ(texture->Unlock(0, 0), RENDERERR_INVALIDCALL);
    // The level is locked afresh to read it back, rather than reading through the pointer of the
    // lock that has ended.
    ASSERT_EQ(texture->Lock(0, 0, locked, LOCK_READONLY), RENDER_OK);
    EXPECT_EQ(static_cast<uint8_t*>(locked.bits)[63], 0xAB);
    texture->Unlock(0, 0);
    // The second argument is the level. The texture was made with one, so level 1 does not exist.
    EXPECT_EQ(texture->Lock(0, 1, locked, 0), RENDERERR_INVALIDCALL);
    EXPECT_EQ(texture->Lock(1, 0, locked, 0), RENDERERR_INVALIDCALL);  // a 2D texture has one face
    texture->Release();
}

TEST_F(NullRenderDeviceTest, RecordsDrawsWithTheirStateAndRefusesDrawsOutsideTheirBuffers) {
    CRenderVertexBuffer* vertices = nullptr;
    CRenderIndexBuffer* indices = nullptr;
    // Ten vertices of 16 bytes and, below, ten indices of 2 bytes. The draws that follow either
    // just fit these sizes or just exceed them.
    ASSERT_EQ(m_device->CreateVertexBuffer(16 * 10, 0, FVF_XYZ | FVF_DIFFUSE, POOL_MANAGED, &vertices),
              RENDER_OK);
    ASSERT_EQ(m_device->CreateIndexBuffer(2 * 10, 0, FMT_INDEX16, POOL_MANAGED, &indices), RENDER_OK);
    EXPECT_EQ(m_device->DrawPrimitive(PT_TRIANGLELIST, 0, 1), RENDERERR_INVALIDCALL);  // no format, no stream
    UseQuadFormat();
    m_device->SetStreamSource(0, vertices, 0, 16);
    m_device->SetIndices(indices);
    // Three triangles of a list read 9 of the 10 vertices.
    EXPECT_EQ(m_device->DrawPrimitive(PT_TRIANGLELIST, 0, 3), RENDER_OK);
    EXPECT_EQ(m_device->DrawPrimitive(PT_TRIANGLELIST, 0, 4), RENDERERR_INVALIDCALL);  // 12 vertices of 10
    // A fan of 8 triangles takes 8 + 2 = 10 indices, the whole index buffer. Starting one index
    // later, as the next call does, would need an eleventh.
    EXPECT_EQ(m_device->DrawIndexedPrimitive(PT_TRIANGLEFAN, 0, 0, 10, 0, 8), RENDER_OK);
    EXPECT_EQ(m_device->DrawIndexedPrimitive(PT_TRIANGLEFAN, 0, 0, 10, 1, 8), RENDERERR_INVALIDCALL);
    const float quad[4][4] = {};
    EXPECT_EQ(m_device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, quad, 16), RENDER_OK);

    const auto& draws = m_device->GetDraws();
    // Six draws were tried and three refused. Refused draws leave no record, so the indexes below
    // count the accepted ones alone.
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].vertexBuffer, vertices);
    EXPECT_EQ(draws[0].vertexCount, 9u);
    EXPECT_TRUE(draws[1].indexed);
    EXPECT_EQ(draws[1].primitiveCount, 8u);
    EXPECT_EQ(draws[1].indexBuffer, indices);
    EXPECT_TRUE(draws[2].fromMemory);
    EXPECT_EQ(draws[2].vertexCount, 4u);
    // Drawing from memory leaves no stream set.
    uint32_t stride = 0, offset = 0;
    EXPECT_EQ(m_device->GetStreamSource(stride, offset), nullptr);

    // A buffer released while bound is unbound, never left dangling.
    m_device->SetStreamSource(0, vertices, 0, 16);
    // One Release ends the buffer although it is bound: a binding does not keep a buffer alive, so
    // the caller has to hold its reference as long as it draws.
    vertices->Release();
    EXPECT_EQ(m_device->GetStreamSource(stride, offset), nullptr);
    indices->Release();
    EXPECT_EQ(m_device->GetIndices(), nullptr);
}

TEST_F(NullRenderDeviceTest, DeclarationsReadEachStreamFromItsOwnBufferAndOffset) {
    // Stream 0: four SHORT4 positions; stream 1: SHORT2 coordinates, bound 8 bytes in.
    const SVertexElement elements[] = {{0, 0, DECLTYPE_SHORT4, 0, DECLUSAGE_POSITION, 0},
                                       {1, 0, DECLTYPE_SHORT2, 0, DECLUSAGE_TEXCOORD, 0},
                                       kVertexElementEnd};
    CRenderVertexDeclaration* declaration = nullptr;
    CRenderVertexBuffer *positions = nullptr, *coordinates = nullptr;
    ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &declaration), RENDER_OK);
    // Room for 4 positions of 8 bytes, and below for 6 coordinates of 4 bytes. Both pass 0 as
    // vertex format because the declaration describes the layout.
    ASSERT_EQ(m_device->CreateVertexBuffer(4 * 8, 0, 0, POOL_MANAGED, &positions), RENDER_OK);
    ASSERT_EQ(m_device->CreateVertexBuffer(6 * 4, 0, 0, POOL_MANAGED, &coordinates), RENDER_OK);
    m_device->SetVertexDeclaration(declaration);
    m_device->SetStreamSource(0, positions, 0, 8);
    // The second stream is read but not bound: refused, as the driver would read nothing.
    EXPECT_EQ(m_device->DrawPrimitive(PT_TRIANGLESTRIP, 0, 2), RENDERERR_INVALIDCALL);
    // Starting 8 bytes in leaves 16 of the 24 bytes, enough for exactly the 4 vertices of a
    // two-triangle strip.
    EXPECT_EQ(m_device->SetStreamSource(1, coordinates, 8, 4), RENDER_OK);
    // The stream count itself is the first index out of range. The refused call leaves stream 1 as
    // it was, which the next draw relies on.
    EXPECT_EQ(m_device->SetStreamSource(kVertexStreamCount, coordinates, 0, 4), RENDERERR_INVALIDCALL);
    EXPECT_EQ(m_device->DrawPrimitive(PT_TRIANGLESTRIP, 0, 2), RENDER_OK);
    // 8 + 5 vertices of 4 bytes reach past the 24 bytes of stream 1.
    EXPECT_EQ(m_device->DrawPrimitive(PT_TRIANGLESTRIP, 1, 2), RENDERERR_INVALIDCALL);
    // Vertices from memory feed stream 0 only.
    const int16_t quad[4][4] = {};
    EXPECT_EQ(m_device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, quad, 8), RENDERERR_INVALIDCALL);
    // Of the four draws tried, just the one with both streams bound and in range was recorded.
    ASSERT_EQ(m_device->GetDraws().size(), 1u);
    const SRecordedDraw& draw = m_device->GetDraws()[0];
    EXPECT_EQ(draw.streams[0], positions);
    EXPECT_EQ(draw.streams[1], coordinates);
    EXPECT_EQ(draw.streamOffsets[1], 8u);
    uint32_t stride = 0, offset = 0;
    EXPECT_EQ(m_device->GetStreamSource(1, stride, offset), coordinates);
    EXPECT_EQ(stride, 4u);
    EXPECT_EQ(offset, 8u);
    coordinates->Release();
    // Releasing a buffer unbinds it from stream 1 as well, not just from stream 0.
    EXPECT_EQ(m_device->GetStreamSource(1, stride, offset), nullptr);
    positions->Release();
    declaration->Release();
}

TEST_F(NullRenderDeviceTest, DrawsGoToTextureTargetsWithTheirOwnDepthAndTheViewportFollows) {
    // A back buffer of another size than the 200x100 texture lets the viewport width tell which
    // target is bound.
    UseBackBuffer800x600();
    CRenderTexture* texture = nullptr;
    CRenderTexture* plain = nullptr;
    CRenderSurface *level = nullptr, *depth = nullptr, *back = nullptr, *current = nullptr;
    ASSERT_EQ(m_device->CreateTexture(200, 100, 1, USAGE_RENDERTARGET, FMT_A8R8G8B8, POOL_DEFAULT, &texture),
              RENDER_OK);
    ASSERT_EQ(m_device->CreateTexture(8, 8, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &plain), RENDER_OK);
    // Hands out a reference of its own, which the test gives back separately from the texture's.
    ASSERT_EQ(texture->GetSurfaceLevel(0, 0, &level), RENDER_OK);
    // A colour format is refused for a depth surface. The same size with a depth format succeeds
    // next, so the format is what decides.
    EXPECT_EQ(m_device->CreateDepthStencilSurface(200, 100, FMT_A8R8G8B8, &depth), RENDERERR_INVALIDCALL);
    ASSERT_EQ(m_device->CreateDepthStencilSurface(200, 100, FMT_D24X8, &depth), RENDER_OK);
    EXPECT_EQ(depth->GetDesc().usage, USAGE_DEPTHSTENCIL);
    // A depth buffer is no colour target, nor a colour target a depth buffer.
    EXPECT_EQ(m_device->SetRenderTarget(0, depth), RENDERERR_INVALIDCALL);
    EXPECT_EQ(m_device->SetDepthStencilSurface(level), RENDERERR_INVALIDCALL);

    ASSERT_EQ(m_device->SetRenderTarget(0, level), RENDER_OK);
    ASSERT_EQ(m_device->SetDepthStencilSurface(depth), RENDER_OK);
    SRenderViewport viewport;
    // No viewport was set by hand: binding the target made it cover the whole 200x100 level.
    m_device->GetViewport(viewport);
    EXPECT_EQ(viewport.width, 200u);
    EXPECT_EQ(viewport.height, 100u);
    // GetRenderTarget adds a reference that must be released. GetCurrentRenderTarget, used further
    // down, is a plain look at the binding and needs no Release.
    ASSERT_EQ(m_device->GetRenderTarget(0, &current), RENDER_OK);
    EXPECT_EQ(current, level);
    current->Release();
    // A clear of a texture target leaves the back buffer's colour alone.
    m_device->Clear(0, nullptr, CLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    uint32_t pixel = 0;
    // ReadPixels reads the back buffer here even though the texture is bound, so the clear colour
    // must not turn up.
    m_device->ReadPixels(0, 0, 1, 1, &pixel);
    EXPECT_NE(pixel, 0xFF0000FFu);
    UseQuadFormat();
    const float triangle[3][4] = {};
    m_device->DrawPrimitiveUP(PT_TRIANGLELIST, 1, triangle, 16);
    ASSERT_EQ(m_device->GetDraws().size(), 1u);
    EXPECT_EQ(m_device->GetDraws()[0].renderTarget, level);
    EXPECT_EQ(m_device->GetDraws()[0].targetWidth, 200u);
    // Neither the clear nor the draw disturbs the depth surface bound beside the colour target.
    EXPECT_EQ(m_device->GetCurrentDepthStencil(), depth);

    // The back buffer again: the viewport is the whole back buffer; a reset also goes back to it.
    ASSERT_EQ(m_device->GetBackBuffer(0, &back), RENDER_OK);
    // The back buffer is bound through its surface like another target, but GetCurrentRenderTarget
    // then answers null, which stands for the device's own back buffer.
    ASSERT_EQ(m_device->SetRenderTarget(0, back), RENDER_OK);
    back->Release();
    m_device->GetViewport(viewport);
    EXPECT_EQ(viewport.width, 800u);
    EXPECT_EQ(m_device->GetCurrentRenderTarget(), nullptr);
    // Bound again so that the reset has something to undo. Afterwards both the colour target and
    // the depth are the device's own, while the texture level itself stays usable and is bound
    // once more below.
    m_device->SetRenderTarget(0, level);
    m_device->Reset(m_device->GetPresentParameters());
    EXPECT_EQ(m_device->GetCurrentRenderTarget(), nullptr);
    EXPECT_TRUE(m_device->UsesDeviceDepth());
    // A released target is never left bound.
    m_device->SetRenderTarget(0, level);
    m_device->SetDepthStencilSurface(depth);
    // The surfaces are released while bound, and each binding must fall back to the device's own.
    // As with buffers, a binding keeps nothing alive.
    level->Release();
    depth->Release();
    EXPECT_EQ(m_device->GetCurrentRenderTarget(), nullptr);
    EXPECT_TRUE(m_device->UsesDeviceDepth());
    texture->Release();
    plain->Release();
}

TEST_F(NullRenderDeviceTest, StretchRectCopiesBetweenColourTargetsInsideThem) {
    UseBackBuffer800x600();
    CRenderTexture *copy = nullptr, *plain = nullptr;
    CRenderSurface *back = nullptr, *copyLevel = nullptr, *again = nullptr, *depth = nullptr;
    ASSERT_EQ(m_device->CreateTexture(800, 600, 1, USAGE_RENDERTARGET, FMT_A8R8G8B8, POOL_DEFAULT, &copy),
              RENDER_OK);
    ASSERT_EQ(m_device->CreateTexture(800, 600, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &plain), RENDER_OK);
    ASSERT_EQ(copy->GetSurfaceLevel(0, 0, &copyLevel), RENDER_OK);
    // The same level is fetched a second time, so that a copy onto itself can be tried through a
    // separately obtained surface.
    ASSERT_EQ(copy->GetSurfaceLevel(0, 0, &again), RENDER_OK);
    ASSERT_EQ(m_device->GetBackBuffer(0, &back), RENDER_OK);
    ASSERT_EQ(m_device->CreateDepthStencilSurface(800, 600, FMT_D24S8, &depth), RENDER_OK);
    // Fields run left, top, right, bottom. The second rectangle ends at 801, one past the width of
    // 800; the third has left equal to right and so covers nothing.
    const SRenderRect inside{10, 20, 110, 220}, outside{700, 0, 801, 10}, empty{5, 5, 5, 9};
    struct SCase {
        const char* what;
        CRenderSurface* source;
        const SRenderRect* sourceRect;
        CRenderSurface* target;
        const SRenderRect* targetRect;
        uint32_t filter;
        RenderResult expected;
    };
    // The first two cases succeed and the rest each break one rule. The order matters, because the
    // recorded stretches are checked by index below.
    const SCase cases[] = {
        {"whole back buffer", back, nullptr, copyLevel, nullptr, TEXF_NONE, RENDER_OK},
        {"rectangles, linear", copyLevel, &inside, back, &inside, TEXF_LINEAR, RENDER_OK},
        {"source reaches outside", back, &outside, copyLevel, nullptr, TEXF_NONE, RENDERERR_INVALIDCALL},
        {"empty target rectangle", back, nullptr, copyLevel, &empty, TEXF_NONE, RENDERERR_INVALIDCALL},
        {"onto itself", copyLevel, nullptr, again, nullptr, TEXF_NONE, RENDERERR_INVALIDCALL},
        {"depth buffer", depth, nullptr, copyLevel, nullptr, TEXF_NONE, RENDERERR_INVALIDCALL},
        {"unknown filter", back, nullptr, copyLevel, nullptr, TEXF_ANISOTROPIC, RENDERERR_INVALIDCALL},
        {"no target", back, nullptr, nullptr, nullptr, TEXF_NONE, RENDERERR_INVALIDCALL},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(m_device->StretchRect(c.source, c.sourceRect, c.target, c.targetRect, c.filter), c.expected)
            << c.what;
    const auto& stretches = m_device->GetStretches();
    // Refused copies are not recorded, so eight calls leave two entries.
    ASSERT_EQ(stretches.size(), 2u);
    EXPECT_EQ(stretches[0].target, copyLevel);
    // A null rectangle is recorded as the full surface, 800 by 600, rather than as missing.
    EXPECT_EQ(stretches[0].sourceRect.right, 800);
    EXPECT_EQ(stretches[0].targetRect.bottom, 600);
    EXPECT_EQ(stretches[1].filter, TEXF_LINEAR);
    EXPECT_EQ(stretches[1].sourceRect.top, 20);
    // Each of these came with its own reference, even the two for the same level, so each is
    // released once.
    for (CRenderSurface* surface : {back, copyLevel, again, depth}) surface->Release();
    copy->Release();
    plain->Release();
}

TEST_F(NullRenderDeviceTest, LosesTheDeviceOnCueAndComesBackAfterAReset) {
    EXPECT_EQ(m_device->TestCooperativeLevel(), RENDER_OK);
    // The 2 is how many times TestCooperativeLevel answers that the device is lost. The third call
    // says it can be reset. The Present in between fails but uses up none of the two.
    m_device->LoseDevice(2);
    EXPECT_EQ(m_device->Present(), RENDERERR_DEVICELOST);
    EXPECT_EQ(m_device->TestCooperativeLevel(), RENDERERR_DEVICELOST);
    EXPECT_EQ(m_device->TestCooperativeLevel(), RENDERERR_DEVICELOST);
    EXPECT_EQ(m_device->TestCooperativeLevel(), RENDERERR_DEVICENOTRESET);
    // Makes just the next reset fail. After that failure the device still reports that it can be
    // reset and does not go back to being lost, so a caller may simply try again.
    m_device->FailResets(1);
    SPresentParameters parameters = m_device->GetPresentParameters();
    EXPECT_EQ(m_device->Reset(parameters), RENDERERR_DEVICELOST);
    EXPECT_EQ(m_device->TestCooperativeLevel(), RENDERERR_DEVICENOTRESET);
    parameters.backBufferWidth = 1280;
    parameters.backBufferHeight = 720;
    EXPECT_EQ(m_device->Reset(parameters), RENDER_OK);
    EXPECT_EQ(m_device->TestCooperativeLevel(), RENDER_OK);
    EXPECT_EQ(m_device->Present(), RENDER_OK);
    // Counts calls, not successes: the Present that failed on the lost device is included.
    EXPECT_EQ(m_device->GetPresentCount(), 2u);
    SRenderViewport viewport;
    // The successful reset also moved the viewport to the new size, without a call to set it.
    m_device->GetViewport(viewport);
    EXPECT_EQ(viewport.width, 1280u);
    EXPECT_EQ(viewport.height, 720u);
}

TEST_F(NullRenderDeviceTest, EffectsKeepTheirParametersAndRunTheirPasses) {
    const std::string path = std::string(BRENNAGARD_BINARY_DIR) + "/tmp/nullrenderdevice_tint.fx";
    {
        // The inner scope closes the file, so its text is on disk before the effect is loaded. The
        // stream makes no folders, so the tmp folder must exist already.
        std::ofstream file(path);
        file << "@parameter mat4 WorldViewProjection\n@parameter vec4 Tint\n@parameter sampler2D Base\n"
                "@technique Plain\n@pass\n@state ALPHABLENDENABLE 1\n@vertex\nvoid main() {}\n"
                "@fragment\nvoid main() {}\n@pass\n@vertex\nvoid main() {}\n@fragment\nvoid main() {}\n";
    }
    CRenderEffect* effect = nullptr;
    std::string errors;
    ASSERT_EQ(m_device->CreateEffectFromFile(path, &effect, &errors), RENDER_OK) << errors;
    const float tint[4] = {0.5f, 0.25f, 1.0f, 1.0f};
    EXPECT_EQ(effect->SetVector("Tint", tint), RENDER_OK);
    // An unknown name is an error that the caller sees, not a silent no-op.
    EXPECT_EQ(effect->SetVector("Missing", tint), RENDERERR_INVALIDCALL);
    EXPECT_EQ(effect->SetVector("Base", tint), RENDERERR_INVALIDCALL);  // a sampler takes a texture
    // Parameters must survive the loss and the reset, so that a caller need not set them again.
    // The value read back next was set before both calls.
    effect->OnLostDevice();
    effect->OnResetDevice();
    float back[4] = {};
    ASSERT_EQ(effect->GetFloats("Tint", back, 4), RENDER_OK);
    EXPECT_EQ(back[1], 0.25f);

    uint32_t passes = 0;
    // Begin reports the passes of the technique, two here for the two @pass blocks in the file.
    ASSERT_EQ(effect->Begin(&passes, 0), RENDER_OK);
    EXPECT_EQ(passes, 2u);
    ASSERT_EQ(effect->BeginPass(0), RENDER_OK);
    // BeginPass applies the states that the pass lists in the file, here ALPHABLENDENABLE 1, to
    // the device itself.
    EXPECT_EQ(m_device->GetRenderState(RS_ALPHABLENDENABLE), 1u);
    UseQuadFormat();
    const float quad[4][4] = {};
    // Drawn between BeginPass and EndPass, so the record names the effect. The pointer is compared
    // before the effect is released.
    m_device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, quad, 16);
    effect->EndPass();
    effect->End();
    ASSERT_EQ(m_device->GetDraws().size(), 1u);
    EXPECT_EQ(m_device->GetDraws()[0].effect, effect);
    effect->Release();

    // Missing and broken files make no effect.
    EXPECT_EQ(m_device->CreateEffectFromFile(path + ".missing", &effect, &errors), RENDERERR_NOTFOUND);
    EXPECT_EQ(effect, nullptr);
    {
        // Opening the path again empties it first. The new text has a pass with a vertex stage but
        // no fragment stage, which must fail to compile.
        std::ofstream file(path);
        file << "@technique Plain\n@pass\n@vertex\nvoid main() {}\n";
    }
    EXPECT_EQ(m_device->CreateEffectFromFile(path, &effect, &errors), RENDERERR_COMPILE);
    EXPECT_EQ(effect, nullptr);
    EXPECT_NE(errors.find("lacks a vertex or fragment stage"), std::string::npos) << errors;
    // Reached only if no assertion ended the test early. A file left behind does no harm, as the
    // next run overwrites it.
    std::filesystem::remove(path);
}

TEST(NullRenderSystemTest, OffersItsAdaptersModesAndSamplesAndFailsOnCue) {
    // Has its own system instead of the fixture's, because a creation failure must be set up
    // before a device is made.
    CNullRenderSystem system;
    ASSERT_EQ(system.GetAdapterCount(), 1u);
    EXPECT_EQ(system.GetAdapterModeCount(0, FMT_X8R8G8B8), 4u);
    SDisplayMode mode;
    // Four modes have the indexes 0 to 3, so this is the last one and index 4 is refused.
    ASSERT_EQ(system.EnumAdapterModes(0, FMT_X8R8G8B8, 3, mode), RENDER_OK);
    EXPECT_EQ(mode.width, 1920u);
    EXPECT_EQ(system.EnumAdapterModes(0, FMT_X8R8G8B8, 4, mode), RENDERERR_INVALIDCALL);
    uint32_t quality = 0;
    // Four samples are offered with one quality level, while six are not available.
    EXPECT_EQ(system.CheckDeviceMultiSampleType(0, DEVTYPE_HAL, FMT_X8R8G8B8, true, 4, &quality), RENDER_OK);
    EXPECT_EQ(quality, 1u);
    EXPECT_EQ(system.CheckDeviceMultiSampleType(0, DEVTYPE_HAL, FMT_X8R8G8B8, true, 6, &quality),
              RENDERERR_NOTAVAILABLE);

    // The 1 makes one creation fail. The same call with the same parameters succeeds right after
    // it.
    system.FailCreateDevice(1, false);
    SPresentParameters parameters;
    parameters.windowed = true;
    CRenderDevice* device = nullptr;
    EXPECT_EQ(
        system.CreateDevice(0, DEVTYPE_HAL, nullptr, CREATE_HARDWARE_VERTEXPROCESSING, parameters, &device),
        RENDERERR_NOTAVAILABLE);
    ASSERT_EQ(
        system.CreateDevice(0, DEVTYPE_HAL, nullptr, CREATE_HARDWARE_VERTEXPROCESSING, parameters, &device),
        RENDER_OK);
    // A window's back buffer takes the client size (here the first mode).
    EXPECT_EQ(device->GetPresentParameters().backBufferWidth, 1024u);
    // With one adapter, index 1 is out of range. This call is given the same output pointer, so
    // the device is then released through GetLastDevice, which still returns the one made before.
    EXPECT_EQ(system.CreateDevice(1, DEVTYPE_HAL, nullptr, 0, parameters, &device), RENDERERR_INVALIDCALL);
    EXPECT_EQ(system.GetLastDevice()->Release(), 0u);
}

}  // namespace
