// Marriage offers and broken betrothals: who may marry whom, the lines that say why not, betrothals of
// children with the fathers' honour, the first marriage's honour, and whom a broken betrothal angers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/interactions/breakbetrothalinteraction.h"
#include "source/interactions/offermarrigeinteraction.h"
#include "tests/interactions/familyfixture.h"

namespace {

// Two lords of forty, Kenshin and Shingen; Shingen's adult daughter Aya and young son Taro live at his
// court, Kenshin's adult son Kagetora at his.
class MarriageInteractionTest : public familytest::FamilyTest {
protected:
    void SetUp() override {
        FamilyTest::SetUp();
        m_kenshin = Lord(1, "Kenshin");
        m_shingen = Lord(2, "Shingen");
        m_aya = Member(m_shingen, 3, "Aya", "1582.1.1", true, m_shingen);
        m_taro = Member(m_shingen, 4, "Taro", "1592.1.1", false, m_shingen);
        m_kagetora = Member(m_kenshin, 5, "Kagetora", "1580.1.1", false, m_kenshin);
    }
    // An offer from Kenshin to Shingen with the two partners.
    std::unique_ptr<COfferMarrigeInteraction> Offer(CCharacter* first, CCharacter* second) {
        auto offer = std::make_unique<COfferMarrigeInteraction>(m_kenshin, m_shingen);
        offer->SetFirstCharacter(first);
        offer->SetSecondCharacter(second);
        return offer;
    }

    CCharacter* m_kenshin = nullptr;
    CCharacter* m_shingen = nullptr;
    CCharacter* m_aya = nullptr;
    CCharacter* m_taro = nullptr;
    CCharacter* m_kagetora = nullptr;
};

TEST_F(MarriageInteractionTest, SettingThePartiesMakesThemThePartnersUntilOthersAreChosen) {
    COfferMarrigeInteraction offer(nullptr, nullptr);
    offer.SetActor(m_kenshin);
    offer.SetRecipient(m_aya);
    EXPECT_EQ(offer.GetFirstCharacter(), m_kenshin);
    EXPECT_EQ(offer.GetSecondCharacter(), m_aya);
    EXPECT_TRUE(offer.HasTwoCharacters());
    offer.SetFirstCharacter(m_kagetora);
    std::unique_ptr<CCharacterInteraction> copy(offer.Clone());
    EXPECT_EQ(copy->GetFirstCharacter(), m_kagetora);
    EXPECT_EQ(copy->GetSecondCharacter(), m_aya);
}

// Each row breaks one rule of the chosen pair (or keeps them all) and names the line that says so.
TEST_F(MarriageInteractionTest, EachBrokenRuleFailsTheOfferWithItsLine) {
    struct SCase {
        const char* name;
        std::function<std::unique_ptr<COfferMarrigeInteraction>()> make;
        const char* line;
        bool met;
        bool possible;
    };
    const SCase CASES[] = {
        {"a free pair", [&] { return Offer(m_kagetora, m_aya); }, "INTERACTION_REQUIRES_DIFFERENT_GENDER",
         true, true},
        {"two men", [&] { return Offer(m_kagetora, m_taro); }, "INTERACTION_REQUIRES_DIFFERENT_GENDER", false,
         false},
        {"a wife with a husband",
         [&] {
             CCharacter* husband = Lord(6, "Ujiyasu");
             husband->Marry(m_aya);
             return Offer(m_kagetora, m_aya);
         },
         "INTERACTION_REQUIRES_NO_OTHER_SPOUSE", false, false},
        {"a husband with a wife",
         [&] {
             CCharacter* wife = Person(7, "Nene", "1575.1.1", true);
             wife->SetFather(Lord(8, "Nagamasa"));
             m_kenshin->Marry(wife);
             return Offer(m_kenshin, Member(m_shingen, 14, "Kiku", "1581.1.1", true, m_shingen));
         },
         "INTERACTION_REQUIRES_AT_MOST_SPOUSES", true, true},
        {"a child partner",
         [&] { return Offer(m_kagetora, Member(m_shingen, 9, "Hana", "1594.1.1", true, m_shingen)); },
         "INTERACTION_REQUIRES_NO_SPOUSE_BETROTHAL", true, true},
        {"siblings",
         [&] {
             CCharacter* sister = Member(m_kenshin, 10, "Sen", "1583.1.1", true, m_kenshin);
             return Offer(m_kagetora, sister);
         },
         "INTERACTION_REQUIRES_NOT_SIBLINGS", false, false},
    };
    for (const SCase& c : CASES) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<COfferMarrigeInteraction> offer = c.make();
        const std::string lines = Lines(*offer);
        EXPECT_TRUE(HasLine(lines, c.line, c.met)) << lines;
        EXPECT_EQ(offer->IsPossible(), c.possible) << lines;
    }
}

TEST_F(MarriageInteractionTest, AnActorAtHisFathersCourtCanMakeNoOffer) {
    COfferMarrigeInteraction offer(m_kagetora, m_shingen);
    offer.SetSecondCharacter(m_aya);
    ASSERT_TRUE(COfferMarrigeInteraction::CanMarryPair(m_kagetora, m_aya));
    EXPECT_FALSE(offer.IsPossible());
    EXPECT_TRUE(HasLine(Lines(offer), "INTERACTION_REQUIRES_NOT_IN_FATHERS_COURT", false));
}

