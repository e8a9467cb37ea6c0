// CSubUnitTypeDatabase: the regiment types, found by name.
#include "source/military/subunittypedatabase.h"

#include <memory>
#include <ostream>

#include "brennagardlib/core/log.h"
#include "source/military/definitionreader.h"

namespace {
CSubUnitTypeDatabase* g_database = nullptr;
}

CSubUnitTypeDatabase::CSubUnitTypeDatabase() {
    m_default = Register(std::make_unique<CSubUnitType>("---", 0));
}

CSubUnitTypeDatabase* CSubUnitTypeDatabase::GetInstance() {
    if (!g_database) g_database = new CSubUnitTypeDatabase();
    return g_database;
}

void CSubUnitTypeDatabase::Destroy() {
    delete g_database;
    g_database = nullptr;
}

void CSubUnitTypeDatabase::Load(CParser& parser) {
    Reset();
    m_default = Register(std::make_unique<CSubUnitType>("---", 0));
    ReadDefinitions<CSubUnitTypeDatabase, CSubUnitType>(*this, parser, "subunittypedatabase");
    for (const CSubUnitType* type : GetObjects()) {
        if (!type->IsValid()) continue;
        Log("subunittypedatabase", __LINE__, LOGCAT_SETUP)
            << "Regiment Type #" << type->GetIndex() << " tag = " << type->GetName() << std::endl;
    }
}

CSubUnitType* CSubUnitTypeDatabase::FindType(const std::string& name) const {
    CSubUnitType* type = Find(name);
    return type ? type : m_default;
}
