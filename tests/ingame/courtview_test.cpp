// The government view on a GUI of the null back end: one row per office with its holder, the appoint
// button and the rebuild when an office is filled, an action armed on map mode 18 and carried out or
// called back, and the skill the rows show.
#include "source/ingame/courtview.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/windowbutton.h"
#include "source/characters/attributes.h"
#include "source/characters/characteraction.h"
#include "source/characters/characteractiondatabase.h"
#include "source/characters/charactercommands.h"
#include "source/characters/demesne.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/titles/jobtitle.h"
#include "source/titles/titledatabase.h"
#include "tests/ingame/realmviewfixture.h"

namespace {

// Three window types that nest: "domestic_court" holds the list "councillor_box", its rows are
// built from "councillor_entry", and each row's "action_box" takes rows of "action_entry". The
// tests fetch elements by these names, so a name changed here must change in the tests too. The
// sizes fit one another: an office row is 560 wide in a list of 580, and an action row fills the
// 150 of its list.
const char* const kGui = R"(guitypes = {
    windowType = {
        name = "domestic_court"
        size = { x = 600 y = 500 }
        guiButtonType = { name = "button_close" position = { x = 570 y = 0 } spriteType = "GFX_button" }
        iconType = { name = "king" position = { x = 10 y = 10 } spriteType = "GFX_button" }
        iconType = { name = "charframe_150" position = { x = 10 y = 10 } spriteType = "GFX_button" }
        iconType = { name = "spouse" position = { x = 100 y = 10 } spriteType = "GFX_button" }
        iconType = { name = "spouse_frame" position = { x = 100 y = 10 } spriteType = "GFX_button" }
        iconType = { name = "regent" position = { x = 200 y = 10 } spriteType = "GFX_button" }
        iconType = { name = "regent_frame" position = { x = 200 y = 10 } spriteType = "GFX_button" }
        instantTextBoxType = { name = "label_king" position = { x = 10 y = 60 } font = "vera_20" maxWidth = 200 maxHeight = 20 }
        instantTextBoxType = { name = "name_king" position = { x = 10 y = 80 } font = "vera_20" maxWidth = 200 maxHeight = 20 }
        instantTextBoxType = { name = "label_regent_banner" position = { x = 200 y = 60 } font = "vera_20" maxWidth = 100 maxHeight = 20 }
        instantTextBoxType = { name = "label_regent" position = { x = 200 y = 80 } font = "vera_20" maxWidth = 100 maxHeight = 20 }
        listBoxType = { name = "councillor_box" position = { x = 10 y = 120 } size = { x = 580 y = 360 } spacing = 2 }
    }
    windowType = {
        name = "councillor_entry"
        size = { x = 560 y = 100 }
        instantTextBoxType = { name = "label" position = { x = 0 y = 0 } font = "vera_20" maxWidth = 200 maxHeight = 20 }
        instantTextBoxType = { name = "name" position = { x = 60 y = 20 } font = "vera_20" maxWidth = 200 maxHeight = 20 }
        instantTextBoxType = { name = "opinion" position = { x = 260 y = 20 } font = "vera_20" maxWidth = 40 maxHeight = 20 }
        instantTextBoxType = { name = "relevant_attribute" position = { x = 300 y = 20 } font = "vera_20" maxWidth = 40 maxHeight = 20 }
        instantTextBoxType = { name = "jobdescription" position = { x = 60 y = 40 } font = "vera_20" maxWidth = 200 maxHeight = 20 }
        instantTextBoxType = { name = "currentjob" position = { x = 60 y = 60 } font = "vera_20" maxWidth = 200 maxHeight = 20 }
        iconType = { name = "portrait" position = { x = 0 y = 20 } spriteType = "GFX_button" }
        iconType = { name = "portrait_frame" position = { x = 0 y = 20 } spriteType = "GFX_button" }
        iconType = { name = "relevant_attribute_icon" position = { x = 340 y = 20 } spriteType = "GFX_button" }
        guiButtonType = { name = "appoint_button" position = { x = 380 y = 20 } spriteType = "GFX_button" }
        listBoxType = { name = "action_box" position = { x = 400 y = 0 } size = { x = 150 y = 100 } spacing = 0 }
    }
    windowType = {
        name = "action_entry"
        size = { x = 150 y = 20 }
        guiButtonType = { name = "action_button" position = { x = 0 y = 0 } spriteType = "GFX_button" }
        instantTextBoxType = { name = "action" position = { x = 20 y = 0 } font = "vera_20" maxWidth = 120 maxHeight = 20 }
    }
})";

