// CSubUnitTypeDatabase: the regiment types of "units.txt", found by name.
#pragma once

#include <string>

#include "brennagardlib/core/namedregistry.h"
#include "source/military/subunittype.h"

// The registry of regiment types, created on first use. Its order holds the default type first, then
// the file's types in file order; a lookup by a name it does not hold answers the default type.
class CSubUnitTypeDatabase : public CNamedRegistry<CSubUnitType> {
public:
    // The database, created on first use (with the default type only).
    static CSubUnitTypeDatabase* GetInstance();
    // Deletes the database; the next GetInstance makes an empty one.
    static void Destroy();

    // Empties the database, puts the default type first, then reads every top-level statement of the
    // parser as a type name with its block. A statement without a block is logged with file and line and
    // skipped; the rest loads.
    void Load(CParser& parser);
    // The type of that name (the one read last), else the default type.
    CSubUnitType* FindType(const std::string& name) const;
    // The default type "---".
    CSubUnitType* GetDefaultType() const { return m_default; }

private:
    CSubUnitTypeDatabase();

    CSubUnitType* m_default = nullptr;
};
