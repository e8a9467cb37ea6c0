// The character selection list on a GUI of the null back end: its rows, sorts, scrolling and picks,
// the trait icons of its rows, and the filters of its configured uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/reloadablegui.h"
#include "brennagardlib/gui/scrollbar.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/attributes.h"
#include "source/characters/character.h"
#include "source/ingame/characterselectentry.h"
#include "source/ingame/characterselectionview.h"
#include "source/ingame/characterselectionviews.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/traitentry.h"
#include "source/interactions/ninjaclan.h"
#include "source/interactions/ninjamission.h"
#include "source/map/province.h"
#include "source/titles/dynastydatabase.h"
#include "source/titles/landedtitle.h"
#include "source/titles/opinionmodifierdatabase.h"
#include "source/titles/titledatabase.h"
#include "source/titles/trait.h"
#include "source/titles/traitdatabase.h"
#include "tests/gui/windowtestkit.h"
#include "tests/ingame/idlerhoststub.h"
#include "tests/support/testclock.h"
#include "tests/support/testworld.h"

namespace {

// A list of three rows of 30 pixels, its sort buttons in a row at the top, the previous-character panel
// with its fire button, the close button and the bar; a copy of it without the panel.
const char* const kGui = R"(guitypes = {
    positionType = { name = "previous_character_entry" position = { x = 4 y = 5 } }
    windowType = {
        name = "character_selection"
        position = { x = 100 y = 50 }
        size = { x = 400 y = 300 }
        windowType = {
            name = "sort_buttons"
            position = { x = 0 y = 0 }
            size = { x = 400 y = 20 }
            guiButtonType = { name = "sortbutton_name" position = { x = 0 y = 0 } spriteType = "GFX_button" }
            guiButtonType = { name = "sortbutton_dynasty" position = { x = 20 y = 0 } spriteType = "GFX_button" }
            guiButtonType = { name = "sortbutton_military" position = { x = 40 y = 0 } spriteType = "GFX_button" }
            guiButtonType = { name = "sortbutton_age" position = { x = 60 y = 0 } spriteType = "GFX_button" }
            guiButtonType = { name = "sortbutton_intrigue" position = { x = 80 y = 0 } spriteType = "GFX_button" }
            guiButtonType = { name = "sortbutton_diplomacy" position = { x = 100 y = 0 } spriteType = "GFX_button" }
            guiButtonType = { name = "sortbutton_opinion" position = { x = 120 y = 0 } spriteType = "GFX_button" }
            guiButtonType = { name = "sortbutton_honor" position = { x = 140 y = 0 } spriteType = "GFX_button" }
            guiButtonType = { name = "sortbutton_liege" position = { x = 160 y = 0 } spriteType = "GFX_button" }
        }
        windowType = {
            name = "previous_character"
            position = { x = 0 y = 30 }
            size = { x = 400 y = 40 }
            guiButtonType = { name = "character_fire_button" position = { x = 360 y = 10 } spriteType = "GFX_button" }
        }
        windowType = {
            name = "character_list"
            position = { x = 0 y = 100 }
            size = { x = 300 y = 95 }
        }
        guiButtonType = { name = "button_close" position = { x = 380 y = 280 } spriteType = "GFX_button" }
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
        name = "bare_selection"
        position = { x = 100 y = 50 }
        size = { x = 400 y = 300 }
        windowType = { name = "character_list" position = { x = 0 y = 100 } size = { x = 300 y = 60 } }
        guiButtonType = { name = "button_close" position = { x = 380 y = 280 } spriteType = "GFX_button" }
    }
    windowType = {
        name = "ninja_mission_selection"
        position = { x = 100 y = 50 }
        size = { x = 400 y = 300 }
        windowType = { name = "character_list" position = { x = 0 y = 100 } size = { x = 300 y = 90 } }
        guiButtonType = { name = "button_close" position = { x = 380 y = 280 } spriteType = "GFX_button" }
    }
    windowType = {
        name = "character_select_entry"
        size = { x = 300 y = 30 }
        iconType = { name = "portrait_button" position = { x = 2 y = 2 } spriteType = "GFX_button" }
        iconType = { name = "ai_accept_icon" position = { x = 200 y = 2 } spriteType = "GFX_button" }
        listBoxType = { name = "traits" position = { x = 100 y = 10 } size = { x = 90 y = 16 } horizontal = yes spacing = 2 }
    }
    windowType = {
        name = "character_traits_entry"
        size = { x = 16 y = 16 }
        iconType = { name = "trait_icon" position = { x = 0 y = 0 } spriteType = "GFX_button" }
    }
})";

