// CLawTable: the laws by name, as the titles find them; registered by the reader of the laws.
#pragma once

#include <string>
#include <vector>

#include "brennagardlib/core/registeredinterface.h"

class CLaw;

// The table of laws the titles look laws up in. The laws are read with the decisions, which sit in the
// scripting: the decision database registers itself as the table while it exists (Register), and the
// titles ask through the static functions, which answer nothing while no table is registered.
class CLawTable : public CRegisteredInterface<CLawTable> {
public:
    virtual ~CLawTable() = default;

    // The law read last under the name, or an invalid fallback (never null).
    virtual CLaw* FindLaw(const std::string& name) const = 0;
    // Every law in load order (the fallback among them).
    virtual std::vector<CLaw*> GetAllLaws() const = 0;

    // The valid law of the name in the registered table; null for none (or no table).
    static CLaw* FindValid(const std::string& name);
    // Every law of the registered table in load order; empty without a table.
    static std::vector<CLaw*> GetAll();
};
