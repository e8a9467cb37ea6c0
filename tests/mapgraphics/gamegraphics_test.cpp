// The game's graphics object: the legacy mode of its effect cache follows the game settings.
#include "source/mapgraphics/gamegraphics.h"

#include <gtest/gtest.h>

#include <string>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/maprenderingoptions.h"
#include "brennagardlib/platform/nullrendersystem.h"

namespace {

TEST(GameGraphicsTest, EffectCacheTakesTheLegacyModeOfTheGameSettings) {
    CMapRenderingOptions& options = CGameSettings::GetInstance()->GetMapRenderingOptions();
    const bool saved = options.IsOptionOn(CMapRenderingOptions::LEGACY_MODE);
    const std::string path = BRENNAGARD_SOURCE_DIR "/tests/fixtures/effects/gfx\\FX\\plain.fx";
    for (const bool legacy : {false, true}) {
        options.SetOption(CMapRenderingOptions::LEGACY_MODE, legacy);
        CGraphicsSettings settings;
        CGameGraphics graphics(nullptr, settings, new platform::CNullRenderSystem());
        ASSERT_TRUE(graphics.HasDevice());
        CEffectHandler& effects = graphics.GetEffectHandler();
        EXPECT_EQ(effects.IsLegacyMode(), legacy);
        // In legacy mode the effect in the "legacy" folder beside the file is the one compiled.
        const int32_t handle = effects.LoadEffect(path, "plain", graphics.GetDevice());
        ASSERT_NE(effects.GetEffect(handle), nullptr) << legacy;
        EXPECT_EQ(effects.GetPath(handle),
                  legacy ? BRENNAGARD_SOURCE_DIR "/tests/fixtures/effects/gfx\\FX\\legacy\\plain.fx" : path);
    }
    options.SetOption(CMapRenderingOptions::LEGACY_MODE, saved);
}

}  // namespace