// Keeps the picks in order, so a test can tell a list closed without an answer, which adds no
// element, from one answered with nobody, which adds an invalid character.
class CRecordingPick : public CCharacterSelectCallback {
public:
    void OnCharacterSelected(CCharacter* character) override { m_picks.push_back(character); }
    std::vector<CCharacter*> m_picks;
};

// Without a player until a test sets one. The host is a member of the fixture and outlives the
// world, so a test that sets the player clears him again at its end.
class CPlayerHost : public CStubIdlerHost {
public:
    CCharacter* GetPlayerCharacter() const override { return m_player; }
    CCharacter* m_player = nullptr;
};

// The name a row shows: the name, else the birth name.
std::string ShownName(const CCharacter* character) {
    return character->GetName().empty() ? character->GetBirthName() : character->GetName();
}

// A list whose candidates are given by the test.
class CGivenSelectionView : public CCharacterSelectionView {
public:
    // The owner tag and the window type are passed on to the base, so the same list can be tried
    // on another window layout of kGui by its name.
    CGivenSelectionView(CGameIdler& owner, CCharacterSelectCallback* callback, CCharacter* subject,
                        const std::vector<CCharacter*>& candidates, const std::string& type = WINDOW_TYPE)
        : CCharacterSelectionView(owner, callback, subject, OWNER_TAG, nullptr, type) {
        // Filled once the base is constructed, which is early enough: the tests call Show
        // afterwards, and that is when candidates become listed rows.
        Candidates() = candidates;
    }
    // A candidate named "Hidden" stands for one the list has to refuse. He stays among the
    // candidates but must not reach a row.
    bool IsSelectable(CCharacter* character) const override { return ShownName(character) != "Hidden"; }
    // Characters without an entry in the map answer 1, so a test names just those whose answer
    // matters to it.
    int32_t GetAcceptance(CCharacter* character) const override {
        const auto found = m_acceptance.find(ShownName(character));
        return found == m_acceptance.end() ? 1 : found->second;
    }
    std::map<std::string, int32_t> m_acceptance;
};

// Builds a world dated 1600.1.1, a GUI read from kGui and a screen without its own tab views, on
// which each test opens lists of its choice. Add creates people in the world, List opens a list
// over them with the shared recorder as its callback, and Rows and Names turn results into
// strings. The lists refer to the screen, the screen to the GUI and the people to the databases,
// and TearDown takes them apart in that order.
class CharacterSelectionTest : public windowtest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Comes before the world and its people, because Add gives every character an id.
        InitIdRegistry(0, 0);
        m_world = std::make_unique<CTestWorld>();
        // Add counts ages back from this date; another year here would shift the ages of everyone
        // it creates.
        m_world->SetDate(CDate("1600.1.1"));
        ReadGui(kGui);
        m_idler = std::make_unique<CGameIdler>(m_host, m_clock, false);
        // The screen gets a bare pointer, so the GUI has to be read before this and has to last
        // until the screen is gone.
        m_idler->SetGui(m_gui.get());
        // The names already reported are remembered outside any one entry. Left from an earlier
        // test, they would silence the log line that the trait test counts.
        CTraitEntry::ResetReportedNames();
    }
    void TearDown() override {
        // The lists hold a reference to the screen and go first, then the screen, and after it the
        // GUI it points to. The world follows with its characters, and last the databases of
        // dynasties, titles and traits they refer to. The databases are global, so leaving one
        // would carry its content into the next test.
        m_lists.clear();
        m_idler.reset();
        WindowTest::TearDown();
        m_world.reset();
        DestroyDynastyDatabase();
        DestroyNullDynasty();
        DestroyTitleDatabase();
        DestroyOpinionModifierDatabase();
        DestroyTraitDatabase();
    }

    // A living man of 40 of the world, with the skills, honour and age given.
    CCharacter* Add(const std::string& name, int32_t military = 0, int32_t age = 40, int32_t honor = 0) {
        auto* character = new CCharacter();
        character->CreateId(CId(ID_TYPE_CHARACTER, m_nextId++));
        character->SetName(name);
        // The age of 40 gives "1560.1.1", exactly 40 years before the world's date. UpdateAge
        // below needs the birth date in place.
        character->SetBirthDate(CDate((std::to_string(1600 - age) + ".1.1").c_str()));
        character->SetAttribute(CAttributes::MARTIAL, military);
        character->SetHonor(CFixedPoint(honor));
        character->UpdateAge();
        // The character is now registered with the world's manager; tests go on using the bare
        // pointer, which is good until TearDown resets the world.
        m_world->GetCharacterManager().AddLiving(character);
        return character;
    }
    std::vector<CCharacter*> Named(const std::vector<std::string>& names) {
        std::vector<CCharacter*> out;
        // The size is read before the character is added, so the military skill is the position in
        // the list: 0 for the first name, 1 for the second. That gives the skills an order unlike
        // that of the names.
        for (const std::string& name : names) out.push_back(Add(name, static_cast<int32_t>(out.size())));
        return out;
    }
    CGivenSelectionView& List(const std::vector<CCharacter*>& candidates, CCharacter* subject = nullptr,
                              const std::string& type = CCharacterSelectionView::WINDOW_TYPE) {
        // Each list sits in its own allocation, so the references handed out earlier stay good
        // when the vector grows.
        m_lists.push_back(
            std::make_unique<CGivenSelectionView>(*m_idler, &m_pick, subject, candidates, type));
        return *m_lists.back();
    }
    // The names in the shown rows, top to bottom.
    static std::vector<std::string> Rows(const CCharacterSelectionView& list) {
        std::vector<std::string> names;
        // Hidden entries are left over from a longer list or were never filled, and do not count
        // as rows.
        for (const auto& entry : list.GetEntries()) {
            if (entry->IsShown()) names.push_back(ShownName(entry->GetCharacter()));
        }
        return names;
    }
    static std::vector<std::string> Names(const std::vector<CCharacter*>& characters) {
        std::vector<std::string> names;
        for (const CCharacter* character : characters) names.push_back(ShownName(character));
        return names;
    }
    // A left click at the middle of the 16 x 16 element at the screen position.
    void ClickAt(int32_t x, int32_t y) {
        // The pointer is moved first and then pressed and released in the same place. For an
        // element at (140, 50) it stands at (148, 58).
        MoveTo(x + 8, y + 8);
        Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
        Mouse(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT);
    }

    std::unique_ptr<CTestWorld> m_world;
    CPlayerHost m_host;
    testclock::CTestClock m_clock;
    std::unique_ptr<CGameIdler> m_idler;
    // One recorder serves all the lists of a test, so the number of picks runs on from one list or
    // opening to the next.
    CRecordingPick m_pick;
    std::vector<std::unique_ptr<CGivenSelectionView>> m_lists;
    uint32_t m_nextId = 1;
};

