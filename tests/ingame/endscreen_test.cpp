// The end screen: the outcome's text by victory, land, heir and honour, and the pause it holds while the
// player has nothing left to play. Keys missing from the text database show as themselves.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/id.h"
#include "source/characters/character.h"
#include "source/ingame/endscreen.h"
#include "source/ingame/gameidler.h"
#include "tests/ingame/idlerhoststub.h"
#include "tests/support/testclock.h"
#include "tests/support/testworld.h"

namespace {

class CEndHost : public CStubIdlerHost {
public:
    CCharacter* GetPlayerCharacter() const override { return player; }
    CCharacter* GetVictor() const override { return victor; }
    void LeaveToFrontEnd(bool) override { ++left; }
    CCharacter* player = nullptr;
    CCharacter* victor = nullptr;
    int32_t left = 0;
};

class EndScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitIdRegistry(0, 0);
        m_world = std::make_unique<CTestWorld>();
        m_world->SetDate(CDate("1600.1.1"));
        m_player = Add(1, "Nobuhide");
        m_other = Add(2, "Tadaoki");
        m_heir = Add(3, "Nobunaga");
        m_host.player = m_player;
        m_screen = std::make_unique<CGameIdler>(m_host, m_clock, false);
    }
    void TearDown() override {
        m_screen.reset();
        m_world.reset();
    }
    CCharacter* Add(uint32_t id, const std::string& name) {
        auto* character = new CCharacter();
        character->CreateId(CId(ID_TYPE_CHARACTER, id));
        character->SetName(name);
        character->SetBirthDate(CDate("1560.1.1"));
        m_world->GetCharacterManager().AddLiving(character);
        return character;
    }
    std::string Text(CCharacter* character, bool landless) {
        return CEndScreen(*m_screen, character, landless).ChooseText();
    }

    std::unique_ptr<CTestWorld> m_world;
    CEndHost m_host;
    testclock::CTestClock m_clock;
    std::unique_ptr<CGameIdler> m_screen;
    CCharacter* m_player = nullptr;
    CCharacter* m_other = nullptr;
    CCharacter* m_heir = nullptr;
};

TEST_F(EndScreenTest, TheTextTellsTheOutcomeInItsOrder) {
    // A victory goes before everything else.
    m_host.victor = m_player;
    EXPECT_EQ(Text(m_player, true), "SHOGUNATE_VICTORY");
    m_host.victor = m_other;
    EXPECT_EQ(Text(m_player, false), "SHOGUNATE_DEFEAT");
    m_host.victor = nullptr;
    // The loss of the last land, the player's own or another's.
    EXPECT_EQ(Text(m_player, true), "GAME_OVER_NOLAND_YOU");
    EXPECT_EQ(Text(m_other, true), "GAME_OVER_NOLAND");
    // No heir.
    EXPECT_EQ(Text(m_player, false), "GAME_OVER_NO_HEIR_YOU");
    EXPECT_EQ(Text(m_other, false), "GAME_OVER_NO_HEIR");
    // A living heir: the end of time with honour, the seppuku line without.
    m_player->SetHeir(m_heir);
    m_player->SetHonor(CFixedPoint::FromRaw(1));
    EXPECT_EQ(Text(m_player, false), "GAME_OVER_END_OF_TIME");
    m_player->SetHonor(CFixedPoint());
    const std::string seppuku = Text(m_player, false);
    EXPECT_EQ(seppuku, m_player->GetFullName() + " SEPPUKU_DEATH.");
    EXPECT_EQ(seppuku.find("LOADING_TIP"), std::string::npos) << "no loading tip in the seppuku line";
    // A dead heir is none.
    m_heir->SetDeathDate(CDate("1590.1.1"));
    EXPECT_EQ(Text(m_player, false), "GAME_OVER_NO_HEIR_YOU");
}

TEST_F(EndScreenTest, APlayerWithoutLandIsHeldPausedUntilHeResigns) {
    m_screen->ShowEndScreen(m_player, true);
    CEndScreen* end = m_screen->GetEndScreen();
    ASSERT_NE(end, nullptr);
    EXPECT_TRUE(end->IsActive());
    EXPECT_EQ(end->GetText(), "GAME_OVER_NOLAND_YOU");
    m_screen->Update(true);
    EXPECT_FALSE(end->IsCloseAllowed()) << "he holds no province";
    EXPECT_TRUE(m_screen->IsPaused());
    EXPECT_TRUE(m_screen->IsForcedPause());
    // An ordinary pause request does not lift it.
    m_screen->OnPauseCommand(false, "Kenji");
    m_screen->Update(true);
    EXPECT_TRUE(m_screen->IsPaused());
    // A second end of the game reuses the one end screen.
    m_screen->ShowEndScreen(m_player, true);
    EXPECT_EQ(m_screen->GetEndScreen(), end);
    // Resigning leaves for the menus at the next frame.
    end->OnResign();
    m_screen->Update(true);
    EXPECT_TRUE(m_screen->HasLeft());
    EXPECT_EQ(m_host.left, 1);
}

TEST_F(EndScreenTest, ClosingHidesItForGood) {
    m_screen->ShowEndScreen(m_other, false);
    CEndScreen* end = m_screen->GetEndScreen();
    ASSERT_NE(end, nullptr);
    end->OnClose();
    EXPECT_FALSE(end->IsActive());
}

}  // namespace
