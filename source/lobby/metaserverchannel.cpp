// The channel record's wire form.
#include "source/lobby/metaserverchannel.h"

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"

// Writes and reads a channel's name, type and password as keyed fields. Keys may arrive in any
// order, an absent one leaves its member unchanged, and an unknown one goes to the base class.
// Members are not part of the record.
void CMetaServerChannel::WriteFields(CWriter& writer) const {
    writer.WriteString(TOKEN_NAME, m_name);
    writer.WriteInt(TOKEN_TYPE, m_type);
    writer.WriteString(TOKEN_PASSWORD, m_password);
}

void CMetaServerChannel::ReadField(CParser& parser, int keyId) {
    switch (keyId) {
        case TOKEN_NAME:
            parser.ReadString(m_name);
            return;
        case TOKEN_TYPE:
            parser.ReadInt(m_type);
            return;
        case TOKEN_PASSWORD:
            parser.ReadString(m_password);
            return;
        default:
            CPersistent::ReadField(parser, keyId);
    }
}
