// CReloadableGui: the process-wide registry of reloadable objects and the reading of a ".gui" file
// again.
#include "brennagardlib/gui/reloadablegui.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guityperegistry.h"
#include "brennagardlib/platform/filesystem.h"
#include "brennagardlib/script/parser.h"

namespace {

const char* const SOURCE = "reloadablegui";

// The registry's key: the name with '/' for every '\', so that a name typed either way finds the
// objects registered under the path a file listing gave.
std::string Key(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// File name to the objects in registration order; made on first use and never freed, so that objects
// destroyed during the program's exit still find it.
std::map<std::string, std::vector<CReloadableGui*>>& Registry() {
    static auto* registry = new std::map<std::string, std::vector<CReloadableGui*>>();
    return *registry;
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The path of the interface folder's file of that name, the mod's copy first when the mod has one.
std::string InterfaceFile(const std::string& name) {
    return CDirectorySettings::ResolveFilePath(CDirectorySettings::DIR_INTERFACE, "\\" + name);
}

void ReadGuiFile(const std::string& path) {
    CGui* const gui = CGui::GetGlobal();
    if (!gui) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR) << "No GUI to read " << path << " into." << std::endl;
        return;
    }
    std::unique_ptr<CParser> parser = CParser::OpenTextFile(path);
    if (!parser) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR) << "Cannot open " << path << " again." << std::endl;
        return;
    }
    CGuiTypeRegistry& types = gui->GetTypeRegistry();
    types.SetReplacing(true);
    types.ReadFile(*parser);
    types.SetReplacing(false);
    parser.reset();
    gui->ResolveTypes();
    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE) << "Reloaded GUI Definition File: " << path << std::endl;
}

}  // namespace

CReloadableGui::CReloadableGui(const std::string& fileName) : m_fileName(fileName) {
    RegisterReloadableGui(m_fileName, this);
}

CReloadableGui::~CReloadableGui() { UnregisterReloadableGui(m_fileName, this); }

void RegisterReloadableGui(const std::string& fileName, CReloadableGui* object) {
    Registry()[Key(fileName)].push_back(object);
}

void UnregisterReloadableGui(const std::string& fileName, CReloadableGui* object) {
    auto& registry = Registry();
    const auto entry = registry.find(Key(fileName));
    if (entry == registry.end()) return;
    std::vector<CReloadableGui*>& objects = entry->second;
    const auto found = std::find(objects.begin(), objects.end(), object);
    if (found == objects.end()) return;
    objects.erase(found);
    if (objects.empty()) registry.erase(entry);
}

int ReloadableGuiCount(const std::string& fileName) {
    const auto& registry = Registry();
    const auto entry = registry.find(Key(fileName));
    return entry == registry.end() ? 0 : static_cast<int>(entry->second.size());
}

bool ReloadInterface(const std::string& fileName) {
    if (fileName.empty() || !CDirectorySettings::IsPathInsideGameFolder(fileName) ||
        fileName.front() == '/' || fileName.front() == '\\') {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Refused to reload \"" << fileName << "\": only files inside the game's folders are read."
            << std::endl;
        return false;
    }
    std::string name = fileName;
    if (Contains(name, ".gui")) {
        std::string path = name;
        if (!platform::PathExists(name)) {
            name = "interface/" + name;
            path = InterfaceFile(fileName);
        }
        if (!path.empty() && platform::PathExists(path)) {
            ReadGuiFile(path);
        } else {
            Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
                << "No GUI file " << fileName << " to reload; its windows are rebuilt from the types read."
                << std::endl;
        }
    } else if (Contains(name, ".lua")) {
        if (!platform::PathExists(name)) name = "script/" + name;
    }
    // A copy: a Rebuild may construct or destroy reloadable objects.
    const auto entry = Registry().find(Key(name));
    if (entry == Registry().end()) return true;
    const std::vector<CReloadableGui*> objects = entry->second;
    bool rebuilt = true;
    for (CReloadableGui* object : objects) rebuilt = object->Rebuild() && rebuilt;
    return rebuilt;
}
