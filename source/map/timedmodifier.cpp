// CTimedModifier: the save form of an attached modifier and its expiry.
#include "source/map/timedmodifier.h"

#include <cstdint>
#include <vector>

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/map/namedmodifier.h"
#include "source/map/staticmodifiermanager.h"

CTimedModifier::CTimedModifier() : m_modifier(nullptr), m_inherit(false), m_hidden(false) {}

CTimedModifier::CTimedModifier(const CNamedModifier* modifier, CDate date, bool inherit, bool hidden)
    : m_modifier(modifier), m_date(date), m_inherit(inherit), m_hidden(hidden) {}

CTimedModifier::~CTimedModifier() = default;

namespace {

const CTimedModifier& Self(const CPersistent& record) { return static_cast<const CTimedModifier&>(record); }

// Nothing is written without a modifier (a holder never keeps such an entry).
bool HasModifier(const CPersistent& record) { return Self(record).GetModifier() != nullptr; }

const CRecordRegistration TIMED_MODIFIER_RECORD({"timed modifier", &CTimedModifier::Table,
                                                 &MakeRecord<CTimedModifier>});

}  // namespace

SRecordTable CTimedModifier::Table() {
    typedef CTimedModifier T;
    struct SModifierField {
        static void Read(CParser& p, CTimedModifier& r) {
            T& t = r;
            if (!p.ReadString(t.m_readTag)) return;
            t.m_modifier = CStaticModifierManager::GetInstance()->FindModifier(t.m_readTag);
        }
        static void Write(CWriter& w, int key, const CTimedModifier& r) {
            w.WriteString(key, r.m_modifier->GetTag());
        }
        static void Fill(CTimedModifier& r, const CId&) {
            const std::vector<CNamedModifier*>& modifiers =
                CStaticModifierManager::GetInstance()->GetModifiers();
            if (!modifiers.empty()) r.m_modifier = modifiers.back();
        }
    };
    struct SDateField {
        static void Read(CParser& p, CTimedModifier& r) {
            T& t = r;
            if (!p.ReadDate(t.m_date)) t.m_badDate = true;
        }
        static void Write(CWriter& w, int key, const CTimedModifier& r) {
            w.WriteString(key, r.m_date.ToString());
        }
        static void Fill(CTimedModifier& r, const CId&) { r.m_date = CDate("1603.4.5"); }
    };
    static constexpr SRecordField FIELDS[] = {
        // The tag of a modifier of the static-modifier manager; the tag read is kept for the messages of
        // an entry that names none.
        RecordCustom<SModifierField>(TOKEN_MODIFIER, RECORD_FORM_VALUE, &HasModifier),
        // A date that cannot be read marks the entry, which its list drops.
        RecordCustom<SDateField>(TOKEN_DATE, RECORD_FORM_VALUE, &HasModifier),
        RecordField<&T::m_inherit>(TOKEN_INHERIT, &HasModifier),
        RecordField<&T::m_hidden>(TOKEN_HIDDEN, &HasModifier),
    };
    return RecordTable(FIELDS);
}

void CTimedModifier::WriteFields(CWriter& writer) const { WriteRecordFields(writer, *this, Table()); }

void CTimedModifier::ReadField(CParser& parser, int keyId) {
    // Other keys are passed over without a message.
    if (!ReadRecordField(parser, keyId, *this, RecordIndexOf<CTimedModifier>())) parser.SkipValue();
}

void CTimedModifier::PostRead() {}

CDate CTimedModifier::ComputeExpiry(CDate today, int32_t days) {
    if (days < 0) {
        CDate permanent = today;
        permanent.SetYear(1);
        return permanent;
    }
    // A duration from script data may be anything: past the last date of play it is the last date.
    const int64_t raw =
        static_cast<int64_t>(today.GetRaw()) + static_cast<int64_t>(days) * CDate::HOURS_PER_DAY;
    return raw > DATE_MAX.GetRaw() ? DATE_MAX : CDate(static_cast<int32_t>(raw));
}
