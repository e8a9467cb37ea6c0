// Tests of the character manager: the moves between its three lists, resetting to history before a save
// is read, and the relation check and link repair after loading.
#include <gtest/gtest.h>

#include "source/characters/charactermanager.h"
#include "source/titles/dynastydatabase.h"
#include "tests/support/worldfixture.h"

namespace {

using CharacterManagerTest = worldtest::WorldTest;

TEST_F(CharacterManagerTest, MovesBetweenTheLists) {
    CCharacterManager& manager = m_state->GetCharacterManager();
    CCharacter* a = new CCharacter();
    a->CreateId(CId(ID_TYPE_CHARACTER, 4));
    manager.AddNotYetBorn(a);
    manager.AddNotYetBorn(a);
    EXPECT_EQ(manager.GetNotYetBornCharacters().size(), 1u);
    manager.MarkBorn(a);
    EXPECT_EQ(manager.GetLivingCharacters(), std::vector<CCharacter*>{a});
    EXPECT_TRUE(manager.GetNotYetBornCharacters().empty());
    manager.MarkDead(a);
    manager.MarkDead(a);  // in neither living nor not-yet-born: still dead once
    EXPECT_EQ(manager.GetDeadCharacters(), std::vector<CCharacter*>{a});
    EXPECT_EQ(manager.GetLivingCount(), 0);
    manager.Revive(a);
    EXPECT_EQ(manager.GetLivingCharacters(), std::vector<CCharacter*>{a});
    EXPECT_TRUE(manager.GetDeadCharacters().empty());
    manager.MarkUnborn(a);
    EXPECT_EQ(manager.GetNotYetBornCharacters(), std::vector<CCharacter*>{a});
    EXPECT_EQ(manager.NewId(), 5);
}

TEST_F(CharacterManagerTest, FindsItsCharactersByNumberSmallOrLarge) {
    CCharacterManager& manager = m_state->GetCharacterManager();
    CCharacterManager other;
    const uint32_t numbers[] = {3, 1048575, 1048576, 2147483647};
    std::vector<CCharacter*> characters;
    for (const uint32_t number : numbers) {
        CCharacter* character = new CCharacter();
        character->CreateId(CId(ID_TYPE_CHARACTER, number));
        manager.AddLiving(character);
        characters.push_back(character);
    }
    // The same numbers in another manager are not this one's, nor another type's ids.
    CCharacter* stranger = new CCharacter();
    stranger->CreateId(CId(ID_TYPE_CHARACTER, 5));
    other.AddLiving(stranger);
    EXPECT_EQ(manager.FindHeld(CId(ID_TYPE_CHARACTER, 5)), nullptr);
    EXPECT_EQ(other.FindHeld(CId(ID_TYPE_CHARACTER, 3)), nullptr);
    EXPECT_EQ(manager.FindHeld(CId(ID_TYPE_DYNASTY, 3)), nullptr);
    EXPECT_EQ(manager.FindHeld(CId(ID_TYPE_CHARACTER, 4)), nullptr);
    EXPECT_EQ(manager.FindHeld(CId(ID_TYPE_CHARACTER, 2147483646)), nullptr);
    for (size_t i = 0; i < characters.size(); ++i) {
        const CId id(ID_TYPE_CHARACTER, numbers[i]);
        EXPECT_EQ(manager.FindHeld(id), characters[i]) << numbers[i];
        // Moved between the lists he is still found; taken out of them he is not.
        manager.MarkDead(characters[i]);
        EXPECT_EQ(manager.FindHeld(id), characters[i]) << numbers[i];
        manager.MarkUnborn(characters[i]);
        EXPECT_EQ(manager.FindHeld(id), characters[i]) << numbers[i];
    }
    // A save read into the manager takes the characters of its numbers again instead of making new ones.
    std::unique_ptr<CParser> parser =
        TextParser("2147483647={ birth_name=\"Taro\" }\n1048576={ birth_name=\"Jiro\" }\n");
    parser->ReadObject(manager);
    EXPECT_EQ(manager.FindHeld(CId(ID_TYPE_CHARACTER, 2147483647)), characters[3]);
    EXPECT_EQ(manager.FindHeld(CId(ID_TYPE_CHARACTER, 1048576)), characters[2]);
    EXPECT_EQ(manager.GetLivingCount(), 2);
    manager.ClearAll();
    for (const uint32_t number : numbers)
        EXPECT_EQ(manager.FindHeld(CId(ID_TYPE_CHARACTER, number)), nullptr);
}

TEST_F(CharacterManagerTest, ResetToHistoryKeepsTheHistoricalAndASaveFilesThem) {
    CCharacterManager& manager = m_state->GetCharacterManager();
    CCharacter* historical = AddCharacter(1, "Taro");
    historical->SetHistorical(true);
    CCharacter* dead = AddCharacter(2, "Jiro");
    dead->SetHistorical(true);
    manager.MarkDead(dead);
    CCharacter* unnamed = AddCharacter(3, "Saburo");
    unnamed->SetHistorical(true);
    AddCharacter(4, "Shiro");  // generated: deleted
    manager.ResetToHistory();
    EXPECT_EQ(manager.GetLivingCount(), 0);
    EXPECT_TRUE(manager.GetDeadCharacters().empty());
    EXPECT_EQ(manager.GetNotYetBornCharacters().size(), 3u);
    EXPECT_FALSE(GetCharacterById(4u)->IsValid());
    EXPECT_TRUE(historical->GetDisplayName().empty());  // reset

    std::unique_ptr<CParser> parser = TextParser(
        "1={ birth_name=\"Taro\" historical=yes birth_date=\"1560.1.1\" }\n"
        "2={ birth_name=\"Jiro\" historical=yes birth_date=\"1560.1.1\" death_date=\"1590.1.1\" }\n");
    parser->ReadObject(manager);
    EXPECT_EQ(manager.GetLivingCharacters(), std::vector<CCharacter*>{historical});
    EXPECT_EQ(manager.GetDeadCharacters(), std::vector<CCharacter*>{dead});
    EXPECT_EQ(manager.GetNotYetBornCharacters(), std::vector<CCharacter*>{unnamed});
    // The not-yet-born are not saved.
    const std::string text = WriteText([&manager](CWriter& writer) { manager.WriteFields(writer); });
    EXPECT_EQ(text.find("Saburo"), std::string::npos);
    EXPECT_LT(text.find("Taro"), text.find("Jiro"));
}

TEST_F(CharacterManagerTest, ValidationRepairsLinksAndFillsChildLists) {
    GetDynastyDatabase()->ReadDynastiesFile(*TextParser("5 = { name = \"Oda\" }\n6 = { name = \"Ito\" }\n"));
    CCharacterManager& manager = m_state->GetCharacterManager();
    manager.BeginPendingReferences();
    std::unique_ptr<CParser> parser = TextParser(
        "1={ birth_name=\"Taro\" birth_date=\"1560.1.1\" spouse={ id=2 type=45 } spouse={ id=99 type=45 } "
        "child={ id=98 type=45 } dynasty=5 }\n"
        "2={ birth_name=\"Hana\" female=yes birth_date=\"1562.1.1\" }\n"
        "4={ birth_name=\"Shiro\" birth_date=\"1590.1.1\" father={ id=1 type=45 } mother={ id=2 type=45 } "
        "host={ id=1 type=45 } regent={ id=77 type=45 } dynasty=6 }\n"
        "3={ birth_name=\"Saburo\" birth_date=\"1585.1.1\" father={ id=1 type=45 } host={ id=3 type=45 } "
        "dynasty=6 }\n");
    parser->ReadObject(manager);
    manager.ResolvePendingReferences();
    manager.RepairLinks(true);
    CCharacter* taro = GetCharacterById(1u);
    CCharacter* shiro = GetCharacterById(4u);
    CCharacter* saburo = GetCharacterById(3u);
    // A reference to a character that does not exist is logged with its line and dropped: the slot is
    // empty (the null character), the list entry gone, so that nothing writes it back.
    EXPECT_EQ(shiro->GetRegent(), GetNullCharacter());
    EXPECT_EQ(taro->GetChildren().GetCount(), 0);
    EXPECT_EQ(taro->GetSpouses().GetCount(), 1);
    for (const char* line :
         {"The child 98 45 of character 1 names nothing in the save, dropped, in file  : 1",
          "The spouse 99 45 of character 1 names nothing in the save, dropped, in file  : 1",
          "The regent 77 45 of character 4 names nothing in the save, dropped, in file  : 3"})
        EXPECT_TRUE(Logged(line)) << line;
    manager.ValidateAll();
    // The children stand in order of birth.
    EXPECT_EQ(taro->GetSpouses().GetCount(), 1);
    std::vector<CCharacter*> children;
    for (CCharacter* child : taro->GetChildren()) children.push_back(child);
    EXPECT_EQ(children, (std::vector<CCharacter*>{saburo, shiro}));
    EXPECT_EQ(GetCharacterById(2u)->GetChildren().GetCount(), 1);
    // Living at his father's court, a child takes his father's dynasty; living elsewhere he keeps his.
    EXPECT_EQ(shiro->GetDynastyId(), CId(46, 5));
    EXPECT_EQ(saburo->GetDynastyId(), CId(46, 6));
}

}  // namespace
