// The text database: loading the localisation table, the entries and their variants, variant choice,
// the grammar tag words, the language names and the singleton.
#include "brennagardlib/script/textdatabase.h"

#include <algorithm>
#include <string>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/internationalizedtext.h"

namespace {

// Every log line of the localisation code names the one source the text classes share.
const char* const LOG_SOURCE = "internationalizedtext";

// The position is the language index. The array has LANGUAGE_COUNT slots whatever the list holds,
// so a list one name short would leave a null pointer, which NameAt must not turn into a string.
const char* const LANGUAGE_NAMES[LANGUAGE_COUNT] = {
    "CODE",    "ENGLISH", "FRENCH",    "GERMAN", "POLISH",    "SPANISH", "ITALIAN",
    "SWEDISH", "CZECH",   "HUNGARIAN", "DUTCH",  "PORTUGESE", "RUSSIAN", "FINNISH",
};
// In these three lists the position is the value stored in the context. ParseGrammarOption walks
// them with the fixed counts 2 and 3, so a word added here needs its loop changed too.
const char* const NUMBER_NAMES[] = {"SINGULAR", "PLURAL"};
const char* const GENDER_NAMES[] = {"MASCULINE", "FEMININE", "NEUTER"};
const char* const CASE_NAMES[] = {"SUBJECT", "DIRECT_OBJECT", "INDIRECT_OBJECT"};

// Template bytes that open and close a span in which "~" and 0xBD do not separate variants and tags.
constexpr char ARGUMENT_MARK = '$';
constexpr char GRAMMAR_SPAN_MARK = '\x80';
constexpr char GRAMMAR_TAG_MARK = '\xBD';
constexpr char VARIANT_SEPARATOR = '~';

// N comes from the array itself. The negative test stands before the cast, which would turn -1
// into a huge index; index 3 in GENDER_NAMES gives "".
template <size_t N>
std::string NameAt(const char* const (&names)[N], int index) {
    return index >= 0 && static_cast<size_t>(index) < N ? names[index] : "";
}

// The table text with each backslash followed by "n" replaced by a newline byte.
std::string UnescapeLineBreaks(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has no next byte and is kept. There is no escape for the
        // backslash itself: of two backslashes before an "n", the first is copied and the second
        // still makes a newline.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            result += '\n';
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

// Owned here: SetInstance deletes it when another database takes its place.
CTextDatabase* g_instance = nullptr;

}  // namespace

const char* const LanguageCodes[LANGUAGE_COUNT] = {
    "CODE",  "en_US", "fr_FR",     "de_DE", "pl_PL",     "sp_SP", "it_IT",
    "sv_SE", "CZECH", "HUNGARIAN", "DUTCH", "PORTUGESE", "ru_RU", "FINNISH",
};

std::string GetLanguageName(int language) { return NameAt(LANGUAGE_NAMES, language); }
std::string GetNumberName(int number) { return NameAt(NUMBER_NAMES, number); }
std::string GetGenderName(int gender) { return NameAt(GENDER_NAMES, gender); }
std::string GetCaseName(int grammaticalCase) { return NameAt(CASE_NAMES, grammaticalCase); }

// No word stands in two of the lists, so at most one field changes. The language is left alone;
// callers set it themselves.
void ParseGrammarOption(CTextContext& context, std::string_view word) {
    for (int i = 0; i < 2; ++i) {
        if (word == NUMBER_NAMES[i]) context.number = i;
    }
    for (int i = 0; i < 3; ++i) {
        if (word == GENDER_NAMES[i]) context.gender = i;
        if (word == CASE_NAMES[i]) context.grammaticalCase = i;
    }
}

// For "PLURAL|FEMININE" the first bar is at 6, so the words are bytes 0 to 5 and everything from 7
// on. Empty text or a trailing bar yields an empty word, which matches nothing.
CTextContext ParseGrammarTags(std::string_view text) {
    CTextContext context;
    size_t start = 0;
    for (;;) {
        const size_t bar = text.find('|', start);
        ParseGrammarOption(context, text.substr(start, bar == std::string_view::npos ? bar : bar - start));
        if (bar == std::string_view::npos) return context;
        start = bar + 1;
    }
}

// CTextVariant

CTextVariant::CTextVariant(const CTextContext& grammar, std::unique_ptr<CCompiledText> text)
    : m_grammar(grammar), m_text(std::move(text)) {}

// The other variant must still hold its text: one that has been moved from has a null pointer
// here.
CTextVariant::CTextVariant(const CTextVariant& other)
    : m_grammar(other.m_grammar), m_text(std::make_unique<CCompiledText>(*other.m_text)) {}

CTextVariant& CTextVariant::operator=(const CTextVariant& other) {
    if (this != &other) {
        m_grammar = other.m_grammar;
        m_text = std::make_unique<CCompiledText>(*other.m_text);
    }
    return *this;
}

// Being noexcept, the move lets a growing vector move its variants instead of deep-copying each
// compiled template.
CTextVariant::CTextVariant(CTextVariant&&) noexcept = default;
CTextVariant& CTextVariant::operator=(CTextVariant&&) noexcept = default;
CTextVariant::~CTextVariant() = default;

// CTextEntry

CTextEntry::~CTextEntry() = default;

void CTextEntry::AddVariants(const std::string& text, int language) {
    // One pass: "$" and 0x80 toggle a span; outside spans "~" ends a variant and the first 0xBD of
    // a variant starts its grammar tags.
    auto addPiece = [&](size_t start, size_t end, size_t tagMark) {
        // With "ox", 0xBD, "SINGULAR~oxen", 0xBD, "PLURAL", the first piece has start 0, tagMark 2
        // and end 11: its text is bytes 0 and 1, its tags the 8 bytes from 3 on. Without a mark
        // the whole piece is text and the grammar stays all zero.
        CTextContext grammar;
        if (tagMark == std::string::npos) {
            tagMark = end;
        } else {
            grammar = ParseGrammarTags(std::string_view(text).substr(tagMark + 1, end - tagMark - 1));
        }
        // Set after the parsing, which returns a fresh context with language 0.
        grammar.language = language;
        AddVariant(text.substr(start, tagMark - start), grammar);
    };
    bool inSpan = false;
    size_t start = 0;
    size_t tagMark = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Both marks share one flag, so either closes a span the other opened, and an unclosed
        // span keeps the rest of the text in one piece.
        if (c == ARGUMENT_MARK || c == GRAMMAR_SPAN_MARK) {
            inSpan = !inSpan;
        } else if (!inSpan && c == VARIANT_SEPARATOR) {
            addPiece(start, i, tagMark);
            start = i + 1;
            // A mark left over from the previous variant would lie before the new start and make
            // the lengths in addPiece wrap around.
            tagMark = std::string::npos;
        } else if (!inSpan && c == GRAMMAR_TAG_MARK && tagMark == std::string::npos) {
            tagMark = i;
        }
    }
    // The last piece has no "~" after it. It is added even when empty, so every call adds at least
    // one variant.
    addPiece(start, text.size(), tagMark);
}