TEST_F(CharacterSelectionTest, ShowListsTheSelectableByNameAndHidesTheRowsLeftOver) {
    CGivenSelectionView& list = List({Add("Sato"), Add("Hidden"), Add("Abe")});
    EXPECT_FALSE(list.IsShown());
    // The rows exist before the first Show: 95 pixels of list hold three rows of 30.
    EXPECT_EQ(list.GetRows(), 3);
    list.Show();
    EXPECT_TRUE(list.IsShown());
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"Abe", "Sato"}));
    EXPECT_FALSE(list.GetEntries()[2]->IsShown());
    // Fewer listed than rows: the bar still runs to 1.
    EXPECT_FLOAT_EQ(list.GetScrollbar()->GetMaxValue(), 1.0f);

    // None listed: every row hidden, the bar 0 to 1.
    CGivenSelectionView& empty = List({Add("Hidden")});
    // Shown while the first list is still open, so each list must keep rows and a bar of its own.
    empty.Show();
    EXPECT_TRUE(Rows(empty).empty());
    EXPECT_FLOAT_EQ(empty.GetScrollbar()->GetMinValue(), 0.0f);
    EXPECT_FLOAT_EQ(empty.GetScrollbar()->GetMaxValue(), 1.0f);
}

TEST_F(CharacterSelectionTest, ASortButtonSortsItsSecondClickReversesAndShowingAgainSortsAfresh) {
    // Military skills 0 .. 3 in the order of the names.
    CGivenSelectionView& list = List(Named({"Kato", "Abe", "Mori", "Ito"}));
    list.Show();
    // Mori is listed too, fourth by name, but does not fit into the three rows. The later checks
    // use GetListed to see all four.
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"Abe", "Ito", "Kato"}));
    // "sortbutton_military" at (100 + 40, 50): higher skill first.
    ClickAt(140, 50);
    EXPECT_EQ(list.GetSortKey(), CHARACTER_SORT_MILITARY);
    // Skills are Ito 3, Mori 2, Abe 1 and Kato 0. The second click turns this round, and the third
    // gives the same order as the first.
    EXPECT_EQ(Names(list.GetListed()), (std::vector<std::string>{"Ito", "Mori", "Abe", "Kato"}));
    ClickAt(140, 50);
    EXPECT_EQ(Names(list.GetListed()), (std::vector<std::string>{"Kato", "Abe", "Mori", "Ito"}));
    ClickAt(140, 50);
    EXPECT_EQ(Names(list.GetListed()), (std::vector<std::string>{"Ito", "Mori", "Abe", "Kato"}));
    // The fourth click leaves the list reversed before it is hidden. Without it the order after
    // reopening would be right even if Show did not sort again.
    ClickAt(140, 50);
    list.Hide();
    list.Show();
    // Reversed when hidden; shown again, sorted by the key in its own order.
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"Ito", "Mori", "Abe"}));
}

