// CProgressBar3DType: a progress bar placed in a 3D scene (key progressbar3dType).
#pragma once

#include <string>

#include "brennagardlib/core/color.h"
#include "brennagardlib/gfxtypes/gfxobjecttype.h"
#include "brennagardlib/gfxtypes/texturedquad.h"

// A bar above a unit or a building: the bar quad in front of a black border quad, upright (in the x-y
// plane) or lying flat (in the x-z plane), 50 pixels of its size to one world unit. The effect's "tec0"
// splits the bar at "CurrentState" into its two colours. It holds no texture.
class CProgressBar3DType : public CGfxObjectType {
public:
    explicit CProgressBar3DType(CGraphics* graphics);

    void ReadField(CParser& parser, int keyId) override;
    // The effect (file and name alike) and both quads.
    void Load(CGraphics& graphics) override;
    void Unload(CGraphics&) override {}
    CSceneObject3D* CreateObject() override;
    // Draws the instance in the arguments at its progress.
    void Draw(const SGfxDrawArgs& args) override;
    // Draws the border, then the bar at the progress (0..100), with the world matrix and the device's view
    // and projection.
    void DrawBar(CGraphics& graphics, platform::CRenderDevice* device, const CMatrix44& world,
                 uint16_t progress);

    const STexturedVertex* GetBarQuad() const { return m_bar; }
    const STexturedVertex* GetBorderQuad() const { return m_border; }
    float GetBorderSize() const { return m_borderSize; }
    bool IsVertical() const { return m_vertical; }

private:
    CGraphics* m_graphics;
    CColor m_color;
    CColor m_colorTwo;
    float m_width = 0.0f;
    float m_height = 0.0f;
    std::string m_effectFile;
    float m_borderSize = 3.0f;
    bool m_vertical = true;
    int32_t m_effectHandle = -1;
    STexturedVertex m_bar[4] = {};
    STexturedVertex m_border[4] = {};
};
