// CPanelType: the ".gfx" type of a textured unit square placed by the scene's matrices.
#pragma once

#include <string>

#include "brennagardlib/gfxtypes/gfxobjecttype.h"

// A panel type (key panelType): a texture (textureFile). Its instances (CPanelObject) draw an untextured
// strip and then the textured square, and answer ray tests against the square's two triangles.
class CPanelType : public CGfxObjectType {
public:
    explicit CPanelType(CGraphics* graphics = nullptr);
    ~CPanelType() override;

    void ReadField(CParser& parser, int keyId) override;
    // Takes a reference to the texture (the slot is not kept).
    void Load(CGraphics& graphics) override;
    // Gives the texture back by name.
    void Unload(CGraphics& graphics) override;
    // A new CPanelObject on the type's graphics object.
    CSceneObject3D* CreateObject() override;

    const std::string& GetTextureFile() const { return m_textureFile; }

private:
    std::string m_textureFile;
    CGraphics* m_graphics;
};
