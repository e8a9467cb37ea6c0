// Tests of the appearance codes: the letter encoding, the dna drawn at random and through the family,
// the portrait properties, and the sweep that fills in what a save lacks.
#include <gtest/gtest.h>

#include "brennagardlib/core/random.h"
#include "source/characters/charactermanager.h"
#include "tests/support/worldfixture.h"

namespace {

using CharacterAppearanceTest = worldtest::WorldTest;

TEST_F(CharacterAppearanceTest, CodesStoreValuesAsLetters) {
    struct Case {
        int32_t value;
        char letter;
        int32_t readBack;
    };
    const Case cases[] = {
        {1, 'a', 1},         {16, 'p', 16}, {17, '0', 0},  {18, 'a', 1},
        {0, '0', 0},         {-1, '0', 0},  {-18, '0', 0},  // the remainder keeps the dividend's sign
        {65536 + 3, 'c', 3},                                // taken as a 16-bit number first
        {32767, 'h', 8},                                    // 32767 = 17 * 1927 + 8
    };
    for (const Case& c : cases) {
        CCharacterProperties code;
        code.SetValue(2, c.value);
        EXPECT_EQ(code.GetLetter(2), c.letter) << c.value;
        EXPECT_EQ(code.GetValue(2), c.readBack) << c.value;
    }
    // Only the first position decides whether a code is set; '`' (before 'a') counts as unset.
    CCharacterDna dna;
    EXPECT_FALSE(dna.IsSet());
    EXPECT_EQ(dna.ToString(), "00000000000");
    dna.FromString("`bcdefghijk");
    EXPECT_FALSE(dna.IsSet());
    dna.FromString("a0000000000");
    EXPECT_TRUE(dna.IsSet());
    // A short text leaves the rest '0'; a long one is cut.
    dna.FromString("abc");
    EXPECT_EQ(dna.ToString(), "abc00000000");
    dna.FromString("abcdefghijklmnop");
    EXPECT_EQ(dna.ToString(), "abcdefghijk");
}

TEST_F(CharacterAppearanceTest, RandomDnaFollowsTheLocalGenerator) {
    // state = state * 214013 + 2531011; the letter is 'a' + ((state >> 16) & 0x7fff) mod 16.
    CLcgRandom random(45);
    const CCharacterDna dna = CCharacterDna::CreateRandom(random);
    uint32_t state = 45;
    std::string expected;
    for (int32_t i = 0; i < 11; ++i) {
        state = state * 214013u + 2531011u;
        expected += static_cast<char>('a' + ((state >> 16) & 0x7fff) % 16);
    }
    EXPECT_EQ(dna.ToString(), expected);
}

TEST_F(CharacterAppearanceTest, InheritanceTakesEachLetterFromAParentOrMutates) {
    CCharacterDna father;
    CCharacterDna mother;
    father.FromString("aaaaaaaaaaa");
    mother.FromString("bbbbbbbbbbb");
    int32_t fromFather = 0;
    int32_t fromMother = 0;
    int32_t mutated = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        CLcgRandom random(seed);
        const std::string child = CCharacterDna::Inherit(random, father, mother, 0.2f).ToString();
        for (char letter : child) {
            if (letter == 'a') {
                ++fromFather;
            } else if (letter == 'b') {
                ++fromMother;
            } else {
                ++mutated;
            }
        }
    }
    // 2200 letters: about 20% drawn anew (1/8 of those land on 'a' or 'b'), the rest split evenly; the
    // neighbouring seeds of a small generator leave a loose margin.
    EXPECT_GT(mutated, 300);
    EXPECT_LT(mutated, 650);
    EXPECT_GT(fromFather, 800);
    EXPECT_GT(fromMother, 800);
    // Twins: with the same code on both sides and probability 0 the code is copied.
    CLcgRandom random(9);
    EXPECT_EQ(CCharacterDna::Inherit(random, father, father, 0.0f).ToString(), "aaaaaaaaaaa");
}

