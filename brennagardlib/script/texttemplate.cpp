// Text templates: the parts of a compiled text, their rendering and the template compiler.
#include "brennagardlib/script/texttemplate.h"

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/textdatabase.h"

namespace {

// Every log line of the localisation code names the one source the text classes share.
const char* const LOG_SOURCE = "internationalizedtext";

constexpr char ARGUMENT_MARK = '$';
constexpr char FORMAT_MARK = ':';
constexpr char AGREEMENT_MARK = '#';
constexpr char ESCAPE = '\\';
constexpr char TAG_SEPARATOR = '|';

// The two bytes that open and close a grammar-tagged literal.
bool IsGrammarMark(char c) { return c == '\x80' || c == '\xBD'; }

// The text and the log line of a tag whose argument the text does not have.
std::string MissingArgument(const std::string& name) {
    Log(LOG_SOURCE, __LINE__, LOGCAT_KERNEL_DEBUG) << "Failed to find text key " << name << std::endl;
    return "NO_TEXT_FOR_KEY " + name;
}

// The agreement tags being rendered on this thread, innermost last: each the entry it renders and
// the argument list it renders with. Seeing the same pair again means the texts form a cycle.
struct SAgreementFrame {
    const CTextEntry* entry;
    const CTextArguments* arguments;
};
thread_local SAgreementFrame g_agreementStack[CAgreementPart::MAX_DEPTH];
thread_local int g_agreementDepth = 0;

// The texts being rendered on this thread and the agreement tags expanded since the outermost began.
thread_local int g_renderDepth = 0;
thread_local int g_agreementExpansions = 0;

// One text (or agreement tag) being rendered; the outermost starts a fresh count of expansions.
class CRenderScope {
public:
    CRenderScope() {
        if (g_renderDepth++ == 0) g_agreementExpansions = 0;
    }
    ~CRenderScope() { --g_renderDepth; }
    CRenderScope(const CRenderScope&) = delete;
    CRenderScope& operator=(const CRenderScope&) = delete;
};

class CAgreementFrameGuard {
public:
    CAgreementFrameGuard(const CTextEntry* entry, const CTextArguments* arguments) {
        g_agreementStack[g_agreementDepth++] = SAgreementFrame{entry, arguments};
    }
    ~CAgreementFrameGuard() { --g_agreementDepth; }
    CAgreementFrameGuard(const CAgreementFrameGuard&) = delete;
    CAgreementFrameGuard& operator=(const CAgreementFrameGuard&) = delete;
};

}  // namespace

// Parts

CTextPart::~CTextPart() = default;

std::unique_ptr<CTextPart> CLiteralPart::Clone() const { return std::make_unique<CLiteralPart>(*this); }

std::string CLiteralPart::GetText(const CTextArguments&, const CTextContext&) const { return m_text; }

std::unique_ptr<CTextPart> CGrammarLiteralPart::Clone() const {
    return std::make_unique<CGrammarLiteralPart>(*this);
}

std::string CGrammarLiteralPart::GetText(const CTextArguments&, const CTextContext&) const { return m_text; }

std::string CGrammarLiteralPart::ToSource() const {
    const std::string tags = GrammarToString(m_grammar);
    if (tags.empty()) return m_text;
    return "\x80" + m_text + TAG_SEPARATOR + tags + "\x80";
}

std::unique_ptr<CTextPart> CArgumentPart::Clone() const { return std::make_unique<CArgumentPart>(*this); }

std::string CArgumentPart::GetText(const CTextArguments& arguments, const CTextContext& context) const {
    const CTextArgument* argument = FindByName(arguments, m_name);
    return argument ? argument->GetString(context) : MissingArgument(m_name);
}

std::unique_ptr<CTextPart> CFormattedArgumentPart::Clone() const {
    return std::make_unique<CFormattedArgumentPart>(*this);
}

