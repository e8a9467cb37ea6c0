// CGameGraphics: the game's graphics object.
#pragma once

#include "brennagardlib/graphics/graphics.h"

// The game's subclass of the graphics object, made by the application over its main window and the
// graphics settings. It puts the effect cache in legacy mode when the game settings' map rendering
// options ask for it. Its type factory knows the game's own keywords of the ".gfx" files.
class CGameGraphics : public CGraphics {
public:
    // Creates the device as the graphics object does (see CGraphics) and sets the effect cache's legacy
    // mode from the game settings.
    CGameGraphics(platform::SWindow* window, CGraphicsSettings& settings,
                  platform::CRenderSystem* system = nullptr);
    ~CGameGraphics() override;
};
