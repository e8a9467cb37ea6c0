// CGameGraphics: the game's graphics object.
#include "source/mapgraphics/gamegraphics.h"

CGameGraphics::CGameGraphics(platform::SWindow* window, CGraphicsSettings& settings,
                             platform::CRenderSystem* system)
    : CGraphics(window, settings, system) {}

CGameGraphics::~CGameGraphics() = default;
