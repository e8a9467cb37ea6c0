// The relation lines of a character's clan laid out for a text box of the province and diplomacy views.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CCharacter;
class CInstantTextBoxType;

// Appends the relation lines of the character's clan to `lines`, each broken into one output line per
// line of its layout, and for every output line the index of its title to `indexes`; neither is
// cleared. The text box type's font and width will lay the lines out once fonts measure text; until then
// a line is broken only at its newlines.
void WrapRelationLines(const CInstantTextBoxType& type, const CCharacter* character,
                       std::vector<std::string>& lines, std::vector<int32_t>& indexes);
// The same for relation lines and title indexes given.
void AppendRelationLines(const std::vector<std::string>& relationLines, const std::vector<int32_t>& titles,
                         std::vector<std::string>& lines, std::vector<int32_t>& indexes);
