// CAnimatedType: the ".gfx" type of vertex-animated models (animatedType), drawn frame by frame from
// one vertex buffer.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/random.h"
#include "brennagardlib/gfxtypes/animatedmodel.h"
#include "brennagardlib/gfxtypes/gfxobjecttype.h"
#include "brennagardlib/graphics/matrix44.h"

class CLight;

namespace platform {
class CRenderEffect;
class CRenderIndexBuffer;
class CRenderTexture;
class CRenderVertexBuffer;
}  // namespace platform

// A model of complete vertex frames (CAnimatedModel) from its ".mrda" script or the script's cache. All
// frames lie in one vertex buffer, so playing the model only moves the offset at which the vertex
// stream starts; every frame is drawn with frame 0's indices. The buffers exist while at least one
// instance is shown. The model is drawn with the "spec" effect, lit by the map's "MapSetLight" (unlit
// when there is none), or fixed-function when the effect is missing. Its instances are CAnimatedObject.
class CAnimatedType : public CGfxObjectType {
public:
    // Bytes of one drawn vertex: position, normal, texture coordinates.
    static constexpr uint32_t VERTEX_STRIDE = 32;
    // The drawn vertex's format: position, normal, one pair of texture coordinates.
    static constexpr uint32_t VERTEX_FORMAT = 0x112;

    explicit CAnimatedType(CGraphics* graphics);
    ~CAnimatedType() override;

    // xFile: the model's script path; other keys go to the common type keys.
    void ReadField(CParser& parser, int keyId) override;
    // The model from its cache or script (a missing script is logged; the type then draws nothing), the
    // "spec" effect and the map's light.
    void Load(CGraphics& graphics) override;
    // Frame 0, no frames, the model cleared; the buffers stay.
    void Unload(CGraphics& graphics) override;
    // Draws the current frame at the type's world matrix with the texture of the instance drawn.
    void Draw(const SGfxDrawArgs& args) override;
    // The first reference builds the buffers; the last one released frees them.
    void AddRef() override;
    void Release() override;
    void OnLostDevice() override;
    void OnResetDevice() override;
    // A new CAnimatedObject of this type.
    CSceneObject3D* CreateObject() override;
    // 1 when the ray meets the box of the drawn vertices, else -1.
    float IntersectRay(const CVector3& origin, const CVector3& direction) const override;
    bool UsesAnimation() const override { return true; }

    // Binds the current frame and the indices and draws them, with no texture, effect or state change.
    void DrawGeometry(platform::CRenderDevice* device);
    // Chooses the frame shown at the time: frame (speed x time) modulo the frame count; 0 before 1 / speed
    // and for negative times. Nothing for a model without frames.
    void SetTime(float time);
    // Builds the vertex buffer of every frame and the index buffer of frame 0; the box is measured anew.
    // Nothing for a model without frames.
    void CreateBuffers();
    bool IsLastFrame() const { return m_currentFrame == m_frameCount - 1; }
    int32_t GetCurrentFrame() const { return m_currentFrame; }
    int32_t GetFrameCount() const { return m_frameCount; }
    // The locator of the current frame, or the identity when the frame has none of that name. The matrix
    // is the one the script wrote, whether the model came from the script or its cache.
    const CMatrix44& GetLocatorMatrix(const std::string& name) const;
    uint16_t GetEffectStartFrame() const { return m_model.m_effectStartFrame; }
    uint8_t GetFlag() const { return m_flag; }
    void SetFlag(uint8_t flag) { m_flag = flag; }
    // The world matrix the next draw uses (an instance sets it before drawing).
    void SetWorldMatrix(const CMatrix44& world) { m_world = world; }
    // The phase of a new instance: 5 x the next draw in [0, 1] of the type's generator.
    float NextPhase();

    // Writes the model's cache next to its script; false (logged) when none was written.
    bool WriteCache();
    // Fills the model from the cache file; false when it is not a whole cache of ours.
    bool ReadCache(const std::string& cachePath);

    const std::string& GetXFile() const { return m_xFile; }
    CAnimatedModel& GetModel() { return m_model; }
    const CAnimatedModel& GetModel() const { return m_model; }
    platform::CRenderVertexBuffer* GetVertexBuffer() const { return m_vertexBuffer; }
    platform::CRenderIndexBuffer* GetIndexBuffer() const { return m_indexBuffer; }
    platform::CRenderEffect* GetSpecularEffect() const { return m_specular; }
    CLight* GetLight() const { return m_light; }
    CGraphics* GetGraphics() const { return m_graphics; }

private:
    void ReleaseBuffers();
    void BindFrame(platform::CRenderDevice* device) const;
    void DrawFrame(platform::CRenderDevice* device) const;
    void SetSpecularParameters(platform::CRenderDevice* device, platform::CRenderTexture* texture) const;

    CGraphics* m_graphics = nullptr;
    std::string m_xFile;
    CAnimatedModel m_model;
    int32_t m_currentFrame = 0;
    int32_t m_frameCount = 0;
    // Vertices of a frame in the buffer (frame 0's count), and the triangles and indices drawn.
    uint32_t m_frameVertices = 0;
    uint32_t m_drawnTriangles = 0;
    platform::CRenderVertexBuffer* m_vertexBuffer = nullptr;
    platform::CRenderIndexBuffer* m_indexBuffer = nullptr;
    platform::CRenderEffect* m_specular = nullptr;
    CLight* m_light = nullptr;
    CMatrix44 m_world;
    CMatrix44 m_identity;
    uint8_t m_flag = 0;
    CRandom m_random;
};
