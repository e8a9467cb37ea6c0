// Tests of the game state's save record: key order, round trip, the reading rules and the save files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "brennagardlib/core/random.h"
#include "source/characters/opinionmodifierentrylist.h"
#include "source/map/province.h"
#include "source/military/army.h"
#include "source/military/rebelfaction.h"
#include "source/military/subunit.h"
#include "source/military/unit.h"
#include "source/titles/opinionmodifier.h"
#include "source/titles/opinionmodifierentry.h"
#include "tests/support/gameworld.h"

namespace {

using gametest::GameWorldTest;
using gametest::LoadText;
using gametest::SaveText;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A province that records the keys of the blocks read into it.
class CRecordingProvince : public CProvince {
public:
    explicit CRecordingProvince(int32_t id) : CProvince(id) {}
    void ReadField(CParser& parser, int /*keyId*/) override {
        m_keys.push_back(parser.GetKeyToken().GetText());
        parser.SkipValue();
    }
    std::vector<std::string> m_keys;
};

class SaveRecordTest : public GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        // The record writes the shared generator's seed and draw count: start them as a fresh program
        // does, whatever the tests run before in this process drew.
        SetGameRandomSeed(0);
        std::unique_ptr<CParser> modifiers = TextParser("sent_gift = { opinion = 10 months = 12 }");
        GetOpinionModifierDatabase()->ReadOpinionModifiersFile(*modifiers);
    }

    void TearDown() override {
        DestroyGameState();
        for (CProvince* province : m_provinces) delete province;
        GameWorldTest::TearDown();
    }

    // A small world that writes every key the record has today.
    void BuildSampleWorld() {
        m_state->Reset();
        m_state->SetDate(CDate("1600.3.4"));
        m_state->SetTechnology(2);
        for (int32_t id = 0; id < 3; ++id) m_provinces.push_back(new CRecordingProvince(id));
        m_state->SetProvinces(m_provinces);
        m_state->SetLandProvinceCount(2);

        CCharacter* taro = AddCharacter(1, "Taro");
        CCharacter* jiro = AddCharacter(2, "Jiro");
        jiro->SetDeathDate(CDate("1590.5.6"));
        m_state->GetCharacterManager().MarkDead(jiro);
        CCharacter* saburo = AddCharacter(3, "Saburo");
        saburo->SetRebel(true);
        taro->GetOrCreateOpinionModifiers(saburo).Add(GetOpinionModifierDatabase()->GetModifier("sent_gift"),
                                                      CDate("1601.1.1"));
        CLandedTitle* oda = AddClan("e_oda", taro);
        CLandedTitle* takeda = AddClan("k_takeda", saburo, 4);

        m_state->SetSessionRole(true, 1);
        m_state->SetController(CObjectRef(taro), CONTROLLER_LOCAL_PLAYER);
        m_state->GetFlags().FindOrCreateMarked("war_started");
        m_state->StartClaim(taro);
        CRebelFaction* faction = m_state->CreateRebelFaction();
        faction->AddArmy(CId(ID_TYPE_UNIT, 7));
        faction->TakeProvince(2);
        AddWar("Oda-Takeda War", {oda}, {takeda})->AddAttackerScore(3);
        AddWar("Broken War", {oda}, {});
        CWar* old = new CWar();
        old->SetName("Old War");
        m_state->AddEndedWar(std::unique_ptr<CWar>(old));
        SetUnitCounter(4);
        SetNextInteractionId(5);
        m_state->SetEndScreenShown(true);
        // A holder with a generated id, so that the id counters are written.
        m_unit = std::make_unique<CArmy>();
        m_unit->AssignNewId();
    }

    std::vector<CProvince*> m_provinces;
    std::unique_ptr<CUnit> m_unit;
};

// The whole record of the sample world, key by key in its fixed order.
TEST_F(SaveRecordTest, WritesTheKeysInTheirOrder) {
    BuildSampleWorld();
    const std::string expected =
        ReadFile(std::filesystem::path(BRENNAGARD_SOURCE_DIR) / "tests/fixtures/game/sample_save.txt");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(SaveText(*m_state), expected);
}

