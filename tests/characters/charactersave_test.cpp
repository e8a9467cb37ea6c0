// Tests of the character's save record: a save of characters written back byte for byte, the keys read
// into an existing record, the mended faults of re-reading, and bad and not-yet-kept keys; the pregnancy
// records a woman keeps in it, and the birth that ends one.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "source/characters/charactermanager.h"
#include "source/characters/pregnancy.h"
#include "source/map/modifier.h"
#include "source/map/modifiertype.h"
#include "source/titles/jobtitle.h"
#include "source/titles/titledatabase.h"
#include "source/titles/trait.h"
#include "source/titles/traitdatabase.h"
#include "tests/support/worldfixture.h"

namespace {

const std::string FIXTURES = std::string(BRENNAGARD_SOURCE_DIR) + "/tests/fixtures/characters/";

std::string ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The world fixture with the sample world's traits and a tier-5 and a tier-4 clan title.
class CharacterSaveTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        std::unique_ptr<CParser> parser =
            TextParser(ReadWholeFile(std::string(BRENNAGARD_SOURCE_DIR) + "/data/common/traits.txt"));
        GetTraitDatabase()->ReadTraitsFile(*parser);
        AddClan("e_oda", nullptr, 5);
        AddClan("k_takeda", nullptr, 4);
        // The dynasty and the offices the records name.
        std::unique_ptr<CParser> dynasties = TextParser("17 = { name = \"Oda\" }\n");
        GetDynastyDatabase()->ReadDynastiesFile(*dynasties);
        GetTitleDatabase()->ReadJobTitles(*TextParser("chancellor = { }\n"));
        GetTitleDatabase()->ReadMinorTitles(*TextParser("tea_master = { }\ntea = { }\n"));
        m_log.clear();
    }

    // Reads the characters the way a load does: references collected, then resolved and repaired.
    void ReadCharacters(const std::string& text) {
        CCharacterManager& manager = m_state->GetCharacterManager();
        manager.BeginPendingReferences();
        std::unique_ptr<CParser> parser = TextParser(text);
        parser->ReadObject(manager);
        manager.ResolvePendingReferences();
        manager.RepairLinks(false);
        manager.ApplyReadMarks();
    }

    std::string WriteCharacters() {
        const CCharacterManager& manager = m_state->GetCharacterManager();
        return WriteText([&manager](CWriter& writer) { manager.WriteFields(writer); });
    }
};

