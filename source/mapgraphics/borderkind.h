// The kind of a border between two provinces of a map, decided each frame from their owners.
#pragma once

#include <cstdint>

class CMap;

// 0 when neither province is land; else 2 when the clan leaders of the two owners differ; else 1 when
// the owners' clans are the same title; else 3. Ids the map does not know count as sea.
int32_t ClassifyBorder(const CMap& map, int32_t provinceA, int32_t provinceB);
