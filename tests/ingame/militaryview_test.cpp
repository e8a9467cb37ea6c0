// The military view on a GUI of the null back end: the army list sorted, reversed and rebuilt when an
// army goes, the mode tabs, the morale column's label and tooltip, the share of the clan's forces; the
// list reordered in place; the succession screen's lists and text; the religion view's keys and dialog.
#include "source/ingame/militaryview.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/guilist.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/windowbutton.h"
#include "source/characters/charactercommands.h"
#include "source/characters/demesne.h"
#include "source/ingame/militaryentries.h"
#include "source/ingame/recruitretinueview.h"
#include "source/ingame/religionview.h"
#include "source/ingame/successionview.h"
#include "source/military/army.h"
#include "source/military/retinuecommands.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "source/titles/titlerelations.h"
#include "tests/ingame/realmviewfixture.h"

namespace {

// Drives the military view, the succession screen, a retinue entry and the religion dialog through
// their own calls and through simulated clicks, on windows built from the script below. SetUp
// makes the screen, then a lord who is the host's player, then the view. The tests change the
// lord's demesne, titles or arquebuses, call Update, Show or Refresh by hand, and read the result
// from window elements, the order of the list box or the commands the host has collected. Armies
// belong to the fixture, and the view is destroyed before them.
const char* const kGui = R"(guitypes = {
    windowType = {
        name = "domestic_military"
        size = { x = 420 y = 600 }
        guiButtonType = { name = "button_close" position = { x = 390 y = 0 } spriteType = "GFX_button" }
        guiButtonType = { name = "raise_levies" position = { x = 0 y = 40 } spriteType = "GFX_button" }
        guiButtonType = { name = "raise_army" position = { x = 40 y = 40 } spriteType = "GFX_button" }
        guiButtonType = { name = "raise_all" position = { x = 80 y = 40 } spriteType = "GFX_button" }
        guiButtonType = { name = "disband_all" position = { x = 120 y = 40 } spriteType = "GFX_button" }
        windowType = {
            name = "unit_list"
            position = { x = 0 y = 80 }
            size = { x = 400 y = 500 }
            guiButtonType = { name = "sortbutton_name" position = { x = 0 y = 0 } spriteType = "GFX_button" }
            guiButtonType = { name = "sortbutton_size" position = { x = 40 y = 0 } spriteType = "GFX_button" }
            guiButtonType = { name = "sortbutton_location" position = { x = 80 y = 0 } spriteType = "GFX_button" }
            guiButtonType = { name = "sortbutton_morale" position = { x = 120 y = 0 } spriteType = "GFX_button" buttonText = "X" buttonFont = "vera_20" }
            guiButtonType = { name = "sortbutton_status" position = { x = 160 y = 0 } spriteType = "GFX_button" }
            listBoxType = { name = "list" position = { x = 0 y = 20 } size = { x = 400 y = 480 } spacing = 0 }
        }
    }
    windowType = {
        name = "succession"
        size = { x = 600 y = 500 }
        guiButtonType = { name = "proceed_button" position = { x = 200 y = 460 } spriteType = "GFX_button" }
        instantTextBoxType = { name = "desc_text" position = { x = 100 y = 10 } font = "vera_20" maxWidth = 300 maxHeight = 100 }
    }
    windowType = {
        name = "retinue"
        size = { x = 300 y = 50 }
        guiButtonType = { name = "button" position = { x = 200 y = 10 } spriteType = "GFX_button" }
        guiButtonType = { name = "cancel" position = { x = 240 y = 10 } spriteType = "GFX_button" tooltipText = "RECRUIT_CANCEL" delayedTooltipText = "RECRUIT_CANCEL_DESC" }
        guiButtonType = { name = "portrait" position = { x = 0 y = 0 } spriteType = "GFX_button" }
    }
    windowType = {
        name = "military_unit_entry"
        size = { x = 380 y = 30 }
        guiButtonType = { name = "army_name" position = { x = 0 y = 0 } spriteType = "GFX_button" }
        instantTextBoxType = { name = "size" position = { x = 100 y = 0 } font = "vera_20" maxWidth = 60 maxHeight = 20 }
    }
})";

