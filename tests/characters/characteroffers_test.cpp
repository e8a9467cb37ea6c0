// Tests of the offers waiting for a character's answer and the refusals he remembers: numbering, matching,
// the answers' bookkeeping, the daily walk, the monthly forgetting and the save form.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/script/keywords.h"
#include "source/characters/characterinteraction.h"
#include "source/characters/charactermanager.h"
#include "source/characters/incomingaction.h"
#include "source/characters/rejectedaction.h"
#include "tests/support/offerqueuetext.h"
#include "tests/support/testinteraction.h"
#include "tests/support/worldfixture.h"

namespace {

const int GIFT = TOKEN_IMPRISON_CHARACTER_INTERACTION;
const int FEAST = TOKEN_RELEASE_FROM_PRISON_INTERACTION;

using gametest::CTestInteraction;

CCharacterInteraction* MakeInteraction(int keywordToken) { return new CTestInteraction(keywordToken); }

class CharacterOffersTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        CCharacterInteraction::RegisterType(GIFT, &MakeInteraction);
        m_min = NDefines::NAI::INTERACTION_MIN_DAYS_REJECTED;
        m_random = NDefines::NAI::INTERACTION_DAYS_REJECTED_RANDOM;
        m_change = NDefines::NAI::INTERACTION_OPINION_CHANGE_TO_DISCARD_REJECTION;
        m_actor = AddCharacter(1, "Ieyasu");
        m_recipient = AddCharacter(2, "Mitsunari");
    }
    void TearDown() override {
        CCharacterInteraction::RegisterType(GIFT, nullptr);
        CCharacter::SetInteractionHooks(nullptr, nullptr, nullptr);
        NDefines::NAI::INTERACTION_MIN_DAYS_REJECTED = m_min;
        NDefines::NAI::INTERACTION_DAYS_REJECTED_RANDOM = m_random;
        NDefines::NAI::INTERACTION_OPINION_CHANGE_TO_DISCARD_REJECTION = m_change;
        WorldTest::TearDown();
    }
    CCharacterInteraction* Offer(int type = GIFT, CCharacter* actor = nullptr) {
        return new CTestInteraction(type, actor ? actor : m_actor, m_recipient);
    }
    CTestWorldServices& Services() { return m_state->GetServices(); }
    std::vector<int32_t> QueuedIds() const {
        std::vector<int32_t> ids;
        for (const auto& record : m_recipient->GetIncomingActions())
            ids.push_back(record->GetInteraction()->GetInteractionId());
        return ids;
    }

    CCharacter* m_actor = nullptr;
    CCharacter* m_recipient = nullptr;
    int32_t m_min = 0;
    int32_t m_random = 0;
    int32_t m_change = 0;
};

