// CGuiSettings: the language keywords and the "gui" block.
#include "brennagardlib/core/guisettings.h"

#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"

namespace {

// The language keywords by language index - 1.
const int LANGUAGE_KEYWORDS[CGuiSettings::LANGUAGE_COUNT] = {
    TOKEN_L_ENGLISH,   TOKEN_L_FRENCH,  TOKEN_L_GERMAN,  TOKEN_L_POLISH,    TOKEN_L_SPANISH,
    TOKEN_L_ITALIAN,   TOKEN_L_SWEDISH, TOKEN_L_CZECH,   TOKEN_L_HUNGARIAN, TOKEN_L_DUTCH,
    TOKEN_L_PORTUGESE, TOKEN_L_RUSSIAN, TOKEN_L_FINNISH,
};

}  // namespace

CGuiSettings::CGuiSettings() : m_textContext(0, 0, 0, 1) {}

CGuiSettings::~CGuiSettings() = default;

int CGuiSettings::LanguageToKeyword(int32_t language) {
    // Index 0 and anything outside 1..13 must stop here, before the table is read; the 0 returned
    // tells WriteFields to write no language.
    if (language < 1 || language > LANGUAGE_COUNT) return 0;
    // Language 3 reads element 2, TOKEN_L_GERMAN.
    return LANGUAGE_KEYWORDS[language - 1];
}

int32_t CGuiSettings::LanguageFromKeyword(int keywordId) {
    // Searches the same table backwards, so both directions agree by construction: TOKEN_L_GERMAN
    // is found at i = 2 and gives 3.
    for (int i = 0; i < LANGUAGE_COUNT; ++i) {
        if (LANGUAGE_KEYWORDS[i] == keywordId) return i + 1;
    }
    return 0;
}

void CGuiSettings::WriteFields(CWriter& writer) const {
    const int keyword = LanguageToKeyword(m_textContext.language);
    // SetLanguage stores its index unchecked, so an index without a keyword can arrive here; the
    // key is then left out.
    if (keyword != 0) writer.WriteKeyword(TOKEN_LANGUAGE, keyword);
    // Only a set flag is written. A block without the key leaves the reader's flag as it was,
    // which is false in a new object.
    if (m_hasSetLanguage) writer.WriteBool(TOKEN_HAS_SET_LANGUAGE, true);
}

void CGuiSettings::ReadField(CParser& parser, int keyId) {
    // Built on the first call and shared by all objects, which is why the handlers receive the
    // settings as a parameter and capture nothing.
    static const CKeyTable<CGuiSettings> KEYS(
        {{TOKEN_LANGUAGE, KEY_ANY,
          [](CGuiSettings& settings, CParser& p) {
              // Compared as a token: a quoted keyword is a string token and no language.
              const int32_t language = LanguageFromKeyword(p.GetValueToken().GetType());
              // 0 means the token is no language keyword; the language held so far then stays.
              if (language != 0) settings.m_textContext.language = language;
              p.SkipValue();
          }},
         {TOKEN_HAS_SET_LANGUAGE, KEY_VALUE,
          [](CGuiSettings& settings, CParser& p) { p.ReadBool(settings.m_hasSetLanguage); }}},
        // Keys of other programs and of older versions.
        KEY_IGNORED);
    KEYS.Dispatch(*this, parser, keyId);
}
