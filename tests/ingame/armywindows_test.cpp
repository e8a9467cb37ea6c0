// The army window, the reorganisation window and the disband questions: regiment groups by origin,
// the panel's figures, buttons and renaming, transfers, and the forecast of returning levy men.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/gui/editbox.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/windowbutton.h"
#include "source/characters/character.h"
#include "source/ingame/combatview.h"
#include "source/ingame/disbanddialogs.h"
#include "source/ingame/gameinputhost.h"
#include "source/ingame/regimentgroup.h"
#include "source/ingame/reorgwindow.h"
#include "source/ingame/siegeview.h"
#include "source/ingame/unitview.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/military/army.h"
#include "source/military/battleside.h"
#include "source/military/combat.h"
#include "source/military/diplomaticrelation.h"
#include "source/military/landbattle.h"
#include "source/military/retinuecommands.h"
#include "source/military/settlementlevy.h"
#include "source/military/siege.h"
#include "source/military/subunit.h"
#include "source/military/subunittypedatabase.h"
#include "source/military/unitcommands.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "source/titles/titlerelations.h"
#include "tests/ingame/realmviewfixture.h"
#include "tests/map/mapfolder.h"

namespace {

// Builds armies, battles and sieges on a small map drawn for the purpose, opens the windows on
// them, and checks the figures they show and the commands they post. The layout text here supplies
// the element names the windows look up and the positions that some expectations are added up
// from. The fixture holds the map, the regiment types and the armies. A test changes that state,
// calls an update to stand for a frame, then reads the window or the host's posted commands.
// Posting runs nothing: where a command's effect is needed, the test executes it itself.
const char* const kGui = R"(guitypes = {
    positionType = { name = "unitlist_start" position = { x = 10 y = 100 } }
    positionType = { name = "unitlist_offset" position = { x = 0 y = 120 } }
    positionType = { name = "reorg_offset" position = { x = 0 y = 300 } }
    windowType = {
        name = "unitpanel"
        size = { x = 320 y = 118 }
        editBoxType = { name = "unitname" position = { x = 64 y = 6 } size = { x = 220 y = 24 } borderSize = { x = 4 y = 4 } }
        guiButtonType = { name = "remove_unit_from_selection_button" position = { x = 292 y = 8 } spriteType = "GFX_panel" }
        iconType = { name = "unit_leader_portrait" position = { x = 6 y = 6 } spriteType = "GFX_panel" }
        instantTextBoxType = { name = "unitleader" position = { x = 64 y = 34 } maxWidth = 240 maxHeight = 18 }
        instantTextBoxType = { name = "unitstrength" position = { x = 84 y = 56 } maxWidth = 60 maxHeight = 18 }
        instantTextBoxType = { name = "unitattrition" position = { x = 150 y = 56 } maxWidth = 50 maxHeight = 18 }
        instantTextBoxType = { name = "subunit_amount" position = { x = 206 y = 56 } maxWidth = 30 maxHeight = 18 }
        iconType = { name = "unit_morale" position = { x = 240 y = 61 } spriteType = "GFX_panel" }
        guiButtonType = { name = "location_button" position = { x = 6 y = 62 } spriteType = "GFX_panel" }
        instantTextBoxType = { name = "unitlocation" position = { x = 64 y = 76 } maxWidth = 250 maxHeight = 18 }
        guiButtonType = { name = "disbandbutton" position = { x = 6 y = 92 } spriteType = "GFX_panel" }
        guiButtonType = { name = "disbandbutton_levy" position = { x = 112 y = 92 } spriteType = "GFX_panel" }
        guiButtonType = { name = "newunitbutton" position = { x = 218 y = 92 } spriteType = "GFX_panel" }
    }
    windowType = {
        name = "single_unitpanel"
        size = { x = 300 y = 240 }
        listBoxType = { name = "subunitlist" position = { x = 6 y = 6 } size = { x = 288 y = 228 } spacing = 0 }
    }
    windowType = {
        name = "subunit_entry"
        size = { x = 272 y = 56 }
        iconType = { name = "subunit_portrait" position = { x = 2 y = 2 } spriteType = "GFX_panel" }
        instantTextBoxType = { name = "subunit_name" position = { x = 44 y = 4 } maxWidth = 220 maxHeight = 18 }
        instantTextBoxType = { name = "subunit_amount_inf" position = { x = 62 y = 28 } maxWidth = 40 maxHeight = 18 }
        instantTextBoxType = { name = "subunit_amount_cav" position = { x = 122 y = 28 } maxWidth = 40 maxHeight = 18 }
        instantTextBoxType = { name = "subunit_amount_arq" position = { x = 182 y = 28 } maxWidth = 40 maxHeight = 18 }
        iconType = { name = "subunit_morale" position = { x = 44 y = 48 } spriteType = "GFX_panel" }
    }
    windowType = {
        name = "reorg_window"
        size = { x = 620 y = 296 }
        listBoxType = { name = "left_list" position = { x = 6 y = 6 } size = { x = 300 y = 284 } spacing = 0 }
        listBoxType = { name = "right_list" position = { x = 314 y = 6 } size = { x = 300 y = 284 } spacing = 0 }
    }
    windowType = {
        name = "reorg_entry"
        size = { x = 284 y = 56 }
        instantTextBoxType = { name = "subunit_name" position = { x = 44 y = 4 } maxWidth = 200 maxHeight = 18 }
        guiButtonType = { name = "transferbutton" position = { x = 252 y = 14 } spriteType = "GFX_panel" }
    }
    windowType = {
        name = "reorg_entry_right"
        size = { x = 284 y = 56 }
        instantTextBoxType = { name = "subunit_name" position = { x = 78 y = 4 } maxWidth = 200 maxHeight = 18 }
        guiButtonType = { name = "transferbutton" position = { x = 4 y = 14 } spriteType = "GFX_panel" }
    }
    positionType = { name = "counter_start" position = { x = 10 y = 100 } }
    positionType = { name = "counter_offset" position = { x = 8 y = 10 } }
    positionType = { name = "counter_start2" position = { x = 10 y = 100 } }
    positionType = { name = "counter_offset2" position = { x = 8 y = 10 } }
    positionType = { name = "modifier_start" position = { x = 20 y = 200 } }
    positionType = { name = "modifier_offset" position = { x = 40 y = 0 } }
    iconType = { name = "counter" spriteType = "GFX_panel" }
    windowType = {
        name = "combat_modifier"
        size = { x = 40 y = 20 }
        iconType = { name = "modifier_icon" position = { x = 0 y = 0 } spriteType = "GFX_panel" }
        instantTextBoxType = { name = "modifier_value" position = { x = 20 y = 0 } maxWidth = 20 maxHeight = 18 }
    }
    windowType = {
        name = "combat"
        size = { x = 600 y = 300 }
        windowType = {
            name = "attacker"
            position = { x = 0 y = 0 }
            size = { x = 300 y = 300 }
            instantTextBoxType = { name = "leader_name" position = { x = 60 y = 4 } maxWidth = 200 maxHeight = 18 }
            iconType = { name = "morale" position = { x = 60 y = 30 } spriteType = "GFX_panel" }
            instantTextBoxType = { name = "unit_type_2_value" position = { x = 60 y = 50 } maxWidth = 60 maxHeight = 18 }
        }
        windowType = {
            name = "defender"
            position = { x = 300 y = 0 }
            size = { x = 300 y = 300 }
            instantTextBoxType = { name = "leader_name" position = { x = 60 y = 4 } maxWidth = 200 maxHeight = 18 }
            iconType = { name = "morale" position = { x = 60 y = 30 } spriteType = "GFX_panel" }
            instantTextBoxType = { name = "unit_type_2_value" position = { x = 60 y = 50 } maxWidth = 60 maxHeight = 18 }
        }
        iconType = { name = "combat_may_retreat" position = { x = 280 y = 10 } spriteType = "GFX_panel" }
        instantTextBoxType = { name = "phase_name" position = { x = 250 y = 30 } maxWidth = 100 maxHeight = 18 }
        guiButtonType = { name = "closebutton" position = { x = 580 y = 0 } spriteType = "GFX_panel" }
    }
    windowType = {
        name = "siege"
        size = { x = 460 y = 300 }
        guiButtonType = { name = "assault_button" position = { x = 10 y = 260 } spriteType = "GFX_panel" }
        guiButtonType = { name = "closebutton" position = { x = 440 y = 0 } spriteType = "GFX_panel" }
        guiButtonType = { name = "attacker_portrait" position = { x = 10 y = 10 } spriteType = "GFX_panel" }
        guiButtonType = { name = "defender_portrait" position = { x = 400 y = 10 } spriteType = "GFX_panel" }
        iconType = { name = "siege_controller_icon" position = { x = 220 y = 10 } spriteType = "GFX_panel" }
        iconType = { name = "unit_type_1" position = { x = 10 y = 100 } spriteType = "GFX_panel" }
        instantTextBoxType = { name = "attacker_morale_text" position = { x = 10 y = 80 } maxWidth = 80 maxHeight = 18 }
        instantTextBoxType = { name = "attacker_unit1_value" position = { x = 30 y = 100 } maxWidth = 60 maxHeight = 18 }
        instantTextBoxType = { name = "wall_size" position = { x = 220 y = 60 } maxWidth = 40 maxHeight = 18 }
        instantTextBoxType = { name = "garrison_value" position = { x = 300 y = 100 } maxWidth = 60 maxHeight = 18 }
        instantTextBoxType = { name = "defender_status" position = { x = 220 y = 200 } maxWidth = 200 maxHeight = 40 }
    }
    vx3dialogtype = {
        name = "DefaultConfirm"
        size = { x = 300 y = 120 }
        instantTextBoxType = { name = "Title" position = { x = 20 y = 4 } maxWidth = 260 maxHeight = 16 }
        instantTextBoxType = { name = "Description" position = { x = 4 y = 24 } maxWidth = 290 maxHeight = 60 }
        guiButtonType = { name = "AgreeButton" spriteType = "GFX_panel" position = { x = 10 y = 90 } }
        guiButtonType = { name = "DeclineButton" spriteType = "GFX_panel" position = { x = 200 y = 90 } }
    }
})";