TEST_F(CharacterAppearanceTest, DnaComesFromTheFamilyAndDependsOnlyOnIdAndRelatives) {
    CCharacter* father = AddCharacter(10, "Motonari");
    CCharacter* mother = AddCharacter(11, "Myokyu");
    CCharacter* son = AddCharacter(12, "Takamoto");
    CCharacter* twin = AddCharacter(13, "Motoharu");
    for (CCharacter* child : {son, twin}) {
        child->SetFather(father);
        child->SetMother(mother);
        child->SetBirthDate(CDate("1580.5.5"));
    }
    m_state->GetCharacterManager().ValidateAll();
    father->SetDna("ccccccccccc");
    // The mother's code is made first (from her child list she has no dna-bearing child yet: random).
    son->GenerateDna(4);
    ASSERT_TRUE(mother->GetDnaCode().IsSet());
    const std::string sonDna = son->GetDna();
    for (size_t i = 0; i < sonDna.size(); ++i) {
        // Each letter is the father's, the mother's or a mutation; most are inherited.
        EXPECT_TRUE(sonDna[i] >= 'a' && sonDna[i] <= 'p') << sonDna;
    }
    // Made again from the same relatives, the same code.
    const std::string motherDna = mother->GetDna();
    son->GenerateDna(4);
    EXPECT_EQ(son->GetDna(), sonDna);
    // The twin (same parents, same day) takes his brother's code with few changes.
    twin->GenerateDna(4);
    int32_t differences = 0;
    for (size_t i = 0; i < sonDna.size(); ++i) differences += twin->GetDna()[i] != sonDna[i] ? 1 : 0;
    EXPECT_LE(differences, 3) << sonDna << " " << twin->GetDna();
    EXPECT_EQ(mother->GetDna(), motherDna);
    // Below depth 0 the code is random from the id alone.
    CLcgRandom random(12);
    son->GenerateDna(-1);
    EXPECT_EQ(son->GetDna(), CCharacterDna::CreateRandom(random).ToString());
}

// A save that gives the child's dna only; the parents' come from it, and every property code is made.
const char* const FAMILY_SAVE =
    "1={ birth_name=\"Nagamasa\" birth_date=\"1545.1.1\" child={ id=3 type=45 } }\n"
    "2={ birth_name=\"Oichi\" female=yes birth_date=\"1547.1.1\" child={ id=3 type=45 } }\n"
    "3={ birth_name=\"Chacha\" female=yes birth_date=\"1569.1.1\" father={ id=1 type=45 }"
    " mother={ id=2 type=45 } dna=\"abcdefghijk\" properties=\"aaaaaa\" }\n"
    "4={ birth_name=\"Hisamasa\" birth_date=\"1524.1.1\" death_date=\"1573.9.26\" }\n";

// Reads the save into the world's manager, sweeps, and answers each character's dna and properties.
std::vector<std::string> ReadAndSweep(CCharacterManager& manager, const std::unique_ptr<CParser>& parser) {
    manager.BeginPendingReferences();
    parser->ReadObject(manager);
    manager.ResolvePendingReferences();
    manager.RepairLinks(true);
    manager.GenerateMissingAppearance();
    std::vector<std::string> codes;
    for (uint32_t id = 1; id <= 4; ++id) {
        const CCharacter* character = GetCharacterById(id);
        EXPECT_TRUE(character->GetDnaCode().IsSet()) << id;
        codes.push_back(character->GetDna() + character->GetProperties());
    }
    return codes;
}

TEST_F(CharacterAppearanceTest, TheSweepFillsInEveryMissingCodeFromThoseGiven) {
    CCharacterManager& manager = m_state->GetCharacterManager();
    const std::vector<std::string> codes = ReadAndSweep(manager, TextParser(FAMILY_SAVE));
    // The codes given stay; the dead man has his too.
    EXPECT_EQ(GetCharacterById(3u)->GetDna(), "abcdefghijk");
    EXPECT_EQ(GetCharacterById(3u)->GetProperties(), "aaaaaa");
    EXPECT_EQ(manager.GetDeadCharacters().size(), 1u);
    // The properties draw from a generator seeded with the id.
    CCharacterProperties expected;
    CLcgRandom random(1);
    for (size_t i = 0; i < 6; ++i) expected.SetValue(i, random.Next());
    EXPECT_EQ(GetCharacterById(1u)->GetProperties(), expected.ToString());
    // Read into an empty world and swept again: the same codes.
    manager.ClearAll();
    EXPECT_EQ(ReadAndSweep(manager, TextParser(FAMILY_SAVE)), codes);
}

TEST_F(CharacterAppearanceTest, ANewCharacterHasDnaAndProperties) {
    const CCharacter* character = m_state->GetCharacterManager().CreateCharacter(
        GetNullCharacter(), nullptr, false, nullptr, nullptr, 20, false);
    EXPECT_TRUE(character->GetDnaCode().IsSet());
    CCharacterProperties expected;
    CLcgRandom random(character->GetId().GetId());
    for (size_t i = 0; i < 6; ++i) expected.SetValue(i, random.Next());
    EXPECT_EQ(character->GetProperties(), expected.ToString());
}

}  // namespace
