// Tests of the AI's family and clan dealings: the worth of a match, the fertility age of a bride, the 30
// days between marriage searches, the transfer of vassals and the wish to rise against the liege.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/session/worldcontext.h"
#include "source/characters/attributes.h"
#include "source/interactions/agent.h"
#include "source/interactions/characterai.h"
#include "source/interactions/offermarrigeinteraction.h"
#include "source/interactions/transfervassalinteraction.h"
#include "tests/interactions/familyfixture.h"

namespace {

// Kenshin (40) with his son Kagetora (20) at his court; Shingen (40) with Nene, a ward of 25 of no family,
// and Ume, a widow of 50, at his.
class CharacterAIFamilyTest : public familytest::FamilyTest {
protected:
    void SetUp() override {
        FamilyTest::SetUp();
        m_generator.Seed(77);
        SetAIGenerator(&m_generator);
        m_kenshin = Lord(1, "Kenshin");
        m_shingen = Lord(2, "Shingen");
        m_kagetora = Member(m_kenshin, 5, "Kagetora", "1580.1.1", false, m_kenshin);
        m_nene = Member(m_shingen, 6, "Nene", "1575.1.1", true, nullptr);
        m_ume = Member(m_shingen, 7, "Ume", "1550.1.1", true, nullptr);
    }
    void TearDown() override {
        SetAIGenerator(nullptr);
        NDefines::ResetToInitialValues();
        FamilyTest::TearDown();
    }
    int32_t Today() const { return GetWorldDate().GetRaw() / CDate::HOURS_PER_DAY; }

