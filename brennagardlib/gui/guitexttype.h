// CGuiTextType: the keys the three text definitions share (font, text, texture, position, orientation,
// border) and the reading of a text format word.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/gui/guitype.h"

class CParser;

// Reads a format word into format: `centre` 2 (and `center` when acceptCenter), `right` 1, `left` 0; any
// other word leaves it unchanged.
void ReadGuiTextFormat(CParser& parser, int32_t& format, bool acceptCenter);

// The common part of instantTextBoxType, textBoxType and editBoxType: none has a `parent` key. `text`
// is resolved to the current language while the file is read; the orientation word becomes its number
// when the type is resolved (a missing or unknown word is UPPER_LEFT). `textureFile` is kept.
class CGuiTextType : public CGuiTypeBase {
public:
    CGuiTextType(CGraphics* graphics, CGui* gui);
    ~CGuiTextType() override;

    // font, text, textureFile, position, orientation, borderSize; other keys go to the common keys.
    void ReadField(CParser& parser, int keyId) override;
    void Resolve(const CGuiTypeRegistry& registry) override;
    std::string GetParentName() const override { return std::string(); }

    const std::string& GetFont() const { return m_font; }
    const std::string& GetText() const { return m_text; }
    const std::string& GetTextureFile() const { return m_textureFile; }
    int32_t GetX() const { return m_x; }
    int32_t GetY() const { return m_y; }
    int32_t GetBorderX() const { return m_borderX; }
    int32_t GetBorderY() const { return m_borderY; }
    const std::string& GetOrientationWord() const { return m_orientationWord; }
    int32_t GetOrientation() const { return m_orientation; }

protected:
    std::string m_font;
    std::string m_text;
    std::string m_textureFile;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_borderX = 0;
    int32_t m_borderY = 0;
    std::string m_orientationWord;
    int32_t m_orientation = GUI_UPPER_LEFT;
};
