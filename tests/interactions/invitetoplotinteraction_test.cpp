// Plot invitations on a small drawn map: who may be invited by the plot's kind, the lines that say
// why not, the honour the offer shows and acceptance takes, and the stake a plot asks of a joiner.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/objective.h"
#include "source/characters/objectivedatabase.h"
#include "source/interactions/invitetoplotinteraction.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/titles/dynasty.h"
#include "source/titles/dynastydatabase.h"
#include "tests/interactions/familyfixture.h"
#include "tests/map/mapfolder.h"
#include "tests/support/englishtexts.h"
#include "tests/support/testinteraction.h"

namespace {

const char* const OBJECTIVES =
    "plot_take = { type = take_over_clan plot = yes }\n"
    "plot_form = { type = form_clan plot = yes }\n"
    "plot_realm = { type = realm_characters plot = yes }\n"
    "plot_chief = { type = clan_chief plot = yes }\n";

// Provinces 1..4 drawn so that 1 borders 2 and 3, and 4 borders 2 and 3. Oda holds 1 and plots against
// Takeda, who holds 2; Hojo holds 3 (bordering Oda), Uesugi 4 (bordering Takeda). Oda's retainer Ranmaru
// and Takeda's retainer Katsuyori (of Takeda's house) serve at their lords' courts.
class InviteToPlotTest : public familytest::FamilyTest {
protected:
    void SetUp() override {
        FamilyTest::SetUp();
        m_folder = std::make_unique<maptest::CMapFolder>("invite_to_plot");
        m_folder->DrawProvinces({"1122", "1122", "3344", "3344"}, 8);
        m_map.reset(m_folder->Load());
        m_state->SetProvinces(m_map->GetProvinces());
        m_state->SetRealmRebuildEnabled(true);
        CObjectiveDatabase::GetInstance()->Load(*TextParser(OBJECTIVES, "objectives.txt"));

        m_oda = Lord(1, "Oda");
        m_takeda = Lord(2, "Takeda");
        m_hojo = Lord(3, "Hojo");
        m_uesugi = Lord(4, "Uesugi");
        int32_t province = 1;
        for (CCharacter* lord : {m_oda, m_takeda, m_hojo, m_uesugi}) County(province++, lord);
        m_ranmaru = Member(m_oda, 5, "Ranmaru", "1570.1.1", false, nullptr);
        m_katsuyori = Member(m_takeda, 6, "Katsuyori", "1570.1.1", false, m_takeda);
        CDynasty* house = GetDynastyDatabase()->CreateDynasty(nullptr, "Takeda", GetNullCharacter(), false,
                                                              GetNullDynasty(), -1);
        for (CCharacter* member : {m_takeda, m_katsuyori}) member->SetDynasty(house, house->GetId());
        for (CCharacter* lord : {m_oda, m_takeda, m_hojo, m_uesugi}) lord->GetDemesne().UpdateNeighbours();
    }
    void TearDown() override {
        m_state->SetProvinces({});
        m_map.reset();
        m_folder.reset();
        FamilyTest::TearDown();
        CObjectiveDatabase::DestroyInstance();
    }

    void County(int32_t province, CCharacter* holder) { FamilyTest::County(*m_map, province, holder); }
    // Oda's plot of the type against Takeda, as his ambition.
    CObjective* Plot(const std::string& type) {
        CObjective* plot = new CObjective();
        EXPECT_TRUE(plot->InitAgainst(m_oda, m_takeda, type));
        m_oda->SetAmbition(false, 0, plot);
        return m_oda->GetAmbition();
    }

