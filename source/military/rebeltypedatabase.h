// CRebelTypeDatabase: the rebel types of "rebel_types.txt", found by key and chosen for provinces.
#pragma once

#include <string>

#include "brennagardlib/core/namedregistry.h"
#include "source/map/maptypes.h"
#include "source/military/rebeltype.h"

// The registry of rebel types in load order, created on first use.
class CRebelTypeDatabase : public CNamedRegistry<CRebelType> {
public:
    static CRebelTypeDatabase* GetInstance();
    // Deletes the database; the next GetInstance makes an empty one.
    static void Destroy();

    // Empties the database (the key table too, so that no type of an earlier load is found) and reads
    // every top-level statement as a type key with its block, logging "Rebel Type #<index> tag = <key>"
    // per type in the Setup category. A statement without a block is logged with file and line and
    // skipped. Then each type is bound to the static dynasty of its key, which is marked rebel and shows
    // the type's title; a type whose key names no dynasty is logged: its risings have no
    // leader, and its armies are held by the faction itself.
    void Load(CParser& parser);
    // The type with exactly the key, or null.
    CRebelType* FindType(const std::string& key) const { return Find(key); }
    // The type of a rising that breaks out in the province now, or null when no type qualifies: the
    // faction holding a rebel-owned province, else the faction of the first standing rebel army of a
    // besieged province, else the greatest score above 0 of (draw % 1000) / 100 thousandths + the
    // type's spawn chance (a western type -1.000 while western influence is off; ties to the earlier).
    CRebelType* ChooseForProvince(const CProvince* province) const;
    // The same choice without the draws: the greatest spawn chance above 0.
    CRebelType* GetLikeliestForProvince(const CProvince* province) const;

private:
    CRebelTypeDatabase() = default;
    // Steps 2 and 3 of both choices: the type of the rebel faction that holds a rebel-owned province, or
    // of the first standing rebel army of a besieged one. `decided` tells whether one of them applied.
    const CRebelType* FindHoldingType(const CProvince* province, bool& decided) const;
    CRebelType* Choose(const CProvince* province, bool draw) const;
};
