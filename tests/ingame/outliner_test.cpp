// The outliner on a GUI of the null back end: its height on low screens, the headers made once, rows
// kept in step with the player's provinces, court and armies, the toggles written to the settings, a
// category that gets its first row late going to the bottom, clicks and tooltips of the rows, and the
// message rules' levels.
#include "source/ingame/outliner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/session/messagehandler.h"
#include "source/characters/demesne.h"
#include "source/characters/messageinterest.h"
#include "source/ingame/outlinerentry.h"
#include "source/map/province.h"
#include "source/military/army.h"
#include "source/military/retinuemanager.h"
#include "source/titles/jobtitle.h"
#include "source/titles/titledatabase.h"
#include "tests/ingame/realmviewfixture.h"

namespace {

// Exercises the outliner by changing the lord's demesne, court, armies, orders or message rules
// and comparing the rows after the next Update. Build takes the stored settings, Open makes the
// headers and shows the list, Update brings rows in line with the game, and Close drops them. Most
// checks go through Layout, which writes the listed rows as a short string of categories. The
// settings and message levels are shared by the whole process, so what a test changes there has to
// be put back.
const char* const kGui = R"(guitypes = {
    windowType = {
        name = "outliner"
        size = { x = 256 y = 32 }
        guiButtonType = { name = "outliner_toggle_demesne" position = { x = 4 y = 6 } spriteType = "GFX_panel" }
        guiButtonType = { name = "outliner_toggle_armies" position = { x = 24 y = 6 } spriteType = "GFX_panel" }
        guiButtonType = { name = "outliner_toggle_masters_court" position = { x = 44 y = 6 } spriteType = "GFX_panel" }
        guiButtonType = { name = "outliner_toggle_messagerules" position = { x = 64 y = 6 } spriteType = "GFX_panel" }
        guiButtonType = { name = "outliner_toggle_mp_playerlist" position = { x = 84 y = 6 } spriteType = "GFX_panel" }
        listBoxType = { name = "outliner_list" position = { x = 0 y = 32 } size = { x = 256 y = 0 } }
    }
    iconType = { name = "outliner_bottom" position = { x = 0 y = 0 } spriteType = "GFX_panel" }
    windowType = {
        name = "outliner_header_entry"
        size = { x = 256 y = 20 }
        instantTextBoxType = { name = "entry_text" position = { x = 0 y = 0 } font = "vera_20" maxWidth = 200 maxHeight = 20 }
    }
    windowType = {
        name = "outliner_province_entry"
        size = { x = 256 y = 30 }
        guiButtonType = { name = "outliner_standard" position = { x = 0 y = 0 } spriteType = "GFX_panel" }
        instantTextBoxType = { name = "entry_text" position = { x = 0 y = 0 } font = "vera_20" maxWidth = 100 maxHeight = 20 }
        instantTextBoxType = { name = "tax_text" position = { x = 100 y = 0 } font = "vera_20" maxWidth = 40 maxHeight = 20 }
        iconType = { name = "siege" position = { x = 150 y = 0 } spriteType = "GFX_panel" }
    }
    windowType = {
        name = "outliner_masters_court_entry"
        size = { x = 256 y = 30 }
        guiButtonType = { name = "outliner_standard" position = { x = 0 y = 0 } spriteType = "GFX_panel" }
        instantTextBoxType = { name = "entry_text" position = { x = 0 y = 0 } font = "vera_20" maxWidth = 200 maxHeight = 20 }
        instantTextBoxType = { name = "info_text" position = { x = 200 y = 0 } font = "vera_20" maxWidth = 50 maxHeight = 20 }
    }
    windowType = {
        name = "outliner_buildarmy_entry"
        size = { x = 256 y = 30 }
        guiButtonType = { name = "outliner_standard" position = { x = 0 y = 0 } spriteType = "GFX_panel" }
        iconType = { name = "unit_type" position = { x = 0 y = 0 } spriteType = "GFX_panel" }
        instantTextBoxType = { name = "entry_text" position = { x = 20 y = 0 } font = "vera_20" maxWidth = 180 maxHeight = 20 }
        instantTextBoxType = { name = "info_text" position = { x = 200 y = 0 } font = "vera_20" maxWidth = 50 maxHeight = 20 }
    }
    windowType = {
        name = "outliner_mp_playerlist_entry"
        size = { x = 256 y = 30 }
        guiButtonType = { name = "outliner_standard" position = { x = 0 y = 0 } spriteType = "GFX_panel" }
        instantTextBoxType = { name = "entry_text" position = { x = 0 y = 0 } font = "vera_20" maxWidth = 100 maxHeight = 20 }
        instantTextBoxType = { name = "info_text" position = { x = 100 y = 0 } font = "vera_20" maxWidth = 150 maxHeight = 20 }
    }
    windowType = {
        name = "outliner_unit_entry"
        size = { x = 256 y = 30 }
        guiButtonType = { name = "outliner_standard" position = { x = 0 y = 0 } spriteType = "GFX_panel" }
        instantTextBoxType = { name = "entry_text" position = { x = 0 y = 0 } font = "vera_20" maxWidth = 150 maxHeight = 20 }
        instantTextBoxType = { name = "info_text" position = { x = 150 y = 0 } font = "vera_20" maxWidth = 100 maxHeight = 20 }
    }
    windowType = {
        name = "outliner_messagesetting_entry"
        size = { x = 256 y = 30 }
        guiButtonType = { name = "outliner_standard" position = { x = 0 y = 0 } spriteType = "GFX_panel" }
        instantTextBoxType = { name = "entry_text" position = { x = 0 y = 0 } font = "vera_20" maxWidth = 200 maxHeight = 20 }
        guiButtonType = { name = "remove" position = { x = 230 y = 0 } spriteType = "GFX_panel" }
    }
})";

