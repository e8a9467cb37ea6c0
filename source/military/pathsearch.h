// The path search between provinces: step rules (plain and safe) and FindPath, a best-first search
// over the map's adjacencies.
#pragma once

#include <cstdint>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/list.h"
#include "source/map/maptypes.h"
#include "source/military/militarytypes.h"

class CAdjacency;
class CMap;

// Decides where a search may begin, which steps it may take and where it ends.
class CPathRule {
public:
    virtual ~CPathRule() = default;
    // Whether a search may begin at all.
    virtual bool MayStart(CUnit* army, CProvince* start, CProvince* destination) const = 0;
    // Whether the search may go from the current province to the neighbour over the record.
    virtual bool MayStep(CUnit* army, CProvince* destination, CProvince* current, CProvince* neighbour,
                         const CAdjacency& record) const = 0;
    // Whether the current province ends the search.
    virtual bool IsGoal(CUnit* army, CProvince* destination, CProvince* current) const = 0;
};

// Keeps armies on land: never over an impassable border, never through a province that is not land
// (a sea province may only be the destination), and only where the army may enter.
class CPlainPathRule : public CPathRule {
public:
    // The army's MayEnter of the destination.
    bool MayStart(CUnit* army, CProvince* start, CProvince* destination) const override;
    // Refuses an impassable record, a step to the current province itself and a step into a province
    // that is not land unless it is the destination; otherwise the army's MayEnter of the neighbour.
    bool MayStep(CUnit* army, CProvince* destination, CProvince* current, CProvince* neighbour,
                 const CAdjacency& record) const override;
    // The current province is the destination.
    bool IsGoal(CUnit* army, CProvince* destination, CProvince* current) const override;
};

// As the plain rule, and also avoids intermediate provinces where the army would meet superior
// enemies (CUnit::IsSafeFor of the army's owner); the destination itself is always acceptable.
class CSafePathRule : public CPlainPathRule {
public:
    bool MayStep(CUnit* army, CProvince* destination, CProvince* current, CProvince* neighbour,
                 const CAdjacency& record) const override;
};

// One node of a search: the province, cost so far plus the remaining-distance guess, the cost so far
// and the node it was reached from (null for the start).
struct CPathNode {
    CProvince* m_province = nullptr;
    CFixedPoint m_estimate;
    CFixedPoint m_cost;
    CPathNode* m_parent = nullptr;
};

// Searches a path for the army from start to destination over the current map under the rule. True
// when one is found: `path` (empty on entry) then holds the province ids to enter in order, without the
// start and ending with the destination (empty when start is the destination). False leaves `path` as
// it was (also for a null start, destination or map).
bool FindPath(const CPathRule& rule, CUnit* army, CProvince* start, CProvince* destination,
              CList<int32_t>& path);
// The same over the given map.
bool FindPath(const CMap& map, const CPathRule& rule, CUnit* army, CProvince* start, CProvince* destination,
              CList<int32_t>& path);

// The search's guess of the remaining cost from one province to another: 1.25 times the whole-number
// straight-line distance between their unit points (integer square root), in thousandths.
CFixedPoint GetPathDistanceGuess(const CProvince& from, const CProvince& to);
// The whole-number square root the guess uses (Newton's method; n of 0 or 1 answers n).
int64_t PathIntegerSqrt(int64_t n);
