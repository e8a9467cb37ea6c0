// The character view on a GUI of the null back end: the history and its back button, the vassal and
// court list with its counts and sorts, the family boxes, the two buttons' states and tooltips, the
// per-frame watch, seppuku, and the vassal row's size line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/gui/clickableelement.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/overlappingelementsbox.h"
#include "brennagardlib/gui/windowbutton.h"
#include "source/characters/character.h"
#include "source/characters/charactercommands.h"
#include "source/characters/demesne.h"
#include "source/ingame/dynasticview.h"
#include "tests/ingame/realmviewfixture.h"

namespace {

// The tests find elements by name and by level. The portrait, the texts about the person and the
// buttons for seppuku and marriage lie inside character_info, while the tabs, sorts, counts and
// three family boxes belong to the outer window. Moving one to another level breaks the lookup
// that reads it.
const char* const kGui = R"(guitypes = {
    windowType = {
        name = "dynastic_view"
        size = { x = 420 y = 600 }
        guiButtonType = { name = "button_close" position = { x = 390 y = 0 } spriteType = "GFX_button" }
        guiButtonType = { name = "button_back" position = { x = 0 y = 0 } spriteType = "GFX_button" }
        windowType = {
            name = "character_info"
            position = { x = 0 y = 20 }
            size = { x = 330 y = 250 }
            iconType = { name = "portrait" position = { x = 0 y = 0 } spriteType = "GFX_button" }
            instantTextBoxType = { name = "name" position = { x = 80 y = 0 } font = "vera_20" maxWidth = 200 maxHeight = 20 }
            instantTextBoxType = { name = "activity" position = { x = 80 y = 20 } font = "vera_20" maxWidth = 200 maxHeight = 20 }
            instantTextBoxType = { name = "opinion_text" position = { x = 80 y = 40 } font = "vera_20" maxWidth = 200 maxHeight = 20 }
            instantTextBoxType = { name = "liege_opinion" position = { x = 80 y = 60 } font = "vera_20" maxWidth = 200 maxHeight = 20 }
            instantTextBoxType = { name = "daimyo_titles" position = { x = 80 y = 80 } font = "vera_20" maxWidth = 40 maxHeight = 20 }
            iconType = { name = "character_dead" position = { x = 0 y = 40 } spriteType = "GFX_button" }
            OverlappingElementsBoxType = { name = "other_wives" position = { x = 80 y = 100 } size = { x = 120 y = 34 } spacing = 2 format = left }
            guiButtonType = { name = "icon_seppuku" position = { x = 200 y = 200 } spriteType = "GFX_button" }
            guiButtonType = { name = "arrange_marriage" position = { x = 240 y = 200 } spriteType = "GFX_button" }
        }
        windowType = {
            name = "liege_info"
            position = { x = 334 y = 40 }
            size = { x = 76 y = 96 }
            iconType = { name = "liege_portrait" position = { x = 12 y = 22 } spriteType = "GFX_button" }
        }
        OverlappingElementsBoxType = { name = "parents" position = { x = 16 y = 310 } size = { x = 80 y = 40 } spacing = 2 format = left }
        OverlappingElementsBoxType = { name = "siblings" position = { x = 110 y = 310 } size = { x = 140 y = 40 } spacing = 2 format = left }
        OverlappingElementsBoxType = { name = "children" position = { x = 264 y = 310 } size = { x = 140 y = 40 } spacing = 2 format = left }
        guiButtonType = { name = "tab_1" position = { x = 16 y = 358 } spriteType = "GFX_button" }
        instantTextBoxType = { name = "vassals_nr" position = { x = 114 y = 361 } font = "vera_20" maxWidth = 36 maxHeight = 18 }
        guiButtonType = { name = "tab_2" position = { x = 150 y = 358 } spriteType = "GFX_button" }
        instantTextBoxType = { name = "courtiers_nr" position = { x = 248 y = 361 } font = "vera_20" maxWidth = 36 maxHeight = 18 }
        guiButtonType = { name = "sort_tier" position = { x = 310 y = 358 } spriteType = "GFX_button" }
        guiButtonType = { name = "sort_name" position = { x = 338 y = 358 } spriteType = "GFX_button" }
        guiButtonType = { name = "sort_opinion" position = { x = 366 y = 358 } spriteType = "GFX_button" }
        listBoxType = { name = "vassal_listbox" position = { x = 16 y = 388 } size = { x = 392 y = 200 } }
    }
    windowType = {
        name = "character_50"
        size = { x = 32 y = 38 }
        iconType = { name = "portrait" position = { x = 2 y = 2 } spriteType = "GFX_button" }
        iconType = { name = "character_dead" position = { x = 16 y = 22 } spriteType = "GFX_button" }
    }
    windowType = {
        name = "vassal_entry"
        size = { x = 376 y = 40 }
        iconType = { name = "portrait" position = { x = 4 y = 2 } spriteType = "GFX_button" }
        instantTextBoxType = { name = "name" position = { x = 70 y = 2 } font = "vera_20" maxWidth = 200 maxHeight = 18 }
        instantTextBoxType = { name = "size" position = { x = 212 y = 20 } font = "vera_20" maxWidth = 162 maxHeight = 18 }
    }
})";

