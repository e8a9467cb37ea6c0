// The bookmark: its file and stream form.
#include "source/application/bookmarkrecord.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"

namespace {

const char* const SOURCE = "bookmarkrecord";

// The localised text of the key (the key itself when the localisation lacks it); empty for no key.
std::string LocalisedText(const std::string& key) {
    if (key.empty()) return std::string();
    return CInternationalizedText(key).GetString(GetLocalizationContext());
}

}  // namespace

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
            m_nameText = LocalisedText(m_nameKey);
            break;
        case TOKEN_DESC:
            parser.ReadString(m_descriptionKey);
            m_descriptionText = LocalisedText(m_descriptionKey);
            break;
        case TOKEN_DATE:
            parser.ReadDate(m_date);
            break;
        case TOKEN_END_DATE:
            parser.ReadDate(m_endDate);
            break;
        case TOKEN_CHARACTER: {
            CNamedObjectRef character;
            if (!parser.ReadId(character)) break;
            if (!m_checkCharacters) {
                m_characters.push_back(character);
            } else if (character.Resolve()) {
                m_characters.push_back(character);
            } else {
                Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Bad character " << character.GetId().GetId()
                                                    << " in bookmark " << m_nameText << std::endl;
            }
            break;
        }
        default:
            if (!m_checkCharacters) {
                CPersistent::ReadField(parser, keyId);
                break;
            }
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "Unknown bookmark key "
                << std::string(parser.GetKeyToken().GetText(), parser.GetKeyToken().GetLength())
                << " in file: \"" << parser.GetFileName() << "\" near line: " << parser.GetLineNumber()
                << std::endl;
            parser.SkipValue();
    }
}

void CBookmarkRecord::RefreshCharacters() {
    for (CNamedObjectRef& character : m_characters) character.Resolve();
}
