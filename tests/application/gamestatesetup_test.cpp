// Tests of starting, loading and resetting a game: the start-up setup, the region colours and loading a
// save game from a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/exception.h"
#include "brennagardlib/session/idler.h"
#include "source/application/controlcommands.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/region.h"
#include "source/military/rebelfaction.h"
#include "source/military/rebeltypedatabase.h"
#include "source/military/revoltmanager.h"
#include "source/military/subunittypedatabase.h"
#include "source/military/unit.h"
#include "tests/support/gameworld.h"
#include "tests/support/scriptmemoryio.h"

namespace {

using gametest::GameWorldTest;

// What the game state posted during a test.
std::vector<std::unique_ptr<CCommand>> g_posted;

// Stands in for the game's interface: a test chooses what it answers about multiplayer and reads
// back which character it was told to show. The state keeps only the address it was given, so a
// test with a local idler clears it again before the idler goes out of scope, unless Setup has
// already done so.
class CMultiplayerIdler : public CNullIdler, public CControlCommandHandler {
public:
    bool IsMultiplayer() const override { return m_multiplayer; }
    void ShowFirstProvince(CCharacter* character) override { m_shown = character; }
    bool m_multiplayer = false;
    CCharacter* m_shown = nullptr;
};

class GameSetupTest : public GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        g_posted.clear();
        // The poster receives a raw pointer and the vector takes ownership of it. The lambda
        // captures nothing, which is why the vector stands at file level and not in the fixture.
        CGameState::SetCommandPoster([](CCommand* command) { g_posted.emplace_back(command); });
        // Machine id 1 is the number a posted set_controller command must carry later on.
        m_state->SetSessionRole(true, 1);
    }

    // The poster, the current map and the working directory outlive a single test, so they are put
    // back here for the tests that follow. The directory is touched only if EnterTempDirectory
    // remembered one.
    void TearDown() override {
        CGameState::SetCommandPoster(nullptr);
        g_posted.clear();
        CMap::SetCurrent(nullptr);
        if (!m_oldDirectory.empty()) std::filesystem::current_path(m_oldDirectory);
        GameWorldTest::TearDown();
    }

    // Makes a fresh directory the working directory for the rest of the test.
    std::filesystem::path EnterTempDirectory() {
        const std::filesystem::path directory = TempDirectory();
        // Must be read before the change below. A second call in the same test would remember the
        // temporary directory instead of the original one.
        m_oldDirectory = std::filesystem::current_path();
        std::filesystem::current_path(directory);
        return directory;
    }

    static void WriteFile(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        // The unnamed stream closes at the end of the statement, so the file is complete when the
        // caller goes on. Binary mode keeps line ends as given.
        std::ofstream(path, std::ios::binary) << text;
    }

    std::filesystem::path m_oldDirectory;
};

// Packs each colour into one number, alpha in the top byte, so that whole lists compare in order:
// 255 0 0 becomes 0xFFFF0000.
std::vector<uint32_t> Colours(const CGameState& state) {
    std::vector<uint32_t> colours;
    for (const CColor& colour : state.GetRegionColours()) colours.push_back(colour.ToArgb());
    return colours;
}

TEST_F(GameSetupTest, RegionColoursAreReadInFileOrderAndBadEntriesKeepTheirPlace) {
    std::unique_ptr<CParser> parser = TextParser(
        "# colours\n"
        "color = { 255 0 0 }\n"
        "colour = { 1 1 1 }\n"
        "color = 5\n"
        "color = { 1 2 }\n"
        "other = { color = { 1 1 1 } }\n"
        "color = { 0 0 1.0 }\n");
    m_state->ReadRegionColours(*parser);
    // Four entries come out of the six. The unknown keys colour and other add nothing, not even
    // through the nested color, while the malformed 5 and { 1 2 } become white, so the last colour
    // stays fourth. Its 1.0 counts as full strength and gives 0xFF.
    EXPECT_EQ(Colours(*m_state), (std::vector<uint32_t>{0xFFFF0000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF0000FFu}));
    int errors = 0;
    // Only lines of the error category count; messages of other categories would not upset the
    // total.
    for (const SLogLine& line : m_log) errors += line.m_category == LOGCAT_ERROR ? 1 : 0;
    EXPECT_EQ(errors, 2);
}