void CTextEntry::AddVariant(const std::string& text, const CTextContext& grammar) {
    m_variants.emplace_back(grammar, CompileTextTemplate(text, m_database));
}

const CCompiledText& CTextEntry::ChooseVariant(const CTextContext& context) const {
    if (m_variants.empty()) {
        // Static because a reference to it is returned; it serves entries made without a database.
        static const CCompiledText NO_TEXT(nullptr);
        return m_database ? m_database->GetEmptyText() : NO_TEXT;
    }
    // A lone variant is taken unscored, even when its language differs from the context's.
    if (m_variants.size() == 1) return m_variants.front().GetText();

    // Language first (a variant or context of language 0 nearly matches any language), then number,
    // case and gender; the first of equal scores wins.
    const CTextVariant* best = nullptr;
    // Below the lowest possible score of 0, so the first variant is always taken and best is never
    // null below.
    int bestScore = -1;
    for (const CTextVariant& variant : m_variants) {
        const CTextContext& grammar = variant.GetGrammar();
        int score = 0;
        // Number (100) outweighs case and gender together (12), and case outweighs gender. An
        // exact language is worth only one point more than a match through language 0, so it
        // decides only between variants otherwise equal: 1000 loses to 999 + 2 for a matching
        // gender. Two zero languages score 1999.
        if (context.language == 0 || grammar.language == 0) score += 999;
        if (context.language == grammar.language) score += 1000;
        if (context.number == grammar.number) score += 100;
        if (context.grammaticalCase == grammar.grammaticalCase) score += 10;
        if (context.gender == grammar.gender) score += 2;
        if (score > bestScore) {
            best = &variant;
            bestScore = score;
        }
    }
    return best->GetText();
}

std::string CTextEntry::Render(const CTextArguments& arguments, const CTextContext& context) const {
    return ChooseVariant(context).Render(arguments, context);
}

// CTextDatabase

CTextDatabase* CTextDatabase::GetInstance() {
    if (!g_instance) g_instance = new CTextDatabase;
    return g_instance;
}

// Takes ownership, so the database must come from new. Pointers and entry references taken from
// the replaced database are dead afterwards. After null, the next GetInstance makes an empty one.
void CTextDatabase::SetInstance(CTextDatabase* database) {
    if (database != g_instance) delete g_instance;
    g_instance = database;
}