// Gives the lord two provinces, so category 1 has rows from the start. The outliner is constructed
// but not built, which lets a test set the stored toggles and the open flag first.
class OutlinerTest : public realmviewtest::RealmViewTest {
protected:
    void SetUp() override {
        RealmViewTest::SetUp();
        // The settings object outlives the test, so the values are kept here for TearDown. All
        // categories are then switched on and the outliner closed, whatever an earlier test left
        // behind.
        m_savedToggles = Settings().GetOutlinerToggles();
        m_savedOpen = Settings().IsOutlinerOpen();
        Settings().GetOutlinerToggles().fill(true);
        Settings().SetOutlinerOpen(false);
        gametest::UseEnglishTexts(
            "DEMESNE;Demesne;x\nARMIES;Armies;x\nMASTERSCOURT;Court;x\nIDLE;Idle;x\n"
            "MESSAGERULES;Rules;x\nMESSAGESETTING_VASSALS_SHORT0;Vassals none;x\n"
            "MESSAGESETTING_VASSALS_SHORT1;Vassals direct;x\n"
            "RETINUE_PERSONAL;Personal;x\nLEVY_INF;Foot;x\nLEVY_CAV;Horse;x\nMIL_MUSKET;Guns;x\n");
        MakeScreen(kGui);
        m_lord = AddCharacter(1, "Nobunaga");
        m_host.player = m_lord;
        m_lord->GetDemesne().AddProvince(&m_seat);
        m_lord->GetDemesne().AddProvince(&m_hills);
        m_outliner = std::make_unique<COutliner>(*m_idler);
    }
    void TearDown() override {
        m_outliner.reset();
        // The provinces are members of the fixture and the demesne only points to them, so they
        // are taken out before the lord and the fixture go.
        m_lord->GetDemesne().RemoveProvince(&m_seat);
        m_lord->GetDemesne().RemoveProvince(&m_hills);
        m_idler.reset();
        // GetOutlinerToggles returns a reference, so this assignment writes straight into the
        // shared settings.
        Settings().GetOutlinerToggles() = m_savedToggles;
        Settings().SetOutlinerOpen(m_savedOpen);
        RealmViewTest::TearDown();
    }
    static CGameSettings& Settings() { return *CGameSettings::GetInstance(); }
    // The categories of the listed rows in display order (0 for a header).
    std::string Layout() const {
        // A header adds h and the category it heads, another row just its category, each followed
        // by a space: two provinces under their header give "h1 1 1 ". Expected strings therefore
        // end in a space.
        std::string out;
        for (const COutlinerEntry* entry : m_outliner->GetListed()) {
            const auto* header = dynamic_cast<const COutlinerHeaderEntry*>(entry);
            out += header ? "h" + std::to_string(header->GetHeaderOf()) + " "
                          : std::to_string(entry->GetCategory()) + " ";
        }
        return out;
    }
    // Sets all three links, employer, host and council seat, and gives no job, so the court row
    // reads Idle.
    CCharacter* Councillor(uint32_t id) {
        CCharacter* c = AddCharacter(id, "Councillor" + std::to_string(id));
        c->SetEmployer(m_lord);
        c->SetHost(m_lord);
        m_lord->GetDemesne().AddCouncillor(c);
        return c;
    }

