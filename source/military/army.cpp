// CArmy: the concrete army: its regiment sums and the AI's saved values.
#include "source/military/army.h"

#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/military/subunit.h"
#include "source/military/subunittype.h"

CArmy::CArmy() = default;

CArmy::~CArmy() = default;

void CArmy::WriteFields(CWriter& writer) const {
    CUnit::WriteFields(writer);
    if (m_invasion) writer.WriteBool(TOKEN_INVASION, true);
    writer.WriteInt(TOKEN_TARGET, m_target);
    writer.WriteInt(TOKEN_STAGING_PROVINCE, m_stagingProvince);
    if (m_base > 0) writer.WriteInt(TOKEN_BASE, m_base);
}

void CArmy::ReadField(CParser& parser, int keyId) {
    typedef CArmy A;
    static const CKeyTable<A> KEYS(
        {{TOKEN_TARGET, KEY_VALUE, [](A& a, CParser& p) { p.ReadInt(a.m_target); }},
         {TOKEN_STAGING_PROVINCE, KEY_VALUE, [](A& a, CParser& p) { p.ReadInt(a.m_stagingProvince); }},
         {TOKEN_INVASION, KEY_VALUE, [](A& a, CParser& p) { p.ReadBool(a.m_invasion); }},
         {TOKEN_BASE, KEY_VALUE, [](A& a, CParser& p) { p.ReadInt(a.m_base); }}},
        {KEY_ANY, [](A& a, CParser& p) { a.CUnit::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

CFixedPoint CArmy::GetMissingStrength(CFixedPoint& out) const {
    out = CFixedPoint();
    for (const CSubUnit* regiment : m_regiments) out += CFixedPoint(1) - regiment->GetStrength();
    return out;
}

CFixedPoint CArmy::GetMissingStrengthNonMercenary(CFixedPoint& out) const {
    out = CFixedPoint();
    for (const CSubUnit* regiment : m_regiments) {
        if (!regiment->IsMercenary()) out += CFixedPoint(1) - regiment->GetStrength();
    }
    return out;
}

int32_t CArmy::GetMenOfCategory(int32_t category) const {
    CFixedPoint men;
    for (const CSubUnit* regiment : m_regiments) {
        if (regiment->GetType()->GetCategory() != category) continue;
        CFixedPoint count = regiment->GetMaxTroops() * regiment->GetStrength();
        // A fraction of a man counts as a whole one.
        if (count > CFixedPoint() && count < CFixedPoint(1)) count = CFixedPoint(1);
        men += count;
    }
    return men.GetRaw() / 1000;
}

int32_t CArmy::GetMen() const {
    return GetMenOfCategory(REGIMENT_INFANTRY) + GetMenOfCategory(REGIMENT_CAVALRY) +
           GetMenOfCategory(REGIMENT_ARQUEBUSIERS);
}
