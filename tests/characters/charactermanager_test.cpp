// Tests of the character manager: the moves between its three lists, resetting to history before a save
// is read, and the relation check and link repair after loading.
#include <gtest/gtest.h>

#include "source/characters/charactermanager.h"
#include "source/titles/dynastydatabase.h"
#include "tests/support/gameworld.h"

namespace {

using CharacterManagerTest = gametest::GameWorldTest;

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
