// The offers waiting for the player on a GUI of the null back end: where their icons go on each screen
// width, an offer shown once, the clicks that open or decline it, blinking and expiry by the game's
// date, an offer that leaves the queue elsewhere, and a marriage's partners in the dialog.
#include "source/ingame/diploicons.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/characters/characterinteraction.h"
#include "source/characters/incomingaction.h"
#include "source/ingame/dialogtype.h"
#include "source/interactions/interactionfactory.h"
#include "tests/ingame/dialoggui.h"
#include "tests/ingame/realmviewfixture.h"

namespace {

const char* const kGui = R"(guitypes = {
    positionType = { name = "alerticon_startposition" position = { x = 300 y = 0 } }
    positionType = { name = "alerticon_offset" position = { x = 60 y = 0 } }
    windowType = { name = "diplomessageicons_window" size = { x = 0 y = 0 } }
    windowType = {
        name = "diploicon"
        size = { x = 56 y = 56 }
        guiButtonType = { name = "shield" position = { x = 0 y = 0 } spriteType = "GFX_panel" }
        iconType = { name = "icon" position = { x = 0 y = 0 } spriteType = "GFX_panel" }
        iconType = { name = "flag" position = { x = 20 y = 20 } spriteType = "GFX_panel" }
    }
    vx3dialogtype = { name = "DefaultInteractionWindow" size = { x = 300 y = 200 }
        guiButtonType = { name = "AgreeButton" spriteType = "GFX_panel" position = { x = 10 y = 160 } }
        guiButtonType = { name = "DeclineButton" spriteType = "GFX_panel" position = { x = 200 y = 160 } }
        iconType = { name = "portrait" position = { x = 10 y = 30 } spriteType = "GFX_panel" }
        iconType = { name = "portrait_recipient" position = { x = 200 y = 30 } spriteType = "GFX_panel" }
        instantTextBoxType = { name = "header" position = { x = 10 y = 4 } maxWidth = 280 maxHeight = 16 }
        instantTextBoxType = { name = "offer" position = { x = 80 y = 30 } maxWidth = 100 maxHeight = 100 } }
})";

std::vector<int32_t> g_answers;
bool CaptureAnswer(const CCharacterInteraction& interaction) {
    g_answers.push_back(interaction.GetAnswer());
    return true;
}

// A right click as the GUI hands it to a button's callbacks.
class CRightClickAccess : public CClickableElement {
public:
    static void RightClick(CClickableElement* element) {
        ASSERT_NE(element, nullptr);
        (element->*(&CRightClickAccess::NotifyRightClick))();
    }
};

class DiploIconsTest : public realmviewtest::RealmViewTest {
protected:
    void SetUp() override {
        RealmViewTest::SetUp();
        m_gui = std::make_unique<CDialogGui>(m_graphics.get());
        MakeScreen(kGui);
        RegisterInteractionTypes();
        SetAllInteractionsPossible(true);
        g_answers.clear();
        CCharacterInteraction::SetSender(&CaptureAnswer);
        m_lord = AddCharacter(1, "Nobunaga");
        m_other = AddCharacter(2, "Kenshin");
        m_host.player = m_lord;
        m_host.today = CDate("1600.1.1");
        testclock::g_stepPerRead = 0.0;
        m_idler->CreateHudPanels();
        m_row = m_idler->GetOfferIcons();
    }
    void TearDown() override {
        CCharacterInteraction::SetSender(nullptr);
        SetAllInteractionsPossible(false);
        RealmViewTest::TearDown();
    }
    CCharacterInteraction* Queue(const char* keyword, CCharacter* actor) {
        CCharacterInteraction* offer = CCharacterInteraction::Create(CTokenRegistry::Find(keyword));
        EXPECT_NE(offer, nullptr) << keyword;
        offer->SetActor(actor);
        offer->SetRecipient(m_lord);
        m_lord->AddIncomingAction(offer);
        return offer;
    }
    // One frame of the row: the offers not yet shown arrive, the icons are tested and slide.
    void Frame() { m_idler->UpdateHudPanels(); }

    CCharacter* m_lord = nullptr;
    CCharacter* m_other = nullptr;
    CDiploMessageIcons* m_row = nullptr;
};

