// CLimitedEffect: an effect block with a condition block of its own, the limit.
#pragma once

#include <memory>

#include "source/effects/effect.h"

class CAndTrigger;

// The base of `if` and of the `any_` and `random_` iterators: its children run only where its limit
// holds. The limit is an and block (true when empty); every `limit` key of the block adds its
// conditions to it, so two `limit` blocks need both.
class CLimitedEffect : public CEffect {
public:
    CLimitedEffect();
    ~CLimitedEffect() override;

    // The key `limit` reads its block into the limit; every other key goes to the effect factory. A
    // `limit` with a plain value is logged with file and line and skipped.
    void ReadField(CParser& parser, int keyId) override;

    const CAndTrigger& GetLimit() const { return *m_limit; }
    // True when the limit holds for the scope.
    bool IsLimitMet(const CEventScope& scope) const;

private:
    std::unique_ptr<CAndTrigger> m_limit;
};
