// CPrimitiveType: the ".gfx" type of a water surface primitive, prepared by its instances.
#pragma once

#include <string>
#include <vector>

#include "brennagardlib/gfxtypes/gfxobjecttype.h"

// A primitive type (key primitiveType): a texture (textureFile), a size (width, height) and a position
// (x, y, z) read as float lists. Its instances (CPrimitiveObject) prepare a water triangle with the
// "water.fx" effect and the ocean bump texture; nothing draws them.
class CPrimitiveType : public CGfxObjectType {
public:
    explicit CPrimitiveType(CGraphics* graphics = nullptr);
    ~CPrimitiveType() override;

    void ReadField(CParser& parser, int keyId) override;
    // Takes a reference to the texture (the slot is not kept).
    void Load(CGraphics& graphics) override;
    // Gives the texture back by name.
    void Unload(CGraphics& graphics) override;
    // A new CPrimitiveObject on the type's graphics object; size and position values that are missing
    // are 0.
    CSceneObject3D* CreateObject() override;

    const std::string& GetTextureFile() const { return m_textureFile; }
    const std::vector<float>& GetSize() const { return m_size; }
    const std::vector<float>& GetPosition() const { return m_position; }

private:
    std::string m_textureFile;
    CGraphics* m_graphics;
    std::vector<float> m_size;
    std::vector<float> m_position;
};