TEST(DiploRowTest, ColumnsAndTheFirstColumnFollowTheScreenWidth) {
    const struct {
        int32_t width;
        int32_t columns;
    } cases[] = {{1024, 2}, {1088, 2}, {1152, 3}, {1216, 3}, {1280, 4}, {1920, 4}, {640, 2}};
    for (const auto& c : cases) EXPECT_EQ(CDiploMessageIcons::ColumnsFor(c.width), c.columns) << c.width;
}

TEST_F(DiploIconsTest, OnAScreen1280WideTheOffersTakeFourColumnsRightOfFourAlertPlaces) {
    CDiploMessageIcons row(*m_idler, nullptr, 1280, 0.0);
    EXPECT_EQ(row.GetColumns(), 4);
    EXPECT_EQ(row.GetFirstX(), 300 + 4 * 60 + 4);
    // The fifth waits on the second row, first column.
    EXPECT_EQ(row.PlaceX(4), row.GetFirstX());
    EXPECT_EQ(row.PlaceY(4), 56);
    EXPECT_EQ(row.PlaceX(3), row.GetFirstX() + 3 * 60);
}

TEST_F(DiploIconsTest, AnOfferArrivesOnceAndSlidesIntoItsPlace) {
    ASSERT_NE(m_row, nullptr);
    // The null back end's screen is 1024 wide: two alert places, two columns of offers.
    EXPECT_EQ(m_row->GetFirstX(), 300 + 2 * 60 + 4);
    CCharacterInteraction* offer = Queue("send_gift_interaction", m_other);
    Frame();
    ASSERT_EQ(m_row->GetCount(), 1);
    EXPECT_TRUE(offer->HasWindow());
    EXPECT_EQ(m_host.sounds, (std::vector<std::string>{"diplomatic_message", "diplomaticoffer"}));
    CDiploIcon* icon = m_row->GetIcon(0);
    // It starts above the screen one column right of its place and slides down and left.
    EXPECT_EQ(icon->y, CDiploMessageIcons::START_Y);
    EXPECT_EQ(icon->x, static_cast<float>(m_row->PlaceX(1)));
    Frame();
    EXPECT_EQ(m_row->GetCount(), 1) << "an offer is shown once";
    for (int i = 0; i < 40; ++i) {
        testclock::g_now += 0.05;
        m_idler->Update(false);
    }
    EXPECT_NEAR(icon->x, m_row->PlaceX(0), 0.5f);
    EXPECT_NEAR(icon->y, m_row->PlaceY(0), 0.5f);
    EXPECT_TRUE(icon->GetWindow()->IsShown());
}

TEST_F(DiploIconsTest, ALeftClickOpensTheDialogWhoseAgreementIsSent) {
    Queue("offer_alliance_interaction", m_other);
    Frame();
    ASSERT_EQ(m_row->GetCount(), 1);
    CDiploIcon* icon = m_row->GetIcon(0);
    realmviewtest::CClickAccess::Click(viewelements::Clickable(icon->GetWindow(), "shield"));
    EXPECT_TRUE(icon->IsDone());
    Frame();
    EXPECT_EQ(m_row->GetCount(), 0) << "the icon left at the click";
    ASSERT_EQ(m_idler->GetPopupCount(), 1);
    auto* dialog = dynamic_cast<CDiploOfferDialog*>(m_idler->GetPopupAt(0));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetLeftCharacter(), m_other);
    EXPECT_EQ(dialog->GetRightCharacter(), m_lord);
    realmviewtest::CClickAccess::Click(dialog->GetAgreeButton());
    EXPECT_EQ(g_answers, (std::vector<int32_t>{CCharacterInteraction::ANSWER_ACCEPTED}));
    EXPECT_TRUE(dialog->IsDone());
    EXPECT_EQ(dialog->GetOffer(), nullptr);
    // The queued offer itself waits for the answer's command.
    EXPECT_EQ(m_lord->GetIncomingActions().size(), 1u);
    m_idler->UpdatePopups();
    EXPECT_EQ(m_idler->GetPopupCount(), 0);
}

