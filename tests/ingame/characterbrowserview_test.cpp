// The characters view on a GUI of the null back end: whom each search lists, the filters, a sort asked
// twice and kept over closing and opening, the rows and scroll range, and the portrait's click.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/gui/button.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/scrollbar.h"
#include "brennagardlib/gui/windowbutton.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/ingame/characterbrowserview.h"
#include "source/ingame/characterselectionview.h"
#include "source/ingame/dynasticview.h"
#include "tests/ingame/realmviewfixture.h"

namespace {

// Three search buttons, the twelve filters, the sort buttons, a list of three rows of 30 pixels, the bar.
const char* const kGui = R"(guitypes = {
    windowType = {
        name = "domestic_characters"
        size = { x = 400 y = 400 }
        guiButtonType = { name = "button_close" position = { x = 370 y = 0 } spriteType = "GFX_button" }
        windowType = {
            name = "search_buttons"
            position = { x = 0 y = 0 }
            size = { x = 300 y = 20 }
            checkboxType = { name = "search_button_all" position = { x = 0 y = 0 } spriteType = "GFX_button" }
            checkboxType = { name = "search_button_realm" position = { x = 20 y = 0 } spriteType = "GFX_button" }
            checkboxType = { name = "search_button_vassals" position = { x = 40 y = 0 } spriteType = "GFX_button" }
        }
        windowType = {
            name = "filter_buttons"
            position = { x = 0 y = 20 }
            size = { x = 300 y = 20 }
            checkboxType = { name = "filterbutton_men" position = { x = 0 y = 0 } spriteType = "GFX_button" }
            checkboxType = { name = "filterbutton_women" position = { x = 20 y = 0 } spriteType = "GFX_button" }
            checkboxType = { name = "filterbutton_any_gender" position = { x = 40 y = 0 } spriteType = "GFX_button" }
            checkboxType = { name = "filterbutton_married" position = { x = 60 y = 0 } spriteType = "GFX_button" }
            checkboxType = { name = "filterbutton_unmarried" position = { x = 80 y = 0 } spriteType = "GFX_button" }
            checkboxType = { name = "filterbutton_any_married" position = { x = 100 y = 0 } spriteType = "GFX_button" }
            checkboxType = { name = "filterbutton_employed" position = { x = 120 y = 0 } spriteType = "GFX_button" }
            checkboxType = { name = "filterbutton_unemployed" position = { x = 140 y = 0 } spriteType = "GFX_button" }
            checkboxType = { name = "filterbutton_any_employed" position = { x = 160 y = 0 } spriteType = "GFX_button" }
            checkboxType = { name = "filterbutton_is_plotting" position = { x = 180 y = 0 } spriteType = "GFX_button" }
            checkboxType = { name = "filterbutton_not_plotting" position = { x = 200 y = 0 } spriteType = "GFX_button" }
            checkboxType = { name = "filterbutton_any_plotting" position = { x = 220 y = 0 } spriteType = "GFX_button" }
        }
        windowType = {
            name = "sort_buttons"
            position = { x = 0 y = 40 }
            size = { x = 300 y = 20 }
            guiButtonType = { name = "sortbutton_name" position = { x = 0 y = 0 } spriteType = "GFX_button" }
            guiButtonType = { name = "sortbutton_age" position = { x = 20 y = 0 } spriteType = "GFX_button" }
        }
        windowType = { name = "character_list" position = { x = 0 y = 100 } size = { x = 300 y = 95 } }
        scrollbarType = {
            name = "external_scroll_slider"
            position = { x = 320 y = 100 }
            size = { x = 16 y = 90 }
            minValue = 0 maxValue = 1 stepSize = 1
            slider = "knob" track = "rail" leftButton = "up" rightButton = "down"
            guiButtonType = { name = "up" spriteType = "GFX_button" }
            guiButtonType = { name = "down" spriteType = "GFX_button" }
            guiButtonType = { name = "knob" spriteType = "GFX_button" }
            guiButtonType = { name = "rail" spriteType = "GFX_panel" }
        }
    }
    windowType = {
        name = "charview_entry"
        size = { x = 300 y = 30 }
        iconType = { name = "portrait_button" position = { x = 2 y = 2 } spriteType = "GFX_button" }
        instantTextBoxType = { name = "character_name" position = { x = 40 y = 2 } font = "vera_20" maxWidth = 100 maxHeight = 20 }
        instantTextBoxType = { name = "character_age" position = { x = 150 y = 2 } font = "vera_20" maxWidth = 40 maxHeight = 20 }
    }
})";