// Every test starts with the lord as the player and one courtier in the diplomacy office, which
// leaves the martial office empty. The view is built but not shown, so a test can still change
// characters before Show fills the rows.
class CourtViewTest : public realmviewtest::RealmViewTest {
protected:
    void SetUp() override {
        // The order matters from here on: the actions are loaded before the job titles that name
        // them, and the texts, the screen, the player and the first holder are all in place before
        // the view is built on the idler.
        RealmViewTest::SetUp();
        CModifierType::CreateAll();
        // One action of each kind of target: the first works abroad and is armed with a
        // CActionTargetColourer, the second improves a province of the demesne and is armed with a
        // CBuildingColourer.
        CCharacterActionDatabase::GetInstance()->Load(*TextParser(
            "action_improve_relations = { abroad = yes attribute = diplomacy improve_relations = 3 }\n"
            "action_build_castle = { province_improvement = yes demesne = yes attribute = martial }\n",
            "job_actions.txt"));
        // The rows follow the order of these two titles, and the tests rely on it: entry 0 is the
        // master of ceremonies, entry 1 the master of arms.
        GetTitleDatabase()->ReadJobTitles(*TextParser(
            "job_master_of_ceremonies = { attribute = diplomacy action = action_improve_relations }\n"
            "job_master_of_arms = { attribute = martial action = action_build_castle }\n"));
        // "Return" and "Nobody" are compared by the tests: the first is an action row's text while
        // the councillor is away, the second the title of an empty office's portrait tooltip.
        gametest::UseEnglishTexts(
            "RETURN_FROM_ACTION;Return;x\nAPPOINT_TO_JOB;Appoint a $JOB$;x\n"
            "NOT_WHILE_ACTION;Away;x\nNO_CHAR;Nobody;x\n");
        MakeScreen(kGui);
        m_lord = AddCharacter(1, "Nobunaga");
        m_host.player = m_lord;
        m_envoy = Courtier(2, "Mitsuhide");
        m_envoy->SetJobTitle(Office("job_master_of_ceremonies"));
        m_view = std::make_unique<CCourtView>(*m_idler);
    }
    // The view goes before the idler it was built on. The action and modifier databases go last,
    // after the base class has cleared up, because titles and running actions refer to the actions
    // in them.
    void TearDown() override {
        m_view.reset();
        // Runs for each courtier whether or not he has an action, so EndJobAction must accept one
        // who is idle or whose action the test has already ended.
        for (CCharacter* c : m_courtiers) c->EndJobAction();
        m_idler.reset();
        RealmViewTest::TearDown();
        CCharacterActionDatabase::DestroyInstance();
        CModifierType::DestroyAll();
    }
    // Ties a new character to the lord from both sides: employer and host on the courtier, the
    // courtier list on the lord's demesne. He is also noted in m_courtiers so that TearDown can
    // end his action.
    CCharacter* Courtier(uint32_t id, const std::string& name) {
        CCharacter* c = AddCharacter(id, name);
        c->SetEmployer(m_lord);
        c->SetHost(m_lord);
        m_lord->GetDemesne().AddCourtier(c);
        m_courtiers.push_back(c);
        return c;
    }
    static CJobTitle* Office(const std::string& key) { return GetTitleDatabase()->GetJobTitle(key); }
    static const CCharacterAction* Action(const std::string& key) {
        return CCharacterActionDatabase::GetInstance()->Find(key);
    }
    // The name must be a text box of the row's window type, since the result of the lookup is used
    // without a check.
    static std::string Text(CGuiEntry* entry, const char* name) {
        return entry->GetWindow()->GetInstantTextBox(name)->GetText();
    }
    static CWindowButton* Button(CGuiEntry* entry, const char* name) {
        return entry->GetWindow()->GetButton(name);
    }