TEST_F(DiploIconsTest, ARightClickDeclinesAtOnceAndTheIconGoesNextFrame) {
    Queue("send_gift_interaction", m_other);
    Frame();
    CDiploIcon* icon = m_row->GetIcon(0);
    CRightClickAccess::RightClick(viewelements::Clickable(icon->GetWindow(), "shield"));
    EXPECT_EQ(g_answers, (std::vector<int32_t>{CCharacterInteraction::ANSWER_DECLINED}));
    Frame();
    EXPECT_EQ(m_row->GetCount(), 0);
    EXPECT_EQ(m_idler->GetPopupCount(), 0);
}

TEST_F(DiploIconsTest, AnOfferBlinksAfterTwentyFourDaysAndIsDeclinedAfterThirtyOne) {
    Queue("send_gift_interaction", m_other);
    Frame();
    CDiploIcon* icon = m_row->GetIcon(0);
    const int32_t arrival = icon->GetArrival().GetRaw();
    EXPECT_EQ(icon->GetBlinkDate().GetRaw(), arrival + 576);
    EXPECT_EQ(icon->GetExpiryDate().GetRaw(), arrival + 744);
    // Dim in the first tenth of each half second: elapsed seconds since the row began.
    const double start = testclock::g_now;
    const struct {
        int32_t hours;
        double elapsed;
        float opacity;
        bool stays;
    } cases[] = {
        {576, 0.0, 1.0f, true},    // on the blink date: not yet
        {577, 0.05, 0.1f, true},   // blinking, dim
        {577, 0.25, 1.0f, true},   // blinking, bright
        {744, 0.05, 1.0f, true},   // on the expiry date: waiting, no longer blinking
        {745, 0.05, 1.0f, false},  // after it: declined
    };
    for (const auto& c : cases) {
        m_host.today = CDate(arrival + c.hours);
        testclock::g_now = start + c.elapsed;
        EXPECT_EQ(icon->Update(c.elapsed), c.stays) << c.hours;
        EXPECT_FLOAT_EQ(icon->GetShieldOpacity(), c.opacity) << c.hours << " " << c.elapsed;
    }
    EXPECT_EQ(g_answers, (std::vector<int32_t>{CCharacterInteraction::ANSWER_DECLINED}));
}

TEST_F(DiploIconsTest, AnOfferRemovedElsewhereLeavesTheRowWithoutAnAnswer) {
    CCharacterInteraction* offer = Queue("send_gift_interaction", m_other);
    Frame();
    ASSERT_EQ(m_row->GetCount(), 1);
    m_lord->RemoveIncomingAction(*offer);
    Frame();
    EXPECT_EQ(m_row->GetCount(), 0);
    EXPECT_TRUE(g_answers.empty());
}

TEST_F(DiploIconsTest, AMarriageShowsItsPartnersAndTheIconsTellTheKinds) {
    CCharacter* son = AddCharacter(3, "Nobutada");
    CCharacter* daughter = AddCharacter(4, "Matsu");
    CCharacterInteraction* marriage = Queue("offer_marrige_interaction", m_other);
    marriage->SetFirstCharacter(daughter);
    marriage->SetSecondCharacter(son);
    EXPECT_EQ(GetOfferIconFrame(*marriage), 10);
    EXPECT_EQ(GetOfferIconFrame(*Queue("offer_peace_interaction", m_other)), 8);
    EXPECT_EQ(GetOfferIconFrame(*Queue("send_gift_interaction", m_other)), 3);
    Frame();
    ASSERT_EQ(m_row->GetCount(), 3);
    const CDiploOfferDialog* dialog = m_row->GetIcon(0)->GetDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetLeftCharacter(), daughter);
    EXPECT_EQ(dialog->GetRightCharacter(), son);
    // The tooltip of any of an icon's elements is its offer's; another icon's elements are not.
    const CTooltip tip = m_row->GetTooltip(m_row->GetIcon(0)->GetWindow()->FindChild("flag"));
    EXPECT_EQ(tip.GetTitle(), marriage->GetTitleText());
    EXPECT_EQ(m_row->GetTooltip(nullptr).GetTitle(), " ");
}

}  // namespace
