// CPrimitivesContainer: creating, filling and drawing one vertex buffer with its optional index buffer.
#include "brennagardlib/graphics/primitivescontainer.h"

#include "brennagardlib/core/log.h"
#include "brennagardlib/platform/renderdevice.h"

using namespace platform;

namespace {

// Owns one vertex buffer, an optional index buffer and an optional declaration, and issues the
// draw call that fits the primitive kind fixed at construction. The usual order is to create the
// buffers, lock, write and unlock them, then draw, and finally call Release, as no destructor does
// it. Creation records the stride, counts and FVF that the draw methods rely on, and a failed
// creation zeroes its count so that drawing is skipped or goes without indices.
const char* const SOURCE = "primitivescontainer";

}  // namespace

CPrimitivesContainer::CPrimitivesContainer(bool managed, int32_t kind)
    : m_managed(managed ? 1 : 0), m_kind(kind) {}

void CPrimitivesContainer::CreateVertices(CRenderDevice* device, int32_t count, int32_t stride, uint32_t fvf,
                                          bool dynamic, bool noDiscard) {
    const uint32_t usage = dynamic ? USAGE_DYNAMIC | USAGE_WRITEONLY : USAGE_WRITEONLY;
    CRenderVertexBuffer* buffer = nullptr;
    // Remains the logged result when the checks below refuse the request without calling the
    // device.
    RenderResult result = RENDERERR_INVALIDCALL;
    // A negative or overflowing size is refused before the device sees it.
    const int64_t bytes = static_cast<int64_t>(count) * stride;
    if (device != nullptr && count > 0 && stride > 0 && bytes <= 0x7FFFFFFF) {
        result = device->CreateVertexBuffer(static_cast<uint32_t>(bytes), usage, fvf,
                                            m_managed ? POOL_MANAGED : POOL_DEFAULT, &buffer);
    }
    if (!RenderFailed(result) && buffer != nullptr) {
        // The layout and flags are stored only once the buffer exists, so they describe a real
        // buffer.
        m_vertexBuffer = buffer;
        m_noDiscard = noDiscard ? 1 : 0;
        m_dynamic = dynamic ? 1 : 0;
        m_stride = stride;
        m_vertexCount = count;
        m_fvf = fvf;
        return;
    }
    if (buffer != nullptr) buffer->Release();
    {
        CLogStream line = Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR);
        line << "Error create vertices " << result << " " << usage << " " << count << " " << stride << " "
             << fvf;
        if (m_managed) line << "managed";
        if (dynamic) line << "dynamic" << result << usage;
        line << std::endl;
    }
    // A zero vertex count is what makes Draw return early after a failure.
    m_stride = 0;
    m_vertexCount = 0;
    m_vertexBuffer = nullptr;
}

void CPrimitivesContainer::CreateVerticesWithDeclaration(CRenderVertexDeclaration* declaration,
                                                         CRenderDevice* device, int32_t count, int32_t stride,
                                                         uint32_t fvf, bool dynamic, bool noDiscard) {
    // The new reference is taken before the old one is dropped: if the same declaration is passed
    // again, releasing first could destroy it.
    if (declaration != nullptr) declaration->AddRef();
    if (m_declaration != nullptr) m_declaration->Release();
    m_declaration = declaration;
    CreateVertices(device, count, stride, fvf, dynamic, noDiscard);
}

void CPrimitivesContainer::CreateIndices(CRenderDevice* device, int32_t count, bool shortIndices) {
    m_shortIndices = shortIndices ? 1 : 0;
    // 36 indices make 12 triangles in a list but 34 in a strip or fan, where each index after the
    // first two adds one.
    m_primitiveCount = m_kind == TRIANGLE_LIST ? count / 3 : count - 2;
    CRenderIndexBuffer* buffer = nullptr;
    RenderResult result = RENDERERR_INVALIDCALL;
    const int64_t bytes = static_cast<int64_t>(count) * (shortIndices ? 2 : 4);
    if (device != nullptr && count > 0 && bytes <= 0x7FFFFFFF) {
        result = device->CreateIndexBuffer(static_cast<uint32_t>(bytes), USAGE_WRITEONLY,
                                           shortIndices ? FMT_INDEX16 : FMT_INDEX32,
                                           m_managed ? POOL_MANAGED : POOL_DEFAULT, &buffer);
    }
    if (!RenderFailed(result) && buffer != nullptr) {
        m_indexBuffer = buffer;
        return;
    }
    if (buffer != nullptr) buffer->Release();
    // Without an index buffer Draw uses the vertices in their stored order, so a failure here
    // still leaves the container drawable.
    m_indexBuffer = nullptr;
    m_primitiveCount = 0;
    CLogStream line = Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR);
    line << "HRESULT: " << result << "Error create indices " << count;
    if (m_managed) line << "managed";
    if (shortIndices) line << "shorts";
    line << std::endl;
}

