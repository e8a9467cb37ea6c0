// The bookmark: its file and stream form.
#include "source/application/bookmarkrecord.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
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
    typedef CBookmarkRecord B;
    static const CKeyTable<B> KEYS(
        {{TOKEN_NAME, KEY_VALUE,
          [](B& b, CParser& p) {
              p.ReadString(b.m_nameKey);
              b.m_nameText = LocalisedText(b.m_nameKey);
          }},
         {TOKEN_DESC, KEY_VALUE,
          [](B& b, CParser& p) {
              p.ReadString(b.m_descriptionKey);
              b.m_descriptionText = LocalisedText(b.m_descriptionKey);
          }},
         {TOKEN_DATE, KEY_VALUE, [](B& b, CParser& p) { p.ReadDate(b.m_date); }},
         {TOKEN_END_DATE, KEY_VALUE, [](B& b, CParser& p) { p.ReadDate(b.m_endDate); }},
         {TOKEN_CHARACTER, KEY_ANY, &B::ReadCharacter}},
        {KEY_ANY, &B::ReadUnknownKey});
    KEYS.Dispatch(*this, parser, keyId);
}

void CBookmarkRecord::ReadCharacter(CParser& parser) {
    CNamedObjectRef character;
    if (!parser.ReadId(character)) return;
    if (!m_checkCharacters || character.Resolve()) {
        m_characters.push_back(character);
        return;
    }
    Log(SOURCE, __LINE__, LOGCAT_ERROR)
        << "Bad character " << character.GetId().GetId() << " in bookmark " << m_nameText << std::endl;
}

void CBookmarkRecord::ReadUnknownKey(CParser& parser) {
    if (!m_checkCharacters) {
        CPersistent::ReadField(parser, parser.GetKeyId());
        return;
    }
    Log(SOURCE, __LINE__, LOGCAT_ERROR)
        << "Unknown bookmark key "
        << std::string(parser.GetKeyToken().GetText(), parser.GetKeyToken().GetLength()) << " in file: \""
        << parser.GetFileName() << "\" near line: " << parser.GetLineNumber() << std::endl;
    parser.SkipValue();
}

void CBookmarkRecord::RefreshCharacters() {
    for (CNamedObjectRef& character : m_characters) character.Resolve();
}
