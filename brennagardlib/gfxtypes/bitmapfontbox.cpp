// CBitmapFont: measuring, fitting and wrapping texts in boxes.
#include <algorithm>

#include "brennagardlib/gfxtypes/bitmapfont.h"

namespace {

// The text's bytes a font lays out: at most 2047.
int32_t LaidOutLength(const std::string& text) {
    return static_cast<int32_t>(std::min<size_t>(text.size(), CFontTypeBase::MAX_TEXT));
}

}  // namespace

void CBitmapFont::MeasureBox(const std::string& text, int32_t width, int32_t, int32_t borderX,
                             int32_t borderY, int16_t& outWidth, int16_t& outHeight) {
    const int32_t box = width == 0 ? DEFAULT_WRAP : width;
    std::vector<SLine> lines;
    LayoutLines(text.data(), LaidOutLength(text), box, borderX, lines);
    int32_t widest = 0;
    for (const SLine& line : lines) widest = std::max(widest, line.width);
    const int32_t count = static_cast<int32_t>(lines.size()) + (widest > box ? 1 : 0);
    outWidth = static_cast<int16_t>(std::min(box, widest) + 2 * borderX);
    outHeight = static_cast<int16_t>(2 * borderY + m_lineHeight * count);
}

void CBitmapFont::FitToBox(const std::string& text, std::string& out, int32_t width, int32_t height,
                           int32_t borderX, int32_t borderY) {
    const int32_t length = LaidOutLength(text);
    std::vector<SLine> lines;
    LayoutLines(text.data(), length, (width == 0 ? DEFAULT_WRAP : width) - 2 * borderX, 0, lines);
    // A font without a line height fits any number of lines.
    const int32_t fitting = m_lineHeight > 0 ? std::max(0, (height - 2 * borderY) / m_lineHeight) : MAX_LINES;
    const bool allShown = !lines.empty() ? lines.back().end >= length : true;
    if (static_cast<int32_t>(lines.size()) <= fitting && allShown) {
        out = text.substr(0, static_cast<size_t>(length));
        return;
    }
    // The last line that fits ends with the mark, after its last whole word.
    const size_t last =
        static_cast<size_t>(std::max(0, std::min(fitting, static_cast<int32_t>(lines.size())) - 1));
    if (fitting <= 0 || lines.empty()) {
        out = "...";
        return;
    }
    out = EndWithEllipsis(text, lines[last], (width == 0 ? DEFAULT_WRAP : width) - 2 * borderX);
}

std::string CBitmapFont::EndWithEllipsis(const std::string& text, const SLine& last, int32_t width) {
    static const char* const MARK = " ...";
    const int32_t markWidth = MeasureWidth(MARK, 4);
    const char* line = text.data() + last.begin;
    int32_t end = last.end;
    const auto trimmed = [&](int32_t at) {
        while (at > last.begin && text[static_cast<size_t>(at - 1)] == ' ') --at;
        return at;
    };
    end = trimmed(end);
    while (end > last.begin && MeasureWidth(line, end - last.begin) + markWidth > width) {
        // The line's last word goes first, while the line has another word before it.
        int32_t space = end - 1;
        while (space > last.begin && text[static_cast<size_t>(space)] != ' ') --space;
        const int32_t before = trimmed(space);
        if (space > last.begin && before > last.begin) {
            end = before;
            continue;
        }
        // One word wider than the line with the mark: it is cut, glyph by glyph.
        --end;
    }
    if (end <= last.begin && last.begin == 0) return "...";
    return text.substr(0, static_cast<size_t>(end)) + MARK;
}

void CBitmapFont::WrapToBox(const std::string& text, std::string& out, int32_t width, int32_t height,
                            int32_t border, bool cutAtWord, bool insert) {
    const int32_t length = LaidOutLength(text);
    std::vector<SLine> lines;
    LayoutLines(text.data(), length, (width == 0 ? DEFAULT_WRAP : width) - 2 * border, 0, lines);
    const int32_t limit = height - 2 * border;
    out.clear();
    int32_t used = m_lineHeight;
    for (size_t k = 0; k < lines.size(); ++k) {
        if (k > 0) used += m_lineHeight;
        if (used > limit && k > 0) {
            if (insert) return;
            const int32_t here = lines[k].begin;
            if (cutAtWord) {
                const size_t space = text.rfind(' ', static_cast<size_t>(std::max(0, here - 1)));
                out = text.substr(0, space == std::string::npos ? 0 : space);
            } else {
                // The box holds the lines before this one: the last of them ends with the mark after
                // its last whole word, so that no word is shown cut.
                out = EndWithEllipsis(text, lines[k - 1], (width == 0 ? DEFAULT_WRAP : width) - 2 * border);
            }
            return;
        }
        if (!insert) continue;
        // With the insert flag the lines carry their breaks, whether the whole text fits or not.
        if (k > 0) out += '\n';
        out.append(text, static_cast<size_t>(lines[k].begin),
                   static_cast<size_t>(lines[k].end - lines[k].begin));
    }
    if (!insert) out = text.substr(0, static_cast<size_t>(length));
}
