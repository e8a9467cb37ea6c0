// CBannerType: a map banner made of a pole model and a flag model.
#pragma once

#include <string>

#include "brennagardlib/gfxtypes/gfxobjecttype.h"

class CEffectHandler;

// An object type (key BannerType) naming two object types: polefile for the pole, flagfile for the flag.
// Its instances are CMapFlagEntity objects holding one instance of each; the flag is textured from the
// coat-of-arms atlas. The type's use count is the number of its entities shown.
class CBannerType : public CGfxObjectType {
public:
    explicit CBannerType(CGraphics* graphics);
    ~CBannerType() override;

    // polefile and flagfile; other keys go to the base.
    void ReadField(CParser& parser, int keyId) override;
    void Load(CGraphics& graphics) override;
    void Unload(CGraphics& graphics) override;
    // A new entity over a new pole and a new flag, the flag's first material bound to the atlas texture.
    // Null (logged once per type) when either named type is missing or makes no instance.
    CSceneObject3D* CreateObject() override;

    // The name of the texture the flag's material takes: "flagmap" when the cache holds one, else the
    // atlas's own "flagmap0"; null when neither is loaded.
    static const char* FindAtlasName(const CTextureHandler& textures);

    const std::string& GetPoleFile() const { return m_poleFile; }
    const std::string& GetFlagFile() const { return m_flagFile; }
    CGraphics* GetGraphics() const { return m_graphics; }

private:
    CGraphics* m_graphics;
    CEffectHandler* m_effects = nullptr;
    std::string m_poleFile;
    std::string m_flagFile;
    bool m_reported = false;
};
