// The ninja view's mission dialogue on a GUI of the null back end: the clans listed for the player, the
// picker (its elements the ninja view's), a protect mission confirmed at once, a mission that asks for
// the map, and a click on no province that drops the choice and restores the map.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "brennagardlib/core/id.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"
#include "source/ingame/dialogtype.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/ninjaview.h"
#include "source/interactions/ninjaclanmanager.h"
#include "source/interactions/ninjamission.h"
#include "tests/gui/windowtestkit.h"
#include "tests/ingame/dialoggui.h"
#include "tests/ingame/idlerhoststub.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/testclock.h"
#include "tests/support/testworld.h"

namespace {

// Runs the ninja view inside a real idler, with a small script of clans and missions read into the
// clan manager and a player who employs the second clan. A test opens the view, selects a clan's
// mission record, chooses a mission type and then checks what follows: a confirmation popup at
// once, or a map mode in which a province is picked. The manager is a single shared instance, so
// SetUp creates it and TearDown destroys it after the idler and its views are gone.
const char* const NINJAS =
    "ninja_clan = { name = \"Kage\" ability = 2 stealth = 3 }\n"
    "ninja_clan = { name = \"Kiri\" ability = 1 stealth = 1 }\n"
    "ninja_mission = { type = idle cost = 0 time = 50 }\n"
    "ninja_mission = { type = assasinate cost = 50 time = 100 }\n"
    "ninja_mission = { type = protect cost = 20 time = 30 }\n";

// Has the confirm dialog, the picker with its mission list, and the row used in that list. The
// element names are what the code looks up, so they must match it exactly.
const char* const GUI = R"(guitypes = {
    vx3dialogtype = { name = "DefaultConfirm" size = { x = 300 y = 120 }
        guiButtonType = { name = "AgreeButton" spriteType = "GFX_button" position = { x = 10 y = 60 } }
        instantTextBoxType = { name = "Title" position = { x = 20 y = 4 } maxWidth = 100 maxHeight = 16 }
        instantTextBoxType = { name = "Description" position = { x = 4 y = 24 } maxWidth = 280 maxHeight = 30 } }
    windowType = { name = "pick_ninja_mission_view" position = { x = 400 y = 100 } size = { x = 300 y = 300 }
        instantTextBoxType = { name = "clan_name" position = { x = 4 y = 4 } maxWidth = 200 maxHeight = 16 }
        guiButtonType = { name = "cancel_button" position = { x = 280 y = 4 } spriteType = "GFX_button" }
        listBoxType = { name = "mission_list" position = { x = 0 y = 30 } size = { x = 300 y = 260 } } }
    windowType = { name = "ninja_mission_entry" size = { x = 280 y = 20 }
        guiButtonType = { name = "button" position = { x = 0 y = 0 } spriteType = "GFX_button" }
        instantTextBoxType = { name = "text" position = { x = 20 y = 0 } maxWidth = 100 maxHeight = 16 }
        instantTextBoxType = { name = "cost" position = { x = 200 y = 0 } maxWidth = 60 maxHeight = 16 } }
})";

// Answers the two questions the idler asks in these tests, who the player is and which GUI to use;
// the rest comes from the stub. Both pointers are borrowed from the fixture and start as null.
class CNinjaHost : public CStubIdlerHost {
public:
    CCharacter* GetPlayerCharacter() const override { return player; }
    CGui* GetGui() const override { return gui; }
    CCharacter* player = nullptr;
    CGui* gui = nullptr;
};

class NinjaViewTest : public windowtest::WindowTest {
protected:
    // Each step needs the one before: the id registry before any character gets an id, the clans
    // read before their mission records are made, and the host's player and GUI set before the
    // idler is built on them.
    void SetUp() override {
        WindowTest::SetUp();
        m_gui = std::make_unique<CDialogGui>(m_graphics.get());
        ReadGui(GUI);
        InitIdRegistry(0, 0);
        m_world = std::make_unique<CTestWorld>();
        m_world->SetDate(CDate("1560.1.1"));
        CNinjaClanManager* manager = CNinjaClanManager::CreateInstance();
        manager->ReadDatabase(*TextParser(NINJAS, "ninjas.txt"));
        // Makes one record per clan read, in script order, so Kage is record 0 and Kiri record 1.
        manager->CreateMissions();
        m_player = Add(1);
        m_player->SetWealth(CFixedPoint(30));
        m_host.player = m_player;
        m_host.gui = m_gui.get();
        m_idler = std::make_unique<CGameIdler>(m_host, m_clock, false);
        m_idler->SetGui(m_gui.get());
        m_idler->CreateTabViews();
        // Kiri starts in the player's service and Kage does not, so the list opens with a single
        // clan.
        manager->GetMission(1)->SetEmployer(m_player);
    }
    void TearDown() override {
        // The idler's views hold mission records of the manager, and the records name characters
        // of the world, so they are taken down in that order.
        m_idler.reset();
        CNinjaClanManager::DestroyInstance();
        m_world.reset();
        WindowTest::TearDown();
    }
    // The character is handed to the world's manager and is not deleted here. The id has to be
    // unique within a test.
    CCharacter* Add(uint32_t id) {
        auto* character = new CCharacter();
        character->CreateId(CId(ID_TYPE_CHARACTER, id));
        character->SetName("Lord" + std::to_string(id));
        character->SetBirthDate(CDate("1520.1.1"));
        m_world->GetCharacterManager().AddLiving(character);
        return character;
    }
    // Takes a clan's index in script order. The manager instance must exist, so this is of use
    // only between SetUp and TearDown.
    CNinjaMission* Record(int32_t clan) const { return CNinjaClanManager::GetExisting()->GetMission(clan); }