TEST_F(CharacterSelectionTest, EveryKeySortsInItsOwnOrder) {
    auto* dynasties = GetDynastyDatabase();
    // The numbers are the ids that SetDynastyById takes below. Oda has the lower id but the later
    // name, so sorting by id instead of by name would show.
    dynasties->ReadDynastiesFile(*TextParser("1 = { name = \"Oda\" }\n2 = { name = \"Ashikaga\" }\n"));
    // Skill, age and honour are spread so that the three people come out differently under
    // different keys: Goro leads in honour with 7, Akira in military with 9, and the third in age
    // with 70.
    CCharacter* a = Add("Goro", 5, 30, 7);
    CCharacter* b = Add("Akira", 9, 50, 2);
    // Named Zen, born Aoi: the name counts.
    CCharacter* c = Add("Aoi", 1, 70, 4);
    c->SetName("Zen");
    a->SetAttribute(CAttributes::INTRIGUE, 3);
    b->SetAttribute(CAttributes::INTRIGUE, 1);
    c->SetAttribute(CAttributes::INTRIGUE, 8);
    a->SetAttribute(CAttributes::DIPLOMACY, 2);
    b->SetAttribute(CAttributes::DIPLOMACY, 6);
    c->SetAttribute(CAttributes::DIPLOMACY, 4);
    // Goro and Zen share the dynasty Ashikaga and come before Akira's Oda. Between the two the
    // expected order agrees both with the order given and with their names.
    a->SetDynastyById(2, false);
    b->SetDynastyById(1, false);
    c->SetDynastyById(2, false);
    struct SCase {
        int32_t key;
        std::vector<CCharacter*> order;
    };
    const SCase cases[] = {
        {CHARACTER_SORT_AGE, {c, b, a}},      {CHARACTER_SORT_NAME, {b, a, c}},
        {CHARACTER_SORT_DYNASTY, {a, c, b}},  {CHARACTER_SORT_MILITARY, {b, a, c}},
        {CHARACTER_SORT_INTRIGUE, {c, a, b}}, {CHARACTER_SORT_DIPLOMACY, {b, c, a}},
        {CHARACTER_SORT_HONOR, {a, c, b}},
    };
    // Every case starts from a fresh a, b, c, so no result rests on the sort before it. Age,
    // skills and honour run from high to low, as with intrigue 8, 3, 1 giving c, a, b; the names
    // run from A to Z.
    for (const SCase& test : cases) {
        std::vector<CCharacter*> characters = {a, b, c};
        EXPECT_TRUE(SortCharacters(characters, test.key, nullptr)) << test.key;
        EXPECT_EQ(characters, test.order) << test.key;
    }
    // Keys without an order leave it.
    for (const int32_t key : {int32_t{CHARACTER_SORT_NONE}, int32_t{15}}) {
        // Zen, Goro, Akira is not in name order, so a silent fall back to sorting by name would be
        // noticed. The false result tells the caller that the key sorts nothing.
        std::vector<CCharacter*> characters = {c, a, b};
        EXPECT_FALSE(SortCharacters(characters, key, nullptr));
        EXPECT_EQ(characters, (std::vector<CCharacter*>{c, a, b}));
    }
}

TEST_F(CharacterSelectionTest, TheBarAndTheWheelScrollTheRowsAndReopeningStartsAtTheTop) {
    CGivenSelectionView& list = List(Named({"A1", "A2", "A3", "A4", "A5", "A6"}));
    list.Show();
    CScrollbar* bar = list.GetScrollbar();
    ASSERT_NE(bar, nullptr);
    // Six listed less three rows leaves the starting rows 0 to 3.
    EXPECT_FLOAT_EQ(bar->GetMaxValue(), 3.0f);
    // Value 2 makes the third name the first row, so the rows must follow the bar when it is
    // moved.
    bar->SetValue(2.0f, true);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"A3", "A4", "A5"}));
    // The wheel down by one notch (negative), then far up: clamped at the ends.
    list.OnWheel(-1.0f);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"A4", "A5", "A6"}));
    list.OnWheel(-5.0f);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"A4", "A5", "A6"}));
    // From starting row 3 ten notches up would lead to -7; the start is held at 0.
    list.OnWheel(10.0f);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"A1", "A2", "A3"}));

    // Moved to the end first, so that the top position after reopening can only come from Show.
    bar->SetValue(3.0f, true);
    list.Hide();
    list.Show();
    // Reopened, the rows and the bar both start at the top (the bar used to keep its old value).
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"A1", "A2", "A3"}));
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.0f);
    // One notch has to lead from row 0 to row 1. If a stale 3 were still kept anywhere, the wheel
    // would stay at the end and show A4 to A6.
    list.OnWheel(-1.0f);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"A2", "A3", "A4"}));
}