TEST_F(GameSetupTest, SetupEmptiesTheWorldButKeepsThePlayers) {
    CCharacter* taro = AddCharacter(1, "Taro");
    CCharacter* jiro = AddCharacter(2, "Jiro");
    AddWar("Onin war", {AddClan("c_a", taro)}, {AddClan("c_b", jiro)});
    m_state->CreateRebelFaction();
    m_state->AddPlayer(CPlayerInfo("Hiro", 1));
    m_state->SetSpeed(3);
    m_state->SetGameStarted(true);
    CMultiplayerIdler idler;
    m_state->SetInterfaceState(&idler);
    // The colour file is looked up relative to the working directory, so an empty directory
    // guarantees that it is missing.
    EnterTempDirectory();

    m_state->Setup();
    EXPECT_EQ(m_state->GetWars().GetCount(), 0);
    // The faction made above is gone, and no new ones appear because this test loads no rebel
    // types; Setup makes one for each type.
    EXPECT_TRUE(m_state->GetRebelFactions().empty());
    EXPECT_EQ(m_state->GetCharacterManager().GetLivingCount(), 0);
    EXPECT_EQ(m_state->GetSpeed(), 0);
    EXPECT_EQ(m_state->GetPlayers().GetCount(), 1);
    EXPECT_EQ(m_state->GetInterfaceState(), nullptr);
    EXPECT_FALSE(m_state->IsGameStarted());
    EXPECT_FALSE(m_state->IsLoadedFromSave());
    // No colour file: logged, no colours.
    EXPECT_TRUE(m_state->GetRegionColours().empty());
    EXPECT_TRUE(Logged("Could not read the region colours"));
}

TEST_F(GameSetupTest, EveryRebelTypeHasItsFactionFromTheStartSoTheFirstRevoltRaisesAnArmy) {
    // The rebel types below name ashigaru as their unit, so the unit type is loaded first, and
    // both lists must be there before Setup creates the factions.
    CSubUnitTypeDatabase::GetInstance()->Load(*TextParser("ashigaru = { type = infantry }\n"));
    // The factor of 0 keeps monks from being drawn, which makes ikki the certain outcome of the
    // revolt further down.
    CRebelTypeDatabase::GetInstance()->Load(*TextParser(
        "ikki = { unit = ashigaru }\nmonks = { unit = ashigaru spawn_chance = { factor = 0 } }\n"));
    EnterTempDirectory();
    m_state->Setup();
    const auto& factions = m_state->GetRebelFactions();
    ASSERT_EQ(factions.size(), 2u);
    EXPECT_EQ(factions[0]->GetRebelType(), CRebelTypeDatabase::GetInstance()->FindType("ikki"));
    EXPECT_EQ(factions[1]->GetRebelType(), CRebelTypeDatabase::GetInstance()->FindType("monks"));
    EXPECT_EQ(factions[0]->GetId(), CId(ID_TYPE_REBEL_FACTION, 1));
    EXPECT_EQ(factions[1]->GetId(), CId(ID_TYPE_REBEL_FACTION, 2));

    CProvince province(4);
    EXPECT_EQ(CRevoltManager::GetInstance()->SpawnRebels(&province, -1), factions[0].get());
    EXPECT_EQ(factions[0]->GetArmies().GetCount(), 1);
    EXPECT_EQ(province.GetUnits().GetCount(), 1);
    // The province is a local object, so the army standing in it is deleted while the province
    // still exists.
    m_state->DeleteUnit(province.GetUnits().GetHead()->GetValue());
    // The factions refer to their rebel types, so the world is emptied before the type databases
    // are destroyed.
    m_state->Reset();
    CRebelTypeDatabase::Destroy();
    CSubUnitTypeDatabase::Destroy();
}

TEST_F(GameSetupTest, SetupGivesTheMapRegionsTheColoursWhileTheyLast) {
    const std::filesystem::path directory = EnterTempDirectory();
    WriteFile(directory / "common" / "region_colors.txt", "color = { 0 255 0 }\ncolor = { 0 0 255 }\n");
    CMap map;
    for (const char* key : {"first", "second", "third"}) map.GetRegions().push_back(new CRegion(key));
    // Setup colours the regions of the current map, so the map has to be set first.
    CMap::SetCurrent(&map);

    m_state->Setup();
    EXPECT_EQ(Colours(*m_state), (std::vector<uint32_t>{0xFF00FF00u, 0xFF0000FFu}));
    // Colours go out by position: the first region gets green, the second blue, and the third
    // stays white because the list has run out.
    EXPECT_EQ(map.GetRegions()[0]->GetColor().ToArgb(), 0xFF00FF00u);
    EXPECT_EQ(map.GetRegions()[1]->GetColor().ToArgb(), 0xFF0000FFu);
    EXPECT_TRUE(map.GetRegions()[2]->GetColor().IsWhite());

    // A second setup reads the list again instead of adding to it.
    m_state->Setup();
    EXPECT_EQ(m_state->GetRegionColours().size(), 2u);
}

// The world's save at the path, with the character as the player's.
void WriteSampleSave(CGameState& state, const std::filesystem::path& path, CCharacter* player) {
    // The player's character is part of the record, so it is set before writing.
    state.SetLocalPlayerCharacter(CObjectRef(player));
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(WriteSaveGameFile(state, path.string()));
}

