// CTextSpriteType: the type of GUI sprites whose image is a text drawn by a font.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/gfxtypes/gfx2dtype.h"

// A text sprite type (key textSpriteType): the default background image of its instances (textureFile),
// its frames (noOfFrames; the text is drawn once a frame, side by side), the effect they draw with
// (effectFile, else the engine's button effect) and a click sound. With norefcount the background is
// held from Load to Unload. The graphics object also makes one on demand for a name the sprite types
// lack (CGraphics::CreateSpriteObjectByName).
class CTextSpriteType : public CGfx2DType {
public:
    explicit CTextSpriteType(CGraphics* graphics);
    // A type made on demand: the name, no keys read.
    CTextSpriteType(const std::string& name, CGraphics* graphics);
    ~CTextSpriteType() override;

    void ReadField(CParser& parser, int keyId) override;
    // Binds the effect and, with norefcount, loads the background.
    void Load(CGraphics& graphics) override;
    void Unload(CGraphics& graphics) override;
    CSceneObject2D* CreateObject(uint32_t referenceSize) override;

    const std::string& GetTextureFile() const { return m_textureFile; }
    // noOfFrames, 1 when the file gave 0.
    uint32_t GetFrameCount() const { return m_frameCount == 0 ? 1 : m_frameCount; }
    float GetDefaultAnimationTime() const { return m_defaultAnimationTime; }
    const std::string& GetEffectFile() const { return m_effectFile; }
    const std::string& GetClickSound() const { return m_clickSound; }
    int32_t GetTextureSlot() const { return m_textureSlot; }
    CGraphics* GetGraphics() const { return m_graphics; }

private:
    CGraphics* m_graphics = nullptr;
    std::string m_textureFile;
    int32_t m_textureSlot = -1;
    uint32_t m_frameCount = 1;
    float m_defaultAnimationTime = 1.0f;
    std::string m_effectFile;
    std::string m_clickSound;
};
