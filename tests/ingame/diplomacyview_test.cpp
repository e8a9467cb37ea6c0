// The diplomacy view without a window: its target, its list of interactions, the pop-ups and what they
// ask, the AI's answer, the sending, and an offer prepared by another view.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/id.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"
#include "source/characters/characterinteraction.h"
#include "source/ingame/characterselectionviews.h"
#include "source/ingame/diplomacyview.h"
#include "source/ingame/gameidler.h"
#include "source/interactions/aiacceptance.h"
#include "source/interactions/grantlandedtitleinteraction.h"
#include "source/interactions/interactionfactory.h"
#include "source/interactions/offermarrigeinteraction.h"
#include "source/interactions/offerpeaceinteraction.h"
#include "tests/ingame/idlerhoststub.h"
#include "tests/support/testclock.h"
#include "tests/support/testworld.h"

namespace {

// Hands the idler whatever character m_player points at and leaves all else to the stub base.
// SetUp fills the pointer before it builds the idler, so the views have a player from the start.
class CPlayerHost : public CStubIdlerHost {
public:
    CCharacter* GetPlayerCharacter() const override { return m_player; }
    CCharacter* m_player = nullptr;
};

// Global because the sender is a plain function pointer, which cannot carry the fixture. It
// outlives each test, so SetUp empties it. It keeps type tokens, not pointers, so nothing here
// depends on how long a sent interaction lives.
std::vector<int> g_sent;
// Appends the type in call order and returns true for every interaction, so the view always meets
// a sender that succeeds.
bool CaptureSend(const CCharacterInteraction& interaction) {
    g_sent.push_back(interaction.GetType());
    return true;
}

// Builds a world with the player Nobunaga and a second character, Kenshin, and takes the view from
// an idler that has no window. The host and clock are declared ahead of the idler, so they are
// still there when it is destroyed.
class DiplomacyViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry is set up before the first CId is made in Add.
        InitIdRegistry(0, 0);
        RegisterInteractionTypes();
        g_sent.clear();
        CCharacterInteraction::SetSender(&CaptureSend);
        m_world = std::make_unique<CTestWorld>();
        // With the birth date given in Add, 1560.1.1, everyone in these tests is forty on this
        // day.
        m_world->SetDate(CDate("1600.1.1"));
        m_player = Add(1, "Nobunaga");
        m_other = Add(2, "Kenshin");
        // The player is named twice, in the world's services and in the host below. Both must
        // point to the same character, or the rules and the view would disagree on who is acting.
        m_world->GetServices().m_localPlayer = m_player;
        m_host.m_player = m_player;
        m_idler = std::make_unique<CGameIdler>(m_host, m_clock, false);
        m_idler->CreateTabViews();
        // Fetched after CreateTabViews. The pointer is borrowed from the idler, and the first test
        // checks that it is not null.
        m_view = m_idler->GetDiplomacyView();
    }
    // The sender is taken out first, so nothing sent during the teardown reaches g_sent. The idler
    // and its views then go before the world, because they refer to the world's characters.
    void TearDown() override {
        CCharacterInteraction::SetSender(nullptr);
        m_idler.reset();
        m_world.reset();
    }
    // The new character is handed to the world's character manager and is not deleted by the
    // fixture, so the pointer must not be used after m_world is reset. Ids 1 and 2 are taken by
    // SetUp, which is why the tests start at 3.
    CCharacter* Add(uint32_t id, const std::string& name) {
        auto* character = new CCharacter();
        character->CreateId(CId(ID_TYPE_CHARACTER, id));
        character->SetName(name);
        character->SetBirthDate(CDate("1560.1.1"));
        m_world->GetCharacterManager().AddLiving(character);
        return character;
    }
    // Looks the row up by its text, so the tests do not depend on the order of the table. An
    // unknown keyword gives -1, which is not a row.
    static int32_t RowOf(const char* keyword) {
        for (int32_t row = 0; row < CDiplomacyView::ROW_COUNT; ++row)
            if (std::string(CDiplomacyView::ROW_KEYWORDS[row]) == keyword) return row;
        return -1;
    }

    std::unique_ptr<CTestWorld> m_world;
    CPlayerHost m_host;
    testclock::CTestClock m_clock;
    std::unique_ptr<CGameIdler> m_idler;
    CDiplomacyView* m_view = nullptr;
    CCharacter* m_player = nullptr;
    CCharacter* m_other = nullptr;
};