using realmviewtest::CClickAccess;

// Falls back on the birth name when the name is empty, so that every person in the lists below can
// be told apart by text.
std::string Shown(const CCharacter* character) {
    return character->GetName().empty() ? character->GetBirthName() : character->GetName();
}

// Sets up a lord with vassals, courtiers and three generations of family, and reads the view
// through its window. The view comes from the idler's tab views, so the fixture only borrows it,
// and the base fixture does the teardown.
class DynasticViewTest : public realmviewtest::RealmViewTest {
protected:
    void SetUp() override {
        RealmViewTest::SetUp();
        // Registered before the layout is built, because the icons and buttons in it name this
        // sprite.
        m_graphics->GetGfxTypes().GetSpriteTypes().Register(
            std::make_unique<windowtest::CRectSpriteType>("GFX_button", 10, 10));
        MakeScreen(kGui);
        // The player's lord Hideo: two vassals, two courtiers; his son Jiro and a brother.
        m_player = Person(1, "Hideo", 40);
        m_host.player = m_player;
        m_clan = AddClan("c_player", m_player);
        m_vassalA = Person(2, "Akira", 30);
        m_vassalB = Person(3, "Botan", 50);
        m_courtier = Person(4, "Chiyo", 25, true);
        m_deadCourtier = Person(5, "Daiki", 60);
        m_son = Person(6, "Jiro", 12);
        m_father = Person(7, "Kenta", 70);
        m_brother = Person(8, "Isamu", 38);
        m_player->GetDemesne().AddVassal(m_vassalA);
        m_player->GetDemesne().AddVassal(m_vassalB);
        m_player->GetDemesne().AddCourtier(m_courtier);
        m_player->GetDemesne().AddCourtier(m_deadCourtier);
        // He dies after joining the court, so he stays in the demesne's list as a dead man. The
        // difference between the list and its count rests on him.
        m_deadCourtier->SetDeathDate(CDate("1599.3.1"));
        // Each tie is entered on both sides, as the child's father and in the father's list of
        // children. Nothing links the brothers directly: they are siblings through Kenta alone.
        m_player->SetFather(m_father);
        m_brother->SetFather(m_father);
        m_father->AddChild(m_player);
        m_father->AddChild(m_brother);
        m_son->SetFather(m_player);
        m_player->AddChild(m_son);
        m_idler->CreateTabViews();
        m_view = m_idler->GetDynasticView();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use m_view
        // without checking it.
        ASSERT_NE(m_view, nullptr);
    }
    // Turns an age into a birth date counted back from 1600, so 40 gives "1560.1.1". The age is
    // updated last, once the birth date is in place.
    CCharacter* Person(uint32_t id, const std::string& name, int32_t age, bool female = false) {
        CCharacter* character = AddCharacter(id, name);
        character->SetBirthDate(CDate((std::to_string(1600 - age) + ".1.1").c_str()));
        character->SetFemale(female);
        character->UpdateAge();
        return character;
    }
    // Keeps the view's order, which is what the sort checks compare.
    std::vector<std::string> Listed() const {
        std::vector<std::string> names;
        for (const CCharacter* character : m_view->GetListed()) names.push_back(Shown(character));
        return names;
    }
    CFixedWindow* Window() const { return m_view->GetWindow(); }
    // Null if the window is missing or of another type.
    CFixedWindow* Info() const {
        return dynamic_cast<CFixedWindow*>(Window()->FindSubWindow("character_info"));
    }
    std::string Text(CFixedWindow* window, const char* name) const {
        auto* box = window->GetInstantTextBox(name);
        return box ? box->GetCurrentText() : "<none>";
    }
    // Goes through the button and not the view's handler, so the link between the two is tested as
    // well.
    void Click(CFixedWindow* window, const char* name) { CClickAccess::Click(window->GetButton(name)); }
    // Expects nothing but portrait entries in the box, as the result of the cast is used without a
    // check. That holds for the three family boxes read here.
    std::vector<std::string> BoxNames(const char* name) const {
        std::vector<std::string> names;
        for (CGuiEntry* item : Window()->GetOverlappingElementsBox(name)->GetItems())
            names.push_back(Shown(dynamic_cast<CDynasticPortraitEntry*>(item)->GetCharacter()));
        return names;
    }

