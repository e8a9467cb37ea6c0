// CLimitedEffect: an effect block with a limit.
#include "source/effects/limitedeffect.h"

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "source/conditions/trigger.h"

CLimitedEffect::CLimitedEffect() : m_limit(new CAndTrigger()) {}

CLimitedEffect::~CLimitedEffect() = default;

void CLimitedEffect::ReadField(CParser& parser, int keyId) {
    if (keyId == TOKEN_LIMIT) {
        ReadSubBlock(parser, *m_limit);
        return;
    }
    CEffect::ReadField(parser, keyId);
}

bool CLimitedEffect::IsLimitMet(const CEventScope& scope) const { return m_limit->Evaluate(scope); }
