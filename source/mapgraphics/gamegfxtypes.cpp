// The creators of the game's own classes of ".gfx" keywords.
#include "source/mapgraphics/gamegfxtypes.h"

#include "brennagardlib/gfxtypes/gfxtypefactory.h"
#include "brennagardlib/script/keywords.h"
#include "source/mapgraphics/bannertype.h"
#include "source/mapgraphics/flagtype.h"
#include "source/mapgraphics/iconfont.h"
#include "source/mapgraphics/portraittype.h"
#include "source/mapgraphics/projectiontype.h"
#include "source/mapgraphics/provincetype.h"
#include "source/mapgraphics/provincewatertype.h"

namespace {

// Gives a type factory a creator for each of seven game keywords. The creators are instances of
// one template, which builds the class over the graphics object handed in and returns a bare
// pointer from new, so whoever calls a creator must take ownership.
template <typename T>
CDefinitionReader* Make(CGraphics& graphics) {
    return new T(&graphics);
}

}  // namespace

void RegisterGameGfxTypes(CGfxTypeFactory& factory) {
    factory.Register(TOKEN_BANNER_TYPE, Make<CBannerType>);
    factory.Register(TOKEN_FLAG_TYPE, Make<CFlagType>);
    // CGameGraphics::CreateGfxType asks the game's factory before the engine's, so this creator
    // wins for the keyword.
    factory.Register(TOKEN_BITMAPFONT, Make<CIconFont>);
    factory.Register(TOKEN_PORTRAIT_TYPE, Make<CPortraitType>);
    factory.Register(TOKEN_PROJECTION_TYPE, Make<CProjectionType>);
    factory.Register(TOKEN_PROVINCE_TYPE, Make<CProvinceType>);
    factory.Register(TOKEN_PROVINCE_WATER_TYPE, Make<CProvinceWaterType>);
}