TEST_F(SaveRecordTest, NoClaimWritesClaimFalseAndNeitherDateNorClaimant) {
    const std::string text = SaveText(*m_state);
    EXPECT_NE(text.find("claim=no"), std::string::npos);
    EXPECT_EQ(text.find("shogun_date"), std::string::npos);
    EXPECT_EQ(text.find("claimant"), std::string::npos);
}

// Written, read into a fresh world and written again: the same record.
TEST_F(SaveRecordTest, RoundTripGivesTheSameWorld) {
    BuildSampleWorld();
    // Loading derives the appearance codes a save lacks; a world that has them all writes them back.
    m_state->GetCharacterManager().GenerateMissingAppearance();
    // The shared generator's state goes into the save.
    SetGameRandomSeed(77);
    SetGameRandomCount(1234);
    ResetGameRandom();
    const int32_t nextDraw = [] {
        CRandom random;
        random.Seed(77);
        random.Skip(1234);
        return static_cast<int32_t>(random.NextUInt());
    }();
    // Armies and regiments numbered and since disbanded leave the counters above every id held.
    for (int i = 0; i < 5; ++i) m_state->TakeNextUnitId();
    for (int i = 0; i < 9; ++i) m_state->TakeNextRegimentId();
    const int32_t unitIds = m_state->GetNextUnitId();
    const int32_t regimentIds = m_state->GetNextRegimentId();
    const std::filesystem::path path = TempDirectory() / "round.kdv";
    ASSERT_TRUE(WriteSaveGameFile(*m_state, path.string()));
    const std::string first = SaveText(*m_state);
    CGameState* before = GetGameState();

    // Counters that the load must bring back.
    SetUnitCounter(99);
    SetNextInteractionId(99);
    SetNextRebelFactionId(99);
    SetGameRandomSeed(5);
    ResetGameRandom();
    ASSERT_TRUE(LoadSaveGameFile(path.string()));
    CGameState* loaded = GetGameState();
    ASSERT_NE(loaded, before);
    // The game set-up hands this machine's player the saved character (a set_controller command).
    EXPECT_TRUE(loaded->GetPlayerCharacter() == GetNullCharacter());
    loaded->SetLocalPlayerCharacter(loaded->GetSavedPlayer());
    EXPECT_EQ(SaveText(*loaded), first);

    // The parts one by one, so that a failure names what was lost.
    EXPECT_TRUE(loaded->IsLoadedFromSave());
    EXPECT_EQ(loaded->GetDate(), CDate("1600.3.4"));
    ASSERT_EQ(loaded->GetCharacterManager().GetLivingCount(), 2);
    ASSERT_EQ(loaded->GetCharacterManager().GetDeadCharacters().size(), 1u);
    CCharacter* taro = GetCharacterById(1u);
    EXPECT_EQ(taro->GetDisplayName(), "Taro");
    EXPECT_TRUE(loaded->GetCharacterManager().Holds(taro));
    EXPECT_TRUE(taro->IsHuman());  // the controller map came over from the old world
    EXPECT_EQ(loaded->GetController(1), CONTROLLER_LOCAL_PLAYER);
    EXPECT_TRUE(GetCharacterById(3u)->IsRebel());
    EXPECT_EQ(GetCharacterById(2u)->GetDeathDate(), CDate("1590.5.6"));
    ASSERT_EQ(taro->GetOpinionModifiers().size(), 1u);
    EXPECT_EQ(taro->GetOpinionModifiers().begin()->first, GetCharacterById(3u));
    EXPECT_EQ(GetTitleDatabase()->GetLandedTitle("e_oda")->GetHolder(), taro);
    EXPECT_TRUE(loaded->IsClaimActive());
    EXPECT_EQ(loaded->GetClaimant(), taro);
    EXPECT_EQ(loaded->GetSavedPlayer().GetId(), CId(ID_TYPE_CHARACTER, 1));
    // The broken war (its side emptied) is kept until the next day ends it.
    EXPECT_EQ(loaded->GetWars().GetCount(), 2);
    EXPECT_EQ(loaded->GetWars().GetHead()->GetValue()->GetAttackerScore(), 3);
    EXPECT_EQ(loaded->GetEndedWars().GetCount(), 1);
    ASSERT_EQ(loaded->GetRebelFactions().size(), 1u);
    EXPECT_TRUE(loaded->GetRebelFactions()[0]->HasArmy(CId(ID_TYPE_UNIT, 7)));
    EXPECT_EQ(GetUnitCounter(), 4);
    EXPECT_EQ(loaded->GetNextUnitId(), unitIds);
    EXPECT_EQ(loaded->GetNextRegimentId(), regimentIds);
    EXPECT_EQ(GetNextInteractionId(), 5);
    EXPECT_EQ(GetNextRebelFactionId(), 2);
    EXPECT_TRUE(loaded->GetFlags().IsSet("war_started"));
    EXPECT_EQ(loaded->GetPlayers().GetCount(), 0);
    EXPECT_EQ(GetGameRandomSeed(), 77);
    EXPECT_EQ(GetGameRandomCount(), 1234);
    EXPECT_EQ(GetGameRandomUnlogged(), nextDraw);
}

