// Tests of the AI's answers to interactions: the common decision by the two thresholds and the AI's
// generator, the memory of refusals, a few kinds' rules with their reason lines, the honour reserve, the
// draws of the daily walk of waiting offers and of the daily use of interactions.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/session/chronicle.h"
#include "source/characters/incomingaction.h"
#include "source/interactions/agent.h"
#include "source/interactions/aiacceptance.h"
#include "source/interactions/characterai.h"
#include "source/world/worldcontext.h"
#include "tests/characters/clanworld.h"
#include "tests/support/testinteraction.h"

namespace {

using clanworld::ClanWorldTest;
using gametest::CTestInteraction;

class AIAcceptanceTest : public ClanWorldTest {
protected:
    void SetUp() override {
        ClanWorldTest::SetUp();
        gametest::UseEnglishTexts("AIREASON_NO_HEIR;no heir\nAIREASON_TOO_OLD;too old\n");
        TwoClans();
        m_generator.Seed(1234);
        SetAIGenerator(&m_generator);
    }
    void TearDown() override {
        SetAIGenerator(nullptr);
        ClanWorldTest::TearDown();
    }
    // A revocation from Lord to Tak: Tak holds two titles, so with no traits its value is 40 at honour
    // 50, 50 at honour 12 (within the seppuku threshold) and 100 at honour 10 or less.
    CTestInteraction Revoke() { return CTestInteraction(TOKEN_REVOKE_TITLE_INTERACTION, m_lord, m_tak); }
    CTestWorldServices& Services() { return m_state->GetServices(); }

