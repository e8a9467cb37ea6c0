// The AI's tables of the day: facts about the map that every King's step reads and that stay the same
// while the AI queue runs (no command executes in between), gathered once instead of by every King.
#pragma once

#include <cstdint>
#include <vector>

class CAdjacency;
class CCharacter;
class CLandedTitle;
class CProvince;

// One land neighbour of a province: the province over the border and the border's record.
struct SAINeighbour {
    CProvince* m_province;
    const CAdjacency* m_adjacency;
};

// A run of neighbours, for range-for.
struct SAINeighbours {
    const SAINeighbour* m_begin = nullptr;
    const SAINeighbour* m_end = nullptr;
    // False when the province is not in the tables (then the run is empty).
    bool m_found = false;
    const SAINeighbour* begin() const { return m_begin; }
    const SAINeighbour* end() const { return m_end; }
};

// The land provinces whose owner is a valid character of the clan, in province id order. Gathered in one
// pass over the map at the first call of a day (or after InvalidateAIDayTables); empty for an unknown
// or null clan.
const std::vector<CProvince*>& GetAIClanProvinces(const CLandedTitle* clan);

// The province's neighbours over borders that are not impassable, that are land and not the province
// itself, in the order of the map's records. None for a null or unknown province.
SAINeighbours GetAILandNeighbours(const CProvince* province);

// The clan of the province's owner when the owner is a valid character of a valid clan, else null.
const CLandedTitle* GetAIOwnerClan(const CProvince* province);

// Drops the tables; the next read gathers them again. The AI queue calls this each time it starts a run
// (commands may have changed owners since its last one) and tests that change owners within a day.
void InvalidateAIDayTables();

// The number of times the tables were gathered since the program started (benches and tests count it).
int64_t GetAIDayTablesBuildCount();