// Common ground for the window tests: it swaps in its own regiment size and regiment types, and
// takes both out again in TearDown, because they are global and would leak into other tests. The
// disband tests derive from it and add county titles and levy pools.
class ArmyWindowsTest : public realmviewtest::RealmViewTest {
protected:
    // The order matters: the regiment types must be loaded before Regiment looks one up, and the
    // map must be loaded before its provinces can be fetched and handed to the services.
    void SetUp() override {
        RealmViewTest::SetUp();
        m_regimentSize = NDefines::NMilitary::REGIMENT_SIZE;
        // A regiment of 1000 men makes one thousandth of strength one man, so a raw strength of
        // 500 reads as 500 men in the expectations.
        NDefines::NMilitary::REGIMENT_SIZE = 1000;
        CSubUnitTypeDatabase::GetInstance()->Load(*TextParser(
            "foot = { type = infantry }\nhorse = { type = cavalry }\nguns = { type = artillery }\n"));
        // Each entry is a key, its text and a closing x. The texts with $...$ places are filled by
        // the windows, and CONFIRM_DISBAND_DESC takes in the whole of DISBANDDESC, which has
        // places of its own.
        gametest::UseEnglishTexts(
            "LEVY_OF;Levy of;x\nRETINUE_OF;Retinue of $NAME$;x\nNO_LEADER;No leader;x\nLEVY;Levy;x\n"
            "RETINUE;Retinue;x\nOWNED_BY;owned by;x\nINFANTRY;Infantry;x\nCAVALRY;Cavalry;x\n"
            "ARQUEBUSIERS;Arquebusiers;x\nFRIENDLY_TERRITORY;friendly;x\nNEUTRAL_TERRITORY;neutral;x\n"
            "HOSTILE_TERRITORY;hostile;x\nDISBANDDESC;$LEVYNUM$ raised, $NUM$ back from $TYPE$;x\n"
            "CONFIRM_DISBAND_DESC;$ORIGNUM$ men. $DISBANDDESC$;x\nCONFIRM_DISBAND_LEVY_DESC;$DISBANDDESC$;x\n"
            "TRANSFER_SUB;Transfer;x\nTRANSFER_SUB_DRO;Move them;x\nHAVE_UNITS_IN_SIEGE;Besieging;x\n");
        MakeScreen(kGui);
        m_lord = AddCharacter(1, "Nobunaga");
        AddClan("c_oda", m_lord);
        m_host.player = m_lord;
        // The player is set twice: once in the host that the screen asks, here in the state's
        // services. TearDown clears this second pointer before the base fixture is taken down.
        m_state->GetServices().m_localPlayer = m_lord;
        // Provinces 1..9 in a row: the army's home 3, another 5, and 9 where it may stand.
        m_folder = std::make_unique<maptest::CMapFolder>("armywindows");
        // One character stands for one province, so the string gives nine provinces side by side.
        // The ids 3, 5 and 9 fetched below come from these digits.
        m_folder->DrawProvinces({"123456789"}, 10);
        m_folder->SetCounts(10, 10);
        m_map.reset(m_folder->Load());
        SetLogSink(new CLineSink(&m_log));
        m_home = m_map->GetProvince(3);
        m_other = m_map->GetProvince(5);
        m_where = m_map->GetProvince(9);
        m_state->GetServices().SetProvinces(m_map->GetProvinces());
        m_home->SetName("Owari");
        m_other->SetName("Mino");
    }
    // Takes things down from the users to the used: first the screen with its panels, then the
    // armies, then the types their regiments refer to, and last the map the armies stood on.
    void TearDown() override {
        m_idler.reset();
        for (auto& army : m_armies) {
            // An entry is null when Drop has deleted its army. Leaving the province here, while
            // the map still exists, keeps the province from being left with an army that is
            // deleted on the next step.
            if (army) army->SetLocation(nullptr);
        }
        m_armies.clear();
        CSubUnitTypeDatabase::Destroy();
        // Also undoes the sizes the men-count test sets in its loop, since the value saved in
        // SetUp is the one from before the fixture changed it.
        NDefines::NMilitary::REGIMENT_SIZE = m_regimentSize;
        m_state->GetServices().m_localPlayer = nullptr;
        m_map.reset();
        CMap::SetCurrent(nullptr);
        m_folder.reset();
        RealmViewTest::TearDown();
    }
    // A regiment of the owner's of the type; a home makes it a levy regiment.
    CSubUnit* Regiment(const char* type, CCharacter* owner, CProvince* home = nullptr,
                       int32_t strength = 1000, int32_t morale = 1000) {
        // The result is a bare owning pointer. Most tests hand it to an army; one that keeps it
        // out of an army has to delete it, as the men-count test does with a unique_ptr.
        auto* regiment = new CSubUnit(CSubUnitTypeDatabase::GetInstance()->FindType(type));
        // The counter is raised before use, so ids start at 1 and no two regiments of a test share
        // one. The windows and commands compare regiments by these ids.
        regiment->SetId(CId(ID_TYPE_REGIMENT, ++m_regimentNumber));
        regiment->SetOwner(owner);
        regiment->SetHolder(owner);
        regiment->SetHome(home);
        // Strength and morale are given as raw thousandths: the default 1000 is 1.000, a full
        // regiment. For morale the same 1000 is only half, because the lord's land morale is
        // 2.000.
        regiment->SetStrength(CFixedPoint::FromRaw(strength));
        regiment->SetMorale(CFixedPoint::FromRaw(morale));
        return regiment;
    }
    // Makes an army that m_armies owns and returns a plain pointer to it. The pointer stays good
    // when the vector grows, since only the unique_ptr moves and not the army; it ends with Drop
    // or TearDown.
    CUnit* Army(CCharacter* owner, CProvince* location, const std::vector<CSubUnit*>& regiments) {
        auto army = std::make_unique<CArmy>();
        army->SetId(CId(ID_TYPE_UNIT, ++m_armyNumber));
        // The first army of a test is therefore called "Army 1", which the renaming test relies on
        // for its case of a name typed unchanged.
        army->SetName("Army " + std::to_string(m_armyNumber));
        army->SetOwner(owner);
        army->SetLocation(location);
        for (CSubUnit* regiment : regiments) army->AddSubUnit(regiment);
        m_armies.push_back(std::move(army));
        return m_armies.back().get();
    }
    // Deletes one army in the middle of a test, as when it is disbanded or beaten. The slot stays
    // in the vector as null, so the loops over m_armies must test for it. The caller's own pointer
    // dangles afterwards and must not be followed.
    void Drop(CUnit* army) {
        for (auto& held : m_armies) {
            if (held.get() == army) {
                held->SetLocation(nullptr);
                held.reset();
            }
        }
    }
    // A missing window or text box gives "<missing>" and not an empty string, so an expectation of
    // an empty text cannot pass just because the element was not found.
    static std::string Text(const CFixedWindow* window, const char* name) {
        const CInstantTextBox* box = window ? window->GetInstantTextBox(name) : nullptr;
        return box ? box->GetText() : std::string("<missing>");
    }
    // Returns null for a missing window or button. The tests that call through the result at once
    // would crash on a wrong element name, so the name has to match the layout above.
    static CWindowButton* ButtonOf(const CFixedWindow* window, const char* name) {
        return window ? window->GetButton(name) : nullptr;
    }

    CCharacter* m_lord = nullptr;
    // The map is loaded from this folder, so it is set up before m_map and removed after it.
    std::unique_ptr<maptest::CMapFolder> m_folder;
    std::unique_ptr<CMap> m_map;
    CProvince* m_home = nullptr;
    CProvince* m_other = nullptr;
    CProvince* m_where = nullptr;
    // Holds the armies made by Army. An army formed by an executed command is not in here, and the
    // test that makes one has to delete it.
    std::vector<std::unique_ptr<CUnit>> m_armies;
    uint32_t m_regimentNumber = 0;
    uint32_t m_armyNumber = 0;
    // The regiment size found before SetUp changed it, kept only for putting it back.
    int32_t m_regimentSize = 0;
};

