// CLightType: reading a light type and making lights from it.
#include "brennagardlib/gfxtypes/lighttype.h"

#include "brennagardlib/graphics/light.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"

CLightType::CLightType(CGraphics*) {}

CLightType::~CLightType() = default;

// Keys of the light are answered first and the rest, such as the name, go to the base. The KEY_ANY
// row names CGfxType::ReadField explicitly; a plain virtual call would come back here and never
// end.
void CLightType::ReadField(CParser& parser, int keyId) {
    typedef CLightType L;
    static const CKeyTable<L> KEYS(
        {{TOKEN_DIFFUSE, KEY_BLOCK, [](L& l, CParser& p) { p.ReadFloat4(l.m_diffuse); }},
         {TOKEN_SPECULAR, KEY_BLOCK, [](L& l, CParser& p) { p.ReadFloat4(l.m_specular); }},
         {TOKEN_AMBIENT, KEY_BLOCK, [](L& l, CParser& p) { p.ReadFloat4(l.m_ambient); }},
         {TOKEN_POSITION, KEY_BLOCK, [](L& l, CParser& p) { p.ReadFloat3(l.m_position); }},
         {TOKEN_DIRECTION, KEY_BLOCK, [](L& l, CParser& p) { p.ReadFloat3(l.m_direction); }},
         {TOKEN_ATTENUATION, KEY_BLOCK, [](L& l, CParser& p) { p.ReadFloat3(l.m_attenuation); }},
         {TOKEN_RANGE, KEY_VALUE, [](L& l, CParser& p) { p.ReadFloat(l.m_range); }},
         {TOKEN_FALLOFF, KEY_VALUE, [](L& l, CParser& p) { p.ReadFloat(l.m_falloff); }},
         {TOKEN_THETA, KEY_VALUE, [](L& l, CParser& p) { p.ReadFloat(l.m_theta); }},
         {TOKEN_PHI, KEY_VALUE, [](L& l, CParser& p) { p.ReadFloat(l.m_phi); }},
         {TOKEN_LIGHT, KEY_VALUE, [](L& l, CParser& p) { p.ReadString(l.m_light); }}},
        {KEY_ANY, [](L& l, CParser& p) { l.CGfxType::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

// A light type is plain data and has nothing to make or release on the device. LoadIfPhase and
// UnloadIfPhase still switch its loaded flag.
void CLightType::Load(CGraphics&) {}

void CLightType::Unload(CGraphics&) {}

// The comparison is exact, so "pointlight" or an empty name gives a spot light.
uint32_t CLightType::LightKind(const std::string& name) {
    // Each name makes the light it says; an unknown name keeps a new light's spot kind.
    if (name == "PointLight") return platform::LIGHT_POINT;
    if (name == "DirectionalLight") return platform::LIGHT_DIRECTIONAL;
    return platform::LIGHT_SPOT;
}

// Each call makes a separate light from the values read so far. The type keeps no pointer to it,
// so the caller takes it over.
CLight* CLightType::CreateLight() const {
    auto* light = new CLight();
    // The kind is kept as text while reading and translated only here, so a misspelt name is not
    // reported but makes a spot light. The setters below run for every kind: a point light is also
    // given the direction, theta and phi of its type.
    light->SetType(LightKind(m_light));
    light->SetDiffuse(m_diffuse[0], m_diffuse[1], m_diffuse[2], m_diffuse[3]);
    light->SetSpecular(m_specular[0], m_specular[1], m_specular[2], m_specular[3]);
    light->SetAmbient(m_ambient[0], m_ambient[1], m_ambient[2], m_ambient[3]);
    light->SetPosition(m_position[0], m_position[1], m_position[2]);
    light->SetDirection(m_direction[0], m_direction[1], m_direction[2]);
    light->SetAttenuation(m_attenuation[0], m_attenuation[1], m_attenuation[2]);
    light->SetTheta(m_theta);
    light->SetPhi(m_phi);
    light->SetRange(m_range);
    light->SetFalloff(m_falloff);
    return light;
}
