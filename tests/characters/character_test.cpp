// Tests of the characters and the character manager: the living test, the save block and its reading.
#include <gtest/gtest.h>

#include "source/characters/charactermanager.h"
#include "tests/support/worldfixture.h"

namespace {

using worldtest::WorldTest;
using CharacterTest = WorldTest;

TEST_F(CharacterTest, LivingTest) {
    struct Case {
        const char* birth;
        const char* death;  // empty: never set
        const char* today;
        bool alive;
        bool living;
    };
    const Case cases[] = {
        {"1560.1.1", "", "1600.1.1", false, true},           // no death date: always takes part
        {"1560.1.1", "1600.1.1", "1599.12.31", true, true},  // the day before his death
        {"1560.1.1", "1600.1.1", "1600.1.1", false, false},  // the death date itself is outside
        {"1560.1.1", "1600.1.1", "1700.1.1", false, false},
        {"1620.1.1", "1680.1.1", "1600.1.1", false, false},  // not yet born
        {"1560.1.1", "1.6.1", "1600.1.1", false, true},      // death in year 1 counts as none
        {"1.1.1", "2.1.1", "1600.1.1", false, false},        // year 2 is a real death
    };
    for (const Case& c : cases) {
        CCharacter character;
        character.SetBirthDate(CDate(c.birth));
        if (*c.death) character.SetDeathDate(CDate(c.death));
        const CDate today(c.today);
        EXPECT_EQ(character.IsAliveOn(today), c.alive) << c.birth << " " << c.death << " " << c.today;
        EXPECT_EQ(character.IsLivingOn(today), c.living) << c.birth << " " << c.death << " " << c.today;
        m_state->SetDate(today);
        EXPECT_EQ(character.IsLiving(), c.living);
    }
}

TEST_F(CharacterTest, NullCharacter) {
    CCharacter* null = GetNullCharacter();
    EXPECT_FALSE(null->IsValid());
    EXPECT_EQ(null, GetNullCharacter());
    EXPECT_EQ(GetCharacterById(12345u), null);
    EXPECT_TRUE(null->IsLiving());
}

TEST_F(CharacterTest, ManagerReadsCharactersFilesThemAndCountsIds) {
    CCharacterManager& manager = m_state->GetCharacterManager();
    std::unique_ptr<CParser> parser = TextParser(
        "5={ birth_name=\"Goro\" birth_date=\"1570.1.1\" }\n"
        "17={ birth_name=\"Ichi\" birth_date=\"1500.1.1\" death_date=\"1550.1.1\" }\n"
        "9=7\n"
        "9={ birth_name=\"Kyu\" name=\"Kyu the Elder\" rebel=yes }\n"
        "5={ birth_name=\"Goro again\" }\n"
        "x={ birth_name=\"Zero\" }\n");
    parser->ReadObject(manager);
    // 5 read twice stands once, with the second block; the key that is no number makes no character.
    EXPECT_EQ(manager.GetLivingCount(), 2);
    ASSERT_EQ(manager.GetDeadCharacters().size(), 1u);
    EXPECT_EQ(manager.GetDeadCharacters()[0]->GetDisplayName(), "Ichi");
    EXPECT_EQ(GetCharacterById(5u)->GetDisplayName(), "Goro again");
    EXPECT_EQ(GetCharacterById(9u)->GetDisplayName(), "Kyu the Elder");
    EXPECT_TRUE(GetCharacterById(9u)->IsRebel());
    EXPECT_FALSE(GetCharacterById(0u)->IsValid());
    EXPECT_TRUE(Logged("Character x is no id number in file"));
    EXPECT_EQ(manager.NewId(), 18);

    // Living first, then dead, each under its id number.
    const std::string text = WriteText([&manager](CWriter& writer) { manager.WriteFields(writer); });
    EXPECT_LT(text.find("5="), text.find("17="));
    EXPECT_LT(text.find("9="), text.find("17="));

    manager.ClearAll();
    EXPECT_EQ(manager.NewId(), 1);
    EXPECT_FALSE(GetCharacterById(5u)->IsValid());
}

TEST_F(CharacterTest, SaveRecordOfANewCharacter) {
    // Only the keys written always; the employer and host are the character himself, and a new living
    // character's first monthly step and portrait are due. The attributes begin with martial.
    CCharacter* character = AddCharacter(7, "");
    character->SetBirthDate(CDate("1570.2.3"));
    const std::string text = WriteText([character](CWriter& writer) { character->WriteFields(writer); });
    EXPECT_EQ(text,
              "birth_name=\"\"\nprovince=0\nbirth_date=\"1570.2.3\"\ndeath_date=\"1.1.1\"\n"
              "attributes=\n{\nmartial=-1\ndiplomacy=-1\nintrigue=-1\n}\n"
              "wealth=0.000\ncurrent_income=0.000\nfertility=0.500\nhealth=5.000\nculture=\"noculture\"\n"
              "dynasty=\n{\nid=0\ntype=46\n}\n\nemployer=\n{\nid=7\ntype=45\n}\nhost=\n{\nid=7\ntype=45\n}\n"
              "demesne=\n{\n}\nnext_impregnation=0\nmonthly_step_due=yes\n"
              "portrait_refresh_due=yes\n"
              // His AI record, as new as he is.
              "ai=\n{\ninitialized=no\nconsolidate=yes\ndate=\"1.1.1\"\nstatic=no\nflags=\n{\n0 0 0 0 0 0 }\n"
              "character=4\ndirty=yes\n}\n");
}

// A history log that writes one dated block.
class COneEntryHistory : public CPersistent {
public:
    void WriteFields(CWriter& writer) const override { writer.WriteObject("1560.1.1", CPersistent()); }
};

TEST_F(CharacterTest, TheRecordWritesItsKeysInTheirOrderWithTheHistoryAfterTheCulture) {
    CCharacter* character = AddCharacter(7, "");
    character->SetHistory(std::make_unique<COneEntryHistory>());
    const std::string text = WriteText([character](CWriter& writer) { character->WriteFields(writer); });
    const char* const order[] = {"birth_name=", "attributes=", "culture=", "history=",
                                 "dynasty=",    "employer=",   "demesne=", "next_impregnation="};
    size_t last = 0;
    for (const char* key : order) {
        const size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos) << key << "\n" << text;
        EXPECT_GE(at, last) << key << "\n" << text;
        last = at;
    }
}

}  // namespace
