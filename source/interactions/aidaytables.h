// The AI's tables of the day: facts about the map that every King's step reads and that stay the same
// while the AI queue runs (no command executes in between), gathered once instead of by every King.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

class CAdjacency;
class CCharacter;
class CLandedTitle;
class CProvince;
class CWorldLists;

// One land neighbour of a province: the province over the border and the border's record.
struct SAINeighbour {
    CProvince* m_province;
    const CAdjacency* m_adjacency;
};

// The world date's day of the month and month (CDate::GetDay and GetMonth).
struct SAICalendarDay {
    int32_t m_day = 0;
    int32_t m_month = 0;
};
// Today's SAICalendarDay, worked out once for each date on each thread: every holder's step asks for it,
// and taking a date apart costs divisions and a walk of the months.
SAICalendarDay GetAICalendarDay();

// A run of neighbours, for range-for.
struct SAINeighbours {
    const SAINeighbour* m_begin = nullptr;
    const SAINeighbour* m_end = nullptr;
    // False when the province is not in the tables (then the run is empty).
    bool m_found = false;
    const SAINeighbour* begin() const { return m_begin; }
    const SAINeighbour* end() const { return m_end; }
};

class CAIDayTables {
public:
    // The tables of the current world and day, gathered in one pass over the map at the first call of a
    // day (or after Invalidate). The reference stays good until the day changes or Invalidate is called:
    // read it within one step.
    static const CAIDayTables& Current();
    // Drops the owners' tables; the next Current gathers them again. The AI queue calls this each time
    // it starts a run (commands may have changed owners since its last one), as do tests that change
    // owners.
    static void Invalidate();
    // Drops every table, the neighbours too: for a new province table or changed borders.
    static void InvalidateMap();
    // The number of times the tables were gathered since the program started.
    static int64_t GetBuildCount();

    // The land provinces whose owner is a valid character of the clan, in province id order; empty for
    // an unknown or null clan.
    const std::vector<CProvince*>& GetClanProvinces(const CLandedTitle* clan) const;
    // The province's neighbours over borders that are not impassable, that are land and not the province
    // itself, in the order of the map's records. Not found for a null province or one not in the map.
    SAINeighbours GetLandNeighbours(const CProvince* province) const;
    // The clan of the province's owner when the owner is a valid character of a valid clan, else null.
    const CLandedTitle* GetOwnerClan(const CProvince* province) const;
    // The province's owner (CProvince::GetOwner) as it was when the tables were gathered.
    CCharacter* GetOwner(const CProvince* province) const;

private:
    void Gather(CWorldLists* lists, int32_t slots, int32_t date);
    void GatherNeighbours();
    // The province's id when it is the table's province of that id, else -1.
    int32_t IndexOf(const CProvince* province) const;

    // What the tables were gathered for: the world's installation, the world, its province count and the
    // day.
    uint32_t m_installation = 0;
    CWorldLists* m_lists = nullptr;
    int32_t m_slots = 0;
    int32_t m_date = 0;
    bool m_valid = false;
    // The neighbours hold for the map until its province table changes.
    bool m_neighboursValid = false;
    std::unordered_map<const CLandedTitle*, std::vector<CProvince*>> m_clanProvinces;
    // By province id: where its land neighbours begin in m_neighbours (the next id's entry ends them)
    // and its owner and owner's clan.
    std::vector<uint32_t> m_firstNeighbour;
    std::vector<SAINeighbour> m_neighbours;
    std::vector<CCharacter*> m_owners;
    std::vector<const CLandedTitle*> m_ownerClans;
};
