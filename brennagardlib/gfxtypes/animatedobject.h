// CAnimatedObject: an instance of a vertex-animated model, with its own playback phase, texture and the
// objects it carries at the model's locators.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/gfxtypes/gfxobject3d.h"

class CAnimatedType;
class CTextureHandler;

namespace platform {
class CRenderTexture;
}

// Each instance plays its type's model from its own phase: at every draw it reads the clock (once per
// rendered frame), chooses the type's frame and hands the type its world matrix. Attached objects follow
// the locator they name (locator matrix x the instance's world matrix) and are triggered when the
// current frame is the model's effect start frame. In play-once mode the instance hides itself, leaves
// the scene tree and its owner scene at the last frame.
class CAnimatedObject : public CGfxObject3D {
public:
    typedef double (*ClockFunction)();

    // Draws the phase from the type's generator; the texture name is the model's texture file.
    CAnimatedObject(CGraphics* graphics, CAnimatedType* type, CTextureHandler* textures);
    // Hides the instance and destroys every attached object through the graphics object.
    ~CAnimatedObject() override;

    // Update, then the type draws the current frame with the instance's texture.
    void Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44& world, float time,
              int32_t a, int32_t b) override;
    // Update, then the type's bare geometry.
    void DrawImmediate(int32_t a, int32_t b) override;
    // The first Show takes a reference of the type (building its buffers) and the texture; attached
    // objects are shown too.
    void Show() override;
    // Gives back what Show took; attached objects are hidden too.
    void Hide() override;
    void SetTime(float time) override { m_time = time; }
    float GetTime() const override { return m_time; }
    // See the class comment.
    void Update() override;
    // Changes the texture: false for an empty name. A shown instance gives back the texture it holds and
    // takes the new one; a hidden one only names it.
    bool SetText(const std::string& name) override;
    const std::string& GetText() const override { return m_textureName; }
    // Plays the model once: the instance removes itself at its last frame.
    void StartAnimation(int32_t value) override;
    uint16_t GetEffectStartFrame() const override;

    // Carries the object (owned by the instance from now on) at the locator of that name.
    void Attach(const std::string& locator, CSceneObject* object);
    const std::vector<std::pair<std::string, CSceneObject*>>& GetAttachments() const { return m_attachments; }
    platform::CRenderTexture* GetTexture() const { return m_texture; }
    float GetPhase() const { return m_phase; }
    bool IsPlayOnce() const { return m_playOnce; }

    // The clock the instances read (seconds); null restores the system's global clock.
    static void SetClock(ClockFunction clock);

private:
    void AcquireTextures();
    void ReleaseTextures();

    CAnimatedType* m_animatedType;
    std::vector<std::pair<std::string, CSceneObject*>> m_attachments;
    CGraphics* m_graphics;
    float m_phase = 0.0f;
    float m_time = 0.0f;
    CTextureHandler* m_textures;
    bool m_playOnce = false;
    int32_t m_lastFrameCounter = 0;
    platform::CRenderTexture* m_texture = nullptr;
    // The name whose reference the instance holds while shown (empty: none held).
    std::string m_heldName;
    std::string m_textureName;
    // True once the instance removed itself at its last frame (play once).
    bool m_finished = false;
};
