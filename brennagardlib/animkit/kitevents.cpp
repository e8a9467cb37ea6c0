// The registry of motion event type names.
#include "brennagardlib/animkit/kitevents.h"

// Hands out event type numbers: Register reuses Find's answer or appends, so m_names[id] and m_ids
// stay inverse, and GetName turns a number back into its name, empty when unregistered.
int32_t CKitEventManager::Find(const std::string& name) const {
    const auto it = m_ids.find(name);
    return it == m_ids.end() ? -1 : it->second;
}

int32_t CKitEventManager::Register(const std::string& name) {
    const int32_t found = Find(name);
    if (found >= 0) return found;
    const int32_t id = static_cast<int32_t>(m_names.size());
    m_ids.emplace(name, id);
    m_names.push_back(name);
    return id;
}

const std::string& CKitEventManager::GetName(uint32_t id) const {
    static const std::string none;
    return id < m_names.size() ? m_names[id] : none;
}
