// CButtonType: the keys of a button definition, its inheritance and its tooltip defaults.
#include "brennagardlib/gui/buttontype.h"

#include "brennagardlib/script/keytable.h"

CButtonType::CButtonType(CGraphics* graphics, CGui* gui) : CGuiTypeBase(graphics, gui) {}

CButtonType::~CButtonType() = default;

void CButtonType::ReadField(CParser& parser, int keyId) {
    using B = CButtonType;
    using P = CParser;
    static const CKeyTable<CButtonType> KEYS(
        {{TOKEN_SPRITE_TYPE, KEY_VALUE, [](B& b, P& p) { p.ReadString(b.m_sprite); }},
         {TOKEN_QUAD_TEXTURE_SPRITE, KEY_VALUE, [](B& b, P& p) { p.ReadString(b.m_sprite); }},
         {TOKEN_UP_SPRITE, KEY_VALUE, [](B& b, P& p) { p.ReadString(b.m_upSprite); }},
         {TOKEN_DOWN_SPRITE, KEY_VALUE, [](B& b, P& p) { p.ReadString(b.m_downSprite); }},
         {TOKEN_OVER_SPRITE, KEY_VALUE, [](B& b, P& p) { p.ReadString(b.m_overSprite); }},
         {TOKEN_DISSABLE_SPRITE, KEY_VALUE, [](B& b, P& p) { p.ReadString(b.m_disableSprite); }},
         {TOKEN_POSITION, KEY_ANY, [](B& b, P& p) { b.ReadPoint(p, b.m_x, b.m_y); }},
         {TOKEN_SIZE, KEY_ANY, [](B& b, P& p) { b.ReadPoint(p, b.m_width, b.m_height); }},
         {TOKEN_BORDER_SIZE, KEY_ANY, [](B& b, P& p) { b.ReadPoint(p, b.m_borderWidth, b.m_borderHeight); }},
         {TOKEN_ORIENTATION, KEY_VALUE, [](B& b, P& p) { p.ReadString(b.m_orientationWord); }},
         {TOKEN_FORMAT, KEY_VALUE,
          [](B& b, P& p) {
              // Only the three words count; any other leaves the format as it was.
              const CToken& value = p.GetValueToken();
              if (value.Is(TOKEN_CENTRE)) {
                  b.m_format = GUI_FORMAT_CENTRE;
              } else if (value.Is(TOKEN_RIGHT)) {
                  b.m_format = GUI_FORMAT_RIGHT;
              } else if (value.Is(TOKEN_LEFT)) {
                  b.m_format = GUI_FORMAT_LEFT;
              }
          }},
         {TOKEN_ROTATION, KEY_VALUE, [](B& b, P& p) { p.ReadFloat(b.m_rotation); }},
         {TOKEN_SCALE, KEY_VALUE, [](B& b, P& p) { p.ReadFloat(b.m_scale); }},
         {TOKEN_BUTTON_FONT, KEY_VALUE, [](B& b, P& p) { p.ReadString(b.m_font); }},
         {TOKEN_ORIGO, KEY_VALUE, [](B& b, P& p) { p.ReadString(b.m_font); }},
         {TOKEN_BUTTON_TEXT, KEY_VALUE,
          [](B& b, P& p) {
              // The label is kept in the language of the read: reading the files again changes it.
              std::string key;
              if (p.ReadString(key)) b.m_buttonText = b.Localize(key);
          }},
         {TOKEN_TOOLTIP, KEY_VALUE, [](B& b, P& p) { p.ReadString(b.m_tooltipBox); }},
         {TOKEN_TOOLTIP_TEXT, KEY_VALUE, [](B& b, P& p) { p.ReadString(b.m_tooltipText); }},
         {TOKEN_DELAYED_TOOLTIP_TEXT, KEY_VALUE, [](B& b, P& p) { p.ReadString(b.m_delayedTooltipText); }},
         {TOKEN_PARENT, KEY_VALUE, [](B& b, P& p) { p.ReadString(b.m_parent); }},
         {TOKEN_UPSOUND, KEY_VALUE, [](B& b, P& p) { p.ReadString(b.m_upSound); }},
         {TOKEN_DOWNSOUND, KEY_VALUE, [](B& b, P& p) { p.ReadString(b.m_downSound); }},
         {TOKEN_OVERSOUND, KEY_VALUE, [](B& b, P& p) { p.ReadString(b.m_overSound); }},
         {TOKEN_CLICKSOUND, KEY_VALUE, [](B& b, P& p) { p.ReadString(b.m_clickSound); }},
         {TOKEN_SHORTCUT, KEY_VALUE, [](B& b, P& p) { p.ReadString(b.m_shortcut); }},
         {TOKEN_LUA_CLICK, KEY_VALUE, [](B& b, P& p) { p.ReadString(b.m_luaClick); }}},
        {KEY_ANY, [](B& b, P& p) { b.CGuiTypeBase::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CButtonType::Resolve(const CGuiTypeRegistry& registry) {
    InheritFromParents(registry);
    m_orientation = ParseOrientation(m_orientationWord);
}

SInheritedKeys CButtonType::GetInheritedKeys() const {
    // `parent` is always set when the walk runs and the position always counts as set, so neither
    // takes part.
    static constexpr SInheritedKey KEYS[] = {
        InheritedText<&CButtonType::m_sprite>(),
        InheritedText<&CButtonType::m_tooltipText>(),
        InheritedText<&CButtonType::m_delayedTooltipText>(),
    };
    return InheritedKeys(KEYS);
}

void CButtonType::OnChainEnd() {
    if (m_tooltipText.empty()) m_tooltipText = DEFAULT_TOOLTIP_TEXT;
    if (m_delayedTooltipText.empty()) m_delayedTooltipText = DEFAULT_DELAYED_TOOLTIP_TEXT;
}