// ---- Regiment groups ----

TEST_F(ArmyWindowsTest, GroupsGatherRegimentsByOriginInOriginOrder) {
    CCharacter* vassal = AddCharacter(2, "Katsuie");
    // In the army's order: a retinue, a levy of province 5, the lord's second retinue regiment, a levy of
    // province 3 and another of province 5, and a vassal's retinue.
    CUnit* army = Army(
        m_lord, m_home,
        {Regiment("foot", m_lord), Regiment("foot", m_lord, m_other), Regiment("horse", m_lord),
         Regiment("horse", m_lord, m_home), Regiment("horse", m_lord, m_other), Regiment("foot", vassal)});
    // Six regiments fall into four groups: levies of provinces 3 and 5, then the retinues of
    // characters 1 and 2. A levy is grouped by its home and a retinue by its holder.
    const std::vector<std::vector<CSubUnit*>> groups = GroupRegimentsByOrigin(*army);
    ASSERT_EQ(groups.size(), 4u);
    // Levies before retinues, each by its origin's id; the regiments of a group in the army's order.
    std::vector<CSubUnit*> regiments;
    // Copies the army's list into a vector so that the expectations can name regiments by their
    // place in the army, counted from 0.
    for (CSubUnit* regiment : army->GetRegiments()) regiments.push_back(regiment);
    // The levy of province 3 stands fourth in the army but comes first here, because levies are
    // ordered by province id and 3 is below 5.
    EXPECT_EQ(groups[0], (std::vector<CSubUnit*>{regiments[3]}));
    EXPECT_EQ(groups[1], (std::vector<CSubUnit*>{regiments[1], regiments[4]}));
    // The lord's retinues, at places 0 and 2, come before the vassal's because his character id is
    // 1 and the vassal's is 2.
    EXPECT_EQ(groups[2], (std::vector<CSubUnit*>{regiments[0], regiments[2]}));
    EXPECT_EQ(groups[3], (std::vector<CSubUnit*>{regiments[5]}));

    CRegimentGroup levy;
    for (CSubUnit* regiment : groups[1]) levy.Add(regiment);
    // Adds a regiment the group has already. The count stays at 2 and the foot at 1000 men, so a
    // repeated Add neither lists nor counts it twice.
    levy.Add(groups[1][0]);
    EXPECT_EQ(levy.GetReferenceCount(), 2);
    EXPECT_EQ(levy.GetName(), "Levy of Mino");
    EXPECT_EQ(levy.GetKind(), CRegimentGroup::KIND_LEVY);
    // The index picks the kind of troops: 0 is foot, 1 horse and 2 guns. The group has one full
    // regiment of each of the first two and no guns.
    EXPECT_EQ(levy.GetMen(0), 1000);
    EXPECT_EQ(levy.GetMen(1), 1000);
    EXPECT_EQ(levy.GetMen(2), 0);
    CRegimentGroup retinue;
    retinue.Add(groups[2][0]);
    EXPECT_EQ(retinue.GetName(), "Retinue of Nobunaga");
    EXPECT_EQ(retinue.GetTooltip("subunit_name").GetTitle(), "Retinue owned by \xA7YNobunaga\xA7W");
    EXPECT_EQ(retinue.GetTooltip("subunit_amount_cav").GetTitle(), "Cavalry");
    EXPECT_TRUE(retinue.GetTooltip("subunit_morale").IsEmpty());
    EXPECT_EQ(CRegimentGroup().GetKind(), CRegimentGroup::KIND_EMPTY);
    // -1 marks a group with no regiments, which keeps it apart from a group whose morale really is
    // 0.
    EXPECT_EQ(CRegimentGroup().GetMoraleRatio(), -1);
}

// Men are size times strength, with a remainder below one man raised to one. At size 200 a
// strength of 0.001 is 0.2 men and shows as 1, while a strength of 0 stays 0; 0.333 of 1000 gives
// 333 exactly.
TEST_F(ArmyWindowsTest, MenCountAnyStrengthLeftAsOneMan) {
    const struct {
        int32_t size;
        int32_t strength;
        int32_t men;
    } cases[] = {
        {1000, 1000, 1000}, {1000, 4, 4}, {1000, 1, 1}, {200, 1, 1}, {200, 0, 0}, {1000, 333, 333},
    };
    for (const auto& c : cases) {
        NDefines::NMilitary::REGIMENT_SIZE = c.size;
        CRegimentGroup group;
        // The regiment is in no army, so the test owns it. It is declared after the group and so
        // destroyed before it: for a moment the group outlives a regiment it lists, which it must
        // bear.
        const std::unique_ptr<CSubUnit> regiment(Regiment("foot", m_lord, nullptr, c.strength));
        group.Add(regiment.get());
        EXPECT_EQ(group.GetMen(0), c.men) << c.size << " men at strength " << c.strength;
    }
}

TEST_F(ArmyWindowsTest, MoraleIsTakenOverTheRegimentsThatStillExist) {
    // The lord's land morale is 2.000: a regiment at 2.000 or more counts as full.
    CUnit* army =
        Army(m_lord, m_home,
             {Regiment("foot", m_lord, nullptr, 1000, 1000), Regiment("foot", m_lord, nullptr, 1000, 3000)});
    CRegimentGroup group;
    for (CSubUnit* regiment : army->GetRegiments()) group.Add(regiment);
    // The first regiment has 1.000 of 2.000, which is 500 thousandths. The second has 3.000 and is
    // capped at 1000. Their mean is 750, and the frame is that figure in hundredths, 75.
    EXPECT_EQ(group.GetMoraleRatio(), 750);
    EXPECT_EQ(group.GetMoraleFrame(), 75);
    // The full regiment dies: the bar shows the one left, not half of it.
    CSubUnit* full = army->GetRegiments().GetTail()->GetValue();
    // Taking a regiment out of the army leaves it to the caller to delete. The group is told
    // nothing of either step and has to find out by itself that the regiment is gone.
    army->RemoveSubUnit(full);
    delete full;
    EXPECT_EQ(group.GetMoraleRatio(), 500);
    // The dead regiment is out of the list as well as out of the average, so code that walks
    // GetRegiments does not meet a freed pointer.
    EXPECT_EQ(group.GetRegiments().size(), 1u);
    EXPECT_EQ(group.GetMen(0), 1000);
}

// ---- The army panel ----

TEST_F(ArmyWindowsTest, ThePanelShowsTheArmyAndEnablesItsButtons) {
    // Half a regiment of foot and a full one of horse make the 1500 men expected below. One is a
    // levy and one a retinue, so both disband buttons have something to act on.
    CUnit* army = Army(m_lord, m_home, {Regiment("foot", m_lord, m_home, 500), Regiment("horse", m_lord)});
    m_idler->Select(army);
    CUnitView panel(army, *m_idler);
    const CFixedWindow* window = panel.GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetOwnerTag(), "UnitView");
    EXPECT_EQ(Text(window, "unitstrength"), "1500");
    EXPECT_EQ(Text(window, "unitleader"), "No leader");
    EXPECT_EQ(Text(window, "unitlocation"), "Owari");
    EXPECT_EQ(Text(window, "subunit_amount"), "2");
    // The name box starts with the army's own name. That is what lets the panel tell later whether
    // the player has typed a different one.
    EXPECT_EQ(panel.GetTypedName(), army->GetName());
    EXPECT_FALSE(ButtonOf(window, "newunitbutton")->IsDisabled());
    EXPECT_FALSE(ButtonOf(window, "disbandbutton")->IsDisabled());
    // Fighting: nothing may be disbanded or split.
    army->SetRetreating(true);
    panel.Update();
    EXPECT_TRUE(ButtonOf(window, "newunitbutton")->IsDisabled());
    EXPECT_TRUE(ButtonOf(window, "disbandbutton")->IsDisabled());
    EXPECT_TRUE(ButtonOf(window, "disbandbutton_levy")->IsDisabled());
    // The buttons are worked out afresh at each Update and are not latched: once the retreat ends
    // they come back without a new panel.
    army->SetRetreating(false);
    panel.Update();
    EXPECT_FALSE(ButtonOf(window, "disbandbutton_levy")->IsDisabled());
    // One regiment cannot be split.
    CSubUnit* horse = army->GetRegiments().GetTail()->GetValue();
    army->RemoveSubUnit(horse);
    delete horse;
    panel.Update();
    EXPECT_TRUE(ButtonOf(window, "newunitbutton")->IsDisabled());
    // The army goes: the panel keeps what it showed and reads nothing freed.
    Drop(army);
    panel.Update();
    EXPECT_EQ(panel.GetArmy(), nullptr);
    // 500 is what the last Update before the loss showed: the horse had been removed by then,
    // leaving the levy at half strength.
    EXPECT_EQ(Text(window, "unitstrength"), "500");
}

