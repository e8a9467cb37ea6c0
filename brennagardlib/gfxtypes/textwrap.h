// The word wrap of a text over a font's widths: the display lines of the text editor and the re-flow of
// texts that fonts render with word break.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CFontTypeBase;

// One display line. Its text ends with "\n" except possibly the last line. Soft: the "\n" was added by
// the wrap and is not in the raw text; otherwise it is a line break of the text or a space of the text
// that the wrap turned into the break.
struct CTextLine {
    std::string m_text;
    bool m_soft = false;
};

namespace textwrap {

// The lines of the text in a box of boxWidth pixels, measured in the font (null: every width is 0). A
// line may be as wide as the box less the width of "O" (room for the caret). A line breaks at the last
// space that keeps it within that width (the space becomes the break), or at the first space when even
// the first word is wider; a text without such a space is cut at the pixel limit, at least one character
// a line, and what is left whole becomes the last line. A line that is empty before its own break always
// fits. Without wrapping only the text's own breaks split it.
std::vector<CTextLine> WrapLines(const std::string& text, int32_t boxWidth, CFontTypeBase* font,
                                 bool wrap = true);

// The text with the wrap's line breaks: its lines joined. A negative box width counts as 0.
std::string Reflow(const std::string& text, int32_t boxWidth, CFontTypeBase* font);

// The width of the first length bytes in the font (0 without a font or characters).
int32_t Measure(CFontTypeBase* font, const char* text, int32_t length);

}  // namespace textwrap
