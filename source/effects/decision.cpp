// CDecision: a decision or law with its group's flags and modifier values.
#include "source/effects/decision.h"

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"

CDecision::CDecision(const std::string& name, uint8_t flags)
    : m_name(name), m_displayName(LocalizeKey(name + "_title")), m_flags(flags) {}

CDecision::~CDecision() = default;

void CDecision::ReadField(CParser& parser, int keyId) {
    // Conditions, effects and AI weights come with the scripting subsystems.
    static const CKeyTable<CDecision> KEYS(
        {{TOKEN_POTENTIAL, KEY_IGNORED},
         {TOKEN_ALLOW, KEY_IGNORED},
         {TOKEN_REVOKE_ALLOWED, KEY_IGNORED},
         {TOKEN_EFFECT, KEY_IGNORED},
         {TOKEN_REVOKE_EFFECT, KEY_IGNORED},
         {TOKEN_AI_WILL_DO, KEY_IGNORED},
         {TOKEN_AI_WILL_REVOKE, KEY_IGNORED}},
        {KEY_ANY, [](CDecision& d, CParser& p) { d.CModifier::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}