TEST_F(GameSetupTest, ALoadedSaveHandsThePlayerHisSavedCharacter) {
    CCharacter* taro = AddCharacter(1, "Taro");
    AddCharacter(2, "Jiro");
    const std::filesystem::path path = TempDirectory() / "sample.kdv";
    WriteSampleSave(*m_state, path, taro);
    // Emptying the world first proves that the two characters counted after loading come from the
    // file.
    m_state->Reset();
    ASSERT_EQ(m_state->GetCharacterManager().GetLivingCount(), 0);
    CMultiplayerIdler idler;
    m_state->SetInterfaceState(&idler);

    ASSERT_TRUE(m_state->LoadSaveFromFile(path.string()));
    EXPECT_TRUE(m_state->IsLoadedFromSave());
    EXPECT_EQ(m_state->GetCharacterManager().GetLivingCount(), 2);
    EXPECT_EQ(m_state->GetDate(), CDate("1600.1.1"));
    // Loading does not assign the character itself: it posts a single set_controller command
    // naming him and this machine.
    ASSERT_EQ(g_posted.size(), 1u);
    // Guards the static_cast below, which does not check the type.
    ASSERT_EQ(g_posted[0]->GetType(), TOKEN_SET_CONTROLLER);
    const auto& command = static_cast<const CSetControllerCommand&>(*g_posted[0]);
    EXPECT_EQ(command.GetCharacter().GetId(), CId(ID_TYPE_CHARACTER, 1));
    EXPECT_EQ(command.GetPlayerMachineId(), 1);
    EXPECT_TRUE(command.IsValid());
    ASSERT_NE(idler.m_shown, nullptr);
    // Compared by id, because loading builds a new object and the pointer from before the reset no
    // longer applies.
    EXPECT_EQ(idler.m_shown->GetId(), CId(ID_TYPE_CHARACTER, 1));
    m_state->SetInterfaceState(nullptr);
}

TEST_F(GameSetupTest, ASaveLoadedInAMultiplayerGamePostsNoController) {
    CCharacter* taro = AddCharacter(1, "Taro");
    const std::filesystem::path path = TempDirectory() / "sample.kdv";
    WriteSampleSave(*m_state, path, taro);
    CMultiplayerIdler idler;
    idler.m_multiplayer = true;
    m_state->SetInterfaceState(&idler);
    ASSERT_TRUE(m_state->LoadSaveFromFile(path.string()));
    // The load itself succeeds, but in multiplayer no character is handed out and no province is
    // shown.
    EXPECT_TRUE(g_posted.empty());
    EXPECT_EQ(idler.m_shown, nullptr);
    m_state->SetInterfaceState(nullptr);
}

TEST_F(GameSetupTest, ASaveThatIsNotWholeIsRefusedBeforeTheWorldChanges) {
    CCharacter* taro = AddCharacter(1, "Taro");
    CCharacter* jiro = AddCharacter(2, "Jiro");
    const std::filesystem::path directory = TempDirectory();
    WriteSampleSave(*m_state, directory / "sample.kdv", taro);
    // The same save without its date is no save game: its characters must not stay.
    std::ifstream in(directory / "sample.kdv", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Cuts off the first line, where the record writes its date. The two checks below stop the
    // test if a date remains: one looks after each line break, the other at the very start, which
    // no line break precedes.
    text.erase(0, text.find('\n') + 1);
    ASSERT_EQ(text.find("\ndate="), std::string::npos);
    ASSERT_NE(text.compare(0, 5, "date="), 0);
    WriteFile(directory / "nodate.kdv", text);
    // Added after the save was written, so the war and the player exist only in the running world.
    // Finding them afterwards shows that it was kept; the two characters alone would not, since
    // the file holds them too.
    AddWar("Onin war", {AddClan("c_a", taro)}, {AddClan("c_b", jiro)});
    m_state->AddPlayer(CPlayerInfo("Hiro", 1));

    // Refused before anything is read: the world it had stays whole, and the cause is given.
    EXPECT_FALSE(m_state->LoadSaveFromFile((directory / "nodate.kdv").string()));
    EXPECT_EQ(m_state->GetCharacterManager().GetLivingCount(), 2);
    EXPECT_EQ(m_state->GetWars().GetCount(), 1);
    EXPECT_FALSE(m_state->IsLoadedFromSave());
    EXPECT_EQ(m_state->GetPlayers().GetCount(), 1);
    EXPECT_TRUE(g_posted.empty());
    EXPECT_EQ(m_state->GetLoadFailure(), "it holds no date and is no save game");
    EXPECT_TRUE(Logged("Failed to load save game"));
    EXPECT_TRUE(Logged("the world stays"));
}

TEST_F(GameSetupTest, ASaveThatCannotBeOpenedRaisesAndChangesNothing) {
    AddCharacter(1, "Taro");
    const std::filesystem::path path = TempDirectory() / "missing.kdv";
    // An unopenable file raises an exception, whereas unusable contents return false with a cause,
    // so a caller has to handle both. LoadSaveGameFile, by contrast, returns false for a missing
    // file.
    EXPECT_THROW(m_state->LoadSaveFromFile(path.string()), CFileException);
    EXPECT_EQ(m_state->GetCharacterManager().GetLivingCount(), 1);
}

}  // namespace
