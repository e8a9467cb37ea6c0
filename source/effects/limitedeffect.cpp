// CLimitedEffect: an effect block with a limit.
#include "source/effects/limitedeffect.h"

#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "source/conditions/trigger.h"

CLimitedEffect::CLimitedEffect() : m_limit(new CAndTrigger()) {}

CLimitedEffect::~CLimitedEffect() = default;

void CLimitedEffect::ReadField(CParser& parser, int keyId) {
    typedef CLimitedEffect E;
    // `limit` checks its block itself; every other key is a statement of the effect block.
    static const CKeyTable<E> KEYS(
        {{TOKEN_LIMIT, KEY_ANY, [](E& e, CParser& p) { ReadSubBlock(p, *e.m_limit); }}},
        {KEY_ANY, [](E& e, CParser& p) { e.CEffect::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

bool CLimitedEffect::IsLimitMet(const CEventScope& scope) const { return m_limit->Evaluate(scope); }
