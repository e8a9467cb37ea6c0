// The stream form of the bookmark that selectbookmark carries.
#include "source/application/bookmarkrecord.h"

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"

void CBookmarkRecord::WriteFields(CWriter& writer) const {
    writer.WriteString(TOKEN_NAME, m_nameKey);
    writer.WriteString(TOKEN_DESC, m_descriptionKey);
    writer.WriteString(TOKEN_DATE, m_date.ToString());
    writer.WriteString(TOKEN_END_DATE, m_endDate.ToString());
    for (const CNamedObjectRef& character : m_characters) writer.WriteId(TOKEN_CHARACTER, character);
}

void CBookmarkRecord::ReadField(CParser& parser, int keyId) {
    switch (keyId) {
        case TOKEN_NAME:
            parser.ReadString(m_nameKey);
            break;
        case TOKEN_DESC:
            parser.ReadString(m_descriptionKey);
            break;
        case TOKEN_DATE:
            parser.ReadDate(m_date);
            break;
        case TOKEN_END_DATE:
            parser.ReadDate(m_endDate);
            break;
        case TOKEN_CHARACTER: {
            CNamedObjectRef character;
            if (parser.ReadId(character)) m_characters.push_back(character);
            break;
        }
        default:
            CPersistent::ReadField(parser, keyId);
    }
}
