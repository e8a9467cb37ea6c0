// Tests of the AI's family and clan dealings: the worth of a match, the fertility age of a bride, the 30
// days between marriage searches, the transfer of vassals and the wish to rise against the liege.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/script/keywords.h"
#include "source/characters/attributes.h"
#include "source/interactions/agent.h"
#include "source/interactions/aidaytables.h"
#include "source/interactions/airecordview.h"
#include "source/interactions/characterai.h"
#include "source/interactions/offermarrigeinteraction.h"
#include "source/interactions/transfervassalinteraction.h"
#include "source/world/worldcontext.h"
#include "tests/characters/clanworld.h"
#include "tests/interactions/familyfixture.h"
#include "tests/interactions/fixedrecords.h"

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
    // A search hands in the sons it counted once for all its candidates: that count decides, not his own.
    int32_t score = 0;
    EXPECT_FALSE(CCharacterAI::PreScoreMatch(m_ume, m_kenshin, score, 2));
    EXPECT_TRUE(CCharacterAI::PreScoreMatch(m_ume, m_kenshin, score, 3));
    for (uint32_t id = 20; id < 22; ++id)
        Member(m_kenshin, id, "Son" + std::to_string(id), "1585.1.1", false, m_kenshin);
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

// A candidate living at his own father's court is ruled out before the full test, since no offer to him
// can be possible: the cheap test must agree with the offer's own, rule out no one else, and leave the
// offer naming the last candidate it could be made to. Each bride is 25 and comes of a landed house.
TEST_F(CharacterAIFamilyTest, OnlyACandidateAtHisFathersCourtIsRuledOutBeforeTheOfferIsTested) {
    CCharacter* ujiyasu = Lord(8, "Ujiyasu");
    const struct {
        const char* name;
        CCharacter* father;
        CCharacter* employer;
        bool allPossible;
        bool ruledOut;
    } CASES[] = {
        {"a lord's daughter serving another lord", ujiyasu, m_shingen, false, false},
        {"a lord's daughter at her father's court", m_shingen, m_shingen, false, true},
        {"a lord's daughter serving the suitor", m_shingen, m_kenshin, false, false},
        {"at her father's court, every interaction made possible", m_shingen, m_shingen, true, false},
    };
    uint32_t id = 40;
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.name);
        CCharacter* bride = Member(c.employer, id++, "Bride", "1575.1.1", true, c.father);
        SetAllInteractionsPossible(c.allPossible);
        int32_t score = 0;
        EXPECT_EQ(CCharacterAI::PreScoreMatch(bride, m_kenshin, score), !c.ruledOut);
        COfferMarrigeInteraction toBride(m_kenshin, bride);
        toBride.SetFirstCharacter(m_kenshin);
        EXPECT_EQ(toBride.IsPossible(), !c.ruledOut);
        // The search's offer keeps naming the last candidate it could be made to (Nene here) until another.
        COfferMarrigeInteraction offer(m_kenshin, m_kenshin);
        offer.SetFirstCharacter(m_kenshin);
        offer.SetRecipient(m_nene);
        const int32_t matched = CCharacterAI::ScoreMatch(bride, m_kenshin, offer, -1000);
        EXPECT_EQ(matched > 0, !c.ruledOut);
        EXPECT_EQ(offer.GetRecipient(), c.ruledOut ? m_nene : bride);
        SetAllInteractionsPossible(false);
        bride->SetEmployer(nullptr);
        bride->SetHost(nullptr);
    }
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

std::vector<std::pair<int, uint32_t>> g_proposals;
bool RecordProposal(const CCharacterInteraction& interaction) {
    g_proposals.emplace_back(interaction.GetType(), interaction.GetRecipient()->GetId().GetId());
    return true;
}

