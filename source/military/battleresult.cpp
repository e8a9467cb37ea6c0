// CBattleResult: the record of one fought battle and its block.
#include "source/military/battleresult.h"

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "brennagardlib/session/worldcontext.h"
#include "brennagardlib/session/worldlists.h"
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
    typedef CBattleResult R;
    static const CKeyTable<R> KEYS(
        {{TOKEN_NAME, KEY_VALUE, [](R& r, CParser& p) { p.ReadString(r.m_name); }},
         {TOKEN_LOCATION, KEY_VALUE, &R::ReadLocation},
         {TOKEN_RESULT, KEY_VALUE,
          [](R& r, CParser& p) {
              const int value = p.GetValueToken().GetType();
              r.m_result = value == TOKEN_YES || value == TOKEN_WIN;
          }},
         {TOKEN_ATTACKER, KEY_BLOCK, [](R& r, CParser& p) { p.ReadObject(r.m_attacker); }},
         {TOKEN_DEFENDER, KEY_BLOCK, [](R& r, CParser& p) { p.ReadObject(r.m_defender); }}},
        {KEY_ANY, [](R&, CParser& p) { LogUnknownBattleKey(p); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CBattleResult::ReadLocation(CParser& parser) {
    int32_t id = 0;
    if (!parser.ReadInt(id)) return;
    // A world that knows its provinces checks the id; without one (history files read alone) the id is
    // kept as written.
    const CWorldContext* world = GetWorldContext();
    if (id > 0 && world && world->GetLandProvinceCount() > 0 && !FindWorldProvince(id)) {
        Log("battleresult", __LINE__, LOGCAT_ERROR)
            << "Unknown province " << id << " of a battle result in file " << parser.GetFileName() << " : "
            << parser.GetLineNumber() << std::endl;
        m_location = 0;
        return;
    }
    m_location = id;
}

void CBattleResult::SetLocation(const CProvince* province) { m_location = province ? province->GetId() : 0; }

void CBattleResult::SwapSides() {
    m_attacker.Swap(m_defender);
    m_result = !m_result;
}