// The frame is morale over the land morale of 2.000 in hundredths, rounded to the nearest and
// capped at 100. So 1989 is 99.45 and gives 99, 1990 is 99.5 and gives 100, 9 is 0.45 and gives 0,
// and 10 is 0.5 and gives 1.
TEST_F(ArmyWindowsTest, TheMoraleBarIsFullWhenMoraleExceedsTheOwnersLandMorale) {
    const struct {
        int32_t morale;
        int32_t frame;
    } cases[] = {{1000, 50}, {1990, 100}, {1989, 99}, {3000, 100}, {0, 0}, {9, 0}, {10, 1}};
    for (const auto& c : cases) {
        CUnit* army = Army(m_lord, m_home, {Regiment("foot", m_lord, nullptr, 1000, c.morale)});
        EXPECT_EQ(CUnitView::MoraleFrame(*army), c.frame) << c.morale;
    }
}

TEST_F(ArmyWindowsTest, ANameIsPostedTrimmedOnReturnOrWhenThePanelGoes) {
    // This must be the first army made in the test, as the third case types its name, "Army 1", to
    // show that an unchanged name posts nothing.
    CUnit* army = Army(m_lord, m_home, {Regiment("foot", m_lord)});
    const struct {
        const char* typed;
        const char* posted;  // null: nothing
    } cases[] = {
        {"  Red Banners \t", "Red Banners"},
        {"   ", nullptr},
        {"Army 1", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        m_host.posted.clear();
        // Each case has a panel of its own, so text typed in one case cannot be taken up by the
        // next. The commands are counted before the panel goes, since its destructor may post a
        // name too.
        CUnitView panel(army, *m_idler);
        CEditBox* box = panel.GetWindow()->GetEditBox("unitname");
        ASSERT_NE(box, nullptr);
        box->SetText(c.typed);
        panel.OnNameEntered();
        const auto renames = Posted<CRenameUnitCommand>();
        ASSERT_EQ(renames.size(), c.posted ? 1u : 0u);
    }
    // Typed without Return, then the panel goes with its slot: the name still counts.
    m_host.posted.clear();
    {
        // The inner block is there to destroy the panel, which is the moment under test: no Return
        // is simulated, so the one command comes from the destructor.
        CUnitView panel(army, *m_idler);
        panel.GetWindow()->GetEditBox("unitname")->SetText("Blue Banners");
    }
    EXPECT_EQ(Posted<CRenameUnitCommand>().size(), 1u);
    // A reused panel takes the other army's name: the typed one is dropped.
    m_host.posted.clear();
    CUnit* second = Army(m_lord, m_home, {Regiment("foot", m_lord)});
    {
        CUnitView panel(army, *m_idler);
        panel.GetWindow()->GetEditBox("unitname")->SetText("Lost");
        // SetArmy overwrites the box with the second army's name. When the block then ends, the
        // typed name equals the army's own, so the destructor has nothing to post for either army.
        panel.SetArmy(second);
        EXPECT_EQ(panel.GetTypedName(), second->GetName());
    }
    EXPECT_TRUE(Posted<CRenameUnitCommand>().empty());
}

TEST_F(ArmyWindowsTest, NoNameIsPostedWhenTheScreenShutsDown) {
    CUnit* army = Army(m_lord, m_home, {Regiment("foot", m_lord), Regiment("foot", m_lord)});
    m_idler->Select(army);
    // The panel here is made by the screen and not by the test, so that it is the screen's
    // shutdown which destroys it.
    m_idler->UpdateArmyWindows();
    ASSERT_EQ(m_idler->GetArmyPanels().size(), 1u);
    m_idler->GetArmyPanels()[0]->GetWindow()->GetEditBox("unitname")->SetText("Typed at the end");
    // Destroys the screen with its panel still holding a typed name. Elsewhere the loss of a panel
    // posts that name; during shutdown it must not.
    m_idler.reset();
    EXPECT_TRUE(Posted<CRenameUnitCommand>().empty());
}

TEST_F(ArmyWindowsTest, ANewArmyIsFormedThenSelectedBesideTheOldInTheReorganisationWindow) {
    CUnit* army = Army(m_lord, m_home, {Regiment("foot", m_lord, m_home), Regiment("horse", m_lord)});
    m_idler->Select(army);
    m_idler->UpdateArmyWindows();
    ASSERT_EQ(m_idler->GetArmyPanels().size(), 1u);
    CUnitView& panel = *m_idler->GetArmyPanels()[0];
    // Posts the creation and returns at once. No army exists until the command is executed, so the
    // panel has to wait for an id.
    panel.OnNewArmy(nullptr);
    const auto created = Posted<CCreateUnitCommand>();
    ASSERT_EQ(created.size(), 1u);
    // The command forms the army; the screen hands its id to the panels.
    created[0]->Execute();
    // The command does not return the army it made. The test finds it in the lord's demesne as the
    // one unit that is not the old army.
    CUnit* formed = nullptr;
    for (CUnit* candidate : m_lord->GetDemesne().GetUnits()) {
        if (candidate != army) formed = candidate;
    }
    ASSERT_NE(formed, nullptr);
    // Executing the command has already given the panel the new army's id. Selecting it and
    // opening the window wait for the next UpdateArmyWindows, which also clears the pending id.
    EXPECT_EQ(panel.GetPendingArmy(), formed->GetId());
    // While it is pending the button posts nothing more.
    panel.OnNewArmy(nullptr);
    EXPECT_EQ(Posted<CCreateUnitCommand>().size(), 1u);
    m_idler->UpdateArmyWindows();
    EXPECT_TRUE(panel.GetPendingArmy().IsNull());
    // The order counts: the old army stays first and becomes the left side of the reorganisation
    // window, and the new one is added after it as the right side.
    EXPECT_EQ(m_idler->GetSelectedArmies(), (std::vector<CUnit*>{army, formed}));
    ASSERT_TRUE(m_idler->IsReorgWindowOpen());
    CReorgWindow& reorg = *m_idler->GetReorgWindow();
    EXPECT_EQ(reorg.GetLeftArmy(), army);
    EXPECT_EQ(reorg.GetRightArmy(), formed);
    // The new army starts with no regiments, so the old one still has its levy group and its
    // retinue group on the left, and the right list is empty.
    EXPECT_EQ(reorg.GetEntries(false).size(), 2u);
    EXPECT_TRUE(reorg.GetEntries(true).empty());
    // Two panels, the second below the reorganisation window.
    m_idler->UpdateArmyWindows();
    ASSERT_EQ(m_idler->GetArmyPanels().size(), 2u);
    // A position is packed into 32 bits with x in the low half and y in the high half, hence the
    // mask and the shift below.
    const uint32_t first = m_idler->GetArmyPanels()[0]->GetWindow()->GetPosition();
    const uint32_t second = m_idler->GetArmyPanels()[1]->GetWindow()->GetPosition();
    EXPECT_EQ(first & 0xFFFFu, 10u);
    EXPECT_EQ(first >> 16, 100u);
    // The start at 100, one panel step of 120 and the 300 of reorg_offset put the second panel at
    // 520. Without the open window it would stand at 220, where the window now is.
    EXPECT_EQ(second >> 16, 100u + 120u + 300u);
    // Closing with the new army still empty disbands it.
    m_host.posted.clear();
    // Leaves one army selected, so the window has no pair to show. It closes at the next
    // UpdateArmyWindows and not in this call.
    m_idler->Deselect(formed);
    m_idler->UpdateArmyWindows();
    EXPECT_FALSE(m_idler->IsReorgWindowOpen());
    const auto disbands = Posted<CDisbandUnitCommand>();
    ASSERT_EQ(disbands.size(), 1u);
    EXPECT_EQ(disbands[0]->GetArmy(), formed);
    // The disband command was only posted, so the army still exists. It is not in m_armies, and
    // the test must take it off its province and out of the demesne before deleting it.
    formed->SetLocation(nullptr);
    m_lord->GetDemesne().RemoveUnit(formed);
    delete formed;
}

TEST_F(ArmyWindowsTest, TheRegimentListRebuildsWhenTheArmyGainsARegiment) {
    CUnit* army = Army(m_lord, m_home, {Regiment("foot", m_lord, m_home), Regiment("foot", m_lord, m_home)});
    m_idler->Select(army);
    m_idler->UpdateArmyWindows();
    CSingleUnitPanel* list = m_idler->GetSingleUnitPanel();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->IsShown());
    // Two regiments but one entry: both are levies of the same province, and the list has a row
    // for each group and not for each regiment.
    ASSERT_EQ(list->GetEntries().size(), 1u);
    // Rebuilding destroys and remakes the rows. The count is noted so that a frame without a
    // change can be shown to leave them alone, and a changed army to rebuild them just once.
    const int32_t rebuilds = list->GetRebuildCount();
    m_idler->UpdateArmyWindows();
    EXPECT_EQ(list->GetRebuildCount(), rebuilds);
    army->AddSubUnit(Regiment("horse", m_lord));
    m_idler->UpdateArmyWindows();
    EXPECT_EQ(list->GetRebuildCount(), rebuilds + 1);
    EXPECT_EQ(list->GetEntries().size(), 2u);
    EXPECT_EQ(Text(list->GetEntries()[0]->GetWindow(), "subunit_name"), "Levy of Owari");
    // The new horse belongs to the lord's retinue, and retinues are listed after levies, so its
    // row is the second.
    EXPECT_EQ(Text(list->GetEntries()[1]->GetWindow(), "subunit_amount_cav"), "1000");
    // A second army selected: the list goes, two panels stand.
    CUnit* other = Army(m_lord, m_home, {Regiment("foot", m_lord)});
    m_idler->Select(other);
    m_idler->UpdateArmyWindows();
    // The regiment list belongs to a selection of one army. The object itself stays, and the
    // pointer fetched earlier can still be asked whether it is shown.
    EXPECT_FALSE(list->IsShown());
    EXPECT_EQ(m_idler->GetArmyPanels().size(), 2u);
    m_idler->ClearSelection();
}

