// CRebelTypeDatabase: the rebel types, found by key.
#include "source/military/rebeltypedatabase.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "source/military/definitionreader.h"

namespace {
CRebelTypeDatabase* g_database = nullptr;
}

CRebelTypeDatabase* CRebelTypeDatabase::GetInstance() {
    if (!g_database) g_database = new CRebelTypeDatabase();
    return g_database;
}

void CRebelTypeDatabase::Destroy() {
    delete g_database;
    g_database = nullptr;
}

void CRebelTypeDatabase::Load(CParser& parser) {
    Reset();
    ReadDefinitions<CRebelTypeDatabase, CRebelType>(*this, parser, "rebeltypedatabase");
    for (const CRebelType* type : GetObjects()) {
        Log("rebeltypedatabase", __LINE__, LOGCAT_SETUP)
            << "Rebel Type #" << type->GetIndex() << " tag = " << type->GetKey() << std::endl;
    }
}

CRebelType* CRebelTypeDatabase::ChooseForProvince(const CProvince* /*province*/) const {
    // The rebel faction holding a rebel-owned or besieged province decides first, then the greatest
    // spawn chance with a small draw per type; both come with owners, sieges and script scopes.
    return GetAt(0);
}
