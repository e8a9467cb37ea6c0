// CKeyTable: the parser calls, the form checks and the statement loops shared by every key table.
#include "brennagardlib/script/keytable.h"

#include <cstring>
#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"

namespace keytable {

int GetKeyId(const CParser& parser) { return parser.GetKeyId(); }

bool IsKeyText(const CParser& parser, const char* text) {
    const CToken& key = parser.GetKeyToken();
    const size_t length = static_cast<size_t>(key.GetLength());
    return std::strlen(text) == length && std::memcmp(key.GetText(), text, length) == 0;
}

bool CheckForm(CParser& parser, EKeyForm form, const char* source, const char* noun) {
    if (form == KEY_ANY) return true;
    if (noun) {
        const bool fits = form == KEY_VALUE ? !parser.IsValueBlock() : parser.IsBlockStatement();
        if (fits) return true;
        Log(source ? source : "keytable", __LINE__, LOGCAT_ERROR)
            << "Malformed " << noun << " '" << parser.GetKeyToken().GetText() << "' in file "
            << parser.GetFileName() << " : " << parser.GetLineNumber() << std::endl;
        parser.SkipValue();
        return false;
    }
    if (form == KEY_VALUE) return parser.ExpectScalarValue();
    if (parser.IsBlockStatement()) return true;
    // A "{" standing where the key belongs has a block value too: it is skipped whole.
    parser.ReportMalformed();
    parser.SkipValue();
    return false;
}

void ReportUnknown(CParser& parser) { parser.ReportUnexpected(); }

void Skip(CParser& parser) { parser.SkipValue(); }

bool NextListValue(CParser& parser) { return parser.NextListValue(); }

void ReadBlock(CParser& parser, DispatchFunction dispatch, const void* table, void* target) {
    while (!parser.AtBlockEnd()) {
        parser.Next();
        dispatch(table, target, parser, parser.GetKeyId());
    }
    parser.ConsumeBlockEnd();
}

void ReadFile(CParser& parser, DispatchFunction dispatch, const void* table, void* target,
              const char* source) {
    while (parser.NextTopLevelStatement()) {
        dispatch(table, target, parser, parser.GetKeyId());
        parser.LogErrors(source, __LINE__);
    }
    parser.LogErrors(source, __LINE__);
}

}  // namespace keytable