class MilitaryViewTest : public realmviewtest::RealmViewTest {
protected:
    // The order counts: the texts are loaded before the screen is made, and the view is built last
    // because it takes a reference to the idler, which must exist by then.
    void SetUp() override {
        RealmViewTest::SetUp();
        // Each row is a key, its English text and a closing x. The $FACTION$ and $COUNT$ marks
        // stay in the texts and are filled in when a tooltip or dialog is put together, so the
        // expected strings below show the filled form.
        gametest::UseEnglishTexts(
            "UNIT_FIELD;Field;x\nUNIT_MORALE;Morale;x\nMIL_SORT_FIELD;Sort by men in the field;x\n"
            "MIL_SORT_MORALE;Sort by morale;x\nbuddhist;Buddhists;x\nbuddhist_GEN;of the Buddhists;x\n"
            "shinto;Kami;x\nRELIGION_CHANGE_DESC;Side with $FACTION$.;x\nRELIGION_LEAVE_DESC;Leave.;x\n"
            "UPSET_RELIGION;The $FACTION$ are upset.;x\nNO_ARQUEBUS_FOR_RETINUE;Needs $COUNT$ arquebuses;x\n"
            "RECRUIT_RECRUIT;Recruit;x\nRECRUIT_CANCEL;Cancel;x\nRECRUIT_CANCEL_DESC;Takes the regiments "
            "out.;x\n");
        MakeScreen(kGui);
        m_lord = AddCharacter(1, "Sadamune");
        m_host.player = m_lord;
        m_view = std::make_unique<CMilitaryView>(*m_idler);
    }
    // The view goes first, while the armies and the idler it refers to still exist; then the
    // armies, then the idler, and the base fixture last.
    void TearDown() override {
        m_view.reset();
        // The sorting test has already taken one army out of the demesne, so RemoveUnit also meets
        // a unit that is no longer listed there.
        for (CUnit* army : m_armies) {
            m_lord->GetDemesne().RemoveUnit(army);
            delete army;
        }
        m_idler.reset();
        RealmViewTest::TearDown();
    }
    // Makes an army of the lord's and keeps it in m_armies, which owns it until TearDown. The
    // order of the calls is the order in the demesne, and the unsorted list depends on it.
    CUnit* Army(uint32_t id, const std::string& name) {
        auto* army = new CArmy();
        army->SetId(CId(ID_TYPE_UNIT, id));
        army->SetName(name);
        army->SetOwner(m_lord);
        m_lord->GetDemesne().AddUnit(army);
        m_armies.push_back(army);
        return army;
    }
    // Reads the view's own entries, while ListedNames reads the list box; comparing the two shows
    // that sorting moved both.
    std::vector<std::string> EntryNames() const {
        std::vector<std::string> out;
        for (const CMilitaryListEntry* entry : m_view->GetEntries()) out.push_back(entry->GetSortName());
        return out;
    }
    // The names in the order of the list box (what the player sees).
    std::vector<std::string> ListedNames() const {
        std::vector<std::string> out;
        const auto* list = m_view->GetWindow()->GetSubWindow("unit_list");
        const auto* box = dynamic_cast<const CFixedWindow*>(list)->GetListBox("list");
        // The cast to CMilitaryListEntry is unchecked, so this helper fits only a box that holds
        // army rows. The reordering test puts plain CGuiEntry items into the same box and does not
        // call it.
        for (const CGuiEntry* item : box->GetItems())
            out.push_back(static_cast<const CMilitaryListEntry*>(item)->GetSortName());
        return out;
    }
    // Looks the button up on each call, so the label read is the one the last mode change left.
    std::string MoraleLabel() const {
        const auto* list = dynamic_cast<const CFixedWindow*>(m_view->GetWindow()->GetSubWindow("unit_list"));
        return list->GetButton("sortbutton_morale")->GetButtonText();
    }

    CCharacter* m_lord = nullptr;
    // Owning pointers: what Army adds here is deleted in TearDown and nowhere else.
    std::vector<CUnit*> m_armies;
    std::unique_ptr<CMilitaryView> m_view;
};

