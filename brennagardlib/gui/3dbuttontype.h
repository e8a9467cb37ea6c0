// C3DButtonType: the "3dButtonType" definition of a button drawn as a mesh.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/gui/guitype.h"

struct SRecordTable;

// A 3D button definition: mesh, texture, screen and 3D positions, label, font, tooltip box and texts,
// all kept as read (the texts are localisation keys resolved when an element is made). Every key but
// the texture and the 3D position is inheritable; the screen position counts as set when both
// coordinates are 0 or more. A chain of parents that ends with the tooltip box or texts unset gives
// them "NOTOOLTIP" and the placeholder texts. The element itself comes with the 3D GUI.
class C3DButtonType : public CGuiTypeBase {
public:
    C3DButtonType(CGraphics* graphics, CGui* gui);
    ~C3DButtonType() override;

    void ReadField(CParser& parser, int keyId) override;
    // The keys read into a member as they stand.
    static SRecordTable Table();
    // Inherits from the parent chain.
    void Resolve(const CGuiTypeRegistry& registry) override;
    std::string GetParentName() const override { return m_parent; }

    const std::string& GetMesh() const { return m_mesh; }
    const std::string& GetTextureFile() const { return m_textureFile; }
    int32_t GetX() const { return m_x; }
    int32_t GetY() const { return m_y; }
    void Get3DPosition(float out[3]) const {
        out[0] = m_position3D[0];
        out[1] = m_position3D[1];
        out[2] = m_position3D[2];
    }
    const std::string& GetButtonText() const { return m_buttonText; }
    const std::string& GetFont() const { return m_font; }
    const std::string& GetTooltipBox() const { return m_tooltipBox; }
    const std::string& GetTooltipText() const { return m_tooltipText; }
    const std::string& GetDelayedTooltipText() const { return m_delayedTooltipText; }

protected:
    SInheritedKeys GetInheritedKeys() const override;
    void OnChainEnd() override;

private:
    std::string m_mesh;
    std::string m_textureFile;
    int32_t m_x = 0;
    int32_t m_y = 0;
    float m_position3D[3] = {0.0f, 0.0f, 0.0f};
    std::string m_buttonText;
    std::string m_font;
    std::string m_tooltipBox;
    std::string m_tooltipText;
    std::string m_delayedTooltipText;
    std::string m_parent;
};
