// CReloadableGui and the reload registry: objects built from a ".gui" file that rebuild themselves when
// the file is read again while the program runs.
#pragma once

#include <string>

// An object built from the types of one ".gui" file. It registers itself under the file name (the
// source file of its window type) when constructed and leaves the registry when destroyed; a reload
// of that file asks it to Rebuild.
class CReloadableGui {
public:
    explicit CReloadableGui(const std::string& fileName);
    CReloadableGui(const CReloadableGui&) = delete;
    CReloadableGui& operator=(const CReloadableGui&) = delete;
    virtual ~CReloadableGui();

    // Builds the object's windows again from the (re-read) types; true on success.
    virtual bool Rebuild() = 0;
    const std::string& GetReloadFileName() const { return m_fileName; }

private:
    std::string m_fileName;
};

// Appends the object to the file name's list. Names are compared with '\' and '/' taken as the same.
void RegisterReloadableGui(const std::string& fileName, CReloadableGui* object);
// Removes the first entry of the object under the name (the name goes when its list empties); an
// unknown name or object changes nothing.
void UnregisterReloadableGui(const std::string& fileName, CReloadableGui* object);
// The number of objects registered under the name.
int ReloadableGuiCount(const std::string& fileName);

// Reads a ".gui" file again into the global GUI and asks every object registered under the file to
// Rebuild, in registration order; true when every Rebuild answered true (also when none is
// registered). A ".gui" name that is no file is looked for in the interface folder ("interface/" +
// name; the active mod's copy first when it has one); a missing file is not read but the objects are
// still asked. A ".lua" name reads nothing ("script/" + name when no such file). Names that leave the
// game's folder (".." parts, absolute paths) are logged and refused (false, nothing rebuilt).
bool ReloadInterface(const std::string& fileName);
