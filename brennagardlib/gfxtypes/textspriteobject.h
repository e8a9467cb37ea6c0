// CTextSpriteObject: a GUI sprite whose image is a text a font drew into a texture.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/graphics/devicelistener.h"
#include "brennagardlib/graphics/matrix44.h"
#include "brennagardlib/graphics/primitivescontainer.h"
#include "brennagardlib/graphics/sceneobject2d.h"

class CTextSpriteType;
namespace platform {
class CRenderTexture;
}  // namespace platform

// The instance of a text sprite type. Its text is drawn by the named font into a texture of its own,
// plain, over a nine-slice background or in frames side by side, once per change of the text, and the
// node draws one quad of it. The texture exists only while the node is shown: Hide frees it, Show draws
// it again, and so does the reset after a device loss. A font name no table knows keeps the texture it
// had. The node's name is the technique of its button state ("up", "over", "down", "disable").
class CTextSpriteObject : public CSceneObject2D, public CDeviceListener {
public:
    struct SVertex {
        float x, y, z, u, v;
    };

    // The type must outlive the instance.
    CTextSpriteObject(uint32_t referenceSize, CTextSpriteType* type);
    ~CTextSpriteObject() override;

    const std::string& GetLabel() const override;
    void Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44& world, float time,
              int32_t a, int32_t b) override;
    // Shows the node; a hidden node with a render pending draws its text again.
    void Show() override;
    // Hides the node and frees its background and text textures.
    void Hide() override;
    // 1.0 when the point lies in one frame of the text at the node's screen position, else 0.0.
    float Intersect(float x, float y, const CMatrix44& view, float vx, float vy, float vz, int32_t value,
                    int32_t mode) override;
    void SetTime(float time) override { m_time = time; }
    float GetTime() const override { return m_time; }
    void SetValue(int32_t value) override { m_state = static_cast<int16_t>(value); }
    int32_t GetValue() const override { return m_state; }
    platform::CRenderEffect* GetEffect() const override { return m_spriteEffect; }
    // One frame: the sprite width / frames by the sprite height.
    void GetSize(SPixelSize& out) const override;
    // The font's wrapped size of the text in the stored box and border.
    SPixelSize& QuerySize(SPixelSize& out) const override;
    void SetClipRightBottom(int32_t right, int32_t bottom) override;
    void SetClipLeftTop(int32_t left, int32_t top) override;
    // A shown sprite draws the new text at once (over its background, in its box); a hidden one keeps it
    // for its Show.
    bool SetText(const std::string& text) override;
    void SetTextWithFont(int32_t ignored, const std::string& text, CFontTypeBase* font,
                         int32_t format) override;
    void RenderTextBox(CGraphics* graphics, const std::string& text, const std::string& fontName,
                       const std::string& backgroundName, int32_t width, int32_t height, int32_t borderX,
                       int32_t borderY, int32_t format, bool fixedBox) override;
    void SetTextBox(const std::string& text, const std::string& fontName, const std::string& backgroundName,
                    int32_t width, int32_t height, int32_t borderX, int32_t borderY, int32_t format,
                    bool fixedBox) override;
    void SetSource(void* source) override;
    CGfxType* GetGfxType() const override;

    // Names the technique of the stored button state.
    void SetState();
    // The technique the 2D pass draws the node with: the one its button state names (the node's name).
    const std::string& GetLabel2() const override { return m_name; }
    void OnLostDevice() override;
    void OnResetDevice() override;

    CTextSpriteType* GetType() const { return m_type; }
    platform::CRenderTexture* GetTextTexture() const { return m_textTexture; }
    platform::CRenderTexture* GetBackground() const;
    int32_t GetSpriteWidth() const { return m_spriteWidth; }
    int32_t GetSpriteHeight() const { return m_spriteHeight; }
    int32_t GetTextureWidth() const { return m_textureWidth; }
    int32_t GetTextureHeight() const { return m_textureHeight; }
    const std::string& GetFontName() const { return m_fontName; }
    bool IsRenderPending() const { return m_pendingRender; }
    const CPrimitivesContainer& GetQuad() const { return m_quad; }

private:
    // Writes the quad of one frame of the text texture with the clips (nothing for an empty frame).
    void BuildQuad();
    void ReleaseBackground();
    void ReleaseTextTexture();

    CTextSpriteType* m_type = nullptr;
    CGraphics* m_graphics = nullptr;
    float m_time = 0.0f;
    int16_t m_state = 1;
    std::string m_animationName = "animated";
    uint16_t m_clipRight = 0, m_clipBottom = 0, m_clipLeft = 0, m_clipTop = 0;
    std::string m_backgroundName;
    int32_t m_backgroundSlot = -1;
    int32_t m_backgroundWidth = 0, m_backgroundHeight = 0;
    int32_t m_boxWidth = 0, m_boxHeight = 0;
    int32_t m_borderX = 0, m_borderY = 0;
    uint16_t m_source[2] = {0xFFFF, 0xFFFF};
    std::string m_fontName;
    platform::CRenderTexture* m_textTexture = nullptr;
    int32_t m_spriteWidth = 0, m_spriteHeight = 0;
    int32_t m_textureWidth = 0, m_textureHeight = 0;
    int32_t m_frames = 1;
    int32_t m_format = 0;
    platform::CRenderEffect* m_spriteEffect = nullptr;
    CPrimitivesContainer m_quad;
    CMatrix44 m_projection;
    bool m_pendingRender = false;
    bool m_fixed = false;
    bool m_lost = false;
};
