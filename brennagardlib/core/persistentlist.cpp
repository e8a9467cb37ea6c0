// The flag set and its records: lookups by name, the current date and the script form.
#include "brennagardlib/core/persistentlist.h"

#include <atomic>

#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/token.h"
#include "brennagardlib/script/writer.h"

namespace {

std::atomic<CPersistentList::CurrentDateProvider> g_currentDateProvider{nullptr};

}  // namespace

// ---- CFlagRecord ----

CFlagRecord::CFlagRecord(const std::string& name, bool status, CDate date)
    : m_name(name), m_status(status), m_date(date) {}

void CFlagRecord::WriteFields(CWriter& writer) const {
    writer.WriteBool(TOKEN_STATUS, m_status);
    writer.WriteString(TOKEN_DATE, m_date.ToString());
}

void CFlagRecord::ReadField(CParser& parser, int keyId) {
    static const CKeyTable<CFlagRecord> KEYS(
        {{TOKEN_STATUS, KEY_VALUE, [](CFlagRecord& record, CParser& p) { p.ReadBool(record.m_status); }},
         // A text that is no date keeps the date; so does a block, passed over whole.
         {TOKEN_DATE, KEY_ANY,
          [](CFlagRecord& record, CParser& p) {
              p.ReadDate(record.m_date);
              p.SkipValue();
          }}},
        // Unknown keys are tolerated; a block value is passed over so the braces stay balanced.
        KEY_IGNORED);
    KEYS.Dispatch(*this, parser, keyId);
}

// ---- CPersistentList ----

void CPersistentList::SetCurrentDateProvider(CurrentDateProvider provider) {
    g_currentDateProvider = provider;
}

CDate CPersistentList::GetCurrentDate() {
    const CurrentDateProvider provider = g_currentDateProvider;
    return provider ? provider() : CDate();
}

CFlagRecord* CPersistentList::FindOrInsert(const std::string& name, bool status) {
    if (CFlagRecord* const record = FindKey(name.c_str())) return record;
    if (name.empty() || name[0] == '\0') return nullptr;
    CFlagRecord* const record = new CFlagRecord(name, status, GetCurrentDate());
    Insert(name, record);
    // While staging, the record waits in the staging list and is found only after Build.
    return record;
}

CFlagRecord* CPersistentList::FindOrCreateMarked(const std::string& name) {
    CFlagRecord* const record = FindOrInsert(name, true);
    if (record) {
        record->SetStatus(true);
        record->SetDate(GetCurrentDate());
    }
    return record;
}

CFlagRecord* CPersistentList::FindOrCreate(const std::string& name) {
    CFlagRecord* const record = FindOrInsert(name, false);
    if (record) record->SetStatus(false);
    return record;
}

bool CPersistentList::IsSet(const std::string& name) {
    const CFlagRecord* const record = FindOrInsert(name, false);
    return record && record->GetStatus();
}

CDate CPersistentList::GetSetDate(const std::string& name) const {
    const CFlagRecord* const record = FindKey(name.c_str());
    return record && record->GetStatus() ? record->GetDate() : CDate();
}

bool CPersistentList::HasSetFlag() const {
    bool found = false;
    ForEach([&found](const CFlagRecord* record) { found = found || record->GetStatus(); });
    return found;
}

void CPersistentList::WriteFields(CWriter& writer) const {
    ForEach([&writer](const CFlagRecord* record) {
        if (record->GetStatus()) writer.WriteObject(record->GetName(), *record);
    });
}

void CPersistentList::ReadField(CParser& parser, int keyId) {
    // Every key names a flag, and a flag is always a block: anything else cannot be a record.
    static const CKeyTable<CPersistentList> KEYS(
        {},
        {KEY_BLOCK,
         [](CPersistentList& list, CParser& p) {
             const CToken& key = p.GetKeyToken();
             // A name that would not read back as the same key (quoted with spaces, say) is refused.
             if (!CTextLexer::IsWord(std::string(key.GetText(), static_cast<size_t>(key.GetLength())))) {
                 p.ReportUnexpected();
                 return;
             }
             CFlagRecord* const record = new CFlagRecord(std::string(), false, CDate());
             record->SetName(std::string(key.GetText(), static_cast<size_t>(key.GetLength())));
             record->Read(p);
             list.Insert(record->GetName(), record);
         }},
        KeyWording());
    KEYS.Dispatch(*this, parser, keyId);
}
