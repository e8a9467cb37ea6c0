// CGuiTypeBase: the common base of the ".gui" definitions, their common keys, orientations and the
// `parent` inheritance that several kinds share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "brennagardlib/core/textcontext.h"
#include "brennagardlib/script/persistent.h"

class CGraphics;
class CGui;
class CGuiTypeBase;
class CGuiTypeRegistry;

// The anchors a type's position is measured from within its reference area (the parent window or the
// screen) of width w and height h.
enum EGuiOrientation : int32_t {
    GUI_UPPER_LEFT = 0,   // (0, 0)
    GUI_UPPER_RIGHT = 1,  // (w, 0)
    GUI_LOWER_LEFT = 2,   // (0, h)
    GUI_LOWER_RIGHT = 3,  // (w, h)
    GUI_CENTER = 4,       // (w/2, h/2)
    GUI_CENTER_UP = 5,    // (w/2, 0)
    GUI_CENTER_DOWN = 6,  // (w/2, h)
};

// The orientation number of the word: the exact, case-sensitive words UPPER_LEFT, UPPER_RIGHT,
// LOWER_LEFT, LOWER_RIGHT, CENTER, CENTER_UP, CENTER_DOWN; anything else (lower case, "CENTRE", "")
// is UPPER_LEFT.
int32_t ParseOrientation(const std::string& word);
// The anchor of the orientation within an area of the size, halves truncated toward zero.
void GetOrientationAnchor(int32_t orientation, int32_t width, int32_t height, int32_t& x, int32_t& y);

// One key a kind inherits from its ancestors: whether a type holds a value of it, and its copy from an
// ancestor of the same kind. A kind's keys are a static table of rows, in the order they are copied.
struct SInheritedKey {
    bool (*isSet)(const CGuiTypeBase& type);
    void (*copy)(CGuiTypeBase& type, const CGuiTypeBase& ancestor);
};
struct SInheritedKeys {
    const SInheritedKey* rows = nullptr;
    size_t count = 0;
};
template <size_t N>
constexpr SInheritedKeys InheritedKeys(const SInheritedKey (&rows)[N]) {
    return SInheritedKeys{rows, N};
}

namespace guitype {

template <class>
struct SMemberOf;
template <class C, class M>
struct SMemberOf<M C::*> {
    using Class = C;
};

}  // namespace guitype

// The set rule of a pair that counts as set only when neither number is 0.
inline bool GuiPairSet(int32_t first, int32_t second) { return first != 0 && second != 0; }

// An inherited text: set when not empty.
template <auto Member>
constexpr SInheritedKey InheritedText() {
    using T = typename guitype::SMemberOf<decltype(Member)>::Class;
    return SInheritedKey{
        [](const CGuiTypeBase& type) { return !(static_cast<const T&>(type).*Member).empty(); },
        [](CGuiTypeBase& type, const CGuiTypeBase& ancestor) {
            static_cast<T&>(type).*Member = static_cast<const T&>(ancestor).*Member;
        }};
}

// An inherited pair of numbers (a position, a size), copied together; set as the kind's rule says.
template <auto First, auto Second, bool (*IsSet)(int32_t first, int32_t second)>
constexpr SInheritedKey InheritedPair() {
    using T = typename guitype::SMemberOf<decltype(First)>::Class;
    return SInheritedKey{[](const CGuiTypeBase& type) {
                             const T& self = static_cast<const T&>(type);
                             return IsSet(self.*First, self.*Second);
                         },
                         [](CGuiTypeBase& type, const CGuiTypeBase& ancestor) {
                             const T& from = static_cast<const T&>(ancestor);
                             static_cast<T&>(type).*First = from.*First;
                             static_cast<T&>(type).*Second = from.*Second;
                         }};
}

// A named, read-only definition from a ".gui" file from which any number of elements are made. It holds
// the name, the file it came from (and the line of its block, for messages), the two tooltip keys and
// the graphics object and GUI it makes elements for (either may be null for kinds that need none).
// Kinds with a `parent` key copy the inheritable keys they lack from the chain of their ancestors of
// the same kind when they are resolved (InheritFromParents).
class CGuiTypeBase : public CDefinitionReader {
public:
    CGuiTypeBase(CGraphics* graphics, CGui* gui);
    ~CGuiTypeBase() override;
    CGuiTypeBase(const CGuiTypeBase&) = delete;
    CGuiTypeBase& operator=(const CGuiTypeBase&) = delete;

    // The common keys: name, mrd_tooltip and mrd_tooltip_delayed (each the text database's own copy of
    // that localisation key, none when the tables lack it). Any other key's value is skipped whole,
    // so the statements of a braced block never leak into this type; such a block is logged.
    void ReadField(CParser& parser, int keyId) override;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // Called once for every registered type after all files are read, with the registry the type is
    // registered in (a nested type gets its parent type's registry of nested types).
    virtual void Resolve(const CGuiTypeRegistry& registry) = 0;
    // The value of the `parent` key, empty for kinds without one.
    virtual std::string GetParentName() const = 0;
    // The script run on a click; only the button type has one.
    virtual std::string GetLuaClick() const { return std::string(); }
    virtual bool IsIconType() const { return false; }

    // The file whose block made the type and the line where the block began (0: not from a file).
    const std::string& GetSourceFile() const { return m_sourceFile; }
    int32_t GetSourceLine() const { return m_sourceLine; }
    void SetSource(const std::string& file, int32_t line) {
        m_sourceFile = file;
        m_sourceLine = line;
    }
    // The localisation keys of the type's tooltip and delayed tooltip, or null.
    const char* GetTooltipKey() const { return m_tooltipKey; }
    const char* GetDelayedTooltipKey() const { return m_delayedTooltipKey; }

    CGraphics* GetGraphics() const { return m_graphics; }
    CGui* GetGui() const { return m_gui; }
    // The text context in which the type's texts are resolved (the GUI's, set by the factory).
    const CTextContext& GetTextContext() const { return m_textContext; }
    void SetTextContext(const CTextContext& context) { m_textContext = context; }
    // The text of a localisation key in the type's text context (empty for an empty key).
    std::string Localize(const std::string& key) const;

protected:
    // Parent inheritance: while some inheritable key is unset and the chain of `parent` names goes on,
    // copies every still unset key from the next ancestor found in the registry, so each key ends with
    // the nearest ancestor's set value. The walk stops at the first ancestor seen twice (a loop of any
    // length ends) or at the resolving type itself; a name the registry lacks or a type of another kind
    // is logged with this type's file and line and ends the chain. OnChainEnd runs when the chain ends
    // with keys still unset. A type whose keys are all set never looks its parent up.
    void InheritFromParents(const CGuiTypeRegistry& registry);
    // Reads a point block { x = .. y = .. } into x and y. The GUI keeps positions and sizes as 16-bit
    // values: a coordinate outside -32768..32767 is logged with file and line and leaves both unchanged.
    void ReadPoint(CParser& parser, int32_t& x, int32_t& y) const;
    // The keys the kind inherits (none: the kind has no inheritance).
    virtual SInheritedKeys GetInheritedKeys() const { return SInheritedKeys(); }
    // Called when the chain ended with keys unset: the kinds' defaults.
    virtual void OnChainEnd() {}

    std::string m_name;
    std::string m_sourceFile;
    int32_t m_sourceLine = 0;
    const char* m_tooltipKey = nullptr;
    const char* m_delayedTooltipKey = nullptr;
    CGraphics* m_graphics;
    CGui* m_gui;
    CTextContext m_textContext;

private:
    bool AllKeysSet() const;
    void SkipUnknownKey(CParser& parser);
};
