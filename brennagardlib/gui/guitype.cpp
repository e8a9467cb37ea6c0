// CGuiTypeBase: the common keys, orientation words and the walk up the chain of parents.
#include "brennagardlib/gui/guitype.h"

#include <cstdint>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/gui/guityperegistry.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/textdatabase.h"

namespace {

// Reads the keys common to GUI definitions and fills gaps from parent types. Reading stores raw
// values; inheritance runs later, when the registry can find parents by name whatever the order of
// the files. A kind describes its inheritable keys as rows of two functions, "is set" and "copy",
// so one walk here serves different kinds. Bad input is logged and passed over, and the definition
// stays in use.
const char* const SOURCE = "guitype";

// The text database's own copy of the key in the value token, or null when the tables lack it.
const char* FindTooltipKey(CParser& parser) {
    std::string key;
    if (!parser.ReadString(key)) return nullptr;
    // The result points into the database's storage. The local string ends with this function, so
    // its own characters could not be kept.
    return CTextDatabase::GetInstance()->FindKey(key.c_str());
}

}  // namespace

int32_t ParseOrientation(const std::string& word) {
    // A word's index is its orientation number, so the order must match EGuiOrientation: CENTER_UP
    // stands at index 5. A new word also needs the loop's bound raised.
    static const char* const WORDS[] = {"UPPER_LEFT", "UPPER_RIGHT", "LOWER_LEFT", "LOWER_RIGHT",
                                        "CENTER",     "CENTER_UP",   "CENTER_DOWN"};
    for (int32_t i = 0; i < 7; ++i) {
        if (word == WORDS[i]) return i;
    }
    return GUI_UPPER_LEFT;
}

// The upper left and any unknown number keep the (0, 0) set first. CENTER in an area of 801x600
// gives (400, 300).
void GetOrientationAnchor(int32_t orientation, int32_t width, int32_t height, int32_t& x, int32_t& y) {
    x = 0;
    y = 0;
    switch (orientation) {
        case GUI_UPPER_RIGHT:
            x = width;
            break;
        case GUI_LOWER_LEFT:
            y = height;
            break;
        case GUI_LOWER_RIGHT:
            x = width;
            y = height;
            break;
        case GUI_CENTER:
            x = width / 2;
            y = height / 2;
            break;
        case GUI_CENTER_UP:
            x = width / 2;
            break;
        case GUI_CENTER_DOWN:
            x = width / 2;
            y = height;
            break;
        default:
            break;
    }
}

CGuiTypeBase::CGuiTypeBase(CGraphics* graphics, CGui* gui) : m_graphics(graphics), m_gui(gui) {}

CGuiTypeBase::~CGuiTypeBase() = default;

void CGuiTypeBase::ReadField(CParser& parser, int keyId) {
    // A tooltip key missing from the database stores null, which replaces a value read earlier.
    // Keys that a derived reader hands down and this table lacks end in SkipUnknownKey.
    static const CKeyTable<CGuiTypeBase> KEYS(
        {{TOKEN_NAME, KEY_VALUE, [](CGuiTypeBase& t, CParser& p) { p.ReadString(t.m_name); }},
         {TOKEN_MRD_TOOLTIP, KEY_VALUE,
          [](CGuiTypeBase& t, CParser& p) { t.m_tooltipKey = FindTooltipKey(p); }},
         {TOKEN_MRD_TOOLTIP_DELAYED, KEY_VALUE,
          [](CGuiTypeBase& t, CParser& p) { t.m_delayedTooltipKey = FindTooltipKey(p); }}},
        {KEY_ANY, &CGuiTypeBase::SkipUnknownKey});
    KEYS.Dispatch(*this, parser, keyId);
}

