// CTimedModifier: the save form of an attached modifier and its expiry.
#include "source/map/timedmodifier.h"

#include <cstdint>

#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/writer.h"
#include "source/map/namedmodifier.h"
#include "source/map/staticmodifiermanager.h"

CTimedModifier::CTimedModifier() : m_modifier(nullptr), m_inherit(false), m_hidden(false) {}

CTimedModifier::CTimedModifier(const CNamedModifier* modifier, CDate date, bool inherit, bool hidden)
    : m_modifier(modifier), m_date(date), m_inherit(inherit), m_hidden(hidden) {}

CTimedModifier::~CTimedModifier() = default;

void CTimedModifier::WriteFields(CWriter& writer) const {
    if (!m_modifier) return;
    writer.WriteString(TOKEN_MODIFIER, m_modifier->GetTag());
    writer.WriteString(TOKEN_DATE, m_date.ToString());
    writer.WriteBool(TOKEN_INHERIT, m_inherit);
    writer.WriteBool(TOKEN_HIDDEN, m_hidden);
}

void CTimedModifier::ReadField(CParser& parser, int keyId) {
    typedef CTimedModifier T;
    static const CKeyTable<T> KEYS(
        {{TOKEN_MODIFIER, KEY_VALUE,
          [](T& t, CParser& p) {
              if (!p.ReadString(t.m_readTag)) return;
              t.m_modifier = CStaticModifierManager::GetInstance()->FindModifier(t.m_readTag);
          }},
         {TOKEN_DATE, KEY_VALUE,
          [](T& t, CParser& p) {
              if (!p.ReadDate(t.m_date)) t.m_badDate = true;
          }},
         {TOKEN_INHERIT, KEY_VALUE, [](T& t, CParser& p) { p.ReadBool(t.m_inherit); }},
         {TOKEN_HIDDEN, KEY_VALUE, [](T& t, CParser& p) { p.ReadBool(t.m_hidden); }}},
        KEY_IGNORED);
    KEYS.Dispatch(*this, parser, keyId);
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
