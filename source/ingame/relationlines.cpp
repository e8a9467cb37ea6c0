// Relation lines broken into the output lines of a text box.
#include "source/ingame/relationlines.h"

#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/gfxtypes/fonttypebase.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/instanttextboxtype.h"
#include "brennagardlib/gui/windowtype.h"
#include "source/characters/character.h"

namespace {

// Appends the piece (one line of the text, without newlines) broken between words to the width.
void AppendWrapped(const std::string& piece, int32_t title, std::vector<std::string>& lines,
                   std::vector<int32_t>& indexes, const TextWidth& measure, int32_t width) {
    // A null measure, a width of 0 or less and a piece that already fits all give the piece back
    // whole, so even an empty piece yields exactly one output line and a title index.
    if (!measure || width <= 0 || measure(piece) <= width) {
        lines.push_back(piece);
        indexes.push_back(title);
        return;
    }
    std::string line;
    for (const std::string& word : SplitString(piece, ' ')) {
        // Each word is tried on the end of the current line. At width 100, with words of 40 and a
        // space of 5, two words make 85 and fit; the third would make 130, so the pair is written
        // out and the third word starts the next line.
        const std::string longer = line.empty() ? word : line + " " + word;
        // The empty test lets a first word that is too wide onto its line; without it an empty
        // line would be written out before that word.
        if (!line.empty() && measure(longer) > width) {
            lines.push_back(line);
            indexes.push_back(title);
            line = word;
        } else {
            line = longer;
        }
    }
    // The loop writes a line only when the next word overflows it, so the last one is still held
    // here.
    lines.push_back(line);
    indexes.push_back(title);
}

}  // namespace

void WrapRelationLines(const CInstantTextBoxType& type, const CCharacter* character,
                       std::vector<std::string>& lines, std::vector<int32_t>& indexes) {
    std::vector<std::string> relationLines;
    std::vector<int32_t> titles;
    // The character is used without a test, so callers must pass one that is not null.
    character->GetRelationLines(relationLines, titles);
    CFontTypeBase* font = type.GetGraphics() ? type.GetGraphics()->GetFont(type.GetFont()) : nullptr;
    TextWidth measure;
    // Without graphics or a font the measure stays null, and AppendWrapped then keeps each piece
    // whole.
    if (font) {
        measure = [font](const std::string& text) {
            return font->MeasureWidth(text.c_str(), static_cast<int32_t>(text.size()));
        };
    }
    AppendRelationLines(relationLines, titles, lines, indexes, measure, type.GetMaxWidth());
}

void AppendRelationLines(const std::vector<std::string>& relationLines, const std::vector<int32_t>& titles,
                         std::vector<std::string>& lines, std::vector<int32_t>& indexes,
                         const TextWidth& measure, int32_t width) {
    for (size_t i = 0; i < relationLines.size(); ++i) {
        // Output lines cut from one relation line all carry its title index, so `lines` and
        // `indexes` grow in step. A relation line beyond the end of `titles` gets -1.
        const int32_t title = i < titles.size() ? titles[i] : -1;
        for (const std::string& piece : SplitString(relationLines[i], '\n'))
            AppendWrapped(piece, title, lines, indexes, measure, width);
    }
}

void CollectRelationLines(const CGui* gui, const std::string& entryType, const std::string& textElement,
                          const CCharacter* character, std::vector<std::string>& lines,
                          std::vector<int32_t>& indexes) {
    const auto* type = gui ? dynamic_cast<const CWindowType*>(gui->GetType(entryType)) : nullptr;
    const auto* textType =
        type ? dynamic_cast<const CInstantTextBoxType*>(type->GetChildType(textElement)) : nullptr;
    // A missing GUI, window type or child, or a child of another type, ends up as null here,
    // because a dynamic_cast of null is null too.
    if (textType) {
        WrapRelationLines(*textType, character, lines, indexes);
        return;
    }
    std::vector<std::string> plain;
    std::vector<int32_t> plainTitles;
    character->GetRelationLines(plain, plainTitles);
    AppendRelationLines(plain, plainTitles, lines, indexes);
}
