// The path search between provinces: the plain and safe step rules and the best-first search.
#include "source/military/pathsearch.h"

#include "source/map/adjacency.h"
#include "source/map/map.h"

bool CPlainPathRule::MayStart(CUnit* /*army*/, CProvince* /*start*/, CProvince* /*destination*/) const {
    return false;
}

bool CPlainPathRule::MayStep(CUnit* /*army*/, CProvince* /*destination*/, CProvince* /*current*/,
                             CProvince* /*neighbour*/, const CAdjacency& /*record*/) const {
    return false;
}

bool CPlainPathRule::IsGoal(CUnit* /*army*/, CProvince* destination, CProvince* current) const {
    return current == destination;
}

bool CSafePathRule::MayStep(CUnit* /*army*/, CProvince* /*destination*/, CProvince* /*current*/,
                            CProvince* /*neighbour*/, const CAdjacency& /*record*/) const {
    return false;
}

bool FindPath(const CPathRule& rule, CUnit* army, CProvince* start, CProvince* destination,
              CList<int32_t>& path) {
    const CMap* map = CMap::GetCurrent();
    return map && FindPath(*map, rule, army, start, destination, path);
}

bool FindPath(const CMap& /*map*/, const CPathRule& /*rule*/, CUnit* /*army*/, CProvince* /*start*/,
              CProvince* /*destination*/, CList<int32_t>& /*path*/) {
    return false;
}

CFixedPoint GetPathDistanceGuess(const CProvince& /*from*/, const CProvince& /*to*/) { return CFixedPoint(); }

int64_t PathIntegerSqrt(int64_t n) { return n; }
