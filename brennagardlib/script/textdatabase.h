// The text database: one entry per localisation key with the grammatical variants of its text, the
// grammar tag words, the language names and the database singleton.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "brennagardlib/core/textcontext.h"
#include "brennagardlib/script/csvtable.h"
#include "brennagardlib/script/texttemplate.h"

class CByteBuffer;
class CInternationalizedText;

// The number of language indices: 0 is the key column, 1..13 the languages.
constexpr int LANGUAGE_COUNT = 14;

// A locale code for each language index (kept for reference; nothing in the text code reads it).
extern const char* const LanguageCodes[LANGUAGE_COUNT];

// The upper-case name of a language index ("CODE", "ENGLISH", ... "FINNISH"); "" for any other index.
std::string GetLanguageName(int language);
// "SINGULAR" or "PLURAL" for 0 or 1; "" otherwise.
std::string GetNumberName(int number);
// "MASCULINE", "FEMININE" or "NEUTER" for 0..2; "" otherwise.
std::string GetGenderName(int gender);
// "SUBJECT", "DIRECT_OBJECT" or "INDIRECT_OBJECT" for 0..2; "" otherwise.
std::string GetCaseName(int grammaticalCase);

// Sets the one field of the context that the tag word names (exact, case-sensitive match of the
// whole word); any other word changes nothing.
void ParseGrammarOption(CTextContext& context, std::string_view word);
// An all-zero context with the words between "|" applied in order (later words of a group win).
CTextContext ParseGrammarTags(std::string_view text);

// One grammatical form of a key's text: its grammar and its compiled template. Copies are deep.
class CTextVariant {
public:
    CTextVariant(const CTextContext& grammar, std::unique_ptr<CCompiledText> text);
    CTextVariant(const CTextVariant& other);
    CTextVariant& operator=(const CTextVariant& other);
    CTextVariant(CTextVariant&&) noexcept;
    CTextVariant& operator=(CTextVariant&&) noexcept;
    ~CTextVariant();

    const CTextContext& GetGrammar() const { return m_grammar; }
    const CCompiledText& GetText() const { return *m_text; }

private:
    CTextContext m_grammar;
    std::unique_ptr<CCompiledText> m_text;
};

// The entry of one key: its database and its variants in the order in which they were added.
class CTextEntry {
public:
    explicit CTextEntry(CTextDatabase* database) : m_database(database) {}
    // Copies the database reference and every variant.
    CTextEntry(const CTextEntry& other) = default;
    CTextEntry& operator=(const CTextEntry& other) = default;
    ~CTextEntry();

    // Adds the variants of one table text: pieces between "~" outside "$" / 0x80 spans, each with
    // the grammar tags after its first 0xBD outside a span, all with the given language.
    void AddVariants(const std::string& text, int language);
    // Compiles the template for the entry's database and appends it with the grammar.
    void AddVariant(const std::string& text, const CTextContext& grammar);
    // The compiled text of the variant that best fits the context; the database's empty text when
    // the entry has no variant.
    const CCompiledText& ChooseVariant(const CTextContext& context) const;
    // The chosen variant rendered with the arguments in the context.
    std::string Render(const CTextArguments& arguments, const CTextContext& context) const;

    CTextDatabase* GetDatabase() const { return m_database; }
    const std::vector<CTextVariant>& GetVariants() const { return m_variants; }

private:
    CTextDatabase* m_database;
    std::vector<CTextVariant> m_variants;
};

// The database of all localised texts of one language, keyed by localisation key.
class CTextDatabase {
public:
    // The longest table text (after unescaping line breaks); longer texts are cut with a warning.
    static constexpr size_t MAX_TEXT_LENGTH = 2047;

    // The singleton; an empty database is created and installed when there is none.
    static CTextDatabase* GetInstance();
    // The same as GetInstance.
    static CTextDatabase* Instance() { return GetInstance(); }
    // Installs the database (or null), destroying the current one when it is another object.
    static void SetInstance(CTextDatabase* database);

    // An empty database: the empty text, the empty-key entry, no comment rows, no keys.
    CTextDatabase();
    CTextDatabase(const CTextDatabase&) = delete;
    CTextDatabase& operator=(const CTextDatabase&) = delete;
    ~CTextDatabase();

    // Fills the database from the table, logging duplicate and empty keys under "Text warnings".
    void AddLanguage(const CCsvTable& table, int language);
    // The key's entry: the empty-key entry for ""; a new entry without variants for a missing key.
    CTextEntry& Lookup(std::string_view key);
    // The entry of the key when it has one, else null; the empty key has none. Never inserts.
    CTextEntry* FindEntry(std::string_view key);
    // The database's own copy of the key when the key has an entry, else null; valid while the
    // database lives.
    const char* FindKey(const char* key) const;
    // A text without arguments that refers to the key's entry (created when missing).
    CInternationalizedText GetText(const std::string& key);

    // What an entry without variants renders: a compiled text without parts.
    const CCompiledText& GetEmptyText() const { return *m_emptyText; }
    // The rows whose key begins with "#", in table order.
    const std::vector<CCsvRow>& GetCommentRows() const { return m_commentRows; }
    // The number of keys in the key table (the empty key is not among them).
    size_t GetKeyCount() const { return m_keys.size(); }

private:
    // One key and its entry; the key table points at the node's own copy of the key.
    struct SKeyNode {
        SKeyNode(const std::string_view& key, CTextDatabase* database) : key(key), entry(database) {}
        std::string key;
        CTextEntry entry;
    };

    std::unique_ptr<CCompiledText> m_emptyText;
    CTextEntry m_emptyKeyEntry;
    std::vector<CCsvRow> m_commentRows;
    std::unordered_map<std::string_view, std::unique_ptr<SKeyNode>> m_keys;
};

// Builds the table and the database for the language index from the table text (every table file
// in order) and installs the database as the singleton, replacing any earlier one; the game date then
// resolves its month and weekday names through it.
void CreateTextDatabase(const CByteBuffer& buffer, int language);
// The same for the language of the text context.
void CreateTextDatabase(const CByteBuffer& buffer, const CTextContext& context);
