// CGfxObject3D: the plain 3D instance of a graphical object type.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/graphics/sceneobject3d.h"

class CGfxObjectType;

// A scene object bound to its type (not owned; the type outlives it) with two labels and two flags. It draws
// by updating its world matrix and handing the type the draw arguments, tests rays in its own space through
// the type, and asks the type whether the camera sees it.
class CGfxObject3D : public CSceneObject3D {
public:
    explicit CGfxObject3D(CGfxObjectType* type);
    ~CGfxObject3D() override;

    const std::string& GetLabel() const override { return m_label; }
    const std::string& GetLabel2() const override { return m_label2; }
    void SetLabels(const std::string& label, const std::string& label2) {
        m_label = label;
        m_label2 = label2;
    }
    // Updates the world matrix from the parent (kept as it is without one), then the type's Draw.
    void Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44& world, float time,
              int32_t a, int32_t b) override;
    // The type's sub-meshes, which the scene pass draws sorted by effect (null when it has none).
    std::vector<CMeshMaterial*>* GetMeshList() override;
    // The type's IsInView at the instance's world position.
    bool CheckInView(const CCamera* camera) override;
    // The type the instance was made from; null without one.
    CGfxType* GetGfxType() const override;
    // The instance's free text (its first label).
    bool SetText(const std::string& text) override {
        m_label = text;
        return true;
    }
    const std::string& GetText() const override { return m_label; }
    // Two flags kept for the type's drawing: translucent, and drawn without the depth test.
    bool IsTranslucent() const override { return m_translucent; }
    void SetTranslucent(bool translucent) override { m_translucent = translucent; }
    void SetNoDepthTest(bool noDepthTest) override { m_noDepthTest = noDepthTest; }
    bool HasNoDepthTest() const override { return m_noDepthTest; }

    // The ray (world space) moved into the instance's space by the inverse world matrix, then the
    // type's IntersectRay: the distance along the local ray, -1 for no hit (or a singular matrix).
    float IntersectRay(const CVector3& origin, const CVector3& direction) const;

    CGfxObjectType* GetType() const { return m_type; }

    // Called on an object carried by an animated model when the model reaches its effect frame; the
    // base does nothing (particle systems respawn their particles).
    virtual void TriggerEffect() {}
    // The frame at which the objects an instance carries are triggered; the base answers 0.
    virtual uint16_t GetEffectStartFrame() const { return 0; }

private:
    CGfxObjectType* m_type;
    std::string m_label;
    std::string m_label2;
    bool m_translucent = false;
    bool m_noDepthTest = false;
};
