// CPrimitivesContainer on the null render device: buffer creation, locking and the draws of each kind.
#include "brennagardlib/graphics/primitivescontainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/platform/nullrenderdevice.h"
#include "tests/support/recordinglogsink.h"

using namespace platform;

namespace {

// Runs containers through their life on a null device: construct with a kind, create vertices and
// perhaps indices, draw, release. The device records the draws, and the tests read primitive type,
// count and layout from those records. Failures show up as log lines and as a container that stays
// empty, not as return values. Each test gets a new device and an empty log, and releases the
// containers it filled before TearDown releases the device.
class PrimitivesContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogSink(new CLineSink(&m_lines));
        m_device = new CNullRenderDevice(SPresentParameters());
    }
    void TearDown() override {
        m_device->Release();
        SetLogSink(nullptr);
    }

    std::vector<SLogLine> m_lines;
    CNullRenderDevice* m_device = nullptr;
};

TEST_F(PrimitivesContainerTest, EachKindDrawsItsTriangleCount) {
    // With an index buffer the triangles come from the index count, not the vertex count: a fan of
    // 10 indices gives 10 - 2 = 8, where its 12 vertices would give 10. A list divides by three
    // and drops the remainder, so 10 indices give 3 triangles and 7 vertices give 2.
    const struct {
        int32_t kind;
        int32_t vertices;
        int32_t indices;  // 0: no index buffer
        EPrimitiveType type;
        uint32_t triangles;  // 0: nothing drawn
    } cases[] = {
        {CPrimitivesContainer::TRIANGLE_FAN, 12, 10, PT_TRIANGLEFAN, 8},
        {CPrimitivesContainer::TRIANGLE_STRIP, 12, 10, PT_TRIANGLESTRIP, 8},
        {CPrimitivesContainer::TRIANGLE_LIST, 12, 10, PT_TRIANGLELIST, 3},
        {CPrimitivesContainer::TRIANGLE_LIST, 7, 0, PT_TRIANGLELIST, 2},
        {CPrimitivesContainer::TRIANGLE_STRIP, 5, 0, PT_TRIANGLESTRIP, 3},
        {CPrimitivesContainer::TRIANGLE_FAN, 6, 0, PT_TRIANGLEFAN, 4},
        {3, 6, 0, PT_TRIANGLELIST, 0},  // an unknown kind draws nothing
    };
    for (const auto& test : cases) {
        // The device is shared by the rows, so the previous row's draw has to go before draws are
        // counted.
        m_device->ClearDraws();
        CPrimitivesContainer container(true, test.kind);
        container.CreateVertices(m_device, test.vertices, 12, FVF_XYZ, false, false);
        if (test.indices > 0) container.CreateIndices(m_device, test.indices, true);
        container.Draw(m_device);
        if (test.triangles == 0) {
            EXPECT_TRUE(m_device->GetDraws().empty()) << test.kind;
        } else {
            ASSERT_EQ(1u, m_device->GetDraws().size()) << test.kind << " " << test.indices;
            const SRecordedDraw& draw = m_device->GetDraws()[0];
            EXPECT_EQ(test.type, draw.type);
            EXPECT_EQ(test.indices > 0, draw.indexed);
            EXPECT_EQ(test.triangles, draw.primitiveCount) << test.kind << " " << test.indices;
            EXPECT_EQ(12u, draw.stride);
            EXPECT_EQ(static_cast<uint32_t>(FVF_XYZ), draw.fvf);
            // Must be compared before Release, while the container still holds the buffer.
            EXPECT_EQ(container.GetVertexBuffer(), draw.vertexBuffer);
        }
        container.Release();
    }
    EXPECT_EQ(0u, m_device->GetLiveResourceCount());
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(PrimitivesContainerTest, FailedCreationIsLoggedAndLeavesTheContainerEmpty) {
    CPrimitivesContainer container(true, CPrimitivesContainer::TRIANGLE_LIST);
    // Locking before creation returns null, and the single log line counted below shows that it
    // isn't logged.
    EXPECT_EQ(nullptr, container.LockVertices());
    EXPECT_EQ(nullptr, container.LockIndices());
    // A negative vertex count makes creation fail. The message carries the arguments, so the count
    // -4 and the stride 32 can be found in it.
    container.CreateVertices(m_device, -4, 32, FVF_XYZ, true, false);
    ASSERT_EQ(1u, m_lines.size());
    EXPECT_EQ("primitivescontainer", m_lines[0].m_file);
    // Position 0 means that the message starts with this text.
    EXPECT_EQ(0u, m_lines[0].m_text.find("Error create vertices "));
    EXPECT_NE(std::string::npos, m_lines[0].m_text.find(" -4 32 2managed"));
    EXPECT_NE(std::string::npos, m_lines[0].m_text.find("dynamic"));
    EXPECT_EQ(0, container.GetVertexCount());
    EXPECT_EQ(0, container.GetStride());
    EXPECT_EQ(nullptr, container.LockVertices());
    // With no vertex buffer, drawing is a quiet no-op: nothing is recorded, and the log count
    // further down doesn't grow from it.
    container.Draw(m_device);
    EXPECT_TRUE(m_device->GetDraws().empty());

    // A null device is reported in the log like other failures and leaves no index buffer behind.
    container.CreateIndices(nullptr, 6, true);
    ASSERT_EQ(2u, m_lines.size());
    EXPECT_NE(std::string::npos, m_lines[1].m_text.find("Error create indices 6managedshorts"));
    EXPECT_EQ(nullptr, container.LockIndices());
}

TEST_F(PrimitivesContainerTest, LockedVerticesReachTheBufferAndRangesDrawLists) {
    // The false puts the buffer in the default pool, as checked below; containers made with true
    // log theirs as managed.
    CPrimitivesContainer container(false, CPrimitivesContainer::TRIANGLE_STRIP);
    container.CreateVertices(m_device, 9, 16, FVF_XYZ | FVF_DIFFUSE, true, false);
    ASSERT_EQ(9, container.GetVertexCount());
    SResourceDesc desc = container.GetVertexBuffer()->GetDesc();
    EXPECT_EQ(static_cast<uint32_t>(9 * 16), desc.width);
    EXPECT_EQ(static_cast<uint32_t>(USAGE_DYNAMIC | USAGE_WRITEONLY), desc.usage);
    EXPECT_EQ(POOL_DEFAULT, desc.pool);
    float* vertices = static_cast<float*>(container.LockVertices());
    ASSERT_NE(nullptr, vertices);
    vertices[0] = 1.5f;
    container.UnlockVertices();

    // Starts at vertex 3 and draws two triangles, so it uses vertices 3 to 8, the last of the
    // nine. The range is drawn as a list although the container's kind is a strip.
    container.DrawRange(m_device, 3, 2);
    ASSERT_EQ(1u, m_device->GetDraws().size());
    EXPECT_EQ(PT_TRIANGLELIST, m_device->GetDraws()[0].type);
    EXPECT_EQ(3u, m_device->GetDraws()[0].startVertex);
    EXPECT_EQ(2u, m_device->GetDraws()[0].primitiveCount);

    CRenderVertexDeclaration* declaration = nullptr;
    ASSERT_EQ(RENDER_OK, m_device->CreateVertexDeclaration(kPrimitive40Declaration, &declaration));
    CPrimitivesContainer declared(true, CPrimitivesContainer::TRIANGLE_LIST);
    // The format is passed as 0 because the declaration describes the 40-byte vertex.
    declared.CreateVerticesWithDeclaration(declaration, m_device, 3, 40, 0, false, false);
    declaration->Release();  // the container holds its own reference
    // Removes the range draw, so that index 0 below is the declared container's draw.
    m_device->ClearDraws();
    declared.Draw(m_device);
    ASSERT_EQ(1u, m_device->GetDraws().size());
    EXPECT_EQ(declaration, m_device->GetDraws()[0].declaration);
    EXPECT_EQ(1u, m_device->GetDraws()[0].primitiveCount);

    container.Release();
    declared.Release();
    // Release also resets the count and the format, so the container reads as empty again.
    EXPECT_EQ(0, container.GetVertexCount());
    EXPECT_EQ(0u, container.GetFvf());
}

}  // namespace
