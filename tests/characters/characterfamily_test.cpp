// Tests of a character's family: kinship, children and siblings, spouses, betrothals and marriage.
#include <gtest/gtest.h>

#include "brennagardlib/core/luadefines.h"
#include "source/characters/demesne.h"
#include "tests/support/worldfixture.h"

namespace {

using worldtest::WorldTest;

class CharacterFamilyTest : public WorldTest {
protected:
    CCharacter* Person(uint32_t id, const std::string& name, bool female, CCharacter* father = nullptr,
                       CCharacter* mother = nullptr, const char* birth = "1560.1.1") {
        CCharacter* character = AddCharacter(id, name);
        character->SetFemale(female);
        character->SetBirthDate(CDate(birth));
        character->UpdateAge();
        if (father) {
            character->SetFather(father);
            father->AddChild(character);
        }
        if (mother) {
            character->SetMother(mother);
            mother->AddChild(character);
        }
        return character;
    }
    static void Wed(CCharacter* a, CCharacter* b) {
        a->AddSpouse(b);
        b->AddSpouse(a);
    }
};

TEST_F(CharacterFamilyTest, KinshipCodes) {
    CCharacter* greatGrandfather = Person(1, "GGF", false);
    CCharacter* grandfather = Person(2, "GF", false, greatGrandfather);
    CCharacter* grandmother = Person(3, "GM", true);
    CCharacter* father = Person(4, "F", false, grandfather, grandmother);
    CCharacter* uncle = Person(5, "U", false, grandfather, grandmother);
    CCharacter* aunt = Person(6, "A", true, grandfather, grandmother);
    CCharacter* maternalGrandfather = Person(7, "MGF", false);
    CCharacter* mother = Person(8, "M", true, maternalGrandfather);
    CCharacter* motherBrother = Person(9, "MU", false, maternalGrandfather);
    CCharacter* motherSister = Person(10, "MA", true, maternalGrandfather);
    Wed(father, mother);
    CCharacter* c = Person(11, "C", false, father, mother);
    CCharacter* sister = Person(12, "S", true, father, mother);
    CCharacter* halfBrother = Person(13, "H", false, father);
    CCharacter* unclesSon = Person(14, "US", false, uncle);
    CCharacter* auntsSon = Person(15, "AS", false, nullptr, aunt);
    CCharacter* motherBrothersSon = Person(16, "MUS", false, motherBrother);
    CCharacter* motherSistersSon = Person(17, "MAS", false, nullptr, motherSister);
    CCharacter* wifesMother = Person(18, "WM", true);
    CCharacter* wife = Person(19, "W", true, nullptr, wifesMother);
    CCharacter* stranger = Person(20, "X", false);
    Wed(c, wife);

    struct Case {
        CCharacter* of;
        CCharacter* to;
        int32_t code;
    };
    const Case cases[] = {
        {mother, c, CCharacter::KINSHIP_MOTHER},
        {father, c, CCharacter::KINSHIP_FATHER},
        {c, father, CCharacter::KINSHIP_SON},
        {sister, mother, CCharacter::KINSHIP_DAUGHTER},
        {c, sister, CCharacter::KINSHIP_BROTHER},
        {sister, c, CCharacter::KINSHIP_SISTER},
        {halfBrother, c, CCharacter::KINSHIP_HALF_BROTHER},
        {grandfather, c, CCharacter::KINSHIP_PATERNAL_GRANDFATHER},
        {grandmother, c, CCharacter::KINSHIP_PATERNAL_GRANDMOTHER},
        {maternalGrandfather, c, CCharacter::KINSHIP_MATERNAL_GRANDFATHER},
        {uncle, c, CCharacter::KINSHIP_PATERNAL_UNCLE},
        {aunt, c, CCharacter::KINSHIP_PATERNAL_AUNT},
        {motherBrother, c, CCharacter::KINSHIP_MATERNAL_UNCLE},
        {motherSister, c, CCharacter::KINSHIP_MATERNAL_AUNT},
        {c, grandfather, CCharacter::KINSHIP_GRANDSON_THROUGH_FATHER},
        {sister, maternalGrandfather, CCharacter::KINSHIP_GRANDDAUGHTER_THROUGH_MOTHER},
        {c, uncle, CCharacter::KINSHIP_NEPHEW_THROUGH_FATHER},
        {sister, motherBrother, CCharacter::KINSHIP_NIECE_THROUGH_MOTHER},
        {greatGrandfather, c, CCharacter::KINSHIP_PATERNAL_GREAT_GRANDFATHER},
        // Cousins through two fathers or two mothers only; across the sexes there is no code.
        {c, unclesSon, CCharacter::KINSHIP_COUSIN},
        {c, motherSistersSon, CCharacter::KINSHIP_COUSIN},
        {c, motherBrothersSon, CCharacter::KINSHIP_NONE},
        {c, auntsSon, CCharacter::KINSHIP_NONE},
        {c, wife, CCharacter::KINSHIP_HUSBAND},
        {wife, c, CCharacter::KINSHIP_WIFE},
        {wifesMother, c, CCharacter::KINSHIP_MOTHER_IN_LAW},
        {c, wifesMother, CCharacter::KINSHIP_SON_IN_LAW},
        {sister, wife, CCharacter::KINSHIP_SISTER_IN_LAW},
        {c, stranger, CCharacter::KINSHIP_NONE},
        {c, GetNullCharacter(), CCharacter::KINSHIP_NONE},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(k.of->GetKinship(k.to), k.code)
            << k.of->GetDisplayName() << " to " << k.to->GetDisplayName();
    }

    EXPECT_TRUE(c->IsCloseKin(halfBrother, false, false));
    EXPECT_FALSE(c->IsCloseKin(grandfather, false, true));
    EXPECT_TRUE(c->IsCloseKin(grandfather, true, false));
    EXPECT_FALSE(c->IsCloseKin(uncle, true, false));
    EXPECT_TRUE(c->IsCloseKin(uncle, false, true));
    EXPECT_FALSE(c->IsCloseKin(unclesSon, true, true));

    EXPECT_TRUE(c->IsPlayerFamily(c));
    EXPECT_TRUE(father->IsPlayerFamily(c));
    EXPECT_TRUE(wife->IsPlayerFamily(c));
    EXPECT_FALSE(sister->IsPlayerFamily(c));
    EXPECT_TRUE(c->IsSiblingOf(halfBrother));
    const std::vector<CCharacter*> siblings = c->GetSiblings();
    EXPECT_EQ(siblings, (std::vector<CCharacter*>{sister, halfBrother}));
    EXPECT_TRUE(CCharacter::IsDescendantThroughSons(greatGrandfather, unclesSon));
    EXPECT_FALSE(CCharacter::IsDescendantThroughSons(greatGrandfather, auntsSon));
    EXPECT_FALSE(CCharacter::IsDescendantThroughSons(stranger, c));
}

TEST_F(CharacterFamilyTest, ChildrenInOrderOfBirth) {
    CCharacter* father = Person(1, "F", false);
    CCharacter* mother = Person(2, "M", true);
    CCharacter* first = Person(3, "Twin1", false, father, nullptr, "1580.1.1");
    CCharacter* second = Person(4, "Twin2", false, father, nullptr, "1580.1.1");
    CCharacter* daughter = Person(5, "D", true, father, nullptr, "1570.1.1");
    EXPECT_EQ(father->GetEldestLivingSon(), first);
    EXPECT_EQ(father->CountLivingSons(), 2);
    EXPECT_EQ(father->CountLivingChildren(), 3);
    second->SetDeathDate(CDate("1590.1.1"));
    EXPECT_EQ(father->CountLivingSons(), 1);
    EXPECT_FALSE(mother->GetEldestLivingSon()->IsValid());
    EXPECT_FALSE(mother->HasLivingChildren());

    // A man's motherless children get his wife as mother.
    Wed(father, mother);
    father->AssignSpouseAsMother();
    EXPECT_EQ(first->GetMother(), mother);
    EXPECT_EQ(daughter->GetMother(), mother);
    EXPECT_EQ(second->GetMother(), GetNullCharacter());  // dead
    EXPECT_EQ(mother->GetChildren().GetLiveCount(), 2);

    // From the tail, after the last one born strictly earlier: before an equal date.
    CList<CCharacter*> list;
    for (CCharacter* entry : {daughter, first}) InsertCharacterByBirthDate(list, entry);
    InsertCharacterByBirthDate(list, second);
    CCharacter* eldest = Person(6, "E", false, nullptr, nullptr, "1550.1.1");
    InsertCharacterByBirthDate(list, eldest);
    std::vector<CCharacter*> order;
    for (CCharacter* entry : list) order.push_back(entry);
    EXPECT_EQ(order, (std::vector<CCharacter*>{eldest, daughter, second, first}));
}

TEST_F(CharacterFamilyTest, SpousesAndBetrothals) {
    CCharacter* man = Person(1, "Man", false);
    CCharacter* first = Person(2, "First", true);
    CCharacter* second = Person(3, "Second", true);
    CCharacter* bride = Person(4, "Bride", true);
    Wed(man, first);
    Wed(man, second);
    man->AddSpouse(second);
    EXPECT_EQ(man->GetSpouses().GetLiveCount(), 2);
    EXPECT_EQ(man->GetCurrentSpouse(), second);
    second->SetDeathDate(CDate("1590.1.1"));
    EXPECT_EQ(man->GetCurrentSpouse(), first);
    EXPECT_EQ(man->CountLivingSpouses(), 1);
    // A living betrothed counts as a spouse.
    man->SetBetrothal(bride);
    EXPECT_EQ(bride->GetBetrothed(), man);
    EXPECT_EQ(man->CountLivingSpouses(), 2);
    EXPECT_FALSE(man->CanBetroth(Person(5, "Other", true)));
    bride->BreakBetrothal();
    EXPECT_FALSE(man->GetBetrothed()->IsValid());
    EXPECT_FALSE(bride->GetBetrothed()->IsValid());
    first->SetDeathDate(CDate("1595.1.1"));
    EXPECT_FALSE(man->IsMarried());
    EXPECT_TRUE(man->HasSpouseEntries());
    man->RemoveSpouse(first);
    EXPECT_EQ(man->GetSpouses().GetLiveCount(), 1);
    // A widower who weds again: the new wife is his spouse; when she leaves the list, the one before her
    // (who died) is not, and neither is anyone once the list is empty.
    Wed(man, bride);
    EXPECT_EQ(man->GetCurrentSpouse(), bride);
    man->RemoveSpouse(bride);
    EXPECT_FALSE(man->IsMarried());
    man->RemoveSpouse(second);
    EXPECT_FALSE(man->HasSpouseEntries());
    EXPECT_FALSE(man->IsMarried());
    // A later wife taken out of the list leaves the earlier living one as his spouse.
    CCharacter* third = Person(6, "Third", true);
    CCharacter* fourth = Person(7, "Fourth", true);
    Wed(man, third);
    Wed(man, fourth);
    man->RemoveSpouse(fourth);
    EXPECT_EQ(man->GetCurrentSpouse(), third);
}

TEST_F(CharacterFamilyTest, MarriageTest) {
    CCharacter* lord = Person(1, "Lord", false);
    AddClan("e_lord", lord);
    CCharacter* lady = Person(2, "Lady", true);
    lady->SetEmployer(lord);
    lady->SetHost(lord);
    EXPECT_TRUE(lord->CanMarry(lady));
    EXPECT_TRUE(lady->CanMarry(lord));
    EXPECT_FALSE(lord->CanMarry(Person(3, "Man", false)));
    EXPECT_FALSE(lord->CanMarry(GetNullCharacter()));
    // Not of his court, not landed, no landed father.
    CCharacter* stranger = Person(4, "Stranger", true);
    EXPECT_FALSE(lord->CanMarry(stranger));
    CCharacter* landedFather = Person(5, "Father", false);
    AddClan("e_father", landedFather);
    stranger->SetFather(landedFather);
    EXPECT_TRUE(lord->CanMarry(stranger));
    // His daughter and his dead lady.
    CCharacter* daughter = Person(6, "Daughter", true, lord, nullptr, "1585.1.1");
    daughter->SetEmployer(lord);
    daughter->SetHost(lord);
    EXPECT_FALSE(lord->CanMarry(daughter));
    // A bride below the adult age: one spouse at most, and free to be betrothed.
    CCharacter* girl = Person(7, "Girl", true, nullptr, nullptr, "1595.1.1");
    girl->SetEmployer(lord);
    girl->SetHost(lord);
    ASSERT_LT(girl->GetAge(), CCharacter::GetAdultAge());
    EXPECT_TRUE(lord->CanMarry(girl));
    lord->AddSpouse(lady);
    EXPECT_FALSE(lord->CanMarry(girl));
    EXPECT_TRUE(lord->CanMarry(stranger));
    // As many living spouses as the define allows.
    for (int32_t i = 1; i < NDefines::NCharacter::MAX_NUMBER_OF_MARRIAGES; ++i)
        lord->AddSpouse(Person(10 + static_cast<uint32_t>(i), "Wife", true));
    EXPECT_FALSE(lord->CanMarry(stranger));
    lord->GetSpouses().GetTail()->GetValue()->SetDeathDate(CDate("1599.1.1"));
    EXPECT_TRUE(lord->CanMarry(stranger));
    // Their clans at war.
    CWar* war = AddWar("war", {lord->GetClan()}, {landedFather->GetClan()});
    war->LinkRelations();
    stranger->SetEmployer(landedFather);
    EXPECT_FALSE(lord->CanMarry(stranger));
}

TEST_F(CharacterFamilyTest, MarriageEndsTheBetrothalAndTheLighterSpouseMoves) {
    CCharacter* lord = Person(1, "Lord", false);
    AddClan("e_lord", lord);
    CCharacter* lady = Person(2, "Lady", true);
    lady->SetBetrothal(lord);
    lady->RecalculateModifiers();
    ASSERT_FALSE(lady->AreModifiersDirty());
    lord->Marry(lady);
    EXPECT_FALSE(lord->GetBetrothed()->IsValid());
    EXPECT_FALSE(lady->GetBetrothed()->IsValid());
    EXPECT_EQ(lord->GetCurrentSpouse(), lady);
    EXPECT_EQ(lady->GetCurrentSpouse(), lord);
    EXPECT_TRUE(lady->AreModifiersDirty());
    // She serves him now and lives at his court, so the two do not part on the next day.
    EXPECT_EQ(lady->GetEmployer(), lord);
    EXPECT_EQ(lady->GetHost(), lord);
    EXPECT_TRUE(lord->GetDemesne().GetCourtiers().Contains(lady));

    // 500 for a man, 1000 per tier: the landless man weighs less than the landed lady.
    CCharacter* heiress = Person(3, "Heiress", true);
    AddClan("d_heiress", heiress, 3);
    CCharacter* younger = Person(4, "Younger", false);
    EXPECT_EQ(ChooseMarriageMover(younger, heiress), younger);
    EXPECT_EQ(ChooseMarriageMover(heiress, younger), younger);
    // Equal weights: the second moves; the same employer: nobody.
    CCharacter* woman = Person(5, "Woman", true);
    CCharacter* other = Person(6, "Other", true);
    EXPECT_EQ(ChooseMarriageMover(woman, other), other);
    other->SetEmployer(woman);
    EXPECT_EQ(ChooseMarriageMover(woman, other), nullptr);
}

}  // namespace
