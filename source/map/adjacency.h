// CAdjacency: one border record of a province template, in the layout of the adjacency cache.
#pragma once

#include <cstdint>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/list.h"

// A border of a province: its kind, the neighbour, the water a crossing passes, the crossing point
// on this province's side, the movement cost of the path to the neighbour and a drawing waypoint.
// 32 bytes, the same layout in memory and in "cache/adjacencies.bin" (eight little-endian int32).
class CAdjacency {
public:
    enum EType : int32_t { TYPE_LAND = 0, TYPE_SEA = 1, TYPE_RIVER = 2, TYPE_IMPASSABLE = 3 };
    // Size of one record in the cache file.
    static constexpr int RECORD_SIZE = 32;

    CAdjacency() = default;
    // A record with crossing point (0, 0) unless given, cost 0 and border point (-1, -1).
    CAdjacency(int32_t type, int32_t neighbour, int32_t through, const CPoint& crossing = CPoint());

    // Writes the record as eight little-endian int32 into `bytes` (RECORD_SIZE bytes).
    void ToBytes(uint8_t* bytes) const;
    // Reads the record from eight little-endian int32.
    static CAdjacency FromBytes(const uint8_t* bytes);

    int32_t m_type = TYPE_LAND;
    int32_t m_neighbour = 0;
    int32_t m_through = 0;
    CPoint m_crossing;
    CFixedPoint m_cost;
    CPoint m_border{-1, -1};
};