// Two lords as the partners cannot marry; a general offer is still possible while one of them has a
// child at his court who could marry the other, and the line says so.
TEST_F(MarriageInteractionTest, AGeneralOfferLooksForAChildAtEitherCourt) {
    COfferMarrigeInteraction offer(m_kenshin, m_shingen);
    EXPECT_FALSE(offer.IsPossibleForClass(false));
    EXPECT_TRUE(offer.IsPossibleForClass(true));
    EXPECT_TRUE(HasLine(Lines(offer), "INTERACTION_REQUIRES_ARRANGE_MARRIAGE", true));
    // A hostage daughter is not offered.
    m_aya->SetEmployer(m_kenshin);
    EXPECT_FALSE(offer.IsPossibleForClass(true));
    // A woman arranges nothing this way.
    m_aya->SetEmployer(m_shingen);
    COfferMarrigeInteraction fromWoman(Lord(11, "Oichi", true), m_shingen);
    fromWoman.SetSecondCharacter(m_aya);
    EXPECT_FALSE(fromWoman.IsPossibleForClass(true));
}

TEST_F(MarriageInteractionTest, AnAdultPairMarriesAndOnlyAFirstMarriageIsHonoured) {
    const CFixedPoint honour = NDefines::NDiplomacy::FIRST_MARRIAGE_HONOR;
    CTextParameterList parameters;
    Offer(m_kenshin, m_aya)->Accept(parameters);
    EXPECT_EQ(m_kenshin->GetCurrentSpouse(), m_aya);
    EXPECT_EQ(m_aya->GetCurrentSpouse(), m_kenshin);
    // The groom and the bride's father.
    EXPECT_EQ(m_kenshin->GetHonor(), CFixedPoint(50) + honour);
    EXPECT_EQ(m_shingen->GetHonor(), CFixedPoint(50) + honour);
    EXPECT_EQ(m_aya->GetHonor(), CFixedPoint(50));

    // A second wife for a married man: no honour.
    CCharacter* second = Member(m_shingen, 12, "Matsu", "1584.1.1", true, m_shingen);
    Offer(m_kenshin, second)->Accept(parameters);
    EXPECT_EQ(m_kenshin->CountLivingSpouses(), 2);
    EXPECT_EQ(m_kenshin->GetHonor(), CFixedPoint(50) + honour);
    EXPECT_EQ(m_shingen->GetHonor(), CFixedPoint(50) + honour);
}

TEST_F(MarriageInteractionTest, AnUnderAgePartnerIsBetrothedAndBothFathersGainHonour) {
    CCharacter* hana = Member(m_shingen, 9, "Hana", "1594.1.1", true, m_shingen);
    CTextParameterList parameters;
    std::unique_ptr<COfferMarrigeInteraction> offer = Offer(m_kagetora, hana);
    EXPECT_NE(offer->GetFullText().find("OFFER_BETROTHAL_FULL"), std::string::npos);
    offer->Accept(parameters);
    EXPECT_EQ(m_kagetora->GetBetrothed(), hana);
    EXPECT_EQ(hana->GetBetrothed(), m_kagetora);
    EXPECT_FALSE(m_kagetora->IsMarried());
    const CFixedPoint honour = CFixedPoint(50) + NDefines::NDiplomacy::BETROTHAL_HONOR;
    EXPECT_EQ(m_kenshin->GetHonor(), honour);
    EXPECT_EQ(m_shingen->GetHonor(), honour);
    // The pair may not be offered again: the full text says so.
    EXPECT_NE(Offer(m_kagetora, hana)->GetFullText().find("INVALID_MARRIAGE"), std::string::npos);
}

// A father breaking his son's betrothal angers the bride and her father, not his son.
TEST_F(MarriageInteractionTest, BreakingABetrothalAngersTheWrongedSideAndEndsItOnBothSides) {
    CCharacter* hana = Member(m_shingen, 9, "Hana", "1594.1.1", true, m_shingen);
    m_kagetora->SetBetrothal(hana);
    CBreakBetrothalInteraction byFather(m_kenshin, m_kagetora);
    EXPECT_TRUE(byFather.IsShown());
    EXPECT_TRUE(byFather.IsAutoAccept());
    EXPECT_TRUE(byFather.IsPossible());
    CTextParameterList parameters;
    byFather.Accept(parameters);
    EXPECT_FALSE(m_kagetora->GetBetrothed()->IsValid());
    EXPECT_FALSE(hana->GetBetrothed()->IsValid());
    EXPECT_TRUE(HasModifier(hana, m_kenshin, "break_betrothal"));
    EXPECT_TRUE(HasModifier(m_shingen, m_kenshin, "break_betrothal"));
    EXPECT_FALSE(HasModifier(m_kagetora, m_kenshin, "break_betrothal"));

    // Without a betrothal it is hidden and impossible; a stranger may never break one.
    EXPECT_FALSE(byFather.IsShown());
    EXPECT_FALSE(byFather.IsPossible());
    m_kagetora->SetBetrothal(hana);
    CCharacter* stranger = Lord(13, "Motonari");
    CBreakBetrothalInteraction byStranger(stranger, m_kagetora);
    EXPECT_FALSE(byStranger.IsPossible());
    const std::string lines = Lines(byStranger);
    EXPECT_TRUE(HasLine(lines, "INTERACTION_REQUIRES_HAS_BETROTHAL", true)) << lines;
    EXPECT_TRUE(HasLine(lines, "INTERACTION_REQUIRES_WE_CAN_BREAK_BETROTHAL", false)) << lines;
    // The betrothed himself may, and then the recipient is the one wronged.
    CBreakBetrothalInteraction byGroom(m_kagetora, hana);
    EXPECT_TRUE(byGroom.IsPossible());
    byGroom.Accept(parameters);
    EXPECT_TRUE(HasModifier(hana, m_kagetora, "break_betrothal"));
    EXPECT_TRUE(HasModifier(m_shingen, m_kagetora, "break_betrothal"));
}

}  // namespace
