// COpinionModifier: a named amount of opinion with a duration.
#include "source/titles/opinionmodifier.h"

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"

// Turns a modifier's block into an amount and a duration through one field table, then formats
// that amount as a coloured breakdown line.
COpinionModifier::COpinionModifier(const std::string& key, int32_t index)
    : m_key(key), m_name(key.empty() ? std::string() : LocalizeKey(key)), m_index(index) {}

COpinionModifier::~COpinionModifier() = default;

SRecordTable COpinionModifier::Table() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&COpinionModifier::m_opinion>(TOKEN_OPINION),
        RecordField<&COpinionModifier::m_months>(TOKEN_MONTHS),
    };
    return RecordTable(FIELDS);
}

void COpinionModifier::ReadField(CParser& parser, int keyId) {
    if (!ReadRecordField(parser, keyId, *this, Table())) CPersistent::ReadField(parser, keyId);
}

void COpinionModifier::GetBreakdownLine(std::string& out, int32_t multiplier) const {
    out = m_name + ": ";
    if (m_opinion > 0) {
        out += "\xA7G+";
    } else if (m_opinion < 0) {
        // No sign is added here, since std::to_string writes the minus: opinion -5 with multiplier
        // 2 gives "§R-10", while 10 with 3 gives "§G+30".
        out += "\xA7R";
    } else {
        out += "\xA7Y";
    }
    // The product is taken in 64 bits, so two large 32-bit factors cannot overflow.
    out += std::to_string(static_cast<int64_t>(m_opinion) * multiplier);
    out += "\xA7W";
}

COpinionModifier* GetNullOpinionModifier() {
    // Never deleted, so pointers to it outlive any database.
    static CNullOpinionModifier* nullModifier = new CNullOpinionModifier();
    return nullModifier;
}
