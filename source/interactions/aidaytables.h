// The AI's tables of the day: facts about the map that every King's step reads and that stay the same
// while the AI queue runs (no command executes in between), gathered once instead of by every King.
#pragma once

#include <cstdint>
#include <vector>

class CLandedTitle;
class CProvince;

// The land provinces whose owner is a valid character of the clan, in province id order. Gathered in one
// pass over the map at the first call of a day (or after InvalidateAIDayTables); empty for an unknown
// or null clan.
const std::vector<CProvince*>& GetAIClanProvinces(const CLandedTitle* clan);

// Drops the tables; the next read gathers them again. The AI queue calls this each time it starts a run
// (commands may have changed owners since its last one) and tests that change owners within a day.
void InvalidateAIDayTables();

// The number of times the tables were gathered since the program started (benches and tests count it).
int64_t GetAIDayTablesBuildCount();