TEST_F(CharacterSelectionTest, APortraitPicksItsRowTheFireButtonNobodyAndCloseNothing) {
    // The subject is the one who holds the post so far. He appears in the panel for the previous
    // character and not among the candidates.
    CCharacter* holder = Add("Holder");
    CGivenSelectionView& list = List({Add("Abe"), Add("Baba")}, holder);
    list.Show();
    ASSERT_NE(list.GetPreviousEntry(), nullptr);
    EXPECT_EQ(list.GetPreviousEntry()->GetCharacter(), holder);
    // Placed in the panel at the interface's position of that name.
    EXPECT_EQ(list.GetPreviousEntry()->GetWindow()->GetPosition(), PackGuiPoint(4, 5));
    EXPECT_TRUE(list.GetPreviousEntry()->IsShown());
    // The second row's portrait: list at (100, 150), row 1 at y 30, portrait at (2, 2).
    ClickAt(102, 182);
    ASSERT_EQ(m_pick.m_picks.size(), 1u);
    EXPECT_EQ(ShownName(m_pick.m_picks[0]), "Baba");
    // A pick both calls back and closes the list, which is why the test shows it again before each
    // further click.
    EXPECT_FALSE(list.IsShown());

    list.Show();
    // The fire button at (100 + 360, 50 + 30 + 10).
    ClickAt(460, 90);
    ASSERT_EQ(m_pick.m_picks.size(), 2u);
    // The fire button answers through the same callback with an invalid character, so receivers
    // must check IsValid before taking the pick for a person.
    EXPECT_FALSE(m_pick.m_picks[1]->IsValid());
    EXPECT_FALSE(list.IsShown());

    list.Show();
    // The close button lies at (100 + 380, 50 + 280). It adds no pick: closing leaves things as
    // they were, while the fire button asks for nobody.
    ClickAt(480, 330);
    EXPECT_EQ(m_pick.m_picks.size(), 2u);
    EXPECT_FALSE(list.IsShown());

    // A row of the null character ignores the click.
    list.GetEntries()[0]->SetCharacter(GetNullCharacter(), 1);
    // Called directly, because the list is closed by now and a click on the screen would not reach
    // the row.
    list.GetEntries()[0]->OnPortraitClicked();
    EXPECT_EQ(m_pick.m_picks.size(), 2u);
}

TEST_F(CharacterSelectionTest, WithoutASubjectThePanelIsHiddenAndTheFireButtonDisabled) {
    CGivenSelectionView& list = List({Add("Abe")});
    list.Show();
    // The entry is created even without a subject and merely hidden, so it can be asked without a
    // null check in this layout.
    EXPECT_FALSE(list.GetPreviousEntry()->IsShown());
    auto* panel = dynamic_cast<CFixedWindow*>(list.GetWindow()->GetSubWindow("previous_character"));
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->GetButton("character_fire_button")->IsEnabled());

    // A window type without the panel: the list works without it.
    CGivenSelectionView& bare =
        List({Add("Baba"), Add("Chiba"), Add("Doi")}, Add("Holder"), "bare_selection");
    bare.Show();
    // This layout's list is 60 pixels high, room for two rows of 30, so Doi is listed without a
    // row.
    EXPECT_EQ(bare.GetRows(), 2);
    EXPECT_EQ(Rows(bare), (std::vector<std::string>{"Baba", "Chiba"}));
    EXPECT_EQ(bare.GetScrollbar(), nullptr);
    // With neither bar nor panel in the window, the wheel and the fire handler must still work;
    // the handler closes the list as it does elsewhere.
    bare.OnWheel(-1.0f);
    bare.OnFireButton();
    EXPECT_FALSE(bare.IsShown());
}

