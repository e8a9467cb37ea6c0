// CSubUnitTypeDatabase: the regiment types, found by name.
#include "source/military/subunittypedatabase.h"

#include <atomic>
#include <memory>
#include <ostream>

#include "brennagardlib/core/createonce.h"
#include "brennagardlib/core/log.h"
#include "source/military/definitionreader.h"

namespace {
// Holds the single shared set of regiment types, created on first use and dropped by Destroy.
// Loading empties it and fills it again from the script. Lookups by name can fall back to a
// default type.
std::atomic<CSubUnitTypeDatabase*> g_database{nullptr};
}

CSubUnitTypeDatabase::CSubUnitTypeDatabase() {
    m_default = Register(std::make_unique<CSubUnitType>("---", 0));
}

CSubUnitTypeDatabase* CSubUnitTypeDatabase::GetInstance() {
    return CreateOnce(g_database, [] { return new CSubUnitTypeDatabase(); });
}

void CSubUnitTypeDatabase::Destroy() { DestroyOnce(g_database); }

void CSubUnitTypeDatabase::Load(CParser& parser) {
    Reset();
    // The default must be registered anew after the reset and before the definitions, so that
    // m_default names a current object and the default comes first.
    m_default = Register(std::make_unique<CSubUnitType>("---", 0));
    ReadDefinitions<CSubUnitTypeDatabase, CSubUnitType>(*this, parser, "subunittypedatabase");
    for (const CSubUnitType* type : GetObjects()) {
        if (!type->IsValid()) continue;
        Log("subunittypedatabase", __LINE__, LOGCAT_SETUP)
            << "Regiment Type #" << type->GetIndex() << " tag = " << type->GetName() << std::endl;
    }
}

// Unlike Find, this hides a missing name from the caller.
CSubUnitType* CSubUnitTypeDatabase::FindType(const std::string& name) const {
    CSubUnitType* type = Find(name);
    return type ? type : m_default;
}
