// Demanded seppuku, the monastery, gifts, abandoned plots and negotiation rights: when each is possible,
// its lines, and what its answer does to the two parties and their clans.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/incomingaction.h"
#include "source/characters/objective.h"
#include "source/characters/objectivedatabase.h"
#include "source/interactions/abandonambitioninteraction.h"
#include "source/interactions/demandnegotiationrightsinteraction.h"
#include "source/interactions/demandseppukuinteraction.h"
#include "source/interactions/interactioncommand.h"
#include "source/interactions/makechiefnegotiatorinteraction.h"
#include "source/interactions/retiretomonasteryinteraction.h"
#include "source/interactions/sendgiftinteraction.h"
#include "source/interactions/withdrawnegotiationrightsinteraction.h"
#include "source/military/diplomaticrelation.h"
#include "tests/interactions/familyfixture.h"

namespace {

// The lord Nobunaga with his retainer Hideyoshi at his court, and the lord Ieyasu of another clan.
class CourtInteractionTest : public familytest::FamilyTest {
protected:
    void SetUp() override {
        FamilyTest::SetUp();
        m_lord = Lord(1, "Nobunaga");
        m_retainer = Member(m_lord, 2, "Hideyoshi", "1570.1.1", false, nullptr);
        m_other = Lord(3, "Ieyasu");
    }
    void TearDown() override {
        FamilyTest::TearDown();
        CObjectiveDatabase::DestroyInstance();
    }

