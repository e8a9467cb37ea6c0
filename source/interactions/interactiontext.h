// The helpers of the interactions' requirement lines and offer texts.
#pragma once

#include <string>

// Appends a line to the text (after a line break when the text is not empty): the met or failed mark,
// then the line.
void AddRequirementLine(std::string& text, bool met, const std::string& line);
