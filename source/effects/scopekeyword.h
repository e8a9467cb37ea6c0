// CScopeKeyword: the key of a scope-changing condition or effect, kept ready for resolution: the key
// token, its integer value and the landed title it names.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/script/token.h"

class CLandedTitle;

// A scope key as the condition and effect readers keep it. Made once when a block is read; resolving it
// (CEventScope::ResolveScopeKeyword) reads it only.
class CScopeKeyword {
public:
    // The key of the null landed title: the title reference when the key names no landed title.
    static constexpr const char* NO_TITLE_KEY = "---";

    // An empty key: type 0, value 0, no title.
    CScopeKeyword();
    // The key token. A text that reads as a non-zero integer gives the value; otherwise a plain string
    // (type 15) or a run-time word is looked up among the landed titles, whose key and index are kept.
    explicit CScopeKeyword(const CToken& token);

    const CToken& GetToken() const { return m_token; }
    int32_t GetValue() const { return m_value; }
    // The key of the named landed title; NO_TITLE_KEY when none.
    const std::string& GetTitleKey() const { return m_titleKey; }
    int32_t GetTitleIndex() const { return m_titleIndex; }
    // True when the key names a landed title (its title key does not begin with "-").
    bool NamesTitle() const { return !m_titleKey.empty() && m_titleKey[0] != '-'; }
    // True when the key names a scope: a landed title key or a scope keyword (a relation word, a scope
    // word, a province number). A block under any other key never runs.
    bool NamesScope() const;
    // The named landed title by its index; the null landed title when none (a negative index too).
    CLandedTitle* GetTitle() const;

private:
    CToken m_token;
    int32_t m_value = 0;
    std::string m_titleKey = NO_TITLE_KEY;
    int32_t m_titleIndex = 0;
};
