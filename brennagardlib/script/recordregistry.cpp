// The registry of record types declared through a field table.
#include "brennagardlib/script/recordregistry.h"

#include <cstring>
#include <vector>

#include "brennagardlib/script/persistent.h"

namespace {

// Made on first use: registrations run while the program's static objects are made, in no set order.
std::vector<SRecordType>& Types() {
    static std::vector<SRecordType> types;
    return types;
}

}  // namespace

CRecordRegistration::CRecordRegistration(const SRecordType& type) {
    std::vector<SRecordType>& types = Types();
    auto at = types.begin();
    while (at != types.end() && std::strcmp(at->name, type.name) < 0) ++at;
    types.insert(at, type);
}

void ForEachRecordType(const std::function<void(const SRecordType& type)>& visit) {
    for (const SRecordType& type : Types()) visit(type);
}
