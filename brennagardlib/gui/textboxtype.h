// CTextBoxType: the "textBoxType" definition from which text boxes are made.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/gui/guitexttype.h"

class CTextBlock;

// A formatted, wrapped text: font, background texture, text, box (maxWidth x maxHeight), position,
// border, orientation, format (`centre`, `right`, `left`; none is left) and the fixed-size flag, with any
// number of `textblock` blocks kept in file order (a broken one is logged and dropped).
class CTextBoxType : public CGuiTextType {
public:
    CTextBoxType(CGraphics* graphics, CGui* gui);
    ~CTextBoxType() override;

    void ReadField(CParser& parser, int keyId) override;

    int32_t GetMaxWidth() const { return m_maxWidth; }
    int32_t GetMaxHeight() const { return m_maxHeight; }
    int32_t GetFormat() const { return m_format; }
    bool IsFixedSize() const { return m_fixedSize; }
    const std::vector<std::unique_ptr<CTextBlock>>& GetTextBlocks() const { return m_textBlocks; }

private:
    int32_t m_maxWidth = 0;
    int32_t m_maxHeight = 0;
    bool m_fixedSize = false;
    int32_t m_format = 0;
    std::vector<std::unique_ptr<CTextBlock>> m_textBlocks;
};
