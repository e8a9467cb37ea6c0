// C3DButtonType: the keys of a 3D button definition, its inheritance and its tooltip defaults.
#include "brennagardlib/gui/3dbuttontype.h"

#include "brennagardlib/gui/buttontype.h"
#include "brennagardlib/script/keytable.h"

namespace {

// The inheritable keys, in the order of IsKeySet and CopyKey.
enum E3DButtonKey {
    KEY_MESH,
    KEY_POSITION,
    KEY_TEXT,
    KEY_FONT,
    KEY_TOOLTIP,
    KEY_TOOLTIP_TEXT,
    KEY_DELAYED,
    KEY_PARENT
};

}  // namespace

C3DButtonType::C3DButtonType(CGraphics* graphics, CGui* gui) : CGuiTypeBase(graphics, gui) {}

C3DButtonType::~C3DButtonType() = default;

void C3DButtonType::ReadField(CParser& parser, int keyId) {
    using B = C3DButtonType;
    using P = CParser;
    static const CKeyTable<C3DButtonType> KEYS(
        {{TOKEN_BUTTON_MESH, KEY_VALUE, [](B& b, P& p) { p.ReadString(b.m_mesh); }},
         {TOKEN_TEXTURE_FILE, KEY_VALUE, [](B& b, P& p) { p.ReadString(b.m_textureFile); }},
         {TOKEN_POSITION, KEY_ANY, [](B& b, P& p) { b.ReadPoint(p, b.m_x, b.m_y); }},
         // A word that begins with a digit is read as a number, not as its keyword: found by its text.
         {"3dposition", KEY_ANY, [](B& b, P& p) { p.ReadFloat3(b.m_position3D); }},
         {TOKEN_BUTTON_TEXT, KEY_VALUE, [](B& b, P& p) { p.ReadString(b.m_buttonText); }},
         {TOKEN_BUTTON_FONT, KEY_VALUE, [](B& b, P& p) { p.ReadString(b.m_font); }},
         {TOKEN_TOOLTIP, KEY_VALUE, [](B& b, P& p) { p.ReadString(b.m_tooltipBox); }},
         {TOKEN_TOOLTIP_TEXT, KEY_VALUE, [](B& b, P& p) { p.ReadString(b.m_tooltipText); }},
         {TOKEN_DELAYED_TOOLTIP_TEXT, KEY_VALUE, [](B& b, P& p) { p.ReadString(b.m_delayedTooltipText); }},
         {TOKEN_PARENT, KEY_VALUE, [](B& b, P& p) { p.ReadString(b.m_parent); }}},
        {KEY_ANY, [](B& b, P& p) { b.CGuiTypeBase::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void C3DButtonType::Resolve(const CGuiTypeRegistry& registry) { InheritFromParents(registry); }

bool C3DButtonType::IsKeySet(int key) const {
    switch (key) {
        case KEY_MESH:
            return !m_mesh.empty();
        case KEY_POSITION:
            return m_x >= 0 && m_y >= 0;
        case KEY_TEXT:
            return !m_buttonText.empty();
        case KEY_FONT:
            return !m_font.empty();
        case KEY_TOOLTIP:
            return !m_tooltipBox.empty();
        case KEY_TOOLTIP_TEXT:
            return !m_tooltipText.empty();
        case KEY_DELAYED:
            return !m_delayedTooltipText.empty();
        default:
            return !m_parent.empty();
    }
}

void C3DButtonType::CopyKey(int key, const CGuiTypeBase& ancestor) {
    const C3DButtonType& from = static_cast<const C3DButtonType&>(ancestor);
    switch (key) {
        case KEY_MESH:
            m_mesh = from.m_mesh;
            break;
        case KEY_POSITION:
            m_x = from.m_x;
            m_y = from.m_y;
            break;
        case KEY_TEXT:
            m_buttonText = from.m_buttonText;
            break;
        case KEY_FONT:
            m_font = from.m_font;
            break;
        case KEY_TOOLTIP:
            m_tooltipBox = from.m_tooltipBox;
            break;
        case KEY_TOOLTIP_TEXT:
            m_tooltipText = from.m_tooltipText;
            break;
        case KEY_DELAYED:
            m_delayedTooltipText = from.m_delayedTooltipText;
            break;
        default:
            m_parent = from.m_parent;
            break;
    }
}

void C3DButtonType::OnChainEnd() {
    if (m_tooltipBox.empty()) m_tooltipBox = "NOTOOLTIP";
    if (m_tooltipText.empty()) m_tooltipText = CButtonType::DEFAULT_TOOLTIP_TEXT;
    if (m_delayedTooltipText.empty()) m_delayedTooltipText = CButtonType::DEFAULT_DELAYED_TOOLTIP_TEXT;
}
