// CThreeDGuiType: the "threeDguiType" definition of a window's 3D GUI element.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/gui/guitype.h"

// Position, size and an orientation string, from which a 3D GUI element is made.
class C3DGuiElement;
class CSceneObject;

class CThreeDGuiType : public CGuiTypeBase {
public:
    // The parent name it answers: no type has it.
    static constexpr const char* NO_PARENT = "<threeDguiType>";

    CThreeDGuiType(CGraphics* graphics, CGui* gui) : CGuiTypeBase(graphics, gui) {}

    void ReadField(CParser& parser, int keyId) override;
    void Resolve(const CGuiTypeRegistry& /*registry*/) override {}
    std::string GetParentName() const override { return NO_PARENT; }

    // The element's offset in a back buffer of width by height: "LOWER_LEFT" measures the position from
    // the lower left corner's centre-relative place, "CENTRE" measures it from the middle of the screen
    // (w / 2 + x, h / 2 + y); anything else (0, 0).
    void GetOffset(int32_t width, int32_t height, int32_t& x, int32_t& y) const;
    // The element of the type's size at the offset in the current back buffer, under the parent node
    // (null: the GUI root); not yet handed to the GUI.
    std::unique_ptr<C3DGuiElement> Create(CGraphics* graphics, CGui* gui, CSceneObject* parent);

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    const std::string& GetOrientation() const { return m_orientation; }

private:
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::string m_orientation;
};
