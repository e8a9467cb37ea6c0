// CEditBoxType: the keys of an edit box definition.
#include "brennagardlib/gui/editboxtype.h"

#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/token.h"

// Reads an edit box definition: the size goes to a handler of its own and other keys fall through
// to CGuiTextType, so a key the box should treat differently needs its own entry in the table.
CEditBoxType::CEditBoxType(CGraphics* graphics, CGui* gui) : CGuiTextType(graphics, gui) {}

CEditBoxType::~CEditBoxType() = default;

void CEditBoxType::ReadField(CParser& parser, int keyId) {
    using T = CEditBoxType;
    using P = CParser;
    static const CKeyTable<CEditBoxType> KEYS(
        {{TOKEN_SIZE, KEY_ANY, [](T& t, P& p) { t.ReadPoint(p, t.m_width, t.m_height); }}},
        {KEY_ANY, [](T& t, P& p) { t.CGuiTextType::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}