    // The world's lists hold no provinces here; the demesne's are what category 1 lists.
    CProvince m_seat{3};
    // The ids 3 and 5 return in the tests as the provinces the map is centred on.
    CProvince m_hills{5};
    CCharacter* m_lord = nullptr;
    std::unique_ptr<COutliner> m_outliner;
    // Copies of the shared settings as they were before the test, written back in TearDown.
    std::array<bool, CGameSettings::OUTLINER_TOGGLE_COUNT> m_savedToggles{};
    bool m_savedOpen = false;
};

TEST(OutlinerHeightTest, TheListGrowsInSixteensAboveTheReservedHeight) {
    const struct {
        int32_t screen;
        int32_t height;
    } cases[] = {{600, 128},
                 {479, 0},
                 {480, 16},
                 {720, 256},
                 {1080, 608},
                 // Lower than the reserved part: no room rather than a negative height.
                 {464, 0},
                 {400, 0},
                 {0, 0}};
    // The list gets what is left above 464, rounded down to a multiple of 16: at 600 that is 136,
    // so 128; at 479 it is 15, so 0; at 480 exactly 16.
    for (const auto& c : cases) EXPECT_EQ(COutliner::MaximumListHeight(c.screen), c.height) << c.screen;
}

TEST_F(OutlinerTest, OpeningListsTheDemesneUnderItsHeaderOnceAndStoresTheOpenFlag) {
    m_outliner->Build();
    ASSERT_NE(m_outliner->GetWindow(), nullptr);
    EXPECT_FALSE(m_outliner->IsOpen());
    m_outliner->Open();
    EXPECT_TRUE(Settings().IsOutlinerOpen());
    // Building alone stores nothing; the single save comes from opening.
    EXPECT_EQ(m_host.saves, 1);
    m_outliner->Update();
    // Two provinces and the three standing message rules have rows. Categories without rows show
    // no header, although their headers exist.
    EXPECT_EQ(Layout(), "h1 1 1 h8 8 8 8 ");
    // The header category is not synced away: its ten headers stay.
    EXPECT_EQ(m_outliner->GetCategory(0).entries.size(), 10u);
    // The height checked next follows from the script: headers are 20 high and rows 30, so two
    // provinces and three rules need 20 + 60 + 20 + 90 = 190, unless the screen allows less.
    EXPECT_TRUE(m_outliner->IsBottomIconShown());
    // The list is as high as its rows, up to the screen's room for it.
    EXPECT_EQ(m_outliner->GetAppliedHeight(),
              std::min(20 + 2 * 30 + 20 + 3 * 30, m_outliner->GetMaximumHeight()));

    // Opening again keeps the headers and rows it has.
    m_outliner->Open();
    // Opening a second time must not add a second set, so both the count of headers and the layout
    // have to be the same as before.
    m_outliner->Update();
    EXPECT_EQ(m_outliner->GetCategory(0).entries.size(), 10u);
    EXPECT_EQ(Layout(), "h1 1 1 h8 8 8 8 ");

    m_outliner->Close();
    EXPECT_FALSE(Settings().IsOutlinerOpen());
    EXPECT_TRUE(m_outliner->GetListed().empty());
    // Closing clears the headers too, which is why the next opening makes them again.
    EXPECT_TRUE(m_outliner->GetCategory(0).entries.empty());
}