TEST_F(ArmyWindowsTest, AnArmyDestroyedWhileSelectedLeavesTheSelectionAndItsPanel) {
    CUnit* army = Army(m_lord, m_home, {Regiment("foot", m_lord), Regiment("foot", m_lord)});
    CUnit* other = Army(m_lord, m_home, {Regiment("foot", m_lord)});
    m_idler->Select(army);
    m_idler->Select(other);
    // Leaves a request naming an army that is about to be deleted. Both panels still stand after
    // the update below, and the later frame must cope with the request without following a freed
    // pointer.
    m_idler->QueueDeselect(army);
    m_idler->UpdateArmyWindows();
    ASSERT_EQ(m_idler->GetArmyPanels().size(), 2u);
    // Disbanded, merged or beaten: the army is deleted between two frames (the world clears its flag
    // first).
    army->SetSelected(false);
    Drop(army);
    // Checked before any further frame has run: the selection must drop a deleted army by itself,
    // because other code may ask for it between the deletion and the next update.
    EXPECT_EQ(m_idler->GetSelectedArmies(), (std::vector<CUnit*>{other}));
    m_idler->UpdateArmyWindows();
    ASSERT_EQ(m_idler->GetArmyPanels().size(), 1u);
    EXPECT_EQ(m_idler->GetArmyPanels()[0]->GetArmy(), other);
    m_idler->ClearSelection();
}

// ---- The reorganisation window ----

TEST_F(ArmyWindowsTest, ATransferPostsTheWholeGroupUnlessItsArmyFights) {
    // The foot and horse from the home province form one levy group and the last foot a retinue
    // group, so the left list has two entries for three regiments.
    CUnit* left =
        Army(m_lord, m_home,
             {Regiment("foot", m_lord, m_home), Regiment("horse", m_lord, m_home), Regiment("foot", m_lord)});
    CUnit* right = Army(m_lord, m_home, {Regiment("foot", m_lord)});
    CReorgWindow reorg(*m_idler);
    // The armies are set before the window opens, and the lists asserted next are filled without
    // an Update in between.
    reorg.SetArmies(left, right);
    reorg.Open();
    ASSERT_EQ(reorg.GetEntries(false).size(), 2u);
    ASSERT_EQ(reorg.GetEntries(true).size(), 1u);
    // Entry 0 is the levy group. The command lists its regiments by id in the army's order, and
    // nothing has moved yet because the command is not executed.
    reorg.GetEntries(false)[0]->OnTransfer(nullptr);
    auto transfers = Posted<CTransferSubUnitCommand>();
    ASSERT_EQ(transfers.size(), 1u);
    // The whole levy group: two regiments to the right army.
    EXPECT_EQ(transfers[0]->GetTarget().GetId(), right->GetId());
    const auto& listed = transfers[0]->GetSubUnits();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].GetId(), left->GetRegiments().GetHead()->GetValue()->GetId());
    // An army in battle gives nothing away.
    auto battle = std::make_shared<CLandBattle>();
    left->SetCombat(battle);
    reorg.GetEntries(false)[1]->OnTransfer(nullptr);
    // The host keeps adding to its posted commands, so a count still at 1 means that the refused
    // transfer posted nothing.
    EXPECT_EQ(Posted<CTransferSubUnitCommand>().size(), 1u);
    left->ClearCombat();
    // An entry of the right list sends its group the other way, to the left army. It works again
    // only because the battle was cleared first.
    reorg.GetEntries(true)[0]->OnTransfer(nullptr);
    EXPECT_EQ(Posted<CTransferSubUnitCommand>().size(), 2u);
    // The regiments' counts change: the next frame refills both lists.
    CSubUnit* moved = left->GetRegiments().GetHead()->GetValue();
    // Moves the regiment by hand in place of the posted command. The left army goes from three
    // regiments to two and the right from one to two, and Update returns true to say that it
    // refilled the lists.
    left->RemoveSubUnit(moved);
    right->AddSubUnit(moved);
    EXPECT_TRUE(reorg.Update());
    EXPECT_EQ(reorg.GetEntries(true).size(), 2u);
    // The right army marches off: the lists stay as they were.
    right->SetLocation(m_other);
    right->RemoveSubUnit(moved);
    left->AddSubUnit(moved);
    // False means nothing was refilled, although the counts have changed again. Armies in
    // different provinces cannot exchange regiments, so the right list keeps its two entries even
    // though the army is back to one regiment.
    EXPECT_FALSE(reorg.Update());
    EXPECT_EQ(reorg.GetEntries(true).size(), 2u);
    // The right army goes while the window is open: closing touches only the left one.
    Drop(right);
    m_host.posted.clear();
    // Closing disbands a right army that has been left empty. Here that army is already deleted,
    // so the window has to notice its loss before it asks whether it has regiments.
    reorg.Close();
    EXPECT_TRUE(Posted<CDisbandUnitCommand>().empty());
    EXPECT_FALSE(reorg.IsOpen());
}

TEST_F(ArmyWindowsTest, TheTransferButtonTellsWhyItIsDisabled) {
    CUnit* left = Army(m_lord, m_home, {Regiment("foot", m_lord)});
    CUnit* right = Army(m_lord, m_home, {Regiment("foot", m_lord)});
    CReorgWindow reorg(*m_idler);
    reorg.SetArmies(left, right);
    reorg.Open();
    CWindowButton* button = ButtonOf(reorg.GetEntries(false)[0]->GetWindow(), "transferbutton");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->IsDisabled());
    EXPECT_EQ(reorg.GetTooltip(button).GetText(), "Move them");
    // Only the button's state is changed; there is no siege. The tooltip picks its wording by that
    // state: a plain instruction when enabled, and a title with the reason when disabled.
    button->Disable();
    EXPECT_EQ(reorg.GetTooltip(button).GetTitle(), "Transfer");
    EXPECT_EQ(reorg.GetTooltip(button).GetText(), "Besieging");
}

// ---- The battle window ----

