// What the forest build reads of a map: its tree bitmap, size and heights, and the terrain grid it
// paints "forest" into.
#pragma once

class CMap;
class CTerrainDefinition;
struct SForestSource;

// The terrain definition painted under trees: the palette's first definition named "forest", else the
// first whose terrain type is "forest"; null (nothing is painted) when the map has neither.
const CTerrainDefinition* FindForestDefinition(const CMap& map);

// The build's view of the map (the map must outlive it); a map without a forest definition logs it
// once and gets no painting.
SForestSource MakeForestSource(CMap& map);

// Paints "forest" under the map's trees into its terrain grid, without building anything to draw. The
// game runs this when the map is loaded, on every machine with or without graphics, so that the terrain
// the rules read (a battle's ground) does not depend on whether the map is drawn; the renderer's forest
// build paints the same pixels again.
void PaintForestOnMap(CMap& map);
