// Localisable texts: construction for a key, the arguments, resolution and the shorthands.
#include "brennagardlib/script/internationalizedtext.h"

#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/textdatabase.h"

namespace {

// Turns a localisation key plus named arguments into display text. Building a text looks its key
// up in the current database, and rendering hands the arguments and a context to the entry found
// there. Entries belong to the database and are shared, whereas each text owns its arguments, so
// copying a text clones them. The shorthands at the end build a temporary text and render it in a
// context whose language comes from the installed source, the one piece of state they share here.
TextContextSource g_contextSource = nullptr;

}  // namespace

// Arguments

CTextArgument::~CTextArgument() = default;

std::unique_ptr<CTextArgument> CStringArgument::Clone() const {
    return std::make_unique<CStringArgument>(*this);
}

CTextContext CStringArgument::GetGrammar(const CTextContext&) const { return CTextContext(); }

std::string CStringArgument::GetString(const CTextContext&) const { return m_value; }

int CStringArgument::GetInt() const { return StringToInt(m_value); }

std::unique_ptr<CTextArgument> CIntArgument::Clone() const { return std::make_unique<CIntArgument>(*this); }

CTextContext CIntArgument::GetGrammar(const CTextContext&) const {
    CTextContext grammar;
    // The number is 0 for singular and 1 for plural: a value of 1 gives 0, while 0, 2 and -1 all
    // give 1.
    grammar.number = m_value == 1 ? 0 : 1;
    return grammar;
}

std::string CIntArgument::GetString(const CTextContext&) const { return IntToString(m_value); }

CNestedTextArgument::CNestedTextArgument(const CInternationalizedText& text)
    : m_text(std::make_unique<CInternationalizedText>(text)) {}

// Defined here because the header only forward-declares the nested text's class before this type,
// and destroying the unique_ptr needs the complete class.
CNestedTextArgument::~CNestedTextArgument() = default;

std::unique_ptr<CTextArgument> CNestedTextArgument::Clone() const {
    // Passes the text, not this argument: the unique_ptr member rules out an implicit copy, and
    // the constructor makes a deep one.
    return std::make_unique<CNestedTextArgument>(*m_text);
}

CTextContext CNestedTextArgument::GetGrammar(const CTextContext& context) const {
    const CCompiledText& variant = m_text->GetEntry().ChooseVariant(context);
    // A variant of several parts, or of none, has no single word to take the grammar from, so it
    // yields the all-zero context.
    if (variant.GetParts().size() == 1) return variant.GetParts().front()->GetGrammar();
    return CTextContext();
}

std::string CNestedTextArgument::GetString(const CTextContext& context) const {
    return m_text->GetString(context);
}

// The search runs in insertion order, so the first of two arguments with the same name wins. The
// list keeps ownership of the result.
const CTextArgument* FindByName(const CTextArguments& arguments, const std::string& name) {
    for (const auto& argument : arguments) {
        if (argument.first == name) return argument.second.get();
    }
    return nullptr;
}

// CInternationalizedText

CInternationalizedText::CInternationalizedText(const std::string& key) : m_entry(nullptr) {
    CTextDatabase* database = CTextDatabase::GetInstance();
    m_entry = database->FindEntry(key);
    if (m_entry) return;
    // A key the tables lack becomes its own text. The empty-key entry gets that (empty) variant only
    // while it has none, so that repeated empty texts do not pile up variants.
    m_entry = &database->Lookup(key);
    if (!key.empty() || m_entry->GetVariants().empty()) m_entry->AddVariant(key, CTextContext());
}

CInternationalizedText::CInternationalizedText(const char*, int, const std::string& key)
    : CInternationalizedText(key) {}

CInternationalizedText::CInternationalizedText(const CInternationalizedText& other) : m_entry(other.m_entry) {
    m_arguments.reserve(other.m_arguments.size());
    for (const auto& argument : other.m_arguments) {
        m_arguments.emplace_back(argument.first, argument.second->Clone());
    }
}

CInternationalizedText& CInternationalizedText::operator=(const CInternationalizedText& other) {
    if (this != &other) {
        // The clones are made before anything is replaced, so an exception while copying leaves
        // this text unchanged. The next line selects the move assignment and therefore does not
        // recurse.
        CInternationalizedText copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CInternationalizedText::CInternationalizedText(CInternationalizedText&& other) noexcept = default;
CInternationalizedText& CInternationalizedText::operator=(CInternationalizedText&& other) noexcept = default;
CInternationalizedText::~CInternationalizedText() = default;

void CInternationalizedText::AddString(const std::string& name, const std::string& value) {
    m_arguments.emplace_back(name, std::make_unique<CStringArgument>(value));
}

void CInternationalizedText::AddInt(const std::string& name, int32_t value) {
    m_arguments.emplace_back(name, std::make_unique<CIntArgument>(value));
}

void CInternationalizedText::AddText(const std::string& name, const CInternationalizedText& text) {
    // The copy is complete before the list grows, so later changes to the source do not show here,
    // and a text added to itself forms no cycle.
    m_arguments.emplace_back(name, std::make_unique<CNestedTextArgument>(text));
}

std::string CInternationalizedText::GetString(CTextContext context) const {
    std::string text = m_entry->Render(m_arguments, context);
    // "*" in a table stands for no text.
    if (text == "*") text.clear();
    return text;
}

// Shorthands

std::string ResolveTextKey(const std::string& key, const CTextContext& context) {
    return CInternationalizedText(key).GetString(context);
}

void SetTextContextSource(TextContextSource source) { g_contextSource = source; }

CTextContext GetLocalizationContext() {
    if (!g_contextSource) return CTextContext();
    CTextContext context = g_contextSource();
    // The shorthands resolve in the plain form: only the language comes from the source.
    return CTextContext(0, 0, 0, context.language);
}

std::string LocalizeKey(const std::string& key) {
    return CInternationalizedText(key).GetString(GetLocalizationContext());
}

// The explicit std::string selects the overload above; passing the bare pointer would call this
// function again without end.
std::string LocalizeKey(const char* key) { return LocalizeKey(std::string(key ? key : "")); }

std::string LocalizeKeyWithArgs(const std::string& key, const std::string& name1, const std::string& value1,
                                const std::string& name2, const std::string& value2) {
    CInternationalizedText text(key);
    text.AddString(name1, value1);
    text.AddString(name2, value2);
    return text.GetString(GetLocalizationContext());
}
