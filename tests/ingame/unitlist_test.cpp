// The unit list of a selection of several armies: shown with its text while two or more are selected,
// its merge and reorganise buttons enabled as the armies may merge, and the merge button posting
// merge_units with the armies of the selection.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/objectref.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/windowbutton.h"
#include "source/characters/demesne.h"
#include "source/map/province.h"
#include "source/military/army.h"
#include "source/military/subunit.h"
#include "source/military/unitcommands.h"
#include "tests/ingame/realmviewfixture.h"
#include "tests/support/testworldservices.h"

namespace {

// Checks the panel the in-game screen shows for several selected armies, using a small GUI script
// with one window, its text box and three buttons. The fixture builds the screen from that script,
// makes a lord the player and creates the HUD panels. Tests of the panel then make armies, select
// them and call UpdateSelectionPanels before they read the window or click in it. The merge test
// goes on to the command that the click posts. The screen's static helpers for counting men and
// choosing the armies to merge are also called directly, without a selection.
const char* const kGui = R"(guitypes = {
    windowType = {
        name = "multi_unitpanel"
        size = { x = 300 y = 72 }
        instantTextBoxType = { name = "desc" position = { x = 0 y = 0 } font = "vera_20" maxWidth = 280 maxHeight = 20 }
        guiButtonType = { name = "disbandbutton" position = { x = 0 y = 30 } spriteType = "GFX_panel" }
        guiButtonType = { name = "mergebutton" position = { x = 60 y = 30 } spriteType = "GFX_panel" }
        guiButtonType = { name = "reorganizebutton" position = { x = 120 y = 30 } spriteType = "GFX_panel" }
    }
})";

class UnitListTest : public realmviewtest::RealmViewTest {
protected:
    // The order matters: the script and the player are in place before CreateHudPanels makes the
    // panels from them. The text table supplies the word "Armies" that the text test expects in "2
    // Armies / 1000".
    void SetUp() override {
        RealmViewTest::SetUp();
        gametest::UseEnglishTexts("ARMIES;Armies;x\n");
        MakeScreen(kGui);
        m_lord = AddCharacter(1, "Nobunaga");
        m_host.player = m_lord;
        m_localPlayer = std::make_unique<CTestLocalPlayer>(CurrentWorld().GetServices(), m_lord);
        m_idler->CreateHudPanels();
    }
    // The selection, the demesne and the province each refer to the armies by pointer, so an army
    // leaves all three before it is deleted; otherwise they would keep dangling pointers.
    // RemoveUnit still needs the lord, so the base teardown comes last.
    void TearDown() override {
        m_idler->ClearSelection();
        for (CArmy* army : m_armies) {
            m_lord->GetDemesne().RemoveUnit(army);
            army->SetLocation(nullptr);
            delete army;
        }
        m_localPlayer.reset();
        m_idler.reset();
        RealmViewTest::TearDown();
    }
    // An army of the lord in the province, of one regiment of the strength (regiments, fixed point).
    CArmy* Army(uint32_t id, CProvince* where, CFixedPoint strength) {
        // From the push_back below, m_armies answers for this army: TearDown deletes it, so a test
        // must not.
        auto* army = new CArmy();
        army->SetId(CId(ID_TYPE_UNIT, id));
        army->SetName("Army " + std::to_string(id));
        army->SetOwner(m_lord);
        m_lord->GetDemesne().AddUnit(army);
        army->SetLocation(where);
        auto* regiment = new CSubUnit();
        // The regiment reuses the army's number; the type in the CId keeps the two ids apart.
        regiment->SetId(CId(ID_TYPE_REGIMENT, id));
        regiment->SetOwner(m_lord);
        regiment->SetStrength(strength);
        army->AddSubUnit(regiment);
        m_armies.push_back(army);
        return army;
    }
    bool Enabled(const char* name) const {
        // Needs the panels created and a button name that stands in kGui, since both lookups are
        // dereferenced at once.
        return !m_idler->GetUnitListWindow()->GetButton(name)->IsDisabled();
    }

    // Two provinces, so that armies can stand together in one or apart in both.
    CProvince m_field{4};
    CProvince m_pass{6};
    CCharacter* m_lord = nullptr;
    std::vector<CArmy*> m_armies;
    std::unique_ptr<CTestLocalPlayer> m_localPlayer;
};

