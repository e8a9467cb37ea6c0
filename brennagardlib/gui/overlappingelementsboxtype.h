// COverlappingElementsBoxType: the "OverlappingElementsBoxType" definition of a row of entries that
// overlap when the row is too narrow.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/gui/guitype.h"

struct SRecordTable;

// The row's alignment. The numbering differs from the buttons' and text boxes' (left 0, right 1,
// centre 2): the row's element reads it with these numbers.
enum EOverlapFormat : int32_t {
    OVERLAP_CENTRE = 0,
    OVERLAP_RIGHT = 1,
    OVERLAP_LEFT = 2,
};

// Position, size, orientation (its number taken as soon as it is read), format, spacing and whether the
// first entry is drawn on top. `parent` is kept and answered; the kind inherits nothing.
class COverlappingElementsBoxType : public CGuiTypeBase {
public:
    COverlappingElementsBoxType() : CGuiTypeBase(nullptr, nullptr) {}

    void ReadField(CParser& parser, int keyId) override;
    static SRecordTable Table();
    void Resolve(const CGuiTypeRegistry& /*registry*/) override {}
    std::string GetParentName() const override { return m_parent; }

    int32_t GetX() const { return m_x; }
    int32_t GetY() const { return m_y; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    int32_t GetOrientation() const { return m_orientation; }
    int32_t GetFormat() const { return m_format; }
    int32_t GetSpacing() const { return m_spacing; }
    bool IsFirstOnTop() const { return m_firstOnTop; }

private:
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_orientation = GUI_UPPER_LEFT;
    int32_t m_format = OVERLAP_LEFT;
    int32_t m_spacing = 1;
    bool m_firstOnTop = false;
    std::string m_parent;
};
