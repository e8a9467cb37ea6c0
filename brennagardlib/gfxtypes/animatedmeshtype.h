// CAnimatedMeshType: the ".gfx" type of skinned, skeleton-animated meshes read from ".x" files
// (animatedMeshType).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/gfxtypes/gfxobjecttype.h"
#include "brennagardlib/gfxtypes/skinpartition.h"
#include "brennagardlib/graphics/matrix44.h"

class CAnimationController;
class CAnimationRegistry;

namespace platform {
class CRenderEffect;
class CRenderIndexBuffer;
class CRenderTexture;
class CRenderVertexBuffer;
}  // namespace platform

// One frame of the hierarchy: its matrix in its parent and the matrix placing it in the world for the
// instance drawn last (combined).
struct SMeshFrame {
    std::string name;
    int32_t parent = -1;
    CMatrix44 local;
    CMatrix44 combined;
};

// The type holds the file's frames, its merged mesh with the bones of its skins and an animation
// controller of the file's sets, which every instance clones. The frames' combined matrices are
// computed for each instance right before it draws. A skin is blended by the device in groups of at most
// four bone matrices (world matrices 256 to 259) when the device offers enough blend matrices; otherwise
// (or when a face has more than four bones) it is skinned on the processor. Skins of more than 256 bones,
// bones without frames and files without animation sets are logged; such meshes stand in their bind
// pose.
class CAnimatedMeshType : public CGfxObjectType {
public:
    // Bytes of a blended vertex: position, three weights, normal, texture coordinates.
    static constexpr uint32_t BLENDED_STRIDE = 44;
    // Bytes of a vertex skinned on the processor: position, normal, texture coordinates.
    static constexpr uint32_t SKINNED_STRIDE = 32;

    explicit CAnimatedMeshType(CGraphics* graphics);
    ~CAnimatedMeshType() override;

    // xFile, effect, effectFile, xAnimationFile; other keys go to the common type keys.
    void ReadField(CParser& parser, int keyId) override;
    // Reads the file, builds the buffers and the controller, then plays xAnimationFile when named.
    void Load(CGraphics& graphics) override;
    // Nothing: the mesh stays until the type ends.
    void Unload(CGraphics& graphics) override;
    // Draws the mesh with the frames' combined matrices of the instance drawn.
    void Draw(const SGfxDrawArgs& args) override;
    // A new CAnimatedMeshObject with a clone of the controller.
    CSceneObject3D* CreateObject() override;
    // Always 0: picking goes through the instance.
    float IntersectRay(const CVector3& origin, const CVector3& direction) const override;
    // The centre (the mean of the vertices in their bind pose) and the distance of the farthest one.
    void ComputeBoundingSphere() override;
    // The distance to the nearest triangle of the mesh as the frames place it now (skinned or not) along
    // the ray through (x, y, z) in the space of `view`, whose world is the one the frames were last
    // placed with: in point mode from the point with z = -10 along (0, 0, 1), else from the origin along
    // (x, y, z). -1 for none.
    float Pick(const CMatrix44& world, const CMatrix44& view, float x, float y, float z,
               bool pointMode) const;
    // The texture drawn for every material whose texture file is "text.tga" (not owned; null: none).
    void SetTextTexture(platform::CRenderTexture* texture) { m_textTexture = texture; }
    platform::CRenderTexture* GetTextTexture() const { return m_textTexture; }
    // The graphics object the type was made for or loaded with (its texture cache).
    CGraphics* GetGraphics() const { return m_graphics; }
    bool UsesAnimation() const override { return true; }

    // combined = local x parent's combined, the root's parent being the matrix; a frame the controller
    // animates takes its local matrix from it.
    void UpdateFrameMatrices(const CMatrix44& world, const CAnimationController* controller);
    // Adds the sets of the registry's source of that name to the controller and cross-fades to the set
    // whose index is the number of sources added so far. False when the name is unknown or the sets
    // could not be added (the controller is then unchanged).
    bool PlayAnimation(const std::string& name, std::unique_ptr<CAnimationController>& controller,
                       int32_t& addedSources, uint32_t& currentTrack) const;
    // The same on the type's own controller.
    bool PlayAnimation(const std::string& name);

    const std::vector<SMeshFrame>& GetFrames() const { return m_frames; }
    const CSkinPartition& GetPartition() const { return m_partition; }
    bool IsSkinned() const { return !m_bones.empty(); }
    bool IsSoftwareSkinning() const { return m_software; }
    const CAnimationController* GetController() const { return m_controller.get(); }
    const std::string& GetXFile() const { return m_xFile; }
    platform::CRenderVertexBuffer* GetVertexBuffer() const { return m_vertexBuffer; }
    // The registry the types find animation sources in.
    static CAnimationRegistry& GetRegistry();

private:
    struct SPart {
        uint32_t material = 0;
        uint32_t startIndex = 0;
        uint32_t triangles = 0;
    };
    void BuildBuffers(platform::CRenderDevice* device);
    void DrawBlended(platform::CRenderDevice* device);
    void DrawSkinned(platform::CRenderDevice* device, const CMatrix44& world);
    // One material through the effect's current technique, in every pass, "LightDirection" (0, 0, 1, 1).
    void DrawWithEffect(platform::CRenderDevice* device, platform::CRenderEffect* effect,
                        const CMatrix44& world, const SPart& part);
    void Release();
    // Each bone's frame matrix as the frames were last placed.
    std::vector<SKitMatrix> BoneMatrices() const;
    // The texture of a material: the text texture for a "text.tga" one.
    platform::CRenderTexture* MaterialTexture(uint32_t material) const;

    CGraphics* m_graphics;
    std::string m_xFile;
    std::string m_effectFile;
    std::string m_effectName;
    std::string m_animationFile;
    int32_t m_effectHandle = -1;
    std::vector<SMeshFrame> m_frames;
    // The merged mesh: positions, normals and texture coordinates, triangles and their materials.
    std::vector<SKitVec3> m_positions;
    std::vector<SKitVec3> m_normals;
    std::vector<float> m_uvs;
    std::vector<uint32_t> m_indices;
    std::vector<uint32_t> m_triangleMaterials;
    std::vector<platform::CRenderTexture*> m_textures;
    std::vector<std::string> m_textureNames;
    // Per material: its texture file is "text.tga" (the text texture is drawn instead).
    std::vector<char> m_textMaterials;
    platform::CRenderTexture* m_textTexture = nullptr;
    std::vector<SSkinBone> m_bones;
    // The frame of each bone.
    std::vector<size_t> m_boneFrames;
    CSkinPartition m_partition;
    bool m_software = false;
    std::vector<SPart> m_parts;
    platform::CRenderVertexBuffer* m_vertexBuffer = nullptr;
    platform::CRenderIndexBuffer* m_indexBuffer = nullptr;
    uint32_t m_bufferVertices = 0;
    std::unique_ptr<CAnimationController> m_controller;
    int32_t m_addedSources = 0;
    uint32_t m_currentTrack = 0;
};
