// CGuiTypeRegistry: the ".gui" definitions by name, the factory of their kinds and the reader of files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/namedregistry.h"
#include "brennagardlib/core/textcontext.h"
#include "brennagardlib/gui/guitype.h"

class CParser;

// The definitions read from ".gui" files (or nested in a window type), found by their exact name. It
// owns them. A name defined twice is logged with both places; the later definition wins (Find answers
// it), the earlier stays owned and resolved but unreachable by name. The GUI keeps one for its
// top-level types; each window type keeps one for the definitions nested in it.
class CGuiTypeRegistry {
public:
    // Types made through it get the graphics object and the GUI (either may be null in tests).
    CGuiTypeRegistry(CGraphics* graphics, CGui* gui);
    ~CGuiTypeRegistry();
    CGuiTypeRegistry(const CGuiTypeRegistry&) = delete;
    CGuiTypeRegistry& operator=(const CGuiTypeRegistry&) = delete;

    // The type of that name (exact bytes), or null.
    CGuiTypeBase* Find(const std::string& name) const;
    // The type of that name when it is of the kind (its keyword id), or null.
    CGuiTypeBase* Find(const std::string& name, int kind) const;
    // Takes the type and registers it under its name; an earlier type of the same name is logged with
    // both files and lines and loses. Null is ignored.
    void Add(std::unique_ptr<CGuiTypeBase> type);
    // While on, a type that takes an earlier one's name replaces it quietly (a file read again): the
    // earlier one stays owned for the elements built from it, but no lookup, listing or resolving
    // reaches it any more.
    void SetReplacing(bool replacing) { m_replacing = replacing; }
    // The types in the order of registration.
    const std::vector<CGuiTypeBase*>& GetTypes() const { return m_types.GetObjects(); }
    size_t GetCount() const { return m_types.GetCount(); }
    // Deletes every type.
    void Clear();

    // A new type for the keyword id of a definition, its kind and source (the parser's file and line)
    // set; null for keywords that name no type, which are reported as unexpected and skipped whole.
    std::unique_ptr<CGuiTypeBase> CreateType(CParser& parser, int keyId) const;
    // Reads a definition block's statements (its "{" consumed, up to its "}"): each a new type read and
    // registered.
    void ReadTypes(CParser& parser);
    // Reads a whole ".gui" file's text: `guitypes` blocks of definitions; other top-level keys are
    // reported and skipped. Errors are logged with file and line.
    void ReadFile(CParser& parser);
    // Reads the file at the path; false (logged) when it cannot be opened.
    bool ReadFile(const std::string& path);
    // Reads the files in order (the interface directory's ".gui" files by the file-set rule, the game's
    // before the mod's so that a mod's definition wins), logging "Loaded GUI Definition File: " and
    // each path; the number of files read.
    int ReadFiles(const std::vector<std::string>& paths);
    // ReadFiles of every ".gui" file of the interface directory by the file-set rule, the game's first
    // and the mod's after them. Start-up calls it once, then resolves.
    int ReadInterfaceFiles();
    // Resolves every registered type against this registry (inheritance, orientation words, sizes).
    void ResolveAll();

    // The text context in which texts are resolved while files are read.
    const CTextContext& GetTextContext() const { return m_textContext; }
    void SetTextContext(const CTextContext& context) { m_textContext = context; }
    CGraphics* GetGraphics() const { return m_graphics; }
    CGui* GetGui() const { return m_gui; }

private:
    CGraphics* m_graphics;
    CGui* m_gui;
    CTextContext m_textContext;
    CNamedRegistry<CGuiTypeBase> m_types;
    bool m_replacing = false;
};