TEST_F(DiplomacyViewTest, ATargetThatWentGivesWayToThePlayerAndTheListFollowsTheTarget) {
    ASSERT_NE(m_view, nullptr);
    m_idler->ShowDiplomacy(CNamedObjectRef(m_other));
    ASSERT_TRUE(m_view->IsShown());
    EXPECT_EQ(m_view->GetTarget().GetId(), m_other->GetId());
    EXPECT_EQ(m_view->GetShownText("name").find("Kenshin") != std::string::npos, true);
    EXPECT_NE(m_view->GetShownText("opinion01"), "-");
    // Every listed row is a row of the table, in table order, shown between the two.
    int32_t last = -1;
    // Starting from -1 lets row 0 pass. The strict comparison rules out a row listed twice as well
    // as one out of order.
    for (const auto& listed : m_view->GetListedRows()) {
        EXPECT_GT(listed.row, last);
        last = listed.row;
    }
    EXPECT_EQ(static_cast<int32_t>(m_view->GetListedRows().size()), m_view->GetListedCount());

    // The target leaves the world: the next refresh takes the player himself, whose opinions are "-".
    m_view->SetTarget(CNamedObjectRef(std::string("gone")));
    // SetTarget alone is not enough for the check: Show runs the refresh that finds nobody behind
    // the name "gone" and falls back to the player.
    m_view->Show();
    EXPECT_EQ(m_view->GetTarget().GetId(), m_player->GetId());
    EXPECT_EQ(m_view->GetShownText("opinion01"), "-");
    EXPECT_EQ(m_view->GetShownText("opinion02"), "-");
}

TEST_F(DiplomacyViewTest, TheListIsRebuiltOnShowButARefreshRequestOnlyWhenItsCountChanged) {
    m_idler->ShowDiplomacy(CNamedObjectRef(m_other));
    // Taken as a baseline because opening the view has already built the list. The checks below
    // count from here and not from zero.
    const int32_t built = m_view->GetListRebuildCount();
    m_view->SetRefreshRequested(true);
    // Update takes up the request and clears the flag, but the number of interactions is the same
    // as before, so the rows are kept.
    m_view->Update();
    EXPECT_FALSE(m_view->IsRefreshRequested());
    EXPECT_EQ(m_view->GetListRebuildCount(), built);
    // Show rebuilds without comparing counts, and does so exactly once.
    m_view->Show();
    EXPECT_EQ(m_view->GetListRebuildCount(), built + 1);
}

TEST_F(DiplomacyViewTest, EachRowOpensItsOwnPopup) {
    m_idler->ShowDiplomacy(CNamedObjectRef(m_other));
    struct SCase {
        const char* keyword;
        int32_t popup;
    };
    // The rows are opened one after another on the same view with no close between them, so each
    // must also replace the pop-up and interaction left by the one before.
    const SCase cases[] = {
        {"offer_peace_interaction", CDiplomacyView::POPUP_PEACE},
        {"offer_marrige_interaction", CDiplomacyView::POPUP_TWO_CHARACTERS},
        {"transfer_vassal_interaction", CDiplomacyView::POPUP_TWO_CHARACTERS},
        {"send_gift_interaction", CDiplomacyView::POPUP_SELECTION},
        {"grant_landed_title_interaction", CDiplomacyView::POPUP_SELECTION},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.keyword);
        m_view->OnInteractionRow(RowOf(c.keyword));
        // A fatal check, because the lines below dereference the interaction.
        ASSERT_NE(m_view->GetCurrentInteraction(), nullptr);
        EXPECT_EQ(m_view->GetOpenPopup(), c.popup);
        // The player acts and the view's target receives, whichever row was pressed.
        EXPECT_EQ(m_view->GetCurrentInteraction()->GetActorId(), m_player->GetId());
        EXPECT_EQ(m_view->GetCurrentInteraction()->GetRecipientId(), m_other->GetId());
        EXPECT_FALSE(m_view->GetShownText("headline").empty());
    }
    // Out of the table: nothing changes.
    m_view->OnInteractionRow(CDiplomacyView::ROW_COUNT);
    EXPECT_EQ(m_view->GetOpenPopup(), CDiplomacyView::POPUP_SELECTION);
}

TEST_F(DiplomacyViewTest, PeaceOptionsSetTheTermAndOthersIgnoreThem) {
    m_idler->ShowDiplomacy(CNamedObjectRef(m_other));
    m_view->OnInteractionRow(RowOf("offer_peace_interaction"));
    // The cast gives null for any other kind of interaction. The pointer is kept across the clicks
    // below, so the test relies on an option changing this same object and not putting a new one
    // in its place.
    const auto* peace = dynamic_cast<const COfferPeaceInteraction*>(m_view->GetCurrentInteraction());
    ASSERT_NE(peace, nullptr);
    // White peace comes last on purpose: it is the term that must still stand after the click that
    // is ignored.
    for (int32_t term :
         {CPeaceOffer::DEMAND_SUBJUGATION, CPeaceOffer::OFFER_SUBJUGATION, CPeaceOffer::WHITE_PEACE}) {
        m_view->OnOptionClicked(term);
        EXPECT_EQ(peace->GetPeaceOffer().GetType(), term);
    }
    // One past the last term, so the offer keeps what it had.
    m_view->OnOptionClicked(CPeaceOffer::TYPE_COUNT);
    EXPECT_EQ(peace->GetPeaceOffer().GetType(), CPeaceOffer::WHITE_PEACE);
}

