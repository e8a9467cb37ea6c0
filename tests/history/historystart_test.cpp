// The families completed at the start of a new game: the choice of a wife at court, the wife made when
// none suits, the children of a couple, and the mothers given to motherless children.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/core/random.h"
#include "source/characters/charactermanager.h"
#include "source/history/historystart.h"
#include "source/map/culturedatabase.h"
#include "source/titles/dynasty.h"
#include "tests/support/gameworld.h"

namespace {

const std::string DATA = std::string(BRENNAGARD_SOURCE_DIR) + "/data/common/";

// The world's date is 1600.1.1; ages are whole years on it.
class HistoryStartTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        CCultureDatabase::GetInstance()->ReadFile(DATA + "cultures.txt");
        m_dynasty = new CDynasty("Asahara", nullptr, false);
        m_dynasty->SetId(CId(46, 3));
        SetGameRandomSeed(1560);
        ResetGameRandom();
        m_adult = CCharacter::GetAdultAge();
    }
    void TearDown() override {
        GameWorldTest::TearDown();
        delete m_dynasty;
        CCultureDatabase::DestroyInstance();
    }

    CCharacter* Person(uint32_t id, int32_t age, bool female) {
        CCharacter* character = AddCharacter(id, "P" + std::to_string(id));
        character->SetBirthDate(CDate(std::to_string(1600 - age) + ".1.1"));
        character->SetFemale(female);
        character->SetCulture(CCultureDatabase::GetInstance()->FindCulture("Japanese"));
        character->UpdateAge();
        return character;
    }
    // A titled man of the dynasty.
    CCharacter* Ruler(uint32_t id, int32_t age) {
        CCharacter* ruler = Person(id, age, false);
        ruler->SetDynasty(m_dynasty, m_dynasty->GetId(), true);
        AddClan("e_ruler_" + std::to_string(id), ruler);
        return ruler;
    }
    CCharacter* Lady(CCharacter* lord, uint32_t id, int32_t age) {
        CCharacter* lady = Person(id, age, true);
        lord->GetDemesne().AddCourtier(lady);
        return lady;
    }

    CDynasty* m_dynasty = nullptr;
    int32_t m_adult = 0;
};

TEST_F(HistoryStartTest, TheWifeIsChosenAmongTheCourtLadiesWhoMayMarryHim) {
    CCharacter* lord = Ruler(1, 50);
    CCharacter* mother = Person(2, 70, true);
    lord->SetMother(mother);
    lord->GetDemesne().AddCourtier(mother);
    // Those who may not, each of whom the rule below would take: his mother, his daughter, his
    // half-sister, a married lady, a man, a girl under age.
    CCharacter* daughter = Lady(lord, 3, 62);
    daughter->SetFather(lord);
    CCharacter* sister = Lady(lord, 4, 61);
    sister->SetMother(mother);
    CCharacter* wed = Lady(lord, 5, 63);
    CCharacter* husband = Person(6, 63, false);
    wed->AddSpouse(husband);
    husband->AddSpouse(wed);
    CCharacter* man = Person(7, 64, false);
    lord->GetDemesne().AddCourtier(man);
    Lady(lord, 8, m_adult - 1);
    // Those who may: the first, one younger than him (taken while the choice is not), one whose age
    // lies farther from his (taken by the wider gap), who is chosen, and one nearer his age.
    Lady(lord, 9, 52);
    Lady(lord, 10, 46);
    CCharacter* chosen = Lady(lord, 11, 60);
    Lady(lord, 12, 55);

    ArrangeMissingMarriage(lord);
    // 60 + 5 + (a draw mod 15) is at least 51: she is old enough for him whatever the draw.
    EXPECT_EQ(lord->GetCurrentSpouse(), chosen);
    EXPECT_EQ(chosen->GetCurrentSpouse(), lord);
}

