// CBattleResult: the record of one fought battle and its block.
#include "source/military/battleresult.h"

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "brennagardlib/session/worldcontext.h"
#include "source/map/province.h"

CBattleResult::CBattleResult() = default;

CBattleResult::~CBattleResult() = default;

void CBattleResult::WriteFields(CWriter& writer) const {
    if (!m_name.empty()) writer.WriteString(TOKEN_NAME, m_name);
    if (m_location > 0) writer.WriteInt(TOKEN_LOCATION, m_location);
    writer.WriteBool(TOKEN_RESULT, m_result);
    writer.WriteObject(TOKEN_ATTACKER, m_attacker);
    writer.WriteObject(TOKEN_DEFENDER, m_defender);
}

void CBattleResult::ReadField(CParser& parser, int keyId) {
    switch (keyId) {
        case TOKEN_NAME:
            parser.ReadString(m_name);
            break;
        case TOKEN_LOCATION: {
            int32_t id = 0;
            if (!parser.ReadInt(id)) return;
            // A world that knows its provinces checks the id; without one (history files read alone) the
            // id is kept as written.
            const CWorldContext* world = GetWorldContext();
            if (id > 0 && world && world->GetLandProvinceCount() > 0 && !world->GetProvince(id)) {
                Log("battleresult", __LINE__, LOGCAT_ERROR)
                    << "Unknown province " << id << " of a battle result in file " << parser.GetFileName()
                    << " : " << parser.GetLineNumber() << std::endl;
                m_location = 0;
                return;
            }
            m_location = id;
            break;
        }
        case TOKEN_RESULT: {
            const int value = parser.GetValueToken().GetType();
            m_result = value == TOKEN_YES || value == TOKEN_WIN;
            break;
        }
        case TOKEN_ATTACKER:
            if (parser.ExpectBlockValue()) parser.ReadObject(m_attacker);
            break;
        case TOKEN_DEFENDER:
            if (parser.ExpectBlockValue()) parser.ReadObject(m_defender);
            break;
        default:
            Log("battleresult", __LINE__, LOGCAT_ERROR)
                << "Unknown statement " << parser.GetKeyText() << " in battleresult." << std::endl;
            parser.SkipValue();
    }
}

void CBattleResult::SetLocation(const CProvince* province) { m_location = province ? province->GetId() : 0; }

void CBattleResult::SwapSides() {
    m_attacker.Swap(m_defender);
    m_result = !m_result;
}