TEST_F(OutlinerTest, ATurnedOffCategoryLeavesWithItsHeaderAndTheSettingChangesAtOnce) {
    m_outliner->Build();
    m_outliner->Open();
    m_outliner->Update();
    CWindowButton* toggle = m_outliner->GetWindow()->GetButton("outliner_toggle_demesne");
    realmviewtest::CClickAccess::Click(toggle);
    // The toggles are indexed by category, so the demesne button changes entry 1.
    EXPECT_FALSE(Settings().GetOutlinerToggles()[1]);
    const int32_t saves = m_host.saves;
    // One save came from opening and at least one more from the click.
    EXPECT_GE(saves, 2);
    // The list follows at the next frame.
    EXPECT_EQ(Layout(), "h1 1 1 h8 8 8 8 ");
    m_outliner->Update();
    EXPECT_EQ(Layout(), "h8 8 8 8 ");
    EXPECT_TRUE(m_outliner->GetCategory(1).entries.empty());

    // On again: the block comes back, below the others (it gets its first row later).
    realmviewtest::CClickAccess::Click(toggle);
    EXPECT_TRUE(Settings().GetOutlinerToggles()[1]);
    m_outliner->Update();
    // A block's place depends on when it got its first row, not on its category number: the
    // demesne, first at the start, now stands below the rules.
    EXPECT_EQ(Layout(), "h8 8 8 8 h1 1 1 ");
}

TEST_F(OutlinerTest, TheStoredTogglesAndTheOpenFlagAreTakenAtBuild) {
    // Both settings are written before Build, which is where they are read; Open is not called in
    // this test.
    Settings().GetOutlinerToggles()[8] = false;
    Settings().SetOutlinerOpen(true);
    m_outliner->Build();
    EXPECT_TRUE(m_outliner->IsOpen());
    m_outliner->Update();
    EXPECT_EQ(Layout(), "h1 1 1 ");
    // In single player the players' toggle stays hidden even when the window is shown again.
    CWindowButton* players = m_outliner->GetWindow()->GetButton("outliner_toggle_mp_playerlist");
    m_outliner->GetWindow()->Show();
    // Showing a window would normally bring its children back, so the toggle has to be hidden in a
    // way that outlasts it.
    EXPECT_FALSE(players->IsShown());
}

TEST_F(OutlinerTest, TheWindowCommandOpensItAndCloseAllClosesIt) {
    // Makes the idler's own outliner, which this test uses; the fixture's m_outliner is left
    // unbuilt.
    m_idler->CreateHudPanels();
    COutliner* outliner = m_idler->GetOutliner();
    ASSERT_NE(outliner, nullptr);
    EXPECT_FALSE(outliner->IsOpen());
    m_idler->HandleWindowCommand("outliner", "", "", 0);
    EXPECT_TRUE(outliner->IsOpen());
    // Again: it stays open with its one set of headers.
    m_idler->HandleWindowCommand("outliner", "", "", 0);
    // A second opening that made headers again would leave twenty here.
    EXPECT_EQ(outliner->GetCategory(0).entries.size(), 10u);
    m_idler->HandleWindowCommand("close_all", "", "", 0);
    EXPECT_FALSE(outliner->IsOpen());
    // Before the game has started the top bar's left click leaves it closed; a right click opens it
    // always, and a left click closes an open one.
    m_idler->OnOutlinerButton(false);
    EXPECT_FALSE(outliner->IsOpen());
    m_idler->OnOutlinerButton(true);
    EXPECT_TRUE(outliner->IsOpen());
    m_idler->OnOutlinerButton(false);
    EXPECT_FALSE(outliner->IsOpen());
}