using realmviewtest::CClickAccess;

// Falls back to the birth name when the name is empty, so the expected lists can be plain strings
// whichever of the two a character carries.
std::string Shown(const CCharacter* character) {
    return character->GetName().empty() ? character->GetBirthName() : character->GetName();
}

// Seven people with ids 1 to 7, tied into one small realm, and the characters view that the screen
// itself creates. Their names run A to H in alphabetical order with the player, Hideo, last, so a
// list sorted by name is easy to tell from one in order of creation. The tests act through
// checkboxes, sort buttons and the scroll handler and then compare Listed, the whole result, or
// Rows, the part on display.
class CharacterBrowserTest : public realmviewtest::RealmViewTest {
protected:
    void SetUp() override {
        RealmViewTest::SetUp();
        // Registered before the screen is made, because kGui names this sprite for its buttons,
        // its checkboxes and the portrait icon.
        m_graphics->GetGfxTypes().GetSpriteTypes().Register(
            std::make_unique<windowtest::CRectSpriteType>("GFX_button", 10, 10));
        MakeScreen(kGui);
        // The player heads a clan with two vassals, one of whom has a vassal of his own; two
        // outsiders, a woman betrothed and an old man, live elsewhere.
        m_player = Person(1, "Hideo", 40);
        m_host.player = m_player;
        m_clan = AddClan("c_player", m_player);
        m_vassalA = Person(2, "Akira", 30);
        m_vassalB = Person(3, "Botan", 50);
        m_subVassal = Person(4, "Chiyo", 20, true);
        m_outsider = Person(5, "Daiki", 70);
        m_bride = Person(6, "Emi", 18, true);
        m_groom = Person(7, "Fumio", 19);
        // Set from the bride's side alone. The filter test still expects Fumio among the married,
        // so the betrothal has to count for both.
        m_bride->SetBetrothal(m_groom);
        for (CCharacter* member : {m_vassalA, m_vassalB, m_subVassal}) member->SetClan(m_clan);
        // Chiyo is tied to Akira and not to the player. The vassal and realm searches expect her
        // all the same, which makes them reach through Akira to the vassals of vassals.
        m_player->GetDemesne().AddVassal(m_vassalA);
        m_player->GetDemesne().AddVassal(m_vassalB);
        m_vassalA->GetDemesne().AddVassal(m_subVassal);
        // Runs after all the AddVassal calls, and for the two lords who have vassals, so that the
        // rebuilt lists see the finished tree.
        for (CCharacter* lord : {m_player, m_vassalA}) lord->GetDemesne().RebuildAllVassals();
        // The screen's own views, so that a portrait reaches the character view.
        m_idler->CreateTabViews();
        // The cast gives null if the screen holds another type of view in this slot; the assertion
        // then ends SetUp before a test could use the pointer.
        m_view = dynamic_cast<CCharacterBrowserView*>(m_idler->GetView(CGameIdler::VIEW_CHARACTERS));
        ASSERT_NE(m_view, nullptr);
    }
    // Birth falls on 1 January of the year 1600 minus the age: 40 gives "1560.1.1". UpdateAge has
    // to follow SetBirthDate, since the age sort relies on the age worked out from that date.
    CCharacter* Person(uint32_t id, const std::string& name, int32_t age, bool female = false) {
        CCharacter* character = AddCharacter(id, name);
        character->SetBirthDate(CDate((std::to_string(1600 - age) + ".1.1").c_str()));
        character->SetFemale(female);
        character->UpdateAge();
        return character;
    }
    // Everyone left by search and filters, in sort order, including those scrolled out of the
    // rows.
    std::vector<std::string> Listed() const {
        std::vector<std::string> names;
        for (const CCharacter* character : m_view->GetListed()) names.push_back(Shown(character));
        return names;
    }
    std::vector<std::string> Rows() const {
        std::vector<std::string> names;
        // There are as many entries as rows, even when fewer people are listed. The hidden ones
        // are skipped, since they stand for nobody in the list.
        for (const auto& entry : m_view->GetEntries()) {
            if (entry->IsShown()) names.push_back(Shown(entry->GetCharacter()));
        }
        return names;
    }
    // Gives null for an unknown name or for a sub-window of another type. Callers use the result
    // unchecked, so the name has to be one of the panels in kGui.
    CFixedWindow* Panel(const char* name) const {
        return dynamic_cast<CFixedWindow*>(m_view->GetWindow()->FindSubWindow(name));
    }
    // The assertion leaves this helper and not the calling test, which goes on to its own checks;
    // the box's name in the message tells which click failed.
    void ClickCheckbox(const char* panel, const char* name) {
        CButton* button = Panel(panel)->GetCheckbox(name);
        ASSERT_NE(button, nullptr) << name;
        // A click on a checked box unchecks it: either way the box tells of its change.
        button->IsChecked() ? button->Uncheck() : button->Check();
    }
    void ClickSort(const char* name) { CClickAccess::Click(Panel("sort_buttons")->GetButton(name)); }