TEST_F(ArmyWindowsTest, CountersAreColouredByWhoseTheyAreWithStrengthAsOpacity) {
    CCharacter* kinsman = AddCharacter(2, "Nobuyuki");
    // The kinsman shares the lord's clan without being its holder, which separates the clan's
    // colour from the player's own colour.
    kinsman->SetClan(m_lord->GetClan());
    CCharacter* ally = AddCharacter(3, "Ieyasu");
    AddClan("c_tokugawa", ally);
    CCharacter* enemy = AddCharacter(4, "Yoshimoto");
    AddClan("c_imagawa", enemy);
    // A strength of 0.400 is what gives the counter its opacity of 0.4. The other regiments are
    // full and come out at 1.0.
    CSubUnit* own = Regiment("foot", m_lord, nullptr, 400);
    CSubUnit* kin = Regiment("horse", kinsman);
    CSubUnit* allied = Regiment("foot", ally);
    CSubUnit* foe = Regiment("foot", enemy);
    CUnit* ours = Army(m_lord, m_home, {own});
    CUnit* theirs = Army(kinsman, m_home, {kin});
    CUnit* friends = Army(ally, m_home, {allied});
    CUnit* foes = Army(enemy, m_home, {foe});
    auto battle = std::make_shared<CLandBattle>();
    battle->Init();
    battle->SetLocation(m_home);
    for (CUnit* army : {ours, theirs, friends}) battle->AddAttacker(army);
    battle->AddDefender(foes);
    CBattleSide& attacker = *battle->GetAttackerSide();
    // The regiments are put in the line by hand, so each case knows its slot without running the
    // battle. The lines refer to the armies' regiments and do not own them.
    attacker.SetFront(0, own);
    attacker.SetFront(1, kin);
    attacker.SetBack(2, allied);
    battle->GetDefenderSide()->SetFront(0, foe);
    attacker.GetRollModifiers() = {{"dice", 3}, {"terrain", -1}};
    // Eleven is the last duration at which the retreat icon shows: the test goes on to 12, where
    // it is hidden.
    battle->SetDuration(11);
    {
        CCombatView view(battle.get(), *m_idler);
        ASSERT_NE(view.GetWindow(), nullptr);
        struct SCase {
            const char* what;
            // Side 0 is the attacker and 1 the defender, row 0 is the front and 1 the back, and
            // the slot is the place in that row.
            int32_t side, row, slot;
            CColor colour;
            float alpha;
        } cases[] = {
            {"the player's own at 40 %", 0, 0, 0, CCombatView::OwnColour(), 0.4f},
            {"his clan's", 0, 0, 1, CCombatView::ClanColour(), 1.0f},
            {"another's on his side", 0, 1, 2, CCombatView::OtherColour(), 1.0f},
            {"an empty slot", 0, 0, 5, CCombatView::EmptyColour(), 0.0f},
            {"the side without his clan", 1, 0, 0, CCombatView::ForeignColour(), 1.0f},
        };
        for (const SCase& c : cases) {
            SCOPED_TRACE(c.what);
            const CIcon* counter = view.GetCounter(c.side, c.row, c.slot);
            ASSERT_NE(counter, nullptr);
            EXPECT_FLOAT_EQ(counter->GetTint().GetRed(), c.colour.GetRed());
            EXPECT_FLOAT_EQ(counter->GetTint().GetGreen(), c.colour.GetGreen());
            EXPECT_FLOAT_EQ(counter->GetTint().GetBlue(), c.colour.GetBlue());
            EXPECT_FLOAT_EQ(counter->GetTint().GetAlpha(), c.alpha);
        }
        EXPECT_EQ(view.GetCounterRegiment(0, 0, 0), own->GetId());
        // Asking past the last counter gives null, so a caller must test the result and not only
        // the slot's regiment.
        EXPECT_EQ(view.GetCounter(0, 0, 30), nullptr) << "slot 30 has no counter";
        EXPECT_TRUE(view.GetCounter(0, 0, 0)->IsShown());
        EXPECT_FALSE(view.GetCounter(0, 0, 5)->IsShown()) << "an empty slot's counter is not drawn";
        // The two modifiers of the list, packed from the start in list order; the others hidden.
        const CFixedWindow* side = dynamic_cast<CFixedWindow*>(view.GetWindow()->FindSubWindow("attacker"));
        ASSERT_NE(side, nullptr);
        // The modifier windows are found by the modifier's name, not by "combat_modifier", the
        // name of the layout they are made from. The window for "martial" exists too, hidden
        // because the list does not have it.
        const CFixedWindow* dice = dynamic_cast<CFixedWindow*>(side->FindSubWindow("dice"));
        const CFixedWindow* terrain = dynamic_cast<CFixedWindow*>(side->FindSubWindow("terrain"));
        const CFixedWindow* martial = dynamic_cast<CFixedWindow*>(side->FindSubWindow("martial"));
        ASSERT_TRUE(dice && terrain && martial);
        EXPECT_TRUE(dice->IsShown());
        EXPECT_TRUE(terrain->IsShown());
        EXPECT_FALSE(martial->IsShown());
        EXPECT_EQ(Text(terrain, "modifier_value"), "-1");
        // The second place is modifier_start, x 20, plus one modifier_offset of 40, which gives 60
        // at the same height of 200. Places are counted over the modifiers present, so a hidden
        // one leaves no gap.
        EXPECT_EQ(terrain->GetPosition(), PackGuiPoint(60, 200));
        EXPECT_EQ(dice->GetPosition(), PackGuiPoint(20, 200));
        EXPECT_TRUE(view.GetWindow()->FindChild("combat_may_retreat")->IsShown());
        battle->SetDuration(12);
        view.Update();
        EXPECT_FALSE(view.GetWindow()->FindChild("combat_may_retreat")->IsShown());
        // The close button: the selection goes at the next frame that refreshes.
        m_idler->Select(ours);
        // Closing only notes the wish. The view is still alive and usable after the call, and it
        // is the Update below that clears the selection.
        view.OnCloseButton(nullptr);
        view.Update();
        EXPECT_EQ(m_idler->GetSelectionCount(), 0);
    }
    // Comes after the block, so the view is gone before the battle lets go of its armies, and
    // before TearDown deletes those armies.
    battle->ReleaseAll();
}

TEST_F(ArmyWindowsTest, SideMoraleIsTakenAgainstTheHighestLandMorale) {
    CCharacter* enemy = AddCharacter(4, "Yoshimoto");
    AddClan("c_imagawa", enemy);
    // Land morale 2.000 for both: a side at 1.000 is at half, one at 3.000 raises the scale to itself.
    CUnit* ours = Army(m_lord, m_home, {Regiment("foot", m_lord, nullptr, 1000, 1000)});
    CUnit* foes = Army(enemy, m_home, {Regiment("foot", enemy, nullptr, 1000, 3000)});
    auto battle = std::make_shared<CLandBattle>();
    battle->Init();
    battle->AddAttacker(ours);
    battle->AddDefender(foes);
    // A side's morale is its line's, taken where the two lines face each other.
    const int32_t centre = CBattleSide::GetCentreOutPosition(0);
    // The regiments must be placed at the centre for this: armies that have joined but stand in no
    // line would give the side no morale to measure.
    battle->GetAttackerSide()->SetFront(centre, ours->GetRegiments().GetHead()->GetValue());
    battle->GetDefenderSide()->SetFront(centre, foes->GetRegiments().GetHead()->GetValue());
    EXPECT_FLOAT_EQ(GetMaxCombatMorale(*battle), 2.0f);
    // The attacker's 1.000 of the scale of 2.000 is 50 percent. The defender's 3.000 would be 150
    // percent of it but comes out as 100, so the bar cannot run past its end.
    EXPECT_FLOAT_EQ(GetSideMoralePercent(*battle, *battle->GetAttacker()), 50.0f);
    EXPECT_FLOAT_EQ(GetSideMoralePercent(*battle, *battle->GetDefender()), 100.0f);
    battle->ReleaseAll();
}

// The raw number is taken as signed, its size is reduced by 50 and 1 is added, giving 1 to 50. So
// 49 gives 50 and 50 gives 1 again. 0xFFFFFFFF is -1 and gives 2. 0x80000000 has no positive
// counterpart in 32 bits: its size 2147483648 leaves 48 and gives 49.
TEST_F(ArmyWindowsTest, EventSoundDrawsStayInRangeForEveryRawNumber) {
    const struct {
        uint32_t raw;
        int32_t draw;
    } cases[] = {{0u, 1},           {3u, 4},          {49u, 50},        {50u, 1},
                 {0x7FFFFFFFu, 48}, {0xFFFFFFFFu, 2}, {0x80000000u, 49}};
    for (const auto& c : cases) EXPECT_EQ(BattleSoundDraw(c.raw), c.draw) << c.raw;
}

// ---- The siege window ----

TEST_F(ArmyWindowsTest, SiegeProgressAndTheTownFollowTheResult) {
    // These three limits are global and the fixture does not restore them, so the test keeps the
    // old values itself.
    const int32_t saved[3] = {NDefines::NMilitary::SIEGE_FOOD_SHORTAGE, NDefines::NMilitary::SIEGE_BREACH,
                              NDefines::NMilitary::SIEGE_MAX_RESULT};
    NDefines::NMilitary::SIEGE_FOOD_SHORTAGE = 7;
    // The breach lies above the highest result of 10, so the cases can show that progress is
    // capped while the town's frame still follows the uncapped result.
    NDefines::NMilitary::SIEGE_BREACH = 12;
    NDefines::NMilitary::SIEGE_MAX_RESULT = 10;
    const struct {
        // Progress is the result over 10 in hundredths, at most 100: 6 gives 60, and 11 gives 100
        // and not 110. The town has frame 1 below 7, frame 2 from 7 and frame 3 from 12, with both
        // limits included.
        int32_t result, progress, town;
    } cases[] = {{6, 60, 1}, {7, 70, 2}, {11, 100, 2}, {12, 100, 3}, {0, 0, 1}};
    for (const auto& c : cases) {
        // The checks in this loop are EXPECT and not ASSERT, which matters: a failed ASSERT would
        // leave the test before the limits are put back.
        EXPECT_EQ(GetSiegeProgress(c.result), c.progress) << c.result;
        EXPECT_EQ(GetSiegeTownFrame(c.result), c.town) << c.result;
    }
    NDefines::NMilitary::SIEGE_FOOD_SHORTAGE = saved[0];
    NDefines::NMilitary::SIEGE_BREACH = saved[1];
    NDefines::NMilitary::SIEGE_MAX_RESULT = saved[2];
}

