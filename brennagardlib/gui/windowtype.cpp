// CWindowType: the window's keys, its nested definitions, their lookup and the window's resolve.
#include "brennagardlib/gui/windowtype.h"

#include <memory>
#include <utility>

#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/gui/buttontype.h"
#include "brennagardlib/gui/guityperegistry.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/recordfield.h"

namespace {

// Reads a window definition from script, with the button, text box and other definitions nested in
// it, and prepares it for the elements made from it. ReadField takes each key in turn; a nested
// block goes through ReadChild into the window's own registry, and its name into the lists by kind
// and by stacking order. Resolve runs after reading: it resolves the nested types, inherits
// missing keys and finds the parent window type. The lookups by name and kind depend on that last
// step, because they fall back to the parent's registry when the own one has no match.
const char* const SOURCE = "windowtype";

// A position or size counts as set when neither number is 0.
}  // namespace

// Each window type owns a registry of its own for nested definitions, so two windows may use the
// same child name without a clash.
CWindowType::CWindowType(CGraphics* graphics, CGui* gui)
    : CGuiTypeBase(graphics, gui), m_children(new CGuiTypeRegistry(graphics, gui)) {}

// Defined here because destroying the unique_ptr needs the complete CGuiTypeRegistry, which the
// header only holds by pointer.
CWindowType::~CWindowType() = default;

SRecordTable CWindowType::Table() {
    typedef CWindowType W;
    // Static storage keeps the rows alive after the call, for a table that refers to them.
    static constexpr SRecordField FIELDS[] = {
        RecordField<&W::m_parent>(TOKEN_PARENT),
        RecordField<&W::m_background>(TOKEN_BACKGROUND),
        RecordField<&W::m_priority>(TOKEN_PRIORITY),
        RecordField<&W::m_moveable>(TOKEN_MOVEABLE),
        RecordField<&W::m_verticalScrollbar>(TOKEN_VERTICAL_SCROLLBAR),
        RecordField<&W::m_horizontalScrollbar>(TOKEN_HORIZONTAL_SCROLLBAR),
        RecordField<&W::m_horizontalBorder>(TOKEN_HORIZONTAL_BORDER),
        RecordField<&W::m_verticalBorder>(TOKEN_VERTICAL_BORDER),
        RecordField<&W::m_fullScreen>(TOKEN_FULL_SCREEN),
        RecordField<&W::m_clickToFront>(TOKEN_CLICK_TO_FRONT),
        RecordField<&W::m_upSound>(TOKEN_UPSOUND),
        RecordField<&W::m_downSound>(TOKEN_DOWNSOUND),
    };
    return RecordTable(FIELDS);
}

