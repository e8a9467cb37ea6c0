// CDecision: a decision or law with its group's flags, modifier values, blocks and weights.
#include "source/effects/decision.h"

#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "source/characters/eventscope.h"
#include "source/conditions/trigger.h"
#include "source/effects/effect.h"
#include "source/effects/eventtext.h"
#include "source/effects/meantimetohappen.h"
#include "source/titles/landedtitle.h"

// Keeps a script entry's condition, effect and weight blocks and ties a law to its title. The
// constructor gives each block an empty object, so the queries and runs below use the pointers
// without null checks; ReadField then swaps in the blocks the file supplies. Execute and Revoke
// test no conditions themselves, so a caller has to ask IsPotential, IsAllowed or IsRevokeAllowed
// beforehand.
CDecision::CDecision(const std::string& name, uint8_t flags)
    : CLaw(name, flags),
      m_potential(new CAndTrigger()),
      m_allow(new CAndTrigger()),
      m_revokeAllowed(new CAndTrigger()),
      m_effect(new CEffect()),
      m_revokeEffect(new CEffect()),
      m_aiWillDo(new CMeanTimeToHappen()),
      m_aiWillRevoke(new CMeanTimeToHappen()),
      m_displayName(LocalizeKey(name + "_title")) {}

CDecision::~CDecision() = default;

// The key table is static, built on the first call and shared by all entries, so its handlers take
// the entry as an argument and capture nothing. The fallback names CModifier::ReadField
// explicitly; a virtual call would come straight back here.
void CDecision::ReadField(CParser& parser, int keyId) {
    // A block read again replaces the earlier one, so an entry never keeps half of two blocks.
    static const CKeyTable<CDecision> KEYS(
        {{TOKEN_POTENTIAL, KEY_BLOCK,
          [](CDecision& d, CParser& p) {
              // The old block is freed here, so a reference taken earlier from GetPotential does
              // not survive a second read.
              d.m_potential.reset(new CAndTrigger());
              p.ReadObject(*d.m_potential);
          }},
         {TOKEN_ALLOW, KEY_BLOCK,
          [](CDecision& d, CParser& p) {
              d.m_allow.reset(new CAndTrigger());
              p.ReadObject(*d.m_allow);
          }},
         {TOKEN_REVOKE_ALLOWED, KEY_BLOCK,
          [](CDecision& d, CParser& p) {
              d.m_revokeAllowed.reset(new CAndTrigger());
              p.ReadObject(*d.m_revokeAllowed);
          }},
         {TOKEN_EFFECT, KEY_BLOCK, [](CDecision& d, CParser& p) { d.m_effect = CEffect::ReadBlock(p); }},
         {TOKEN_REVOKE_EFFECT, KEY_BLOCK,
          [](CDecision& d, CParser& p) { d.m_revokeEffect = CEffect::ReadBlock(p); }},
         {TOKEN_AI_WILL_DO, KEY_BLOCK,
          [](CDecision& d, CParser& p) {
              d.m_aiWillDo.reset(new CMeanTimeToHappen());
              p.ReadObject(*d.m_aiWillDo);
          }},
         {TOKEN_AI_WILL_REVOKE, KEY_BLOCK,
          [](CDecision& d, CParser& p) {
              d.m_aiWillRevoke.reset(new CMeanTimeToHappen());
              p.ReadObject(*d.m_aiWillRevoke);
          }}},
        {KEY_ANY, [](CDecision& d, CParser& p) { d.CModifier::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

bool CDecision::IsPotential(const CEventScope& scope) const { return m_potential->Evaluate(scope); }

bool CDecision::IsAllowed(const CEventScope& scope) const { return m_allow->Evaluate(scope); }

bool CDecision::IsRevokeAllowed(const CEventScope& scope) const { return m_revokeAllowed->Evaluate(scope); }

void CDecision::Execute(CEventScope& scope) const {
    // The effect runs while the law is not yet added by this call, and the title is tested
    // afterwards, so a scope without a valid title still gets the effect.
    m_effect->Execute(scope);
    // A succession law changes the title's succession through its effect block, not through the list.
    if (IsLaw() && !IsSuccessionLaw() && scope.GetTitle()->IsValid())
        scope.GetTitle()->AddLaw(const_cast<CDecision*>(this));
}

void CDecision::Revoke(CEventScope& scope) const {
    // The revoke effect runs before the removal, so it still finds the law in the title's list.
    m_revokeEffect->Execute(scope);
    if (IsLaw() && !IsSuccessionLaw() && scope.GetTitle()->IsValid()) scope.GetTitle()->RemoveLaw(this);
}

float CDecision::GetAIWeight(const CEventScope& scope) const {
    // The cast comes before the division to keep the fraction: a value of 250 gives 0.25, not 0.
    return static_cast<float>(m_aiWillDo->GetValue(scope)) / 1000.0f;
}

float CDecision::GetAIRevokeWeight(const CEventScope& scope) const {
    return static_cast<float>(m_aiWillRevoke->GetValue(scope)) / 1000.0f;
}

std::string CDecision::GetDescription(const CEventScope& scope) const {
    // Built anew at each call because the text depends on the scope, unlike the display name,
    // which is fixed at construction.
    return TrimWhitespace(SetEventTextVariables(scope, GetKey() + "_desc"));
}

std::string CDecision::GetEffectTooltip(CEventScope& scope) const {
    return TrimWhitespace(m_effect->GetTooltip(scope));
}
