// CButtonType: the keys of a button definition, its inheritance and its tooltip defaults.
#include "brennagardlib/gui/buttontype.h"

#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/recordfield.h"

CButtonType::CButtonType(CGraphics* graphics, CGui* gui) : CGuiTypeBase(graphics, gui) {}

CButtonType::~CButtonType() = default;

SRecordTable CButtonType::Table() {
    typedef CButtonType B;
    static constexpr SRecordField FIELDS[] = {
        // Two names of the sprite, and two of the font.
        RecordField<&B::m_sprite>(TOKEN_SPRITE_TYPE),
        RecordField<&B::m_sprite>(TOKEN_QUAD_TEXTURE_SPRITE),
        RecordField<&B::m_upSprite>(TOKEN_UP_SPRITE),
        RecordField<&B::m_downSprite>(TOKEN_DOWN_SPRITE),
        RecordField<&B::m_overSprite>(TOKEN_OVER_SPRITE),
        RecordField<&B::m_disableSprite>(TOKEN_DISSABLE_SPRITE),
        RecordField<&B::m_orientationWord>(TOKEN_ORIENTATION),
        RecordField<&B::m_rotation>(TOKEN_ROTATION),
        RecordField<&B::m_scale>(TOKEN_SCALE),
        RecordField<&B::m_font>(TOKEN_BUTTON_FONT),
        RecordField<&B::m_font>(TOKEN_ORIGO),
        RecordField<&B::m_tooltipBox>(TOKEN_TOOLTIP),
        RecordField<&B::m_tooltipText>(TOKEN_TOOLTIP_TEXT),
        RecordField<&B::m_delayedTooltipText>(TOKEN_DELAYED_TOOLTIP_TEXT),
        RecordField<&B::m_parent>(TOKEN_PARENT),
        RecordField<&B::m_upSound>(TOKEN_UPSOUND),
        RecordField<&B::m_downSound>(TOKEN_DOWNSOUND),
        RecordField<&B::m_overSound>(TOKEN_OVERSOUND),
        RecordField<&B::m_clickSound>(TOKEN_CLICKSOUND),
        RecordField<&B::m_shortcut>(TOKEN_SHORTCUT),
        RecordField<&B::m_luaClick>(TOKEN_LUA_CLICK),
    };
    return RecordTable(FIELDS);
}

void CButtonType::ReadField(CParser& parser, int keyId) {
    if (ReadRecordField(parser, keyId, *this, RecordIndexOf<CButtonType>())) return;
    using B = CButtonType;
    using P = CParser;
    // The values converted on their way.
    static const CKeyTable<CButtonType> KEYS(
        {{TOKEN_POSITION, KEY_ANY, [](B& b, P& p) { b.ReadPoint(p, b.m_x, b.m_y); }},
         {TOKEN_SIZE, KEY_ANY, [](B& b, P& p) { b.ReadPoint(p, b.m_width, b.m_height); }},
         {TOKEN_BORDER_SIZE, KEY_ANY, [](B& b, P& p) { b.ReadPoint(p, b.m_borderWidth, b.m_borderHeight); }},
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
         {TOKEN_BUTTON_TEXT, KEY_VALUE,
          [](B& b, P& p) {
              // The label is kept in the language of the read: reading the files again changes it.
              std::string key;
              if (p.ReadString(key)) b.m_buttonText = b.Localize(key);
          }}},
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
