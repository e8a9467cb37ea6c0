// CGameGraphics: the game's graphics object.
#include "source/mapgraphics/gamegraphics.h"

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/maprenderingoptions.h"

CGameGraphics::CGameGraphics(platform::SWindow* window, CGraphicsSettings& settings,
                             platform::CRenderSystem* system)
    : CGraphics(window, settings, system) {
    // The legacy effects stand beside the others in "legacy" folders; the game settings choose them.
    GetEffectHandler().SetLegacyMode(
        CGameSettings::GetInstance()->GetMapRenderingOptions().IsOptionOn(CMapRenderingOptions::LEGACY_MODE));
}

CGameGraphics::~CGameGraphics() = default;
