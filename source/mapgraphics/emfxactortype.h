// CEMFXActorType: the graphical type of the map's 3D figures made from an animation-kit actor, its
// motions and one vertex buffer, index buffer and effect binding per sub-mesh.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/gfxtypes/gfxobjecttype.h"
#include "source/mapgraphics/emfxactorentries.h"

class CKitActor;
class CKitImporter;
class CKitMesh;
class CKitMotion;
struct SKitSubMesh;

namespace platform {
class CRenderDevice;
class CRenderIndexBuffer;
class CRenderVertexBuffer;
class CRenderVertexDeclaration;
}  // namespace platform

// The effect parameters a binding sets, in the order of its parameter table.
enum EActorParameter : int {
    ACTOR_VIEW_PROJECTION_MATRIX,
    ACTOR_CAMERA_POSITION,
    ACTOR_VCAM_POS,
    ACTOR_WORLD_MATRIX,
    ACTOR_BONES,
    ACTOR_LIGHT_DIRECTION,
    ACTOR_PRIMARY_COLOR,
    ACTOR_SECONDARY_COLOR,
    ACTOR_TERTIARY_COLOR,
    ACTOR_TEXTURE_OFFSET,
    ACTOR_TIME,
    ACTOR_FOW,
    ACTOR_VSCALE,
    ACTOR_PARAMETER_COUNT
};

// One sub-mesh of the actor ready to draw.
struct CEMFXActorBinding {
    CEMFXActorBinding();
    ~CEMFXActorBinding();
    CEMFXActorBinding(const CEMFXActorBinding&) = delete;
    CEMFXActorBinding& operator=(const CEMFXActorBinding&) = delete;

    platform::CRenderVertexBuffer* m_vertexBuffer = nullptr;
    platform::CRenderIndexBuffer* m_indexBuffer = nullptr;
    // Texture cache slots, 0 for none; the fourth stays 0.
    int32_t m_textures[4] = {0, 0, 0, 0};
    // The node indices of the sub-mesh's bones, in the kit's order.
    std::vector<uint32_t> m_bones;
    int32_t m_effectHandle = 0;
    std::string m_techniqueName = "Standard";
    bool m_hasTechnique = false;
    // The effect parameter names the binding's effect has, indexed by EActorParameter (null: absent).
    const char* m_parameters[ACTOR_PARAMETER_COUNT] = {};
    // The name of the parameter that carries the semantic "Bones" (the bone palette), kept here.
    std::string m_bonesParameter;
    platform::CRenderVertexBuffer* m_extraBuffer = nullptr;
    int32_t m_vertexCount = 0;
    int32_t m_triangleCount = 0;
    // "tex0" to "tex3" where the effect has them, else null.
    const char* m_textureParameters[4] = {};
    bool m_skinned = false;
};

// Sets the binding's index buffer, stream 0 (stride 80 skinned, 48 static) and stream 1 (stride 8) when it
// has an extra buffer.
void SetActorBindingStreams(const CEMFXActorBinding& binding, platform::CRenderDevice& device);

class CEMFXActorType : public CGfxObjectType {
public:
    explicit CEMFXActorType(CGraphics* graphics);
    ~CEMFXActorType() override;

    void ReadField(CParser& parser, int keyId) override;
    // Reads the actor and its motions when there is no actor yet, makes the declarations and the
    // bindings (replacing any earlier ones) and measures the actor's box at level 0.
    void Load(CGraphics& graphics) override;
    // Destroys the actor (read again by the next Load) and releases the declarations.
    void Unload(CGraphics& graphics) override;
    // Looks the bindings' techniques and parameters up again in the effects the cache holds now.
    void RebindEffects() override;
    // With use_animation an animated instance on a clone of the actor (null without an actor), else a
    // static instance; either is drawn in the type's batch of its kind (the type takes a batch index at
    // its first instance).
    CSceneObject3D* CreateObject() override;
    bool UsesAnimation() const override { return m_useAnimation; }
    float GetCullDistanceSquared() const override { return m_cullDistanceSquared; }
    // The instances test themselves.
    bool IsInView(const CVector3&, const CCamera*) const override { return false; }

    // The graphics object that made the type (its batches are that object's).
    CGraphics* GetGraphics() const { return m_graphics; }
    float GetScale() const { return m_scale; }
    // The motion of the name and its speed; (null, 0) when the name has none.
    std::pair<const CKitMotion*, float> GetAnimation(const std::string& name) const;
    const CKitActor* GetActor() const { return m_actor.get(); }
    const std::vector<std::unique_ptr<CEMFXActorBinding>>& GetBindings() const { return m_bindings; }
    const std::vector<CEMFXAnimationEntry>& GetAnimationEntries() const { return m_animationEntries; }
    const std::vector<CEMFXAttachEntry>& GetAttachEntries() const { return m_attachEntries; }
    const std::string& GetActorFile() const { return m_actorFile; }
    const std::string& GetEffectFile() const { return m_effectFile; }
    const std::string& GetEffectName() const { return m_effectName; }
    int16_t GetBatchIndex() const { return m_batchIndex; }
    void SetBatchIndex(int16_t index) { m_batchIndex = index; }
    bool IsStatic() const { return m_static; }
    bool IsRetargeting() const { return m_retargeting; }
    bool HasDeformers() const { return m_hasDeformers; }
    platform::CRenderVertexDeclaration* GetDeclaration(bool skinned, bool extra) const {
        return m_declarations[(skinned ? 0 : 2) + (extra ? 1 : 0)];
    }

    // The importer that reads the actor types' actors and motions (motions are read once per file).
    static CKitImporter& GetImporter();

private:
    // Appends an entry of the name with the file read (idle, attack, move keys), speed 1.
    void AddNamedMotion(CParser& parser, const char* name);
    void ReadActorFile();
    void LoadMotions();
    void BuildMeshBuffers(CGraphics& graphics, uint32_t lod);
    void BuildBinding(CGraphics& graphics, const CKitMesh& mesh, const SKitSubMesh& subMesh);
    void LoadTextures(CGraphics& graphics, CEMFXActorBinding& binding, uint32_t material);
    void BindEffectHandles(CEMFXActorBinding& binding) const;
    void ReleaseDeclarations();

    CGraphics* m_graphics;
    // Skinned, skinned with extra stream, static, static with extra stream.
    platform::CRenderVertexDeclaration* m_declarations[4] = {};
    std::string m_actorFile;
    std::unique_ptr<CKitActor> m_actor;
    std::vector<CEMFXAnimationEntry> m_animationEntries;
    std::vector<CEMFXAttachEntry> m_attachEntries;
    std::map<std::string, std::pair<const CKitMotion*, float>> m_animations;
    std::vector<std::unique_ptr<CEMFXActorBinding>> m_bindings;
    float m_scale = 4.0f;
    float m_cullDistanceSquared = 3.4028235e38f;
    std::string m_effectFile;
    std::string m_effectName;
    int16_t m_batchIndex = -1;
    bool m_retargeting = false;
    bool m_hasDeformers = false;
    bool m_useAnimation = true;
    bool m_static = false;
};
