// The domain view on a GUI of the null back end: the member tree opened and closed, its pages and
// scroll range, the nomination posted, and the decision list rebuilt when a decision's allow changes.
#include "source/ingame/domainview.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/scrollbar.h"
#include "source/characters/charactercommands.h"
#include "source/characters/demesne.h"
#include "source/effects/decisiondatabase.h"
#include "source/ingame/decisionentry.h"
#include "source/map/modifiertype.h"
#include "tests/ingame/realmviewfixture.h"

namespace {

// The tests lean on the sizes as well as the names. The member_list window is 90 high and a
// domain_member_entry 30, which gives the page of three rows that the scroll checks expect.
// Changing either height changes the page size, the range of the bar and the members shown.
const char* const kGui = R"(guitypes = {
    positionType = { name = "domainview_offset" position = { x = 12 y = 0 } }
    windowType = {
        name = "domestic_domain"
        size = { x = 600 y = 600 }
        guiButtonType = { name = "button_close" position = { x = 570 y = 0 } spriteType = "GFX_button" }
        iconType = { name = "portrait" position = { x = 10 y = 10 } spriteType = "GFX_button" }
        iconType = { name = "leader_frame" position = { x = 10 y = 10 } spriteType = "GFX_button" }
        instantTextBoxType = { name = "headline" position = { x = 60 y = 10 } font = "vera_20" maxWidth = 300 maxHeight = 20 }
        instantTextBoxType = { name = "income" position = { x = 400 y = 10 } font = "vera_20" maxWidth = 80 maxHeight = 20 }
        instantTextBoxType = { name = "expenses" position = { x = 400 y = 30 } font = "vera_20" maxWidth = 80 maxHeight = 20 }
        instantTextBoxType = { name = "total" position = { x = 400 y = 50 } font = "vera_20" maxWidth = 80 maxHeight = 20 }
        instantTextBoxType = { name = "provinces" position = { x = 400 y = 70 } font = "vera_20" maxWidth = 180 maxHeight = 20 }
        listBoxType = { name = "decision_listbox" position = { x = 300 y = 400 } size = { x = 280 y = 180 } spacing = 0 }
        windowType = {
            name = "vassal_info"
            position = { x = 0 y = 100 }
            size = { x = 290 y = 300 }
            guiButtonType = { name = "expand" position = { x = 0 y = 0 } spriteType = "GFX_button" }
            guiButtonType = { name = "collapse" position = { x = 20 y = 0 } spriteType = "GFX_button" }
            checkboxType = { name = "filter_courtiers" position = { x = 40 y = 0 } spriteType = "GFX_button" }
            scrollbarType = {
                name = "external_scroll_slider"
                position = { x = 270 y = 20 }
                size = { x = 16 y = 90 }
                horizontal = 0
                guiButtonType = { name = "up" spriteType = "GFX_button" }
                guiButtonType = { name = "down" spriteType = "GFX_button" }
                guiButtonType = { name = "knob" spriteType = "GFX_button" }
                guiButtonType = { name = "rail" spriteType = "GFX_panel" }
            }
            windowType = { name = "member_list" position = { x = 0 y = 20 } size = { x = 260 y = 90 } }
        }
        windowType = {
            name = "heir_info"
            position = { x = 300 y = 100 }
            size = { x = 290 y = 290 }
            guiButtonType = { name = "nominate_successor" position = { x = 0 y = 0 } spriteType = "GFX_button" }
            iconType = { name = "portrait_heir" position = { x = 0 y = 20 } spriteType = "GFX_button" }
            iconType = { name = "heir_frame" position = { x = 0 y = 20 } spriteType = "GFX_button" }
            listBoxType = { name = "succession_box" position = { x = 0 y = 80 } size = { x = 280 y = 200 } spacing = 0 }
        }
    }
    windowType = {
        name = "domain_member_entry"
        size = { x = 260 y = 30 }
        windowType = {
            name = "entry"
            size = { x = 260 y = 30 }
            guiButtonType = { name = "expand" position = { x = 0 y = 0 } spriteType = "GFX_button" }
            iconType = { name = "portrait" position = { x = 20 y = 0 } spriteType = "GFX_button" }
            iconType = { name = "charframe_50" position = { x = 20 y = 0 } spriteType = "GFX_button" }
            iconType = { name = "shield2" position = { x = 40 y = 0 } spriteType = "GFX_button" }
            instantTextBoxType = { name = "name" position = { x = 60 y = 0 } font = "vera_20" maxWidth = 100 maxHeight = 20 }
            instantTextBoxType = { name = "title" position = { x = 160 y = 0 } font = "vera_20" maxWidth = 60 maxHeight = 20 }
            instantTextBoxType = { name = "opinion" position = { x = 220 y = 0 } font = "vera_20" maxWidth = 20 maxHeight = 20 }
            instantTextBoxType = { name = "liege_opinion" position = { x = 240 y = 0 } font = "vera_20" maxWidth = 20 maxHeight = 20 }
        }
    }
    windowType = {
        name = "successor_entry"
        size = { x = 60 y = 60 }
        iconType = { name = "successor_portrait" position = { x = 0 y = 0 } spriteType = "GFX_button" }
        iconType = { name = "charframe_50" position = { x = 0 y = 0 } spriteType = "GFX_button" }
    }
    windowType = {
        name = "decision_entry"
        size = { x = 280 y = 30 }
        instantTextBoxType = { name = "name" position = { x = 0 y = 0 } font = "vera_20" maxWidth = 200 maxHeight = 20 }
        guiButtonType = { name = "select_button" position = { x = 220 y = 0 } spriteType = "GFX_button" }
        guiButtonType = { name = "info_icon" position = { x = 250 y = 0 } spriteType = "GFX_button" }
    }
})";

