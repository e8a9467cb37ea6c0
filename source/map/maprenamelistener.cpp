// CMapRenameListener: the process's rename listener.
#include "source/map/maprenamelistener.h"

#include <atomic>

namespace {

// Holds one process-wide listener in an atomic pointer; Set and Clear change it, and the Notify
// functions pass a rename on or do nothing while it is null.
std::atomic<CMapRenameListener*> g_listener{nullptr};

}  // namespace

void CMapRenameListener::Set(CMapRenameListener* listener) { g_listener.store(listener); }

CMapRenameListener* CMapRenameListener::Get() { return g_listener.load(); }

void CMapRenameListener::Clear(CMapRenameListener* listener) {
    CMapRenameListener* expected = listener;
    // One atomic step, so a listener that another thread sets in the meantime is not wiped out.
    g_listener.compare_exchange_strong(expected, nullptr);
}

void CMapRenameListener::NotifyProvince(int32_t provinceId) {
    if (CMapRenameListener* listener = g_listener.load()) listener->OnProvinceRenamed(provinceId);
}

void CMapRenameListener::NotifyTitle() {
    if (CMapRenameListener* listener = g_listener.load()) listener->OnTitleRenamed();
}
