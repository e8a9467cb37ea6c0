// COpinionModifier: a named amount of opinion with a duration.
#include "source/titles/opinionmodifier.h"

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"

COpinionModifier::COpinionModifier(const std::string& key, int32_t index)
    : m_key(key), m_name(key.empty() ? std::string() : LocalizeKey(key)), m_index(index) {}

COpinionModifier::~COpinionModifier() = default;

void COpinionModifier::WriteFields(CWriter& /*writer*/) const {}

void COpinionModifier::ReadField(CParser& parser, int keyId) {
    static const CKeyTable<COpinionModifier> KEYS(
        {{TOKEN_OPINION, KEY_VALUE,
          [](COpinionModifier& modifier, CParser& p) { p.ReadInt(modifier.m_opinion); }},
         {TOKEN_MONTHS, KEY_VALUE,
          [](COpinionModifier& modifier, CParser& p) { p.ReadInt(modifier.m_months); }}});
    KEYS.Dispatch(*this, parser, keyId);
}

void COpinionModifier::GetBreakdownLine(std::string& out, int32_t multiplier) const {
    out = m_name + ": ";
    if (m_opinion > 0) {
        out += "\xA7G+";
    } else if (m_opinion < 0) {
        out += "\xA7R";
    } else {
        out += "\xA7Y";
    }
    out += std::to_string(static_cast<int64_t>(m_opinion) * multiplier);
    out += "\xA7W";
}

COpinionModifier* GetNullOpinionModifier() {
    static CNullOpinionModifier* nullModifier = new CNullOpinionModifier();
    return nullModifier;
}