TEST_F(UnitListTest, TheButtonsFollowWhetherTheSelectedArmiesMayMerge) {
    CArmy* first = Army(11, &m_field, CFixedPoint(1));
    CArmy* second = Army(12, &m_field, CFixedPoint(2));
    CArmy* away = Army(13, &m_pass, CFixedPoint(1));
    CArmy* third = Army(14, &m_field, CFixedPoint(1));
    CFixedWindow* window = m_idler->GetUnitListWindow();
    ASSERT_NE(window, nullptr);
    const struct {
        const char* what;
        std::vector<CArmy*> selected;
        bool shown, merge, reorganize;
    } cases[] = {
        {"one army", {first}, false, false, false},
        {"two together", {first, second}, true, true, true},
        {"three together: no reorganising", {first, second, third}, true, true, false},
        {"two apart", {first, away}, true, false, false},
    };
    for (const auto& c : cases) {
        // Clearing and updating first puts the panel back to the state of an empty selection, so
        // no case passes on what the case before it left shown or enabled.
        m_idler->ClearSelection();
        m_idler->UpdateSelectionPanels();
        for (CArmy* army : c.selected) m_idler->Select(army);
        // Makes sure every army was really selected; otherwise a hidden panel or a disabled button
        // could come from a smaller selection than the case names.
        ASSERT_EQ(m_idler->GetSelectionCount(), static_cast<int32_t>(c.selected.size())) << c.what;
        m_idler->UpdateSelectionPanels();
        EXPECT_EQ(window->IsShown(), c.shown) << c.what;
        if (!c.shown) continue;
        EXPECT_EQ(Enabled("mergebutton"), c.merge) << c.what;
        EXPECT_EQ(Enabled("reorganizebutton"), c.reorganize) << c.what;
    }
}

TEST_F(UnitListTest, TheTextCountsTheArmiesAndTheirMenWhenTheListOpens) {
    m_idler->Select(Army(11, &m_field, CFixedPoint(1)));
    m_idler->Select(Army(12, &m_field, CFixedPoint::FromRaw(600)));
    m_idler->UpdateSelectionPanels();
    // Whole regiments count: one at six tenths counts none.
    EXPECT_EQ(m_idler->GetUnitListWindow()->GetInstantTextBox("desc")->GetText(), "2 Armies / 1000");
}

TEST_F(UnitListTest, TheMenOfAGreatHostAreCountedPastTwoBillion) {
    // The raw scale is 1000 to one regiment and a whole regiment counts 1000 men. In the second
    // case raw 1500 is cut to one regiment and raw 999 to none, giving 1000; adding first would
    // make 2499, two regiments and 2000 men.
    const struct {
        std::vector<CFixedPoint> strengths;
        int64_t men;
    } cases[] = {
        {{}, 0},
        {{CFixedPoint::FromRaw(1500), CFixedPoint::FromRaw(999)}, 1000},
        // Three hosts of a million regiments: three billion men, past what 32 bits hold.
        {{CFixedPoint(1000000), CFixedPoint(1000000), CFixedPoint(1000000)}, 3000000000LL},
    };
    for (const auto& c : cases) EXPECT_EQ(CGameIdler::CountMen(c.strengths), c.men) << c.men;
}

TEST_F(UnitListTest, TheMergeButtonPostsTheSelectedArmiesFirstOneFirst) {
    CArmy* first = Army(11, &m_field, CFixedPoint(1));
    CArmy* second = Army(12, &m_field, CFixedPoint(1));
    m_idler->Select(first);
    m_idler->Select(second);
    m_idler->UpdateSelectionPanels();
    realmviewtest::CClickAccess::Click(m_idler->GetUnitListWindow()->GetButton("mergebutton"));
    const std::vector<CMergeUnitsCommand*> merges = Posted<CMergeUnitsCommand>();
    // Stops the test here if nothing was posted, as the next line reads the first command.
    ASSERT_EQ(merges.size(), 1u);
    const std::vector<CUnit*> armies = merges[0]->GetArmies();
    EXPECT_EQ(armies, (std::vector<CUnit*>{first, second}));

    // The placeholder army never joins the list; nothing valid to merge posts nothing.
    EXPECT_EQ(CGameIdler::ChooseMergeList({CUnit::GetPlaceholderUnit(), second, first}),
              (std::vector<CUnit*>{second, first}));
    // With nothing selected the handler is called directly. The count of 1 is the command from the
    // earlier click, still among the posted ones.
    m_idler->ClearSelection();
    m_idler->OnMergeButton();
    EXPECT_EQ(Posted<CMergeUnitsCommand>().size(), 1u);
}

}  // namespace