    CCharacter* m_lord = nullptr;
    CCharacter* m_envoy = nullptr;
    std::vector<CCharacter*> m_courtiers;
    std::unique_ptr<CCourtView> m_view;
};

TEST_F(CourtViewTest, EveryOfficeHasARowWithItsHolderOrAnOpenAppointButton) {
    // Set before Show, so that the row already reads "7" when it is first filled.
    m_envoy->SetAttribute(CAttributes::DIPLOMACY, 7);
    m_view->Show();
    // An assertion rather than an expectation, because the next lines index both rows.
    ASSERT_EQ(m_view->GetEntries().size(), 2u);
    CCouncillorEntry* ceremonies = m_view->GetEntries()[0];
    CCouncillorEntry* arms = m_view->GetEntries()[1];
    EXPECT_EQ(ceremonies->ResolveHolder(), m_envoy);
    EXPECT_EQ(Text(ceremonies, "name"), m_envoy->GetFullName());
    EXPECT_EQ(Text(ceremonies, "relevant_attribute"), "7");
    // The holder is at court with no action running, and the job description is then a dash.
    EXPECT_EQ(Text(ceremonies, "jobdescription"), "-");
    ASSERT_EQ(ceremonies->GetActionEntries().size(), 1u);
    EXPECT_FALSE(Button(ceremonies->GetActionEntries()[0], "action_button")->IsDisabled());

    // An empty office yields a character object that is not valid instead of a null pointer, which
    // is why the result can be dereferenced here.
    EXPECT_FALSE(arms->ResolveHolder()->IsValid());
    EXPECT_EQ(Text(arms, "name"), "");
    EXPECT_FALSE(Button(arms, "appoint_button")->IsDisabled());
    // The title names an action, but without a holder there is nobody to carry it out, so no
    // action row is made.
    EXPECT_TRUE(arms->GetActionEntries().empty());
    CTooltip nobody;
    ASSERT_TRUE(arms->GetTooltip(arms->GetWindow()->FindChild("portrait"), nobody));
    EXPECT_EQ(nobody.GetTitle(), "Nobody");

    // A courtier taking the empty office rebuilds the view on the next frame.
    CCharacter* general = Courtier(3, "Katsuie");
    general->SetJobTitle(Office("job_master_of_arms"));
    m_view->Update();
    // The row fetched before the update is still the one in use: a rebuild keeps the office's row
    // and renews what it shows, here going from no action row to one.
    EXPECT_EQ(arms->ResolveHolder(), general);
    EXPECT_EQ(arms->GetActionEntries().size(), 1u);
}

TEST_F(CourtViewTest, AGoneHolderShowsAsAnEmptyOffice) {
    m_view->Show();
    CCouncillorEntry* ceremonies = m_view->GetEntries()[0];
    m_envoy->RemoveJobTitle(false);
    m_lord->GetDemesne().RemoveCourtier(m_envoy);
    // The character object lives on and only the registry loses him, so the row has to notice that
    // its former holder can no longer be found.
    m_envoy->LeaveRegistry();
    m_view->Update();
    EXPECT_FALSE(ceremonies->ResolveHolder()->IsValid());
    EXPECT_EQ(Text(ceremonies, "jobdescription"), "-");
    EXPECT_FALSE(Button(ceremonies, "appoint_button")->IsDisabled());
    // Puts him back before TearDown, which still reaches him through m_courtiers.
    m_envoy->ReturnToRegistry();
}

