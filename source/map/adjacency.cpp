// CAdjacency: one border record of a province template, in the layout of the adjacency cache.
#include "source/map/adjacency.h"

#include "brennagardlib/platform/byteorder.h"

namespace {
// Converts a border record to and from its fixed cache form of eight 32-bit little-endian
// integers. Writer and reader use the same offsets, 0 to 28 in steps of 4, so a change to one must
// be made in the other and in RECORD_SIZE.
void PutInt(uint8_t* bytes, int32_t value) { StoreLittleEndian32(bytes, static_cast<uint32_t>(value)); }
int32_t GetInt(const uint8_t* bytes) { return static_cast<int32_t>(LoadLittleEndian32(bytes)); }
}  // namespace

CAdjacency::CAdjacency(int32_t type, int32_t neighbour, int32_t through, const CPoint& crossing)
    : m_type(type), m_neighbour(neighbour), m_through(through), m_crossing(crossing) {}

void CAdjacency::ToBytes(uint8_t* bytes) const {
    PutInt(bytes, m_type);
    PutInt(bytes + 4, m_neighbour);
    PutInt(bytes + 8, m_through);
    PutInt(bytes + 12, m_crossing.m_x);
    PutInt(bytes + 16, m_crossing.m_y);
    // The cost travels as its raw fixed-point integer, so reading it back loses no precision.
    PutInt(bytes + 20, m_cost.GetRaw());
    PutInt(bytes + 24, m_border.m_x);
    PutInt(bytes + 28, m_border.m_y);
}

// Reads exactly 32 bytes and checks neither the type nor the ids; the caller must supply a full
// record.
CAdjacency CAdjacency::FromBytes(const uint8_t* bytes) {
    CAdjacency adjacency;
    adjacency.m_type = GetInt(bytes);
    adjacency.m_neighbour = GetInt(bytes + 4);
    adjacency.m_through = GetInt(bytes + 8);
    adjacency.m_crossing = CPoint(GetInt(bytes + 12), GetInt(bytes + 16));
    adjacency.m_cost = CFixedPoint::FromRaw(GetInt(bytes + 20));
    adjacency.m_border = CPoint(GetInt(bytes + 24), GetInt(bytes + 28));
    return adjacency;
}