    CAIGenerator m_generator;
    CCharacter* m_kenshin = nullptr;
    CCharacter* m_shingen = nullptr;
    CCharacter* m_kagetora = nullptr;
    CCharacter* m_nene = nullptr;
    CCharacter* m_ume = nullptr;
};

TEST_F(CharacterAIFamilyTest, AWomansMatchValueWeighsYouthHealthAndGiftsAndAMansHisFamilysTitles) {
    m_nene->SetAttribute(CAttributes::DIPLOMACY, 6);
    m_nene->SetAttribute(CAttributes::MARTIAL, 3);
    m_nene->SetAttribute(CAttributes::INTRIGUE, 7);
    m_nene->SetHealth(CFixedPoint(6));
    // (35 - 25) / 2 + 4 x 6 - 20 + 16 / 3; no titles of her own, and her employer is of no family of hers.
    EXPECT_EQ(CCharacterAI::GetMatchBaseValue(m_nene), 5 + 24 - 20 + 5);
    // Ume is past 35: her years count against her (truncated toward zero).
    m_ume->SetHealth(CFixedPoint(5));
    EXPECT_EQ(CCharacterAI::GetMatchBaseValue(m_ume), -7 + 20 - 20 + 0);
    // A man's worth is only in titles: his own, or his kin employer's.
    EXPECT_EQ(CCharacterAI::GetMatchBaseValue(m_kagetora), 0);
    // A landed man counts 10 for each tier of each title he holds.
    EXPECT_EQ(CCharacterAI::GetMatchBaseValue(m_kenshin), 10 * 5);
}

// A woman past the defines' fertility age is no match for a man with fewer than three living sons; with
// three, her age is not looked at, and the offer comes to name her.
TEST_F(CharacterAIFamilyTest, AWomanPastTheFertilityAgeIsAMatchOnlyForAManWithThreeSons) {
    // A bride must come of a landed house: Ume is the daughter of Ujiyasu, living at Shingen's court.
    CCharacter* ujiyasu = Lord(8, "Ujiyasu");
    m_ume->SetFather(ujiyasu);
    ujiyasu->AddChild(m_ume);
    COfferMarrigeInteraction offer(m_kenshin, m_kenshin);
    offer.SetFirstCharacter(m_kenshin);
    EXPECT_EQ(CCharacterAI::ScoreMatch(m_ume, m_kenshin, offer, -1000), 0);
    EXPECT_EQ(offer.GetRecipient(), m_kenshin);
    EXPECT_EQ(offer.GetSecondCharacter(), m_kenshin);
    for (uint32_t id = 20; id < 22; ++id) Member(m_kenshin, id, "Son" + std::to_string(id), "1585.1.1", false, m_kenshin);
    ASSERT_EQ(m_kenshin->CountLivingSons(), 3);
    CCharacterAI::ScoreMatch(m_ume, m_kenshin, offer, -1000);
    EXPECT_EQ(offer.GetRecipient(), m_ume);
    EXPECT_EQ(offer.GetSecondCharacter(), m_ume);
}

TEST_F(CharacterAIFamilyTest, NoMatchAcrossSexOrAgeOrWithAMarriedCandidate) {
    COfferMarrigeInteraction offer(m_kenshin, m_kenshin);
    offer.SetFirstCharacter(m_kagetora);
    CCharacter* boy = Member(m_shingen, 30, "Boy", "1592.1.1", false, nullptr);
    CCharacter* girl = Member(m_shingen, 31, "Girl", "1596.1.1", true, nullptr);
    CCharacter* child = Member(m_kenshin, 32, "Child", "1590.1.1", false, m_kenshin);
    const struct {
        const char* name;
        CCharacter* k;
        CCharacter* q;
    } CASES[] = {
        {"two men", boy, m_kagetora},
        {"an adult and a child", girl, m_kagetora},
        {"two children more than five years apart", girl, child},
    };
    for (const auto& c : CASES) {
        EXPECT_EQ(CCharacterAI::ScoreMatch(c.k, c.q, offer, -1000), 0) << c.name;
        EXPECT_EQ(offer.GetRecipient(), m_kenshin) << c.name;
    }
    m_shingen->Marry(m_nene);
    EXPECT_EQ(CCharacterAI::ScoreMatch(m_nene, m_kagetora, offer, -1000), 0) << "a married woman";
}

TEST_F(CharacterAIFamilyTest, MarriageSearchesOfOneHolderAreThirtyDaysApart) {
    CCharacterAI holder(m_kenshin);
    holder.SetLastMarriageSearch(Today() - 29);
    holder.SeekMarriage();
    EXPECT_EQ(holder.GetLastMarriageSearch(), Today() - 29);
    holder.SetLastMarriageSearch(Today() - 30);
    holder.SeekMarriage();
    EXPECT_EQ(holder.GetLastMarriageSearch(), Today());
    // A woman's search day is kept too, though she looks for nobody.
    CCharacter* lady = Lord(40, "Oichi", true);
    CCharacterAI herHolder(lady);
    EXPECT_FALSE(herHolder.SeekMarriage());
    EXPECT_EQ(herHolder.GetLastMarriageSearch(), Today());
}

TEST_F(CharacterAIFamilyTest, NoTransferWithoutMoreVassalsThanTheOptimum) {
    NDefines::NAI::OPTIMAL_VASSALS = 0;
    CTransferVassalInteraction transfer(m_kenshin, nullptr);
    // No vassals at all: 0 - 0 is no surplus.
    EXPECT_FALSE(CCharacterAI::ChooseVassalTransfer(m_kenshin, transfer));
    NDefines::NAI::OPTIMAL_VASSALS = -1;
    m_kenshin->SetHonor(CFixedPoint(10));
    // A surplus, but his honour is below HIGH_HONOR less the allowance.
    EXPECT_FALSE(CCharacterAI::ChooseVassalTransfer(m_kenshin, transfer));
}

TEST_F(CharacterAIFamilyTest, TheCivilWarDesireIsZeroForPlayersIndependentsAndTheTrooplessLiege) {
    // Kenshin is independent: nobody to rise against.
    EXPECT_EQ(CCharacterAI::GetCivilWarDesire(m_kenshin), 0);
    m_kenshin->SetHuman(true);
    EXPECT_EQ(CCharacterAI::GetCivilWarDesire(m_kenshin), 0);
    EXPECT_EQ(CCharacterAI::GetCivilWarDesire(GetNullCharacter()), 0);
}

}  // namespace
