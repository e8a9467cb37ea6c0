// The place of the value being read and the log line of a value a condition or effect reader cannot use.
#include "source/conditions/valueplace.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/token.h"

namespace {

// The parser whose statement is being handed to a reader on this thread; null outside the factories.
thread_local const CParser* g_place = nullptr;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text after leading blanks and an optional sign, as the readers' conversions skip them.
const char* SkipBlanksAndSign(const char* text) {
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\v' || *text == '\f')
        ++text;
    if (*text == '-' || *text == '+') ++text;
    return text;
}

}  // namespace

CValuePlace::CValuePlace(const CParser& parser) : m_previous(g_place) { g_place = &parser; }

CValuePlace::~CValuePlace() { g_place = m_previous; }

void CValuePlace::Report(const CToken& value, const char* expected) {
    CLogStream line = Log("valueplace", __LINE__, LOGCAT_ERROR);
    line << "Value '" << value.GetText() << "'";
    if (g_place) line << " of '" << g_place->GetKeyToken().GetText() << "'";
    line << " is not " << expected;
    if (g_place) line << " in " << g_place->GetFileName() << " : " << g_place->GetLineNumber();
    line << std::endl;
}

void CValuePlace::ReportUnknown(const char* kind, const CToken& value) {
    CLogStream line = Log("valueplace", __LINE__, LOGCAT_ERROR);
    line << "Unknown " << kind << "-type '" << value.GetText() << "' in trigger";
    if (g_place) line << " in " << g_place->GetFileName() << " : " << g_place->GetLineNumber();
    line << std::endl;
}

std::string CValuePlace::Describe() {
    return g_place ? g_place->GetFileName() + " : " + std::to_string(g_place->GetLineNumber())
                   : std::string();
}

bool CValuePlace::StartsWithInteger(const CToken& value) {
    return IsDigit(*SkipBlanksAndSign(value.GetText()));
}

bool CValuePlace::StartsWithNumber(const CToken& value) {
    const char* text = SkipBlanksAndSign(value.GetText());
    return IsDigit(*text) || (*text == '.' && IsDigit(text[1]));
}
