// COpinionModifierEntry: a held opinion modifier and its own block form.
#include "source/titles/opinionmodifierentry.h"

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/titles/opinionmodifier.h"
#include "source/titles/opinionmodifierdatabase.h"

// Converts a held modifier to and from script and works out when it runs out. Table describes both
// directions, with the modifier stored as its key and never as a pointer. Reading resolves that
// key through the database at once, so the modifiers must be loaded before the entries that name
// them. An entry does not own its modifier and must not outlive the database that does.
COpinionModifierEntry::~COpinionModifierEntry() = default;

CDate COpinionModifierEntry::GetLastingExpiry() {
    // Parsed once, on the first call, and then returned by copy.
    static const CDate lasting("9999.12.31");
    return lasting;
}

CDate COpinionModifierEntry::GetExpiryFrom(const COpinionModifier& modifier, CDate today) {
    // Any negative duration counts as none, not just the default -1.
    if (modifier.GetMonths() < 0) return GetLastingExpiry();
    // The date is a by-value copy, so the caller's day is unchanged. Twelve months from 1604.5.6
    // give 1605.5.6, and 0 months give the day itself.
    today.AddMonths(modifier.GetMonths());
    return today;
}

namespace {

// An entry of the last opinion modifier read (the null modifier when none is), lasting.
const CRecordRegistration OPINION_MODIFIER_ENTRY_RECORD(
    {"opinion modifier entry", &COpinionModifierEntry::Table, []() -> std::unique_ptr<CPersistent> {
         const COpinionModifierDatabase* database = GetOpinionModifierDatabase();
         const std::vector<COpinionModifier*>& modifiers = database->GetModifiers();
         // The database's list starts with the null modifier, so back() yields that one until a
         // file has been read.
         return std::make_unique<COpinionModifierEntry>(
             modifiers.empty() ? database->GetModifier(std::string()) : modifiers.back(),
             COpinionModifierEntry::GetLastingExpiry());
     }});

}  // namespace

SRecordTable COpinionModifierEntry::Table() {
    struct SModifierField {
        static void Read(CParser& p, COpinionModifierEntry& r) {
            std::string key;
            // An unknown key replaces the current modifier with the null one, whereas a failed
            // string read leaves it alone.
            if (p.ReadString(key)) r.m_modifier = GetOpinionModifierDatabase()->GetModifier(key);
        }
        static void Write(CWriter& w, int key, const COpinionModifierEntry& r) {
            // The pointer is used untested: an entry without a real modifier must hold the null
            // modifier, not nullptr.
            w.WriteString(key, r.m_modifier->GetKey());
        }
    };
    struct SDateField {
        static void Read(CParser& p, COpinionModifierEntry& r) {
            CDate date;
            if (p.ReadDate(date)) r.m_expiry = date;
        }
        static void Write(CWriter& w, int key, const COpinionModifierEntry& r) {
            w.WriteString(key, r.m_expiry.ToString());
        }
        static void Fill(COpinionModifierEntry& r, const CId&) { r.m_expiry = CDate("1604.5.6"); }
    };
    static constexpr SRecordField FIELDS[] = {
        // The modifier by its key.
        RecordCustom<SModifierField>(TOKEN_MODIFIER, RECORD_FORM_VALUE),
        // A text that is no date leaves the expiry as it was.
        RecordCustom<SDateField>(TOKEN_DATE, RECORD_FORM_VALUE),
    };
    return RecordTable(FIELDS);
}

void COpinionModifierEntry::WriteFields(CWriter& writer) const { WriteRecordFields(writer, *this, Table()); }

// Skipping the value of an unknown key moves the parser past it; otherwise that value would be
// taken for the next key.
void COpinionModifierEntry::ReadField(CParser& parser, int keyId) {
    // Other keys are passed over without a message.
    if (!ReadRecordField(parser, keyId, *this, RecordIndexOf<COpinionModifierEntry>())) parser.SkipValue();
}
