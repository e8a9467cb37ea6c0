// Relation lines broken into the output lines of a text box.
#include "source/ingame/relationlines.h"

#include "brennagardlib/core/stringutils.h"
#include "source/characters/character.h"

void WrapRelationLines(const CInstantTextBoxType&, const CCharacter* character,
                       std::vector<std::string>& lines, std::vector<int32_t>& indexes) {
    std::vector<std::string> relationLines;
    std::vector<int32_t> titles;
    character->GetRelationLines(relationLines, titles);
    AppendRelationLines(relationLines, titles, lines, indexes);
}

void AppendRelationLines(const std::vector<std::string>& relationLines, const std::vector<int32_t>& titles,
                         std::vector<std::string>& lines, std::vector<int32_t>& indexes) {
    for (size_t i = 0; i < relationLines.size(); ++i) {
        const int32_t title = i < titles.size() ? titles[i] : -1;
        for (const std::string& piece : SplitString(relationLines[i], '\n')) {
            lines.push_back(piece);
            indexes.push_back(title);
        }
    }
}
