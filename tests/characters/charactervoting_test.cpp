// Elective succession: who may vote and stand, the participants, the nominations and their pruning, the
// score of a vote line by line, the choice of a voter and the monthly nominations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/core/id.h"
#include "source/characters/charactervoting.h"
#include "tests/characters/demesneworld.h"
#include "tests/support/englishtexts.h"

namespace {

class CharacterVotingTest : public demesnetest::DemesneTest {
protected:
    void SetUp() override {
        DemesneTest::SetUp();
        gametest::UseEnglishTexts(
            "VOTING_MYSELF;self $SCORE$;x\n"
            "BACKED_BY_LIEGE;backed $SCORE$;x\n"
            "VOTE_FROM_OPINION;opinion $SCORE$;x\n"
            "VOTING_HONOR;honour $SCORE$;x\n"
            "MILITARY_POWER_VOTE;troops $SCORE$;x\n"
            "OTHER_VOTE_FACTORS;other $SCORE$;x\n"
            "LIEGE_HAS_NO_HONOR;dishonoured $SCORE$;x\n");
        // The lord holds an elective kingdom; two sons and a daughter; vassals of count rank of his
        // dynasty and of another, and a baron.
        m_lord = Person(1, "1540.1.1", nullptr);
        m_lord->SetHonor(CFixedPoint(10));
        m_kingdom = Title("k_realm", 4, 0, CLandedTitle::LAW_FEUDAL_ELECTIVE);
        Give(m_kingdom, m_lord);
        m_elder = Person(2, "1570.1.1", m_lord);
        m_daughter = Person(3, "1572.1.1", m_lord, true);
        m_younger = Person(4, "1574.1.1", m_lord);
        m_kinsman = Vassal(5, "c_kin", 2);
        m_stranger = Vassal(6, "c_stranger", 2);
        m_stranger->SetDynasty(nullptr, CId(46, 77));
        m_baron = Vassal(7, "b_mill", 1);
    }
    void TearDown() override {
        gametest::DropEnglishTexts();
        DemesneTest::TearDown();
    }

    // A man holding a title of the key and tier under the kingdom.
    CCharacter* Vassal(uint32_t id, const std::string& key, int32_t tier) {
        CCharacter* vassal = Person(id, "1560.1.1", nullptr);
        CLandedTitle* title = Title(key, tier);
        Give(title, vassal);
        title->SetDeFactoLiege(m_kingdom);
        return vassal;
    }
    static std::string Lines(const CCharacter* voter, const CCharacter* candidate, const CCharacter* liege,
                             const CCharacter* nominee, CFixedPoint factor) {
        std::string text;
        VoteScore(voter, candidate, liege, nominee, factor, &text);
        return text;
    }
    static bool Has(const std::string& text, const std::string& line) {
        return text.find(line + "\n") != std::string::npos;
    }