TEST_F(SaveRecordTest, UnknownKeyWithABlockIsSkippedWhole) {
    const std::string text =
        "date=\"1610.1.1\"\n"
        "mystery=\n{\n\tdate=\"1700.1.1\"\n\ttechnology=9\n\tinner={ a=1 }\n}\n"
        "technology=3\n";
    ASSERT_TRUE(LoadText(*m_state, text));
    EXPECT_EQ(m_state->GetDate(), CDate("1610.1.1"));
    EXPECT_EQ(m_state->GetTechnology(), 3);
    EXPECT_TRUE(Logged("Unknown key mystery in save game, block skipped"));
}

TEST_F(SaveRecordTest, ABlockWhereAValueBelongsIsSkippedWhole) {
    // Its inner keys would otherwise be read as keys of the record itself.
    const std::string text =
        "date=\"1610.1.1\"\n"
        "technology=\n{\n\tdate=\"1700.1.1\"\n\ttechnology=9\n}\n"
        "western={ western=yes }\n";
    LoadText(*m_state, text);
    EXPECT_EQ(m_state->GetDate(), CDate("1610.1.1"));
    EXPECT_NE(m_state->GetTechnology(), 9);
    EXPECT_FALSE(m_state->IsWesternInfluenceActive());
}

TEST_F(SaveRecordTest, ANegativeDrawCountIsLoggedWithItsLineAndReadAsNone) {
    const std::string text = "date=\"1610.1.1\"\nrandom=\n{\n\tseed=77\n\tcount=-3\n}\n";
    LoadText(*m_state, text);
    EXPECT_EQ(GetGameRandomSeed(), 77);
    EXPECT_EQ(GetGameRandomCount(), 0);
    EXPECT_TRUE(Logged("Number -3 of count lies past the range of values 0 to 2147483647, clamped to 0"));
    EXPECT_TRUE(Logged(" : 5"));
}

TEST_F(SaveRecordTest, ProvinceBlocksAreReadOnlyForIdsInsideTheTable) {
    for (int32_t id = 0; id < 3; ++id) m_provinces.push_back(new CRecordingProvince(id));
    m_state->SetProvinces(m_provinces);
    struct Case {
        const char* key;
        int32_t province;  // -1: no province reads it
    };
    const Case cases[] = {{"1", 1}, {"2", 2}, {"0", -1}, {"-1", -1}, {"3", -1}, {"4000000000", -1}};
    for (const Case& c : cases) {
        for (CProvince* province : m_provinces) static_cast<CRecordingProvince*>(province)->m_keys.clear();
        const std::string text = std::string(c.key) + "={ owner=5 }\ntechnology=7\n";
        m_state->SetTechnology(0);
        ASSERT_TRUE(LoadText(*m_state, text)) << c.key;
        for (int32_t id = 0; id < 3; ++id) {
            const auto& keys = static_cast<CRecordingProvince*>(m_provinces[id])->m_keys;
            EXPECT_EQ(keys.size(), id == c.province ? 1u : 0u) << "key " << c.key << " province " << id;
        }
        // The block is consumed whatever happens to it: the next key is read as usual.
        EXPECT_EQ(m_state->GetTechnology(), 7) << c.key;
    }
}

