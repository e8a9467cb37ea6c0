// The database of sound names.
#include "brennagardlib/core/sounddatabase.h"

#include <map>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/stringutils.h"

namespace {

// Maps lower-cased sound names to ids and holds the id counter for the definitions. RegisterSound
// and Find lower the name the same way, which makes letter case irrelevant. Registering does not
// move the counter; the caller does that with SetNextId.
const char* const SOURCE = "sound";

// The sound names (lower-cased) and their ids; the next id of a definition.
std::map<std::string, int32_t>& Names() {
    // Created on first use, so it exists even for a caller that runs during static initialisation.
    static std::map<std::string, int32_t> names;
    return names;
}
int32_t g_nextId = 0;

std::string Lowered(const std::string& name) {
    std::string key = name;
    StringToLower(key);
    return key;
}

}  // namespace

void CSoundDatabase::RegisterSound(const std::string& name, int32_t id) {
    // emplace leaves an existing entry untouched, so the first id wins.
    const auto inserted = Names().emplace(Lowered(name), id);
    if (!inserted.second)
        Log(SOURCE, 240, LOGCAT_BRENNAGARD_ERROR) << "Duplicate sound: " << name << std::endl;
}

int32_t CSoundDatabase::Find(const std::string& name) {
    if (name.empty()) return -1;
    const auto found = Names().find(Lowered(name));
    return found == Names().end() ? -1 : found->second;
}

int32_t CSoundDatabase::GetNextId() { return g_nextId; }

void CSoundDatabase::SetNextId(int32_t id) { g_nextId = id; }

void CSoundDatabase::Clear() {
    Names().clear();
    g_nextId = 0;
}
