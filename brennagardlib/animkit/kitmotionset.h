// A motion set: a named tree of sets, each listing motions by identifier and file name, loaded on demand.
#pragma once

#include <string>
#include <vector>

class CKitMotion;
class CKitMorphMotion;

struct SKitMotionSetEntry {
    std::string m_fileName;
    std::string m_id;
    CKitMotion* m_motion = nullptr;
    CKitMorphMotion* m_morphMotion = nullptr;
    bool m_loadFailed = false;
};

class CKitMotionSet {
public:
    std::string m_name;
    CKitMotionSet* m_parent = nullptr;
    // The folder with the media root written "$(MEDIAROOT)".
    std::string m_folder;
    std::vector<CKitMotionSet*> m_children;
    std::vector<SKitMotionSetEntry> m_entries;

    // The folder with "$(MEDIAROOT)" replaced by the media root, a child's relative to its parent's.
    std::string ResolveFolder(const std::string& mediaRoot) const;
    // The entry of the identifier, or null.
    SKitMotionSetEntry* FindEntry(const std::string& id);
};