TEST_F(ArmyWindowsTest, TheAssaultIsRefusedForTheFirstTestItFails) {
    CCharacter* enemy = AddCharacter(4, "Yoshimoto");
    AddClan("c_imagawa", enemy);
    CCharacter* general = AddCharacter(5, "Katsuie");
    // The general is in the lord's service and at his court, and has his age worked out, before he
    // is given a command. The ASSERTs in the loop make sure that he really leads the army.
    general->SetEmployer(m_lord);
    general->SetHost(m_lord);
    general->UpdateAge();
    const struct {
        const char* what;
        const char* type;
        int32_t morale;
        bool led;
        bool ordered;
        CCharacter* player;
        // The one reason expected. Morale of 0.500 is just enough and 0.499 is not.
        EAssaultBlock block;
    } cases[] = {
        {"foot at full morale", "foot", 1000, true, false, m_lord, EAssaultBlock::NONE},
        {"morale 0.500", "foot", 500, true, false, m_lord, EAssaultBlock::NONE},
        {"morale 0.499", "foot", 499, true, false, m_lord, EAssaultBlock::LOW_MORALE},
        {"horse only", "horse", 1000, true, false, m_lord, EAssaultBlock::NO_INFANTRY},
        {"guns count as foot", "guns", 1000, true, false, m_lord, EAssaultBlock::NONE},
        {"an assault under way", "foot", 1000, true, true, m_lord, EAssaultBlock::ALREADY},
        {"no commander", "foot", 1000, false, false, m_lord, EAssaultBlock::NO_COMMANDER},
        {"another's siege", "foot", 1000, true, false, general, EAssaultBlock::NOT_BESIEGING},
        {"the besieged province's owner", "foot", 1000, true, false, enemy, EAssaultBlock::OWN_PROVINCE},
    };
    CLandedTitle* county = GetTitleDatabase()->CreateLandedTitle("c_sunpu", 1);
    // Makes the enemy the owner of the besieged province, which the last case needs: when he is
    // the player, the refusal is for his own province.
    county->AssignHolder(enemy);
    m_where->SetCountyTitle(county);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CUnit* army = Army(m_lord, m_where, {Regiment(c.type, m_lord, nullptr, 1000, c.morale)});
        // The leader is assigned before the army joins the siege, and the siege's commander is
        // then checked to be him.
        if (c.led) CUnit::AssignUnitLeader(army, general);
        auto siege = std::make_shared<CSiege>();
        siege->Init();
        siege->SetLocation(m_where);
        siege->AddAttacker(army);
        siege->SetAssault(c.ordered);
        if (c.led) {
            ASSERT_EQ(siege->GetAttacker()->GetCommander(), general);
            ASSERT_EQ(general->GetUnit(), army);
        }
        // The player is passed in and not read from the host. The general's case shows that
        // commanding the army is not enough: the siege is the lord's, so he is refused.
        EXPECT_EQ(GetAssaultBlock(*siege, c.player), c.block);
        // The general outlives the army made for this case, so he is taken from it first. Then the
        // siege releases the army, and only then is the army deleted.
        if (c.led) CUnit::AssignUnitLeader(army, nullptr);
        siege->ReleaseAll();
        Drop(army);
    }
    m_where->SetCountyTitle(nullptr);
    EXPECT_STREQ(GetAssaultBlockKey(EAssaultBlock::NO_INFANTRY), "COMBAT_ASSAULT_NO_INFANTRY");
    // No block gives an empty key and not null, so the result can be used as a string without a
    // test.
    EXPECT_STREQ(GetAssaultBlockKey(EAssaultBlock::NONE), "");
}

// The host that counts the hints the windows ask for.
class CHintCounter : public CGameInputHost {
public:
    // Keeps each hint's text in the order asked for, repeats included, so a test can tell a hint
    // shown twice from one shown once. The element is ignored.
    void ShowHint(const char* hint, CGuiElement* /*element*/) override { hints.emplace_back(hint); }
    std::vector<std::string> hints;
};

TEST_F(ArmyWindowsTest, TheSiegeWindowExplainsItsFiguresAndHintsOncePerSiege) {
    gametest::UseEnglishTexts(
        "NON_CAVALRY_MORALE;Morale of the foot;x\nSTAT_MARTIAL;Martial;x\nCASTLE;Castle;x\n"
        "FORT_LEVEL_TOOLTIP;Fort level $LEVEL$;x\nDEFENDERS;Defenders;x\nGARRISON;Garrison;x\n"
        "SIEGE_CONTROLLED_BY_PLAYER;Your siege;x\nSIEGE_CONTROLLED_BY_ENEMY;The siege of $NAME$;x\n"
        "STATUS_QUO;Status quo;x\nLEVY;Levy;x\nCAVALRY;Cavalry;x\nINFANTRY;Infantry;x\n");
    CHintCounter input;
    // The screen keeps a pointer to this local object, and the screen outlives the test's body.
    // That is why the host is set back to null at the end.
    m_idler->SetInputHost(&input);
    CCharacter* enemy = AddCharacter(4, "Yoshimoto");
    CLandedTitle* imagawa = AddClan("c_imagawa", enemy);
    CWar* war = AddWar("Tokaido War", {m_lord->GetClan()}, {imagawa});
    m_lord->GetOrCreateRelationWith(enemy)->SetWar(war);
    // Setting the war on the relation is not enough by itself here: both clans' tables of enemies
    // are rebuilt so that the hostility asserted next holds. The siege icon's text for the enemy
    // depends on it.
    for (CLandedTitle* clan : {m_lord->GetClan(), imagawa}) clan->GetRelationTable()->RebuildEnemies();
    ASSERT_TRUE(enemy->IsHostileTo(m_lord));
    CCharacter* general = AddCharacter(5, "Katsuie");
    general->SetEmployer(m_lord);
    general->SetHost(m_lord);
    general->SetClan(m_lord->GetClan());
    general->UpdateAge();
    CLandedTitle* county = GetTitleDatabase()->CreateLandedTitle("c_sunpu", 1);
    county->AssignHolder(enemy);
    m_where->SetCountyTitle(county);
    m_where->SetName("Sunpu");
    CSettlementLevy& levy = m_where->GetCastle().GetLevy();
    // Empties the raised part of the castle's levy before setting 1.500 at home, so that the
    // garrison tooltip has exactly 1500 levy men to report.
    levy.ClearRaisedRegiments();
    levy.SetCurrent(0, CFixedPoint::FromRaw(1500));
    CUnit* army = Army(m_lord, m_where, {Regiment("foot", m_lord), Regiment("horse", m_lord)});
    CUnit::AssignUnitLeader(army, general);
    auto siege = std::make_shared<CSiege>();
    siege->Init();
    siege->SetLocation(m_where);
    siege->AddAttacker(army);
    m_where->SetSiege(siege);
    {
        CSiegeView view(*m_idler);
        ASSERT_NE(view.GetWindow(), nullptr);
        view.SetProvince(m_where);
        // The same province is set twice on purpose. The view must see that the siege is still the
        // one it has already hinted at, and the hint list below must hold one entry.
        view.SetProvince(m_where);
        view.Show();
        ASSERT_TRUE(view.Update());
        EXPECT_EQ(input.hints, std::vector<std::string>{"siege"}) << "once for the one siege";
        const CFixedWindow* window = view.GetWindow();
        const struct {
            const char* element;
            std::string title, body;
        } cases[] = {
            {"attacker_morale_text", "Morale of the foot", ""},
            {"attacker_portrait", "Katsuie", "Martial " + std::to_string(general->GetEffectiveAttribute(1))},
            {"defender_portrait", "", ""},
            {"unit_type_1", "Cavalry", ""},
            {"attacker_unit1_value", "Cavalry", ""},
            {"siege_controller_icon", "Your siege", ""},
            {"garrison_value",
             "Defenders: " + FixedToStringDecimals(CFixedPoint::FromRaw(static_cast<int32_t>(
                                                       m_where->GetBattleGarrison().GetRaw() * 1000LL)),
                                                   0),
             "Garrison: 0\nLevy: 1500"},
            {"defender_status", "Status quo", siege->GetTooltip()},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.element);
            const CGuiElement* element = window->FindChild(c.element);
            ASSERT_NE(element, nullptr);
            const CTooltip tooltip = view.GetTooltip(element);
            // A find result of 0 means that the title begins with the expected text. The
            // portrait's title can go on after the name, so a whole comparison would be too
            // strict.
            EXPECT_EQ(tooltip.GetTitle().find(c.title), 0u) << tooltip.GetTitle();
            // An empty text is found at 0 in any title, so the check above proves nothing for the
            // defender's portrait. This line asks for a title that is really empty.
            if (c.title.empty()) EXPECT_EQ(tooltip.GetTitle(), "");
            EXPECT_EQ(tooltip.GetText(), c.body);
        }
        const CTooltip castle = view.GetTooltip(window->FindChild("wall_size"));
        EXPECT_EQ(castle.GetTitle(), "Sunpu Castle");
        EXPECT_EQ(castle.GetText().find("Fort level " + std::to_string(m_where->GetFortLevel()) + "\n"), 0u)
            << castle.GetText();
        // Seen by the besieged lord: another's siege, by his enemy.
        m_host.player = enemy;
        // The tooltip asks the host who the player is at the moment it is made, so changing the
        // player is enough and the view need not be refreshed. The name shown is the commander's,
        // not the lord's.
        EXPECT_EQ(view.GetTooltip(window->FindChild("siege_controller_icon")).GetTitle(),
                  "The siege of " + general->GetFullName());
        m_host.player = m_lord;
        // A new siege of the province asks for the hint again.
        siege->ReleaseAll();
        auto next = std::make_shared<CSiege>();
        next->Init();
        next->SetLocation(m_where);
        next->AddAttacker(army);
        m_where->SetSiege(next);
        // The province is the same as before but its siege is a new object, so the hint is asked
        // for a second time: it goes by siege and not by province.
        view.SetProvince(m_where);
        EXPECT_EQ(input.hints.size(), 2u);
        next->ReleaseAll();
    }
    m_where->ClearSiege();
    // The characters and armies are taken down later at different times, so the general and the
    // army are parted here while both exist.
    CUnit::AssignUnitLeader(army, nullptr);
    m_idler->SetInputHost(nullptr);
    m_where->SetCountyTitle(nullptr);
}

