// CPrimitiveMesh and SPrimitiveBuffer on the null render device: the layout each request gets and the
// bytes of its vertices.
#include "brennagardlib/graphics/primitivemesh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/platform/nullrenderdevice.h"
#include "tests/support/recordinglogsink.h"

using namespace platform;

namespace {

// Creates meshes and buffers from request structures on a null device, then compares stride,
// vertex format and the raw content of the first vertex with tables of expected layouts. The
// fixture registers two textures by path, so a mesh can resolve the names in its request to the
// handler's indices. Vertices are read back as plain floats, with packed colours compared through
// their bit pattern. Each mesh or buffer that gets created is released by the test itself before
// TearDown releases the device.
class PrimitiveMeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogSink(new CLineSink(&m_lines));
        m_device = new CNullRenderDevice(SPresentParameters());
        m_textures.SetDevice(m_device);
        // The cursor is static, so it outlives a single handler; setting it back gives each test
        // the same starting point.
        CTextureHandler::SetFreeSlotCursor(0);
        m_water = m_textures.AddTexture("gfx\\water.dds", nullptr, {4, 4});
        m_foam = m_textures.AddTexture("gfx\\foam.dds", nullptr, {4, 4});
    }
    void TearDown() override {
        // The textures go before the device they were given, and the sink is detached before
        // m_lines is destroyed with the fixture.
        m_textures.ReleaseAll();
        m_device->Release();
        SetLogSink(nullptr);
    }

    // The first `count` floats of the vertex buffer (colours read as their bits).
    std::vector<float> Floats(CRenderVertexBuffer* buffer, size_t count) {
        void* data = nullptr;
        // An ASSERT can't be used here, since GoogleTest's fatal checks need a function that
        // returns void.
        EXPECT_EQ(RENDER_OK, buffer->Lock(0, 0, &data, LOCK_READONLY));
        std::vector<float> floats(count);
        std::memcpy(floats.data(), data, count * 4);
        buffer->Unlock();
        return floats;
    }

    std::vector<SLogLine> m_lines;
    CNullRenderDevice* m_device = nullptr;
    CTextureHandler m_textures;
    int32_t m_water = -1;
    int32_t m_foam = -1;
};

// Copies the bits instead of converting the number, to match what Floats reads from a colour.
// Expected colours must not form a NaN, which is unequal even to itself: 0xFF102030 is a finite
// float, but 0xFFFFFFFF would make the comparison fail with identical bytes.
float Bits(uint32_t value) {
    float f;
    std::memcpy(&f, &value, 4);
    return f;
}

