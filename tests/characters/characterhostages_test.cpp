// The hostages of a new game's start: which courtier a ruler gives, who gives himself, the youth made when
// nobody fits, and the title that holds the hostage.
#include "source/characters/characterhostages.h"

#include <gtest/gtest.h>

#include <string>

#include "source/characters/charactermanager.h"
#include "source/characters/demesne.h"
#include "source/military/diplomaticrelation.h"
#include "source/titles/dynasty.h"
#include "tests/support/worldfixture.h"

namespace {

class CharacterHostagesTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        m_house = new CDynasty("Kiriya", nullptr, false);
        m_giver = Person(1, "Giver", false, "1550.1.1");
        m_giver->SetDynasty(m_house, CId());
        m_giverClan = AddClan("e_giver", m_giver);
        m_receiver = Person(2, "Receiver", false, "1550.1.1");
        m_receiverClan = AddClan("e_receiver", m_receiver);
    }
    void TearDown() override {
        WorldTest::TearDown();
        delete m_house;
    }

    // A living character of the sex born on the date; a courtier of the lord when one is given.
    CCharacter* Person(uint32_t id, const std::string& name, bool female, const char* birth,
                       CCharacter* lord = nullptr) {
        CCharacter* character = AddCharacter(id, name);
        character->SetFemale(female);
        character->SetBirthDate(CDate(birth));
        character->UpdateAge();
        if (lord) {
            character->SetEmployer(lord);
            character->SetHost(lord);
        }
        return character;
    }

    CDynasty* m_house = nullptr;
    CCharacter* m_giver = nullptr;
    CLandedTitle* m_giverClan = nullptr;
    CCharacter* m_receiver = nullptr;
    CLandedTitle* m_receiverClan = nullptr;
};

TEST_F(CharacterHostagesTest, TheBestScoringCourtierIsChosen) {
    // 1600: a retainer of 70 scores 50 - 14; a daughter of 10 of his house 100 + 10 - 15 - 2; his wife of
    // 40 50 + 30 - 15 - 8; a son of 20 who holds land, a hostage already and a dead son are passed over.
    CCharacter* retainer = Person(3, "Retainer", false, "1530.1.1", m_giver);
    EXPECT_EQ(ChooseHostage(m_giver, m_receiver), retainer);
    CCharacter* wife = Person(4, "Wife", true, "1560.1.1", m_giver);
    wife->AddSpouse(m_giver);
    m_giver->AddSpouse(wife);
    EXPECT_EQ(ChooseHostage(m_giver, m_receiver), wife);
    CCharacter* daughter = Person(5, "Daughter", true, "1590.1.1", m_giver);
    daughter->SetFather(m_giver);
    daughter->SetDynasty(m_house, CId());
    EXPECT_EQ(ChooseHostage(m_giver, m_receiver), daughter);

    CCharacter* landed = Person(6, "Landed", false, "1580.1.1", m_giver);
    landed->SetFather(m_giver);
    AddClan("c_landed", landed, 1);
    CCharacter* away = Person(7, "Away", false, "1580.1.1", m_giver);
    away->SetFather(m_giver);
    away->SetHostage(AddClan("e_third", Person(8, "Third", false, "1550.1.1")));
    CCharacter* dead = Person(9, "Dead", false, "1580.1.1", m_giver);
    dead->SetFather(m_giver);
    dead->SetDeathDate(CDate("1599.1.1"));
    EXPECT_EQ(ChooseHostage(m_giver, m_receiver), daughter);
}

TEST_F(CharacterHostagesTest, TheHostageTheReceiverHoldsAlreadyIsGivenAgainAndNobodyWhenNoneScores) {
    EXPECT_FALSE(ChooseHostage(m_giver, m_receiver)->IsValid());
    // An office holder of another house, a woman of 130, scores 50 - 15 - 10 - 26 and is not given.
    GetTitleDatabase()->ReadJobTitles(*TextParser("job_steward = { attribute = diplomacy }\n"));
    CCharacter* old = Person(3, "Old", true, "1470.1.1", m_giver);
    old->SetJobTitle(GetTitleDatabase()->GetJobTitle("job_steward"));
    ASSERT_TRUE(old->HasJobTitle());
    EXPECT_FALSE(ChooseHostage(m_giver, m_receiver)->IsValid());

    CCharacter* pledge = Person(4, "Pledge", false, "1590.1.1", m_giver);
    pledge->SetHostage(m_receiverClan);
    CCharacter* son = Person(5, "Son", false, "1590.1.1", m_giver);
    son->SetFather(m_giver);
    EXPECT_EQ(ChooseHostage(m_giver, m_receiver), pledge);
}

TEST_F(CharacterHostagesTest, StartHostagesGoToTheReceiversRealm) {
    // A ruler gives his son to the receiver's clan; a landless man gives himself to the realm of the
    // receiver's lord; a ruler without anyone to give sends a youth of his house made for it.
    CCharacter* son = Person(3, "Son", false, "1585.1.1", m_giver);
    son->SetFather(m_giver);
    CCharacter* envoy = Person(4, "Envoy", false, "1560.1.1", m_giver);
    // The receiver's man serves him abroad: the receiver has nobody at his court.
    CCharacter* steward = Person(5, "Steward", false, "1560.1.1");
    steward->SetEmployer(m_receiver);
    m_giver->SetInHostageList(m_receiver, true);
    envoy->SetInHostageList(steward, true);
    m_receiver->SetInHostageList(m_giver, true);
    m_giver->GiveStartHostages();
    EXPECT_EQ(son->GetHostageAt(), m_receiverClan);
    EXPECT_EQ(son->GetHost(), m_receiver);
    envoy->GiveStartHostages();
    m_receiver->GiveStartHostages();

    EXPECT_EQ(envoy->GetHostageAt(), m_receiverClan);
    const CDiplomaticRelation* relation = m_giverClan->GetRelationWith(m_receiverClan);
    ASSERT_TRUE(relation->IsReal());
    EXPECT_EQ(relation->GetHostage(m_receiverClan), envoy);  // the later stay replaced the son's
    EXPECT_FALSE(son->IsHostage());

    CCharacter* youth = relation->GetHostage(m_giverClan);
    ASSERT_TRUE(youth->IsValid());
    EXPECT_EQ(youth->GetHost(), m_giver);
    EXPECT_EQ(youth->GetEmployer(), m_receiver);
    EXPECT_FALSE(youth->IsFemale());
    EXPECT_EQ(youth->GetAge(), 16 + 50 % 3);
    // The list is the history's: giving leaves it as it was.
    EXPECT_EQ(m_giver->GetHostageList().size(), 1u);
}

}  // namespace