void* CPrimitivesContainer::LockVertices() {
    if (m_vertexBuffer == nullptr) return nullptr;
    void* data = nullptr;
    // Discard is valid only for dynamic buffers and hands back memory with undefined content, so
    // the caller must then rewrite every vertex it draws. With m_noDiscard set the old content
    // stays and a partial update is possible.
    const uint32_t flags = m_dynamic && !m_noDiscard ? LOCK_DISCARD : 0;
    if (RenderFailed(m_vertexBuffer->Lock(0, 0, &data, flags))) return nullptr;
    return data;
}

void CPrimitivesContainer::UnlockVertices() {
    if (m_vertexBuffer != nullptr) m_vertexBuffer->Unlock();
}

void* CPrimitivesContainer::LockIndices() {
    if (m_indexBuffer == nullptr) return nullptr;
    void* data = nullptr;
    if (RenderFailed(m_indexBuffer->Lock(0, 0, &data, 0))) return nullptr;
    return data;
}

void CPrimitivesContainer::UnlockIndices() {
    if (m_indexBuffer != nullptr) m_indexBuffer->Unlock();
}

void CPrimitivesContainer::Draw(CRenderDevice* device) const {
    if (m_vertexCount == 0 || device == nullptr) return;
    if (m_fvf != 0) device->SetFVF(m_fvf);
    // Comes after SetFVF because the last of the two calls decides the vertex format; a container
    // holding both is drawn with its declaration.
    if (m_declaration != nullptr) device->SetVertexDeclaration(m_declaration);
    device->SetStreamSource(0, m_vertexBuffer, 0, static_cast<uint32_t>(m_stride));
    // Set even when null, so that no index buffer of an earlier draw stays bound.
    device->SetIndices(m_indexBuffer);
    EPrimitiveType type = PT_TRIANGLELIST;
    // Used only without indices. For a strip or fan it is the vertex count minus 2, so 2 vertices
    // give 0 and nothing is drawn.
    int32_t unindexedCount = m_vertexCount / 3;
    switch (m_kind) {
        case TRIANGLE_LIST:
            break;
        case TRIANGLE_STRIP:
            type = PT_TRIANGLESTRIP;
            unindexedCount = m_vertexCount - 2;
            break;
        case TRIANGLE_FAN:
            type = PT_TRIANGLEFAN;
            unindexedCount = m_vertexCount - 2;
            break;
        default:
            return;
    }
    // The indexed call takes its triangle count from CreateIndices; the vertex count only tells
    // the device which range the indices may refer to.
    if (m_indexBuffer != nullptr) {
        device->DrawIndexedPrimitive(type, 0, 0, static_cast<uint32_t>(m_vertexCount), 0,
                                     static_cast<uint32_t>(m_primitiveCount));
    } else if (unindexedCount > 0) {
        device->DrawPrimitive(type, 0, static_cast<uint32_t>(unindexedCount));
    }
}

// Draws a list whatever m_kind is. firstVertex counts vertices, not triangles: to start at the
// third triangle pass 6. The range is not checked against m_vertexCount, so the caller must keep
// firstVertex + 3 x triangles within it.
void CPrimitivesContainer::DrawRange(CRenderDevice* device, int32_t firstVertex, int32_t triangles) const {
    if (device == nullptr || m_vertexBuffer == nullptr) return;
    if (m_fvf != 0) device->SetFVF(m_fvf);
    device->SetStreamSource(0, m_vertexBuffer, 0, static_cast<uint32_t>(m_stride));
    device->DrawPrimitive(PT_TRIANGLELIST, static_cast<uint32_t>(firstVertex),
                          static_cast<uint32_t>(triangles));
}

// The pointers are cleared, so a second call is harmless and the lock methods return null. Kind,
// pool and stride are kept, and the container can be filled again.
void CPrimitivesContainer::Release() {
    if (m_vertexBuffer != nullptr) m_vertexBuffer->Release();
    if (m_indexBuffer != nullptr) m_indexBuffer->Release();
    if (m_declaration != nullptr) m_declaration->Release();
    m_vertexBuffer = nullptr;
    m_indexBuffer = nullptr;
    m_declaration = nullptr;
    m_vertexCount = 0;
    m_primitiveCount = 0;
    m_fvf = 0;
}
