// The end of the process on a map graphics resource that cannot be made, locked or unlocked.
#pragma once

#include <functional>
#include <string>

// Logs the text (Graphics) and ends the process with exit code 1, or hands the text to the handler
// that tests install; returns only then.
void MapFatalError(const std::string& text);
// Replaces the end of the process (tests record the text instead); an empty handler restores it.
void SetMapFatalHandler(std::function<void(const std::string&)> handler);
