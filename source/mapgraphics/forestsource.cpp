// The forest source of a map: the tree bitmap's path, the height map, and painting the forest definition.
#include "source/mapgraphics/forestsource.h"

#include <ostream>

#include "brennagardlib/core/list.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/tarnbitmap.h"
#include "source/map/map.h"
#include "source/map/terrain.h"
#include "source/map/terraindefinition.h"
#include "source/mapgraphics/forestgeometry.h"

namespace {

const char* const FOREST = "forest";

}  // namespace

const CTerrainDefinition* FindForestDefinition(const CMap& map) {
    // The map's own lookup answers palette entry 0 for a name it lacks, which would paint that terrain
    // under every tree: the name is checked here.
    const CTerrainDefinition* named = map.FindTerrainDefinition(FOREST);
    if (named && named->GetNameRef() == FOREST) return named;
    const CTerrain* type = map.FindTerrainType(FOREST);
    if (!type) return nullptr;
    for (int32_t index = 0; index < 256; ++index) {
        const CTerrainDefinition* definition = map.GetTerrainByPaletteIndex(index);
        if (definition && definition->GetType() == type) return definition;
    }
    return nullptr;
}

SForestSource MakeForestSource(CMap& map) {
    SForestSource forest;
    forest.path = map.GetTreeDefinitionPath();
    const CTarnBitmap* topology = map.GetTopologyBitmap();
    forest.width = topology ? topology->GetWidth() : 0;
    forest.height = topology ? topology->GetHeight() : 0;
    const CMap* heights = &map;
    forest.heightAt = [heights](float x, float z) { return heights->GetInterpolatedHeight(x, z); };
    const CTerrainDefinition* definition = FindForestDefinition(map);
    if (!definition) {
        Log("mrdmap", __LINE__, LOGCAT_GRAPHICS)
            << "The map has no terrain named or of type \"forest\"; trees paint no forest." << std::endl;
        return forest;
    }
    CMap* grid = &map;
    forest.paintForest = [grid, definition](int32_t x, int32_t z) {
        grid->SetTerrainAt(CPoint(x, z), definition);
    };
    return forest;
}

void PaintForestOnMap(CMap& map) {
    const SForestSource source = MakeForestSource(map);
    if (!source.paintForest) return;
    CForestGeometry().Build(source);
}
