// CTestInteraction: an interaction kind for tests, whose keyword, cost row, class questions and own test
// a test sets; it counts its answers, and how often its own test and its honour cost were asked for.
#pragma once

#include <string>

#include "brennagardlib/script/tokenregistry.h"
#include "source/characters/characterinteraction.h"

namespace gametest {

// Stands in for a real interaction kind: a test sets the public fields, hands the object to code
// that works on CCharacterInteraction, and then reads the counters. Most overrides just answer
// from a field. OnAccept and OnDecline only count, so answering has no effect on the game's
// characters. The name, chosen title and third character fall back to other sources while their
// fields are unset.
class CTestInteraction : public CCharacterInteraction {
public:
    explicit CTestInteraction(int keyword, CCharacter* actor = nullptr, CCharacter* recipient = nullptr,
                              int costIndex = 0)
        : CCharacterInteraction(actor, recipient), m_keyword(keyword), m_costIndex(costIndex) {}

    int GetType() const override { return m_keyword; }
    std::string GetName() const override { return m_name.empty() ? GetTokenText(m_keyword) : m_name; }
    // The copy takes the settings and the counts so far, then counts on its own: accepting a clone
    // leaves the original's m_accepted as it was.
    CCharacterInteraction* Clone() const override { return new CTestInteraction(*this); }
    int GetCostIndex() const override { return m_costIndex; }
    // Ignores the class asked about, and counts the question even when the answer is no.
    bool IsPossibleForClass(bool) const override {
        ++m_classAsked;
        return m_possible;
    }
    // Only counts the call; the value and text still come from the base class's calculation.
    void CalcHonorCost(CFixedPoint& value, std::string* text) const override {
        ++m_honorWeighed;
        CCharacterInteraction::CalcHonorCost(value, text);
    }
    void OnAccept(CTextParameterList&) override { ++m_accepted; }
    void OnDecline(CTextParameterList&) override { ++m_declined; }
    bool IsAutoAccept() const override { return m_autoAccept; }
    bool RequiresAtWar() const override { return m_atWar; }
    bool RequiresMaleRecipient() const override { return m_male; }
    bool RequiresIndependentActor() const override { return m_independentActor; }
    bool RequiresRecipientInCourt() const override { return m_inCourt; }
    bool WakesActorAI() const override { return m_wakesActor; }
    bool WakesRecipientAI() const override { return m_wakesRecipient; }
    bool HasTitle() const override { return m_title != nullptr; }
    // While m_title is null the base class answers here, though HasTitle says false.
    CLandedTitle* GetChosenTitle() const override {
        return m_title ? m_title : CCharacterInteraction::GetChosenTitle();
    }
    bool HasThirdCharacter() const override { return m_third != nullptr; }
    CCharacter* GetThirdCharacter() const override {
        return m_third ? m_third : CCharacterInteraction::GetThirdCharacter();
    }

    std::string m_name;
    int m_keyword;
    int m_costIndex;
    bool m_possible = true;
    bool m_autoAccept = false;
    bool m_atWar = false;
    bool m_male = false;
    bool m_independentActor = false;
    bool m_inCourt = false;
    bool m_wakesActor = false;
    bool m_wakesRecipient = false;
    // Not owned: clones share these pointers, so both objects must outlive every copy.
    CLandedTitle* m_title = nullptr;
    CCharacter* m_third = nullptr;
    int m_accepted = 0;
    int m_declined = 0;
    // How often the kind's own test was asked and the honour cost weighed.
    mutable int m_classAsked = 0;
    mutable int m_honorWeighed = 0;
};

}  // namespace gametest