    CCharacter* m_player = nullptr;
    CLandedTitle* m_clan = nullptr;
    CCharacter* m_vassalA = nullptr;
    CCharacter* m_vassalB = nullptr;
    CCharacter* m_subVassal = nullptr;
    CCharacter* m_outsider = nullptr;
    CCharacter* m_bride = nullptr;
    CCharacter* m_groom = nullptr;
    CCharacterBrowserView* m_view = nullptr;
};

TEST_F(CharacterBrowserTest, TheFirstOpeningListsEveryLivingCharacterByNameInThreeRows) {
    m_outsider->SetDeathDate(CDate("1599.6.1"));
    m_view->Show();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Akira", "Botan", "Chiyo", "Emi", "Fumio", "Hideo"}));
    // The list is 95 pixels high and a row 30, so three whole rows fit and 5 pixels stay empty.
    EXPECT_EQ(m_view->GetRows(), 3);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Akira", "Botan", "Chiyo"}));
    EXPECT_TRUE(Panel("search_buttons")->GetCheckbox("search_button_all")->IsChecked());
    EXPECT_TRUE(Panel("filter_buttons")->GetCheckbox("filterbutton_any_gender")->IsChecked());
    EXPECT_FALSE(Panel("filter_buttons")->GetCheckbox("filterbutton_men")->IsChecked());
    // Six listed, three rows: the bar runs over the three further starting rows.
    EXPECT_FLOAT_EQ(m_view->GetScrollbar()->GetMaxValue(), 3.0f);
}

// The view opens on "all", so that search comes last in the table: by then another one is active
// and the click really changes the search. The realm differs from the vassals by the ruler
// himself, Hideo, and "all" adds the three people outside.
TEST_F(CharacterBrowserTest, EachSearchListsItsOwnPeople) {
    struct SCase {
        const char* button;
        std::vector<std::string> listed;
    };
    const SCase cases[] = {
        {"search_button_vassals", {"Akira", "Botan", "Chiyo"}},
        {"search_button_realm", {"Akira", "Botan", "Chiyo", "Hideo"}},
        {"search_button_all", {"Akira", "Botan", "Chiyo", "Daiki", "Emi", "Fumio", "Hideo"}},
    };
    m_view->Show();
    for (const SCase& c : cases) {
        ClickCheckbox("search_buttons", c.button);
        EXPECT_EQ(Listed(), c.listed) << c.button;
        EXPECT_TRUE(Panel("search_buttons")->GetCheckbox(c.button)->IsChecked()) << c.button;
    }
}

