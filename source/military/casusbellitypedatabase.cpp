// CCasusBelliTypeDatabase: the registry of casus-belli types.
#include "source/military/casusbellitypedatabase.h"

#include <atomic>

#include "brennagardlib/core/createonce.h"
#include "source/military/casusbellitype.h"

namespace {

std::atomic<CCasusBelliTypeDatabase*> g_database{nullptr};

}  // namespace

CCasusBelliTypeDatabase::CCasusBelliTypeDatabase() = default;

CCasusBelliTypeDatabase::~CCasusBelliTypeDatabase() = default;

void CCasusBelliTypeDatabase::AddType(std::unique_ptr<CCasusBelliType> type) {
    if (type) m_types.push_back(std::move(type));
}

CCasusBelliType* CCasusBelliTypeDatabase::GetType(int32_t index) const {
    // An empty registry has no first type to fall back on: the null type stands in (a saved record's
    // type index would otherwise read past the end).
    if (m_types.empty()) return GetNullCasusBelliType();
    if (index < 0 || index >= GetCount()) return m_types.front().get();
    return m_types[static_cast<size_t>(index)].get();
}

CCasusBelliTypeDatabase* GetCasusBelliTypeDatabase() {
    return CreateOnce(g_database, [] { return new CCasusBelliTypeDatabase(); });
}

void DestroyCasusBelliTypeDatabase() { DestroyOnce(g_database); }
