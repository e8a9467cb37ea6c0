// CBattleResult: the record of one fought battle and its block.
#include "source/military/battleresult.h"

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"

CBattleResult::~CBattleResult() = default;

void CBattleResult::WriteFields(CWriter& writer) const {
    if (!m_name.empty()) writer.WriteString(TOKEN_NAME, m_name);
    if (m_location > 0) writer.WriteInt(TOKEN_LOCATION, m_location);
}

void CBattleResult::ReadField(CParser& parser, int keyId) {
    switch (keyId) {
        case TOKEN_NAME:
            parser.ReadString(m_name);
            break;
        case TOKEN_LOCATION:
            parser.ReadInt(m_location);
            break;
        default:
            CPersistent::ReadField(parser, keyId);
    }
}