std::string CFormattedArgumentPart::GetText(const CTextArguments& arguments,
                                            const CTextContext& context) const {
    const CTextArgument* argument = FindByName(arguments, m_name);
    if (!argument) return MissingArgument(m_name);

    // The format comes from a table file, so it is never handed to a printf-style function: the
    // conversion ("%d" or "%s") is done here and the bytes after it are printed as printf prints
    // text without conversions ("%%" gives "%"); any further "%" is copied unchanged.
    std::string text;
    const char conversion = m_format.size() > 1 ? m_format[1] : '\0';
    if (conversion == 'd') {
        text = IntToString(argument->GetInt());
    } else if (conversion == 's') {
        text = argument->GetString(context);
    } else {
        text = "Unknown format: " + m_format;
        if (text.size() > MAX_OUTPUT) text.resize(MAX_OUTPUT);
        return text;
    }
    for (size_t i = 2; i < m_format.size() && text.size() < MAX_OUTPUT; ++i) {
        text += m_format[i];
        if (m_format[i] == '%' && i + 1 < m_format.size() && m_format[i + 1] == '%') ++i;
    }
    if (text.size() > MAX_OUTPUT) text.resize(MAX_OUTPUT);
    return text;
}

std::unique_ptr<CTextPart> CAgreementPart::Clone() const { return std::make_unique<CAgreementPart>(*this); }

