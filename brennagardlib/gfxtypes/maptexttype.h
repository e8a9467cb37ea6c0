// CMapTextType and CAnimatedMapTextType: the types of texts placed on the 3D map.
#pragma once

#include "brennagardlib/gfxtypes/gfxobjecttype.h"
#include "brennagardlib/gfxtypes/textblock.h"

// A map text type (key mapTextType): only the common keys; its instances are plain 3D scene objects
// that the map fills with its texts. Load records the graphics object's texture cache.
class CMapTextType : public CGfxObjectType {
public:
    explicit CMapTextType(CGraphics* graphics);
    ~CMapTextType() override;

    void Load(CGraphics& graphics) override;
    void Unload(CGraphics& graphics) override;
};

// An animated map text type (key animatedmaptext): a text block drawn at a position with a scale that
// rises at a speed. The map reads its values; it makes no instance of its own.
class CAnimatedMapTextType : public CGfxObjectType {
public:
    explicit CAnimatedMapTextType(CGraphics* graphics);
    ~CAnimatedMapTextType() override;

    // position (three floats), scale, speed and textblock; a textblock that fails to parse is logged
    // ("Error reading textblock in file ...") and keeps what was read.
    void ReadField(CParser& parser, int keyId) override;
    void Load(CGraphics& graphics) override;
    void Unload(CGraphics& graphics) override;
    // None: the map draws these texts itself.
    CSceneObject3D* CreateObject() override;

    float GetSpeed() const { return m_speed; }
    float GetScale() const { return m_scale; }
    const CVector3& GetPosition() const { return m_position; }
    const CTextBlock& GetTextBlock() const { return m_textBlock; }

private:
    CGraphics* m_graphics = nullptr;
    float m_speed = 0.01f;
    CTextBlock m_textBlock;
    CVector3 m_position;
    float m_scale = 1.0f;
};
