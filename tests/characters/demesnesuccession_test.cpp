// Tests of the succession pass of a demesne: primogeniture through sons, grandsons and brothers,
// election by nominations, the shared elective heir, the liege fallback and the cap of three.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/characters/demesneworld.h"

namespace {

class DemesneSuccessionTest : public demesnetest::DemesneTest {
protected:
    void SetUp() override {
        DemesneTest::SetUp();
        m_ruler = Person(1, "1550.1.1", nullptr);
        m_county = Title("c_home", 2, 1, CLandedTitle::LAW_PRIMOGENITURE);
        Give(m_county, m_ruler);
    }

    // A man born in 1560 holding a county of the key under the liege title.
    CCharacter* Vassal(uint32_t id, const std::string& key, CLandedTitle* liege) {
        CCharacter* vassal = Person(id, "1560.1.1", nullptr);
        CLandedTitle* county = Title(key, 2);
        Give(county, vassal);
        county->SetDeFactoLiege(liege);
        return vassal;
    }
    std::vector<CCharacter*> Candidates(CLandedTitle* title) {
        m_ruler->GetDemesne().SetTitlesDirty();
        m_ruler->GetDemesne().UpdateTitles();
        EXPECT_FALSE(m_ruler->GetDemesne().AreTitlesDirty());
        return title->GetCandidates();
    }

