// CBillboardType: a textured quad that always faces the camera (key billboardType).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/gfxtypes/gfxobjecttype.h"
#include "brennagardlib/graphics/primitivescontainer.h"

class CBillboardObject;
class CCamera;
class CFontTypeBase;
class CMatrix44;

namespace platform {
class CRenderVertexDeclaration;
class CRenderTexture;
}  // namespace platform

// A billboard type: a square of half side `scale` showing one of noOfFrames frames of its texture,
// turned to face the camera at its instance's position, optionally with a label in a font. Instances
// queue themselves while the scene is drawn; the graphics object draws the whole queue at the end of the
// 3D pass (FlushBillboards), each instance with its own type's effect, consecutive billboards of one
// effect in one begin and pass.
class CBillboardType : public CGfxObjectType {
public:
    struct SVertex {
        float x, y, z, u, v;
    };

    explicit CBillboardType(CGraphics* graphics);
    ~CBillboardType() override;

    void ReadField(CParser& parser, int keyId) override;
    // Texture, effect (under the `effect` name), vertex declaration, frame width and the quad; the font of
    // the label when one is named.
    void Load(CGraphics& graphics) override;
    // Releases the texture and the declaration; the quad stays (managed).
    void Unload(CGraphics& graphics) override;
    CSceneObject3D* CreateObject() override;

    // Starts the batch of billboards of this type's effect: declaration, technique "standard",
    // "ViewProjectionMatrix" of the current camera, begin and pass 0.
    void BeginBatch(CGraphics& graphics);
    void EndBatch(CGraphics& graphics);
    // Draws one billboard inside the batch: its frame index, flip, rotation about the viewing axis and
    // scale; value 1 draws it 1.5 times larger.
    void DrawBillboard(CGraphics& graphics, platform::CRenderDevice* device, const CMatrix44& world,
                       int32_t value, int32_t frameIndex, bool flip, float rotation, float scale);
    // True when the screen point lies on the billboard drawn at the world matrix with the scale and its
    // texel of frame index max(frame - 1, 0) is not transparent; false without a camera or a texture.
    bool Pick(CGraphics& graphics, float x, float y, const CMatrix44& world, int32_t frame,
              float scale) const;
    // True when the texel (x, y) of the frame index has alpha 0 (DXT3: the texel's own 4 x 4 block).
    bool IsPixelTransparent(int16_t x, int16_t y, int32_t frameIndex) const;
    // The frame animation of billboards never runs: no frames.
    int32_t GetAnimationFrameCount() const { return 0; }

    // Adds the instance to the batch of the frame.
    static void Queue(CBillboardObject* billboard);
    // Takes the instance out of the batch (a destroyed billboard).
    static void Unqueue(CBillboardObject* billboard);
    // Draws the batch, then the labels, and empties it.
    static void FlushBillboards(CGraphics& graphics);
    static const std::vector<CBillboardObject*>& GetBatch();

    float GetScale() const { return m_scale; }
    const std::string& GetEffectName() const { return m_effectName; }
    const std::string& GetEffectFile() const { return m_effectFile; }
    int32_t GetFrameCount() const { return m_frameCount; }
    float GetFrameStep() const { return m_frameStep; }
    float GetOffset() const { return m_offset; }
    const float* GetLabelOffset() const { return m_offset2; }
    float GetFontSize() const { return m_fontSize; }
    const std::string& GetFontName() const { return m_fontName; }
    CFontTypeBase* GetFont() const { return m_font; }
    int32_t GetTextureSlot() const { return m_textureSlot; }
    const CPrimitivesContainer& GetQuad() const { return m_quad; }
    platform::CRenderEffect* GetBillboardEffect() const;
    platform::CRenderVertexDeclaration* GetDeclaration() const { return m_declaration; }

private:
    // The camera's orientation at the world matrix's position: the inverse of the view with its
    // translation row replaced by the world's.
    static CMatrix44 FacingMatrix(const CCamera& camera, const CMatrix44& world);
    // The frame count used in divisions: 1 when the file gave less.
    int32_t Frames() const { return m_frameCount > 0 ? m_frameCount : 1; }
    platform::CRenderTexture* Texture() const;

    CGraphics* m_graphics;
    platform::CRenderVertexDeclaration* m_declaration = nullptr;
    int32_t m_effectHandle = -1;
    float m_scale = 1.0f;
    std::string m_textureFile;
    std::string m_effectName = "Billboard";
    std::string m_effectFile = "gfx/FX/billboard.fx";
    int32_t m_frameCount = 1;
    float m_frameStep = 0.0f;
    float m_offset = 0.0f;
    CPrimitivesContainer m_quad;
    int32_t m_textureSlot = -1;
    float m_fontSize = 1.0f;
    float m_offset2[3] = {0.0f, 0.0f, 0.0f};
    std::string m_fontName;
    CFontTypeBase* m_font = nullptr;
};