TEST_F(HistoryStartTest, AWifeFarTooYoungForHimIsPassedOverForANewWifeNearHisAge) {
    CCharacter* lord = Ruler(1, 50);
    CCharacter* young = Lady(lord, 2, 20);
    const size_t before = m_state->GetCharacterManager().GetLivingCharacters().size();

    ArrangeMissingMarriage(lord);
    CCharacter* wife = lord->GetCurrentSpouse();
    ASSERT_TRUE(wife->IsValid());
    EXPECT_NE(wife, young);
    EXPECT_FALSE(young->IsMarried());
    EXPECT_EQ(m_state->GetCharacterManager().GetLivingCharacters().size(), before + 1);
    EXPECT_TRUE(wife->IsFemale());
    EXPECT_EQ(wife->GetDynasty(), m_dynasty);
    // His age + (0..4) or his age - (0..9), a draw's sign turning either way by its remainder.
    EXPECT_GE(wife->GetAge(), 50 - 9 - 4);
    EXPECT_LE(wife->GetAge(), 50 + 9 + 4);
}

TEST_F(HistoryStartTest, NoMarriageForWomenTheLandlessTheMarriedAndTheYoung) {
    struct SCase {
        const char* what;
        bool female;
        bool titled;
        int32_t age;
        bool married;
    };
    const SCase cases[] = {
        {"a woman", true, true, 40, false},
        {"a landless man", false, false, 40, false},
        {"a boy", false, true, 10, false},
        {"a married man", false, true, 40, true},
    };
    uint32_t id = 1;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CCharacter* lord = c.titled ? Ruler(id++, c.age) : Person(id++, c.age, false);
        lord->SetFemale(c.female);
        if (c.married) {
            CCharacter* wife = Person(id++, 38, true);
            lord->AddSpouse(wife);
            wife->AddSpouse(lord);
        }
        CCharacter* lady = Lady(lord, id++, 39);
        const size_t before = m_state->GetCharacterManager().GetLivingCharacters().size();
        ArrangeMissingMarriage(lord);
        EXPECT_FALSE(lady->IsMarried());
        EXPECT_EQ(m_state->GetCharacterManager().GetLivingCharacters().size(), before);
    }
}

TEST_F(HistoryStartTest, AChildlessCoupleGetsChildrenYoungerThanTheWifesYearsAsAMother) {
    CCharacter* lord = Ruler(1, 45);
    CCharacter* wife = Lady(lord, 2, 38);
    lord->Marry(wife);

    CreateMissingChildren(lord);
    std::vector<CCharacter*> children;
    for (CCharacter* child : lord->GetChildren()) children.push_back(child);
    ASSERT_FALSE(children.empty());
    for (CCharacter* child : children) {
        EXPECT_EQ(child->GetFather(), lord);
        EXPECT_EQ(child->GetMother(), wife);
        EXPECT_TRUE(wife->IsParentOf(child));
        EXPECT_EQ(child->GetDynasty(), m_dynasty);
        // Born when she was an adult.
        EXPECT_GT(child->GetAge(), 0);
        EXPECT_LT(m_adult + child->GetAge(), wife->GetAge());
    }
    // Each later child at most two years older than the one before.
    for (size_t i = 1; i < children.size(); ++i)
        EXPECT_LE(children[i]->GetAge(), children[i - 1]->GetAge() + 2);
}

TEST_F(HistoryStartTest, ACoupleWithTwoChildrenGetsNoMoreButTheMotherlessGetHisWife) {
    CCharacter* lord = Ruler(1, 45);
    CCharacter* wife = Lady(lord, 2, 38);
    lord->Marry(wife);
    for (uint32_t id : {3u, 4u}) {
        CCharacter* child = Person(id, 10, false);
        child->SetFather(lord);
        child->SetMother(GetNullCharacter());
        lord->AddChild(child);
    }
    CreateMissingChildren(lord);
    EXPECT_EQ(lord->GetChildren().GetLiveCount(), 2);
    for (CCharacter* child : lord->GetChildren()) EXPECT_EQ(child->GetMother(), wife);
    EXPECT_EQ(wife->GetChildren().GetLiveCount(), 2);
}

TEST_F(HistoryStartTest, AWifeNotOlderThanTheAdultAgeGetsNoChild) {
    CCharacter* lord = Ruler(1, 45);
    CCharacter* wife = Lady(lord, 2, m_adult);
    lord->Marry(wife);
    CreateMissingChildren(lord);
    EXPECT_TRUE(lord->GetChildren().IsEmpty());
}

}  // namespace
