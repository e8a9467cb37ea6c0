// Localisable texts: a localisation key with named arguments, resolved in a text context, and the
// shorthands that resolve a key in the game's own text context.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/core/textcontext.h"
#include "brennagardlib/script/texttemplate.h"

class CTextEntry;

// A named value that fills the tags of a template.
class CTextArgument {
public:
    virtual ~CTextArgument();
    // A new copy of the argument.
    virtual std::unique_ptr<CTextArgument> Clone() const = 0;
    // The grammar the argument imposes on an agreement tag, for the caller's context.
    virtual CTextContext GetGrammar(const CTextContext& context) const = 0;
    // The argument as text in the context.
    virtual std::string GetString(const CTextContext& context) const = 0;
    // The argument as an int (for "%d" formats).
    virtual int GetInt() const = 0;
};

// A string, inserted unchanged; its int is the leading decimal integer of the string (0 without one).
class CStringArgument : public CTextArgument {
public:
    explicit CStringArgument(const std::string& value) : m_value(value) {}
    std::unique_ptr<CTextArgument> Clone() const override;
    CTextContext GetGrammar(const CTextContext& context) const override;
    std::string GetString(const CTextContext& context) const override;
    int GetInt() const override;

private:
    std::string m_value;
};

// An int, shown in decimal; singular for the value 1, plural for every other value.
class CIntArgument : public CTextArgument {
public:
    explicit CIntArgument(int32_t value) : m_value(value) {}
    std::unique_ptr<CTextArgument> Clone() const override;
    CTextContext GetGrammar(const CTextContext& context) const override;
    std::string GetString(const CTextContext& context) const override;
    int GetInt() const override { return m_value; }

private:
    int32_t m_value;
};

class CInternationalizedText;

// Another text, resolved in the same context; its grammar is that of its chosen variant when the
// variant is a single part (a grammar-tagged word), else all zero. Its int is 0.
class CNestedTextArgument : public CTextArgument {
public:
    explicit CNestedTextArgument(const CInternationalizedText& text);
    ~CNestedTextArgument() override;
    std::unique_ptr<CTextArgument> Clone() const override;
    CTextContext GetGrammar(const CTextContext& context) const override;
    std::string GetString(const CTextContext& context) const override;
    int GetInt() const override { return 0; }

private:
    std::unique_ptr<CInternationalizedText> m_text;
};

// A localisation key with named arguments. The text refers to the key's entry in the database that is
// current when it is built; that database must outlive it.
class CInternationalizedText {
public:
    // A text for the key. A key missing from the database enters it with the key itself as its text
    // (language 0), so that it renders as its own name with its tags working.
    explicit CInternationalizedText(const std::string& key);
    // The same, for callers that pass their source file and line (which are not used).
    CInternationalizedText(const char* file, int line, const std::string& key);
    // A text without arguments that refers to the entry.
    explicit CInternationalizedText(CTextEntry& entry) : m_entry(&entry) {}
    // Keeps the entry and clones every argument in order.
    CInternationalizedText(const CInternationalizedText& other);
    CInternationalizedText& operator=(const CInternationalizedText& other);
    CInternationalizedText(CInternationalizedText&& other) noexcept;
    CInternationalizedText& operator=(CInternationalizedText&& other) noexcept;
    ~CInternationalizedText();

    // Appends a string argument.
    void AddString(const std::string& name, const std::string& value);
    // Appends an int argument.
    void AddInt(const std::string& name, int32_t value);
    // Appends a copy of another text as an argument.
    void AddText(const std::string& name, const CInternationalizedText& text);

    // The text rendered with its arguments in the context; a result of exactly "*" gives "".
    std::string GetString(CTextContext context) const;

    const CTextEntry& GetEntry() const { return *m_entry; }
    const CTextArguments& GetArguments() const { return m_arguments; }

private:
    CTextEntry* m_entry;
    CTextArguments m_arguments;
};

// The text of the key without arguments in the context (the resolver the game date's names use).
std::string ResolveTextKey(const std::string& key, const CTextContext& context);

// The source of the text context in which the shorthands below resolve keys.
using TextContextSource = CTextContext (*)();
// Installs the source of the game's text context (the game settings' one); null restores the default,
// an all-zero context, which resolves every key in the language the database was loaded with.
void SetTextContextSource(TextContextSource source);
// The text context the shorthands use.
CTextContext GetLocalizationContext();

// The text of the key without arguments in the game's text context.
std::string LocalizeKey(const std::string& key);
// The same for a C string (null gives the text of the empty key).
std::string LocalizeKey(const char* key);
// The text of the key with two string arguments, added in this order, in the game's text context.
std::string LocalizeKeyWithArgs(const std::string& key, const std::string& name1, const std::string& value1,
                                const std::string& name2, const std::string& value2);
