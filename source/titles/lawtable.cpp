// CLawTable: the registration of the law table and the titles' look-ups through it.
#include "source/titles/lawtable.h"

#include "source/titles/law.h"

namespace {

const CLawTable*& Registered() {
    static const CLawTable* table = nullptr;
    return table;
}

}  // namespace

void CLawTable::Register(const CLawTable* table) { Registered() = table; }

const CLawTable* CLawTable::Get() { return Registered(); }

CLaw* CLawTable::FindValid(const std::string& name) {
    if (!Registered()) return nullptr;
    CLaw* law = Registered()->FindLaw(name);
    return law && law->IsValid() ? law : nullptr;
}

std::vector<CLaw*> CLawTable::GetAll() {
    return Registered() ? Registered()->GetAllLaws() : std::vector<CLaw*>();
}
