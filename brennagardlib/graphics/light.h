// CLight: a scene light, a 3D node that carries the device's light record.
#pragma once

#include "brennagardlib/graphics/sceneobject3d.h"
#include "brennagardlib/platform/rendertypes.h"

// A light that scenes hand to the device in order (CScene::ApplyLights). It is shown or hidden like any
// scene object; a hidden light is switched off. The light record starts as the device's default light.
class CLight : public CSceneObject3D {
public:
    CLight();
    ~CLight() override;

    // Copies the whole light record out.
    void GetLight(platform::SRenderLight& out) const { out = m_light; }
    // Replaces the whole light record.
    void SetLight(const platform::SRenderLight& light) { m_light = light; }
    // LIGHT_POINT, LIGHT_SPOT or LIGHT_DIRECTIONAL.
    void SetType(uint32_t type) { m_light.type = type; }
    void SetDiffuse(float r, float g, float b, float a) {
        m_light.diffuse = platform::SColorValue{r, g, b, a};
    }
    void SetDirection(float x, float y, float z) { m_light.direction = platform::SRenderVector{x, y, z}; }
    // The light's direction.
    const platform::SRenderVector& GetDirection() const { return m_light.direction; }

private:
    platform::SRenderLight m_light;
};
