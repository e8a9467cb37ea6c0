// CTreeMesh: one level of a tree's mesh in the form the instanced tree pass draws: vertices with a
// tangent frame, the second texture-coordinate set in a stream of its own, 16-bit indices and two
// texture slots.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SXMeshData;
namespace platform {
class CRenderDevice;
class CRenderIndexBuffer;
class CRenderTexture;
class CRenderVertexBuffer;
}  // namespace platform

class CTreeMesh {
public:
    // Stream 0: position, normal, tangent (w the handedness) and the first coordinate set.
    struct SVertex {
        float position[3];
        float normal[3];
        float tangent[4];
        float uv[2];
    };
    static constexpr uint32_t STRIDE = 48;
    static constexpr uint32_t SECOND_UV_STRIDE = 8;

    CTreeMesh() = default;
    ~CTreeMesh();
    CTreeMesh(const CTreeMesh&) = delete;
    CTreeMesh& operator=(const CTreeMesh&) = delete;

    // Makes the buffers of a read mesh, its positions scaled. False (logged with the name) for a mesh
    // without triangles, one past 65535 vertices or without a second coordinate set on every merged mesh;
    // a buffer the device cannot make is fatal, as for the map's other buffers.
    bool Build(platform::CRenderDevice* device, const SXMeshData& data, float scale, const std::string& name);
    // Sets the index buffer and streams 0 and 1.
    void Bind(platform::CRenderDevice* device) const;
    // The textures of the two slots (not owned; the second may be null).
    void SetTextures(platform::CRenderTexture* first, platform::CRenderTexture* second) {
        m_textures[0] = first;
        m_textures[1] = second;
    }
    platform::CRenderTexture* GetTexture(int32_t slot) const { return m_textures[slot]; }
    uint32_t GetVertexCount() const { return m_vertexCount; }
    uint32_t GetTriangleCount() const { return m_triangleCount; }
    bool IsBuilt() const { return m_vertices != nullptr; }

private:
    void Release();

    platform::CRenderVertexBuffer* m_vertices = nullptr;
    platform::CRenderVertexBuffer* m_secondUv = nullptr;
    platform::CRenderIndexBuffer* m_indices = nullptr;
    platform::CRenderTexture* m_textures[2] = {};
    uint32_t m_vertexCount = 0;
    uint32_t m_triangleCount = 0;
};

// One instanced draw of trees: the instance buffer (owned; released when the list is rebuilt) holding
// count CTreeInstance records of one tree type in one map cell.
struct CTreeInstanceBuffer {
    platform::CRenderVertexBuffer* buffer = nullptr;
    uint16_t count = 0;
    uint8_t type = 0;
    uint8_t cell = 0;
};

// A tree type's map object: its meshes (0 near, 1 far) and the squared distance past which the far
// one is drawn (the largest float for a type with a single mesh level).
struct STreeObjectType {
    std::string name;
    std::vector<std::unique_ptr<CTreeMesh>> meshes;
    float switchDistance = 3.4028235e38f;
};