TEST_F(DiplomacyViewTest, AGrantWithoutATitleAsksForOne) {
    m_idler->ShowDiplomacy(CNamedObjectRef(m_other));
    m_view->OnInteractionRow(RowOf("grant_landed_title_interaction"));
    EXPECT_EQ(m_view->GetShownText("desc"), LocalizeKey("NEEDS_TITLE"));
    // The player holds no land: no candidates, and an index into them is ignored.
    EXPECT_TRUE(m_view->GetCandidateTitles().empty());
    // With an empty candidate list even index 0 is out of range. The unchanged text shows that no
    // title was taken.
    m_view->OnOptionClicked(0);
    EXPECT_EQ(m_view->GetShownText("desc"), LocalizeKey("NEEDS_TITLE"));
}

TEST_F(DiplomacyViewTest, TheTwoPersonsOfAMarriageArePickedSideBySide) {
    // Add sets neither sex nor parents, whatever the variable names say. The test is about which
    // slot a pick fills, not about who may marry.
    CCharacter* daughter = Add(3, "Oichi");
    CCharacter* son = Add(4, "Kagekatsu");
    m_idler->ShowDiplomacy(CNamedObjectRef(m_other));
    m_view->OnInteractionRow(RowOf("offer_marrige_interaction"));
    // True stands for the first person and false for the second. OnCharacterSelected is not told
    // the side, so the view has to remember the button pressed last. Picking before pressing the
    // other button would fill the wrong slot.
    m_view->OnPersonButton(true);
    ASSERT_NE(m_view->GetPersonList(), nullptr);
    m_view->OnCharacterSelected(daughter);
    m_view->OnPersonButton(false);
    m_view->OnCharacterSelected(son);
    const CCharacterInteraction* marriage = m_view->GetCurrentInteraction();
    ASSERT_NE(marriage, nullptr);
    EXPECT_EQ(marriage->GetFirstCharacter(), daughter);
    EXPECT_EQ(marriage->GetSecondCharacter(), son);
    // A marriage uses the person list, so the separate list for a third character is not opened
    // along the way.
    EXPECT_EQ(m_view->GetThirdCharacterList(), nullptr);
}

TEST_F(DiplomacyViewTest, OnlyTheRightPortraitOfAThirdCharacterInteractionOpensAList) {
    m_idler->ShowDiplomacy(CNamedObjectRef(m_other));
    m_view->OnInteractionRow(RowOf("transfer_vassal_interaction"));
    EXPECT_EQ(m_view->GetShownText("desc"), LocalizeKey("NEEDS_THIRD_CHARACTER"));
    // The first portrait is already settled in a transfer, so pressing it opens nothing. The
    // second stands for the character still to be chosen.
    m_view->OnPersonButton(true);
    EXPECT_EQ(m_view->GetThirdCharacterList(), nullptr);
    m_view->OnPersonButton(false);
    ASSERT_NE(m_view->GetThirdCharacterList(), nullptr);
    CCharacter* vassal = Add(5, "Naoe");
    // The pick goes straight to the handler and not through a row of the list, so it does not
    // matter that this character was added after the list opened.
    m_view->OnCharacterSelected(vassal);
    EXPECT_EQ(m_view->GetCurrentInteraction()->GetThirdCharacter(), vassal);
    EXPECT_NE(m_view->GetShownText("desc"), LocalizeKey("NEEDS_THIRD_CHARACTER"));
}

TEST_F(DiplomacyViewTest, TheAIAnswerIsShownForAnAIRecipientOnly) {
    m_idler->ShowDiplomacy(CNamedObjectRef(m_other));
    m_view->OnInteractionRow(RowOf("offer_alliance_interaction"));
    // Kenshin is not yet in the set of AI characters, so he counts as a human recipient: the text
    // is empty and the icon rests on frame 1.
    EXPECT_EQ(m_view->GetShownText("ai_accept"), "");
    EXPECT_EQ(m_view->GetAIAnswerFrame(), 1);

    m_world->GetServices().m_ai.insert(m_other);
    // The row is opened again so that the answer is worked out with Kenshin now run by the AI.
    m_view->OnInteractionRow(RowOf("offer_alliance_interaction"));
    // The expected answer comes from the same rule the game uses and not from a fixed number, so a
    // change in the AI's weights does not break this test. It checks that the view shows the
    // answer, not what the answer is.
    const int32_t answer =
        GetAIInteractionAcceptance(m_other, *m_view->GetCurrentInteraction(), nullptr, nullptr);
    EXPECT_EQ(m_view->GetShownText("ai_accept"), LocalizeKey(AIAnswerKey(answer)));
    EXPECT_EQ(m_view->GetAIAnswerFrame(), CDiplomacyView::AIAnswerFrame(answer));

    // A gift needs no answer: nothing shown even for the AI.
    m_view->OnInteractionRow(RowOf("send_gift_interaction"));
    EXPECT_EQ(m_view->GetShownText("ai_accept"), "");
    EXPECT_EQ(m_view->GetAIAnswerFrame(), 1);
}

