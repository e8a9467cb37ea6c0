// CLightType: the description of a scene light read from the lightTypes block of a ".gfx" file.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/gfxtypes/gfxtype.h"

class CLight;

// A light type (key lightType). It holds data only: Load, Unload and Draw do nothing. CreateLight makes
// a light from it; the kind comes from the light key: "PointLight" a point light, "DirectionalLight" a
// directional light, "SpotLight" and any other text (or none) a spot light.
class CLightType : public CGfxType {
public:
    explicit CLightType(CGraphics* graphics = nullptr);
    ~CLightType() override;

    void ReadField(CParser& parser, int keyId) override;
    void Load(CGraphics& graphics) override;
    void Unload(CGraphics& graphics) override;

    // A new light with this type's kind and values; the caller owns it.
    CLight* CreateLight() const;
    // The device light kind the light key names.
    static uint32_t LightKind(const std::string& name);

    const float* GetDiffuse() const { return m_diffuse; }
    const float* GetSpecular() const { return m_specular; }
    const float* GetAmbient() const { return m_ambient; }
    const float* GetPosition() const { return m_position; }
    const float* GetDirection() const { return m_direction; }
    const float* GetAttenuation() const { return m_attenuation; }
    float GetFalloff() const { return m_falloff; }
    float GetRange() const { return m_range; }
    float GetTheta() const { return m_theta; }
    float GetPhi() const { return m_phi; }
    const std::string& GetLightName() const { return m_light; }

private:
    float m_diffuse[4] = {};
    float m_specular[4] = {};
    float m_ambient[4] = {};
    float m_position[3] = {};
    float m_direction[3] = {};
    float m_attenuation[3] = {};
    float m_falloff = 0.0f;
    float m_range = 0.0f;
    float m_theta = 0.0f;
    float m_phi = 0.0f;
    std::string m_light;
};