TEST_F(OutlinerTest, AMultiplayerStartKeepsTheOutlinerOpenAndShowsThePlayersToggle) {
    Settings().SetOutlinerOpen(true);
    // The last argument makes this a multiplayer idler. It shares the fixture's host and GUI, and
    // is declared before the outliner so that it outlives it.
    CGameIdler multiplayer(m_host, m_clock, true);
    multiplayer.SetGui(m_gui.get());
    COutliner outliner(multiplayer);
    outliner.Build();
    EXPECT_TRUE(outliner.IsOpen());
    EXPECT_TRUE(Settings().IsOutlinerOpen());
    EXPECT_TRUE(outliner.GetWindow()->GetButton("outliner_toggle_mp_playerlist")->IsShown());
}

TEST_F(OutlinerTest, RowsFollowTheCourtAndANewBlockGoesToTheBottomAndRowsToTheirBlocksEnd) {
    // Message rules are switched off to keep the layouts short; the tests below do the same.
    Settings().GetOutlinerToggles()[8] = false;
    m_outliner->Build();
    m_outliner->Open();
    // The councillor is there before the first update, so the court gets its block in the same
    // pass as the demesne and stands below it.
    CCharacter* first = Councillor(2);
    m_outliner->Update();
    EXPECT_EQ(Layout(), "h1 1 1 h9 9 ");
    const auto* row = m_outliner->GetListed().back();
    EXPECT_EQ(row->GetWindow()->GetInstantTextBox("entry_text")->GetText(), "Idle");

    // An army raised later: its block stands below the court's.
    CArmy* army = new CArmy();
    // The army needs an id and an owner before it joins the demesne. The fixture does not know of
    // it, so the test deletes it itself.
    army->SetId(CId(ID_TYPE_UNIT, 40));
    army->SetName("Army of the east");
    army->SetOwner(m_lord);
    m_lord->GetDemesne().AddUnit(army);
    m_outliner->Update();
    EXPECT_EQ(Layout(), "h1 1 1 h9 9 h7 7 ");
    EXPECT_EQ(m_outliner->GetListed().back()->GetWindow()->GetInstantTextBox("entry_text")->GetText(),
              "Army of the east");

    // A second councillor ends the court's block, above the armies.
    Councillor(3);
    m_outliner->Update();
    // The new row joins the end of its own block, not the end of the list: only a category's first
    // row goes to the bottom.
    EXPECT_EQ(Layout(), "h1 1 1 h9 9 9 h7 7 ");

    // A councillor who leaves takes his row; the last row of a block takes the header too.
    m_lord->GetDemesne().RemoveCouncillor(first);
    m_outliner->Update();
    EXPECT_EQ(Layout(), "h1 1 1 h9 9 h7 7 ");
    m_lord->GetDemesne().RemoveUnit(army);
    m_outliner->Update();
    EXPECT_EQ(Layout(), "h1 1 1 h9 9 ");
    // Deleted only after an update has removed its row, because the row refers to the army as its
    // subject.
    delete army;
}

TEST_F(OutlinerTest, AProvinceRowCentresAndSelectsAndItsTaxTextHasNoTooltip) {
    Settings().GetOutlinerToggles()[8] = false;
    m_outliner->Build();
    m_outliner->Open();
    m_outliner->Update();
    // Index 0 is the header and 1 the seat, so 2 is the second province. The next check confirms
    // it before the row is used.
    COutlinerEntry* hills = m_outliner->GetListed()[2];
    ASSERT_EQ(hills->GetSubject(), &m_hills);
    realmviewtest::CClickAccess::Click(hills->GetWindow()->GetButton("outliner_standard"));
    // One click does two things: it centres the map on province 5 and selects it.
    EXPECT_EQ(m_host.centred, std::vector<int32_t>{5});
    ASSERT_EQ(m_idler->GetSelectionCount(), 1);

    // The owned elements answer; the tax text is not one of them.
    CGuiElement* tax = hills->GetWindow()->FindChild("tax_text");
    EXPECT_TRUE(m_outliner->GetTooltip(tax).IsEmpty());
    EXPECT_TRUE(m_outliner->GetTooltip(tax).GetFirstFlag());
    EXPECT_FALSE(
        m_outliner->GetTooltip(hills->GetWindow()->FindChild("outliner_standard")).GetText().empty());
}