    CCharacter* m_lord = nullptr;
    CLandedTitle* m_kingdom = nullptr;
    CCharacter* m_elder = nullptr;
    CCharacter* m_daughter = nullptr;
    CCharacter* m_younger = nullptr;
    CCharacter* m_kinsman = nullptr;
    CCharacter* m_stranger = nullptr;
    CCharacter* m_baron = nullptr;
};

TEST_F(CharacterVotingTest, WhoMayVoteAndStandAndWhoTakesPart) {
    CCharacter* dead = Person(8, "1576.1.1", m_lord);
    dead->SetDeathDate(CDate("1580.1.1"));
    struct SCase {
        CCharacter* character;
        bool votes;
        bool stands;
    };
    const std::vector<SCase> cases = {
        {m_lord, true, false},       // the holder votes but never stands
        {m_elder, false, true},      // a son stands even without land
        {m_daughter, false, false},  // a daughter never stands
        {m_kinsman, true, true},     // a count of his dynasty
        {m_stranger, true, false},   // a count of another dynasty
        {m_baron, false, false},     // a baron's primary title is below count rank
        {dead, false, false},       {GetNullCharacter(), false, false},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(m_kingdom->CanVote(c.character), c.votes) << c.character->GetName();
        EXPECT_EQ(m_kingdom->IsCandidate(c.character), c.stands) << c.character->GetName();
    }
    std::vector<CCharacter*> participants;
    m_kingdom->CollectElectionParticipants(participants);
    EXPECT_EQ(participants,
              (std::vector<CCharacter*>{m_elder, m_daughter, m_younger, m_kinsman, m_stranger, m_baron}));

    // Under primogeniture nobody votes, stands or takes part.
    m_kingdom->SetSuccessionLawValue(CLandedTitle::LAW_PRIMOGENITURE);
    for (const SCase& c : cases) {
        EXPECT_FALSE(m_kingdom->CanVote(c.character));
        EXPECT_FALSE(m_kingdom->IsCandidate(c.character));
    }
    participants.clear();
    m_kingdom->CollectElectionParticipants(participants);
    EXPECT_TRUE(participants.empty());
}

TEST_F(CharacterVotingTest, NominationsAreReplacedWithdrawnAndPrunedByTheRules) {
    m_kingdom->SetNomination(m_lord, m_elder);
    m_kingdom->SetNomination(m_lord, m_younger);
    m_kingdom->SetNomination(m_kinsman, m_elder);
    EXPECT_EQ(m_kingdom->GetNomineeOf(m_lord), m_younger);
    EXPECT_EQ(m_kingdom->GetNominations().size(), 2u);
    m_kingdom->SetNomination(m_kinsman, GetNullCharacter());
    EXPECT_EQ(m_kingdom->GetNomineeOf(m_kinsman), GetNullCharacter());
    EXPECT_FALSE(m_kingdom->IsNominee(m_elder));

    // A voter who may not vote and a nominee who may not stand are pruned.
    m_kingdom->SetNomination(m_baron, m_elder);
    m_kingdom->SetNomination(m_stranger, m_stranger);
    m_kingdom->SetNomination(m_kinsman, m_kinsman);
    m_kingdom->PruneNominations();
    ASSERT_EQ(m_kingdom->GetNominations().size(), 2u);
    EXPECT_EQ(m_kingdom->GetNomineeOf(m_lord), m_younger);
    EXPECT_EQ(m_kingdom->GetNomineeOf(m_kinsman), m_kinsman);

    // Without a living holder every nomination goes.
    m_lord->SetDeathDate(CDate("1580.1.1"));
    m_kingdom->PruneNominations();
    EXPECT_TRUE(m_kingdom->GetNominations().empty());
}

TEST_F(CharacterVotingTest, AVoteForHimselfBackedByHisLiegeScoresOneHundredAndTwentyFivePlusHonour) {
    // The liege's honour of 10 is lent to his nominee.
    std::string text;
    EXPECT_EQ(VoteScore(m_kinsman, m_kinsman, m_lord, m_kinsman, CFixedPoint(), &text), 135);
    EXPECT_EQ(text, "self 25\nbacked 100\nhonour 10\n");
    EXPECT_EQ(VoteScore(m_kinsman, m_kinsman, m_lord, m_elder, CFixedPoint(), nullptr), 25);
}

TEST_F(CharacterVotingTest, TheVoterAddsHisAIRecordsAmbitionToHimselfAndHonourToTheLiegesNominee) {
    m_kinsman->GetAIData().SetTraitSums(30, 0, -20, 0);
    std::string text;
    EXPECT_EQ(VoteScore(m_kinsman, m_kinsman, m_lord, m_elder, CFixedPoint(), &text), 55);
    EXPECT_EQ(text, "self 55\n");
    const int32_t plain = VoteScore(m_elder, m_kinsman, m_lord, m_kinsman, CFixedPoint(), nullptr);
    m_elder->GetAIData().SetTraitSums(0, 0, -20, 0);
    EXPECT_EQ(VoteScore(m_elder, m_kinsman, m_lord, m_kinsman, CFixedPoint(), nullptr), plain - 20);
}

TEST_F(CharacterVotingTest, HonourTroopsSpreadAndADishonouredLiegeEachAddTheirLine) {
    // Honour is taken in whole points toward zero; 0 gives no line, and no troops give no line.
    m_elder->SetHonor(CFixedPoint::FromRaw(-2500));
    const int32_t withNegative = VoteScore(m_kinsman, m_elder, m_lord, nullptr, CFixedPoint(), nullptr);
    std::string text = Lines(m_kinsman, m_elder, m_lord, nullptr, CFixedPoint());
    EXPECT_TRUE(Has(text, "honour -2")) << text;
    EXPECT_EQ(text.find("troops"), std::string::npos);
    EXPECT_EQ(text.find("other"), std::string::npos);
    m_elder->SetHonor(CFixedPoint());
    EXPECT_EQ(VoteScore(m_kinsman, m_elder, m_lord, nullptr, CFixedPoint(), nullptr), withNegative + 2);
    EXPECT_EQ(Lines(m_kinsman, m_elder, m_lord, nullptr, CFixedPoint()).find("honour"), std::string::npos);

    // The spread: (5 + 2) mod 10 = 7 points at factor 1, 3 at factor 0.5 (truncated).
    const int32_t base = VoteScore(m_kinsman, m_elder, m_lord, nullptr, CFixedPoint(), nullptr);
    EXPECT_EQ(VoteScore(m_kinsman, m_elder, m_lord, nullptr, CFixedPoint(1), nullptr), base + 7);
    EXPECT_EQ(VoteScore(m_kinsman, m_elder, m_lord, nullptr, CFixedPoint::FromRaw(500), nullptr), base + 3);
    EXPECT_TRUE(Has(Lines(m_kinsman, m_elder, m_lord, nullptr, CFixedPoint(1)), "other 7"));

    // The liege's nominee stands on the liege's honour when it is higher.
    m_elder->SetHonor(CFixedPoint(4));
    EXPECT_TRUE(Has(Lines(m_kinsman, m_elder, m_lord, m_elder, CFixedPoint()), "honour 10"));
    EXPECT_TRUE(Has(Lines(m_kinsman, m_elder, m_lord, nullptr, CFixedPoint()), "honour 4"));

    // A liege without honour costs his own sons 100, not his other candidates.
    m_lord->SetHonor(CFixedPoint());
    const std::string dishonoured = Lines(m_kinsman, m_elder, m_lord, nullptr, CFixedPoint());
    EXPECT_TRUE(Has(dishonoured, "dishonoured -100")) << dishonoured;
    EXPECT_EQ(VoteScore(m_kinsman, m_elder, m_lord, nullptr, CFixedPoint(), nullptr), base + 4 - 100);
    EXPECT_EQ(Lines(m_elder, m_kinsman, m_lord, nullptr, CFixedPoint()).find("dishonoured"),
              std::string::npos);
}

TEST_F(CharacterVotingTest, TheVoterChoosesTheBestCandidateTheEarlierOnATieAndNobodyBelowTheFloor) {
    // Equal scores: the elder son, first among the participants, wins.
    EXPECT_EQ(ChooseVote(m_kingdom, m_stranger, CFixedPoint()), m_elder);
    m_younger->SetHonor(CFixedPoint(50));
    EXPECT_EQ(ChooseVote(m_kingdom, m_stranger, CFixedPoint()), m_younger);

    // A liege without honour: his sons lose 100 and the kinsman of count rank is chosen.
    m_lord->SetHonor(CFixedPoint());
    m_kinsman->SetHonor(CFixedPoint(20));
    EXPECT_EQ(ChooseVote(m_kingdom, m_stranger, CFixedPoint()), m_kinsman);

    // Candidates at -1000 or below are never chosen.
    for (CCharacter* candidate : {m_elder, m_younger, m_kinsman}) candidate->SetHonor(CFixedPoint(-5000));
    EXPECT_EQ(ChooseVote(m_kingdom, m_stranger, CFixedPoint()), GetNullCharacter());
}

TEST_F(CharacterVotingTest, MonthlyNominationsNameTheHeirThenVoteInTheLiegesTitle) {
    // Only voters who hold land may nominate.
    m_lord->GetDemesne().AddProvince(m_provinces[1].get());
    m_stranger->GetDemesne().AddProvince(m_provinces[2].get());
    // The lord names his son and cached heir for his own elective title.
    m_lord->SetHeir(m_younger);
    m_lord->UpdateSuccessionNominations(false);
    EXPECT_EQ(m_kingdom->GetNomineeOf(m_lord), m_younger);

    // A vassal votes in his liege's title once the game has started; the lord's nominee is backed by
    // the lord's honour.
    m_elder->SetHonor(CFixedPoint(5));
    m_state->SetGameStarted(false);
    m_stranger->UpdateSuccessionNominations(false);
    EXPECT_EQ(m_kingdom->GetNomineeOf(m_stranger), GetNullCharacter());
    m_state->SetGameStarted(true);
    m_stranger->UpdateSuccessionNominations(false);
    EXPECT_EQ(m_kingdom->GetNomineeOf(m_stranger), ChooseVote(m_kingdom, m_stranger, CFixedPoint()));
    EXPECT_TRUE(m_kingdom->GetNomineeOf(m_stranger)->IsValid());

    // A baron may not vote and makes no nomination.
    m_baron->UpdateSuccessionNominations(false);
    EXPECT_EQ(m_kingdom->GetNomineeOf(m_baron), GetNullCharacter());
}

}  // namespace