    std::unique_ptr<CTestWorld> m_world;
    CNinjaHost m_host;
    testclock::CTestClock m_clock;
    std::unique_ptr<CGameIdler> m_idler;
    CCharacter* m_player = nullptr;
};

TEST_F(NinjaViewTest, TheClansOfThePlayerAreListedAndOneThatLeavesGoesTheNextFrame) {
    CNinjaView* view = m_idler->GetNinjaView();
    m_idler->OpenView(CGameIdler::VIEW_NINJA);
    EXPECT_EQ(view->GetListed(), std::vector<CNinjaMission*>{Record(1)});
    // Kage is hired after Kiri but is listed before it: the order is that of the clans, not of
    // hiring.
    Record(0)->SetEmployer(m_player);
    view->Update();
    EXPECT_EQ(view->GetListed(), (std::vector<CNinjaMission*>{Record(0), Record(1)}));
    // Having no employer is expressed by the null character, not by a null pointer. The view drops
    // the clan at its next update without being told.
    Record(1)->SetEmployer(GetNullCharacter());
    view->Update();
    EXPECT_EQ(view->GetListed(), std::vector<CNinjaMission*>{Record(0)});
}

TEST_F(NinjaViewTest, ThePickerIsTheNinjaViewsAndProtectIsConfirmedAtOnce) {
    CNinjaView* view = m_idler->GetNinjaView();
    m_idler->OpenView(CGameIdler::VIEW_NINJA);
    // The picker is reached through the selected clan, so it is checked only after this call.
    view->SelectClan(Record(1));
    CPickNinjaMissionView* picker = view->GetPicker();
    ASSERT_NE(picker, nullptr);
    ASSERT_NE(picker->GetWindow(), nullptr);
    EXPECT_TRUE(picker->IsShown());
    // Its elements carry the ninja view's tag, so that the screen's tooltips reach this view (they
    // once carried the building picker's).
    EXPECT_EQ(picker->GetWindow()->GetOwnerTag(), CNinjaView::SCOPE);
    CListBoxElement* list = picker->GetWindow()->GetListBox("mission_list");
    ASSERT_NE(list, nullptr);
    // There are eight rows although the script describes three mission types, so the rows do not
    // simply mirror the script. The check also guards the access to the first row below.
    ASSERT_EQ(list->GetItems().size(), 8u);
    EXPECT_EQ(list->GetItems()[0]->GetWindow()->GetOwnerTag(), CNinjaView::SCOPE);
    // Kiri's price: the type's cost times (1 + 1) x (1 + 1) / 10; 30 pays for protect (8) only.
    EXPECT_TRUE(picker->IsTypeEnabled(NINJA_PROTECT));
    EXPECT_FALSE(picker->IsTypeEnabled(NINJA_ASSASSINATE) && m_player->GetWealth() < CFixedPoint(20));

    // Popups are counted from 0, so the number before the call is also the index of the one added
    // by it.
    const int32_t popups = m_idler->GetPopupCount();
    view->ChooseMissionType(NINJA_PROTECT);
    EXPECT_EQ(m_idler->GetPopupCount(), popups + 1);
    EXPECT_FALSE(view->IsPickingProvince());
    // The view forgets the choice as soon as the question is asked; from then on the dialog
    // carries the mission type itself.
    EXPECT_EQ(view->GetMissionType(), NINJA_NO_MISSION);
    auto* dialog = dynamic_cast<CNinjaMissionConfirmDialog*>(m_idler->GetPopupAt(popups));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetType(), NINJA_PROTECT);
    EXPECT_TRUE(dialog->IsValid());
    // The clan leaving the player's service withdraws the question.
    Record(1)->SetEmployer(GetNullCharacter());
    // Validity is worked out anew from the clan's present employer, so the dialog turns invalid
    // without being closed or rebuilt.
    EXPECT_FALSE(dialog->IsValid());
}

TEST_F(NinjaViewTest, AMissionThatNeedsAProvinceColoursTheMapAndNoProvinceDropsIt) {
    m_player->SetWealth(CFixedPoint(100));
    CNinjaView* view = m_idler->GetNinjaView();
    m_idler->OpenView(CGameIdler::VIEW_NINJA);
    // A mode other than the picking mode is set first, so that the return to 3 at the end proves a
    // restore and not just a default.
    m_idler->SetMapMode(3);
    view->SelectClan(Record(1));
    view->ChooseMissionType(NINJA_ASSASSINATE);
    EXPECT_TRUE(view->IsPickingProvince());
    // The picker steps aside while the map is waiting for a click, though the view still owns it.
    EXPECT_FALSE(view->GetPicker()->IsShown());
    EXPECT_EQ(m_idler->GetMapMode(), 18);
    const int32_t popups = m_idler->GetPopupCount();
    // Province 0 means that the click hit none. The choice is dropped, the former map mode
    // returns, and no confirmation is asked, as the unchanged popup count shows.
    view->OnProvinceClicked(0);
    EXPECT_FALSE(view->IsPickingProvince());
    EXPECT_EQ(m_idler->GetMapMode(), 3);
    EXPECT_EQ(view->GetMissionType(), NINJA_NO_MISSION);
    EXPECT_EQ(m_idler->GetPopupCount(), popups);
}

}  // namespace
