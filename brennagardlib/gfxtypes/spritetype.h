// CSpriteType: the GUI's basic image type, one texture of frames side by side drawn as one quad.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/color.h"
#include "brennagardlib/gfxtypes/gfx2dtype.h"
#include "brennagardlib/graphics/matrix44.h"
#include "brennagardlib/graphics/primitivescontainer.h"

namespace platform {
class CRenderTexture;
}  // namespace platform
class CPoint;

// A sprite type (key spriteType): a texture holding noOfFrames frames left to right, drawn as a
// screen-aligned quad through an effect with one technique per button state ("up", "over", "down",
// "disable"). Without norefcount the texture follows the shown instances (the first AddRef loads it, the
// last Release drops it); with norefcount it follows the load phase. The instance pushes its rotation,
// clips, colour and alpha into the type right before the type draws it, so the quad is shared and rebuilt
// only when what it depends on changes.
class CSpriteType : public CGfx2DType {
public:
    // The vertex of the quad: position and one texture coordinate set (20 bytes).
    struct SVertex {
        float x, y, z, u, v;
    };
    static constexpr const char* DEFAULT_EFFECT = "gfx/FX/buttonstate.fx";

    // The projection is set for the graphics object's screen size (null: no screen, no device).
    explicit CSpriteType(CGraphics* graphics);
    ~CSpriteType() override;

    void ReadField(CParser& parser, int keyId) override;
    // Binds the effect (the default one for an empty file name) and, with norefcount, loads the texture.
    void Load(CGraphics& graphics) override;
    // With norefcount: releases the texture.
    void Unload(CGraphics& graphics) override;
    // Without norefcount: one texture-cache reference more (the first stores the texture) or less (the
    // last forgets it). With norefcount nothing happens.
    void AddRef() override;
    void Release() override;
    void OnLostDevice() override { ReleaseQuad(); }
    // Makes the quad again, for the projection of the back buffer's size after the reset.
    void OnResetDevice() override;

    // True when the point lies in the whole frame drawn at the origin with the scale (clips ignored).
    // Coordinates are taken as the 16-bit values the GUI keeps (point unsigned, origin signed).
    bool IsPointInside(const CPoint& point, const CPoint& origin, float scale) const override;
    // The texture's size in pixels.
    void GetSize(SPixelSize& out) const override;
    // The pixels one frame's quad covers at the scale: the texture's frame, or the quad's own size for a
    // type that lays its quad out itself.
    virtual void GetFrameSize(float scale, SPixelSize& out) const;
    // True when the texel under the point of the frame (1 .. noOfFrames, 0 taken as 1) has alpha 0, or
    // every pixel is transparent for clicks; false without the check or for DXT1/DXT5 textures.
    bool IsPixelTransparent(const CPoint& point, int32_t frame) const override;
    // Sets the transparency check unless the file set it.
    void SetTransparenceCheckDefault(bool check) override;
    CSceneObject2D* CreateObject(uint32_t referenceSize) override;
    void SetAllwaysTransparent() override { m_allwaysTransparent = true; }
    // Draws the frame (1-based, 0 wraps to the last) or the override's frame (1-based; 0 frame 1, negative
    // keeps the frame) with the texture (null: the type's). The world matrix's last element is the scale.
    void DrawFrame(const SGfxDrawArgs& args, uint16_t frame, platform::CRenderTexture* texture,
                   int32_t frameOverride);
    // DrawFrame of the frame in args.m_a, the type's texture and the instance's frame (none without one).
    void Draw2D(const SGfxDrawArgs& args) override;
    // Writes the quad for the texture size, clips, scale and rotation code; an empty quad (no height,
    // negative width, or a frame no wider than the left clip) keeps the previous vertices.
    void BuildQuad() override;
    void ReleaseQuad() override { m_quad.Release(); }
    void CreateQuad() override;

    // Setters used by the instance right before a draw.
    // Rebuilds the quad when the code changed.
    void SetRotation(float rotation);
    void SetTextureOffset(uint16_t right, uint16_t bottom);
    void SetTextureOffset2(uint16_t left, uint16_t top);
    void SetAlpha(float alpha) { m_alpha = alpha; }
    void SetColorFrom(const CColor& color) { m_color = color; }

    const std::string& GetTextureFile() const { return m_textureFile; }
    void SetTextureFile(const std::string& file) { m_textureFile = file; }
    const std::string& GetEffectFile() const { return m_effectFile; }
    uint32_t GetFrameCount() const { return m_frameCount; }
    void SetFrameCount(uint32_t count) { m_frameCount = count; }
    float GetDefaultAnimationTime() const { return m_defaultAnimationTime; }
    const std::string& GetClickSound() const { return m_clickSound; }
    bool GetTransparenceCheck() const { return m_transparenceCheck; }
    bool IsAllwaysTransparent() const { return m_allwaysTransparent; }
    platform::CRenderTexture* GetTexture() const { return m_texture; }
    int32_t GetTextureSlot() const { return m_textureSlot; }
    int32_t GetTextureWidth() const { return m_textureWidth; }
    int32_t GetTextureHeight() const { return m_textureHeight; }
    // The frame drawn last (0-based) and its width in texture coordinates.
    int32_t GetDrawnFrame() const { return m_frame; }
    float GetFrameWidth() const { return m_frameWidth; }
    float GetLastScale() const { return m_lastScale; }
    const CPrimitivesContainer& GetQuad() const { return m_quad; }

protected:
    // The quad for a subclass that lays it out itself, and the clip below the frame.
    CPrimitivesContainer& Quad() { return m_quad; }
    uint16_t GetClipBottom() const { return m_clipBottom; }

private:
    // The frame count used in divisions: noOfFrames, 1 when the file gave 0.
    uint32_t Frames() const { return m_frameCount == 0 ? 1 : m_frameCount; }
    // Stores the texture and size of the slot and applies the compression rule of the check.
    void TakeTexture(int32_t slot);
    // Forgets the texture and its size.
    void ForgetTexture();

    CGraphics* m_graphics = nullptr;
    std::string m_effectFile = DEFAULT_EFFECT;
    std::string m_textureFile;
    uint32_t m_frameCount = 1;
    float m_defaultAnimationTime = 1.0f;
    float m_rotation = 1.0f;
    int32_t m_textureWidth = 0;
    int32_t m_textureHeight = 0;
    uint16_t m_clipRight = 0;
    uint16_t m_clipBottom = 0;
    uint16_t m_clipTop = 0;
    uint16_t m_clipLeft = 0;
    CColor m_color;
    CPrimitivesContainer m_quad;
    float m_lastScale = -1.0f;
    CMatrix44 m_projection;
    int32_t m_frame = 0;
    float m_frameWidth = 0.0f;
    platform::CRenderTexture* m_texture = nullptr;
    int32_t m_textureSlot = -1;
    bool m_transparenceCheck = false;
    bool m_explicitTransparenceCheck = false;
    float m_alpha = 1.0f;
    bool m_allwaysTransparent = false;
    std::string m_clickSound;
};
