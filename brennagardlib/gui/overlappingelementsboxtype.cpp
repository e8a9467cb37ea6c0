// COverlappingElementsBoxType: the keys of an overlapping row's definition.
#include "brennagardlib/gui/overlappingelementsboxtype.h"

#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/recordfield.h"

// Reads a row's definition in two stages. ReadField first offers each key to the record table,
// which fills spacing, first-on-top and parent directly, then passes what is left to a key table
// whose handlers parse position, size, orientation and format. Keys that neither handles go on to
// CGuiTypeBase.
SRecordTable COverlappingElementsBoxType::Table() {
    typedef COverlappingElementsBoxType O;
    static constexpr SRecordField FIELDS[] = {
        RecordField<&O::m_spacing>(TOKEN_SPACING),
        RecordField<&O::m_firstOnTop>(TOKEN_FIRST_ON_TOP),
        RecordField<&O::m_parent>(TOKEN_PARENT),
    };
    return RecordTable(FIELDS);
}

void COverlappingElementsBoxType::ReadField(CParser& parser, int keyId) {
    if (ReadRecordField(parser, keyId, *this, RecordIndexOf<COverlappingElementsBoxType>())) return;
    using O = COverlappingElementsBoxType;
    using P = CParser;
    // Built on the first call and shared by every instance, so the handlers capture nothing and
    // get the object and parser as arguments.
    static const CKeyTable<COverlappingElementsBoxType> KEYS(
        {{TOKEN_POSITION, KEY_ANY, [](O& o, P& p) { o.ReadPoint(p, o.m_x, o.m_y); }},
         {TOKEN_SIZE, KEY_ANY, [](O& o, P& p) { o.ReadPoint(p, o.m_width, o.m_height); }},
         {TOKEN_ORIENTATION, KEY_VALUE,
          [](O& o, P& p) {
              std::string word;
              // If no string can be read, the orientation keeps its earlier value, GUI_UPPER_LEFT
              // at first.
              if (p.ReadString(word)) o.m_orientation = ParseOrientation(word);
          }},
         // Both spellings of centre; any other word leaves the format as it was.
         {TOKEN_FORMAT, KEY_VALUE,
          [](O& o, P& p) {
              const CToken& value = p.GetValueToken();
              if (value.Is(TOKEN_CENTRE) || value.Is(TOKEN_CENTER)) {
                  o.m_format = OVERLAP_CENTRE;
              } else if (value.Is(TOKEN_RIGHT)) {
                  o.m_format = OVERLAP_RIGHT;
              } else if (value.Is(TOKEN_LEFT)) {
                  // Also the initial value, so a definition without a format is laid out from the
                  // left.
                  o.m_format = OVERLAP_LEFT;
              }
          }}},
        {KEY_ANY, [](O& o, P& p) { o.CGuiTypeBase::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}
