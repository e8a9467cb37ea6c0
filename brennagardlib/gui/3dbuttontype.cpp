// C3DButtonType: the keys of a 3D button definition, its inheritance and its tooltip defaults.
#include "brennagardlib/gui/3dbuttontype.h"

#include "brennagardlib/gui/buttontype.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/recordfield.h"

namespace {

// A position counts as set when neither coordinate is negative.
bool PositionSet(int32_t x, int32_t y) { return x >= 0 && y >= 0; }

}  // namespace

C3DButtonType::C3DButtonType(CGraphics* graphics, CGui* gui) : CGuiTypeBase(graphics, gui) {}

C3DButtonType::~C3DButtonType() = default;

// These keys each fill one member and are tried first by ReadField. The two positions are absent
// because they fill several numbers each and need their own readers.
SRecordTable C3DButtonType::Table() {
    typedef C3DButtonType B;
    static constexpr SRecordField FIELDS[] = {
        RecordField<&B::m_mesh>(TOKEN_BUTTON_MESH),
        RecordField<&B::m_textureFile>(TOKEN_TEXTURE_FILE),
        RecordField<&B::m_buttonText>(TOKEN_BUTTON_TEXT),
        RecordField<&B::m_font>(TOKEN_BUTTON_FONT),
        RecordField<&B::m_tooltipBox>(TOKEN_TOOLTIP),
        RecordField<&B::m_tooltipText>(TOKEN_TOOLTIP_TEXT),
        RecordField<&B::m_delayedTooltipText>(TOKEN_DELAYED_TOOLTIP_TEXT),
        RecordField<&B::m_parent>(TOKEN_PARENT),
    };
    return RecordTable(FIELDS);
}

// A key is looked up in the record table, then among the points, and what neither knows goes to
// the base class. That last call names the base explicitly, since a virtual call would come back
// here without end.
void C3DButtonType::ReadField(CParser& parser, int keyId) {
    if (ReadRecordField(parser, keyId, *this, RecordIndexOf<C3DButtonType>())) return;
    using B = C3DButtonType;
    using P = CParser;
    // The points.
    static const CKeyTable<C3DButtonType> KEYS(
        {{TOKEN_POSITION, KEY_ANY, [](B& b, P& p) { b.ReadPoint(p, b.m_x, b.m_y); }},
         // A word that begins with a digit is read as a number, not as its keyword: found by its text.
         {"3dposition", KEY_ANY, [](B& b, P& p) { p.ReadFloat3(b.m_position3D); }}},
        {KEY_ANY, [](B& b, P& p) { b.CGuiTypeBase::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

// The base does the walk; this class supplies the keys through GetInheritedKeys and the final
// defaults through OnChainEnd.
void C3DButtonType::Resolve(const CGuiTypeRegistry& registry) { InheritFromParents(registry); }

// The coordinates are judged as a pair: (-1, 40) counts as unset although its y alone would be
// valid.
SInheritedKeys C3DButtonType::GetInheritedKeys() const {
    typedef C3DButtonType B;
    static constexpr SInheritedKey KEYS[] = {
        InheritedText<&B::m_mesh>(),
        InheritedPair<&B::m_x, &B::m_y, &PositionSet>(),
        InheritedText<&B::m_buttonText>(),
        InheritedText<&B::m_font>(),
        InheritedText<&B::m_tooltipBox>(),
        InheritedText<&B::m_tooltipText>(),
        InheritedText<&B::m_delayedTooltipText>(),
        InheritedText<&B::m_parent>(),
    };
    return InheritedKeys(KEYS);
}

// Each value is filled on its own, so one that was read or inherited stays. "NOTOOLTIP" is the
// name for which CButtonTooltip makes no box.
void C3DButtonType::OnChainEnd() {
    if (m_tooltipBox.empty()) m_tooltipBox = "NOTOOLTIP";
    if (m_tooltipText.empty()) m_tooltipText = CButtonType::DEFAULT_TOOLTIP_TEXT;
    if (m_delayedTooltipText.empty()) m_delayedTooltipText = CButtonType::DEFAULT_DELAYED_TOOLTIP_TEXT;
}
