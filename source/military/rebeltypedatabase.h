// CRebelTypeDatabase: the rebel types of "rebel_types.txt", found by key.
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

    // Empties the database and reads every top-level statement as a type key with its block, logging
    // "Rebel Type #<index> tag = <key>" per type in the Setup category. A statement without a block is
    // logged with file and line and skipped.
    void Load(CParser& parser);
    // The type with exactly the key, or null.
    CRebelType* FindType(const std::string& key) const { return Find(key); }
    // The type of a rising that breaks out in the province now, or null when there is no type. Until the
    // spawn chances are evaluated in province scopes (with their draws) this is the first type.
    CRebelType* ChooseForProvince(const CProvince* province) const;

private:
    CRebelTypeDatabase() = default;
};