TEST_F(CharacterSaveTest, SaveOfCharactersReadsAndWritesBackByteForByte) {
    const std::string saved = ReadWholeFile(FIXTURES + "characters.txt");
    ReadCharacters(saved);
    EXPECT_EQ(WriteCharacters(), saved);

    // The links and values behind the text.
    const CCharacter* taro = GetCharacterById(1u);
    const CCharacter* hana = GetCharacterById(2u);
    EXPECT_EQ(taro->GetSpouses().GetHead()->GetValue(), hana);
    // The spouse entries name their characters only once the references are resolved.
    EXPECT_EQ(taro->GetCurrentSpouse(), hana);
    EXPECT_EQ(GetCharacterById(4u)->GetFather(), taro);
    EXPECT_EQ(GetCharacterById(4u)->GetRegent(), GetNullCharacter());
    EXPECT_EQ(taro->GetTraits().front()->GetKey(), "scholar_of_the_court");  // education sorts first
    EXPECT_EQ(taro->GetHostageAt()->GetTag(), "e_oda");
    EXPECT_EQ(taro->GetConquered(), (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(taro->GetDna(), "abcdefghijk");
    EXPECT_EQ(hana->GetDynastyId(), CId(46, 17));
    EXPECT_EQ(m_state->GetCharacterManager().GetDeadCharacters().size(), 1u);
    EXPECT_TRUE(TextsOfCategory(m_log, LOGCAT_ERROR).empty());
}

TEST_F(CharacterSaveTest, KeysReadIntoTheRecord) {
    ReadCharacters(
        "8={ birth_name=\"Kyu\" dynasty=17 hostage=\"k_takeda\" trait=\"brave\" trait=\"brave\" "
        "title=\"tea\" title=\"tea\" current_income=1.000 current_income=2.000 religion=\"shinto\" "
        "prestige=5 rebel=no faction=none birth_date=\"not a date\" title=\"no_such\" "
        "job_title=\"no_office\" }\n"
        "9={ birth_name=\"Ju\" dynasty={ id=17 type=46 } hostage=\"e_oda\" rebel=yes ronin=no }\n");
    const CCharacter* kyu = GetCharacterById(8u);
    const CCharacter* ju = GetCharacterById(9u);
    // A bare dynasty number and an id block of type 46 read alike.
    EXPECT_EQ(kyu->GetDynastyId(), ju->GetDynastyId());
    // Only a tier-5 title holds hostages.
    EXPECT_FALSE(kyu->GetHostageAt()->IsValid());
    EXPECT_TRUE(ju->GetHostageAt()->IsValid());
    EXPECT_EQ(kyu->GetTraits().size(), 1u);
    // Mended: rebel reads its value instead of taking the key as yes.
    EXPECT_FALSE(kyu->IsRebel());
    EXPECT_TRUE(ju->IsRebel());
    EXPECT_FALSE(ju->IsRonin());
    EXPECT_EQ(kyu->GetReligiousFaction(), 3);
    EXPECT_EQ(kyu->GetBirthDate(), CDate());  // not a date: unchanged
    const std::string text = WriteCharacters();
    EXPECT_NE(text.find("title=\"tea\"\ntitle=\"tea\""), std::string::npos);
    // Title keys that name no title are logged with file and line and dropped: nothing writes them back.
    EXPECT_TRUE(Logged("The minor title no_such of character 8 names no title, dropped, in file  : 1"));
    EXPECT_TRUE(Logged("The job title no_office of character 8 names no title, dropped, in file  : 1"));
    EXPECT_EQ(text.find("no_such"), std::string::npos);
    EXPECT_EQ(text.find("no_office"), std::string::npos);
    EXPECT_FALSE(kyu->GetJobTitle()->IsValid());
    EXPECT_NE(text.find("current_income=2.000"), std::string::npos);
    EXPECT_EQ(text.find("current_income=1.000"), std::string::npos);
    EXPECT_FALSE(Logged("religion"));
    EXPECT_FALSE(Logged("prestige"));
}

TEST_F(CharacterSaveTest, ReReadingARegisteredCharacterStartsHisRecordOver) {
    ReadCharacters(
        "1={ birth_name=\"Taro\" honor=4.000 conquered=3 spouse={ id=2 type=45 } trait=\"brave\" }\n"
        "2={ birth_name=\"Hana\" female=yes }\n");
    // Read again in a later load of the same world: nothing doubles and no stale honour stays.
    ReadCharacters("1={ birth_name=\"Taro\" spouse={ id=2 type=45 } }\n");
    const CCharacter* taro = GetCharacterById(1u);
    EXPECT_EQ(taro->GetHonor(), CFixedPoint());
    EXPECT_TRUE(taro->GetConquered().empty());
    EXPECT_EQ(taro->GetSpouses().GetCount(), 1);
    EXPECT_TRUE(taro->GetTraits().empty());
    EXPECT_EQ(m_state->GetCharacterManager().GetLivingCount(), 2);
}

TEST_F(CharacterSaveTest, ACharacterGivenTwiceInOneSaveKeepsOnlyTheReferencesOfHisLastBlock) {
    // Mended: the references of the first block were filled after the second had emptied the lists they
    // lay in (a write into freed memory), and a father of the first block overwrote the second's.
    ReadCharacters(
        "2={ birth_name=\"Hana\" female=yes }\n"
        "3={ birth_name=\"Jiro\" }\n"
        "1={ birth_name=\"Taro\" father={ id=3 type=45 } spouse={ id=2 type=45 } child={ id=3 type=45 } "
        "unborn={ { mother={ id=2 type=45 } father={ id=1 type=45 } date=\"1601.1.1\" } } }\n"
        "1={ birth_name=\"Taro\" }\n");
    const CCharacter* taro = GetCharacterById(1u);
    EXPECT_EQ(taro->GetFather(), GetNullCharacter());
    EXPECT_EQ(taro->GetSpouses().GetCount(), 0);
    EXPECT_EQ(taro->GetChildren().GetCount(), 0);
    EXPECT_EQ(m_state->GetCharacterManager().GetLivingCount(), 3);
}

TEST_F(CharacterSaveTest, AnIdInsideTheRecordNeverChangesTheIdOfHisKey) {
    // Mended: the id read inside the record became the id he wrote, while the registry kept his key's.
    ReadCharacters(
        "1={ birth_name=\"Taro\" id={ id=2 type=0 } }\n5={ birth_name=\"Go\" id={ id=5 type=45 } }\n");
    const CCharacter* taro = GetCharacterById(1u);
    EXPECT_EQ(taro->GetId(), CId(ID_TYPE_CHARACTER, 1));
    EXPECT_NE(WriteCharacters().find("employer=\n{\n\tid=1\n\ttype=45\n}"), std::string::npos);
    EXPECT_TRUE(Logged("Id 2 0 of character (ID: 1 ) differs from his key, ignored, in file  : 1"));
    // The same id as the key is no error.
    EXPECT_EQ(TextsOfCategory(m_log, LOGCAT_ERROR).size(), 1u);
}

TEST_F(CharacterSaveTest, ACharacterReadAsHisOwnParentOrChildIsLoggedWithFileAndLineAndDropped) {
    const struct {
        const char* m_fields;
        const char* m_logged;  // null: nothing
    } cases[] = {
        {"father={ id=2 type=45 } mother={ id=3 type=45 } child={ id=4 type=45 }", nullptr},
        {"\nfather={ id=1 type=45 }", "Character 1 is named his own father, dropped, in file  : 5"},
        {"mother={ id=1 type=45 }", "Character 1 is named his own mother, dropped, in file  : 4"},
        {"child={ id=4 type=45 }\nchild={ id=1 type=45 }",
         "Character 1 is named his own child, dropped, in file  : 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_fields);
        m_log.clear();
        ReadCharacters(
            "2={ birth_name=\"Chichi\" }\n3={ birth_name=\"Haha\" female=yes }\n"
            "4={ birth_name=\"Ko\" }\n1={ birth_name=\"Taro\" " +
            std::string(c.m_fields) + " }\n");
        const std::vector<std::string> errors = TextsOfCategory(m_log, LOGCAT_ERROR);
        ASSERT_EQ(errors.size(), c.m_logged ? 1u : 0u) << ::testing::PrintToString(errors);
        if (c.m_logged) {
            EXPECT_NE(errors[0].find(c.m_logged), std::string::npos) << errors[0];
        }
        CCharacter* taro = GetCharacterById(1u);
        EXPECT_NE(taro->GetFather(), taro);
        EXPECT_NE(taro->GetMother(), taro);
        for (const CCharacter* child : taro->GetChildren()) EXPECT_NE(child, taro);
        // His record written back does not name him as his own kin.
        const std::string text = WriteCharacters();
        const size_t start = text.find("1=\n{\n");
        ASSERT_NE(start, std::string::npos);
        const std::string record = text.substr(start, text.find("\n}\n", start) - start);
        const std::string own = "{\n\tid=1\n\ttype=45\n}";
        for (const char* key : {"father=\n", "mother=\n", "child=\n"})
            EXPECT_EQ(record.find(std::string(key) + own), std::string::npos) << key << record;
    }
}

TEST_F(CharacterSaveTest, OnlyClearedFlagsOrZeroVariablesWriteNoBlockSoTheRecordWritesBackAlike) {
    ReadCharacters(
        "1={ birth_name=\"Taro\" flags={ duel_won={ status=no date=\"1600.1.1\" } } variables={ a=0 } }\n"
        "2={ birth_name=\"Hana\" flags={ duel_won={ status=no date=\"1600.1.1\" } tea={ status=yes "
        "date=\"1600.1.1\" } } variables={ a=0 b=1.5 } }\n");
    const std::string text = WriteCharacters();
    // (Each AI record has flags of its own, written indented.)
    EXPECT_EQ(text.find("\nflags"), text.rfind("\nflags")) << text;
    EXPECT_NE(text.find("tea=\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("variables"), text.rfind("variables")) << text;
    EXPECT_NE(text.find("b=1.500"), std::string::npos) << text;
    ReadCharacters(text);
    EXPECT_EQ(WriteCharacters(), text);
}

TEST_F(CharacterSaveTest, WhatADayNeedsSurvivesTheSaveMarksHeirAndBuildingAction) {
    // A saved character has run his first monthly step, has his portrait and his titles' lines of
    // succession unless his record says they are due; the cached heir, a building action (kind,
    // province, skill) and yesterday's realm strength (which tomorrow's liege sums read) are kept as
    // they were.
    ReadCharacters(
        "1={ birth_name=\"Taro\" heir={ id=2 type=45 } demesne={ titles_dirty=yes } building_action=1 "
        "action_location=3 building_skill=7 monthly_step_due=yes portrait_refresh_due=yes "
        "realm_strength=12.345 }\n"
        "2={ birth_name=\"Jiro\" building_action=5 action_location=4 }\n");
    const CCharacter* taro = GetCharacterById(1u);
    const CCharacter* jiro = GetCharacterById(2u);
    EXPECT_FALSE(taro->IsMonthlyStepDone());
    EXPECT_TRUE(jiro->IsMonthlyStepDone());
    EXPECT_TRUE(taro->IsPortraitRefreshPending());
    EXPECT_FALSE(jiro->IsPortraitRefreshPending());
    EXPECT_TRUE(taro->GetDemesne().AreTitlesDirty());
    EXPECT_FALSE(jiro->GetDemesne().AreTitlesDirty());
    EXPECT_EQ(taro->GetHeir(), jiro);
    EXPECT_EQ(taro->GetBuildingActionKind(), 1);
    EXPECT_EQ(taro->GetActionProvinceId(), 3);
    EXPECT_EQ(taro->GetBuildingSkill(), 7);
    EXPECT_EQ(taro->GetRealmStrength().GetRaw(), 12345);
    EXPECT_EQ(jiro->GetRealmStrength().GetRaw(), 0);
    // A kind that is no building action is logged and read as none, and writes nothing.
    EXPECT_EQ(jiro->GetBuildingActionKind(), -1);
    EXPECT_TRUE(Logged("Building action 5 of character 2 is none, in file  : 2"));

    const std::string text = WriteCharacters();
    for (const char* kept : {"heir=\n", "building_action=1\n", "action_location=3\n", "building_skill=7\n",
                             "monthly_step_due=yes\n", "portrait_refresh_due=yes\n", "titles_dirty=yes\n",
                             "realm_strength=12.345\n"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept << "\n" << text;
    EXPECT_EQ(text.find("monthly_step_due"), text.rfind("monthly_step_due")) << text;
    EXPECT_EQ(text.find("building_action"), text.rfind("building_action")) << text;
    EXPECT_EQ(text.find("realm_strength"), text.rfind("realm_strength")) << text;
    ReadCharacters(text);
    EXPECT_EQ(WriteCharacters(), text);
}

TEST_F(CharacterSaveTest, ALoadedTotalStandsAsSavedAndItsMarkComesBackWhenTheGameStarts) {
    // The unbroken game's total may stand behind his state until his next recalculation; the save keeps
    // it, the recalculations of the load end with it (the values derived from it too), and the game's
    // start gives the mark back, so that his next day recalculates him as the unbroken game would.
    // The modifier types name the keys of the saved total.
    const bool madeTypes = CModifierType::Get(0) == nullptr;
    if (madeTypes) CModifierType::CreateAll();
    ReadCharacters(
        "1={ birth_name=\"Taro\" modifier_sum={ health=1.500 land_morale=-0.250 no_such_modifier=1 } "
        "modifiers_dirty=yes }\n"
        "2={ birth_name=\"Jiro\" }\n");
    CCharacter* taro = GetCharacterById(1u);
    CCharacter* jiro = GetCharacterById(2u);
    EXPECT_TRUE(Logged("unknown modifier 'no_such_modifier' in file  : 1"));
    for (CCharacter* c : {taro, jiro}) c->RecalculateModifiers();
    EXPECT_EQ(taro->GetModifierTotal().GetValue(MODIFIER_LAND_MORALE).GetRaw(), -250);
    EXPECT_EQ(taro->GetModifierTotal().GetValue(MODIFIER_HEALTH).GetRaw(), 1500);
    EXPECT_EQ(taro->GetHealth(), jiro->GetHealth() + CFixedPoint(1.5));
    const std::string text = WriteCharacters();
    const size_t sum = text.find("modifier_sum=");
    ASSERT_NE(sum, std::string::npos) << text;
    for (const char* value : {"health=1.500", "land_morale=-0.250"}) {
        const size_t at = text.find(value, sum);
        EXPECT_NE(at, std::string::npos) << value << "\n" << text;
    }

    for (CCharacter* c : {taro, jiro}) c->FinishLoadedModifiers();
    EXPECT_TRUE(taro->AreModifiersDirty());
    EXPECT_FALSE(jiro->AreModifiersDirty());
    EXPECT_NE(WriteCharacters().find("modifiers_dirty=yes"), std::string::npos);
    // From then on a recalculation builds the total afresh.
    taro->RecalculateModifiers();
    EXPECT_EQ(taro->GetModifierTotal().GetValue(MODIFIER_HEALTH).GetRaw(), 0);
    EXPECT_EQ(taro->GetHealth(), jiro->GetHealth());
    EXPECT_EQ(WriteCharacters().find("modifiers_dirty"), std::string::npos);
    if (madeTypes) CModifierType::DestroyAll();
}

TEST_F(CharacterSaveTest, TheNeighbourArraysOfTheLastDayComeBackWithTheSave) {
    // The next day's first passes read them before that day's pass recomputes them; a character the
    // save does not hold is logged with the line and dropped.
    ReadCharacters(
        "1={ birth_name=\"Taro\" demesne={\nneighbours={ 2 3 }\nbordering_clan_holders={ 3 }\n"
        "realm_neighbour_leaders={ 2 99 }\n} }\n"
        "2={ birth_name=\"Jiro\" }\n3={ birth_name=\"Saburo\" }\n");
    // The demesnes' references are resolved as a load of the whole game resolves them.
    m_state->GetCharacterManager().RepairLinks(true);
    const CDemesne& demesne = GetCharacterById(1u)->GetDemesne();
    const CCharacter* jiro = GetCharacterById(2u);
    const CCharacter* saburo = GetCharacterById(3u);
    EXPECT_TRUE(demesne.IsNeighbour(jiro));
    EXPECT_TRUE(demesne.IsNeighbour(saburo));
    EXPECT_FALSE(demesne.IsBorderingClanHolder(jiro));
    EXPECT_TRUE(demesne.IsBorderingClanHolder(saburo));
    EXPECT_TRUE(demesne.IsRealmNeighbourLeader(jiro));
    EXPECT_FALSE(demesne.IsRealmNeighbourLeader(saburo));
    EXPECT_TRUE(
        Logged("The realm neighbour leader 99 45 of the neighbours of character 1 names nothing in "
               "the save, dropped, in file  : 4"));
    EXPECT_TRUE(GetCharacterById(2u)->GetDemesne().GetNeighbours()[0] == nullptr);

    const std::string text = WriteCharacters();
    const std::string arrays =
        "demesne=\n{\n\tneighbours=\n\t{\n2 3 \t}\n\tbordering_clan_holders=\n\t{\n3 \t}\n"
        "\trealm_neighbour_leaders=\n\t{\n2 \t}\n}\n";
    EXPECT_NE(text.find(arrays), std::string::npos) << text;
    EXPECT_EQ(text.find("neighbours", text.find("Jiro")), std::string::npos) << text;
    ReadCharacters(text);
    m_state->GetCharacterManager().RepairLinks(true);
    EXPECT_NE(WriteCharacters().find(arrays), std::string::npos);
}

TEST_F(CharacterSaveTest, UnknownAndNotYetKeptKeysAreLoggedWithFileAndLineAndSkipped) {
    ReadCharacters(
        "5={ birth_name=\"Goro\"\n"
        "history={ 1600.1.1={ x=1 } }\n"
        "ai={ memory={ a=1 } }\n"
        "delayed_event={ id=3 }\n"
        "character_action={ { date=\"1600.1.1\" } }\n"
        "trait=\"no_such_trait\"\n"
        "colour=red\n"
        "female=yes }\n");
    const CCharacter* goro = GetCharacterById(5u);
    EXPECT_TRUE(goro->IsFemale());  // the keys after the bad ones are read
    // A waiting offer without an interaction names no offer: dropped.
    EXPECT_TRUE(Logged("A waiting offer of character 5 holds no interaction, dropped, in file  : 5"));
    EXPECT_TRUE(goro->GetIncomingActions().empty());
    EXPECT_TRUE(Logged("Key 'history' of character 5 is kept by a subsystem"));
    EXPECT_TRUE(Logged(
        "'history' of character 5 is kept by a subsystem that is not built yet, skipped, in file  : 2"));
    // The AI's record is read now: a key it does not know is its own block's error.
    EXPECT_FALSE(Logged("Key 'ai' of character 5 is kept by a subsystem"));
    EXPECT_TRUE(Logged("Unknown trait 'no_such_trait' of character 5 in file  : 6, skipped"));
    bool colourWithLine = false;
    for (const SLogLine& line : m_log) {
        if (line.m_text.find("colour") != std::string::npos &&
            line.m_text.find("line: 7") != std::string::npos)
            colourWithLine = true;
    }
    EXPECT_TRUE(colourWithLine);
}

TEST_F(CharacterSaveTest, APregnancyReadsAndWritesBackWithItsDayAndMark) {
    ReadCharacters(
        "1={ birth_name=\"Taro\" }\n"
        "2={ birth_name=\"Hana\" female=yes unborn={ { mother={ id=2 type=45 } father={ id=1 type=45 } "
        "date=\"1600.10.17\" is_bastard=yes } { mother={ id=2 type=45 } father={ id=1 type=45 } "
        "date=\"1601.2.3\" } { mother={ id=2 type=45 } father={ id=4294967295 type=45 } "
        "date=\"1601.3.3\" is_bastard=yes } } }\n");
    const std::string written = WriteCharacters();
    const CCharacter* hana = GetCharacterById(2u);
    const CPregnancy& first = *hana->GetPregnancies()[0];
    EXPECT_EQ(first.GetMother(), hana);
    EXPECT_EQ(first.GetFather(), GetCharacterById(1u));
    EXPECT_EQ(first.GetDate(), CDate("1600.10.17"));
    EXPECT_TRUE(first.IsBastard());
    // Without the key the child is no bastard.
    EXPECT_FALSE(hana->GetPregnancies()[1]->IsBastard());
    // A father who is none is written as the null character and read back as none, without a dangling
    // reference logged.
    ASSERT_EQ(hana->GetPregnancies().size(), 3u);
    EXPECT_EQ(hana->GetPregnancies()[2]->GetFather(), GetNullCharacter());

    // Read again (each record starts over) it writes the same text.
    ReadCharacters(written);
    EXPECT_EQ(WriteCharacters(), written);
    EXPECT_NE(written.find("date=\"1600.10.17\""), std::string::npos) << written;
    EXPECT_TRUE(TextsOfCategory(m_log, LOGCAT_ERROR).empty());
}

TEST_F(CharacterSaveTest, BadPregnancyRecordsAreLoggedWithTheirLineAndTheUndatedDropped) {
    ReadCharacters(
        "1={ birth_name=\"Taro\" }\n"
        "2={ birth_name=\"Hana\" female=yes unborn={\n"
        "{ mother={ id=2 type=45 } father={ id=1 type=45 } date=\"1600.10.17\" twins=yes }\n"
        "{ mother={ id=2 type=45 } father={ id=1 type=45 } }\n"
        "{ mother={ id=2 type=45 } father={ id=1 type=45 } date=\"soon\" }\n"
        "7\n"
        "} }\n");
    const CCharacter* hana = GetCharacterById(2u);
    // The unknown key is skipped and its record kept; the two without a date are dropped.
    ASSERT_EQ(hana->GetPregnancies().size(), 1u);
    EXPECT_EQ(hana->GetPregnancies()[0]->GetDate(), CDate("1600.10.17"));
    EXPECT_EQ(hana->GetPregnancies()[0]->GetFather(), GetCharacterById(1u));
    EXPECT_TRUE(Logged("A pregnancy of character 2 has no date, dropped, in file  : 4"));
    EXPECT_TRUE(Logged("A pregnancy of character 2 has no date, dropped, in file  : 5"));
    bool twinsWithLine = false;
    for (const SLogLine& line : m_log) {
        if (line.m_text.find("twins") != std::string::npos &&
            line.m_text.find("line: 3") != std::string::npos)
            twinsWithLine = true;
    }
    EXPECT_TRUE(twinsWithLine);
    EXPECT_EQ(WriteCharacters().find("soon"), std::string::npos);
}

TEST_F(CharacterSaveTest, AConceptionIsDueInNineMonthsAtTheEndOfHerPregnancies) {
    CCharacter* taro = AddCharacter(1, "Taro");
    CCharacter* hana = AddCharacter(2, "Hana");
    hana->SetFemale(true);
    hana->Impregnate(taro, false);
    hana->Impregnate(GetNullCharacter(), true);
    ASSERT_EQ(hana->GetPregnancies().size(), 2u);
    EXPECT_EQ(hana->GetPregnancies()[0]->GetDate(), CDate("1600.10.1"));
    EXPECT_EQ(hana->GetPregnancies()[1]->GetFather(), GetNullCharacter());
    EXPECT_TRUE(hana->GetPregnancies()[1]->IsBastard());
}

TEST_F(CharacterSaveTest, ABirthGivesTheChildToBothParentsAndTheManager) {
    CCharacter* taro = AddCharacter(1, "Taro");
    CCharacter* hana = AddCharacter(2, "Hana");
    hana->SetFemale(true);
    taro->SetDynastyById(17, true);
    CCharacterManager& manager = m_state->GetCharacterManager();
    const CPregnancy pregnancy(hana, taro, CDate("1600.1.1"), false);
    CCharacter* child = pregnancy.Deliver(manager);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(manager.GetLivingCharacters().back(), child);
    EXPECT_EQ(child->GetMother(), hana);
    EXPECT_EQ(child->GetFather(), taro);
    EXPECT_TRUE(taro->GetChildren().Contains(child));
    EXPECT_TRUE(hana->GetChildren().Contains(child));
    EXPECT_EQ(child->GetBirthDate(), CDate("1600.1.1"));
    EXPECT_EQ(child->GetDynasty(), taro->GetDynasty());
    EXPECT_FALSE(child->IsBastard());
}

TEST_F(CharacterSaveTest, ABirthWithoutAFatherLeavesTheNullCharacterAndNoFathersList) {
    CCharacter* hana = AddCharacter(2, "Hana");
    hana->SetFemale(true);
    const CPregnancy pregnancy(hana, GetNullCharacter(), CDate("1600.1.1"), true);
    CCharacter* child = pregnancy.Deliver(m_state->GetCharacterManager());
    EXPECT_EQ(child->GetFather(), GetNullCharacter());
    EXPECT_TRUE(GetNullCharacter()->GetChildren().IsEmpty());
    EXPECT_TRUE(hana->GetChildren().Contains(child));
    EXPECT_TRUE(child->IsBastard());
}

}  // namespace