using NameList = std::vector<std::string>;

TEST_F(MilitaryViewTest, TheArmyListSortsReversesOnTheSameColumnAndRebuildsWhenAnArmyGoes) {
    // The names are added out of alphabetical order, so that collection order, its reverse and
    // both sorted orders of the three differ from one another.
    Army(11, "Bravo");
    Army(12, "Alpha");
    CUnit* charlie = Army(13, "Charlie");
    m_view->Show();
    // The rows under test are armies, so the view is switched to army mode before anything is
    // read.
    m_view->OnModeButton(m_view->GetWindow()->FindChild("raise_army"));
    ASSERT_FALSE(m_view->IsLevyMode());
    // Collected in unit-list order, shown reversed.
    EXPECT_EQ(EntryNames(), (NameList{"Charlie", "Alpha", "Bravo"}));
    EXPECT_EQ(ListedNames(), EntryNames());

    // The first sort by a column is ascending; a second one by the same column reverses what is
    // there, giving Charlie, Bravo, Alpha.
    m_view->SortBy(CMilitaryView::SORT_NAME);
    EXPECT_EQ(ListedNames(), (NameList{"Alpha", "Bravo", "Charlie"}));
    m_view->SortBy(CMilitaryView::SORT_NAME);
    EXPECT_EQ(ListedNames(), (NameList{"Charlie", "Bravo", "Alpha"}));

    // An army that goes rebuilds the list in the same frame, in collection order.
    m_lord->GetDemesne().RemoveUnit(charlie);
    // The army leaves the id registry as well as the demesne, so the update has to work without
    // finding it by its id.
    charlie->LeaveRegistry();
    m_view->Update();
    // The armies left were collected as Bravo, Alpha and are shown reversed. That this equals the
    // ascending order is chance; the next sort tells the two apart.
    EXPECT_EQ(ListedNames(), (NameList{"Alpha", "Bravo"}));
    // The object itself was never deleted. It is put back into the registry so that TearDown can
    // delete it like the other armies.
    charlie->ReturnToRegistry();
    // The key stayed: the same column reverses the rebuilt list.
    m_view->SortBy(CMilitaryView::SORT_NAME);
    // A fresh ascending sort would give Alpha, Bravo again; Bravo, Alpha proves that the
    // remembered column turned the call into a reversal.
    EXPECT_EQ(ListedNames(), (NameList{"Bravo", "Alpha"}));
}

TEST_F(MilitaryViewTest, TheModeTabsHideRaiseAllAndRelabelTheMoraleColumnAndItsTooltip) {
    m_view->Show();
    const CFixedWindow* window = m_view->GetWindow();
    // Both elements are looked up once and used for both tabs, so a mode change has to alter them
    // in place and not replace them.
    CGuiElement* raiseAll = window->FindChild("raise_all");
    const CGuiElement* morale =
        dynamic_cast<const CFixedWindow*>(window->GetSubWindow("unit_list"))->FindChild("sortbutton_morale");
    struct Case {
        const char* tab;
        bool levies;
        const char* label;
        const char* tooltip;
    };
    // In levy mode the column shows the men in the field, and its tooltip names that column.
    const Case cases[] = {{"raise_army", false, "Morale", "Sort by morale"},
                          {"raise_levies", true, "Field", "Sort by men in the field"}};
    // Army mode comes first and levy mode second, so the second round also proves that raise_all
    // comes back after having been hidden.
    for (const Case& c : cases) {
        m_view->OnModeButton(window->FindChild(c.tab));
        EXPECT_EQ(m_view->IsLevyMode(), c.levies) << c.tab;
        EXPECT_EQ(MoraleLabel(), c.label) << c.tab;
        EXPECT_EQ(m_view->GetTooltip(morale).GetTitle(), c.tooltip) << c.tab;
        // The lasting kind of hiding is checked here, because showing a window would otherwise
        // show its children again, as the last step of the round tries.
        EXPECT_EQ(raiseAll->IsHiddenForever(), !c.levies) << c.tab;
        // SortBy is not called in this test, so the key has to read 0 after either tab; a mode
        // change must not choose a column.
        EXPECT_EQ(m_view->GetSortKey(), 0) << c.tab;
        // Showing the window again does not bring raise_all back in army mode.
        m_view->GetWindow()->Show();
        EXPECT_EQ(raiseAll->IsShown(), c.levies) << c.tab;
    }
}

