// The realm evaluation record: the due flags, and the update that keeps the record and hands the weighing
// to the evaluator the AI registered.
#include <gtest/gtest.h>

#include <vector>

#include "source/characters/airealmevaluation.h"
#include "source/characters/character.h"
#include "source/characters/realmevaluator.h"

namespace {

// Records every call, as the AI's evaluator would see them.
class CRecordingEvaluator : public CRealmEvaluator {
public:
    void Evaluate(const CCharacter& owner, CDate today) const override { calls.push_back({&owner, today}); }
    struct SCall {
        const CCharacter* owner;
        CDate date;
    };
    mutable std::vector<SCall> calls;
};

// Registers an evaluator for one test and restores the earlier one after it.
class AIRealmEvaluationTest : public ::testing::Test {
protected:
    void SetUp() override { m_saved = CRealmEvaluator::Get(); }
    void TearDown() override { CRealmEvaluator::Register(m_saved); }
    const CRealmEvaluator* m_saved = nullptr;
};

TEST_F(AIRealmEvaluationTest, UpdateKeepsTheRecordAndAsksTheRegisteredEvaluator) {
    CRecordingEvaluator evaluator;
    CRealmEvaluator::Register(&evaluator);
    CCharacter owner;
    CAIRealmEvaluation record;
    record.SetForced(true);
    const CDate today("1500.3.4");
    record.Update(owner, today);
    EXPECT_TRUE(record.IsEvaluated());
    EXPECT_FALSE(record.IsForced());
    EXPECT_FALSE(record.IsDue());
    EXPECT_EQ(record.GetDate(), today);
    ASSERT_EQ(evaluator.calls.size(), 1u);
    EXPECT_EQ(evaluator.calls[0].owner, &owner);
    EXPECT_EQ(evaluator.calls[0].date, today);
}

TEST_F(AIRealmEvaluationTest, WithoutAnEvaluatorTheRecordIsStillKept) {
    CRealmEvaluator::Register(nullptr);
    CCharacter owner;
    CAIRealmEvaluation record;
    record.Update(owner, CDate("1500.1.2"));
    EXPECT_TRUE(record.IsEvaluated());
    EXPECT_EQ(record.GetDate(), CDate("1500.1.2"));
}

TEST_F(AIRealmEvaluationTest, DueWhenForcedOrNeitherEvaluatedNorBlocked) {
    struct SCase {
        bool evaluated, forced, blocked, due;
    };
    const SCase cases[] = {{false, false, false, true}, {false, false, true, false},
                           {true, false, false, false}, {true, true, false, true},
                           {false, true, true, true},   {true, false, true, false}};
    CCharacter owner;
    for (const SCase& c : cases) {
        CAIRealmEvaluation record;
        if (c.evaluated) record.Update(owner, CDate("1500.1.1"));
        record.SetForced(c.forced);
        record.SetBlocked(c.blocked);
        EXPECT_EQ(record.IsDue(), c.due) << c.evaluated << c.forced << c.blocked;
    }
}

}  // namespace
