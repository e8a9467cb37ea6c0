// CDropDownMenuType: the keys of a drop-down definition and its inheritance.
#include "brennagardlib/gui/dropdownmenutype.h"

#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/recordfield.h"

// Fills a drop-down definition from its script keys and then settles what it inherits. ReadField
// offers each key first to the record built from Table, then to the position handler, and last to
// the base class. Resolve has to run after reading, because the orientation word becomes a number
// only there.
SRecordTable CDropDownMenuType::Table() {
    typedef CDropDownMenuType D;
    static constexpr SRecordField FIELDS[] = {
        RecordField<&D::m_dropDown>(TOKEN_DROP_DOWN), RecordField<&D::m_heading>(TOKEN_HEADING),
        RecordField<&D::m_priority>(TOKEN_PRIORITY),  RecordField<&D::m_orientation>(TOKEN_ORIENTATION),
        RecordField<&D::m_parent>(TOKEN_PARENT),
    };
    return RecordTable(FIELDS);
}

void CDropDownMenuType::ReadField(CParser& parser, int keyId) {
    if (ReadRecordField(parser, keyId, *this, RecordIndexOf<CDropDownMenuType>())) return;
    using D = CDropDownMenuType;
    using P = CParser;
    static const CKeyTable<CDropDownMenuType> KEYS(
        {{TOKEN_POSITION, KEY_ANY, [](D& d, P& p) { d.ReadPoint(p, d.m_x, d.m_y); }}},
        {KEY_ANY, [](D& d, P& p) { d.CGuiTypeBase::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CDropDownMenuType::Resolve(const CGuiTypeRegistry& registry) {
    InheritFromParents(registry);
    m_orientationNumber = ParseOrientation(m_orientation);
}

// Tells InheritFromParents what a parent may fill. The orientation word is not listed, so the one
// Resolve converts is the definition's own or the default.
SInheritedKeys CDropDownMenuType::GetInheritedKeys() const {
    typedef CDropDownMenuType D;
    static constexpr SInheritedKey KEYS[] = {
        InheritedText<&D::m_background>(),
        InheritedPair<&D::m_x, &D::m_y, &GuiPairSet>(),
        InheritedPair<&D::m_width, &D::m_height, &GuiPairSet>(),
    };
    return InheritedKeys(KEYS);
}
