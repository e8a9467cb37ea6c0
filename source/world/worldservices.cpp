// CWorldServicesScope, the installed world services and the province table and realm flag of the lists.
#include "source/world/worldservices.h"

#include "brennagardlib/core/parallelpassmark.h"
#include "source/world/worldcontext.h"

namespace {

// The running world's context and services: one world runs at a time, and the code below its owner
// reaches it without the owner's header (CWorldServicesScope installs and restores them).
const CWorldContext* g_context = nullptr;
// The services installed with the context (see above).
CWorldServices* g_services = nullptr;
// Counts the installations (GetWorldInstallation); a world's address alone may be taken again by the next.
uint32_t g_installation = 0;

void Install(const CWorldContext* context, CWorldServices* services) {
    CheckNotInParallelPass("the running world");
    g_context = context;
    g_services = services;
    InstallSessionWorld(context, services);
    ++g_installation;
}

}  // namespace

CWorldServicesScope::CWorldServicesScope(const CWorldContext* context, CWorldServices* services)
    : m_previousContext(g_context), m_previousServices(g_services) {
    Install(context, services);
}

CWorldServicesScope::~CWorldServicesScope() { Install(m_previousContext, m_previousServices); }

CWorldServices* GetWorldServices() { return g_services; }
uint32_t GetWorldInstallation() { return g_installation; }
const CWorldContext* GetWorldContext() { return g_context; }
CWorldPlayers* GetWorldPlayers() { return g_services; }
CIdCounters* GetIdCounters() { return g_services; }
CWorldLists* GetWorldLists() { return g_services; }

CProvince* FindWorldProvince(int32_t id) { return g_services ? g_services->FindProvince(id) : nullptr; }

CCharacter* FindLocalPlayerCharacter() {
    return g_services ? g_services->GetLocalPlayerCharacter() : nullptr;
}

void CWorldLists::SetProvinceTable(CProvince* const* provinces, int32_t count) {
    CheckNotInParallelPass("the province table");
    m_provinces = count > 0 ? provinces : nullptr;
    m_provinceCount = m_provinces ? count : 0;
}

bool CWorldLists::SetRealmRebuildEnabled(bool enabled) {
    CheckNotInParallelPass("the realm-rebuild flag");
    const bool was = m_realmRebuildEnabled;
    m_realmRebuildEnabled = enabled;
    return was;
}