    CCharacter* m_player = nullptr;
    CLandedTitle* m_clan = nullptr;
    CCharacter* m_vassalA = nullptr;
    CCharacter* m_vassalB = nullptr;
    CCharacter* m_courtier = nullptr;
    CCharacter* m_deadCourtier = nullptr;
    CCharacter* m_son = nullptr;
    CCharacter* m_father = nullptr;
    CCharacter* m_brother = nullptr;
    CDynasticView* m_view = nullptr;
};

TEST_F(DynasticViewTest, TheListCountsTheLivingOfBothTabsAndSortsByNameTwiceReversed) {
    m_view->Show();
    EXPECT_EQ(Text(Window(), "vassals_nr"), "(2)");
    // The dead courtier is listed but not counted.
    EXPECT_EQ(Text(Window(), "courtiers_nr"), "(1)");
    // The first click on a key sorts upwards, and a second click on the same key turns the order
    // round.
    Click(Window(), "sort_name");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Akira", "Botan"}));
    Click(Window(), "sort_name");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Botan", "Akira"}));
    Click(Window(), "tab_2");
    EXPECT_FALSE(m_view->IsShowingVassals());
    // Both courtiers are listed, the dead one too, while the count above says one.
    EXPECT_EQ(Listed().size(), 2u);
    // The counts cover both tabs whichever is open, so changing the tab leaves the vassals at two.
    EXPECT_EQ(Text(Window(), "vassals_nr"), "(2)");
    EXPECT_EQ(Window()->GetListBox("vassal_listbox")->GetItems().size(), 2u);
}

TEST_F(DynasticViewTest, FamilyBoxesHoldParentsSiblingsAndChildren) {
    m_view->Show();
    EXPECT_EQ(BoxNames("parents"), (std::vector<std::string>{"Kenta"}));
    // The player is in his father's list of children as well, but is not shown as his own sibling.
    EXPECT_EQ(BoxNames("siblings"), (std::vector<std::string>{"Isamu"}));
    EXPECT_EQ(BoxNames("children"), (std::vector<std::string>{"Jiro"}));
}

TEST_F(DynasticViewTest, TheHistoryGoesBackWithItsTabAndSortAndIsBounded) {
    m_view->Show();
    EXPECT_FALSE(Window()->GetButton("button_back")->IsShown());
    // Tab and sort are changed before leaving the player, so that the history entry has something
    // other than the defaults to bring back.
    Click(Window(), "tab_2");
    Click(Window(), "sort_name");
    m_idler->ShowCharacter(m_son);
    ASSERT_EQ(m_view->GetHistory().size(), 1u);
    EXPECT_TRUE(Window()->GetButton("button_back")->IsShown());
    // The same character again pushes nothing.
    m_idler->ShowCharacter(m_son);
    EXPECT_EQ(m_view->GetHistory().size(), 1u);
    // Changed again while the son is shown. Without this, going back would end on the courtiers'
    // tab even if the tab were not restored.
    Click(Window(), "tab_1");
    Click(Window(), "button_back");
    EXPECT_EQ(m_view->GetCharacter(), m_player);
    EXPECT_FALSE(m_view->IsShowingVassals());
    EXPECT_EQ(m_view->GetSortKey(), CDynasticView::SORT_NAME);
    EXPECT_TRUE(m_view->GetHistory().empty());
    // Back on an empty history does nothing.
    m_view->OnBack();
    EXPECT_EQ(m_view->GetCharacter(), m_player);
    // 150 changes keep the newest 101.
    for (int i = 0; i < 150; ++i) m_view->SetCharacter(i % 2 ? m_son : m_brother);
    EXPECT_EQ(m_view->GetHistory().size(), CDynasticView::HISTORY_LIMIT + 1);
}