// Needs no fixture, since the functions under test work from their argument alone.
TEST(DiplomacyViewTables, AnswersAndTierMarkers) {
    struct SAnswer {
        int32_t answer;
        const char* key;
        int32_t frame;
    };
    // Values outside 0 to 2, here 7 and -1, share their text with "maybe" but not its frame: 1
    // gives frame 4, the others frame 0.
    for (const SAnswer& c : {SAnswer{0, "INTERACTION_AI_NO", 3}, SAnswer{1, "INTERACTION_AI_MAYBE", 4},
                             SAnswer{2, "INTERACTION_AI_YES", 2}, SAnswer{7, "INTERACTION_AI_MAYBE", 0},
                             SAnswer{-1, "INTERACTION_AI_MAYBE", 0}}) {
        EXPECT_STREQ(AIAnswerKey(c.answer), c.key) << c.answer;
        EXPECT_EQ(CDiplomacyView::AIAnswerFrame(c.answer), c.frame) << c.answer;
    }
    EXPECT_EQ(CDiplomacyView::TierMarker(1), "");
    EXPECT_EQ(CDiplomacyView::TierMarker(2), "\xA3kokujin ");
    // The literal is split because a hex escape takes in every hex digit that follows. Written in
    // one piece, the "da" of "daimyo" would become part of the escape, as would the "c" of "clan"
    // below. "kokujin" needs no split, since k is not a hex digit.
    EXPECT_EQ(CDiplomacyView::TierMarker(3),
              "\xA3"
              "daimyo ");
    EXPECT_EQ(CDiplomacyView::TierMarker(5),
              "\xA3"
              "clan ");
}

TEST_F(DiplomacyViewTest, ExecuteSendsTheInteractionOnceAndClosesThePopup) {
    m_idler->ShowDiplomacy(CNamedObjectRef(m_other));
    m_view->OnExecute();  // nothing open: nothing sent
    EXPECT_TRUE(g_sent.empty());
    m_view->OnInteractionRow(RowOf("send_gift_interaction"));
    m_view->OnExecute();
    // Compares the whole vector, so a second sending would fail here as well as a wrong type.
    EXPECT_EQ(g_sent, std::vector<int>{TOKEN_SEND_GIFT_INTERACTION});
    EXPECT_EQ(m_view->GetCurrentInteraction(), nullptr);
    EXPECT_EQ(m_view->GetOpenPopup(), CDiplomacyView::POPUP_NONE);
    EXPECT_FALSE(m_view->GetShownText("last_action").empty());
    // The first call dropped the current interaction, so a second press finds nothing to send and
    // the count stays at one.
    m_view->OnExecute();
    EXPECT_EQ(g_sent.size(), 1u);
}

// An offer prepared elsewhere (the province panel's grant) reaches the view whether it is closed or
// already open on someone else: the offer's recipient becomes the target and the offer's pop-up opens.
TEST_F(DiplomacyViewTest, APreparedOfferRetargetsAndAnOpenViewTakesIt) {
    for (bool openBefore : {false, true}) {
        SCOPED_TRACE(openBefore);
        // Puts both passes on the same footing. Without it the second would start with the pop-up
        // of the first still open, and its checks could pass without the offer being taken.
        m_view->OnClose();
        m_view->Hide();
        // Opened on the player himself, so that the target has to change when the offer for
        // Kenshin arrives.
        if (openBefore) m_idler->ShowDiplomacy(CNamedObjectRef(m_player));
        CGrantLandedTitleInteraction grant(m_player, m_other);
        m_idler->OpenInteraction(grant);
        ASSERT_TRUE(m_view->IsShown());
        EXPECT_EQ(m_view->GetTarget().GetId(), m_other->GetId());
        // The view is asked for its own current interaction, because the local grant ends with
        // this pass.
        const CCharacterInteraction* current = m_view->GetCurrentInteraction();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->GetType(), TOKEN_GRANT_LANDED_TITLE_INTERACTION);
        // The row is marked as if it had been clicked, although the offer came from outside the
        // list.
        EXPECT_EQ(m_view->GetPressedRow(), RowOf("grant_landed_title_interaction"));
        EXPECT_EQ(m_view->GetOpenPopup(), CDiplomacyView::POPUP_SELECTION);
    }
}

}  // namespace
