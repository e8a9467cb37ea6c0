// CProjectionType: a texture projected onto the map, with its size, pulse, spin and fade parameters.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/gfxtypes/gfxobjecttype.h"

// An object type (key projectionType) whose instances are plain 3D objects. It loads its texture and
// the projection effect and keeps the drawing parameters for the map code that projects it; it draws
// nothing of its own.
class CProjectionType : public CGfxObjectType {
public:
    explicit CProjectionType(CGraphics* graphics);
    ~CProjectionType() override;

    // textureFile, additative, pulsating, expanding, size, pulseLowest, pulseSpeed, spin, duration and
    // fadeout; other keys go to the base.
    void ReadField(CParser& parser, int keyId) override;
    // Loads the texture (one cache reference) and the effect "gfx\FX\project.fx" as "projectioneffect".
    void Load(CGraphics& graphics) override;
    // Gives the texture's reference back once; a second call finds no slot and does nothing.
    void Unload(CGraphics& graphics) override;

    int32_t GetEffectHandle() const { return m_effectHandle; }
    int32_t GetTextureSlot() const { return m_textureSlot; }
    const std::string& GetTextureFile() const { return m_textureFile; }
    bool IsAdditative() const { return m_additative; }
    bool IsPulsating() const { return m_pulsating; }
    float GetExpanding() const { return m_expanding; }
    float GetSize() const { return m_size; }
    float GetPulseLowest() const { return m_pulseLowest; }
    float GetPulseSpeed() const { return m_pulseSpeed; }
    float GetSpin() const { return m_spin; }
    float GetDuration() const { return m_duration; }
    float GetFadeout() const { return m_fadeout; }

    static constexpr const char* EFFECT_FILE = "gfx\\FX\\project.fx";
    static constexpr const char* EFFECT_NAME = "projectioneffect";

private:
    CGraphics* m_graphics;
    int32_t m_effectHandle = -1;
    int32_t m_textureSlot = -1;
    std::string m_textureFile;
    bool m_additative = false;
    bool m_pulsating = false;
    float m_expanding = 0.0f;
    float m_size = 1.0f;
    float m_pulseLowest = 0.4f;
    float m_pulseSpeed = 3.0f;
    float m_spin = 0.0f;
    float m_duration = 0.0f;
    float m_fadeout = 0.0f;
};
