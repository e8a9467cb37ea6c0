// The game's graphics object: the legacy mode of its effect cache follows the game settings.
#include "source/mapgraphics/gamegraphics.h"
#include "source/mapgraphics/coatofarmstype.h"

#include <gtest/gtest.h>

#include <string>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/maprenderingoptions.h"
#include "brennagardlib/gfxtypes/fonttypebase.h"
#include "brennagardlib/gfxtypes/gfxobjecttype.h"
#include "brennagardlib/gfxtypes/gfxtypefactory.h"
#include "brennagardlib/gfxtypes/gfxtypetables.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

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

class CGameObjectType : public CGfxObjectType {
public:
    void Load(CGraphics&) override {}
    void Unload(CGraphics&) override {}
};
class CGameFont : public CFontTypeBase {};
CDefinitionReader* MakeGameObject(CGraphics&) { return new CGameObjectType(); }
CDefinitionReader* MakeGameFont(CGraphics&) { return new CGameFont(); }

// The game's factory is asked first and may replace an engine class; what it does not make goes to
// the engine's factory, which still makes its own types, passes over declared keywords without a class
// and reports unknown ones.
TEST(GameGraphicsTest, GameKeywordsComeFirstAndTheRestFallThroughToTheEngine) {
    std::vector<SLogLine> lines;
    SetLogSink(new CLineSink(&lines));
    CGraphicsSettings settings;
    {
        CGameGraphics graphics(nullptr, settings, new platform::CNullRenderSystem());
        EXPECT_EQ(&graphics, CGameGraphics::GetInstance());
        graphics.GetGameGfxTypeFactory().Register(TOKEN_PROVINCE_TYPE, &MakeGameObject);
        graphics.GetGameGfxTypeFactory().Register(TOKEN_BITMAPFONT, &MakeGameFont);
        lines.clear();
        std::unique_ptr<CParser> parser = TextParser(
            "objectTypes = { provinceType = { name = \"P\" } flareType = { name = \"F\" }\n"
            "  coatOfArmsType = { name = \"W\" } noSuchType = { name = \"N\" } }\n"
            "bitmapfonts = { bitmapfont = { name = \"B\" } }\n");
        while (parser->NextTopLevelStatement()) graphics.ReadField(*parser, parser->GetKeyId());

        const CGfxTypeTables& tables = graphics.GetGfxTypes();
        ASSERT_NE(nullptr, tables.FindObjectType("P"));
        EXPECT_NE(nullptr, dynamic_cast<const CGameObjectType*>(tables.FindObjectType("P")));
        EXPECT_EQ(TOKEN_PROVINCE_TYPE, tables.FindObjectType("P")->GetKind());
        ASSERT_NE(nullptr, tables.FindObjectType("F"));
        EXPECT_EQ(nullptr, dynamic_cast<const CGameObjectType*>(tables.FindObjectType("F")));
        EXPECT_EQ(TOKEN_FLARE_TYPE, tables.FindObjectType("F")->GetKind());
        // The coat-of-arms sprite type is the game's own class.
        EXPECT_NE(nullptr, dynamic_cast<const CCoatOfArmsType*>(tables.FindObjectType("W")));
        EXPECT_EQ(nullptr, tables.FindObjectType("N"));
        ASSERT_NE(nullptr, tables.GetFont("B"));
        EXPECT_NE(nullptr, dynamic_cast<CGameFont*>(tables.GetFont("B")));

        // The unknown keyword is an error; the game's are not.
        std::string errors = parser->GetErrorText();
        for (const SLogLine& line : lines) {
            if (line.m_category == LOGCAT_ERROR || line.m_category == LOGCAT_BRENNAGARD_ERROR)
                errors += line.m_text;
        }
        EXPECT_NE(std::string::npos, errors.find("noSuchType")) << errors;
        EXPECT_EQ(std::string::npos, errors.find("coatOfArmsType")) << errors;
    }
    EXPECT_EQ(nullptr, CGameGraphics::GetInstance());
    SetLogSink(nullptr);
}

}  // namespace
