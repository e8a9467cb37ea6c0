// CBattleSideResult: one side's figures of a battle result and its block.
#include "source/military/battlesideresult.h"

#include <algorithm>
#include <utility>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"

namespace {

// The saved keys of the strengths by category.
const int STRENGTH_KEYS[REGIMENT_CATEGORY_COUNT] = {TOKEN_INFANTRY, TOKEN_CAVALRY, TOKEN_ARTILLERY};

}  // namespace

CBattleSideResult::CBattleSideResult() : m_leader(GetNullCharacter()) {}

CBattleSideResult::~CBattleSideResult() = default;

void CBattleSideResult::WriteFields(CWriter& writer) const {
    if (m_leader->IsValid()) writer.WriteInt(TOKEN_LEADER, static_cast<int32_t>(m_leader->GetId().GetId()));
    writer.WriteInt(TOKEN_LOSSES, m_losses);
    // The strengths at the start are kept too, so that a reloaded record still gives its loss ratio.
    for (int32_t category = 0; category < REGIMENT_CATEGORY_COUNT; ++category) {
        if (m_strength[category] != 0) writer.WriteInt(STRENGTH_KEYS[category], m_strength[category]);
    }
}

void CBattleSideResult::ReadField(CParser& parser, int keyId) {
    typedef CBattleSideResult R;
    static const CKeyTable<R> KEYS(
        {{TOKEN_LEADER, KEY_VALUE,
          [](R& r, CParser& p) {
              int32_t number = 0;
              if (!p.ReadInt(number)) return;
              CCharacter* leader = GetCharacterById(static_cast<uint32_t>(number));
              if (leader->IsValid()) r.m_leader = leader;
          }},
         {TOKEN_LOSSES, KEY_VALUE, [](R& r, CParser& p) { p.ReadInt(r.m_losses); }},
         {TOKEN_INFANTRY, KEY_VALUE, &R::ReadStrength},
         {TOKEN_CAVALRY, KEY_VALUE, &R::ReadStrength},
         {TOKEN_ARTILLERY, KEY_VALUE, &R::ReadStrength}},
        {KEY_ANY, [](R&, CParser& p) { LogUnknownBattleKey(p); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CBattleSideResult::ReadStrength(CParser& parser) {
    for (int32_t category = 0; category < REGIMENT_CATEGORY_COUNT; ++category) {
        if (STRENGTH_KEYS[category] == parser.GetKeyId()) parser.ReadInt(m_strength[category]);
    }
}

void LogUnknownBattleKey(CParser& parser) {
    Log("battleresult", __LINE__, LOGCAT_ERROR)
        << "Unknown statement " << parser.GetKeyText() << " in battleresult." << std::endl;
    parser.SkipValue();
}

int32_t CBattleSideResult::GetStrength(int32_t category) const {
    return category >= 0 && category < REGIMENT_CATEGORY_COUNT ? m_strength[category] : 0;
}

void CBattleSideResult::SetStrength(int32_t category, int32_t strength) {
    if (category >= 0 && category < REGIMENT_CATEGORY_COUNT) m_strength[category] = strength;
}

int32_t CBattleSideResult::GetTotalStrength() const { return m_strength[0] + m_strength[1] + m_strength[2]; }

void CBattleSideResult::SetLeader(CCharacter* leader) { m_leader = leader ? leader : GetNullCharacter(); }

CFixedPoint CBattleSideResult::GetLossRatio() const {
    const int64_t sum = GetTotalStrength();
    if (sum < 1) return CFixedPoint();
    // losses x 1000 x 1000 / (sum x 1000): the fraction with three decimals.
    return CFixedPoint::FromRaw(static_cast<int32_t>(static_cast<int64_t>(m_losses) * 1000 / sum));
}

void CBattleSideResult::Swap(CBattleSideResult& other) {
    std::swap(m_strength, other.m_strength);
    std::swap(m_losses, other.m_losses);
    std::swap(m_leader, other.m_leader);
    std::swap(m_firstUnit, other.m_firstUnit);
}