TEST_F(SaveRecordTest, CountiesNamedByTheProvinceBlocksLearnTheirProvince) {
    for (int32_t id = 0; id < 3; ++id) m_provinces.push_back(new CProvince(id));
    m_state->SetProvinces(m_provinces);
    CLandedTitle* county = GetTitleDatabase()->CreateLandedTitle("c_test", CLandedTitle::TIER_COUNT);
    ASSERT_TRUE(LoadText(*m_state, "date=\"1600.1.1\"\n2={ title=\"c_test\" }\n1={ title=\"c_none\" }\n"));
    EXPECT_EQ(m_provinces[2]->GetCountyTitle(), county);
    EXPECT_EQ(county->GetProvince(), 2);
    EXPECT_FALSE(m_provinces[1]->GetCountyTitle()->IsValid());
    EXPECT_TRUE(Logged("The county c_none of province 1 names no landed title, dropped, in file  : 3"));
}

TEST_F(SaveRecordTest, RelationBlocksOfMissingCharactersAreReadAndDropped) {
    const std::string text =
        "character={ 12={ birth_name=\"Goro\" } 40={ birth_name=\"Rokuro\" } }\n"
        "rel_12={ 40={ sent_gift=\"1601.1.1\" } 41={ sent_gift=\"1601.1.1\" } }\n"
        "rel_99={ 40={ sent_gift=\"1601.1.1\" } }\n"
        "rel_40={ }\n"
        "technology=4\n";
    ASSERT_TRUE(LoadText(*m_state, text));
    const CCharacter* goro = GetCharacterById(12u);
    ASSERT_TRUE(goro->IsValid());
    ASSERT_EQ(goro->GetOpinionModifiers().size(), 1u);
    EXPECT_EQ(goro->GetOpinionModifiers().begin()->first, GetCharacterById(40u));
    EXPECT_EQ(goro->GetOpinionModifiers().begin()->second->GetEntries().GetCount(), 1);
    EXPECT_TRUE(GetCharacterById(40u)->GetOpinionModifiers().empty());
    EXPECT_EQ(m_state->GetTechnology(), 4);
}

// A record the end of the input cuts inside a block is refused by the reader itself: nothing of it is
// linked, and the cause names the line.
TEST_F(SaveRecordTest, ARecordCutInsideABlockIsRefusedAndNotLinked) {
    const std::string text =
        "date=\"1610.1.1\"\ncharacter={ 1={ birth_name=\"Taro\" spouse={ id=2 type=45 } }\n"
        "2={ birth_name=\"Hana\"\n";
    EXPECT_FALSE(LoadText(*m_state, text));
    EXPECT_EQ(m_state->GetLoadFailure(), "the file ends inside a block near line 4 (cut short)");
    EXPECT_FALSE(IsWorldBeingRead());
    EXPECT_FALSE(m_state->GetCharacterManager().IsCollectingReferences());
    // The spouse reference was never filled: nothing was linked.
    EXPECT_FALSE(Logged("names nothing in the save"));
}

TEST_F(SaveRecordTest, ClaimWithAnInvalidClaimantIsDropped) {
    const std::string text =
        "date=\"1610.1.1\"\nclaim=yes\nshogun_date=\"1613.1.1\"\nclaimant={ id=77 type=45 }\n"
        "character={ 1={ birth_name=\"Taro\" } }\n";
    ASSERT_TRUE(LoadText(*m_state, text));
    EXPECT_FALSE(m_state->IsClaimActive());
    EXPECT_FALSE(m_state->IsVictory());
}

TEST_F(SaveRecordTest, ClaimantSavedBeforeTheCharactersIsResolved) {
    const std::string text =
        "date=\"1610.1.1\"\nclaim=yes\nshogun_date=\"1613.1.1\"\nclaimant={ id=1 type=45 }\n"
        "character={ 1={ birth_name=\"Taro\" } }\n";
    ASSERT_TRUE(LoadText(*m_state, text));
    EXPECT_TRUE(m_state->IsClaimActive());
    EXPECT_EQ(m_state->GetClaimant()->GetDisplayName(), "Taro");
}

