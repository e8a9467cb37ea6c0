// CPrimitiveMesh and SPrimitiveBuffer: choosing the layout, creating the managed buffer and filling it.
#include "brennagardlib/graphics/primitivemesh.h"

#include <cstring>

#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/platform/renderdevice.h"

using namespace platform;

namespace {

// Turns lists of vertex attributes into interleaved managed vertex buffers and draws the textured
// kind. Both Create functions pick a layout from which inputs are filled, get a locked buffer from
// one shared helper, write each vertex in the exact field order of that layout, and unlock it. The
// stride, the FVF and the sequence of writes must agree, as nothing checks them against each
// other. Results are plain structs that hold raw device references, so the holder must call
// Release itself.
const char* const SOURCE = "primitivescontainer";
// Position and normal take 12 bytes each, the colour 4 and the coordinate pair 8, which gives the
// strides: 12 + 12 + 4 + 8 = 36, 32 without colour, 28 without coordinates.
const uint32_t FVF_POSITION_NORMAL_COLOUR_UV = FVF_XYZ | FVF_NORMAL | FVF_DIFFUSE | FVF_TEX1;  // 0x152
const uint32_t FVF_POSITION_NORMAL_UV = FVF_XYZ | FVF_NORMAL | FVF_TEX1;                       // 0x112
const uint32_t FVF_POSITION_NORMAL_COLOUR = FVF_XYZ | FVF_NORMAL | FVF_DIFFUSE;                // 0x52

// Writes the vertices one after another, each as a run of 32-bit values.
class CVertexWriter {
public:
    explicit CVertexWriter(void* data) : m_at(static_cast<uint8_t*>(data)) {}
    void Float(float value) { Put(&value); }
    void Colour(uint32_t value) { Put(&value); }

private:
    // The cursor has no end check: the caller must write exactly stride bytes per vertex, or every
    // later vertex shifts.
    void Put(const void* value) {
        std::memcpy(m_at, value, 4);
        m_at += 4;
    }
    uint8_t* m_at;
};

// Missing trailing values read as 0, so attribute lists shorter than the positions are accepted.
float At(const std::vector<float>& values, size_t index) {
    return index < values.size() ? values[index] : 0.0f;
}

// Creates a managed write-only buffer of count x stride bytes and locks it; null with a log line on failure.
CRenderVertexBuffer* CreateFilledBuffer(CRenderDevice* device, int32_t count, int32_t stride, uint32_t fvf,
                                        void** data) {
    CRenderVertexBuffer* buffer = nullptr;
    // Stays in place when the device is null or the count is not positive, so the log line below
    // reports an invalid call although the device was never asked.
    RenderResult result = RENDERERR_INVALIDCALL;
    if (device != nullptr && count > 0) {
        result = device->CreateVertexBuffer(static_cast<uint32_t>(count * stride), USAGE_WRITEONLY, fvf,
                                            POOL_MANAGED, &buffer);
    }
    if (!RenderFailed(result) && buffer != nullptr) {
        result = buffer->Lock(0, 0, data, LOCK_NOSYSLOCK);
        // The buffer is handed back still locked; the caller fills it through data and must then
        // unlock it. The two zeros passed to Lock select the whole buffer.
        if (!RenderFailed(result) && *data != nullptr) return buffer;
        buffer->Release();
    }
    Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
        << "Error create vertices " << result << " " << USAGE_WRITEONLY << " " << count << " " << stride
        << " " << fvf << "managed" << std::endl;
    return nullptr;
}

}  // namespace