    CAIGenerator m_generator;
};

TEST_F(AIAcceptanceTest, ThresholdsTurnTheValueIntoNoMaybeOrYes) {
    m_tak->SetHonor(CFixedPoint(50));
    const struct {
        int32_t no;
        int32_t yes;
        int32_t answer;
    } cases[] = {
        {0, 0, AI_ANSWER_YES},      // 40 > 0
        {30, 70, AI_ANSWER_MAYBE},  // 30 <= 40 <= 70
        {30, 39, AI_ANSWER_YES},    // above the yes threshold
        {30, 40, AI_ANSWER_MAYBE},  // at the yes threshold: still a maybe
        {41, 70, AI_ANSWER_NO},     // below the no threshold
    };
    for (const auto& c : cases) {
        NDefines::NAI::INTERACTION_THRESHOLD_FOR_NO = c.no;
        NDefines::NAI::INTERACTION_THRESHOLD_FOR_YES = c.yes;
        EXPECT_EQ(GetAIAcceptanceValue(m_tak, Revoke(), nullptr), 40);
        EXPECT_EQ(GetAIInteractionAcceptance(m_tak, Revoke(), nullptr, nullptr), c.answer)
            << c.no << " " << c.yes;
    }
}

TEST_F(AIAcceptanceTest, AMaybeIsRolledOnTheAIGeneratorOnlyWhenTheDecisionIsAsked) {
    m_tak->SetHonor(CFixedPoint(50));
    NDefines::NAI::INTERACTION_THRESHOLD_FOR_NO = 30;
    NDefines::NAI::INTERACTION_THRESHOLD_FOR_YES = 70;
    // Asking how he would answer draws nothing.
    const int32_t before = m_generator.GetCount();
    GetAIInteractionAcceptance(m_tak, Revoke(), nullptr, nullptr);
    EXPECT_EQ(m_generator.GetCount(), before);
    // Each decision takes one draw, accepted below the value of 40 out of 100.
    CAIGenerator mirror;
    mirror.Restore(m_generator.GetSeed(), m_generator.GetCount());
    int accepted = 0;
    for (int i = 0; i < 1000; ++i) {
        bool yes = false;
        EXPECT_EQ(GetAIInteractionAcceptance(m_tak, Revoke(), &yes, nullptr), AI_ANSWER_MAYBE);
        EXPECT_EQ(yes, mirror.Draw() % 100 < 40);
        accepted += yes ? 1 : 0;
    }
    EXPECT_EQ(m_generator.GetCount(), before + 1000);
    EXPECT_NEAR(accepted, 400, 60);
}

TEST_F(AIAcceptanceTest, ARememberedRefusalIsANoWithoutRoll) {
    m_tak->SetHonor(CFixedPoint(50));
    NDefines::NAI::INTERACTION_THRESHOLD_FOR_NO = 30;
    NDefines::NAI::INTERACTION_THRESHOLD_FOR_YES = 70;
    m_tak->AddRejectedAction(Revoke().Clone());
    bool yes = true;
    const int32_t before = m_generator.GetCount();
    EXPECT_EQ(GetAIInteractionAcceptance(m_tak, Revoke(), &yes, nullptr), AI_ANSWER_NO);
    EXPECT_FALSE(yes);
    EXPECT_EQ(m_generator.GetCount(), before);
    // The AI's own proposal to a human who refused it is a no before any evaluation.
    Services().m_ai.insert(m_lord);
    Services().m_localPlayer = m_tak;
    EXPECT_EQ(GetAIInteractionAcceptance(m_lord, Revoke(), nullptr, nullptr), AI_ANSWER_NO);
}

TEST_F(AIAcceptanceTest, RevocationAndSeppukuRules) {
    const struct {
        int token;
        int32_t honor;
        int32_t value;
    } cases[] = {
        {TOKEN_REVOKE_TITLE_INTERACTION, 50, 40},  {TOKEN_REVOKE_TITLE_INTERACTION, 12, 50},
        {TOKEN_REVOKE_TITLE_INTERACTION, 10, 100}, {TOKEN_DEMAND_SEPPUKU_INTERACTION, 5, 100},
        {TOKEN_DEMAND_SEPPUKU_INTERACTION, 50, 0},  // no heir
    };
    for (const auto& c : cases) {
        m_tak->SetHonor(CFixedPoint(c.honor));
        EXPECT_EQ(GetAIAcceptanceValue(m_tak, CTestInteraction(c.token, m_lord, m_tak), nullptr), c.value)
            << c.token << " " << c.honor;
    }
    // Asked of the actor, the recipient's rules give nothing.
    m_lord->SetHonor(CFixedPoint(5));
    EXPECT_EQ(GetAIAcceptanceValue(m_lord, CTestInteraction(TOKEN_DEMAND_SEPPUKU_INTERACTION, m_lord, m_tak),
                                   nullptr),
              0);
}

TEST_F(AIAcceptanceTest, ReasonLinesHeadedByTheAnsweringCharactersName) {
    m_tak->SetHonor(CFixedPoint(50));
    std::string tooltip;
    EXPECT_EQ(
        GetAIInteractionAcceptance(m_tak, CTestInteraction(TOKEN_DEMAND_SEPPUKU_INTERACTION, m_lord, m_tak),
                                   nullptr, &tooltip),
        AI_ANSWER_MAYBE);  // 0 at thresholds of 0: a maybe that is never accepted
    EXPECT_EQ(tooltip, "\xA7Y" + m_tak->GetFullName() + ":\xA7!\nno heir");
    // A rule that gives no reason leaves the tooltip empty: no name line.
    tooltip.clear();
    GetAIInteractionAcceptance(m_tak, Revoke(), nullptr, &tooltip);
    EXPECT_EQ(tooltip, "");
}

TEST_F(AIAcceptanceTest, KindsWithoutARuleAreRefusedAndCertainOnesAccepted) {
    NDefines::NAI::INTERACTION_THRESHOLD_FOR_NO = 1;
    for (int token : {TOKEN_ARRANGE_BETROTHAL_INTERACTION, TOKEN_CREATE_TITLE_INTERACTION})
        EXPECT_EQ(GetAIInteractionAcceptance(m_tak, CTestInteraction(token, m_lord, m_tak), nullptr, nullptr),
                  AI_ANSWER_NO);
    for (int token : {TOKEN_SEND_GIFT_INTERACTION, TOKEN_DECLARE_WAR_INTERACTION})
        EXPECT_EQ(GetAIAcceptanceValue(m_tak, CTestInteraction(token, m_lord, m_tak), nullptr), 100);
}

TEST_F(AIAcceptanceTest, HonourReserve) {
    // Tak has no vassal: the reserve is the seppuku threshold + 10 = 25.
    const struct {
        int32_t honor;
        int32_t cost;
        bool kept;
        int64_t missing;
    } cases[] = {{30, 6, false, 1000}, {31, 6, true, 0}, {25, 0, true, 0}, {10, 0, false, 15000}};
    for (const auto& c : cases) {
        m_tak->SetHonor(CFixedPoint(c.honor));
        int64_t missing = 0;
        EXPECT_EQ(CCharacterAI::HasHonorReserve(m_tak, c.cost * 1000, &missing), c.kept) << c.honor;
        EXPECT_EQ(missing, c.missing) << c.honor;
    }
}

TEST_F(AIAcceptanceTest, TheMonthsBetweenTwoDatesCountWholeMonths) {
    const struct {
        const char* from;
        const char* to;
        int32_t months;
    } cases[] = {{"1600.1.15", "1600.2.14", 0},
                 {"1600.1.15", "1600.2.15", 1},
                 {"1600.11.30", "1601.1.1", 1},
                 {"1601.1.1", "1600.1.1", -12}};
    for (const auto& c : cases)
        EXPECT_EQ(MonthsBetween(CDate(c.from).GetRaw(), CDate(c.to).GetRaw()), c.months)
            << c.from << " " << c.to;
}

TEST_F(AIAcceptanceTest, TheDailyWalkDecidesAnAIOfferAndItsDelayFromTheAIGenerator) {
    InstallAIAcceptanceHooks();
    Services().m_ai.insert(m_tak);
    m_tak->SetHonor(CFixedPoint(50));
    m_tak->AddIncomingAction(Revoke().Clone());
    CAIGenerator mirror;
    mirror.Restore(m_generator.GetSeed(), m_generator.GetCount());
    const CDate today = GetWorldDate();
    m_tak->ProcessIncomingActions(CDayContext::FromWorld(std::vector<int32_t>(64, 0)));
    ASSERT_EQ(m_tak->GetIncomingActions().size(), 1u);
    const CIncomingAction& record = *m_tak->GetIncomingActions().front();
    // Value 40 above both thresholds of 0: accepted without a roll; the delay is the next draw.
    EXPECT_TRUE(record.IsAIAccepting());
    const int32_t r = static_cast<int32_t>(mirror.Draw() & 0x7FFF);
    EXPECT_EQ(record.GetAnswerDate().GetRaw(), today.GetRaw() + (r % 15 + 1) * CDate::HOURS_PER_DAY);
    EXPECT_EQ(m_generator.GetCount(), mirror.GetCount());
    CCharacter::SetAIAnswerHooks(nullptr, nullptr);
}

TEST_F(AIAcceptanceTest, TheDailyUseOfInteractionsTakesOneDrawAndStopsOnNineDaysInTen) {
    CCharacterAI holder(m_lord);
    int32_t quiet = 0;
    for (int day = 0; day < 50; ++day) {
        CAIGenerator mirror;
        mirror.Restore(m_generator.GetSeed(), m_generator.GetCount());
        const bool passes = mirror.Draw() % 10 == 0;
        const int32_t before = m_generator.GetCount();
        holder.UseInteractions();
        // Without war targets or threats in his record, even a passing day sends nothing and draws no
        // more than the entry draw.
        EXPECT_EQ(m_generator.GetCount(), before + 1);
        quiet += passes ? 0 : 1;
    }
    EXPECT_GT(quiet, 30);
    EXPECT_TRUE(Services().m_posted.empty());
}

TEST_F(AIAcceptanceTest, TheChronicleCountsOnlyOncePlayStarted) {
    CChronicle chronicle;
    SetChronicle(&chronicle);
    CountInChronicle(CChronicle::WARS_DECLARED);
    CountInChronicle(CChronicle::DEATHS);
    CountInChronicle(CChronicle::DEATHS);
    m_state->SetGameStarted(false);
    CountInChronicle(CChronicle::BIRTHS);
    SetChronicle(nullptr);
    EXPECT_EQ(chronicle.Describe(),
              "1 wars declared, 0 peace made, 0 marriages, 0 births, 2 deaths, 0 decisions, 0 castles taken, "
              "0 risings put down, 0 temples built, 0 retinues recruited, 0 ninja missions won, "
              "0 ninja missions failed");
}

}  // namespace