TEST_F(SaveRecordTest, ActiveWarWithAnEmptySideIsKeptUntilTheNextDayEndsIt) {
    CCharacter* taro = AddCharacter(1, "Taro");
    AddClan("e_oda", taro);
    const std::string text =
        "date=\"1600.1.1\"\ncharacter={ 1={ birth_name=\"Taro\" } }\ntitle={ e_oda={ holder={ id=1 type=45 } "
        "} }\n"
        "active_war={ name=\"Half\" attacker=\"e_oda\" }\n"
        "previous_war={ name=\"Ended\" attacker=\"e_oda\" }\n";
    ASSERT_TRUE(LoadText(*m_state, text));
    // A side emptied on the day of the save: the war waits for the next day's first step, as in the
    // unbroken game.
    EXPECT_EQ(m_state->GetWars().GetCount(), 1);
    EXPECT_EQ(m_state->GetEndedWars().GetCount(), 1);
    m_state->EndEmptyWars();
    EXPECT_EQ(m_state->GetWars().GetCount(), 0);
    EXPECT_EQ(m_state->GetEndedWars().GetCount(), 2);
}

TEST_F(SaveRecordTest, FailedLoadLeavesTheOldWorld) {
    BuildSampleWorld();
    const std::filesystem::path directory = TempDirectory();
    WriteFile(directory / "nodate.kdv", "technology=5\ncharacter={ 1={ birth_name=\"Impostor\" } }\n");
    const std::string before = SaveText(*m_state);
    const std::string paths[] = {(directory / "missing.kdv").string(), (directory / "nodate.kdv").string()};
    for (const std::string& path : paths) {
        m_log.clear();
        EXPECT_FALSE(LoadSaveGameFile(path)) << path;
        EXPECT_EQ(GetGameState(), m_state) << path;
        EXPECT_EQ(GetCharacterById(1u)->GetDisplayName(), "Taro") << path;
        EXPECT_EQ(GetTitleDatabase()->GetLandedTitle("e_oda")->GetHolder(), GetCharacterById(1u)) << path;
        EXPECT_EQ(SaveText(*m_state), before) << path;
        EXPECT_TRUE(Logged("Failed to load save game " + path)) << path;
    }
}

// A save loaded over a running world takes nothing of it: its army and regiment are kept although the
// world it replaces has an army and a regiment of those ids (the second load), and a character the save
// names but does not hold is nobody, even where the old world has him (he goes with that world: the
// links pointed at freed memory).
TEST_F(SaveRecordTest, ASaveLoadedOverAWorldTakesNothingOfIt) {
    BuildSampleWorld();
    const std::filesystem::path path = TempDirectory() / "armies.kdv";
    WriteFile(
        path,
        "date=\"1600.3.4\"\ncharacter=\n{\n1=\n{\nbirth_name=\"Taro\"\ndemesne=\n{\ncourtier=\n{\nid=3\n"
        "type=45\n}\narmy=\n{\nid=\n{\nid=7\ntype=41\n}\nname=\"Host\"\nlocation=1\nregiment=\n{\nid=\n{\n"
        "id=8\ntype=42\n}\nname=\"Host 8\"\noriginal_owner=\n{\nid=3\ntype=45\n}\nbuilder=\n{\nid=3\n"
        "type=45\n}\n}\n}\n}\n}\n}\ntitle=\n{\n}\nhas_shown_endgame_screen=no\n");
    for (int load = 0; load < 2; ++load) {
        ASSERT_TRUE(LoadSaveGameFile(path.string())) << load;
        CCharacter* taro = GetCharacterById(1u);
        ASSERT_EQ(taro->GetDemesne().GetUnits().GetCount(), 1) << load;
        CUnit* army = taro->GetDemesne().GetUnits().GetHead()->GetValue();
        EXPECT_EQ(FindById(CId(ID_TYPE_UNIT, 7)), army) << load;
        ASSERT_EQ(army->GetRegimentCount(), 1) << load;
        const CSubUnit* regiment = army->GetRegiments().GetHead()->GetValue();
        EXPECT_EQ(FindById(CId(ID_TYPE_REGIMENT, 8)), regiment) << load;
        EXPECT_FALSE(regiment->GetHolder()->IsValid()) << load;
        EXPECT_EQ(taro->GetDemesne().GetCourtiers().GetCount(), 0) << load;
        EXPECT_EQ(SaveText(*GetGameState()).find("builder"), std::string::npos) << load;
    }
    // The world that goes with the fixture takes its army along.
    GetGameState()->DeleteUnit(GetCharacterById(1u)->GetDemesne().GetUnits().GetHead()->GetValue());
}

