// CTriggeredModifierManager: the triggered modifiers by name and in load order.
#pragma once

#include <string>
#include <vector>

#include "brennagardlib/core/namedregistry.h"
#include "source/map/triggeredmodifier.h"

class CParser;

// The registry of triggered modifiers (one for the process, made on first use). Filled on the main thread
// while loading and only read afterwards. Reading a file replaces what an earlier reading held.
class CTriggeredModifierManager {
public:
    // The manager, made empty on first use.
    static CTriggeredModifierManager* GetInstance();
    // Deletes the manager and its modifiers (program exit, tests).
    static void DestroyInstance();

    // Deletes the modifiers of an earlier reading, then reads every top-level statement with a block as
    // a triggered modifier named by its key, and lists them in the "Setup" log. A statement without a
    // block is logged with its file and line and skipped. Character code drops its pointers to the
    // earlier modifiers before a second reading.
    void Read(CParser& parser);
    // The same for the file at the path; raises CFileException when it cannot be opened.
    void ReadFile(const std::string& path);
    // Reads "triggered_modifiers.txt" of the common directory; raises CFileException when it is missing.
    void LoadCommonFile();

    // The modifier of that tag read last, or null.
    const CTriggeredModifier* FindModifier(const std::string& tag) const { return m_registry.Find(tag); }
    // Every modifier in load order: the order in which character code checks them.
    const std::vector<CTriggeredModifier*>& GetModifiers() const { return m_registry.GetObjects(); }

private:
    CTriggeredModifierManager();
    ~CTriggeredModifierManager();

    CNamedRegistry<CTriggeredModifier, SModifierTag<CTriggeredModifier>> m_registry;
};
