// CScopeTrigger: a scope key (father, liege, a province number, a landed title key, ...) used as the key
// of a condition block, whose children are asked about the subject the key names.
#pragma once

#include <string>

#include "source/conditions/trigger.h"
#include "source/effects/scopekeyword.h"

// True when the key resolves to a valid scope and every child holds there (an empty block: exactly when
// the relation exists). The resolved scope keeps ROOT and FROM and has the asking scope as PREV.
class CScopeTrigger : public CTrigger {
public:
    // The scope keyword is built from the key token.
    explicit CScopeTrigger(const CToken& key);

    const CScopeKeyword& GetKeyword() const { return m_keyword; }

    bool Evaluate(const CEventScope& scope) const override;
    // No line of its own.
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;
    // A header line named after the key (marked at level 0), then the children one level deeper, described
    // against the resolved scope.
    std::string DescribeChildren(const CEventScope& scope, bool negate, int level) const override;
    void CollectAIGoals(CAIWishes& agent, const CEventScope& scope, bool negate, int weight) const override;

private:
    // The header text of the key (without the ":").
    std::string GetHeader(const CEventScope& scope) const;

    CScopeKeyword m_keyword;
};