TEST_F(PrimitiveMeshTest, MeshLayoutsFollowTheTexturesColourAndCoordinates) {
    SPrimitiveMeshRequest base;
    base.positions = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    base.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    base.coordinates = {{0.5f, 0.25f, 0.75f, 1.0f}, {1, 1, 1, 1}, {0, 0, 0, 0}, {1, 0, 1, 0}};
    base.colour = 0xFF102030;
    base.parameters[15] = 3.0f;
    // Each firstVertex lists the whole vertex, so its length times four is the stride: 9 floats
    // give 36 bytes, 10 give 40. The rows with a colour in the vertex expect the normal 0, 1, 0
    // and not the requested 0, 0, 1. Both coordinate pairs appear only when both textures are
    // named.
    const struct {
        const char* first;
        const char* second;
        uint32_t colour;
        int32_t stride;
        uint32_t fvf;
        bool declaration;
        std::vector<float> firstVertex;
    } cases[] = {
        {"",
         "gfx\\foam.dds",
         0xFF102030,
         36,
         0x152,
         false,
         {1, 2, 3, 0, 1, 0, Bits(0xFF102030), 0.5f, 0.25f}},
        {"gfx\\water.dds",
         "gfx\\foam.dds",
         0xFF102030,
         40,
         0x112,
         true,
         {1, 2, 3, 0, 0, 1, 0.5f, 0.25f, 0.75f, 1.0f}},
        {"gfx\\water.dds", "", 0, 32, 0x112, false, {1, 2, 3, 0, 0, 1, 0.5f, 0.25f}},
        {"", "gfx\\foam.dds", 0, 28, 0x52, false, {1, 2, 3, 0, 1, 0, Bits(0)}},  // no colour: plain layout
        {"", "", 0xFF102030, 28, 0x52, false, {1, 2, 3, 0, 1, 0, Bits(0xFF102030)}},
    };
    for (const auto& test : cases) {
        // Works on a copy, so a row changes just the textures and the colour.
        SPrimitiveMeshRequest request = base;
        request.firstTexture = test.first;
        request.secondTexture = test.second;
        request.colour = test.colour;
        CPrimitiveMesh mesh = CPrimitiveMesh::Create(m_device, m_textures, request);
        // Fatal, because the checks below dereference the buffer.
        ASSERT_NE(nullptr, mesh.vertexBuffer) << test.stride;
        EXPECT_EQ(test.stride, mesh.stride);
        EXPECT_EQ(test.fvf, mesh.fvf);
        EXPECT_EQ(4, mesh.vertexCount);
        EXPECT_EQ(test.declaration, mesh.declaration != nullptr);
        EXPECT_EQ(static_cast<uint32_t>(4 * test.stride), mesh.vertexBuffer->GetDesc().width);
        EXPECT_EQ(POOL_MANAGED, mesh.vertexBuffer->GetDesc().pool);
        EXPECT_EQ(test.firstVertex, Floats(mesh.vertexBuffer, test.firstVertex.size())) << test.stride;
        // An empty name starts with the terminating zero, so the expected index is -1, meaning no
        // texture.
        EXPECT_EQ(*test.first ? m_water : -1, mesh.firstTexture);
        EXPECT_EQ(*test.second ? m_foam : -1, mesh.secondTexture);
        EXPECT_EQ(3.0f, mesh.parameters[15]);
        mesh.Release();
    }
    // Holds only because each mesh was released in the loop, including the declaration of the
    // 40-byte layout.
    EXPECT_EQ(0u, m_device->GetLiveResourceCount());
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(PrimitiveMeshTest, BufferLayoutsAndTooFewVertices) {
    SPrimitiveBufferRequest request;
    request.positions = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    request.coordinates = {0.5f, 0.25f, 1, 1, 0, 0, 1, 0};
    request.colours = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF};
    // The request has no normals, and each row expects 1, 1, 1 in their place. Coordinates are a
    // flat list here, two floats per vertex.
    const struct {
        bool coordinates;
        bool colours;
        uint16_t stride;
        uint32_t fvf;
        std::vector<float> firstVertex;
    } cases[] = {
        {true, true, 36, 0x152, {1, 2, 3, 1, 1, 1, Bits(0xFF0000FF), 0.5f, 0.25f}},
        {true, false, 32, 0x112, {1, 2, 3, 1, 1, 1, 0.5f, 0.25f}},
        {false, true, 28, 0x52, {1, 2, 3, 1, 1, 1, Bits(0xFF0000FF)}},
    };
    for (const auto& test : cases) {
        SPrimitiveBufferRequest variant = request;
        // An empty array is how a request says that the vertices lack that part, and the layout
        // follows from it.
        if (!test.coordinates) variant.coordinates.clear();
        if (!test.colours) variant.colours.clear();
        SPrimitiveBuffer buffer = SPrimitiveBuffer::Create(m_device, variant);
        ASSERT_NE(nullptr, buffer.vertexBuffer) << test.stride;
        EXPECT_EQ(test.stride, buffer.stride);
        EXPECT_EQ(test.fvf, buffer.fvf);
        EXPECT_EQ(4, buffer.vertexCount);
        EXPECT_EQ(test.firstVertex, Floats(buffer.vertexBuffer, test.firstVertex.size())) << test.stride;
        buffer.Release();
    }

    // Nine floats are three positions, one short of the four vertices that the coordinates and
    // colours still describe. The request is refused with a log line and an empty buffer.
    request.positions.resize(9);
    SPrimitiveBuffer few = SPrimitiveBuffer::Create(m_device, request);
    EXPECT_EQ(nullptr, few.vertexBuffer);
    EXPECT_EQ(0, few.vertexCount);
    // The log isn't cleared in between, so a count of one also shows that the three successful
    // creations logged nothing.
    ASSERT_EQ(1u, m_lines.size());
    EXPECT_NE(std::string::npos, m_lines[0].m_text.find("not 3"));
}

}  // namespace
