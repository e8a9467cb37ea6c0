// The world of the game's application on a copy of the sample world: set up by Init, reset by ResetWorld
// and by a new historical date.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/platform/window.h"
#include "brennagardlib/session/session.h"
#include "source/application/controlcommands.h"
#include "source/application/gamestate.h"
#include "source/application/qz_application.h"
#include "source/characters/character.h"
#include "tests/application/sampleworldtest.h"
#include "tests/support/recordinglogsink.h"

namespace {

// The characters the sample world's history leaves living from 1562 on (the last year it tells of).
constexpr int32_t HISTORY_LIVING = 316;

namespace fs = std::filesystem;

class WorldSetupTest : public SampleWorldTest {
protected:
    void SetUp() override { m_system = StartApplicationInSampleWorld("worldsetup_test_"); }

    // A living character of the world.
    CCharacter* AddCharacter(uint32_t id) {
        CCharacter* character = new CCharacter();
        character->CreateId(CId(ID_TYPE_CHARACTER, id));
        character->SetBirthDate(CDate("1540.1.1"));
        GetGameState()->GetCharacterManager().AddLiving(character);
        return character;
    }

    CWinSystem* m_system = nullptr;
};

TEST_F(WorldSetupTest, InitSetsUpTheWorldAtTheStartDate) {
    CGameState* state = GetGameState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->GetDate(), CDefines::GetInstance()->GetStartDate());
    EXPECT_EQ(state->GetDate(), CDate("1560.1.1"));
    EXPECT_TRUE(state->IsHost());
    EXPECT_EQ(state->GetMachineId(), m_application->GetSession()->GetMachineId());
    // The sample world's region colour list: one colour for each of its seven regions.
    EXPECT_EQ(state->GetRegionColours().size(), 7u);
}

TEST_F(WorldSetupTest, ResetWorldKeepsOrClearsPlayersAndDateAsAsked) {
    CGameState* state = GetGameState();
    state->AddPlayer(CPlayerInfo("Hiro", 1));
    AddCharacter(1);
    state->SetDate(CDate("1570.1.1"));
    state->SetTechnology(3);
    SetNextRebelFactionId(9);

    m_application->ResetWorld(false, false);
    EXPECT_EQ(state->GetPlayers().GetCount(), 1);
    EXPECT_EQ(state->GetDate(), CDate("1570.1.1"));
    EXPECT_EQ(state->GetTechnology(), 0);
    EXPECT_EQ(state->GetCharacterManager().GetLivingCount(), HISTORY_LIVING);  // the history's own
    EXPECT_EQ(GetNextRebelFactionId(), 1);

    m_application->ResetWorld(true, true);
    EXPECT_EQ(state->GetPlayers().GetCount(), 0);
    EXPECT_EQ(state->GetDate(), CDate("1560.1.1"));
}

TEST_F(WorldSetupTest, ANewHistoricalDateResetsTheWorldButTheSameDateDoesNot) {
    CGameState* state = GetGameState();
    state->AddPlayer(CPlayerInfo("Hiro", 1));
    AddCharacter(1);
    CSetHistoricalDateCommand(CDate("1560.1.1"), CDate("1600.1.1")).Execute();
    // The history's own characters and the added one.
    EXPECT_EQ(state->GetCharacterManager().GetLivingCount(), HISTORY_LIVING + 1);
    EXPECT_EQ(state->GetEndDate(), CDate("1600.1.1"));

    CSetHistoricalDateCommand(CDate("1575.6.1"), CDate("1610.1.1")).Execute();
    EXPECT_EQ(state->GetDate(), CDate("1575.6.1"));
    // The history replayed, the added one gone.
    EXPECT_EQ(state->GetCharacterManager().GetLivingCount(), HISTORY_LIVING);
    EXPECT_EQ(state->GetPlayers().GetCount(), 1);
    EXPECT_EQ(state->GetEndDate(), CDate("1610.1.1"));
}

}  // namespace