    CCharacter* m_ruler = nullptr;
    CLandedTitle* m_county = nullptr;
};

TEST_F(DemesneSuccessionTest, PrimogenitureTakesSonsEldestFirstThenGrandsonsNeverDaughters) {
    CCharacter* daughter = Person(10, "1565.1.1", m_ruler, true);
    CCharacter* younger = Person(11, "1575.1.1", m_ruler);
    CCharacter* elder = Person(12, "1570.1.1", m_ruler);
    CCharacter* grandson = Person(13, "1590.1.1", elder);
    Person(14, "1592.1.1", daughter);
    EXPECT_EQ(Candidates(m_county), (std::vector<CCharacter*>{elder, younger, grandson}));
    // The cached heir is set for a computer-played owner too.
    EXPECT_EQ(m_ruler->GetHeir(), elder);

    // A fourth male heir is cut: three candidates at most.
    Person(15, "1596.1.1", younger);
    EXPECT_EQ(Candidates(m_county).size(), 3u);

    // With the sons dead the line goes on through the dead son's son.
    elder->SetDeathDate(CDate("1595.1.1"));
    younger->SetDeathDate(CDate("1595.1.1"));
    EXPECT_EQ(Candidates(m_county).front(), grandson);
}

TEST_F(DemesneSuccessionTest, WithoutDescendantsBrothersAndTheirSonsFollow) {
    CCharacter* father = Person(20, "1520.1.1", nullptr);
    m_ruler->SetFather(father);
    father->InsertChildByBirthDate(m_ruler);
    Person(21, "1548.1.1", father, true);
    CCharacter* brother = Person(22, "1555.1.1", father);
    CCharacter* nephew = Person(23, "1580.1.1", brother);
    EXPECT_EQ(Candidates(m_county), (std::vector<CCharacter*>{brother, nephew}));

    // Without brothers the grandfather's line follows: the living father first, then the uncle.
    brother->SetDeathDate(CDate("1590.1.1"));
    nephew->SetDeathDate(CDate("1590.1.1"));
    CCharacter* grandfather = Person(24, "1490.1.1", nullptr);
    father->SetFather(grandfather);
    grandfather->InsertChildByBirthDate(father);
    CCharacter* uncle = Person(25, "1525.1.1", grandfather);
    EXPECT_EQ(Candidates(m_county), (std::vector<CCharacter*>{father, uncle}));
}

TEST_F(DemesneSuccessionTest, ElectionCountsTheOwnersVoteAboveAnotherButBelowTwo) {
    // Only the holder and his landed vassals of count rank vote, and only his sons and such vassals
    // stand: the election is held on a duchy with two count vassals, and the nominees are sons.
    m_county = Title("d_home", 3, 0, CLandedTitle::LAW_FEUDAL_ELECTIVE);
    Give(m_county, m_ruler);
    CCharacter* a = Person(30, "1570.1.1", m_ruler);
    CCharacter* b = Person(31, "1571.1.1", m_ruler);
    CCharacter* voter1 = Vassal(32, "c_voter1", m_county);
    CCharacter* voter2 = Vassal(33, "c_voter2", m_county);
    Person(34, "1575.1.1", m_ruler);
    m_county->SetNomination(m_ruler, b);
    m_county->SetNomination(voter1, a);
    m_county->SetNomination(voter2, a);
    EXPECT_EQ(Candidates(m_county), (std::vector<CCharacter*>{a, b}));

    // Equal scores: the first nominated leads; a withdrawn nomination no longer counts.
    m_county->SetNomination(voter2, GetNullCharacter());
    m_county->SetNomination(m_ruler, a);
    m_county->SetNomination(voter1, b);
    EXPECT_EQ(m_county->GetNominations().size(), 2u);
    EXPECT_EQ(Candidates(m_county), (std::vector<CCharacter*>{a, b}));
}

TEST_F(DemesneSuccessionTest, TheElectedSonOfAnElectivePrimaryTitleTakesTheOtherTitlesAlone) {
    CLandedTitle* kingdom = Title("k_realm", 4, 0, CLandedTitle::LAW_FEUDAL_ELECTIVE);
    Give(kingdom, m_ruler);
    CCharacter* elder = Person(40, "1570.1.1", m_ruler);
    CCharacter* younger = Person(41, "1575.1.1", m_ruler);
    CCharacter* outsider = Vassal(42, "c_outsider", kingdom);
    CCharacter* voter = Vassal(43, "c_voter", kingdom);

    kingdom->SetNomination(voter, younger);
    Candidates(kingdom);
    EXPECT_EQ(kingdom->GetCandidates(), (std::vector<CCharacter*>{younger}));
    EXPECT_EQ(m_county->GetCandidates(), (std::vector<CCharacter*>{younger}));

    // An elected heir who is not his child leaves the other titles to primogeniture.
    kingdom->SetNomination(voter, outsider);
    Candidates(kingdom);
    EXPECT_EQ(kingdom->GetCandidates(), (std::vector<CCharacter*>{outsider}));
    EXPECT_EQ(m_county->GetCandidates(), (std::vector<CCharacter*>{elder, younger}));
}

TEST_F(DemesneSuccessionTest, WithoutFamilyTheLiegeThenTheVassalsThenTheCourtiersInherit) {
    CCharacter* liege = Person(50, "1540.1.1", nullptr);
    CLandedTitle* duchy = Title("d_above", 3, 0, CLandedTitle::LAW_PRIMOGENITURE);
    Give(duchy, liege);
    m_county->SetDeFactoLiege(duchy);
    EXPECT_EQ(Candidates(m_county), (std::vector<CCharacter*>{liege}));

    // The liege's own title goes to his vassal when he has no family and no liege.
    CCharacter* liegeRuler = m_ruler;
    m_ruler = liege;
    EXPECT_EQ(Candidates(duchy), (std::vector<CCharacter*>{liegeRuler}));

    // A lone lord without liege or vassals: the best man at his court; a woman and a guest never.
    m_ruler = Person(51, "1550.1.1", nullptr);
    CLandedTitle* lone = Title("c_lone", 2, 2, CLandedTitle::LAW_PRIMOGENITURE);
    Give(lone, m_ruler);
    CCharacter* old = Person(52, "1540.1.1", nullptr);
    CCharacter* young = Person(53, "1580.1.1", nullptr);
    CCharacter* lady = Person(54, "1530.1.1", nullptr, true);
    CCharacter* guest = Person(55, "1520.1.1", nullptr);
    for (CCharacter* courtier : {young, old, lady, guest}) {
        courtier->SetEmployer(courtier == guest ? guest : m_ruler);
        m_ruler->GetDemesne().AddCourtier(courtier);
    }
    EXPECT_EQ(Candidates(lone), (std::vector<CCharacter*>{old, young}));
    EXPECT_EQ(m_ruler->GetDemesne().ScoreCourtier(guest), -1000);
    EXPECT_EQ(m_ruler->GetDemesne().ScoreCourtier(lady), 0);
}

TEST_F(DemesneSuccessionTest, NothingIsComputedBeforeTheGameStarts) {
    Person(60, "1570.1.1", m_ruler);
    m_state->SetGameStarted(false);
    m_ruler->GetDemesne().SetTitlesDirty();
    m_ruler->GetDemesne().UpdateTitles();
    EXPECT_TRUE(m_county->GetCandidates().empty());
    EXPECT_TRUE(m_ruler->GetDemesne().AreTitlesDirty());
}

}  // namespace