SPrimitiveBuffer SPrimitiveBuffer::Create(CRenderDevice* device, const SPrimitiveBufferRequest& request) {
    SPrimitiveBuffer primitive;
    primitive.device = device;
    std::memcpy(primitive.parameters, request.parameters, sizeof(primitive.parameters));
    // Integer division drops an incomplete last position: 14 floats give 4 vertices.
    const size_t count = request.positions.size() / 3;
    // The upper limit keeps the count within the 16-bit vertexCount field; 65535 x 36 bytes also
    // stays well inside the 32-bit size.
    if (count < 4 || count > 0xFFFF) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "A primitive buffer needs 4 to 65535 vertices, not " << count << std::endl;
        return primitive;
    }
    const bool colours = !request.colours.empty();
    const bool coordinates = !request.coordinates.empty();
    // The default covers positions alone as well, in which case the coordinates are written as
    // zeros.
    int32_t stride = 32;
    uint32_t fvf = FVF_POSITION_NORMAL_UV;
    if (colours && coordinates) {
        stride = 36;
        fvf = FVF_POSITION_NORMAL_COLOUR_UV;
    } else if (colours) {
        stride = 28;
        fvf = FVF_POSITION_NORMAL_COLOUR;
    }
    void* data = nullptr;
    primitive.vertexBuffer = CreateFilledBuffer(device, static_cast<int32_t>(count), stride, fvf, &data);
    // On failure the stride, vertex count and FVF keep their zeros, while device and parameters
    // are already set.
    if (primitive.vertexBuffer == nullptr) return primitive;
    CVertexWriter out(data);
    for (size_t i = 0; i < count; ++i) {
        for (int c = 0; c < 3; ++c) out.Float(request.positions[i * 3 + c]);
        for (int c = 0; c < 3; ++c) out.Float(1.0f);
        if (colours) out.Colour(i < request.colours.size() ? request.colours[i] : 0);
        // Holds for strides 32 and 36; the 28-byte layout ends with the colour, so writing u and v
        // there would overrun the vertex.
        if (!colours || coordinates) {
            out.Float(At(request.coordinates, i * 2));
            out.Float(At(request.coordinates, i * 2 + 1));
        }
    }
    primitive.vertexBuffer->Unlock();
    primitive.stride = static_cast<uint16_t>(stride);
    primitive.vertexCount = static_cast<uint16_t>(count);
    primitive.fvf = fvf;
    return primitive;
}

// Copies of the struct share the pointer without a reference of their own, so just one of them may
// be released. Repeating the call on that same one does nothing.
void SPrimitiveBuffer::Release() {
    if (vertexBuffer != nullptr) vertexBuffer->Release();
    vertexBuffer = nullptr;
}

