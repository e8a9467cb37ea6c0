// CProvinceType: a named object type of the ".gfx" files with only the base keys.
#pragma once

#include "brennagardlib/gfxtypes/gfxobjecttype.h"

// An object type (key provinceType): name, loadType and norefcount; it loads nothing and draws nothing,
// and its instances are plain 3D objects.
class CProvinceType : public CGfxObjectType {
public:
    explicit CProvinceType(CGraphics* graphics) : m_graphics(graphics) {}

    void Load(CGraphics&) override {}
    void Unload(CGraphics&) override {}

private:
    CGraphics* m_graphics;
};