// Members are made in the order of their declaration, so the key table does not exist yet while
// the empty text is compiled; that step must not look up keys.
CTextDatabase::CTextDatabase() : m_emptyText(CompileTextTemplate("", this)), m_emptyKeyEntry(this) {}

CTextDatabase::~CTextDatabase() = default;

void CTextDatabase::AddLanguage(const CCsvTable& table, int language) {
    Log(LOG_SOURCE, __LINE__, LOGCAT_TEXT_WARNINGS)
        << "Text-log for language: " << GetLanguageName(language) << "\n\n";
    const int rows = table.GetRowCount();
    // An upper bound, as comment rows and repeated keys add nothing; it spares rehashing while the
    // rows are read.
    m_keys.reserve(m_keys.size() + static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        const std::string& key = table.GetCell(0, row);
        if (!key.empty() && key[0] == '#') {
            m_commentRows.push_back(table.GetRow(row));
            continue;
        }
        // An entry made earlier by a lookup, still without variants, is filled in place. Rows with
        // an empty key all share the empty-key entry, so the second one counts as a duplicate.
        CTextEntry& entry = Lookup(key);
        const std::vector<CTextVariant>& variants = entry.GetVariants();
        // Variants of language 0 do not count as a text here, so a table loaded as language 0 adds
        // every repeat of a key.
        if (std::any_of(variants.begin(), variants.end(),
                        [](const CTextVariant& variant) { return variant.GetGrammar().language > 0; })) {
            // The first text of a key wins.
            Log(LOG_SOURCE, __LINE__, LOGCAT_TEXT_WARNINGS) << "Duplicate text-key \"" << key << "\".\n";
            continue;
        }
        std::string text = UnescapeLineBreaks(table.GetCell(1, row));
        // Measured after unescaping: 2048 table bytes with one escaped line break come to 2047 and
        // are not cut.
        if (text.size() > MAX_TEXT_LENGTH) {
            Log(LOG_SOURCE, __LINE__, LOGCAT_TEXT_WARNINGS) << "Text of key \"" << key << "\" is longer than "
                                                            << MAX_TEXT_LENGTH << " bytes and is cut.\n";
            text.resize(MAX_TEXT_LENGTH);
        }
        if (text.empty()) {
            Log(LOG_SOURCE, __LINE__, LOGCAT_TEXT_WARNINGS) << "Empty key \"" << key << "\" found.\n";
            // The key stands in for the missing text and is split like one, so "~" and the marks
            // work in it too.
            entry.AddVariants(key, language);
        } else {
            entry.AddVariants(text, language);
        }
    }
    Log(LOG_SOURCE, __LINE__, LOGCAT_TEXT_WARNINGS) << "\n\n" << std::string(59, '*') << "\n\n\n";
}

CTextEntry& CTextDatabase::Lookup(std::string_view key) {
    if (key.empty()) return m_emptyKeyEntry;
    auto found = m_keys.find(key);
    if (found != m_keys.end()) return found->second->entry;
    auto node = std::make_unique<SKeyNode>(key, this);
    CTextEntry& entry = node->entry;
    // The table's key must view the node's string, since the caller's may vanish. The node lives
    // on the heap, so this view and the returned reference survive the move and later rehashing.
    const std::string_view storedKey(node->key);
    m_keys.emplace(storedKey, std::move(node));
    return entry;
}

CTextEntry* CTextDatabase::FindEntry(std::string_view key) {
    if (key.empty()) return nullptr;
    auto found = m_keys.find(key);
    return found != m_keys.end() ? &found->second->entry : nullptr;
}

const char* CTextDatabase::FindKey(const char* key) const {
    // Null must be caught before a string_view is made of it. The empty key is never in the table,
    // as Lookup diverts it.
    if (!key || !*key) return nullptr;
    auto found = m_keys.find(std::string_view(key));
    return found != m_keys.end() ? found->second->key.c_str() : nullptr;
}

CInternationalizedText CTextDatabase::GetText(const std::string& key) {
    return CInternationalizedText(Lookup(key));
}

void CreateTextDatabase(const CByteBuffer& buffer, int language) {
    Log(LOG_SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE) << "Create table" << std::endl;
    const CCsvTable table(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize(), language);
    Log(LOG_SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE) << "Create text database" << std::endl;
    // Filled before it is installed: if loading throws, the unique_ptr frees it and the earlier
    // singleton stays in place.
    auto database = std::make_unique<CTextDatabase>();
    database->AddLanguage(table, language);
    CTextDatabase::SetInstance(database.release());
    // From now on the game date names its months and weekdays in the loaded language.
    SetDateTextResolver(&ResolveTextKey);
}

void CreateTextDatabase(const CByteBuffer& buffer, const CTextContext& context) {
    // Only the language is used; the context's number, case and gender have no effect on loading.
    CreateTextDatabase(buffer, context.language);
}
