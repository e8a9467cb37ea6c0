// CEventOption: reading an option and asking it.
#include "source/effects/eventoption.h"

#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "source/conditions/trigger.h"
#include "source/effects/effect.h"
#include "source/effects/meantimetohappen.h"

// All three parts exist from construction on, so an option whose block gives no trigger, ai_chance
// or effect can still be asked and run without null checks.
CEventOption::CEventOption()
    : m_aiChance(new CAIChance()), m_trigger(new CAndTrigger()), m_effects(new CEffect()) {}

// Defined here because deleting the parts needs their complete types, which the header only
// declares.
CEventOption::~CEventOption() = default;

void CEventOption::ReadField(CParser& parser, int keyId) {
    static const CKeyTable<CEventOption> KEYS(
        {{TOKEN_NAME, KEY_VALUE, [](CEventOption& o, CParser& p) { p.ReadString(o.m_name); }},
         {TOKEN_TRIGGER, KEY_BLOCK, [](CEventOption& o, CParser& p) { o.m_trigger->Read(p); }},
         {TOKEN_AI_CHANCE, KEY_BLOCK, [](CEventOption& o, CParser& p) { o.m_aiChance->Read(p); }},
         {TOKEN_ORIGINAL_RECIPIENT_ONLY, KEY_VALUE,
          [](CEventOption& o, CParser& p) {
              // The separate flag tells an explicit "no" apart from a missing key, which
              // IsPossible treats differently.
              o.m_originalRecipientOnlyPresent = true;
              p.ReadBool(o.m_originalRecipientOnly);
          }}},
        // Everything else is an effect of the option.
        {KEY_ANY, [](CEventOption& o, CParser& p) {
             o.m_effects->ReadField(p, p.GetKeyId());
             // Runs after each effect key, so an option with three effects calls it three times on
             // the same CEffect.
             o.m_effects->PostRead();
         }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CEventOption::Execute(CEventScope& scope) const { m_effects->Execute(scope); }

bool CEventOption::IsPossible(const CEventScope& scope, bool isFirstRecipient) const {
    // With "yes" only the first recipient gets past this line, with "no" only the others, and
    // without the key everyone does. On a mismatch the trigger is not evaluated.
    if (m_originalRecipientOnlyPresent && m_originalRecipientOnly != isFirstRecipient) return false;
    return m_trigger->Evaluate(scope);
}

float CEventOption::GetAIChance(const CEventScope& scope) const { return m_aiChance->GetWeight(scope); }

std::string CEventOption::GetTooltip(CEventScope& scope) const { return m_effects->GetTooltip(scope); }

void CEventOption::GetAffectedCharacters(CEventScope& scope, CAffectedCharacters& into) const {
    m_effects->GetAffectedCharacters(scope, into);
}
