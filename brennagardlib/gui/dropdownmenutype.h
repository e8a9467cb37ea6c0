// CDropDownMenuType: the "dropDownMenuType" definition, kept in the registry for code that reads it.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/gui/guitype.h"

struct SRecordTable;

// Position, the names of the drop-down and heading parts, priority and the orientation word (its number
// taken when resolved). `parent` names a drop-down type whose position (when neither number is 0) and
// background and size (which have no key of their own and so stay unset) fill those left unset.
class CDropDownMenuType : public CGuiTypeBase {
public:
    CDropDownMenuType(CGraphics* graphics, CGui* gui) : CGuiTypeBase(graphics, gui) {}

    void ReadField(CParser& parser, int keyId) override;
    static SRecordTable Table();
    // Inherits from the parent chain, then converts the orientation word.
    void Resolve(const CGuiTypeRegistry& registry) override;
    std::string GetParentName() const override { return m_parent; }

    int32_t GetX() const { return m_x; }
    int32_t GetY() const { return m_y; }
    const std::string& GetDropDown() const { return m_dropDown; }
    const std::string& GetHeading() const { return m_heading; }
    float GetPriority() const { return m_priority; }
    // The orientation number (UPPER_LEFT until resolved).
    int32_t GetOrientation() const { return m_orientationNumber; }
    const std::string& GetBackground() const { return m_background; }

protected:
    SInheritedKeys GetInheritedKeys() const override;

private:
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::string m_background;
    std::string m_dropDown;
    std::string m_heading;
    float m_priority = 0.0f;
    std::string m_orientation = "UPPER_LEFT";
    int32_t m_orientationNumber = GUI_UPPER_LEFT;
    std::string m_parent;
};
