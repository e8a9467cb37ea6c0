// The helpers of the interactions' requirement lines and offer texts.
#include "source/interactions/interactiontext.h"

#include "brennagardlib/core/stringutils.h"

void AddRequirementLine(std::string& text, bool met, const std::string& line) {
    if (!text.empty()) text += "\n";
    text += FormatConditionMark(met, "\xA7!") + line;
}