    std::unique_ptr<maptest::CMapFolder> m_folder;
    std::unique_ptr<CMap> m_map;
    CCharacter* m_oda = nullptr;
    CCharacter* m_takeda = nullptr;
    CCharacter* m_hojo = nullptr;
    CCharacter* m_uesugi = nullptr;
    CCharacter* m_ranmaru = nullptr;
    CCharacter* m_katsuyori = nullptr;
};

TEST_F(InviteToPlotTest, WithoutAPlotNothingIsShownOrPossible) {
    CInviteToPlotInteraction invite(m_oda, m_uesugi);
    EXPECT_FALSE(invite.IsShown());
    EXPECT_FALSE(invite.IsPossible());
    EXPECT_EQ(Lines(invite).find("PLOT"), std::string::npos);
}

// Outside the plotter's clan only a clan leader bordering the target's clan may join a take-over; a
// form-clan plot also turns away the target's house.
TEST_F(InviteToPlotTest, TheKindOfThePlotDecidesWhoMayBeInvited) {
    struct SCase {
        const char* type;
        CCharacter* recipient;
        bool possible;
        const char* line;
        bool met;
    };
    const SCase CASES[] = {
        {"plot_take", m_uesugi, true, "INTERACTION_REQUIRES_SAME_CLAN_OR_NEIGHBOR", true},
        {"plot_take", m_hojo, false, "INTERACTION_REQUIRES_SAME_CLAN_OR_NEIGHBOR", false},
        {"plot_take", m_ranmaru, true, "INTERACTION_REQUIRES_SAME_CLAN_OR_NEIGHBOR", true},
        {"plot_take", m_takeda, false, "INTERACTION_REQUIRES_NOT_TARGET_OF_PLOT", false},
        {"plot_form", m_uesugi, true, "INTERACTION_REQUIRES_NOT_CLAN_DYNASTY", true},
        {"plot_form", m_katsuyori, false, "INTERACTION_REQUIRES_NOT_CLAN_DYNASTY", false},
        // The realm plot takes its own clan only, and its line says so for a bordering clan leader too.
        {"plot_realm", m_uesugi, false, "INTERACTION_REQUIRES_SAME_CLAN_OR_NEIGHBOR", false},
        {"plot_realm", m_ranmaru, true, "INTERACTION_REQUIRES_SAME_CLAN_OR_NEIGHBOR", true},
        {"plot_chief", m_hojo, true, "INTERACTION_REQUIRES_NOT_PART_OF_PLOT", true},
    };
    for (const SCase& c : CASES) {
        CCharacter* recipient = c.recipient;
        SCOPED_TRACE(std::string(c.type) + " " + recipient->GetFullName());
        m_oda->RemoveAmbition(m_oda->GetAmbition(), false, false);
        Plot(c.type);
        CInviteToPlotInteraction invite(m_oda, recipient);
        EXPECT_TRUE(invite.IsShown());
        EXPECT_EQ(invite.IsPossible(), c.possible);
        const std::string lines = Lines(invite);
        EXPECT_TRUE(HasLine(lines, c.line, c.met)) << lines;
    }
}

TEST_F(InviteToPlotTest, ABackerCannotBeInvitedAgain) {
    CObjective* plot = Plot("plot_take");
    plot->AddBacker(m_uesugi, CFixedPoint(0));
    CInviteToPlotInteraction invite(m_oda, m_uesugi);
    EXPECT_FALSE(invite.IsPossible());
    EXPECT_TRUE(HasLine(Lines(invite), "INTERACTION_REQUIRES_NOT_PART_OF_PLOT", false));
}

// A vassal of a well-honoured target pays more for joining; the offer shows what he will pay.
TEST_F(InviteToPlotTest, TheOfferShowsTheJoiningCostAcceptanceTakes) {
    gametest::UseEnglishTexts("INVITE_TO_PLOT_OFFER;pay $HONOR$ get back $REFUND$ at $STRENGTH$;x\n");
    m_takeda->SetHonor(CFixedPoint(100));
    CObjective* plot = Plot("plot_chief");
    CInviteToPlotInteraction invite(m_oda, m_katsuyori);
    ASSERT_TRUE(invite.IsPossible());
    const CFixedPoint join = invite.GetJoinCost();
    EXPECT_GT(join, NDefines::NDiplomacy::JOIN_PLOT_HONOR_COST);
    const std::string offer = invite.GetOfferText();
    gametest::DropEnglishTexts();
    EXPECT_NE(offer.find("pay "), std::string::npos) << offer;
    EXPECT_NE(offer.find(FixedToStringDecimals(join, 2)), std::string::npos) << offer;
    EXPECT_NE(offer.find("get back 0.00"), std::string::npos) << offer;
    CTextParameterList parameters;
    invite.Accept(parameters);
    EXPECT_TRUE(plot->IsBacker(m_katsuyori));
    EXPECT_EQ(m_katsuyori->GetHonor(), CFixedPoint(50) - join);
    // A stranger to the target pays the plain cost.
    CInviteToPlotInteraction other(m_oda, m_hojo);
    EXPECT_EQ(other.GetJoinCost(), NDefines::NDiplomacy::JOIN_PLOT_HONOR_COST);
}

// The stake of a clan plot: a vassal of the target pays what asking the owner to join his clan would
// cost, anyone else what declaring war on the target would; other kinds ask none.
TEST_F(InviteToPlotTest, TheStakeIsTheHonourOfJoiningTheOwnersClanOrOfWarOnTheTarget) {
    CCharacterInteraction::RegisterType(TOKEN_JOIN_CLAN, [](int keyword) -> CCharacterInteraction* {
        return new gametest::CTestInteraction(keyword, nullptr, nullptr, 29);
    });
    CCharacterInteraction::RegisterType(
        TOKEN_DECLARE_WAR_INTERACTION, [](int keyword) -> CCharacterInteraction* {
            return new gametest::CTestInteraction(keyword, nullptr, nullptr, 11);
        });
    NDefines::INTERACTION_COSTS[29][NDefines::COST_HONOR_BASE] = CFixedPoint(7);
    NDefines::INTERACTION_COSTS[11][NDefines::COST_HONOR_BASE] = CFixedPoint(3);
    CObjective* plot = Plot("plot_take");
    EXPECT_EQ(plot->GetHonorCost(m_katsuyori), CFixedPoint(7));
    EXPECT_EQ(plot->GetHonorCost(m_uesugi), CFixedPoint(3));
    CInviteToPlotInteraction invite(m_oda, m_uesugi);
    CTextParameterList parameters;
    invite.Accept(parameters);
    EXPECT_EQ(m_uesugi->GetHonor(),
              CFixedPoint(50) - NDefines::NDiplomacy::JOIN_PLOT_HONOR_COST - CFixedPoint(3));
    ASSERT_EQ(plot->GetStakes().size(), 1u);
    EXPECT_EQ(plot->GetStakes()[0], CFixedPoint(3));
    m_oda->RemoveAmbition(plot, false, false);
    EXPECT_EQ(Plot("plot_chief")->GetHonorCost(m_uesugi), CFixedPoint(0));

    NDefines::INTERACTION_COSTS[29][NDefines::COST_HONOR_BASE] = CFixedPoint(0);
    NDefines::INTERACTION_COSTS[11][NDefines::COST_HONOR_BASE] = CFixedPoint(0);
    CCharacterInteraction::RegisterType(TOKEN_JOIN_CLAN, nullptr);
    CCharacterInteraction::RegisterType(TOKEN_DECLARE_WAR_INTERACTION, nullptr);
}

}  // namespace
