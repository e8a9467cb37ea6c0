// CCoatOfArmsType: the ".gfx" sprite type of a layered coat of arms composed by a shader, and
// CCoatOfArmsObject, its instance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/color.h"
#include "brennagardlib/gfxtypes/spriteobject.h"
#include "brennagardlib/gfxtypes/spritetype.h"
#include "brennagardlib/script/persistent.h"

class CFlagTextureMap;
class CGraphics;

// One `layer` block of the type: where the emblem sits (`center`, x and y), its `scale` and the `mask`
// texture that cuts the layer. (The game's saved coats of arms have layers of their own,
// CCoatOfArmsLayer; this is the drawing's layer template.)
class CCoatOfArmsTypeLayer : public CDefinitionReader {
public:
    void ReadField(CParser& parser, int keyId) override;
    float m_centerX = 0.0f;
    float m_centerY = 0.0f;
    std::string m_mask;
    float m_scale = 1.0f;
    // The loaded mask's texture-cache slot (0 until loaded; -1 when the file could not be read).
    int32_t m_maskSlot = 0;
};

// What one instance draws in a layer: its texture ("tex0"; -1 none), three colours (a first colour's
// alpha below 0.1 draws the layer without colours) and the flag and emblem coordinates.
struct CCoatOfArmsObjectLayer {
    int32_t m_textureSlot = -1;
    CColor m_color1{1.0f, 1.0f, 1.0f, 0.0f};
    CColor m_color2{1.0f, 1.0f, 1.0f, 0.0f};
    CColor m_color3{1.0f, 1.0f, 1.0f, 0.0f};
    float m_flagCoords[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    float m_emblemCoords[4] = {1.0f, 1.0f, 0.0f, 0.0f};
};

// The type (key CoatOfArmsType): its layers in file order, a `frame` texture drawn over them and the
// effect (`effect` or `effectFile`; the spriteType default). Instances are the frame's size.
class CCoatOfArmsType : public CSpriteType {
public:
    CCoatOfArmsType(CGraphics* graphics, CFlagTextureMap* atlas);
    ~CCoatOfArmsType() override;

    void ReadField(CParser& parser, int keyId) override;
    // Loads every layer's mask, the frame and the effect.
    void Load(CGraphics& graphics) override;
    // Releases the masks and the frame.
    void Unload(CGraphics& graphics) override;
    // Inside when origin <= point < origin + frame size x scale on both axes.
    bool IsPointInside(const CPoint& point, const CPoint& origin, float scale) const override;
    void GetSize(SPixelSize& out) const override;
    void GetFrameSize(float scale, SPixelSize& out) const override;
    // The first layer's mask decides: transparent where its alpha is 0; with no layer or no mask,
    // transparent.
    bool IsPixelTransparent(const CPoint& point, int32_t frame) const override;
    CSceneObject2D* CreateObject(uint32_t referenceSize) override;

    // Draws the layers of an instance in file order, then the frame.
    void DrawArms(CGraphics& graphics, platform::CRenderDevice* device, const CMatrix44& world, float scale,
                  const std::vector<CCoatOfArmsObjectLayer>& layers);

    const std::vector<CCoatOfArmsTypeLayer>& GetLayers() const { return m_layers; }
    const std::string& GetFrameFile() const { return m_frameFile; }
    int32_t GetFrameSlot() const { return m_frameSlot; }
    int32_t GetFrameWidth() const { return m_frameWidth; }
    int32_t GetFrameHeight() const { return m_frameHeight; }
    CFlagTextureMap* GetAtlas() const { return m_atlas; }

private:
    CGraphics* m_armsGraphics;
    CFlagTextureMap* m_atlas;
    std::vector<CCoatOfArmsTypeLayer> m_layers;
    std::string m_frameFile;
    int32_t m_frameSlot = -1;
    int32_t m_frameWidth = 0;
    int32_t m_frameHeight = 0;
    platform::CRenderEffect* m_armsEffect = nullptr;
};

// An instance: one layer record per type layer, filled by whoever shows a coat of arms with it.
class CCoatOfArmsObject : public CSpriteObject {
public:
    CCoatOfArmsObject(uint32_t referenceSize, CCoatOfArmsType* type);
    void Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44& world, float time,
              int32_t a, int32_t b) override;
    void GetSize(SPixelSize& out) const override;
    std::vector<CCoatOfArmsObjectLayer>& GetLayers() { return m_layers; }
    const std::vector<CCoatOfArmsObjectLayer>& GetLayers() const { return m_layers; }

private:
    CCoatOfArmsType* m_armsType;
    int32_t m_width;
    int32_t m_height;
    std::vector<CCoatOfArmsObjectLayer> m_layers;
};