TEST_F(CharacterBrowserTest, FiltersKeepTheirHalfOfEachPair) {
    struct SCase {
        const char* button;
        std::vector<std::string> listed;
    };
    // Applied one after the other: each narrows what the last left, "any" widens its pair again.
    const SCase cases[] = {
        {"filterbutton_women", {"Chiyo", "Emi"}},
        // A betrothal counts as a marriage.
        {"filterbutton_married", {"Emi"}},
        {"filterbutton_any_gender", {"Emi", "Fumio"}},
        {"filterbutton_unmarried", {"Akira", "Botan", "Chiyo", "Daiki", "Hideo"}},
        {"filterbutton_employed", {}},
        {"filterbutton_any_employed", {"Akira", "Botan", "Chiyo", "Daiki", "Hideo"}},
        {"filterbutton_is_plotting", {}},
        {"filterbutton_any_plotting", {"Akira", "Botan", "Chiyo", "Daiki", "Hideo"}},
        {"filterbutton_men", {"Akira", "Botan", "Daiki", "Hideo"}},
    };
    // Women leaves Chiyo and Emi, and married then leaves Emi. Any gender brings in Fumio, the
    // other half of the betrothal, and unmarried turns to the remaining five of the seven. Nobody
    // here is employed or plotting, so those two filters empty the list until their "any" box
    // widens it again. The cases build on each other and cannot be reordered without new
    // expectations.
    m_view->Show();
    for (const SCase& c : cases) {
        ClickCheckbox("filter_buttons", c.button);
        EXPECT_EQ(Listed(), c.listed) << c.button;
        EXPECT_TRUE(Panel("filter_buttons")->GetCheckbox(c.button)->IsChecked()) << c.button;
    }
    // This box was clicked earlier in the table, yet the later click on men has to clear it: one
    // box of a group is checked at a time.
    EXPECT_FALSE(Panel("filter_buttons")->GetCheckbox("filterbutton_any_gender")->IsChecked());
}

TEST_F(CharacterBrowserTest, AgeTwiceListsTheYoungestFirstAndKeepsItOverClosing) {
    m_view->Show();
    ClickSort("sortbutton_age");
    // By age the oldest leads, Daiki with 70. The second click reverses that and puts Emi first,
    // who at 18 is a year younger than Fumio.
    EXPECT_EQ(m_view->GetListed().front(), m_outsider);
    ClickSort("sortbutton_age");
    EXPECT_EQ(m_view->GetListed().front(), m_bride);
    EXPECT_TRUE(m_view->IsReversed());
    // Key and reversal both survive the closing, unlike in the character selection list, which
    // returns to the key's own order when shown again.
    m_view->Hide();
    m_view->Show();
    EXPECT_EQ(m_view->GetListed().front(), m_bride);
    EXPECT_EQ(Rows().front(), "Emi");
    // A filter sorts in the key's own order again.
    ClickCheckbox("filter_buttons", "filterbutton_men");
    // Had the reversal stayed, Fumio would lead as the youngest man with 19. Daiki in front shows
    // that the filter dropped it.
    EXPECT_EQ(m_view->GetListed().front(), m_outsider);
    EXPECT_FALSE(m_view->IsReversed());
}

TEST_F(CharacterBrowserTest, TheBarAndTheWheelMoveTheRows) {
    m_view->Show();
    // The value arrives in thousandths of a row, so 2000 makes index 2 the first row. With seven
    // listed by name that is Chiyo, after Akira and Botan.
    m_view->OnScrollValue(2000);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Chiyo", "Daiki", "Emi"}));
    // Fewer listed than rows: the rest hidden, the bar's range 0 to 1.
    ClickCheckbox("filter_buttons", "filterbutton_women");
    // The rows have also gone back to the top: with the old start at index 2 neither of the two
    // women would be shown.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Chiyo", "Emi"}));
    // Two listed less three rows would give -1, so the range is held at a least maximum of 1.
    EXPECT_FLOAT_EQ(m_view->GetScrollbar()->GetMaxValue(), 1.0f);
}

TEST_F(CharacterBrowserTest, APortraitOpensTheCharacterAndTheReferenceFollowsThePlayer) {
    m_view->Show();
    // Entry 1 is the second row by name, Botan. kGui declares the portrait as an icon, so the cast
    // to a clickable element is what makes the click possible; it would give null for an icon that
    // takes no clicks.
    auto* portrait =
        dynamic_cast<CClickableElement*>(m_view->GetEntries()[1]->GetWindow()->GetIcon("portrait_button"));
    CClickAccess::Click(portrait);
    ASSERT_NE(m_idler->GetDynasticView(), nullptr);
    EXPECT_EQ(m_idler->GetDynasticView()->GetCharacter(), m_vassalB);
    // The player's heir takes over: the vassal search lists his vassals, not the old ruler's.
    m_host.player = m_vassalA;
    ClickCheckbox("search_buttons", "search_button_vassals");
    // Akira has one vassal. Hideo's vassals would have been Akira, Botan and Chiyo, so the search
    // must ask the host for the player anew and not keep the one from its opening.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Chiyo"}));
}

}  // namespace
