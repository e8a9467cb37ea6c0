// The relation lines of a character's clan laid out for a text box of the province and diplomacy views.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <functional>

class CCharacter;
class CGui;
class CInstantTextBoxType;

// Appends the relation lines of the character's clan to `lines`, each broken into one output line per
// line of its layout, and for every output line the index of its title to `indexes`; neither is
// cleared. A line is broken at its newlines and, where the text box type's font is known, between words
// so that no output line is wider than the type's width (a single word wider than it stands alone).
void WrapRelationLines(const CInstantTextBoxType& type, const CCharacter* character,
                       std::vector<std::string>& lines, std::vector<int32_t>& indexes);
// The width of a text in pixels.
using TextWidth = std::function<int32_t(const std::string&)>;
// The same for relation lines and title indexes given, broken to the width when a measure is given
// (null: at the newlines only).
void AppendRelationLines(const std::vector<std::string>& relationLines, const std::vector<int32_t>& titles,
                         std::vector<std::string>& lines, std::vector<int32_t>& indexes,
                         const TextWidth& measure = nullptr, int32_t width = 0);

// WrapRelationLines for the text box `textElement` of the GUI's window type `entryType`; at the newlines
// only when the GUI has no such type (headless runs).
void CollectRelationLines(const CGui* gui, const std::string& entryType, const std::string& textElement,
                          const CCharacter* character, std::vector<std::string>& lines,
                          std::vector<int32_t>& indexes);