// The head Ieyasu: vassals Tadakatsu (with vassal Naomasa, who has a courtier) and Yasumasa, and a
// courtier of his own.
class DomainViewTest : public realmviewtest::RealmViewTest {
protected:
    // The modifier types, the decisions and the screen are all in place before the view, which is
    // built last.
    void SetUp() override {
        RealmViewTest::SetUp();
        CModifierType::CreateAll();
        // The one decision asks for a global flag that is not set here, so it starts out not
        // allowed. Its effect is empty, since no test carries it out.
        CDecisionDatabase::GetInstance()->ReadFile(*TextParser(
            "decisions = { hold_feast = { allow = { has_global_flag = peace } effect = { } } }\n"));
        MakeScreen(kGui);
        m_head = AddCharacter(1, "Ieyasu");
        // The head is also the player's character. The last test relies on this when it replaces
        // the player.
        m_host.player = m_head;
        m_tadakatsu = Vassal(m_head, 2, "Tadakatsu");
        m_naomasa = Vassal(m_tadakatsu, 3, "Naomasa");
        m_yasumasa = Vassal(m_head, 4, "Yasumasa");
        m_page = Courtier(m_head, 5, "Hanzo");
        m_guard = Courtier(m_naomasa, 6, "Tadatsugu");
        // Built directly on the idler and not through its tab views, so the fixture owns it and
        // must release it first.
        m_view = std::make_unique<CDomainView>(*m_idler);
    }
    // Undoes SetUp from the end. The view holds on to the idler, so it goes first. The idler
    // belongs to the base fixture but is reset here already, so that it is gone before the
    // decisions and modifier types are destroyed.
    void TearDown() override {
        m_view.reset();
        m_idler.reset();
        CDecisionDatabase::DestroyInstance();
        CModifierType::DestroyAll();
        RealmViewTest::TearDown();
    }
    // Creates the character and enters him in the lord's demesne. The lord may himself be a
    // vassal, which is how the tree gets its second level.
    CCharacter* Vassal(CCharacter* lord, uint32_t id, const std::string& name) {
        CCharacter* c = AddCharacter(id, name);
        lord->GetDemesne().AddVassal(c);
        return c;
    }
    // Ties the courtier from both sides: he names his employer and host, and the lord's demesne
    // lists him.
    CCharacter* Courtier(CCharacter* lord, uint32_t id, const std::string& name) {
        CCharacter* c = AddCharacter(id, name);
        c->SetEmployer(lord);
        c->SetHost(lord);
        lord->GetDemesne().AddCourtier(c);
        return c;
    }
    // Reads the rows from top to bottom and skips the hidden ones, so the result is the page on
    // screen and not the whole member list that GetMembers gives.
    std::vector<CCharacter*> Shown() const {
        std::vector<CCharacter*> out;
        for (const auto& row : m_view->GetRows()) {
            if (row->IsShown()) out.push_back(row->GetMember());
        }
        return out;
    }

    CCharacter* m_head = nullptr;
    CCharacter* m_tadakatsu = nullptr;
    CCharacter* m_naomasa = nullptr;
    CCharacter* m_yasumasa = nullptr;
    CCharacter* m_page = nullptr;
    CCharacter* m_guard = nullptr;
    std::unique_ptr<CDomainView> m_view;
};