TEST_F(CharacterSelectionTest, TheAcceptanceFrameFollowsTheCharacterNotALaterAnswer) {
    CCharacter* abe = Add("Abe");
    CGivenSelectionView& list = List({abe});
    list.m_acceptance = {{"Abe", 4}};
    list.Show();
    auto* icon = list.GetEntries()[0]->GetWindow()->GetIcon("ai_accept_icon");
    ASSERT_NE(icon, nullptr);
    // The answer 4 appears as frame value 3, one less.
    EXPECT_EQ(icon->GetFrameValue(), 3);
    // The same character again keeps the frame even though the answer changed.
    list.m_acceptance = {{"Abe", 2}};
    // Shows the same rows again without a new character in them. The frame is set when a row gets
    // another character, so the new answer 2, which would be frame value 1, does not appear.
    list.ShowRange(0, 3);
    EXPECT_EQ(icon->GetFrameValue(), 3);
}

TEST_F(CharacterSelectionTest, AReloadRebuildsTheWindowHiddenWithItsRows) {
    CGivenSelectionView& list = List({Add("Abe")});
    list.Show();
    // Kept just to compare addresses; the old window is not to be used after Rebuild.
    CFixedWindow* before = list.GetWindow();
    EXPECT_TRUE(list.Rebuild());
    // A list that was open comes back closed, so whoever rebuilds it has to show it again. The
    // candidates survive, as the row after the next Show proves.
    EXPECT_FALSE(list.IsShown());
    EXPECT_NE(list.GetWindow(), nullptr);
    EXPECT_NE(list.GetWindow(), before);
    EXPECT_EQ(list.GetRows(), 3);
    list.Show();
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"Abe"}));
    // The portrait belongs to a row's window, so the search has to go into the rows and not stop
    // at the list's own window.
    EXPECT_TRUE(list.ContainsElement(list.GetEntries()[0]->GetWindow()->GetIcon("portrait_button")));
    EXPECT_FALSE(list.ContainsElement(nullptr));
}

TEST_F(CharacterSelectionTest, AMissingTraitIconIsLoggedOnceAndAnotherTraitStillShowsItsOwn) {
    // The icon's sprite is looked up as "GFX_trait_" and the trait's name. Registering it for
    // brave alone leaves shy without one.
    m_graphics->GetGfxTypes().GetSpriteTypes().Register(
        std::make_unique<guitest::CRectSpriteType>("GFX_trait_brave", 16, 16));
    GetTraitDatabase()->ReadTraitsFile(*TextParser("brave = { }\nshy = { }\n"));
    CTrait& brave = *GetTraitDatabase()->GetTrait("brave");
    CTrait& shy = *GetTraitDatabase()->GetTrait("shy");
    // Counts the matching lines of the captured log; each comparison adds 1 or 0. It reads the log
    // afresh at every call, so it can be asked again later in the test.
    const auto missing = [this] {
        int32_t count = 0;
        for (const SLogLine& line : m_lines)
            count += line.m_text.find("Missing trait icon GFX_trait_shy") != std::string::npos;
        return count;
    };
    CTraitEntry first(&shy, m_gui.get());
    CTraitEntry second(&shy, m_gui.get());
    EXPECT_EQ(missing(), 1);
    CTraitEntry shown(&brave, m_gui.get());
    CIcon* icon = shown.GetWindow()->GetIcon("trait_icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->IsShown());
    ASSERT_NE(icon->GetSprite(), nullptr);
    // The missing picture does not cost the trait its tooltip.
    EXPECT_EQ(first.GetTooltip(nullptr).GetTitle(), shy.GetName());

    // A row lists its character's traits in his order, and their tooltips answer for them.
    CCharacter* abe = Add("Abe");
    abe->AddTrait(&brave, false);
    abe->AddTrait(&shy, false);
    CGivenSelectionView& list = List({abe});
    list.Show();
    CListBoxElement* traits = list.GetEntries()[0]->GetWindow()->GetListBox("traits");
    ASSERT_NE(traits, nullptr);
    // Two traits of 16 pixels with a gap of 2 need 34 of the 90 pixels, so both find room.
    ASSERT_EQ(traits->GetItemCount(), 2u);
    EXPECT_TRUE(traits->IsShown());
    // Index 1 is shy, added second, so the items keep the character's order of traits.
    const auto* listed = dynamic_cast<const CTraitEntry*>(traits->GetItems()[1]);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->GetTrait(), &shy);
    EXPECT_TRUE(traits->GetItems()[1]->IsShown());
    const CGuiElement* shyIcon = listed->GetWindow()->GetIcon("trait_icon");
    // The list is asked with the element under the pointer and has to find the trait entry inside
    // the row that owns it.
    EXPECT_EQ(list.GetTooltip(shyIcon).GetTitle(), shy.GetName());
    // The row made a third entry for shy, and the count is still 1: the report is once for each
    // name, not once for each entry or list.
    EXPECT_EQ(missing(), 1);
}

// ---- The configured lists ----

