// The screenshot of the OpenGL GUI tests: one frame of the GUI pass drawn, saved into a folder and
// read back as a bitmap.
#pragma once

#include <string>

#include "brennagardlib/core/discfile.h"
#include "brennagardlib/graphics/bitmap.h"
#include "brennagardlib/graphics/graphics.h"

namespace guishot {

// Draws the GUI pass in a scene of its own, saves the back buffer into the folder and loads the file
// into the bitmap; false when no file was written or it could not be read.
inline bool DrawAndShoot(CGraphics& graphics, const std::string& directory, CBitmap& shot) {
    graphics.BeginScene(true);
    graphics.RenderGui(false);
    graphics.EndScene();
    const std::string path = graphics.SaveScreenshot(directory);
    if (path.empty()) return false;
    CDiscFile file(path, 0, false, "");
    return shot.Load(file, false);
}

}  // namespace guishot
