// CTextBlock: a text in a box, as the animated map texts name it (key textblock).
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/color.h"
#include "brennagardlib/script/persistent.h"

// The colour, font, text, box (position and size) and format (0 left, 1 right, 2 centre) of a text.
// A position moves the box and keeps its far corner: the size grows by the old position less the new.
// Keys it does not know are passed over without an error.
class CTextBlock : public CDefinitionReader {
public:
    CTextBlock();
    ~CTextBlock() override;

    void ReadField(CParser& parser, int keyId) override;
    // Marks the block as read without an error.
    void PostRead() override { m_readWell = true; }

    // Cleared before a read; set when the block read without an error.
    bool m_readWell = false;

    CColor m_color;
    std::string m_font;
    std::string m_text;
    int32_t m_x = 0, m_y = 0;
    int32_t m_width = 0, m_height = 0;
    int32_t m_format = 0;
};
