// The AI memory entries' save forms.
#include "source/characters/aimemoryrecords.h"

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"

namespace {

// Keys the entries do not know are passed over without a message: an entry is small, and a later form
// may carry more.
void PassOver(CParser& parser) { parser.SkipValue(); }

}  // namespace

void CAIIdValue::WriteFields(CWriter& writer) const {
    writer.WriteInt(TOKEN_ID, m_id);
    writer.WriteInt(TOKEN_VALUE, m_value);
}

void CAIIdValue::ReadField(CParser& parser, int keyId) {
    if (keyId == TOKEN_ID) {
        parser.ReadInt(m_id);
    } else if (keyId == TOKEN_VALUE) {
        parser.ReadInt(m_value);
    } else {
        PassOver(parser);
    }
}

void CAIKeyedValue::WriteFields(CWriter& writer) const {
    writer.WriteString(TOKEN_KEY, m_key);
    writer.WriteInt(TOKEN_ID, m_id);
    writer.WriteInt(TOKEN_VALUE, m_value);
}

void CAIKeyedValue::ReadField(CParser& parser, int keyId) {
    if (keyId == TOKEN_KEY) {
        parser.ReadString(m_key);
    } else if (keyId == TOKEN_ID) {
        parser.ReadInt(m_id);
    } else if (keyId == TOKEN_VALUE) {
        parser.ReadInt(m_value);
    } else {
        PassOver(parser);
    }
}

void CAITitleValue::WriteFields(CWriter& writer) const {
    writer.WriteString(TOKEN_ID, m_key);
    writer.WriteInt(TOKEN_VALUE, m_value);
}

void CAITitleValue::ReadField(CParser& parser, int keyId) {
    if (keyId == TOKEN_ID) {
        parser.ReadString(m_key);
    } else if (keyId == TOKEN_VALUE) {
        parser.ReadInt(m_value);
    } else {
        PassOver(parser);
    }
}
