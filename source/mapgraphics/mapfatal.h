// The end of the process on a map graphics resource that cannot be made, locked or unlocked: the one fatal
// path of the map's graphics (renderer, textures, post-processing, straits).
#pragma once

#include <functional>
#include <string>

// Logs the text (Graphics), shows it in a message box captioned "ERROR" (a window only where the window
// layer has one) and ends the program with exit code 1 (FatalExit: the program's entry shuts down in
// order); or hands the text to the handler that tests install, and returns only then.
void MapFatalError(const std::string& text);
// Replaces the end of the process (tests record the text instead); an empty handler restores it.
void SetMapFatalHandler(std::function<void(const std::string&)> handler);