TEST_F(CharacterSelectionTest, TheGrantListTakesTheOwnersMenAtHisCourt) {
    CCharacter* lord = Add("Lord");
    // The lord is his own employer and host, the same way the table below marks people who serve
    // nobody or live elsewhere.
    lord->SetEmployer(lord);
    lord->SetHost(lord);
    CLandedTitle* county = GetTitleDatabase()->CreateLandedTitle("c_kiso", 1);
    // Holder and demesne are two sides of the same tie and are set one by one; the province is
    // then linked to the county, through which the list finds its owner.
    county->AssignHolder(lord);
    lord->GetDemesne().AddTitle(county);
    CProvince province(1);
    province.SetCountyTitle(county);
    struct SCase {
        const char* name;
        bool female;
        bool atCourt;
        bool employed;
        bool listed;
    };
    // Each refused person differs from the courtier in a single point: the lady is a woman, the
    // second lives away from court, the third is a guest there without being employed.
    const SCase cases[] = {
        {"Courtier", false, true, true, true},
        {"Lady", true, true, true, false},
        {"Away", false, false, true, false},
        {"Stranger", false, true, false, false},
    };
    std::vector<std::string> expected;
    for (const SCase& test : cases) {
        CCharacter* man = Add(test.name);
        man->SetFemale(test.female);
        man->SetEmployer(test.employed ? lord : man);
        man->SetHost(test.atCourt ? lord : man);
        if (test.employed) lord->GetDemesne().AddCourtier(man);
        if (test.listed) expected.push_back(test.name);
    }
    std::unique_ptr<CTitleGrantSelectionView> list;
    // Creates the list in the empty pointer and opens it. The subject is not passed in: it is the
    // lord, found as holder of the province's county.
    OpenTitleGrantList(list, *m_idler, "province", &m_pick, &province);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->IsShown());
    EXPECT_EQ(list->GetSubject(), lord);
    EXPECT_EQ(Names(list->GetListed()), expected);
    EXPECT_TRUE(list->IsSelectable(list->GetListed()[0]));

    // Without a province nothing is listed, and the list still opens and closes.
    OpenTitleGrantList(list, *m_idler, "province", &m_pick, nullptr);
    EXPECT_TRUE(list->IsShown());
    EXPECT_TRUE(list->GetListed().empty());
    list->Hide();
    EXPECT_FALSE(list->IsShown());
    // The title database is destroyed after the world, so the county is reset while its holder and
    // the local province still exist.
    county->Reset();
}

TEST_F(CharacterSelectionTest, TheMarriagePersonListSkipsMarriedDaughtersButNotMarriedSons) {
    CCharacter* lord = Add("Lord");
    lord->SetEmployer(lord);
    lord->SetHost(lord);
    CCharacter* stranger = Add("Stranger");
    // Each child takes one year less than the one before: 25, 24, 23 and 22. They are thus
    // inserted from eldest to youngest, the order in which the candidates are expected.
    int32_t age = 26;
    const auto child = [&](const char* name, bool female, bool married, bool atCourt) {
        CCharacter* c = Add(name, 0, --age);
        c->SetFemale(female);
        c->SetFather(lord);
        lord->InsertChildByBirthDate(c);
        c->SetEmployer(atCourt ? lord : stranger);
        c->SetHost(atCourt ? lord : stranger);
        if (atCourt) lord->GetDemesne().AddCourtier(c);
        if (married) {
            // The spouse has the other sex and is no child of the lord, so he or she must not turn
            // up among the candidates.
            CCharacter* spouse = Add(std::string(name) + "Spouse", 0, 20);
            spouse->SetFemale(!female);
            c->AddSpouse(spouse);
        }
        return c;
    };
    child("Son", false, true, true);
    child("Daughter", true, true, true);
    child("Girl", true, false, true);
    child("Abroad", false, false, false);
    CMarriagePersonSelectionView list(*m_idler, &m_pick);
    list.ShowPersonCandidates(nullptr, lord);
    list.Show();
    // The candidates still hold those the list will refuse: first the four children by age, then
    // the lord himself.
    EXPECT_EQ(Names(list.GetCandidates()),
              (std::vector<std::string>{"Son", "Daughter", "Girl", "Abroad", "Lord"}));
    std::vector<std::string> listed = Names(list.GetListed());
    // Sorted here, so the check is about who is listed and not about the order. The married
    // daughter is left out and so is the son away from court, while the married son at court
    // stays.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"Girl", "Lord", "Son"}));
    EXPECT_FALSE(list.IsSelectable(stranger));

    // The panel's button only closes this list: labelled and explained so.
    auto* panel = dynamic_cast<CFixedWindow*>(list.GetWindow()->GetSubWindow("previous_character"));
    ASSERT_NE(panel, nullptr);
    CWindowButton* fire = panel->GetButton("character_fire_button");
    ASSERT_NE(fire, nullptr);
    // Compared with the localized key and not with a fixed word, so the check holds whatever text
    // is loaded for it.
    EXPECT_EQ(fire->GetButtonText(), LocalizeKey("CLOSE"));
    EXPECT_EQ(list.GetTooltip(fire).GetTitle(), LocalizeKey("CLOSE"));
}

