// The loading screen's windows: while data loads the main loop does not run, so the loading code draws
// its own frames. The step text and the tip sit in two GUI windows ("load_screen" with its "text",
// "loading_tip_screen" with its "tip") that are shown only while such a frame is drawn.
#pragma once

#include <string>

class CFixedWindow;
class CGameGraphics;
class CGui;

// Creates both windows through the GUI once (later calls do nothing) and draws a first loading frame
// with an empty text. Missing window types are logged by the GUI and leave the text on the picture.
void CreateLoadingScreen(CGameGraphics& graphics, CGui& gui);
// Draws one loading frame: without the windows, the text straight on the picture; with them, the text
// and the stored tip in the windows, which are hidden again after the frame.
void ShowLoadingProgress(CGameGraphics& graphics, const std::string& text, bool advance);
// The tip the next loading frames show under the picture.
void SetLoadingTip(const std::string& tip);
// Forgets the windows; called before the GUI that owns them is destroyed.
void ForgetLoadingScreen();
// Whether the windows exist, and the windows themselves (null when not made).
bool HasLoadingScreen();
CFixedWindow* GetLoadingWindow();
CFixedWindow* GetLoadingTipWindow();