TEST_F(DynasticViewTest, TheButtonsFollowWhoIsShownAndTheMarriageLimit) {
    m_view->Show();
    m_view->Update();
    // Fetched once and read again for every character below, which works because the view fills
    // the same window anew and does not build another.
    CGuiElement* seppuku = Info()->GetButton("icon_seppuku");
    CGuiElement* arrange = Info()->GetButton("arrange_marriage");
    EXPECT_TRUE(seppuku->IsShown());
    EXPECT_TRUE(arrange->IsShown());
    // His son: no seppuku, but a marriage.
    m_idler->ShowCharacter(m_son);
    m_view->Update();
    EXPECT_FALSE(seppuku->IsShown());
    EXPECT_TRUE(arrange->IsShown());
    // A vassal is neither child nor heir.
    m_idler->ShowCharacter(m_vassalA);
    m_view->Update();
    EXPECT_FALSE(arrange->IsShown());
    // A woman with a living husband has reached her limit.
    m_courtier->Marry(m_vassalB);
    m_idler->ShowCharacter(m_courtier);
    // The tooltip has the same key for a woman with one husband, although its wording speaks of
    // four wives.
    EXPECT_EQ(m_view->GetTooltip(arrange).GetTitle(), "ONLY_FOUR_WIVES");
    // The reason given is that she is not the player's character.
    EXPECT_EQ(m_view->GetTooltip(seppuku).GetTitle(), "SEPPUKU_NOT_YOUR_CHOICE");
}

TEST_F(DynasticViewTest, ADeathWhileShownRefreshesTheViewAndSeppukuIsPostedForThePlayer) {
    m_idler->ShowCharacter(m_vassalA);
    EXPECT_EQ(Text(Info(), "activity"), "-");
    EXPECT_FALSE(Info()->GetIcon("character_dead")->IsShown());
    // The date is set on the character without a word to the view. Update has to compare what it
    // shows with the character's present state and refresh by itself.
    m_vassalA->SetDeathDate(CDate("1600.1.1"));
    m_view->Update();
    EXPECT_EQ(Text(Info(), "activity"), "DEAD");
    EXPECT_TRUE(Info()->GetIcon("character_dead")->IsShown());
    // With one of the two dead, neither opinion is given, so both halves of the text are dashes.
    EXPECT_EQ(Text(Info(), "opinion_text"), "- / -");
    m_idler->ShowCharacter(m_player);
    // Called directly because the button is hidden for anyone but the player. This way the
    // handler's own check is tested and not just the button's state.
    m_view->OnSeppuku();
    EXPECT_EQ(Posted<CCommitSeppukuCommand>().size(), 1u);
    // Another's seppuku is never posted.
    m_idler->ShowCharacter(m_son);
    m_view->OnSeppuku();
    // The count covers everything posted so far, so one still means the player's own command and
    // nothing since.
    EXPECT_EQ(Posted<CCommitSeppukuCommand>().size(), 1u);
}

TEST_F(DynasticViewTest, AVassalWithoutProvincesShowsNoSizeAndTheStrengthIsAWholePercentage) {
    EXPECT_EQ(CDynasticVassalEntry::SizeText(m_vassalA), "");
    struct SCase {
        int64_t troops, liegeTroops;
        const char* text;
    };
    // The figures are troops times 100 divided by the liege's troops, with the fraction cut off:
    // 999 of 1000 gives 99.9 and shows "99". A vassal may exceed his liege, so 150 is valid. A
    // liege without troops gives "0" and no division by zero.
    const SCase cases[] = {
        {500, 1000, "50"},
        {1500, 1000, "150"},
        {999, 1000, "99"},
        {700, 0, "0"},
        // Thousandths of millions of men: a 32-bit product would overflow.
        {int64_t{3000000000}, int64_t{6000000000}, "50"},
    };
    // The two numbers are added to the message, so that a failure names its case.
    for (const SCase& c : cases)
        EXPECT_EQ(CDynasticVassalEntry::StrengthText(c.troops, c.liegeTroops), c.text)
            << c.troops << "/" << c.liegeTroops;
}

}  // namespace
