// CListBoxType: the keys of a list box definition, its inheritance and the list elements made from it.
#include "brennagardlib/gui/listboxtype.h"

#include <memory>

#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/recordfield.h"

// Reads a list box definition key by key, fills its gaps from parent types and builds list
// elements from the result. ReadField stores single values through the record table and number
// pairs through a key table. Resolve then inherits what was left unset, and CreateList copies the
// fields as they stand at that moment, so an element made before Resolve would miss the inherited
// values.
CListBoxType::CListBoxType(CGraphics* graphics, CGui* gui) : CGuiTypeBase(graphics, gui) {}

CListBoxType::~CListBoxType() = default;

SRecordTable CListBoxType::Table() {
    typedef CListBoxType L;
    static constexpr SRecordField FIELDS[] = {
        RecordField<&L::m_background>(TOKEN_BACKGROUND),
        RecordField<&L::m_scrollbarType>(TOKEN_SCROLLBAR_TYPE),
        RecordField<&L::m_orientation>(TOKEN_ORIENTATION),
        // `step` is another name of `spacing`: the later of the two wins.
        RecordField<&L::m_spacing>(TOKEN_SPACING),
        RecordField<&L::m_spacing>(TOKEN_STEP),
        RecordField<&L::m_horizontal>(TOKEN_HORIZONTAL),
        RecordField<&L::m_priority>(TOKEN_PRIORITY),
        RecordField<&L::m_dropDown>(TOKEN_DROP_DOWN),
        RecordField<&L::m_heading>(TOKEN_HEADING),
        RecordField<&L::m_memberName>(TOKEN_MEMBERNAME),
        RecordField<&L::m_alwaysTransparent>(TOKEN_ALLWAYSTRANSPARENT),
        RecordField<&L::m_parent>(TOKEN_PARENT),
    };
    return RecordTable(FIELDS);
}

void CListBoxType::ReadField(CParser& parser, int keyId) {
    // Keys that fill one field are tried first; only a key the record table does not take reaches
    // the pairs below.
    if (ReadRecordField(parser, keyId, *this, RecordIndexOf<CListBoxType>())) return;
    using L = CListBoxType;
    using P = CParser;
    // Built on the first call and shared by all list box types, so the handlers get the object and
    // parser as arguments. The last entry hands any other key to the base; the call names the
    // class because a plain virtual call would come back here without end.
    static const CKeyTable<CListBoxType> KEYS(
        {{TOKEN_POSITION, KEY_ANY, [](L& l, P& p) { l.ReadPoint(p, l.m_x, l.m_y); }},
         {TOKEN_SIZE, KEY_ANY, [](L& l, P& p) { l.ReadPoint(p, l.m_width, l.m_height); }},
         {TOKEN_BORDER_SIZE, KEY_ANY, [](L& l, P& p) { l.ReadPoint(p, l.m_borderX, l.m_borderY); }},
         {TOKEN_OFFSET, KEY_ANY, [](L& l, P& p) { l.ReadPoint(p, l.m_offsetX, l.m_offsetY); }}},
        {KEY_ANY, [](L& l, P& p) { l.CGuiTypeBase::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CListBoxType::Resolve(const CGuiTypeRegistry& registry) { InheritFromParents(registry); }

SInheritedKeys CListBoxType::GetInheritedKeys() const {
    typedef CListBoxType L;
    // Only these four values inherit; offset, orientation, spacing and the rest stay the type's
    // own. A size of 200 x 0 counts as unset.
    static constexpr SInheritedKey KEYS[] = {
        InheritedText<&L::m_background>(),
        InheritedPair<&L::m_x, &L::m_y, &GuiPairSet>(),
        InheritedPair<&L::m_width, &L::m_height, &GuiPairSet>(),
        InheritedPair<&L::m_borderX, &L::m_borderY, &GuiPairSet>(),
    };
    return InheritedKeys(KEYS);
}

uint32_t CListBoxType::GetPositionPacked() const { return PackGuiPoint(m_x, m_y); }
uint32_t CListBoxType::GetSizePacked() const { return PackGuiPoint(m_width, m_height); }
uint32_t CListBoxType::GetBorderSizePacked() const { return PackGuiPoint(m_borderX, m_borderY); }

std::unique_ptr<CListBoxElement> CListBoxType::CreateList(CGraphics* graphics, CGui* gui) {
    // Spacing, direction and bar offset have no place here; the element is handed the type itself
    // along with the placement.
    SListPlacement placement;
    placement.m_background = m_background;
    placement.m_position = GetPositionPacked();
    placement.m_size = GetSizePacked();
    placement.m_scrollbarType = m_scrollbarType;
    placement.m_borderSize = GetBorderSizePacked();
    placement.m_orientation = GetOrientation();
    return std::make_unique<CListBoxElement>(this, graphics, gui, placement);
}