CPrimitiveMesh CPrimitiveMesh::Create(CRenderDevice* device, const CTextureHandler& textures,
                                      const SPrimitiveMeshRequest& request) {
    CPrimitiveMesh mesh;
    mesh.device = device;
    std::memcpy(mesh.parameters, request.parameters, sizeof(mesh.parameters));
    // Slots are resolved once here and kept as indices; Draw looks the texture up by slot each
    // time.
    mesh.firstTexture = request.firstTexture.empty() ? -1 : textures.GetSlot(request.firstTexture);
    mesh.secondTexture = request.secondTexture.empty() ? -1 : textures.GetSlot(request.secondTexture);

    enum { COLOURED_UV, TWO_TEXTURES, ONE_TEXTURE, COLOURED } layout = COLOURED;
    const bool first = !request.firstTexture.empty();
    const bool second = !request.secondTexture.empty();
    // The tests run from the most specific case down. With both names set the colour is ignored; a
    // second texture with colour 0 or without coordinates falls through to the 28-byte layout.
    if (!first && second && request.colour != 0 && !request.coordinates.empty()) {
        layout = COLOURED_UV;
    } else if (first && second) {
        layout = TWO_TEXTURES;
    } else if (first) {
        layout = ONE_TEXTURE;
    }
    // Both tables are indexed by the enum above, so their order must follow it. TWO_TEXTURES has
    // stride 40 but shares the one-pair FVF, which accounts for 32 of those bytes.
    const int32_t strides[] = {36, 40, 32, 28};
    const uint32_t fvfs[] = {FVF_POSITION_NORMAL_COLOUR_UV, FVF_POSITION_NORMAL_UV, FVF_POSITION_NORMAL_UV,
                             FVF_POSITION_NORMAL_COLOUR};
    const int32_t stride = strides[layout];
    const uint32_t fvf = fvfs[layout];
    const size_t count = request.positions.size() / 3;

    void* data = nullptr;
    CRenderVertexBuffer* buffer = CreateFilledBuffer(device, static_cast<int32_t>(count), stride, fvf, &data);
    if (buffer == nullptr) return mesh;
    CVertexWriter out(data);
    static const std::vector<float> none;
    for (size_t i = 0; i < count; ++i) {
        // Coordinates are one list per vertex here, not a flat array as in SPrimitiveBuffer; a
        // vertex without a list gets zeros.
        const std::vector<float>& set = i < request.coordinates.size() ? request.coordinates[i] : none;
        for (int c = 0; c < 3; ++c) out.Float(request.positions[i * 3 + c]);
        // Textured layouts take the caller's normals, with 0 for missing components; the coloured
        // ones get a fixed normal along +y.
        const bool ownNormal = layout == TWO_TEXTURES || layout == ONE_TEXTURE;
        for (int c = 0; c < 3; ++c)
            out.Float(ownNormal ? At(request.normals, i * 3 + c) : (c == 1 ? 1.0f : 0.0f));
        if (layout == COLOURED_UV || layout == COLOURED) out.Colour(request.colour);
        const int coordinateFloats = layout == TWO_TEXTURES ? 4 : layout == COLOURED ? 0 : 2;
        for (int c = 0; c < coordinateFloats; ++c) out.Float(At(set, static_cast<size_t>(c)));
    }
    buffer->Unlock();
    // The 40-byte layout carries four coordinate floats that its FVF cannot describe: it is drawn with a
    // declaration of its own.
    if (layout == TWO_TEXTURES &&
        RenderFailed(device->CreateVertexDeclaration(kPrimitive40Declaration, &mesh.declaration))) {
        // With a null declaration Draw falls back on the FVF: stride 40 still steps correctly from
        // vertex to vertex, and the last two floats of each are not read.
        mesh.declaration = nullptr;
    }
    mesh.vertexBuffer = buffer;
    mesh.stride = stride;
    mesh.vertexCount = static_cast<int32_t>(count);
    mesh.fvf = fvf;
    return mesh;
}

void CPrimitiveMesh::Release() {
    if (vertexBuffer != nullptr) vertexBuffer->Release();
    if (declaration != nullptr) declaration->Release();
    vertexBuffer = nullptr;
    declaration = nullptr;
}

// A mesh whose creation failed has no buffer and is skipped here, so callers may draw it
// unchecked.
void CPrimitiveMesh::Draw(const CTextureHandler& textures) const {
    if (device == nullptr || vertexBuffer == nullptr) return;
    if (firstTexture < 0) {
        device->SetTexture(0, nullptr);
    } else {
        device->SetRenderState(RS_ALPHABLENDENABLE, 1);
        device->SetTexture(0, textures.GetTexture(firstTexture));
        device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
        device->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
        device->SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
        device->SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
        device->SetTextureStageState(0, TSS_ALPHAARG2, TA_CURRENT);
    }
    device->SetStreamSource(0, vertexBuffer, 0, static_cast<uint32_t>(stride));
    // Null clears a declaration left by an earlier draw before the FVF takes over; when there is
    // one, the FVF is not set, since that would replace it.
    device->SetVertexDeclaration(declaration);
    if (declaration == nullptr) device->SetFVF(fvf);
    // Leftover vertices are not drawn: 8 vertices give 2 triangles.
    device->DrawPrimitive(PT_TRIANGLELIST, 0, static_cast<uint32_t>(vertexCount / 3));
    // The states are put to fixed values, not to those found on entry, so a caller that had
    // blending on must enable it again.
    device->SetTexture(0, nullptr);
    device->SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    device->SetTextureStageState(0, TSS_COLORARG2, TA_CURRENT);
    device->SetTextureStageState(1, TSS_COLOROP, TOP_DISABLE);
    device->SetTextureStageState(1, TSS_ALPHAOP, TOP_DISABLE);
    device->SetRenderState(RS_ALPHABLENDENABLE, 0);
}
