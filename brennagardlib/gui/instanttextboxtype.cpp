// CInstantTextBoxType: the keys of an instant text box definition and the boxes made from it.
#include "brennagardlib/gui/instanttextboxtype.h"

#include <memory>

#include "brennagardlib/gui/guielement.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/token.h"

// Reads the keys of a light text box and makes boxes from the result. ReadField handles size,
// format and cursor behaviour itself and leaves other keys to the text type it derives from.
// CreateInstantTextBox gathers both sets of values into a placement, so a box starts from what was
// read before that call.
CInstantTextBoxType::CInstantTextBoxType(CGraphics* graphics, CGui* gui) : CGuiTextType(graphics, gui) {}

CInstantTextBoxType::~CInstantTextBoxType() = default;

void CInstantTextBoxType::ReadField(CParser& parser, int keyId) {
    using T = CInstantTextBoxType;
    using P = CParser;
    // Built once, at the first call, and shared by all objects of this type; the handlers
    // therefore capture nothing and get the object as an argument.
    static const CKeyTable<CInstantTextBoxType> KEYS(
        {{TOKEN_MAX_WIDTH, KEY_VALUE, [](T& t, P& p) { p.ReadUShort(t.m_maxWidth); }},
         {TOKEN_MAX_HEIGHT, KEY_VALUE, [](T& t, P& p) { p.ReadUShort(t.m_maxHeight); }},
         {TOKEN_FIXEDSIZE, KEY_VALUE, [](T& t, P& p) { p.ReadBool(t.m_fixedSize); }},
         {TOKEN_ALLWAYSTRANSPARENT, KEY_VALUE, [](T& t, P& p) { p.ReadBool(t.m_alwaysTransparent); }},
         {TOKEN_FORMAT, KEY_VALUE, [](T& t, P& p) { ReadGuiTextFormat(p, t.m_format, true); }}},
        {KEY_ANY, [](T& t, P& p) { t.CGuiTextType::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

std::unique_ptr<CInstantTextBox> CInstantTextBoxType::CreateInstantTextBox(CGui* gui, CSceneObject* parent,
                                                                           int32_t referenceWidth,
                                                                           int32_t referenceHeight) {
    SGuiTextBoxPlacement placement;
    // Position and border each travel as two coordinates packed into one number; the maximum sizes
    // stay separate.
    placement.position = PackGuiPoint(m_x, m_y);
    placement.maxWidth = m_maxWidth;
    placement.maxHeight = m_maxHeight;
    placement.borderSize = PackGuiPoint(m_borderX, m_borderY);
    placement.format = m_format;
    placement.orientation = m_orientation;
    placement.referenceWidth = referenceWidth;
    placement.referenceHeight = referenceHeight;
    placement.fixedSize = m_fixedSize;
    placement.clickThrough = m_alwaysTransparent;
    // The caller owns the new box; nothing here adds it to the GUI.
    return std::make_unique<CInstantTextBox>(this, m_graphics, gui, parent, m_text, m_font, placement);
}