TEST_F(DomainViewTest, TheTreeOpensWholeAndClosesToTheHeadsOwnMembers) {
    m_view->SetHead(m_head);
    m_view->Show();
    m_view->Update();
    // 90 of list height divided by 30 for each entry.
    EXPECT_EQ(m_view->GetPageSize(), 3);
    using V = std::vector<CCharacter*>;
    // All closed: the head's vassals come first, then his courtier. Naomasa is left out because
    // Tadakatsu, above him, is not open.
    EXPECT_EQ(m_view->GetMembers(), (V{m_tadakatsu, m_yasumasa, m_page}));

    m_view->ExpandAll();
    // The tests call Update after each change to the tree and before reading the members.
    m_view->Update();
    // Depth first: everyone below a member follows him directly. Naomasa and his courtier
    // therefore stand between Tadakatsu and Yasumasa, and the head's own courtier still ends the
    // list.
    EXPECT_EQ(m_view->GetMembers(), (V{m_tadakatsu, m_naomasa, m_guard, m_yasumasa, m_page}));
    // Five members on three rows: the bar covers two whole rows; the first page shows from the top.
    EXPECT_EQ(Shown(), (V{m_tadakatsu, m_naomasa, m_guard}));
    // Five members less three rows leaves two.
    EXPECT_FLOAT_EQ(m_view->GetScrollbar()->GetMaxValue(), 2.0f);
    // Five steps are more than the range of two, so the page stops with the third member on top
    // and the last on the bottom row. The rows are right at once, with no Update between.
    m_view->OnWheelTurn(-5);
    EXPECT_EQ(Shown(), (V{m_guard, m_yasumasa, m_page}));

    m_view->CollapseAll();
    // Closing the tree leaves three members, and the filter then takes out the courtier Hanzo.
    m_view->SetShowCourtiers(false);
    m_view->Update();
    EXPECT_EQ(m_view->GetMembers(), (V{m_tadakatsu, m_yasumasa}));
    // No more members than rows: one whole row of range, every member from the first row.
    EXPECT_FLOAT_EQ(m_view->GetScrollbar()->GetMaxValue(), 1.0f);
    EXPECT_EQ(Shown(), (V{m_tadakatsu, m_yasumasa}));
}

TEST_F(DomainViewTest, AMemberWithACourtOrVassalsCanBeOpened) {
    m_view->SetHead(m_head);
    m_view->Show();
    m_view->Update();
    // Rows stand for places on the page, not for persons: rows[1] is Yasumasa here and becomes
    // Naomasa once Tadakatsu is opened.
    const auto& rows = m_view->GetRows();
    // Frame 2 marks a closed member with someone below him, frame 1 one with nobody, and frame 3,
    // further down, one who is open.
    EXPECT_EQ(rows[0]->GetExpandFrame(), 2);  // vassals
    EXPECT_EQ(rows[1]->GetExpandFrame(), 1);  // nobody below
    // Opens this one member and not those below him, so Naomasa appears but his courtier does not.
    m_view->ToggleExpanded(m_tadakatsu);
    m_view->Update();
    EXPECT_EQ(m_view->GetMembers()[1], m_naomasa);
    // Naomasa has a courtier and no vassals: he may be opened too.
    EXPECT_EQ(rows[1]->GetExpandFrame(), 2);
    // Tadakatsu keeps his row and moves from frame 2 to frame 3.
    EXPECT_EQ(rows[0]->GetExpandFrame(), 3);
}

TEST_F(DomainViewTest, ADecisionThatBecomesAllowedRebuildsTheList) {
    m_view->SetHead(m_head);
    m_view->Show();
    m_view->Update();
    // The decision is listed although it is not allowed; only its button is disabled. The fatal
    // check guards the index on the next line.
    ASSERT_EQ(m_view->GetDecisionEntries().size(), 1u);
    // Used only before the flag is set. The rebuild may replace the entries, so the code below
    // fetches the entry again.
    const CDecisionEntry* before = m_view->GetDecisionEntries()[0];
    EXPECT_TRUE(before->IsSelectDisabled());
    // Sets the flag in the game state without telling the view, so the next Update has to notice
    // the change by itself.
    m_state->GetFlags().FindOrCreateMarked("peace");
    m_view->Update();
    ASSERT_EQ(m_view->GetDecisionEntries().size(), 1u);
    EXPECT_FALSE(m_view->GetDecisionEntries()[0]->IsSelectDisabled());
}

TEST_F(DomainViewTest, APickedNomineeIsPostedForTheHeadsTitle) {
    // Gives the head a title of his own, since a nomination is made for a title and the posted
    // command is compared with this one.
    CLandedTitle* clan = AddClan("k_tokugawa", m_head, 4);
    m_view->SetHead(m_head);
    // The pick goes straight to the handler, and the view has not been shown: a head is all it
    // needs.
    m_view->OnCharacterSelected(m_tadakatsu);
    const auto posted = Posted<CNominateSuccessorCommand>();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]->GetTitle(), clan);
}

TEST_F(DomainViewTest, AHeadWhoDiesGivesWayToThePlayersNewCharacter) {
    m_view->SetHead(m_head);
    m_view->Show();
    m_view->Update();
    m_head->SetDeathDate(CDate("1599.1.1"));
    // The player has to be changed before the Update, because the view takes the player's
    // character in place of the dead head.
    m_host.player = m_tadakatsu;
    m_view->Update();
    EXPECT_EQ(m_view->GetHead(), m_tadakatsu);
    // The list now belongs to the new head: his one vassal, whose courtier stays hidden because
    // the vassal is closed.
    EXPECT_EQ(m_view->GetMembers(), (std::vector<CCharacter*>{m_naomasa}));
}

}  // namespace
