// CEditBoxType: the "editBoxType" definition from which edit boxes are made.
#pragma once

#include <cstdint>

#include "brennagardlib/gui/guitexttype.h"

// An input line: font, background texture, initial text, position, size, border and orientation.
class CEditBoxType : public CGuiTextType {
public:
    CEditBoxType(CGraphics* graphics, CGui* gui);
    ~CEditBoxType() override;

    void ReadField(CParser& parser, int keyId) override;

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
};
