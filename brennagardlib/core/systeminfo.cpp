// The current system-information object.
#include "brennagardlib/core/systeminfo.h"

#include <memory>

namespace {
// Destroyed at process exit.
std::unique_ptr<CSystemInfo> g_instance;
}  // namespace

CSystemInfo::~CSystemInfo() = default;

CSystemInfo* CSystemInfo::GetInstance() {
    if (!g_instance) g_instance.reset(new CNullSystemInfo);
    return g_instance.get();
}

void CSystemInfo::SetInstance(CSystemInfo* info) {
    if (info == g_instance.get()) return;
    g_instance.reset(info);
}
