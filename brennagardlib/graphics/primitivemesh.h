// CPrimitiveMesh and SPrimitiveBuffer: ready-filled managed vertex buffers for water, panel and other
// primitive types, in one of a few fixed layouts chosen by what the caller gives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CTextureHandler;

namespace platform {
class CRenderDevice;
class CRenderVertexBuffer;
class CRenderVertexDeclaration;
}  // namespace platform

// What a primitive mesh is made of: per vertex a position (x, y, z), a normal (x, y, z) and a list of
// texture coordinates (the first two floats u, v; the first four for two textures); one colour; two
// texture names (loaded by the caller); 16 floats the primitive types use as they choose.
struct SPrimitiveMeshRequest {
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<std::vector<float>> coordinates;
    uint32_t colour = 0;
    std::string firstTexture;
    std::string secondTexture;
    float parameters[16] = {};
};

// What a primitive buffer is made of: per vertex a position (x, y, z), optionally texture coordinates
// (u, v) and a colour; 16 floats of parameters.
struct SPrimitiveBufferRequest {
    std::vector<float> positions;
    std::vector<float> coordinates;
    std::vector<uint32_t> colours;
    float parameters[16] = {};
};

// A filled vertex buffer with its layout: no buffer when the creation failed.
struct SPrimitiveBuffer {
    platform::CRenderDevice* device = nullptr;
    platform::CRenderVertexBuffer* vertexBuffer = nullptr;
    uint16_t stride = 0;
    uint16_t vertexCount = 0;
    uint32_t fvf = 0;
    float parameters[16] = {};

    // Makes the buffer: stride 36 (position, normal (1, 1, 1), colour, u, v) with coordinates and
    // colours, 32 (position, normal, u, v) without colours, 28 (position, normal, colour) with colours
    // only. Fewer than four vertices or a failed creation are logged and give no buffer.
    static SPrimitiveBuffer Create(platform::CRenderDevice* device, const SPrimitiveBufferRequest& request);
    // Releases the buffer.
    void Release();
};

class CPrimitiveMesh {
public:
    // Makes the mesh's buffer and takes the texture slots of its names (-1 for an empty name):
    // - second texture only, a colour and coordinates: stride 36 (position, normal (0, 1, 0), colour, u, v);
    // - both textures: stride 40 (position, normal, four coordinates), drawn with its own declaration;
    // - first texture only: stride 32 (position, normal, u, v);
    // - otherwise stride 28 (position, normal (0, 1, 0), colour).
    // A failed creation is logged and leaves the mesh without a buffer.
    static CPrimitiveMesh Create(platform::CRenderDevice* device, const CTextureHandler& textures,
                                 const SPrimitiveMeshRequest& request);
    // Releases the buffer and the declaration.
    void Release();
    // Draws the vertices as a triangle list with the first texture (alpha-blended, its alpha modulated),
    // or with no texture when the first slot is empty; then puts the stages and blending back.
    void Draw(const CTextureHandler& textures) const;

    platform::CRenderDevice* device = nullptr;
    platform::CRenderVertexBuffer* vertexBuffer = nullptr;
    // The declaration of the 40-byte layout (null for the others, whose FVF describes them).
    platform::CRenderVertexDeclaration* declaration = nullptr;
    int32_t stride = 0;
    int32_t vertexCount = 0;
    uint32_t fvf = 0;
    float parameters[16] = {};
    int32_t firstTexture = -1;
    int32_t secondTexture = -1;
};