// A character read twice in one save: the armies of his first block go, with their ids, and the army of
// his second block is kept.
TEST_F(SaveRecordTest, ACharacterReadTwiceKeepsOnlyTheArmiesOfHisLastBlock) {
    BuildSampleWorld();
    const std::string army =
        "army=\n{\nid=\n{\nid=17\ntype=41\n}\nname=\"Host\"\nregiment=\n{\nid=\n{\nid=18\n"
        "type=42\n}\n}\n}\n";
    ASSERT_TRUE(LoadText(
        *m_state, "date=\"1600.3.4\"\ncharacter=\n{\n1=\n{\nbirth_name=\"Taro\"\ndemesne=\n{\n" + army +
                      "}\n}\n1=\n{\nbirth_name=\"Taro\"\ndemesne=\n{\n" + army + "}\n}\n}\n"));
    CCharacter* taro = GetCharacterById(1u);
    ASSERT_EQ(taro->GetDemesne().GetUnits().GetCount(), 1);
    CUnit* kept = taro->GetDemesne().GetUnits().GetHead()->GetValue();
    EXPECT_EQ(FindById(CId(ID_TYPE_UNIT, 17)), kept);
    EXPECT_EQ(kept->GetRegimentCount(), 1);
    m_state->DeleteUnit(kept);
}

TEST_F(SaveRecordTest, SaveGamePathLiesInTheSaveGamesFolder) {
    EXPECT_EQ(GetSaveGamePath("Oda 1600"), "save games\\Oda 1600.kdv");
    EXPECT_EQ(GetSaveGamePath("autosave.kdv"), "save games\\autosave.kdv");
}

TEST_F(SaveRecordTest, SaveNamesThatLeaveTheSaveFolderAreRefused) {
    for (const char* name :
         {"", "..\\settings", "../settings", "sub\\game", "c:game", "..", "a\\..\\..\\b"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(SaveGame(name));
    }
    EXPECT_NE(m_log.size(), 0u);
}

TEST_F(SaveRecordTest, FailedWriteKeepsThePreviousFile) {
    const std::filesystem::path directory = TempDirectory();
    const std::filesystem::path path = directory / "keep.kdv";
    WriteFile(path, "old contents");
    // The temporary file cannot be made: a directory stands in its place.
    std::filesystem::create_directory(directory / "keep.kdv.tmp");
    EXPECT_FALSE(WriteSaveGameFile(*m_state, path.string()));
    EXPECT_EQ(ReadFile(path), "old contents");
    EXPECT_TRUE(Logged("Could not write save game"));

    // The save itself is a directory: the replacement fails and leaves no temporary file behind.
    const std::filesystem::path folder = directory / "folder.kdv";
    std::filesystem::create_directory(folder);
    EXPECT_FALSE(WriteSaveGameFile(*m_state, folder.string()));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_FALSE(std::filesystem::exists(directory / "folder.kdv.tmp"));

    // And a good write replaces the old file whole.
    std::filesystem::remove(directory / "keep.kdv.tmp");
    EXPECT_TRUE(WriteSaveGameFile(*m_state, path.string()));
    EXPECT_EQ(ReadFile(path), SaveText(*m_state));
    EXPECT_FALSE(std::filesystem::exists(directory / "keep.kdv.tmp"));
}

}  // namespace
