// CMeshType: the ".gfx" type of a static mesh read from a ".x" file, one material per subset.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/gfxtypes/gfxobjecttype.h"

class CEffectHandler;
class CMatrix44;
class CXMesh;
struct SXMeshData;

// A mesh type (key meshType): the ".x" file (xFile), optionally scaled (scale), drawn through an effect
// (effectFile, cached under effect or the file's forward-slash path) or fixed-function, with up to four
// texture files (textureFile) that fill every material's slots in order. The scene pass draws its
// instances through GetMeshList, sorted by effect; the type's own Draw is the fallback. It answers the
// box, sphere, ray, height and view queries of its vertices (none while no mesh is loaded).
class CMeshType : public CGfxObjectType {
public:
    explicit CMeshType(CGraphics* graphics = nullptr);
    ~CMeshType() override;

    void ReadField(CParser& parser, int keyId) override;
    // Loads the mesh, its materials and the texture files.
    void Load(CGraphics& graphics) override;
    // Deletes the materials (giving their textures back, and taking them out of the graphics object's
    // material list), the mesh and the texture files' references.
    void Unload(CGraphics& graphics) override;
    // The fallback draw: when in view, binds the cache's slot 1 to stage 0, then draws every material
    // fixed-function.
    void Draw(const SGfxDrawArgs& args) override;

    void ComputeBoundingBox() override;
    void ComputeBoundingSphere() override;
    std::vector<CMeshMaterial*>* GetMeshList() override { return &m_materials; }
    // Puts every material into the graphics object's material list at its serial id, once per load.
    void RegisterObjectType(CGraphics& graphics) override;
    float IntersectRay(const CVector3& origin, const CVector3& direction) const override;
    // The y of the vertex nearest to (x, z) in the x-z plane (a later one wins a tie); -1 without vertices.
    float GetHeightAt(float x, float z) const override;
    // IsInViewWorld at the translation of the position.
    bool IsInView(const CVector3& position, const CCamera* camera) const override;
    // Whether the box and sphere moved by the world matrix meet the frustum of the view and projection.
    bool IsInViewWorld(const CMatrix44& world, const CMatrix44& view, const CMatrix44& projection) const;

    uint8_t GetFlag() const { return m_flag; }
    void SetFlag(uint8_t flag) { m_flag = flag; }

    // Reads the ".x" file into a new mesh (scaled by scale) and makes one material per subset; a file that
    // cannot be read leaves no mesh and no materials (logged).
    void LoadMesh(platform::CRenderDevice* device, const std::string& path);
    // Makes the mesh from a read file, as LoadMesh does after reading.
    void BuildMesh(platform::CRenderDevice* device, const SXMeshData& data, const std::string& path);
    // The path up to and including its last "\" (else its last "/"); empty without either.
    static std::string GetFolderOfPath(const std::string& path);

    const std::string& GetXFile() const { return m_xFile; }
    const std::string& GetEffectFile() const { return m_effectFile; }
    const std::string& GetEffectName() const { return m_effectName; }
    const std::vector<std::string>& GetTextureFiles() const { return m_textureFiles; }
    float GetScale() const { return m_scale; }
    // The ".x" file of a far level (farXFile; empty: the type has one level) and the squared distance
    // past which it is drawn (switchDistance, in map units; the largest float for one level). Only the
    // map's tree pass reads the far level.
    const std::string& GetFarXFile() const { return m_farXFile; }
    float GetSwitchDistanceSquared() const;
    CXMesh* GetMesh() const { return m_mesh; }

private:
    void DeleteMaterials(CGraphics* graphics);

    CGraphics* m_graphics;
    std::string m_xFile;
    std::string m_effectFile;
    std::string m_effectName;
    CXMesh* m_mesh = nullptr;
    std::vector<CMeshMaterial*> m_materials;
    platform::CRenderDevice* m_device = nullptr;
    CEffectHandler* m_effects = nullptr;
    uint8_t m_flag = 0;
    std::vector<std::string> m_textureFiles;
    std::vector<int32_t> m_textureSlots;
    float m_scale = 1.0f;
    std::string m_farXFile;
    float m_switchDistance = 0.0f;
    bool m_registered = false;
};