TEST_F(OutlinerTest, LevelRulesCycleThroughThreeLevelsAndCharacterRulesFollowTheLists) {
    const struct {
        int32_t level;
        int32_t next;
    } cases[] = {{0, 1}, {1, 2}, {2, 0}, {-1, 0}, {5, 0}};
    // The levels run 0, 1, 2 and back to 0. A value outside that range, such as -1 or 5, also
    // leads to 0, so a bad stored level mends itself at the next click.
    for (const auto& c : cases) EXPECT_EQ(COutlinerMessageRuleEntry::NextLevel(c.level), c.next) << c.level;
    EXPECT_EQ(COutlinerMessageRuleEntry::LevelKey(3, 2, false), "MESSAGESETTING_VASSALS_SHORT2");
    EXPECT_EQ(COutlinerMessageRuleEntry::LevelKey(1, 0, true), "MESSAGESETTING_DYNASTY0");

    // With the demesne off only message rules are listed: the header, the three level rules at 1
    // to 3, and the rival's rule at 4.
    Settings().GetOutlinerToggles()[1] = false;
    CCharacter* rival = AddCharacter(7, "Shingen");
    m_lord->AddMessageInterest(rival);
    m_outliner->Build();
    m_outliner->Open();
    m_outliner->Update();
    ASSERT_EQ(Layout(), "h8 8 8 8 8 ");
    auto* vassals = dynamic_cast<COutlinerMessageRuleEntry*>(m_outliner->GetListed()[3]);
    ASSERT_NE(vassals, nullptr);
    EXPECT_EQ(vassals->GetIndex(), 3);
    // The standing rules can only change level; the remove button belongs to rules about a
    // character.
    EXPECT_FALSE(vassals->GetWindow()->FindChild("remove")->IsShown());
    // The handler is shared by the whole process, so the level is set to a known 0 here and set
    // back at the end of the test.
    CMessageHandler::GetInstance()->SetInterestLevel(CMessageHandler::INTEREST_VASSALS, 0);
    realmviewtest::CClickAccess::Click(vassals->GetWindow()->GetButton("outliner_standard"));
    EXPECT_EQ(CMessageHandler::GetInstance()->GetInterestLevel(CMessageHandler::INTEREST_VASSALS), 1);
    m_outliner->Update();
    // The level changes with the click, but the row's text only with the update after it.
    EXPECT_EQ(vassals->GetWindow()->GetInstantTextBox("entry_text")->GetText(), "Vassals direct");

    auto* rule = dynamic_cast<COutlinerMessageRuleEntry*>(m_outliner->GetListed()[4]);
    ASSERT_NE(rule, nullptr);
    EXPECT_TRUE(rule->IsInclude());
    EXPECT_EQ(rule->GetWindow()->GetInstantTextBox("entry_text")->GetText(), "\xA7GShingen");
    // Ignored now: the same row turns red at the next frame.
    m_lord->RemoveMessageInterest(rival);
    m_outliner->Update();
    // The same row object is read before and after, so the update has to change it in place and
    // not make a new one.
    EXPECT_FALSE(rule->IsInclude());
    EXPECT_EQ(rule->GetWindow()->GetInstantTextBox("entry_text")->GetText(), "\xA7RShingen");
    // Its remove button drops the rule from both lists, and the row goes.
    realmviewtest::CClickAccess::Click(rule->GetWindow()->GetButton("remove"));
    EXPECT_TRUE(m_lord->GetMessageInterest()->GetIgnored().empty());
    // The row is gone after this update, so the pointer to it must not be used any more.
    m_outliner->Update();
    EXPECT_EQ(Layout(), "h8 8 8 8 ");
    CMessageHandler::GetInstance()->SetInterestLevel(CMessageHandler::INTEREST_VASSALS, 0);
}

}  // namespace

