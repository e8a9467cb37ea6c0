// CLight: a scene light, a 3D node that carries the device's light record.
#pragma once

#include "brennagardlib/graphics/matrix44.h"
#include "brennagardlib/graphics/sceneobject3d.h"
#include "brennagardlib/platform/rendertypes.h"

// A light that scenes hand to the device in order (CScene::ApplyLights). It is shown or hidden like any
// scene object; a hidden light is switched off. A new light is a spot light with every value 0. It also
// keeps the light's view (from the origin looking down -y, up +x) and its orthographic projection
// (-10..10 across, near 1, far 50), both made once at creation, for passes that draw from the light.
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
    void SetSpecular(float r, float g, float b, float a) {
        m_light.specular = platform::SColorValue{r, g, b, a};
    }
    void SetAmbient(float r, float g, float b, float a) {
        m_light.ambient = platform::SColorValue{r, g, b, a};
    }
    void SetPosition(float x, float y, float z) { m_light.position = platform::SRenderVector{x, y, z}; }
    void SetDirection(float x, float y, float z) { m_light.direction = platform::SRenderVector{x, y, z}; }
    // Constant, linear and quadratic attenuation.
    void SetAttenuation(float constant, float linear, float quadratic) {
        m_light.attenuation0 = constant;
        m_light.attenuation1 = linear;
        m_light.attenuation2 = quadratic;
    }
    void SetRange(float range) { m_light.range = range; }
    void SetFalloff(float falloff) { m_light.falloff = falloff; }
    void SetTheta(float theta) { m_light.theta = theta; }
    void SetPhi(float phi) { m_light.phi = phi; }
    // The light's direction.
    const platform::SRenderVector& GetDirection() const { return m_light.direction; }
    const CMatrix44& GetLightView() const { return m_view; }
    const CMatrix44& GetLightProjection() const { return m_projection; }

private:
    platform::SRenderLight m_light;
    CMatrix44 m_view;
    CMatrix44 m_projection;
};
