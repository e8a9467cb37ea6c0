// CGameGraphics: the game's graphics object.
#pragma once

#include "brennagardlib/graphics/graphics.h"

// The game's subclass of the graphics object, made by the application over its main window and the
// graphics settings. The game's own graphical types and the effect cache's legacy mode join it with
// the type files and the effect cache.
class CGameGraphics : public CGraphics {
public:
    // Creates the device as the graphics object does (see CGraphics).
    CGameGraphics(platform::SWindow* window, CGraphicsSettings& settings,
                  platform::CRenderSystem* system = nullptr);
    ~CGameGraphics() override;
};
