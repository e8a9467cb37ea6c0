// Motion sets.
#include "brennagardlib/animkit/kitmotionset.h"

static void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

std::string CKitMotionSet::ResolveFolder(const std::string& mediaRoot) const {
    std::string folder = m_folder;
    // A folder under the media root stands on its own; any other is relative to the parent's.
    const bool rooted = folder.find("$(MEDIAROOT)") != std::string::npos;
    ReplaceAll(folder, "$(MEDIAROOT)", mediaRoot);
    if (m_parent != nullptr && !rooted) folder = m_parent->ResolveFolder(mediaRoot) + folder;
    return folder;
}

SKitMotionSetEntry* CKitMotionSet::FindEntry(const std::string& id) {
    for (SKitMotionSetEntry& entry : m_entries) {
        if (entry.m_id == id) return &entry;
    }
    return nullptr;
}
