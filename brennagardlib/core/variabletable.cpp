// CVariableTable: lookups by name, ownership of the entries and the script form.
#include "brennagardlib/core/variabletable.h"

#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/token.h"
#include "brennagardlib/script/writer.h"

SVariable* CVariableTable::Insert(const std::string& name, CFixedPoint value) {
    if (name.empty() || name[0] == '\0') return nullptr;
    SVariable* const entry = new SVariable{name, value};
    Insert(name, entry);
    return entry;
}

SVariable* CVariableTable::SetValue(const std::string& name, CFixedPoint value) {
    if (SVariable* const entry = FindKey(name.c_str())) {
        entry->m_value = value;
        return entry;
    }
    return Insert(name, value);
}

CFixedPoint CVariableTable::GetValue(const std::string& name) {
    if (const SVariable* const entry = FindKey(name.c_str())) return entry->m_value;
    Insert(name, CFixedPoint());
    return CFixedPoint();
}

bool CVariableTable::HasNonZeroValue() const {
    bool found = false;
    ForEach([&found](const SVariable* entry) { found = found || entry->m_value != CFixedPoint(); });
    return found;
}

void CVariableTable::WriteFields(CWriter& writer) const {
    ForEach([&writer](const SVariable* entry) {
        if (entry->m_value != CFixedPoint()) writer.WriteFixedPoint(entry->m_name, entry->m_value);
    });
}

void CVariableTable::ReadField(CParser& parser, int keyId) {
    // Every key names a variable, and a variable is a number: a block cannot be one.
    static const CKeyTable<CVariableTable> KEYS(
        {},
        {KEY_VALUE,
         [](CVariableTable& table, CParser& p) {
             const CToken& key = p.GetKeyToken();
             // A name that would not read back as the same key (quoted with spaces, say) is refused.
             if (!CTextLexer::IsWord(std::string(key.GetText(), static_cast<size_t>(key.GetLength())))) {
                 p.ReportUnexpected();
                 return;
             }
             CFixedPoint value;
             if (!p.ReadFixedPoint(value)) return;
             table.Insert(std::string(key.GetText(), static_cast<size_t>(key.GetLength())), value);
         }},
        KeyWording());
    KEYS.Dispatch(*this, parser, keyId);
}