TEST_F(CourtViewTest, AnArmedActionColoursMapMode18AndAProvinceClickPostsIt) {
    // A mode other than 18, so that the saved mode can be told from the armed one.
    m_idler->SetMapMode(3);
    m_view->Show();
    CJobActionEntry* relations = m_view->GetEntries()[0]->GetActionEntries()[0];
    realmviewtest::CClickAccess::Click(Button(relations, "action_button"));
    EXPECT_TRUE(m_view->IsActionArmed());
    EXPECT_EQ(m_idler->GetMapMode(), 18);
    EXPECT_EQ(m_view->GetSavedMapMode(), 3);
    EXPECT_NE(dynamic_cast<CActionTargetColourer*>(m_host.subject), nullptr);
    // Arming again while mode 18 shows keeps the mode to go back to.
    m_view->ArmAction(m_envoy, Action("action_improve_relations"));
    EXPECT_EQ(m_view->GetSavedMapMode(), 3);

    // The click does everything at once: it posts the command, disarms the action, restores mode 3
    // and takes the colourer away from the map.
    m_view->OnProvinceClicked(4);
    EXPECT_FALSE(m_view->IsActionArmed());
    EXPECT_EQ(m_idler->GetMapMode(), 3);
    EXPECT_EQ(m_host.subject, nullptr);
    ASSERT_EQ(Posted<CCharacterActionCommand>().size(), 1u);

    // Hiding the view while armed also gives the map its mode back.
    m_view->ArmAction(m_envoy, Action("action_build_castle"));
    EXPECT_NE(dynamic_cast<CBuildingColourer*>(m_host.subject), nullptr);
    m_view->Hide();
    EXPECT_FALSE(m_view->IsActionArmed());
    EXPECT_EQ(m_idler->GetMapMode(), 3);
    // Still the one command from the province click, so hiding the view drops the armed action
    // without posting it.
    EXPECT_EQ(Posted<CCharacterActionCommand>().size(), 1u);
}

TEST_F(CourtViewTest, ACouncillorAwayIsCalledBackByHisOwnActionsButton) {
    m_view->Show();
    CProvince abroad(4);
    // Started directly on the character, without a command, so the only command counted below is
    // the one from the click.
    m_envoy->StartJobAction(Action("action_improve_relations"), &abroad);
    m_view->Update();
    CCouncillorEntry* ceremonies = m_view->GetEntries()[0];
    CJobActionEntry* relations = ceremonies->GetActionEntries()[0];
    EXPECT_EQ(Text(relations, "action"), "Return");
    EXPECT_TRUE(Button(ceremonies, "appoint_button")->IsDisabled());
    // The same button that arms an action for a councillor at court posts his recall at once when
    // he is away: no province has to be chosen, and the view stays unarmed.
    realmviewtest::CClickAccess::Click(Button(relations, "action_button"));
    const auto posted = Posted<CCharacterActionCommand>();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_FALSE(m_view->IsActionArmed());
    // The action points at the local province, which is destroyed when the test body ends, before
    // TearDown runs. It must therefore end here.
    m_envoy->EndJobAction();
}

TEST_F(CourtViewTest, TheSkillIsOwnValuePlusModifierNeverBelowZero) {
    struct SCase {
        int32_t base;
        int32_t kind;
        int32_t expected;
    };
    // With no modifier in play, 7 stays 7 and -4 is raised to 0. Kind 3 is never set by the loop,
    // and its base of 5 appears only in the failure message: the skill of such a kind is 0.
    const SCase cases[] = {{7, CAttributes::DIPLOMACY, 7}, {-4, CAttributes::MARTIAL, 0}, {5, 3, 0}};
    for (const SCase& c : cases) {
        if (c.kind < 3) m_envoy->SetAttribute(c.kind, c.base);
        EXPECT_EQ(CourtSkillOf(m_envoy, c.kind), c.expected) << c.base << " " << c.kind;
    }
    // No character at all also counts as skill 0.
    EXPECT_EQ(CourtSkillOf(nullptr, 0), 0);
}

}  // namespace
