// What the borders read of a map: its province bitmap, ids, sea flags and heights for the build, and the
// kind of a border between two provinces, decided each frame from their owners.
#pragma once

#include <cstdint>

class CMap;
struct SBorderSource;

// The build's view of the map (the map must outlive it).
SBorderSource MakeBorderSource(const CMap& map);

// 0 when neither province is land; else 2 when the clan leaders of the two owners differ; else 1 when
// the owners' clans are the same title; else 3. Ids the map does not know count as sea.
int32_t ClassifyBorder(const CMap& map, int32_t provinceA, int32_t provinceB);