// The search goes through a court in shares: a bride behind a few suitors is proposed to, and so is one
// behind more suitors than several shares ask about (the walk goes on where the last share stopped). The
// first bride leaves the court before the second search.
TEST_F(CharacterAIFamilyTest, TheMarriageSearchFindsABrideBehindManySharesOfCourtiers) {
    CCharacterInteraction::SetSender(&RecordProposal);
    CCharacter* ujiyasu = Lord(8, "Ujiyasu");
    const auto bride = [&](uint32_t id, const char* born) {
        CCharacter* b = Member(m_kenshin, id, "Bride" + std::to_string(id), born, true, nullptr);
        b->SetFather(ujiyasu);
        ujiyasu->AddChild(b);
        return b;
    };
    for (const uint32_t suitors : {10u, 300u}) {
        SCOPED_TRACE(suitors);
        g_proposals.clear();
        for (uint32_t id = 0; id < suitors; ++id)
            Member(m_kenshin, 1000 + id + (suitors > 10 ? 100 : 0), "Suitor", "1570.1.1", false, nullptr);
        CCharacter* found = bride(suitors > 10 ? 60 : 50, "1575.1.1");
        CCharacterAI holder(m_kenshin);
        holder.SetLastMarriageSearch(Today() - 30);
        holder.SeekMarriage();
        ASSERT_EQ(g_proposals.size(), 1u);
        EXPECT_EQ(g_proposals[0].second, found->GetId().GetId());
        found->SetEmployer(nullptr);
        found->SetHost(nullptr);
    }
    CCharacterInteraction::SetSender(nullptr);
}

