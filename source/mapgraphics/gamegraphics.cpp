// CGameGraphics: the game's graphics object.
#include "source/mapgraphics/gamegraphics.h"

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/maprenderingoptions.h"
#include "brennagardlib/gfxtypes/gfxtypefactory.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/script/keywords.h"
#include "source/mapgraphics/coatofarmstype.h"
#include "source/mapgraphics/emfxactorbatches.h"
#include "source/mapgraphics/emfxactortype.h"
#include "source/mapgraphics/emfxanimatedbatches.h"
#include "source/mapgraphics/flagtexturemap.h"
#include "source/mapgraphics/gamegfxtypes.h"
#include "source/mapgraphics/loadingscreens.h"
#include "source/mapgraphics/maskedshieldtype.h"
#include "source/titles/coatofarmsmanager.h"

namespace {

CGameGraphics* g_instance = nullptr;

CDefinitionReader* MakeActorType(CGraphics& graphics) { return new CEMFXActorType(&graphics); }

// Shields show the cells of the game graphics' coat-of-arms atlas.
CDefinitionReader* MakeMaskedShieldType(CGraphics& graphics) {
    auto* game = dynamic_cast<CGameGraphics*>(&graphics);
    return new CMaskedShieldType(&graphics, game ? &game->GetFlagTextureMap() : nullptr);
}

CDefinitionReader* MakeCoatOfArmsType(CGraphics& graphics) {
    auto* game = dynamic_cast<CGameGraphics*>(&graphics);
    return new CCoatOfArmsType(&graphics, game ? &game->GetFlagTextureMap() : nullptr);
}

}  // namespace

CGameGraphics::CGameGraphics(platform::SWindow* window, CGraphicsSettings& settings,
                             platform::CRenderSystem* system)
    : CGraphics(window, settings, system),
      m_gameTypeFactory(std::make_unique<CGfxTypeFactory>()),
      m_actorBatches(std::make_unique<SActorBatches>()),
      m_flagTextureMap(std::make_unique<CFlagTextureMap>(*this)) {
    g_instance = this;
    // The legacy effects stand beside the others in "legacy" folders; the game settings choose them.
    GetEffectHandler().SetLegacyMode(
        CGameSettings::GetInstance()->GetMapRenderingOptions().IsOptionOn(CMapRenderingOptions::LEGACY_MODE));
    // The game's own keywords of the ".gfx" files are valid data in the engine's factory too, so that
    // a keyword whose game class does not exist yet is reported as skipped rather than as an error.
    static const int GAME_KEYWORDS[] = {
        TOKEN_MASKED_SHIELD_TYPE, TOKEN_EMFX_ACTOR_TYPE,     TOKEN_PROVINCE_TYPE,
        TOKEN_FLAG_TYPE,          TOKEN_PROVINCE_WATER_TYPE, TOKEN_PROJECTION_TYPE,
        TOKEN_BANNER_TYPE,        TOKEN_PORTRAIT_TYPE,       TOKEN_COAT_OF_ARMS_TYPE};
    for (int keyword : GAME_KEYWORDS) GetGfxTypeFactory().Declare(keyword);
    // The game's own classes.
    m_gameTypeFactory->Register(TOKEN_EMFX_ACTOR_TYPE, MakeActorType);
    RegisterGameGfxTypes(*m_gameTypeFactory);
    m_loadingScreens = std::make_unique<SLoadingScreens>();
    LoadLoadingScreens();
    m_gameTypeFactory->Register(TOKEN_MASKED_SHIELD_TYPE, MakeMaskedShieldType);
    m_gameTypeFactory->Register(TOKEN_COAT_OF_ARMS_TYPE, MakeCoatOfArmsType);
}

CGameGraphics::~CGameGraphics() {
    DetachCoatOfArmsAtlas(m_flagTextureMap.get());
    if (g_instance == this) g_instance = nullptr;
}

CGameGraphics* CGameGraphics::GetInstance() { return g_instance; }

CDefinitionReader* CGameGraphics::CreateGfxType(CParser& parser, int keyId) {
    if (CDefinitionReader* type = m_gameTypeFactory->Create(*this, keyId)) return type;
    return CGraphics::CreateGfxType(parser, keyId);
}

SActorBatches* FindActorBatches(const CGraphics* graphics) {
    // While the graphics object's base part is destroyed the cast finds no game graphics object, so that
    // instances that go then find no batches rather than batches already gone.
    const auto* game = dynamic_cast<const CGameGraphics*>(graphics);
    return game != nullptr ? game->m_actorBatches.get() : nullptr;
}

bool CGameGraphics::HasQueuedInstances() const {
    return HasActorBatches(*this) || HasAnimatedActorBatches(*this);
}

void CGameGraphics::DrawQueuedInstances(CViewport& viewport) {
    DrawActorBatches(*this, GetDevice(), viewport.GetCamera());
    DrawAnimatedActorBatches(*this, GetDevice(), viewport);
}
