// CMaskedShieldType: the ".gfx" sprite type of a shield button showing a cell of the coat-of-arms atlas
// cut to a shield by a mask and framed by an overlay.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/gfxtypes/spritetype.h"

class CFlagTextureMap;
class CGraphics;
class CMaskedShieldObject;

// The type (key maskedShieldType): the mask (`textureFile1`), the overlay (`textureFile2`) and its own
// effect file (`effectFile`), with the spriteType's other keys. Its instances are sized like the overlay
// and show an atlas cell or a whole texture through the mask, in the button states "up", "over", "down"
// and "disable".
class CMaskedShieldType : public CSpriteType {
public:
    // The atlas is handed to every instance (null: instances show only explicit textures).
    CMaskedShieldType(CGraphics* graphics, CFlagTextureMap* atlas);
    ~CMaskedShieldType() override;

    void ReadField(CParser& parser, int keyId) override;
    // Loads the mask and the overlay through the texture cache and the effect.
    void Load(CGraphics& graphics) override;
    // Inside when strictly between the position and the position plus the overlay size, on both axes.
    bool IsPointInside(const CPoint& point, const CPoint& origin, float scale) const override;
    // The overlay's size.
    void GetSize(SPixelSize& out) const override;
    void GetFrameSize(float scale, SPixelSize& out) const override;
    // Transparent when always transparent; else the mask decides inside its rectangle (the point moved by
    // the mask's offset, held at 0 from below) and the overlay where the mask is clear; outside the mask's
    // rectangle to the right or below, transparent.
    bool IsPixelTransparent(const CPoint& point, int32_t frame) const override;
    CSceneObject2D* CreateObject(uint32_t referenceSize) override;

    // Draws the shield of an instance: the texture with its cell (FlagCoords) through the mask with the
    // state's technique, then the overlay over it.
    void DrawShield(CGraphics& graphics, platform::CRenderDevice* device, const CMatrix44& world,
                    int32_t state, platform::CRenderTexture* texture, const float flagCoords[4]);

    const std::string& GetMaskFile() const { return m_maskFile; }
    const std::string& GetOverlayFile() const { return m_overlayFile; }
    const std::string& GetShieldEffectFile() const { return m_shieldEffectFile; }
    int32_t GetMaskSlot() const { return m_maskSlot; }
    int32_t GetOverlaySlot() const { return m_overlaySlot; }
    int32_t GetOverlayWidth() const { return m_overlayWidth; }
    int32_t GetOverlayHeight() const { return m_overlayHeight; }
    int32_t GetMaskOffsetX() const { return m_maskOffsetX; }
    int32_t GetMaskOffsetY() const { return m_maskOffsetY; }
    CFlagTextureMap* GetAtlas() const { return m_atlas; }

private:
    // Where the mask sits inside the overlay (centred).
    void UpdateMaskOffset();

    CGraphics* m_shieldGraphics;
    std::string m_maskFile;
    std::string m_overlayFile;
    int32_t m_maskOffsetX = 0;
    int32_t m_maskOffsetY = 0;
    std::string m_shieldEffectFile;
    int32_t m_maskSlot = -1;
    int32_t m_overlaySlot = -1;
    int32_t m_maskWidth = 0;
    int32_t m_maskHeight = 0;
    int32_t m_overlayWidth = 0;
    int32_t m_overlayHeight = 0;
    platform::CRenderEffect* m_shieldEffect = nullptr;
    CFlagTextureMap* m_atlas;
};