// A share goes on at the position of the court where the last one stopped, in the court as it stands
// when the share runs (commands run between runs of the AI queue and may change the court): a bride who
// moved up past that position since is taken as asked. Kenshin's
// court holds Kagetora, 100 suitors, the bride and 200 more suitors; the first share stops among the
// first 100 suitors, and 50 suitors it asked leave before the next.
TEST_F(CharacterAIFamilyTest, AShareOfALaterRunOfTheQueueCountsTheCourtFromItsHead) {
    CCharacterInteraction::SetSender(&RecordProposal);
    CCharacter* ujiyasu = Lord(8, "Ujiyasu");
    for (const bool laterRun : {false, true}) {
        SCOPED_TRACE(laterRun);
        g_proposals.clear();
        const uint32_t first = laterRun ? 2000 : 1000;
        std::vector<CCharacter*> suitors;
        for (uint32_t id = first; id < first + 300; ++id) {
            if (id == first + 100) {
                Member(m_kenshin, first + 900, "Bride", "1575.1.1", true, ujiyasu);
            }
            suitors.push_back(Member(m_kenshin, id, "Suitor", "1570.1.1", false, nullptr));
        }
        CCharacterAI holder(m_kenshin);
        holder.SetLastMarriageSearch(Today() - 30);
        ASSERT_TRUE(holder.StartMarriageSearch());
        bool sent = false;
        ASSERT_FALSE(holder.ContinueMarriageSearch(sent));
        if (laterRun) {
            for (size_t i = 0; i < 50; ++i) {
                suitors[i]->SetEmployer(nullptr);
                suitors[i]->SetHost(nullptr);
            }
            // The start of the next run, as the queue makes it.
            CAIDayTables::Invalidate();
            CAIDayTables::Current();
        }
        while (!holder.ContinueMarriageSearch(sent)) {
        }
        if (laterRun) {
            EXPECT_TRUE(g_proposals.empty());
        } else {
            ASSERT_EQ(g_proposals.size(), 1u);
            EXPECT_EQ(g_proposals[0].second, first + 900);
        }
        std::vector<CCharacter*> leaving;
        for (const CListNode<CCharacter*>* node = m_kenshin->GetDemesne().GetCourtiers().GetHead(); node;
             node = node->GetNext()) {
            if (node->GetValue() != m_kagetora) leaving.push_back(node->GetValue());
        }
        for (CCharacter* c : leaving) {
            c->SetEmployer(nullptr);
            c->SetHost(nullptr);
        }
    }
    CCharacterInteraction::SetSender(nullptr);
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

// What the sections sent: the keyword and the recipient's id of each interaction.
std::vector<std::pair<int, uint32_t>> g_sent;
bool RecordSent(const CCharacterInteraction& interaction) {
    g_sent.emplace_back(interaction.GetType(), interaction.GetRecipient()->GetId().GetId());
    return true;
}

// Lord (P1) leads Oda's clan with a son (P2) and an outsider (P3) as his vassals, both of low honour.
class CharacterAIVassalsTest : public clanworld::ClanWorldTest {
protected:
    void SetUp() override {
        ClanWorldTest::SetUp();
        TwoClans();
        m_lord->SetHonor(CFixedPoint(80));
        m_son = Person(2, "1570.1.1", m_lord);
        Join(m_son, m_oda);
        Held("c_son", 2, m_son, m_oda->GetKingClanTitle());
        m_outsider = Vassal(3, m_lord, "c_outsider");
        for (CCharacter* c : {m_son, m_outsider}) {
            c->SetHonor(CFixedPoint(5));
            c->UpdateAge();
        }
        Refresh({m_lord});
        m_generator.Seed(5);
        SetAIGenerator(&m_generator);
        CAIRecordView::SetReader(&m_records);
        CCharacterInteraction::SetSender(&RecordSent);
        g_sent.clear();
    }
    void TearDown() override {
        CCharacterInteraction::SetSender(nullptr);
        CAIRecordView::SetReader(CAIRecordView::GetCharacterRecordReader());
        SetAIGenerator(nullptr);
        ClanWorldTest::TearDown();
    }

    CAIGenerator m_generator;
    CFixedRecords m_records;
    CCharacter* m_son = nullptr;
    CCharacter* m_outsider = nullptr;
};

// A clan threat of 400 against a friendship of 0 passes any draw below 300: the outsider is asked to take
// his life; a son is asked only when he hates his father and is disliked back, which neutral feelings are
// not.
TEST_F(CharacterAIVassalsTest, ASonIsSparedTheSeppukuDemandThatAnOutsiderGets) {
    ASSERT_EQ(m_lord->GetDemesne().GetVassals().size(), 2u);
    CCharacterAI holder(m_lord);
    m_records.m_clanThreat[{m_lord, m_son}] = 400;
    EXPECT_FALSE(holder.DemandSeppukuOrRevoke());
    EXPECT_TRUE(g_sent.empty());
    m_records.m_clanThreat[{m_lord, m_outsider}] = 400;
    EXPECT_TRUE(holder.DemandSeppukuOrRevoke());
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].first, TOKEN_DEMAND_SEPPUKU_INTERACTION);
    EXPECT_EQ(g_sent[0].second, 3u);
    // Without a clan threat there is no draw and no demand.
    m_records.m_clanThreat.clear();
    g_sent.clear();
    const int32_t draws = m_generator.GetCount();
    EXPECT_FALSE(holder.DemandSeppukuOrRevoke());
    EXPECT_EQ(m_generator.GetCount(), draws);
    EXPECT_TRUE(g_sent.empty());
}

// The demand's honour rule at its edge: a vassal with honour at the threshold is asked, one a thousandth
// above it is not, and draws nothing from the generator.
TEST_F(CharacterAIVassalsTest, TheSeppukuDemandReachesAVassalAtTheHonourThresholdAndNoneAbove) {
    const CFixedPoint threshold = NDefines::NCharacter::DEMAND_SEPPUKU_THRESHOLD;
    CCharacterAI holder(m_lord);
    m_records.m_clanThreat[{m_lord, m_outsider}] = 400;
    const struct {
        const char* label;
        CFixedPoint honor;
        bool asked;
    } cases[] = {
        {"at the threshold", threshold, true},
        {"above it", CFixedPoint::FromRaw(threshold.GetRaw() + 1), false},
    };
    for (const auto& c : cases) {
        g_sent.clear();
        m_outsider->SetHonor(c.honor);
        const int32_t draws = m_generator.GetCount();
        EXPECT_EQ(holder.DemandSeppukuOrRevoke(), c.asked) << c.label;
        EXPECT_EQ(g_sent.size(), c.asked ? 1u : 0u) << c.label;
        if (!c.asked) {
            EXPECT_EQ(m_generator.GetCount(), draws) << c.label;
        }
    }
}

}  // namespace
