#include "source/effects/scopekeyword.h"

#include "brennagardlib/script/keywords.h"
#include "source/characters/eventscope.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"

CScopeKeyword::CScopeKeyword() = default;

CScopeKeyword::CScopeKeyword(const CToken& token) : m_token(token), m_value(token.GetInt()) {
    // A title key reaches here as a string value or, as the key of a statement, as a word the token
    // registry added at run time.
    const bool word = token.Is(TOKEN_STRING) || token.GetType() >= TOKEN_FIRST_DYNAMIC;
    if (m_value != 0 || !word) return;
    const CLandedTitle* title = GetTitleDatabase()->GetLandedTitle(token.GetText());
    m_titleKey = title->GetTag();
    m_titleIndex = title->GetIndex();
}

CLandedTitle* CScopeKeyword::GetTitle() const {
    if (!NamesTitle() || m_titleIndex < 0) return GetNullLandedTitle();
    return GetTitleDatabase()->GetLandedTitleByIndex(m_titleIndex);
}

bool CScopeKeyword::NamesScope() const {
    return NamesTitle() || CEventScope::IsScopeKeyword(m_token.GetType());
}