std::string CAgreementPart::GetText(const CTextArguments& arguments, const CTextContext& context) const {
    CTextDatabase* database = m_database ? m_database : CTextDatabase::GetInstance();
    const CTextEntry& entry = database->Lookup(m_key);
    const CTextArgument* argument = FindByName(arguments, m_name);
    if (!argument) return MissingArgument(m_name);

    // A key whose text leads back to this tag with the same arguments would render without end, and
    // a long chain of tags from the tables must not exhaust the stack: both render empty.
    for (int i = 0; i < g_agreementDepth; ++i) {
        if (g_agreementStack[i].entry == &entry && g_agreementStack[i].arguments == &arguments) {
            Log(LOG_SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
                << "TEXT ERROR: The agreement tag " << ToSource() << " leads back to itself" << std::endl;
            return std::string();
        }
    }
    if (g_agreementDepth >= MAX_DEPTH) {
        Log(LOG_SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "TEXT ERROR: Agreement tags nested too deeply at " << ToSource() << std::endl;
        return std::string();
    }
    const CRenderScope scope;
    if (++g_agreementExpansions > MAX_EXPANSIONS) {
        if (g_agreementExpansions == MAX_EXPANSIONS + 1) {
            Log(LOG_SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
                << "TEXT ERROR: More than " << MAX_EXPANSIONS << " agreement tags in one text at "
                << ToSource() << std::endl;
        }
        return std::string();
    }

    // The argument's number, case and gender in the caller's language.
    const CTextContext grammar = argument->GetGrammar(context);
    const CTextContext keyContext(grammar.number, grammar.grammaticalCase, grammar.gender, context.language);
    const CAgreementFrameGuard frame(&entry, &arguments);
    return entry.Render(arguments, keyContext);
}

// CCompiledText

CCompiledText::CCompiledText(const CCompiledText& other) : m_database(other.m_database) {
    m_parts.reserve(other.m_parts.size());
    for (const auto& part : other.m_parts) m_parts.push_back(part->Clone());
}

CCompiledText& CCompiledText::operator=(const CCompiledText& other) {
    if (this != &other) {
        CCompiledText copy(other);
        m_database = copy.m_database;
        m_parts = std::move(copy.m_parts);
    }
    return *this;
}

CCompiledText::~CCompiledText() = default;

std::string CCompiledText::Render(const CTextArguments& arguments, const CTextContext& context) const {
    const CRenderScope scope;
    if (m_parts.size() == 1) return m_parts.front()->GetText(arguments, context);
    std::string text;
    for (const auto& part : m_parts) text += part->GetText(arguments, context);
    return text;
}

std::string CCompiledText::ToSource() const {
    std::string source;
    for (const auto& part : m_parts) source += part->ToSource();
    return source;
}

// Compiler

// The template syntax:
//   literal text     any bytes; a backslash keeps the next byte literal (both bytes stay in the text);
//   $NAME$           the string of the argument NAME;
//   $NAME:FORMAT$    the argument through a "%d" or "%s" format;
//   $KEY#NAME$       the text of KEY in the number, case and gender of the argument NAME (a format
//                    written as $KEY:FORMAT#NAME$ is dropped);
//   0x80 TEXT|TAGS 0x80   literal text carrying grammar tag words ("|"-separated); either of the bytes
//                    0x80 and 0xBD opens and either closes.
// Compilation is one pass over the bytes with a small state machine; nothing nests, so no template
// can deepen the stack.
std::unique_ptr<CCompiledText> CompileTextTemplate(const std::string& text, CTextDatabase* database) {
    enum class EState { TEXT, SPAN, SPAN_TAGS, TAG, FORMAT };

    auto compiled = std::make_unique<CCompiledText>(database);
    EState state = EState::TEXT;
    size_t start = 0;        // where the current run began
    bool agreement = false;  // the tag holds a "#"
    std::string name;        // the name before ":" or "#" in a tag
    std::string spanText;    // the text of the last tagged literal (kept from span to span)
    CTextContext grammar;

    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const size_t runLength = i - start;
        auto run = [&]() { return text.substr(start, runLength); };
        bool restart = true;
        switch (state) {
            case EState::TEXT:
                if (c == ESCAPE) {
                    if (i + 1 < text.size()) ++i;
                    restart = false;
                } else if (IsGrammarMark(c) || c == ARGUMENT_MARK) {
                    if (runLength > 0) compiled->AddPart(std::make_unique<CLiteralPart>(run()));
                    state = c == ARGUMENT_MARK ? EState::TAG : EState::SPAN;
                } else {
                    restart = false;
                }
                break;
            case EState::SPAN:
                if (IsGrammarMark(c)) {
                    if (runLength > 0) {
                        spanText = run();
                        compiled->AddPart(std::make_unique<CGrammarLiteralPart>(spanText, grammar));
                    }
                    grammar = CTextContext();
                    state = EState::TEXT;
                } else if (c == TAG_SEPARATOR) {
                    if (runLength > 0) spanText = run();
                    state = EState::SPAN_TAGS;
                } else {
                    restart = false;
                }
                break;
            case EState::SPAN_TAGS:
                if (c == TAG_SEPARATOR) {
                    if (runLength > 0)
                        ParseGrammarOption(grammar, std::string_view(text).substr(start, runLength));
                } else if (IsGrammarMark(c)) {
                    if (runLength > 0) {
                        ParseGrammarOption(grammar, std::string_view(text).substr(start, runLength));
                        compiled->AddPart(std::make_unique<CGrammarLiteralPart>(spanText, grammar));
                    }
                    grammar = CTextContext();
                    state = EState::TEXT;
                } else {
                    restart = false;
                }
                break;
            case EState::TAG:
            case EState::FORMAT:
                if (c == FORMAT_MARK && state == EState::TAG && !agreement) {
                    name = run();
                    state = EState::FORMAT;
                } else if (c == AGREEMENT_MARK) {
                    // In a tag the run before "#" is the key; after a format the format is dropped.
                    if (state == EState::TAG) name = run();
                    agreement = true;
                } else if (c == ARGUMENT_MARK) {
                    if (runLength > 0) {
                        if (agreement) {
                            compiled->AddPart(std::make_unique<CAgreementPart>(database, name, run()));
                        } else if (state == EState::TAG) {
                            compiled->AddPart(std::make_unique<CArgumentPart>(run()));
                        } else {
                            compiled->AddPart(CreateTextPart(name, run()));
                        }
                    }
                    agreement = false;
                    state = EState::TEXT;
                } else {
                    restart = false;
                }
                break;
        }
        if (restart) start = i + 1;
    }

    if (start < text.size()) {
        const std::string rest = text.substr(start);
        compiled->AddPart(std::make_unique<CLiteralPart>(rest));
        if (state != EState::TEXT) {
            Log(LOG_SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
                << "TEXT ERROR: The tag for $" << rest << "  " << std::endl;
        }
    }
    return compiled;
}

std::unique_ptr<CTextPart> CreateTextPart(const std::string& name, const std::string& format) {
    if (!format.empty() && format[0] == '%') return std::make_unique<CFormattedArgumentPart>(name, format);
    return std::make_unique<CLiteralPart>("UNKNOWN TEXT FORMAT");
}

std::string GrammarToString(const CTextContext& grammar) {
    std::string text;
    auto append = [&text](int value, const std::string& word) {
        if (value == 0 || word.empty()) return;
        if (!text.empty()) text += TAG_SEPARATOR;
        text += word;
    };
    append(grammar.number, GetNumberName(grammar.number));
    append(grammar.gender, GetGenderName(grammar.gender));
    append(grammar.grammaticalCase, GetCaseName(grammar.grammaticalCase));
    return text;
}