// The result is read raw, where 1000 is the whole: 3000 of 12000 gives 3000 x 1000 / 12000 = 250.
// With no forces to divide by, the raw answer is -1, which no real share can be.
TEST_F(MilitaryViewTest, TheShareOfTheClansForcesIsInThousandthsAndMinusOneWithoutTroops) {
    struct Case {
        int32_t ours, theirs, share;
    };
    // In the last case both inputs still fit in 32 bits, but the product is 2,000,000,000,000.
    // Divided by 2,100,000,000 it is 952.38, and the fraction is cut off to 952.
    const Case cases[] = {{12000, 12000, 1000},
                          {3000, 12000, 250},
                          {5000, 0, -1},
                          // ours x 1000 does not fit in 32 bits.
                          {2000000000, 2100000000, 952}};
    for (const Case& c : cases) {
        EXPECT_EQ(
            CMilitaryView::ForcesShare(CFixedPoint::FromRaw(c.ours), CFixedPoint::FromRaw(c.theirs)).GetRaw(),
            c.share)
            << c.ours << "/" << c.theirs;
    }
}

// A new order is taken only if it holds exactly the items already in the box. The three refused
// lists each break this in another way: a foreign item, one too few, and the right number with one
// of them twice.
TEST_F(MilitaryViewTest, AListTakesANewOrderOfItsOwnItemsOnly) {
    m_view->Show();
    const auto* list = dynamic_cast<const CFixedWindow*>(m_view->GetWindow()->GetSubWindow("unit_list"));
    // No army is made here, so the box starts empty and its items can be compared as a whole.
    CGuiList* box = list->GetListBox("list");
    auto* a = new CGuiEntry(m_gui.get(), "military_unit_entry");
    auto* b = new CGuiEntry(m_gui.get(), "military_unit_entry");
    box->AddItem(a, false);
    box->AddItem(b, false);
    EXPECT_TRUE(box->ReorderItems({b, a}));
    EXPECT_EQ(box->GetItems(), (std::vector<CGuiEntry*>{b, a}));
    // This entry lives on the stack and never joins the box. If the box accepted it, it would keep
    // a pointer to an object that ends with the test.
    CGuiEntry stranger(m_gui.get(), "military_unit_entry");
    EXPECT_FALSE(box->ReorderItems({b, &stranger}));
    EXPECT_FALSE(box->ReorderItems({b}));
    EXPECT_FALSE(box->ReorderItems({b, b}));
    // A refused order changes nothing: the items still stand as the one accepted call left them.
    EXPECT_EQ(box->GetItems(), (std::vector<CGuiEntry*>{b, a}));
}

// ---- The succession screen ----

TEST_F(MilitaryViewTest, TheSuccessorListDropsTier4TitlesBesideATier5OneAndSortsByHolderDescending) {
    // The ids carry the order: High with 9 comes before Low with 5. The last argument of AddClan
    // is the title's tier, and the helper serves for counties and kingdoms too.
    CCharacter* heir = AddCharacter(2, "Heir");
    CCharacter* low = AddCharacter(5, "Low");
    CCharacter* high = AddCharacter(9, "High");
    CLandedTitle* clan = AddClan("e_clan", heir, 5);
    CLandedTitle* kingdom = AddClan("k_king", high, 4);
    CLandedTitle* lowOne = AddClan("d_one", low, 3);
    CLandedTitle* highOne = AddClan("d_two", high, 3);
    CLandedTitle* lowTwo = AddClan("c_three", low, 2);
    CLandedTitle* otherClan = AddClan("e_other", high, 5);
    using T = std::vector<CLandedTitle*>;
    // The heir's own title goes; High's before Low's; each holder's titles in the old order.
    EXPECT_EQ(CollectSuccessorTitles({clan, lowOne, highOne, lowTwo}, heir), (T{highOne, lowOne, lowTwo}));
    // A tier-5 title among them: the tier-4 ones are left out.
    EXPECT_EQ(CollectSuccessorTitles({kingdom, lowOne, otherClan}, heir), (T{otherClan, lowOne}));
    // Without a tier-5 title beside it the tier-4 kingdom stays, and it leads because its holder
    // is High.
    EXPECT_EQ(CollectSuccessorTitles({kingdom, lowOne}, heir), (T{kingdom, lowOne}));
    EXPECT_TRUE(CollectSuccessorTitles({}, heir).empty());
}

