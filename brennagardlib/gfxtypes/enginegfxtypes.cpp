// The engine's graphical type classes and the keywords of the ".gfx" files that make them.
#include "brennagardlib/gfxtypes/animatedmeshtype.h"
#include "brennagardlib/gfxtypes/animatedtype.h"
#include "brennagardlib/gfxtypes/arrowtype.h"
#include "brennagardlib/gfxtypes/barcharttype.h"
#include "brennagardlib/gfxtypes/billboardtype.h"
#include "brennagardlib/gfxtypes/bitmapfont.h"
#include "brennagardlib/gfxtypes/corneredtilespritetype.h"
#include "brennagardlib/gfxtypes/flaretype.h"
#include "brennagardlib/gfxtypes/fonttype.h"
#include "brennagardlib/gfxtypes/gfxtypefactory.h"
#include "brennagardlib/gfxtypes/lighttype.h"
#include "brennagardlib/gfxtypes/linecharttype.h"
#include "brennagardlib/gfxtypes/maptexttype.h"
#include "brennagardlib/gfxtypes/meshtype.h"
#include "brennagardlib/gfxtypes/paneltype.h"
#include "brennagardlib/gfxtypes/particletype.h"
#include "brennagardlib/gfxtypes/piecharttype.h"
#include "brennagardlib/gfxtypes/primitivetype.h"
#include "brennagardlib/gfxtypes/progressbar3dtype.h"
#include "brennagardlib/gfxtypes/progressbartype.h"
#include "brennagardlib/gfxtypes/resizeablespritetype.h"
#include "brennagardlib/gfxtypes/scrollingspritetype.h"
#include "brennagardlib/gfxtypes/spritetype.h"
#include "brennagardlib/gfxtypes/textspritetype.h"
#include "brennagardlib/gfxtypes/tilespritetype.h"
#include "brennagardlib/script/keywords.h"

namespace {

template <typename T>
CDefinitionReader* Make(CGraphics& graphics) {
    return new T(&graphics);
}

}  // namespace

void RegisterTextGfxTypes(CGfxTypeFactory& factory);

// Keywords whose classes come with later parts of the engine (meshes,
// animated models, ...) are not registered: their blocks are reported and skipped.
void RegisterEngineGfxTypes(CGfxTypeFactory& factory) {
    factory.Register(TOKEN_SPRITE_TYPE, &Make<CSpriteType>);
    // Flares and gun smoke are one class; the kind the factory sets tells them apart.
    factory.Register(TOKEN_FLARE_TYPE, &Make<CFlareType>);
    factory.Register(TOKEN_GUN_SMOKE, &Make<CFlareType>);
    factory.Register(TOKEN_PARTICLE_TYPE, &Make<CParticleType>);
    factory.Register(TOKEN_ARROW_TYPE, &Make<CArrowType>);
    // Charts, bars, billboards and the 2D sprite kinds.
    factory.Register(TOKEN_LINE_CHART_TYPE, &Make<CLineChartType>);
    factory.Register(TOKEN_BAR_CHART_TYPE, &Make<CBarChartType>);
    factory.Register(TOKEN_PIE_CHART_TYPE, &Make<CPieChartType>);
    factory.Register(TOKEN_PROGRESSBARTYPE, &Make<CProgressBarType>);
    factory.Register(TOKEN_PROGRESSBAR3D_TYPE, &Make<CProgressBar3DType>);
    factory.Register(TOKEN_BILLBOARD_TYPE, &Make<CBillboardType>);
    factory.Register(TOKEN_SCROLLING_SPRITE, &Make<CScrollingSpriteType>);
    factory.Register(TOKEN_TILE_SPRITE_TYPE, &Make<CTileSpriteType>);
    factory.Register(TOKEN_CORNERED_TILE_SPRITE_TYPE, &Make<CCorneredTileSpriteType>);
    factory.Register(TOKEN_RESIZEABLE_SPRITE_TYPE, &Make<CResizeableSpriteType>);
    // Lights (the lightTypes block).
    factory.Register(TOKEN_LIGHT_TYPE, &Make<CLightType>);
    // Static meshes of ".x" files.
    factory.Register(TOKEN_MESH_TYPE, &Make<CMeshType>);
    // Panels and (prepared, not drawn) water primitives.
    factory.Register(TOKEN_PANEL_TYPE, &Make<CPanelType>);
    factory.Register(TOKEN_PRIMITIVE_TYPE, &Make<CPrimitiveType>);
    // Vertex-animated models (".mrda" scripts and their caches).
    factory.Register(TOKEN_ANIMATED_TYPE, &Make<CAnimatedType>);
    // Skinned meshes of ".x" files.
    factory.Register(TOKEN_ANIMATED_MESH_TYPE, &Make<CAnimatedMeshType>);
    RegisterTextGfxTypes(factory);
}

// The fonts and the text types.
void RegisterTextGfxTypes(CGfxTypeFactory& factory) {
    factory.Register(TOKEN_FONT, &Make<CFontType>);
    factory.Register(TOKEN_BITMAPFONT, &Make<CBitmapFont>);
    factory.Register(TOKEN_TEXT_SPRITE_TYPE, &Make<CTextSpriteType>);
    factory.Register(TOKEN_MAP_TEXT_TYPE, &Make<CMapTextType>);
    factory.Register(TOKEN_ANIMATEDMAPTEXT, &Make<CAnimatedMapTextType>);
}
