// CInstantTextBoxType: the "instantTextBoxType" definition from which instant text boxes are made.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/gui/guitexttype.h"

class CInstantTextBox;
class CSceneObject;

// A light text: font, text, box (maxWidth x maxHeight), position, border, orientation, format (the
// words `centre` and `center` both centre; none is left), a fixed-size flag (the text is drawn as it
// stands, never re-wrapped) and `allwaystransparent` (the text is never hit by the cursor).
class CInstantTextBoxType : public CGuiTextType {
public:
    CInstantTextBoxType(CGraphics* graphics, CGui* gui);
    ~CInstantTextBoxType() override;

    void ReadField(CParser& parser, int keyId) override;

    // A hidden instant text box under the parent node (the GUI root when null), its anchor measured in
    // the reference size.
    std::unique_ptr<CInstantTextBox> CreateInstantTextBox(CGui* gui, CSceneObject* parent,
                                                          int32_t referenceWidth, int32_t referenceHeight);

    uint16_t GetMaxWidth() const { return m_maxWidth; }
    uint16_t GetMaxHeight() const { return m_maxHeight; }
    int32_t GetFormat() const { return m_format; }
    bool IsFixedSize() const { return m_fixedSize; }
    bool IsAlwaysTransparent() const { return m_alwaysTransparent; }

private:
    uint16_t m_maxWidth = 0;
    uint16_t m_maxHeight = 0;
    bool m_fixedSize = false;
    int32_t m_format = 0;
    bool m_alwaysTransparent = false;
};
