// CLawTable: the titles' look-ups through the registered law table.
#include "source/titles/lawtable.h"

#include "source/titles/law.h"

CLaw* CLawTable::FindValid(const std::string& name) {
    const CLawTable* table = Get();
    if (!table) return nullptr;
    CLaw* law = table->FindLaw(name);
    return law && law->IsValid() ? law : nullptr;
}

std::vector<CLaw*> CLawTable::GetAll() { return Get() ? Get()->GetAllLaws() : std::vector<CLaw*>(); }