TEST_F(CharacterOffersTest, OffersAreNumberedInTurnAndRemovedByTheirNumber) {
    m_recipient->AddIncomingAction(Offer());
    m_recipient->AddIncomingAction(Offer());
    m_recipient->AddIncomingAction(Offer(FEAST));
    EXPECT_EQ(QueuedIds(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(m_recipient->GetIncomingActions()[0]->GetAdded(), CDate("1600.1.1"));
    EXPECT_EQ(m_recipient->GetIncomingActions()[0]->GetAnswerDate().GetRaw(), 0);
    EXPECT_TRUE(m_recipient->HasIncomingActionFrom(m_actor));
    EXPECT_FALSE(m_recipient->HasIncomingActionFrom(m_recipient));

    // Same actor and recipient, another number: only the matching one goes, the order of the rest stays.
    std::unique_ptr<CCharacterInteraction> answer(Offer());
    answer->SetInteractionId(1);
    m_recipient->RemoveIncomingAction(*answer);
    EXPECT_EQ(QueuedIds(), (std::vector<int32_t>{0, 2}));
    // An offer not in the queue changes nothing.
    m_recipient->RemoveIncomingAction(*answer);
    EXPECT_EQ(QueuedIds(), (std::vector<int32_t>{0, 2}));

    // A new offer from an actor with one waiting is not possible; an actor who died still has his offer.
    std::unique_ptr<CCharacterInteraction> another(Offer());
    EXPECT_FALSE(another->IsPossible());
    m_actor->SetDeathDate(CDate("1600.1.1"));
    EXPECT_TRUE(m_recipient->HasIncomingActionFrom(m_actor));
}

TEST_F(CharacterOffersTest, RefusalsLastTheirSpanAndGoOldestFirst) {
    NDefines::NAI::INTERACTION_MIN_DAYS_REJECTED = 30;
    NDefines::NAI::INTERACTION_DAYS_REJECTED_RANDOM = 30;
    for (int i = 0; i < 40; ++i) {
        CCharacterInteraction* offer = Offer(i % 2 ? GIFT : FEAST);
        offer->SetInteractionId(i);
        m_recipient->AddRejectedAction(offer);
    }
    for (const auto& record : m_recipient->GetRejectedActions()) {
        const int32_t days = (record->GetDate().GetRaw() - CDate("1600.1.1").GetRaw()) / CDate::HOURS_PER_DAY;
        EXPECT_GE(days, 30);
        EXPECT_LE(days, 59);
    }
    std::unique_ptr<CCharacterInteraction> kind(Offer(GIFT));
    EXPECT_TRUE(m_recipient->HasRejectedAction(*kind));
    // Two refusals of the same kind: the older goes first.
    const CCharacterInteraction* second = m_recipient->GetRejectedActions()[3]->GetInteraction();
    m_recipient->RemoveRejectedAction(*kind);
    EXPECT_EQ(m_recipient->GetRejectedActions().size(), 39u);
    EXPECT_EQ(m_recipient->GetRejectedActions()[2]->GetInteraction(), second);
    // Mended: a span of 0 or less adds nothing random; the minimum alone sets the length.
    for (int32_t span : {0, -5}) {
        NDefines::NAI::INTERACTION_DAYS_REJECTED_RANDOM = span;
        m_recipient->AddRejectedAction(Offer());
        EXPECT_EQ(m_recipient->GetRejectedActions().back()->GetDate(), CDate("1600.1.31"));
    }
    // Another actor's offer is not of the same kind.
    std::unique_ptr<CCharacterInteraction> stranger(Offer(GIFT, m_recipient));
    EXPECT_FALSE(m_recipient->HasRejectedAction(*stranger));
}

TEST_F(CharacterOffersTest, AnAnswerRemembersARefusalOnlyBetweenAHumanAndTheAI) {
    struct SCase {
        bool actorAI;
        bool recipientAI;
        int32_t answer;
        size_t refusals;
    };
    const SCase cases[] = {
        {true, false, CCharacterInteraction::ANSWER_DECLINED, 1},
        {false, true, CCharacterInteraction::ANSWER_DECLINED, 1},
        {true, true, CCharacterInteraction::ANSWER_DECLINED, 0},
        {false, false, CCharacterInteraction::ANSWER_DECLINED, 0},
        // Accepted between a human and the AI: an earlier refusal of the kind is forgotten.
        {true, false, CCharacterInteraction::ANSWER_ACCEPTED, 0},
        {true, true, CCharacterInteraction::ANSWER_ACCEPTED, 1},
    };
    for (const SCase& c : cases) {
        Services().m_ai.clear();
        if (c.actorAI) Services().m_ai.insert(m_actor);
        if (c.recipientAI) Services().m_ai.insert(m_recipient);
        while (!m_recipient->GetRejectedActions().empty())
            m_recipient->RemoveRejectedAction(*m_recipient->GetRejectedActions()[0]->GetInteraction());
        if (c.answer == CCharacterInteraction::ANSWER_ACCEPTED) m_recipient->AddRejectedAction(Offer());
        m_recipient->AddIncomingAction(Offer());
        std::unique_ptr<CCharacterInteraction> answer(
            m_recipient->GetIncomingActions()[0]->GetInteraction()->Clone());
        answer->SetAnswer(c.answer);
        m_recipient->QueueAnswer(*answer);
        EXPECT_TRUE(m_recipient->GetIncomingActions().empty());
        EXPECT_EQ(m_recipient->GetRejectedActions().size(), c.refusals)
            << c.actorAI << c.recipientAI << c.answer;
    }
}

bool g_accepts = false;
bool Acceptance(CCharacter*, CCharacterInteraction&) { return g_accepts; }

TEST_F(CharacterOffersTest, TheDailyWalkDeclinesTheImpossibleAndAnswersForTheAI) {
    Services().m_ai.insert(m_recipient);
    CCharacter::SetInteractionHooks(nullptr, nullptr, &Acceptance);
    g_accepts = true;
    CCharacter* third = AddCharacter(3, "Hideaki");
    m_recipient->AddIncomingAction(Offer());
    m_recipient->AddIncomingAction(Offer(GIFT, third));
    third->SetDeathDate(CDate("1600.1.1"));
    const CDayContext day(CDate("1600.1.1"), true, 0, std::vector<int32_t>(64, 7));
    m_recipient->ProcessIncomingActions(day);
    // The dead man's offer is declined at once; the other gets its decision and day.
    ASSERT_EQ(m_recipient->GetIncomingActions().size(), 1u);
    const CIncomingAction& waiting = *m_recipient->GetIncomingActions()[0];
    EXPECT_TRUE(waiting.IsAIAccepting());
    const int32_t days = (waiting.GetAnswerDate().GetRaw() - day.GetDate().GetRaw()) / CDate::HOURS_PER_DAY;
    EXPECT_GE(days, 1);
    EXPECT_LE(days, 15);
    // Before its day nothing happens; on it the answer is executed.
    const CDate answerDay = waiting.GetAnswerDate();
    m_recipient->ProcessIncomingActions(
        CDayContext(CDate(answerDay.GetRaw() - 24), true, 0, std::vector<int32_t>(64, 7)));
    EXPECT_EQ(m_recipient->GetIncomingActions().size(), 1u);
    m_recipient->ProcessIncomingActions(CDayContext(answerDay, true, 0, std::vector<int32_t>(64, 7)));
    EXPECT_TRUE(m_recipient->GetIncomingActions().empty());

    // A human recipient's offers wait for him.
    Services().m_ai.clear();
    CTestLocalPlayer player(Services(), m_recipient);
    m_recipient->AddIncomingAction(Offer());
    m_recipient->ProcessIncomingActions(day);
    EXPECT_EQ(m_recipient->GetIncomingActions()[0]->GetAnswerDate().GetRaw(), 0);
}

TEST_F(CharacterOffersTest, TheMonthlyStepForgetsLapsedRefusals) {
    NDefines::NAI::INTERACTION_MIN_DAYS_REJECTED = 10;
    NDefines::NAI::INTERACTION_DAYS_REJECTED_RANDOM = 1;
    NDefines::NAI::INTERACTION_OPINION_CHANGE_TO_DISCARD_REJECTION = 1000;
    m_recipient->AddRejectedAction(Offer());
    m_state->SetDate(CDate("1600.1.10"));
    m_recipient->MonthlyTick();
    EXPECT_EQ(m_recipient->GetRejectedActions().size(), 1u);
    m_state->SetDate(CDate("1600.1.11"));
    m_recipient->MonthlyTick();
    EXPECT_TRUE(m_recipient->GetRejectedActions().empty());
    // An opinion that moved more than the define: forgotten before its day (here any change of -1 and more).
    NDefines::NAI::INTERACTION_OPINION_CHANGE_TO_DISCARD_REJECTION = -1;
    m_recipient->AddRejectedAction(Offer());
    m_recipient->MonthlyTick();
    EXPECT_TRUE(m_recipient->GetRejectedActions().empty());
}

TEST_F(CharacterOffersTest, TheQueuesAreSavedAndReadBackInOrder) {
    m_recipient->AddIncomingAction(Offer());
    m_recipient->AddRejectedAction(Offer());
    const std::string text =
        WriteText([this](CWriter& writer) { m_state->GetCharacterManager().WriteFields(writer); });
    EXPECT_NE(text.find("character_action="), std::string::npos) << text;
    EXPECT_NE(text.find("imprison_character_interaction="), std::string::npos) << text;
    EXPECT_NE(text.find("interaction_id=0"), std::string::npos) << text;
    EXPECT_NE(text.find("added=\"1600.1.1\""), std::string::npos) << text;

    // Read into a fresh world: the same text; an unknown interaction is logged and its record dropped.
    CCharacterManager& manager = m_state->GetCharacterManager();
    manager.ClearAll();
    std::string bad = text;
    bad.insert(bad.find("rejected=\n{") + 11,
               "\n{ no_such_interaction={ actor={ id=1 type=45 } } opinion=3 }");
    manager.BeginPendingReferences();
    TextParser(bad)->ReadObject(manager);
    manager.ResolvePendingReferences();
    const std::string again = WriteText([&manager](CWriter& writer) { manager.WriteFields(writer); });
    EXPECT_EQ(again.substr(again.find("character_action")), text.substr(text.find("character_action")));
    EXPECT_TRUE(Logged("Unknown interaction \"no_such_interaction\" skipped in file"));
    ASSERT_EQ(GetCharacterById(2u)->GetIncomingActions().size(), 1u);
    EXPECT_EQ(GetCharacterById(2u)->GetIncomingActions()[0]->GetInteraction()->GetInteractionId(), 0);
}

TEST_F(CharacterOffersTest, ReadRecordsNamingCharactersThatDoNotExistAreDroppedWithTheirLine) {
    m_recipient->AddIncomingAction(Offer());
    m_recipient->AddRejectedAction(Offer());
    const std::string lost =
        "\n{ imprison_character_interaction={ type=1 actor={ id=77 type=45 } recipient={ id=2 "
        "type=45 } interaction_id=5 } }";
    gametest::ReadQueuesWithRecord(m_state->GetCharacterManager(), lost, "offers.txt");
    CCharacter* recipient = GetCharacterById(2u);
    ASSERT_EQ(recipient->GetIncomingActions().size(), 1u);
    EXPECT_EQ(recipient->GetIncomingActions()[0]->GetInteraction()->GetActorId().GetId(), 1u);
    ASSERT_EQ(recipient->GetRejectedActions().size(), 1u);
    EXPECT_TRUE(
        Logged("A waiting offer of character 2 names character 77, who does not exist, dropped, in file "
               "offers.txt : "));
    EXPECT_TRUE(Logged("A refusal of character 2 names character 77"));
}

// A saved opinion at either end of the 32-bit range lies further from any opinion now than the define
// allows: the refusal is forgotten at the monthly step (the difference once overflowed and kept it).
TEST_F(CharacterOffersTest, ARefusalSavedWithAnOpinionAtTheEndsOfTheRangeIsForgotten) {
    NDefines::NAI::INTERACTION_MIN_DAYS_REJECTED = 100;
    NDefines::NAI::INTERACTION_DAYS_REJECTED_RANDOM = 1;
    NDefines::NAI::INTERACTION_OPINION_CHANGE_TO_DISCARD_REJECTION = 1000;
    CCharacterManager& manager = m_state->GetCharacterManager();
    for (const char* opinion : {"opinion=-2147483648", "opinion=2147483647"}) {
        SCOPED_TRACE(opinion);
        m_recipient->AddRejectedAction(Offer());
        std::string text = WriteText([&manager](CWriter& writer) { manager.WriteFields(writer); });
        const size_t at = text.find("opinion=");
        ASSERT_NE(at, std::string::npos) << text;
        text.replace(at, text.find('\n', at) - at, opinion);
        manager.ClearAll();
        manager.BeginPendingReferences();
        TextParser(text)->ReadObject(manager);
        manager.ResolvePendingReferences();
        m_actor = GetCharacterById(1u);
        m_recipient = GetCharacterById(2u);
        ASSERT_EQ(m_recipient->GetRejectedActions().size(), 1u);
        m_recipient->MonthlyTick();
        EXPECT_TRUE(m_recipient->GetRejectedActions().empty());
    }
}

}  // namespace
