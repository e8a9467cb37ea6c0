// The registry of the record types declared through a field table, so that one test can round-trip
// every record type with every field set.
#pragma once

#include <functional>
#include <memory>

#include "brennagardlib/script/recordfield.h"

class CPersistent;

// One registered record type: its name (for messages), its field table and a maker of a fresh record.
struct SRecordType {
    const char* name;
    SRecordTable (*table)();
    std::unique_ptr<CPersistent> (*make)();
};

// Registers the record type when the program starts: a static object of the record's own file.
class CRecordRegistration {
public:
    explicit CRecordRegistration(const SRecordType& type);
};

// Calls `visit` for every registered record type, in the order of their names.
void ForEachRecordType(const std::function<void(const SRecordType& type)>& visit);

// A maker of a default record of the type, for SRecordType.
template <class T>
std::unique_ptr<CPersistent> MakeRecord() {
    return std::make_unique<T>();
}

// A maker of a record that holds an id (a CIdHolder): the record has an id of its own and is out of the id
// registry, so that the one read back from its record takes the same id.
template <class T>
std::unique_ptr<CPersistent> MakeRecordWithId() {
    auto record = std::make_unique<T>();
    record->AssignNewId();
    record->LeaveRegistry();
    return record;
}