TEST_F(MilitaryViewTest, PretendersAreTheHeirsAfterTheFirstAndTheirOpinionIsColoured) {
    CCharacter* old = m_lord;
    CCharacter* heir = AddCharacter(2, "Heir");
    CCharacter* second = AddCharacter(3, "Second");
    CCharacter* third = AddCharacter(4, "Third");
    CLandedTitle* clan = AddClan("e_clan", heir, 5);
    // The first candidate is the heir himself, so the pretenders start with the second. For the
    // clan that leaves Second and Third, in the order they were added.
    clan->AddCandidates({heir, second, third});
    CLandedTitle* county = AddClan("c_one", heir, 2);
    county->AddCandidates({heir, second});
    CSuccessionView view(*m_idler);
    // The titles and the heir are handed over before the view is shown, since the list of
    // pretenders is made from them.
    view.SetSuccession(old, {clan, county}, heir, CCharacter::DEATH_IN_BATTLE);
    view.Show();
    using P = std::vector<std::pair<CCharacter*, CLandedTitle*>>;
    // The county is neither the old title nor tier 5: its heirs are no pretenders.
    EXPECT_EQ(view.GetPretenders(), (P{{second, clan}, {third, clan}}));
    struct Case {
        int32_t opinion;
        const char* text;
    };
    // The colour follows the sign: the code with G above zero, R below and Y at exactly zero, with
    // the W code closing the text. A positive opinion gets no plus sign.
    for (const Case& c : {Case{12,
                               "\xA7G"
                               "12\xA7W"},
                          Case{-3, "\xA7R-3\xA7W"},
                          Case{0,
                               "\xA7Y"
                               "0\xA7W"}})
        EXPECT_EQ(CPretenderEntry::FormatOpinion(c.opinion), c.text) << c.opinion;
}

TEST_F(MilitaryViewTest, TheSuccessionScreensButtonsCloseItAlsoAfterAReload) {
    CSuccessionView view(*m_idler);
    // The first round tests the window as first made, the second the one that Rebuild made at the
    // end of the first.
    for (int round = 0; round < 2; ++round) {
        view.SetSuccession(m_lord, {}, m_lord, CCharacter::DEATH_NATURAL);
        view.Show();
        ASSERT_TRUE(view.IsVisible()) << round;
        // The button is fetched from the current window in each round, because a pointer kept from
        // before Rebuild would belong to the old window.
        realmviewtest::CClickAccess::Click(view.GetWindow()->GetButton("proceed_button"));
        EXPECT_FALSE(view.IsVisible()) << round;
        // A reload makes the window anew: its buttons are bound again.
        EXPECT_TRUE(view.Rebuild());
    }
}

// ---- The retinue recruiting panel ----

