// CRebelType: a kind of rising and its script block.
#include "source/military/rebeltype.h"

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"

CRebelType::CRebelType(const std::string& key, int32_t index) : m_key(key), m_index(index) {}

CRebelType::~CRebelType() = default;

CFixedPoint CRebelType::GetSize(const CProvince* /*province*/) const {
    // The size block is evaluated in an event scope of the province once scopes exist.
    return CFixedPoint(1);
}

std::string CRebelType::GetTitleText() const { return LocalizeKey(m_key + "_title"); }

void CRebelType::ReadField(CParser& parser, int keyId) {
    typedef CRebelType T;
    static const CKeyTable<T> KEYS({
        {TOKEN_UNIT, KEY_VALUE, [](T& t, CParser& p) { p.ReadString(t.m_unit); }},
        {TOKEN_UNIT_GFX, KEY_VALUE, [](T& t, CParser& p) { p.ReadString(t.m_unitGfx); }},
        {TOKEN_INFANTRY, KEY_VALUE, [](T& t, CParser& p) { p.ReadFixedPoint(t.m_infantry); }},
        {TOKEN_CAVALRY, KEY_VALUE, [](T& t, CParser& p) { p.ReadFixedPoint(t.m_cavalry); }},
        {TOKEN_ARTILLERY, KEY_VALUE, [](T& t, CParser& p) { p.ReadFixedPoint(t.m_artillery); }},
        {TOKEN_EMBLEM, KEY_VALUE, [](T& t, CParser& p) { p.ReadInt(t.m_emblem); }},
        {TOKEN_WESTERN, KEY_VALUE, [](T& t, CParser& p) { p.ReadBool(t.m_western); }},
        {"general", KEY_VALUE, [](T& t, CParser& p) { p.ReadBool(t.m_general); }},
        {"disband_on_leader_death", KEY_VALUE,
         [](T& t, CParser& p) { p.ReadBool(t.m_disbandOnLeaderDeath); }},
        {"resilient", KEY_VALUE, [](T& t, CParser& p) { p.ReadBool(t.m_resilient); }},
        {"reinforcing", KEY_VALUE, [](T& t, CParser& p) { p.ReadBool(t.m_reinforcing); }},
        {"smart", KEY_VALUE, [](T& t, CParser& p) { p.ReadBool(t.m_smart); }},
        {"unit_transfer", KEY_VALUE, [](T& t, CParser& p) { p.ReadBool(t.m_unitTransfer); }},
        // Evaluated in script scopes, which come with the conditions and effects.
        {TOKEN_SPAWN_CHANCE, KEY_IGNORED},
        {TOKEN_SIZE, KEY_IGNORED},
        {"movement_evaluation", KEY_IGNORED},
        {"siege_won_trigger", KEY_IGNORED},
        {"can_negotiate_trigger", KEY_IGNORED},
        {"can_enforce_trigger", KEY_IGNORED},
        {"siege_won_effect", KEY_IGNORED},
        {"demands_accepted_effect", KEY_IGNORED},
        {"demands_enforced_effect", KEY_IGNORED},
    });
    KEYS.Dispatch(*this, parser, keyId);
}