TEST_F(CharacterSelectionTest, ListsWithoutTheirContextListNobodyAndStillOpen) {
    CCharacter* lord = Add("Lord");
    lord->SetEmployer(lord);
    lord->SetHost(lord);
    lord->GetDemesne().AddCourtier(Add("Courtier"));
    m_host.m_player = lord;

    // The ninja list before a mission is set, and with a mission in no province.
    CNinjaMissionSelectionView ninja(*m_idler, &m_pick);
    ninja.Show();
    EXPECT_TRUE(ninja.GetListed().empty());
    // The mission type is set now but there is no province to take targets from, and the list has
    // to open empty as before.
    ninja.SetMission(NINJA_ASSASSINATE, lord, nullptr);
    ninja.Show();
    EXPECT_TRUE(ninja.GetListed().empty());

    // A title under another law than the elective one has no nominees.
    CLandedTitle* clan = GetTitleDatabase()->CreateLandedTitle("k_mino", 4);
    clan->SetSuccessionLawValue(0);
    CNomineeSelectionView nominees(*m_idler, &m_pick, nullptr, clan);
    nominees.Show();
    EXPECT_TRUE(nominees.GetCandidates().empty());

    // The councillor list without a job: the player's courtier is a candidate but no one is listed.
    CCouncillorSelectionView councillors(*m_idler, &m_pick, nullptr, nullptr);
    EXPECT_EQ(Names(councillors.GetCandidates()), (std::vector<std::string>{"Courtier"}));
    councillors.Show();
    EXPECT_TRUE(councillors.GetListed().empty());
    // The sort key is set on opening even though there is nobody to sort.
    EXPECT_EQ(councillors.GetSortKey(), CHARACTER_SORT_NAME);
    EXPECT_TRUE(councillors.IsShown());
    // The lord goes with the world in TearDown while the host lives on, so the pointer is dropped
    // here.
    m_host.m_player = nullptr;
}

TEST_F(CharacterSelectionTest, NinjaTargetsFollowTheMissionType) {
    CCharacter* lord = Add("Lord");
    lord->SetEmployer(lord);
    // The lord holds the county of province 2, and the courtier below lives at his court. That
    // places the courtier in the mission's province, while the outsider has no tie to it.
    lord->SetHost(lord);
    CLandedTitle* county = GetTitleDatabase()->CreateLandedTitle("c_ena", 1);
    county->AssignHolder(lord);
    lord->GetDemesne().AddTitle(county);
    CProvince province(2);
    province.SetCountyTitle(county);
    CCharacter* courtier = Add("Courtier");
    courtier->SetEmployer(lord);
    courtier->SetHost(lord);
    CCharacter* outsider = Add("Outsider");
    struct SCase {
        int32_t type;
        const CCharacter* candidate;
        bool target;
    };
    // Killing and undermining aim at people of the province. Protection aims at the very character
    // given as second argument, so the outsider qualifies for it without belonging there. The
    // courtier is nobody's hostage and cannot be freed. The count and -1 lie just past either end
    // of the mission types and have no targets.
    const SCase cases[] = {
        {NINJA_ASSASSINATE, courtier, true},
        {NINJA_ASSASSINATE, outsider, false},
        {NINJA_UNDERMINE_HONOR, courtier, true},
        {NINJA_FREE_HOSTAGE, courtier, false},
        {NINJA_PROTECT, outsider, true},
        {NINJA_MISSION_TYPE_COUNT, courtier, false},
        {-1, courtier, false},
    };
    for (const SCase& test : cases)
        EXPECT_EQ(IsNinjaMissionTarget(test.type, outsider, test.candidate, &province), test.target)
            << test.type << " " << ShownName(test.candidate);
    EXPECT_FALSE(IsNinjaMissionTarget(NINJA_PROTECT, outsider, courtier, nullptr) &&
                 IsNinjaMissionTarget(NINJA_ASSASSINATE, outsider, courtier, nullptr));
    // Done before the local province goes out of scope and before TearDown removes the lord, as in
    // the grant list's test.
    county->Reset();
}

}  // namespace
