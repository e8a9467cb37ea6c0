// Test leaves for the condition readers and blocks: a yes/no, an integer, a fixed-point and a scope-word
// leaf that answer their stored value, count how often they are asked and describe themselves with a pair
// of keys; and the installer that lends them to the factory's keywords for one test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/token.h"
#include "source/conditions/keywordtable.h"
#include "source/conditions/trigger.h"
#include "source/conditions/triggerfactory.h"

namespace conditiontest {

// Evaluations of every double since the last reset, in order, by the double's label.
inline std::vector<std::string>& Evaluations() {
    static std::vector<std::string> evaluations;
    return evaluations;
}

// The AI requests the doubles received since the last reset: the weight, after "not " when negated.
inline std::vector<std::string>& GoalRequests() {
    static std::vector<std::string> requests;
    return requests;
}

// A yes/no leaf: holds when its value is yes. Its line is "YES_LEAF\n" when it demands its value and
// "NO_LEAF\n" for the opposite demand (negate equal to the value).
class CBoolLeaf : public CTrigger {
public:
    bool SetValue(CToken token) override { return SetBoolValue(token, m_value); }
    bool Evaluate(const CEventScope&) const override {
        Evaluations().push_back(m_value ? "yes" : "no");
        return m_value;
    }
    std::string Describe(const CEventScope&, bool negate, int) const override {
        return negate == m_value ? "NO_LEAF\n" : "YES_LEAF\n";
    }
    void CollectAIGoals(CAIWishes&, const CEventScope&, bool negate, int weight) const override {
        GoalRequests().push_back((negate ? "not " : "") + std::to_string(weight));
    }
    bool m_value = true;
};

// An integer leaf: holds when its value is positive.
class CIntLeaf : public CTrigger {
public:
    bool SetValue(CToken token) override { return SetIntValue(token, m_value); }
    bool Evaluate(const CEventScope&) const override { return m_value > 0; }
    int32_t m_value = -1;
};

// A fixed-point leaf: holds when its value is positive.
class CFixedLeaf : public CTrigger {
public:
    bool SetValue(CToken token) override { return SetFixedValue(token, m_value); }
    bool Evaluate(const CEventScope&) const override { return m_value.GetRaw() > 0; }
    CFixedPoint m_value = CFixedPoint::FromRaw(-1);
};

// A leaf that takes scope words only (the base reader); holds when one was given.
class CScopeWordLeaf : public CTrigger {
public:
    bool Evaluate(const CEventScope&) const override { return HasScopeWord(); }
};

template <class T>
std::unique_ptr<CTrigger> MakeLeaf(int /*token*/) {
    return std::make_unique<T>();
}

// Lends the doubles to keywords whose classes are not built here, for the lifetime of the object:
// always (yes/no), age (integer), wealth (fixed point), claimed_by (scope words), has_sided_with_faction
// (religion, read as an integer).
class CLeafDoubles {
public:
    CLeafDoubles() {
        Lend(TOKEN_ALWAYS, &MakeLeaf<CBoolLeaf>);
        Lend(TOKEN_AGE, &MakeLeaf<CIntLeaf>);
        Lend(TOKEN_WEALTH, &MakeLeaf<CFixedLeaf>);
        Lend(TOKEN_CLAIMED_BY, &MakeLeaf<CScopeWordLeaf>);
        Lend(TOKEN_HAS_SIDED_WITH_FACTION, &MakeLeaf<CIntLeaf>);
        Evaluations().clear();
        GoalRequests().clear();
    }
    ~CLeafDoubles() {
        for (const auto& lent : m_lent) CTriggerFactory::GetTable().SetMaker(lent.first, lent.second);
    }
    CLeafDoubles(const CLeafDoubles&) = delete;
    CLeafDoubles& operator=(const CLeafDoubles&) = delete;

private:
    typedef CKeywordTable<CTrigger>::Maker Maker;
    void Lend(int keyId, Maker make) {
        m_lent.emplace_back(keyId, CTriggerFactory::GetTable().SetMaker(keyId, make));
    }
    std::vector<std::pair<int, Maker>> m_lent;
};

}  // namespace conditiontest
