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

bool CheckForm(CParser& parser, EKeyForm form, const SKeyWording& wording) {
    if (form == KEY_ANY) return true;
    // A "{" standing where the key belongs has a block value too, but is no block statement.
    const bool fits = form == KEY_VALUE ? !parser.IsValueBlock() : parser.IsBlockStatement();
    if (fits) return true;
    const CToken& key = parser.GetKeyToken();
    switch (wording.m_kind) {
        case SKeyWording::NAMED:
            Log(wording.m_source ? wording.m_source : "keytable", __LINE__, LOGCAT_ERROR)
                << "Malformed " << wording.m_noun << " '" << key.GetText() << "' in file "
                << parser.GetFileName() << " : " << parser.GetLineNumber() << std::endl;
            break;
        case SKeyWording::KEY:
            parser.AddError("Malformed", key.GetText(), static_cast<size_t>(key.GetLength()));
            break;
        default:
            parser.ReportMalformed();
            break;
    }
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