    CCharacter* m_lord = nullptr;
    CCharacter* m_retainer = nullptr;
    CCharacter* m_other = nullptr;
};

// Honour at the threshold may be asked, a point above may not; the delay counts from the last refusal
// and ends strictly after DEMAND_SEPPUKU_DELAY days.
TEST_F(CourtInteractionTest, SeppukuMayBeDemandedOfALowHonouredVassalOnceTheDelayIsOver) {
    const CFixedPoint threshold = NDefines::NCharacter::DEMAND_SEPPUKU_THRESHOLD;
    const int32_t delay = NDefines::NCharacter::DEMAND_SEPPUKU_DELAY;
    CDemandSeppukuInteraction demand(m_lord, m_retainer);
    struct SCase {
        CFixedPoint honour;
        int32_t daysSinceDemand;  // 0: never demanded
        bool possible;
        bool delayLine;
    };
    const SCase CASES[] = {
        {threshold, 0, true, false},
        {threshold + CFixedPoint(1), 0, false, false},
        {CFixedPoint(0) + CFixedPoint(1), delay + 1, true, false},
        {CFixedPoint(1), delay, false, false},
        {CFixedPoint(1), delay - 1, false, true},
    };
    for (const SCase& c : CASES) {
        SCOPED_TRACE(c.daysSinceDemand);
        m_retainer->SetHonor(c.honour);
        CDate last;
        if (c.daysSinceDemand > 0) {
            last = CDate("1600.1.1");
            last.SetDay(last.GetDay() - c.daysSinceDemand);
        } else {
            last = CDate(0);
        }
        m_retainer->SetLastSeppukuDemand(last);
        EXPECT_EQ(demand.IsPossible(), c.possible);
        const std::string lines = Lines(demand);
        EXPECT_TRUE(HasLine(lines, "INTERACTION_REQUIRES_CHARACTER_LOWER_HONOR", !(c.honour > threshold)))
            << lines;
        EXPECT_EQ(HasLine(lines, "INTERACTION_REQUIRES_SEPPUKU_DELAY", false), c.delayLine) << lines;
    }
    // Only his liege may demand it.
    m_retainer->SetLastSeppukuDemand(CDate(0));
    EXPECT_FALSE(CDemandSeppukuInteraction(m_other, m_retainer).IsPossible());
}

TEST_F(CourtInteractionTest, ARefusedDemandCostsHonourAngersBothAndStartsTheDelay) {
    m_retainer->SetHonor(CFixedPoint(10));
    CDemandSeppukuInteraction demand(m_lord, m_retainer);
    ASSERT_TRUE(demand.IsPossible());
    CTextParameterList parameters;
    demand.Decline(parameters);
    EXPECT_EQ(m_retainer->GetHonor(), CFixedPoint(10) - NDefines::NCharacter::IGNORE_SEPPUKU_DEMAND_COST);
    EXPECT_TRUE(HasModifier(m_retainer, m_lord, "vassal_seppuku_refused"));
    EXPECT_TRUE(HasModifier(m_lord, m_retainer, "liege_seppuku_refused"));
    EXPECT_EQ(m_retainer->GetLastSeppukuDemand(), CDate("1600.1.1"));
    EXPECT_FALSE(demand.IsPossible());
    EXPECT_EQ(demand.GetDaysUntilNextDemand(), NDefines::NCharacter::DEMAND_SEPPUKU_DELAY);
}

TEST_F(CourtInteractionTest, AnAcceptedDemandEndsTheVassalsLifeWithoutTheVoluntaryHonour) {
    m_retainer->SetHonor(CFixedPoint(10));
    CTextParameterList parameters;
    CDemandSeppukuInteraction(m_lord, m_retainer).Accept(parameters);
    EXPECT_FALSE(m_retainer->IsLiving());
    EXPECT_EQ(m_retainer->GetHonor(), CFixedPoint(10));
}

TEST_F(CourtInteractionTest, OnlyTheLiegeSendsAMemberOfHisCourtToAMonastery) {
    CRetireToMonasteryInteraction retire(m_lord, m_retainer);
    EXPECT_TRUE(retire.IsAutoAccept());
    EXPECT_TRUE(retire.IsPossible());
    EXPECT_FALSE(CRetireToMonasteryInteraction(m_other, m_retainer).IsPossible());
    // Away from the court he cannot be sent.
    m_retainer->SetHost(m_other);
    EXPECT_FALSE(retire.IsPossible());
    m_retainer->SetHost(m_lord);
    CTextParameterList parameters;
    retire.Accept(parameters);
    EXPECT_FALSE(m_retainer->IsLiving());
}

TEST_F(CourtInteractionTest, AGiftPassesItsMoneyAndHonoursTheGiver) {
    const CFixedPoint money = CFixedPoint(25);
    NDefines::INTERACTION_COSTS[13][NDefines::COST_MONEY] = money;
    m_lord->SetWealth(CFixedPoint(20));
    CSendGiftInteraction gift(m_lord, m_other);
    // He cannot pay for it.
    EXPECT_FALSE(gift.IsPossible());
    m_lord->SetWealth(CFixedPoint(100));
    EXPECT_TRUE(gift.IsPossible());
    EXPECT_NE(Lines(gift).find("HONOR_EFFECT"), std::string::npos);
    m_other->SetWealth(CFixedPoint(5));
    CTextParameterList parameters;
    gift.Accept(parameters);
    NDefines::INTERACTION_COSTS[13][NDefines::COST_MONEY] = CFixedPoint(0);
    // The actor's money is taken when the command pays the cost, not here.
    EXPECT_EQ(m_lord->GetWealth(), CFixedPoint(100));
    EXPECT_EQ(m_other->GetWealth(), CFixedPoint(5) + money);
    EXPECT_EQ(m_lord->GetHonor(), CFixedPoint(50) + NDefines::NDiplomacy::SEND_GIFT_HONOR);
    EXPECT_TRUE(HasModifier(m_lord, m_other, "sent_gift"));
    EXPECT_TRUE(HasModifier(m_other, m_lord, "received_gift"));
}

// Through the command: the giver pays the gift's money once and the recipient receives it; a new demand
// waits in the vassal's queue until he answers.
TEST_F(CourtInteractionTest, ThroughTheCommandAGiftIsPaidOnceAndADemandWaitsForItsAnswer) {
    NDefines::INTERACTION_COSTS[13][NDefines::COST_MONEY] = CFixedPoint(25);
    m_lord->SetWealth(CFixedPoint(100));
    m_other->SetWealth(CFixedPoint(0));
    CInteractionCommand(new CSendGiftInteraction(m_lord, m_other)).Execute();
    NDefines::INTERACTION_COSTS[13][NDefines::COST_MONEY] = CFixedPoint(0);
    EXPECT_EQ(m_lord->GetWealth(), CFixedPoint(75));
    EXPECT_EQ(m_other->GetWealth(), CFixedPoint(25));
    EXPECT_TRUE(m_other->GetIncomingActions().empty());

    m_retainer->SetHonor(CFixedPoint(10));
    CInteractionCommand(new CDemandSeppukuInteraction(m_lord, m_retainer)).Execute();
    ASSERT_EQ(m_retainer->GetIncomingActions().size(), 1u);
    EXPECT_TRUE(m_retainer->IsLiving());
    std::unique_ptr<CCharacterInteraction> answer(
        m_retainer->GetIncomingActions()[0]->GetInteraction()->Clone());
    answer->SetAnswer(CCharacterInteraction::ANSWER_DECLINED);
    CInteractionCommand refusal(answer.release());
    ASSERT_TRUE(refusal.IsValid());
    refusal.Execute();
    EXPECT_TRUE(m_retainer->GetIncomingActions().empty());
    EXPECT_EQ(m_retainer->GetLastSeppukuDemand(), CDate("1600.1.1"));
    EXPECT_TRUE(HasModifier(m_lord, m_retainer, "liege_seppuku_refused"));
}

// A plot can be given up on demand only once it is known; an ambition that is no plot never.
TEST_F(CourtInteractionTest, OnlyAnUncoveredPlotCanBeAbandoned) {
    CObjectiveDatabase::GetInstance()->Load(
        *TextParser("obj_rich = { }\nplot_chief = { type = clan_chief plot = yes abort_effect = { ROOT = { "
                    "honor = -4 } } }\n",
                    "objectives.txt"));
    CAbandonAmbitionInteraction abandon(m_lord, m_retainer);
    EXPECT_FALSE(abandon.IsPossible());
    EXPECT_FALSE(abandon.IsShown());

    CObjective* rich = new CObjective();
    rich->InitByName(m_retainer, "obj_rich");
    m_retainer->SetAmbition(false, 0, rich);
    ASSERT_EQ(m_retainer->GetAmbition(), rich);
    EXPECT_FALSE(abandon.IsPossible());

    // A new ambition replaces the old only after some years.
    m_retainer->RemoveAmbition(rich, false, false);
    CObjective* plot = new CObjective();
    ASSERT_TRUE(plot->InitAgainst(m_retainer, m_lord, "plot_chief"));
    m_retainer->SetAmbition(false, 0, plot);
    EXPECT_FALSE(abandon.IsPossible());
    EXPECT_TRUE(HasLine(Lines(abandon), "INTERACTION_REQUIRES_KNOWN_PLOT", false));
    plot->TryUncover(true);
    EXPECT_TRUE(abandon.IsPossible());
    EXPECT_TRUE(abandon.IsShown());
    CTextParameterList parameters;
    abandon.Accept(parameters);
    EXPECT_EQ(m_retainer->GetAmbition(), nullptr);
    // The abort effect ran.
    EXPECT_EQ(m_retainer->GetHonor(), CFixedPoint(46));
}

TEST_F(CourtInteractionTest, NegotiationRightsGoToTheChosenClanAndAreWithdrawn) {
    CMakeChiefNegotiatorInteraction make(m_lord, m_other);
    CDemandNegotiationRightsInteraction demand(m_lord, m_other);
    CWithdrawNegotiationRightsInteraction withdraw(m_lord, m_other);
    EXPECT_TRUE(make.IsPossible());
    EXPECT_TRUE(demand.IsPossible());
    EXPECT_FALSE(withdraw.IsShown());
    EXPECT_FALSE(withdraw.IsPossible());
    // A vassal is not independent.
    EXPECT_FALSE(CMakeChiefNegotiatorInteraction(m_retainer, m_other).IsPossible());

    CTextParameterList parameters;
    make.Accept(parameters);
    EXPECT_EQ(m_lord->GetRelationWith(m_other)->GetNegotiator(), m_other->GetClan());
    // Hidden once the recipient's clan negotiates; asking for them is still possible.
    EXPECT_FALSE(make.IsShown());
    EXPECT_TRUE(demand.IsShown());
    EXPECT_TRUE(withdraw.IsPossible());

    demand.Accept(parameters);
    EXPECT_EQ(m_lord->GetRelationWith(m_other)->GetNegotiator(), m_lord->GetClan());
    EXPECT_FALSE(demand.IsShown());

    withdraw.Accept(parameters);
    EXPECT_FALSE(m_lord->GetRelationWith(m_other)->GetNegotiator()->IsValid());
    // Clans without a relation record are never written through the shared relation.
    CCharacter* landless = Person(4, "Ronin", "1570.1.1");
    landless->SetEmployer(landless);
    CMakeChiefNegotiatorInteraction(m_lord, landless).Accept(parameters);
    EXPECT_FALSE(m_lord->GetRelationWith(landless)->GetNegotiator()->IsValid());
}

}  // namespace
