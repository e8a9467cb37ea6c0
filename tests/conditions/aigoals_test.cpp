// The AI's goals: condition trees carry requests to their leaves, which turn them into title and building
// wishes on the character's AI; the wishes add up by the agent's rules.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "source/characters/aiwishes.h"
#include "source/interactions/characterai.h"
#include "tests/conditions/conditionworld.h"

namespace {

// has_building = KEY as a leaf that never holds and wishes the building in the scope's province.
class CBuildingWishLeaf : public CTrigger {
public:
    bool SetValue(CToken token) override {
        m_building = token.GetText();
        return true;
    }
    bool Evaluate(const CEventScope&) const override { return false; }
    void CollectAIGoals(CAIWishes& agent, const CEventScope& scope, bool negate, int weight) const override {
        if (!negate) agent.AddBuildingWish(m_building, scope.GetProvinceId(), weight);
    }

private:
    std::string m_building;
};

std::unique_ptr<CTrigger> MakeBuildingWishLeaf(int) { return std::make_unique<CBuildingWishLeaf>(); }

class AIGoalsTest : public conditiontest::ConditionWorldTest {
protected:
    void SetUp() override {
        ConditionWorldTest::SetUp();
        m_lent = CTriggerFactory::GetTable().SetMaker(TOKEN_HAS_BUILDING, &MakeBuildingWishLeaf);
    }
    void TearDown() override {
        CTriggerFactory::GetTable().SetMaker(TOKEN_HAS_BUILDING, m_lent);
        ConditionWorldTest::TearDown();
    }
    CKeywordTable<CTrigger>::Maker m_lent = nullptr;
};

TEST_F(AIGoalsTest, TitleWishesAddUpAndGoAtZeroAndBuildingWishesAddUp) {
    CAIWishes wishes(m_lord);
    wishes.AddTitleWish(m_kuni, 0);  // no wish is made for nothing
    EXPECT_TRUE(wishes.GetTitleWishes().empty());
    wishes.AddTitleWish(m_kuni, 400);
    wishes.AddTitleWish(m_kuni, -100);
    EXPECT_EQ(wishes.GetTitleWish(m_kuni), 300);
    wishes.AddTitleWish(m_kuni, -300);
    EXPECT_TRUE(wishes.GetTitleWishes().empty());
    wishes.AddBuildingWish("castle", 1, 133);
    wishes.AddBuildingWish("castle", 1, -200);
    wishes.AddBuildingWish("castle", 2, 5);
    EXPECT_EQ(wishes.GetBuildingWish("castle", 1), -67);
    EXPECT_EQ(wishes.GetBuildingWish("castle", 2), 5);
    EXPECT_EQ(wishes.GetBuildingWish("temple", 2), 0);
}

TEST_F(AIGoalsTest, TheRefreshCollectsTheBlocksWishesWithWeight400) {
    CCharacterAI agent(m_lord);
    agent.AddTitleWish(m_kuni, 50);
    const std::unique_ptr<CAndTrigger> shared =
        Read("or = { has_building = a has_building = b has_building = c }");
    agent.RefreshGoals(shared.get(), OnProvince(1));
    EXPECT_EQ(agent.GetTitleWish(m_kuni), 0);  // forgotten
    ASSERT_EQ(agent.GetBuildingWishes().size(), 3u);
    for (const CAIWishes::SBuildingWish& wish : agent.GetBuildingWishes()) EXPECT_EQ(wish.m_weight, 133);
    // A realm walk wishes the building in every county of the clan leader's realm with the full weight.
    const std::unique_ptr<CAndTrigger> realm = Read("any_realm_province = { has_building = castle }");
    agent.RefreshGoals(realm.get(), On(m_son));
    EXPECT_EQ(agent.GetBuildingWish("castle", 1), 400);
    EXPECT_EQ(agent.GetBuildingWish("castle", 2), 400);
    EXPECT_EQ(agent.GetBuildingWish("castle", 3), 400);
    // Under not nothing is wished; without a block nothing at all.
    const std::unique_ptr<CAndTrigger> denied = Read("not = { has_building = castle }");
    agent.RefreshGoals(denied.get(), OnProvince(1));
    EXPECT_TRUE(agent.GetBuildingWishes().empty());
    agent.RefreshGoals(nullptr, OnProvince(1));
    EXPECT_TRUE(agent.GetBuildingWishes().empty());
}

}  // namespace