void CWindowType::ReadField(CParser& parser, int keyId) {
    // Keys from Table() are tried first; the key table below gets what is left, namely pairs, the
    // orientation word and nested blocks.
    if (ReadRecordField(parser, keyId, *this, RecordIndexOf<CWindowType>())) return;
    using W = CWindowType;
    using P = CParser;
    // Built on the first call and shared by all window types, so the handlers capture nothing and
    // get the window and parser as arguments. A key without a row falls through to the base class.
    static const CKeyTable<CWindowType> KEYS(
        {{TOKEN_POSITION, KEY_ANY, [](W& w, P& p) { w.ReadPoint(p, w.m_x, w.m_y); }},
         {TOKEN_SIZE, KEY_ANY, [](W& w, P& p) { w.ReadPoint(p, w.m_width, w.m_height); }},
         {TOKEN_ORIENTATION, KEY_VALUE,
          [](W& w, P& p) {
              std::string word;
              // When no string can be read, the orientation keeps its earlier value, at first
              // GUI_UPPER_LEFT.
              if (p.ReadString(word)) w.m_orientation = ParseOrientation(word);
          }},
         {TOKEN_GUI_BUTTON_TYPE, KEY_BLOCK,
          [](W& w, P& p) { w.ReadChild(p, p.GetKeyId(), GUI_CHILD_BUTTON); }},
         {TOKEN_MULTI_SPRITE_BUTTON_TYPE, KEY_BLOCK,
          [](W& w, P& p) { w.ReadChild(p, p.GetKeyId(), GUI_CHILD_MULTI_SPRITE_BUTTON); }},
         // A word that begins with a digit is read as a number, not as its keyword: found by its text.
         {"3dButtonType", KEY_BLOCK,
          [](W& w, P& p) { w.ReadChild(p, TOKEN_3D_BUTTON_TYPE, GUI_CHILD_3D_BUTTON); }},
         {TOKEN_TEXT_BOX_TYPE, KEY_BLOCK,
          [](W& w, P& p) { w.ReadChild(p, p.GetKeyId(), GUI_CHILD_TEXT_BOX); }},
         {TOKEN_INSTANT_TEXT_BOX_TYPE, KEY_BLOCK,
          [](W& w, P& p) { w.ReadChild(p, p.GetKeyId(), GUI_CHILD_INSTANT_TEXT_BOX); }},
         {TOKEN_SCROLLBAR_TYPE, KEY_BLOCK,
          [](W& w, P& p) { w.ReadChild(p, p.GetKeyId(), GUI_CHILD_SCROLLBAR); }},
         {TOKEN_EDIT_BOX_TYPE, KEY_BLOCK,
          [](W& w, P& p) { w.ReadChild(p, p.GetKeyId(), GUI_CHILD_EDIT_BOX); }},
         {TOKEN_ICON_TYPE, KEY_BLOCK, [](W& w, P& p) { w.ReadChild(p, p.GetKeyId(), GUI_CHILD_ICON); }},
         {TOKEN_CHECKBOX_TYPE, KEY_BLOCK,
          [](W& w, P& p) { w.ReadChild(p, p.GetKeyId(), GUI_CHILD_CHECKBOX); }},
         {TOKEN_WINDOW_TYPE, KEY_BLOCK, [](W& w, P& p) { w.ReadChild(p, p.GetKeyId(), GUI_CHILD_WINDOW); }},
         {TOKEN_LIST_BOX_TYPE, KEY_BLOCK,
          [](W& w, P& p) { w.ReadChild(p, p.GetKeyId(), GUI_CHILD_LIST_BOX); }},
         {TOKEN_THREE_DGUI_TYPE, KEY_BLOCK,
          [](W& w, P& p) { w.ReadChild(p, p.GetKeyId(), GUI_CHILD_3D_GUI); }},
         {TOKEN_OVERLAPPING_ELEMENTS_BOX_TYPE, KEY_BLOCK,
          [](W& w, P& p) { w.ReadChild(p, p.GetKeyId(), GUI_CHILD_OVERLAPPING_ELEMENTS_BOX); }}},
        {KEY_ANY, [](W& w, P& p) { w.CGuiTypeBase::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CWindowType::ReadChild(CParser& parser, int keyId, EGuiChildKind kind) {
    // The text context must be set before CreateType, so that the registry has it when it makes
    // the nested type.
    m_children->SetTextContext(m_textContext);
    std::unique_ptr<CGuiTypeBase> type = m_children->CreateType(parser, keyId);
    if (!type) return;  // a kind without a class yet: logged and skipped by the factory
    parser.ReadObject(*type);
    // Copied before the type is moved into the registry, since the name is still needed for the
    // lists below.
    const std::string name = type->GetName();
    m_children->Add(std::move(type));
    // A button named like the background (as read so far) is the background, no child of its own.
    const bool button = kind == GUI_CHILD_BUTTON || kind == GUI_CHILD_MULTI_SPRITE_BUTTON;
    // The definition is in the registry by now, so FindChildType can still find the background
    // although no list names it. The test sees only a background key that came earlier: a button
    // read before that key is listed as a normal child.
    if (button && name == m_background) return;
    m_childNames[kind].push_back(name);
    if (kind != GUI_CHILD_MULTI_SPRITE_BUTTON) m_allChildren.push_back(SGuiChild{kind, name});
}

CGuiTypeBase* CWindowType::GetChildType(const std::string& name) const { return m_children->Find(name); }

// Own definitions hide the parent's of the same name and kind. The fallback looks in the direct
// parent's registry only and does not go on to that type's own parent.
CGuiTypeBase* CWindowType::FindChildType(const std::string& name, int kind) const {
    if (CGuiTypeBase* const own = m_children->Find(name, kind)) return own;
    if (m_parentType) {
        if (CGuiTypeBase* const inherited = m_parentType->m_children->Find(name, kind)) return inherited;
    }
    Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
        << "Window type \"" << m_name << "\" has no nested definition \"" << name
        << "\" of its kind in file: \"" << m_sourceFile << "\" near line: " << m_sourceLine << std::endl;
    return nullptr;
}

// Asking for the button keyword is what allows the static_cast; a null result stays null.
CButtonType* CWindowType::FindChildButton(const std::string& name) const {
    return static_cast<CButtonType*>(FindChildType(name, TOKEN_GUI_BUTTON_TYPE));
}

CWindowType* CWindowType::FindChildWindow(const std::string& name) const {
    return static_cast<CWindowType*>(FindChildType(name, TOKEN_WINDOW_TYPE));
}

// The order matters: inheriting comes before the background check, because the background may
// itself be inherited, and m_parentType is set before it, because the background's definition may
// be nested in the parent.
void CWindowType::Resolve(const CGuiTypeRegistry& registry) {
    m_children->ResolveAll();
    InheritFromParents(registry);
    m_parentType = m_parent.empty()
                       ? nullptr
                       : static_cast<const CWindowType*>(registry.Find(m_parent, TOKEN_WINDOW_TYPE));
    // A window naming itself as parent would only have its own registry searched a second time.
    if (m_parentType == this) m_parentType = nullptr;
    // The window's background must be one of its nested buttons (or its parent's): FindChildType logs it.
    if (!m_background.empty()) FindChildType(m_background, TOKEN_GUI_BUTTON_TYPE);
    // Done last, so the screen size replaces a size that was read or inherited. Without graphics
    // the size stays as it was.
    if (m_fullScreen && m_graphics) m_graphics->GetResolution(m_width, m_height);
}

// Position and size are handled as pairs, so one number is not taken over without the other. Keys
// such as moveable, priority, orientation and the sounds are not in this list.
SInheritedKeys CWindowType::GetInheritedKeys() const {
    typedef CWindowType W;
    static constexpr SInheritedKey KEYS[] = {
        InheritedText<&W::m_horizontalBorder>(),
        InheritedText<&W::m_verticalBorder>(),
        InheritedText<&W::m_background>(),
        InheritedPair<&W::m_x, &W::m_y, &GuiPairSet>(),
        InheritedPair<&W::m_width, &W::m_height, &GuiPairSet>(),
    };
    return InheritedKeys(KEYS);
}