// ---- The disband questions ----

class DisbandForecastTest : public ArmyWindowsTest {
protected:
    // Takes the county titles off the provinces first, while the map and the titles both still
    // exist. The base TearDown then deletes the map.
    void TearDown() override {
        for (CProvince* province : {m_home, m_where}) province->SetCountyTitle(nullptr);
        ArmyWindowsTest::TearDown();
    }
    // The troops the province's levy has at home and its maximum, in thousandths of a regiment.
    void SetLevy(int32_t current, int32_t maximum) {
        // Clears the regiments raised by an earlier case, as the levy belongs to the map and lives
        // through the whole test. The room for returning men is the maximum less the current
        // figure: 5000 less 4000 leaves 1000.
        CSettlementLevy& levy = m_home->GetCastle().GetLevy();
        levy.ClearRaisedRegiments();
        levy.SetCurrent(0, CFixedPoint::FromRaw(current));
        levy.SetMaximum(0, CFixedPoint::FromRaw(maximum));
    }
    // Enters the regiment among the raised ones of its home's levy.
    static void Raise(const CSubUnit* regiment) {
        // Goes through the reader of saved games: the regiment is written as an id and type
        // statement and read back. Next must be called first, to place the parser on the
        // statement.
        std::unique_ptr<CParser> raised =
            TextParser("unit = { id = " + std::to_string(regiment->GetId().GetId()) +
                       " type = " + std::to_string(ID_TYPE_REGIMENT) + " }\n");
        // A failed ASSERT leaves only this helper, not the test that called it: the test would go
        // on with a regiment that is not entered as raised.
        ASSERT_TRUE(raised->Next());
        regiment->GetHome()->GetCastle().GetLevy().ReadRaisedRegiment(*raised);
    }
    // The county of the province where the army stands, held by the character.
    void Hold(CCharacter* holder) {
        // Each call makes a title with a new number in its tag, so a loop over several landlords
        // does not create the same title twice.
        CLandedTitle* county =
            GetTitleDatabase()->CreateLandedTitle("c_where_" + std::to_string(++m_counties), 1);
        county->AssignHolder(holder);
        m_where->SetCountyTitle(county);
    }

    // Counts the titles made by Hold, and is used only to keep their tags apart.
    int32_t m_counties = 0;
};

TEST_F(DisbandForecastTest, ReturnedMenFollowTheTerritoryAndTheLevysRoom) {
    // This landlord has a clan but no war with the lord, which makes his land neutral. The rebel
    // flag on the next one is what makes that land hostile.
    CCharacter* neighbour = AddCharacter(2, "Yoshimoto");
    AddClan("c_imagawa", neighbour);
    CCharacter* rebel = AddCharacter(3, "Ikko");
    AddClan("c_ikko", rebel);
    rebel->SetRebel(true);
    const struct {
        const char* what;
        CCharacter* landlord;
        int32_t strength;  // of each of the two levy regiments
        int32_t current;
        int32_t maximum;
        const char* key;
        // The raised strength times the share for the land, cut down to the levy's room. For 2000
        // raised the shares give 2000 at home, 1400 on neutral and 400 on hostile land. With room
        // for only 1000, the 1400 becomes 1000.
        int32_t returned;
    } cases[] = {
        {"own land, room for all", nullptr, 1000, 0, 5000, "FRIENDLY_TERRITORY", 2000},
        {"neutral land", neighbour, 1000, 0, 5000, "NEUTRAL_TERRITORY", 1400},
        {"neutral land, little room", neighbour, 1000, 4000, 5000, "NEUTRAL_TERRITORY", 1000},
        {"hostile land", rebel, 1000, 0, 5000, "HOSTILE_TERRITORY", 400},
        {"no room at all", nullptr, 1000, 5000, 5000, "FRIENDLY_TERRITORY", 0},
        {"half strength", nullptr, 500, 0, 5000, "FRIENDLY_TERRITORY", 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Hold(c.landlord ? c.landlord : m_lord);
        SetLevy(c.current, c.maximum);
        // Two regiments of one province in the field, and a retinue regiment of the lord's.
        CSubUnit* first = Regiment("foot", m_lord, m_home, c.strength);
        CSubUnit* second = Regiment("foot", m_lord, m_home, c.strength);
        CUnit* army = Army(m_lord, m_where, {first, second, Regiment("horse", m_lord)});
        // Being a levy of the province is not enough for the forecast's setup: both regiments are
        // also entered among the raised ones of their home, as they would be in the field.
        Raise(first);
        Raise(second);
        const SDisbandForecast forecast = ForecastDisband(*army, m_lord, false);
        EXPECT_EQ(forecast.territoryKey, c.key);
        // Only the two levy regiments count as raised. The retinue's 1000 is kept apart in
        // ownRetinue and does not swell the figure of returning men.
        EXPECT_EQ(forecast.raised.GetRaw(), 2 * c.strength);
        EXPECT_EQ(forecast.returned.GetRaw(), c.returned);
        EXPECT_EQ(forecast.ownRetinue.GetRaw(), 1000);
        // The province is counted once and listed once per regiment.
        EXPECT_EQ(forecast.provinces, (std::vector<const CProvince*>{m_home, m_home}));
        // The last argument asks for the levies alone, so the retinue stays in the field and its
        // figure is 0.
        EXPECT_EQ(ForecastDisband(*army, m_lord, true).ownRetinue.GetRaw(), 0);
        // A retinue regiment kept by someone else adds nothing to the player's.
        EXPECT_EQ(ForecastDisband(*army, neighbour, false).ownRetinue.GetRaw(), 0);
        // The army goes before the next case sets the levy again; the new case then makes fresh
        // regiments with new ids.
        Drop(army);
    }
}

TEST_F(DisbandForecastTest, TheDialogsPostTheirCommandsOrCloseUnanswered) {
    Hold(AddCharacter(2, "Yoshimoto"));
    SetLevy(0, 5000);
    CSubUnit* levy = Regiment("foot", m_lord, m_home);
    CUnit* army = Army(m_lord, m_where, {levy, Regiment("horse", m_lord)});
    Raise(levy);
    CDisbandUnitDialog full(*m_idler, army, false);
    // Levy and retinue make the 2000 men. Only the levy's 1000 are raised, and 70 percent of them
    // return from neutral land, hence 700. The \xA7R and \xA7! around that number are colour marks
    // within the text.
    EXPECT_EQ(full.GetDescriptionText(), "2000 men. 1000 raised, \xA7R700\xA7! back from neutral");
    CDisbandUnitDialog levies(*m_idler, army, true);
    levies.OnAgree();
    const auto posted = Posted<CDisbandLevyCommand>();
    ASSERT_EQ(posted.size(), 1u);
    // The levy command names provinces by id, and 3 is the home province of the one levy regiment.
    // The retinue adds no province.
    EXPECT_EQ(posted[0]->GetProvinceIds(), (std::vector<int32_t>{3}));
    EXPECT_TRUE(m_idler->IsViewRefreshRequested());
    // The army goes: the open question is dropped and agreeing posts nothing.
    EXPECT_TRUE(full.IsValid());
    Drop(army);
    EXPECT_FALSE(full.IsValid());
    // Agreeing on a question whose army has gone must be harmless, as the window may still be on
    // the screen for the rest of the frame.
    full.OnAgree();
    EXPECT_TRUE(Posted<CDisbandUnitCommand>().empty());
    // Only retinues among the selected armies: the question does not stay.
    CUnit* retinue = Army(m_lord, m_where, {Regiment("horse", m_lord)});
    CDisbandSelectedLeviesDialog selected(*m_idler, {retinue});
    // With no levy among the armies there is nothing to ask, and the dialog is invalid from the
    // moment it is made.
    EXPECT_FALSE(selected.IsValid());
}
}  // namespace