void CGuiTypeBase::SkipUnknownKey(CParser& parser) {
    // A key no reader of the type knows is passed over without a message, but its value is skipped
    // whole: the statements of a block must not be read as keys of this type. Such a block is logged,
    // since it is more likely a misplaced definition than a key of another version.
    if (parser.IsValueBlock()) {
        const CToken& key = parser.GetKeyToken();
        // The token gives its text with a length, so the string is built from both and does not
        // rely on a terminator.
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Skipped unknown block \"" << std::string(key.GetText(), static_cast<size_t>(key.GetLength()))
            << "\" in GUI type \"" << m_name << "\" in file: \"" << parser.GetFileName()
            << "\" near line: " << parser.GetLineNumber() << std::endl;
    }
    parser.SkipValue();
}

void CGuiTypeBase::ReadPoint(CParser& parser, int32_t& x, int32_t& y) const {
    // Read into locals, so a failed or rejected read leaves the caller's values as they were.
    int32_t readX = 0;
    int32_t readY = 0;
    if (!parser.ReadIntPoint(readX, readY)) return;
    const auto fits = [](int32_t value) { return value >= INT16_MIN && value <= INT16_MAX; };
    // One bad coordinate rejects the pair: for (40000, 10) the 10 is dropped too. Packed into 16
    // signed bits, 40000 would come back as -25536.
    if (!fits(readX) || !fits(readY)) {
        const CToken& key = parser.GetKeyToken();
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Skipped " << std::string(key.GetText(), static_cast<size_t>(key.GetLength())) << " (" << readX
            << ", " << readY << ") beyond 16 bits in GUI type \"" << m_name << "\" in file: \""
            << parser.GetFileName() << "\" near line: " << parser.GetLineNumber() << std::endl;
        return;
    }
    x = readX;
    y = readY;
}

std::string CGuiTypeBase::Localize(const std::string& key) const {
    if (key.empty()) return std::string();
    return ResolveTextKey(key, m_textContext);
}

bool CGuiTypeBase::AllKeysSet() const {
    const SInheritedKeys keys = GetInheritedKeys();
    // A kind without rows counts as complete, so InheritFromParents returns at once for it.
    for (size_t key = 0; key < keys.count; ++key) {
        if (!keys.rows[key].isSet(*this)) return false;
    }
    return true;
}

void CGuiTypeBase::InheritFromParents(const CGuiTypeRegistry& registry) {
    std::string parentName = GetParentName();
    // This return also skips OnChainEnd, so a type without a parent gets no defaults from here.
    if (parentName.empty() || AllKeysSet()) return;
    // The type itself is the first entry, so a type that names itself, or a loop that leads back
    // to it, ends the walk.
    std::vector<const CGuiTypeBase*> visited{this};
    while (!parentName.empty()) {
        const CGuiTypeBase* const ancestor = registry.Find(parentName);
        // The kind must match before anything is copied, because the rows cast both types to the
        // kind's own class without a check.
        if (!ancestor || ancestor->GetTypeToken() != GetTypeToken()) {
            Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
                << "GUI type \"" << m_name << "\" names "
                << (ancestor ? "a parent of another kind" : "an unknown parent") << " \"" << parentName
                << "\" in file: \"" << m_sourceFile << "\" near line: " << m_sourceLine << std::endl;
            break;
        }
        bool seen = false;
        for (const CGuiTypeBase* type : visited) seen = seen || type == ancestor;
        if (seen) break;  // a loop of parents: every type on it has been copied from once
        visited.push_back(ancestor);
        const SInheritedKeys keys = GetInheritedKeys();
        for (size_t key = 0; key < keys.count; ++key) {
            // If the parent sets only the font and the grandparent both font and size, the font
            // comes from the parent and the size from the grandparent. Copying a value the
            // ancestor lacks does no harm: the key still counts as unset and the next ancestor can
            // fill it.
            if (!keys.rows[key].isSet(*this)) keys.rows[key].copy(*this, *ancestor);
        }
        if (AllKeysSet()) return;
        // The walk follows each ancestor's own parent name, so the result does not depend on
        // whether that ancestor was resolved before.
        parentName = ancestor->GetParentName();
    }
    // Reached by a broken link, a loop or the end of the chain, with at least one key still unset.
    OnChainEnd();
}
