// CArrowType: the textures, colours and effect of the movement arrows that the map draws.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/color.h"
#include "brennagardlib/gfxtypes/gfxobjecttype.h"

// An arrow type (key arrowType). It draws nothing itself: the map reads its fields and draws the arrow.
// Load takes the head and body textures from the texture cache and the effect from the effect cache.
// Each effect file is cached under its own name, so two arrow types with different files draw with
// different effects.
class CArrowType : public CGfxObjectType {
public:
    explicit CArrowType(CGraphics* graphics);
    ~CArrowType() override;

    void ReadField(CParser& parser, int keyId) override;
    void Load(CGraphics& graphics) override;
    // Releases both texture slots that are held.
    void Unload(CGraphics& graphics) override;

    float GetSize() const { return m_size; }
    float GetEndAt() const { return m_endAt; }
    const std::string& GetTextureFile() const { return m_textureFile; }
    int32_t GetHeadTextureSlot() const { return m_headTextureSlot; }
    const CColor& GetColor() const { return m_color; }
    const CColor& GetColorTwo() const { return m_colorTwo; }
    platform::CRenderDevice* GetDevice() const { return m_device; }
    float GetHeight() const { return m_height; }
    int32_t GetArrowKind() const { return m_kind; }
    float GetHeading() const { return m_heading; }
    const std::string& GetBodyTexture() const { return m_bodyTexture; }
    int32_t GetBodyTextureSlot() const { return m_bodyTextureSlot; }
    const std::string& GetEffectFile() const { return m_effectFile; }
    platform::CRenderEffect* GetArrowEffect() const { return m_arrowEffect; }
    int32_t GetEffectHandle() const { return m_effectHandle; }

private:
    float m_size = 0.0f;
    float m_endAt = 1.0f;
    std::string m_textureFile;
    int32_t m_headTextureSlot = -1;
    CColor m_color;
    CColor m_colorTwo;
    CGraphics* m_graphics = nullptr;
    platform::CRenderDevice* m_device = nullptr;
    float m_height = 0.0f;
    int32_t m_kind = 0;
    float m_heading = 0.2f;
    std::string m_bodyTexture;
    int32_t m_bodyTextureSlot = -1;
    std::string m_effectFile;
    platform::CRenderEffect* m_arrowEffect = nullptr;
    int32_t m_effectHandle = -1;
};