namespace {

// The named text box has to exist in the row's window in kGui, as the result of the lookup is used
// unchecked.
std::string RowText(const COutlinerEntry* row, const char* name) {
    return row->GetWindow()->GetInstantTextBox(name)->GetText();
}

TEST_F(OutlinerTest, RecruitmentRowsFollowThePlayersOrdersAndTheirQueues) {
    Settings().GetOutlinerToggles()[8] = false;
    CRetinueManager manager;
    // The world only points to the manager, which is a local of this test, so the pointer is taken
    // back at the end before the manager goes.
    SetWorldRetinueManager(&manager);
    m_outliner->Build();
    m_outliner->Open();
    manager.QueueRegiment(0, AddCharacter(7, "Rival"));
    manager.QueueRegiment(0, m_lord);
    m_outliner->Update();
    ASSERT_EQ(Layout(), "h1 1 1 h5 5 ") << "the rival's order is not the player's";
    const COutlinerEntry* row = m_outliner->GetListed().back();
    const std::string one = RowText(row, "entry_text");
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // text begins with "Personal(".
    EXPECT_EQ(one.rfind("Personal(", 0), 0u) << one;
    EXPECT_EQ(one.find('+'), std::string::npos) << one;
    // A second regiment queued behind the first: the row says so, and its tooltip counts it.
    manager.QueueRegiment(1, m_lord);
    // The order keeps its one row while its queue grows, so the row pointer taken earlier is still
    // good and its text now carries the plus.
    m_outliner->Update();
    EXPECT_EQ(Layout(), "h1 1 1 h5 5 ");
    EXPECT_NE(RowText(row, "entry_text").find(" +"), std::string::npos) << RowText(row, "entry_text");
    const std::string tip = row->GetTooltip(row->GetWindow()->FindChild("info_text")).GetTitle();
    EXPECT_NE(tip.find("Horse: "), std::string::npos) << tip;
    // Its click opens the military view.
    m_idler->CreateTabViews();
    // The tab views have just been made because the click opens one of them.
    realmviewtest::CClickAccess::Click(viewelements::Clickable(row->GetWindow(), "outliner_standard"));
    EXPECT_EQ(m_idler->GetCurrentViewIndex(), CGameIdler::VIEW_MILITARY);
    SetWorldRetinueManager(nullptr);
    m_outliner->Update();
    EXPECT_EQ(Layout(), "h1 1 1 ") << "no orders without the manager";
}

TEST_F(OutlinerTest, PlayerRowsFollowTheHostsPlayersInMultiplayerOnly) {
    Settings().GetOutlinerToggles()[8] = false;
    CCharacter* ally = AddCharacter(8, "Ieyasu");
    // Only the addresses matter: they tell the two players apart, so that both may hold 0.
    const int first = 0, second = 0;
    m_host.players = {{&first, "anna", 1, m_lord}, {&second, "bert", 2, ally}};
    m_outliner->Build();
    m_outliner->Open();
    m_outliner->Update();
    EXPECT_EQ(Layout(), "h1 1 1 ") << "a single-player game lists no players";

    CGameIdler multiplayer(m_host, m_clock, true);
    multiplayer.SetGui(m_gui.get());
    multiplayer.CreateTabViews();
    COutliner outliner(multiplayer);
    outliner.Build();
    outliner.Open();
    outliner.Update();
    // Three lines for the demesne, then the header of category 10 and its two players.
    ASSERT_EQ(outliner.GetListed().size(), 6u);
    const COutlinerEntry* bert = outliner.GetListed().back();
    EXPECT_EQ(bert->GetCategory(), 10);
    EXPECT_EQ(RowText(bert, "entry_text"), "bert");
    EXPECT_EQ(RowText(bert, "info_text"), ally->GetFullName());
    // The rows follow the host's list at the next update, so the pointer to the last row is not
    // used after this.
    m_host.players.pop_back();
    outliner.Update();
    EXPECT_EQ(outliner.GetListed().size(), 5u);
    // A player's row centres on his first province: the lord's seat.
    realmviewtest::CClickAccess::Click(
        viewelements::Clickable(outliner.GetListed().back()->GetWindow(), "outliner_standard"));
    // The seat was added to the demesne first, so province 3 is the one centred on. The
    // multiplayer idler reports to the same host, which is why the record is found here.
    EXPECT_EQ(m_host.centred, (std::vector<int32_t>{3}));
}

}  // namespace
