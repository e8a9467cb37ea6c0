// CIconType: the "iconType" definition, a sprite (2D) or object (3D) shown by an icon element.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/gui/guitype.h"

struct SRecordTable;
class CIcon;
class CScene;
class CSceneObject;

// The sprite or mesh type shown (`spriteType` and `buttonMesh` set the same name), a 2D position and
// orientation word, or a 3D position (the later of `position` and `3dposition` decides which kind the
// icon is), scale, frame and rotation. No inheritance.
class CIconType : public CGuiTypeBase {
public:
    CIconType(CGraphics* graphics, CGui* gui);
    ~CIconType() override;

    void ReadField(CParser& parser, int keyId) override;
    static SRecordTable Table();
    void Resolve(const CGuiTypeRegistry& /*registry*/) override {}
    std::string GetParentName() const override { return std::string(); }
    bool IsIconType() const override { return true; }

    // A new icon of the type for the GUI (not yet handed to it), its visual under the parent node (2D)
    // or in the scene (3D), anchored in a reference area of width by height; a 2D icon shows `frame`.
    std::unique_ptr<CIcon> CreateIcon(CGraphics* graphics, CGui* gui, CSceneObject* parent, CScene* scene,
                                      int32_t referenceWidth, int32_t referenceHeight);

    const std::string& GetSprite() const { return m_sprite; }
    bool Is2D() const { return m_is2D; }
    int32_t GetX() const { return m_x; }
    int32_t GetY() const { return m_y; }
    void GetPosition(int32_t& x, int32_t& y) const {
        x = m_x;
        y = m_y;
    }
    void Get3DPosition(float& x, float& y, float& z) const {
        x = m_position3D[0];
        y = m_position3D[1];
        z = m_position3D[2];
    }
    int32_t GetOrientation() const { return m_orientation; }
    float GetScale() const { return m_scale; }
    int32_t GetFrame() const { return m_frame; }
    float GetRotation() const { return m_rotation; }

private:
    std::string m_sprite;
    int32_t m_x = 0;
    int32_t m_y = 0;
    float m_position3D[3] = {0.0f, 0.0f, 0.0f};
    bool m_is2D = true;
    int32_t m_orientation = GUI_UPPER_LEFT;
    float m_scale = 1.0f;
    int32_t m_frame = 1;
    float m_rotation = 0.0f;
};
