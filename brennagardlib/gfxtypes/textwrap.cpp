// The word wrap of a text over a font's widths.
#include "brennagardlib/gfxtypes/textwrap.h"

#include <algorithm>

#include "brennagardlib/gfxtypes/fonttypebase.h"

namespace {

int32_t Length(const std::string& text) { return static_cast<int32_t>(text.size()); }

// Whether the first length characters are at most limit pixels wide. Longer prefixes are measured only
// while shorter ones fit, so a long text costs about the width of one line.
bool Fits(CFontTypeBase* font, const char* text, int32_t length, int32_t limit) {
    for (int32_t probe = 32; probe < length; probe *= 2) {
        if (textwrap::Measure(font, text, probe) > limit) return false;
    }
    return textwrap::Measure(font, text, length) <= limit;
}

// The smallest n whose prefix is at least limit pixels wide (the whole length when none is); 0 for a
// text of one character or less. The bracket is found by doubling, then halved.
int32_t CharIndexAtX(CFontTypeBase* font, const char* text, int32_t length, int32_t limit) {
    if (length <= 1 || limit <= 0) return 0;
    int32_t high = 1;
    while (high < length && textwrap::Measure(font, text, high) < limit) high *= 2;
    if (high >= length) {
        high = length;
        if (textwrap::Measure(font, text, high) < limit) return length;
    }
    int32_t low = high / 2;  // its prefix is narrower than the limit (or it is 0)
    while (high - low > 1) {
        const int32_t middle = low + (high - low) / 2;
        if (textwrap::Measure(font, text, middle) >= limit) {
            high = middle;
        } else {
            low = middle;
        }
    }
    return high;
}

}  // namespace

namespace textwrap {

int32_t Measure(CFontTypeBase* font, const char* text, int32_t length) {
    return font && length > 0 ? font->MeasureWidth(text, length) : 0;
}

std::vector<CTextLine> WrapLines(const std::string& text, int32_t boxWidth, CFontTypeBase* font, bool wrap) {
    std::vector<CTextLine> lines;
    const int32_t charWidth = font ? font->GetCharWidth() : 0;
    const int32_t limit = boxWidth - charWidth;
    const int32_t total = Length(text);
    int32_t at = 0;
    bool reserved = false;
    while (wrap && at < total) {
        const char* rest = text.data() + at;
        const int32_t restLength = total - at;
        const size_t found = text.find('\n', at);
        const int32_t breakAt = found == std::string::npos ? restLength : static_cast<int32_t>(found) - at;
        // A line that is empty before its break always fits, so that a box narrower than any character
        // still keeps the text's own breaks.
        if (breakAt == 0 || Fits(font, rest, breakAt, limit)) {
            const int32_t taken = found == std::string::npos ? restLength : breakAt + 1;
            lines.push_back(CTextLine{text.substr(at, taken), false});
            at += taken;
            continue;
        }
        if (!reserved) {
            reserved = true;
            const int32_t width = std::max(1, boxWidth);
            const int32_t measured = Measure(font, rest, breakAt) + charWidth;
            lines.reserve(lines.size() + static_cast<size_t>(1.5 * (measured / width + 1)));
        }
        const size_t space = text.find(' ', at);
        const int32_t spaceAt = space == std::string::npos ? -1 : static_cast<int32_t>(space) - at;
        const int32_t cut = CharIndexAtX(font, rest, restLength, limit);
        if (spaceAt >= 0 && Fits(font, rest, spaceAt, limit)) {
            // Break at the last space before the cut (the first space when none lies before it).
            int32_t breakSpace = spaceAt;
            for (int32_t i = std::min(cut, restLength) - 1; i > spaceAt; --i) {
                if (rest[i] == ' ') {
                    breakSpace = i;
                    break;
                }
            }
            CTextLine line{text.substr(at, breakSpace + 1), false};
            line.m_text.back() = '\n';
            lines.push_back(std::move(line));
            at += breakSpace + 1;
        } else {
            // No space to break at: cut the word at the pixel limit, at least one character a line
            // (a box narrower than a character still ends); what is left whole becomes the last line,
            // and a cut that reaches the line's own break keeps that break instead of adding one.
            const int32_t taken = std::max(1, cut);
            if (taken >= restLength) {
                lines.push_back(CTextLine{text.substr(at), false});
                at = total;
                break;
            }
            if (found != std::string::npos && taken >= breakAt) {
                lines.push_back(CTextLine{text.substr(at, breakAt + 1), false});
                at += breakAt + 1;
                continue;
            }
            lines.push_back(CTextLine{text.substr(at, taken) + "\n", true});
            at += taken;
        }
    }
    // Without wrapping only the text's own breaks split it.
    while (at < total) {
        const size_t found = text.find('\n', at);
        const int32_t end = found == std::string::npos ? total : static_cast<int32_t>(found) + 1;
        lines.push_back(CTextLine{text.substr(at, end - at), false});
        at = end;
    }
    return lines;
}

std::string Reflow(const std::string& text, int32_t boxWidth, CFontTypeBase* font) {
    std::string joined;
    joined.reserve(text.size() + text.size() / 8);
    for (const CTextLine& line : WrapLines(text, std::clamp(boxWidth, 0, 0xFFFF), font))
        joined += line.m_text;
    return joined;
}

}  // namespace textwrap
