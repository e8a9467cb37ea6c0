// CKeyTable: the parser calls, the form checks and the statement loops shared by every key table.
#include "brennagardlib/script/keytable.h"

#include <cstring>
#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"

namespace keytable {

bool IsKeyText(const CParser& parser, const char* text) {
    const CToken& key = parser.GetKeyToken();
    const size_t length = static_cast<size_t>(key.GetLength());
    return std::strlen(text) == length && std::memcmp(key.GetText(), text, length) == 0;
}

void ReportWrongForm(CParser& parser, const SKeyWording& wording) {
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
    // A block standing where a value belongs, or a "{" standing where the key belongs, is passed over.
    parser.SkipValue();
}

}  // namespace keytable
