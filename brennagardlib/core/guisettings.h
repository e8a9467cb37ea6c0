// CGuiSettings: the "gui" block of the settings file, the interface language.
#pragma once

#include <cstdint>

#include "brennagardlib/core/textcontext.h"
#include "brennagardlib/script/persistent.h"

// The interface settings: the text context in which every localised text is resolved (only its
// language is stored; the grammar selectors stay 0) and whether the player has chosen the language.
class CGuiSettings : public CPersistent {
public:
    // Number of languages; the language indexes are 1 to LANGUAGE_COUNT (0 is the key column).
    static constexpr int LANGUAGE_COUNT = 13;

    // Language 1 (English), the grammar selectors 0, the language not chosen yet.
    CGuiSettings();
    ~CGuiSettings() override;
    CGuiSettings(const CGuiSettings&) = default;
    CGuiSettings& operator=(const CGuiSettings&) = default;

    // "language" as its keyword when the index is 1..13, then "has_set_language=yes" when set.
    void WriteFields(CWriter& writer) const override;
    // "language" (a language keyword; any other value leaves the language) and "has_set_language";
    // any other key is ignored without a message.
    void ReadField(CParser& parser, int keyId) override;

    // The text context (a copy).
    CTextContext GetTextContext() const { return m_textContext; }
    // The language index.
    int32_t GetLanguage() const { return m_textContext.language; }
    // Sets the language index.
    void SetLanguage(int32_t language) { m_textContext.language = language; }
    // True once the player has chosen the language.
    bool HasSetLanguage() const { return m_hasSetLanguage; }
    void SetHasSetLanguage(bool set) { m_hasSetLanguage = set; }

    // The keyword id of the language index (1..13), or 0 for any other index.
    static int LanguageToKeyword(int32_t language);
    // The language index of a keyword id, or 0 when the id is no language keyword.
    static int32_t LanguageFromKeyword(int keywordId);

private:
    CTextContext m_textContext;
    bool m_hasSetLanguage = false;
};
