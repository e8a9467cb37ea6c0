// CListBoxType: the "listBoxType" definition from which a window's run-time list element is made.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/gui/guitype.h"

struct SRecordTable;
class CListBoxElement;

// Background, position, size, border size, the scrollbar type's name, the offset of the bar, the
// orientation word, the entries' spacing (`spacing` and `step` set the same value), direction, priority
// and whether the list is never picked (`allwaystransparent`). `parent` names a list box type whose
// background, position, size and border size fill those left unset (a text when not empty, a pair when
// neither number is 0). It makes no children of its own.
class CListBoxType : public CGuiTypeBase {
public:
    CListBoxType(CGraphics* graphics, CGui* gui);
    ~CListBoxType() override;

    void ReadField(CParser& parser, int keyId) override;
    static SRecordTable Table();
    void Resolve(const CGuiTypeRegistry& registry) override;
    std::string GetParentName() const override { return m_parent; }

    // A new list element of the type for the GUI (not yet handed to it), hidden.
    std::unique_ptr<CListBoxElement> CreateList(CGraphics* graphics, CGui* gui);

    const std::string& GetBackground() const { return m_background; }
    const std::string& GetScrollbarType() const { return m_scrollbarType; }
    uint32_t GetPositionPacked() const;
    uint32_t GetSizePacked() const;
    uint32_t GetBorderSizePacked() const;
    int32_t GetX() const { return m_x; }
    int32_t GetY() const { return m_y; }
    int32_t GetOffsetX() const { return m_offsetX; }
    int32_t GetOffsetY() const { return m_offsetY; }
    // The orientation word's number, converted at each call.
    int32_t GetOrientation() const { return ParseOrientation(m_orientation); }
    int32_t GetSpacing() const { return m_spacing; }
    bool IsHorizontal() const { return m_horizontal; }
    float GetPriority() const { return m_priority; }
    const std::string& GetDropDown() const { return m_dropDown; }
    const std::string& GetHeading() const { return m_heading; }
    const std::string& GetMemberName() const { return m_memberName; }
    // Whether the list is picked (false for an `allwaystransparent` list).
    bool IsPickable() const { return !m_alwaysTransparent; }

protected:
    SInheritedKeys GetInheritedKeys() const override;

private:
    std::string m_background;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_borderX = 0;
    int32_t m_borderY = 0;
    int32_t m_offsetX = 0;
    int32_t m_offsetY = 0;
    std::string m_scrollbarType;
    std::string m_orientation;
    int32_t m_spacing = 1;
    bool m_horizontal = false;
    float m_priority = 0.0f;
    std::string m_dropDown;
    std::string m_heading;
    std::string m_memberName;
    bool m_alwaysTransparent = false;
    std::string m_parent;
};