TEST_F(MilitaryViewTest, TheArquebusWarningEndsWhereTheRegimentCanStartAndANewRegimentNamesNoBand) {
    // Taken from the defines, so the cases stay on both sides of the limit when the regiment size
    // changes.
    const int32_t size = NDefines::NMilitary::REGIMENT_SIZE;
    CRetinueEntry entry(*m_idler);
    // The entry has no window to look into until it has been refreshed, so this comes before
    // GetWindow.
    entry.Refresh(nullptr, 0, 0, 1, nullptr);
    ASSERT_NE(entry.GetWindow(), nullptr);
    const CGuiElement* button = entry.GetWindow()->FindChild("button");
    ASSERT_NE(button, nullptr);
    struct Case {
        int32_t arquebuses;
        std::string title;
    };
    // Below REGIMENT_SIZE the regiment waits; at REGIMENT_SIZE the manager starts it, and no warning.
    const Case cases[] = {{size - 1, "Needs " + std::to_string(size) + " arquebuses"},
                          {size, "Recruit"},
                          {size + 1, "Recruit"}};
    for (const Case& c : cases) {
        // AddArquebuses takes a difference, so the current stock is subtracted to reach the wanted
        // total: going from size - 1 to size adds 1.
        m_lord->AddArquebuses(c.arquebuses - m_lord->GetArquebuses());
        CTooltip tooltip;
        entry.GetTooltip(button, tooltip);
        EXPECT_EQ(tooltip.GetTitle(), c.title) << c.arquebuses;
    }
    // The lord still has the size + 1 arquebuses of the last case, so the order is placed without
    // the warning standing.
    entry.OnRecruit();
    const auto posted = Posted<CRecruitCommand>();
    // Asking for tooltips must post nothing; the one command comes from OnRecruit.
    ASSERT_EQ(posted.size(), 1u);
    // A regiment for no existing retinue carries -1, which keeps it apart from index 0, a real
    // one.
    EXPECT_EQ(posted[0]->GetRetinue(), -1);
    EXPECT_EQ(posted[0]->GetArquebus(), 1);
}

// Elements without a rule of their own give the tooltip of their ".gui" type, when it has one.
TEST_F(MilitaryViewTest, ARetinueEntrysOtherElementsGiveTheTooltipsOfTheirGuiTypes) {
    CRetinueEntry entry(*m_idler);
    entry.Refresh(nullptr, 0, 1, 0, nullptr);
    ASSERT_NE(entry.GetWindow(), nullptr);
    struct Case {
        const char* element;
        std::string title, text;
    };
    // The cancel button has both texts in the script: tooltipText becomes the title and
    // delayedTooltipText the body. The portrait has neither, so both parts stay empty.
    const Case cases[] = {{"cancel", "Cancel", "Takes the regiments out."}, {"portrait", "", ""}};
    for (const Case& c : cases) {
        const CGuiElement* element = entry.GetWindow()->FindChild(c.element);
        ASSERT_NE(element, nullptr) << c.element;
        CTooltip tooltip;
        entry.GetTooltip(element, tooltip);
        EXPECT_EQ(tooltip.GetTitle(), c.title) << c.element;
        EXPECT_EQ(tooltip.GetText(), c.text) << c.element;
    }
}

// ---- The religion view ----

TEST_F(MilitaryViewTest, TheFactionFormsAreKeysOfTheirOwnAndTheDialogPostsTheFaction) {
    // "_GEN" is a key of its own, not the localised name with a suffix.
    EXPECT_EQ(FactionNameForm(0, "_GEN"), "of the Buddhists");
    // The clan title gives the lord the relation table whose faction the cases change.
    CLandedTitle* clan = AddClan("e_mizusawa", m_lord, 5);
    m_lord->MarkTitleHolder();
    struct Case {
        int32_t clanFaction;
        int32_t asked;
        const char* text;
    };
    // Faction 0 is the Buddhists, 1 the Kami, and 3 stands for none. Siding puts the _GEN form
    // into its text and the upset line uses the plain name, which is why the odd "with of the" is
    // expected. The upset line appears only when the clan has a faction to leave.
    const Case cases[] = {{3, 0, "Side with of the Buddhists."},
                          {1, 0, "Side with of the Buddhists.\nThe Kami are upset."},
                          {1, 3, "Leave.\nThe Kami are upset."}};
    for (const Case& c : cases) {
        // The table has to exist before the next line goes through its pointer, and the faction
        // has to be set before the dialog composes its text.
        clan->EnsureRelationTable();
        clan->GetRelationTable()->SetFaction(c.clanFaction);
        CReligionChangeDialog dialog(*m_idler, c.asked);
        EXPECT_EQ(dialog.GetText(), c.text) << c.clanFaction << " " << c.asked;
        // The host keeps posted commands across the rounds, so they are cleared to let the count
        // of one hold for each case.
        m_host.posted.clear();
        dialog.OnAgree();
        const auto posted = Posted<CSideWithFactionCommand>();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_TRUE(dialog.IsDone());
    }
}

}  // namespace
