// Tests of character_interaction_command: its stream form, the four paths of the resolution (accepted at
// once, queued, accepted, declined), the offer queues' hooks and the refusal of commands that another
// machine had no right to send.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/core/soundsystem.h"
#include "brennagardlib/script/keywords.h"
#include "source/characters/characterinteraction.h"
#include "source/characters/incomingaction.h"
#include "source/characters/rejectedaction.h"
#include "source/effects/onactionmanager.h"
#include "source/interactions/interactioncommand.h"
#include "source/interactions/interactionfactory.h"
#include "source/titles/landedtitle.h"
#include "source/titles/opinionmodifierdatabase.h"
#include "tests/support/testinteraction.h"
#include "tests/support/worldfixture.h"

namespace {

using gametest::CTestInteraction;

// A keyword that no class of the game uses.
const int GIFT = TOKEN_IMPRISON_CHARACTER_INTERACTION;
// Cost row that Gift() gives its interaction. SetUp writes test prices into this row of the global
// table and TearDown puts the old ones back.
const int ROW = 0;

// Factory registered for GIFT, so that a parser meeting the keyword can make the interaction a
// command carries.
CCharacterInteraction* MakeGift(int keyword) { return new CTestInteraction(keyword); }

// Takes the place of the sound system and notes the name of each effect instead of playing it, so
// a test can compare the whole list in order.
class CRecordingSounds : public CSoundSystem {
public:
    void PlayEffect(const std::string& name) override { m_played.push_back(name); }
    std::vector<std::string> m_played;
};

// Characters the command asked to wake, in order. It is global because the hook is a free function
// with no access to the fixture; SetUp empties it for each test.
std::vector<CCharacter*> g_woken;
void RecordWaking(CCharacter* character) { g_woken.push_back(character); }
// Counts calls of the resolved listener, which also fires when an offer is merely queued.
int g_resolutions = 0;
void CountResolution() { ++g_resolutions; }

// A world with one actor, one recipient and a priced test interaction between them. Hooks, prices,
// the sound system and the factory are process-wide, so whatever SetUp installs has to be undone
// in TearDown or it would reach later tests.
class InteractionCommandTest : public worldtest::WorldTest {
public:
    void SetUp() override {
        WorldTest::SetUp();
        RegisterInteractionTypes();
        CCharacterInteraction::RegisterType(GIFT, &MakeGift);
        CInteractionCommand::SetAIWaker(&RecordWaking);
        CInteractionCommand::SetResolvedListener(&CountResolution);
        g_woken.clear();
        g_resolutions = 0;
        // The keys are the gift's m_name "GIFT" with a suffix for the answer. The tests expect
        // exactly 15 after an acceptance and -10 after a refusal, so changing these values changes
        // their results.
        GetOpinionModifierDatabase()->ReadOpinionModifiersFile(
            *TextParser("GIFT_ON_ACCEPT = { opinion = 15 }\nGIFT_ON_DECLINE = { opinion = -10 }\n"));
        // The row must be copied before the lines below overwrite it, as TearDown restores it from
        // m_row.
        for (int kind = 0; kind < NDefines::COST_KIND_COUNT; ++kind)
            m_row[kind] = NDefines::INTERACTION_COSTS[ROW][kind];
        // One gift costs 20 money and 3 honour: an actor starting with 100 and 10 is left with 80
        // and 7.
        NDefines::INTERACTION_COSTS[ROW][NDefines::COST_MONEY] = CFixedPoint(20);
        NDefines::INTERACTION_COSTS[ROW][NDefines::COST_HONOR_BASE] = CFixedPoint(3);
        // Held at zero so that the base alone decides the honour paid.
        NDefines::INTERACTION_COSTS[ROW][NDefines::COST_HONOR_EXTRA] = 0;
        m_sounds = new CRecordingSounds();
        CSoundSystem::SetInstance(m_sounds);
        m_actor = AddCharacter(1, "Ieyasu");
        m_recipient = AddCharacter(2, "Mitsunari");
        m_actor->SetHonor(CFixedPoint(10));
        m_actor->SetWealth(CFixedPoint(100));
    }
    void TearDown() override {
        // The globals are cleared before the world goes, so that none of them still points at this
        // fixture's helpers afterwards.
        CSoundSystem::SetInstance(nullptr);
        for (int kind = 0; kind < NDefines::COST_KIND_COUNT; ++kind)
            NDefines::INTERACTION_COSTS[ROW][kind] = m_row[kind];
        CInteractionCommand::SetAIWaker(nullptr);
        CInteractionCommand::SetResolvedListener(nullptr);
        // Registering nullptr takes the test factory off the keyword again.
        CCharacterInteraction::RegisterType(GIFT, nullptr);
        CCharacterInteraction::SetSender(nullptr);
        CCharacter::SetInteractionHooks(nullptr, nullptr, nullptr);
        WorldTest::TearDown();
    }
    CTestWorldServices& Services() { return m_state->GetServices(); }
    // Makes a new gift between the given parties, or between m_actor and m_recipient where one is
    // left out. The raw pointer is meant to be handed on at once, to a command or to a queue of
    // refusals.
    CTestInteraction* Gift(CCharacter* actor = nullptr, CCharacter* recipient = nullptr) {
        CTestInteraction* gift =
            new CTestInteraction(GIFT, actor ? actor : m_actor, recipient ? recipient : m_recipient, ROW);
        // This name is the stem of the message, opinion modifier and on-action keys: GIFT_ACCEPT,
        // GIFT_ON_ACCEPT, GIFT_ACCEPT_EVENT.
        gift->m_name = "GIFT";
        return gift;
    }
    // The cast is unchecked: the command must carry a CTestInteraction, and must carry one at all.
    // The counters read through it belong to the command's own object, not to the copy in the
    // recipient's queue.
    static CTestInteraction& Carried(const CInteractionCommand& command) {
        return static_cast<CTestInteraction&>(*command.GetInteraction());
    }
    // Queues a new gift at the recipient through a command, and answers the queued copy.
    std::unique_ptr<CInteractionCommand> QueueAndAnswer(int32_t answer) {
        // Executing the offer charges the actor, so he needs the means for it, and the recipient's
        // queue must be empty beforehand for the count of one to hold.
        CInteractionCommand(Gift()).Execute();
        EXPECT_EQ(m_recipient->GetIncomingActions().size(), 1u);
        // Cloning keeps the number and parties the queue gave the offer, by which the answer is
        // matched to it, while the queued record itself stays unanswered.
        CCharacterInteraction* reply = m_recipient->GetIncomingActions()[0]->GetInteraction()->Clone();
        reply->SetAnswer(answer);
        return std::make_unique<CInteractionCommand>(reply);
    }

    CFixedPoint m_row[NDefines::COST_KIND_COUNT];
    CRecordingSounds* m_sounds = nullptr;
    CCharacter* m_actor = nullptr;
    CCharacter* m_recipient = nullptr;
};

// The command as it stands in a stream, under its type as key. The size is passed explicitly
// because the binary form may hold zero bytes, which would otherwise end the string early.
std::string Form(const CCommand& command, bool binary) {
    const CByteBuffer bytes = WriteToMemory(
        binary, [&command](CWriter& writer) { writer.WriteObject(command.GetType(), command); });
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
}

TEST_F(InteractionCommandTest, TheCarriedInteractionRoundTripsUnderItsKeywordInBothForms) {
    CTestInteraction* gift = Gift();
    gift->SetAnswer(CCharacterInteraction::ANSWER_DECLINED);
    gift->SetInteractionId(41);
    CInteractionCommand command(gift);
    command.SetTickstamp(12);
    const std::string text = Form(command, false);
    EXPECT_NE(text.find("imprison_character_interaction="), std::string::npos) << text;
    EXPECT_LT(text.find("interaction_id=41"), text.find("tickstamp=12")) << text;
    for (bool binary : {false, true}) {
        const std::string form = Form(command, binary);
        CInteractionCommand read;
        std::unique_ptr<CParser> parser =
            ParserOver(CByteBuffer(std::vector<uint8_t>(form.begin(), form.end())), binary);
        // Steps onto the command's key, after which ReadObject can take the block behind it.
        ASSERT_TRUE(parser->Next());
        parser->ReadObject(read);
        ASSERT_NE(read.GetInteraction(), nullptr);
        // Comparing the rewritten bytes covers every written field at once, without naming them
        // here.
        EXPECT_EQ(Form(read, binary), form);
        EXPECT_EQ(read.GetInteraction()->GetActor(), m_actor);
        EXPECT_EQ(read.GetInteraction()->GetAnswer(), CCharacterInteraction::ANSWER_DECLINED);
        std::unique_ptr<CCommand> copy(command.Clone(""));
        EXPECT_EQ(Form(*copy, binary), form);
    }
    // A block under a key that is no interaction makes none.
    CInteractionCommand unknown;
    std::unique_ptr<CParser> parser = TextParser("c={ no_such_interaction={ type=0 } tickstamp=3 }");
    ASSERT_TRUE(parser->Next());
    parser->ReadObject(unknown);
    EXPECT_EQ(unknown.GetInteraction(), nullptr);
    // The tickstamp stands after the unknown block, so reading 3 shows that the block was skipped
    // whole and reading went on behind it.
    EXPECT_EQ(unknown.GetTickstamp(), 3);
    // A command left without an interaction must answer this check instead of reaching through the
    // null pointer.
    EXPECT_FALSE(unknown.IsValid());
}

TEST_F(InteractionCommandTest, AKindAcceptedAtOncePaysOnceTakesEffectAndIsNeverQueued) {
    // The sound expected below is checked from the side of the actor as this machine's player.
    Services().m_localPlayer = m_actor;
    CTestInteraction* gift = Gift();
    gift->m_autoAccept = true;
    gift->m_wakesRecipient = true;
    CInteractionCommand command(gift);
    ASSERT_TRUE(command.IsValid());
    command.Execute();
    // One acceptance on the carried object shows that the effect ran exactly once.
    EXPECT_EQ(Carried(command).m_accepted, 1);
    EXPECT_EQ(m_actor->GetWealth(), CFixedPoint(80));
    EXPECT_EQ(m_actor->GetHonor(), CFixedPoint(7));
    EXPECT_TRUE(m_recipient->GetIncomingActions().empty());
    EXPECT_EQ(m_actor->CalcOpinionOf(m_recipient), 15);
    // Only the recipient's wake flag was set, so the actor must not appear in the list.
    EXPECT_EQ(g_woken, std::vector<CCharacter*>{m_recipient});
    EXPECT_EQ(m_sounds->m_played, std::vector<std::string>{"diplomaticsuccess"});
    EXPECT_TRUE(Logged("Message GIFT_ACCEPT:"));
    EXPECT_TRUE(Logged("ACTOR=Ieyasu"));
    // Resolved without cost (a script's or the queue's own resolution), nothing is paid.
    CInteractionCommand(Carried(command).Clone()).Resolve(false);
    // A second payment would have left 60.
    EXPECT_EQ(m_actor->GetWealth(), CFixedPoint(80));
}

TEST_F(InteractionCommandTest, ANewOfferIsQueuedNumberedAndPaidForByTheActor) {
    CInteractionCommand command(Gift());
    command.Execute();
    // The command's own interaction is marked as queued too, not just the record at the recipient.
    EXPECT_EQ(Carried(command).GetAnswer(), CCharacterInteraction::ANSWER_QUEUED);
    ASSERT_EQ(m_recipient->GetIncomingActions().size(), 1u);
    const CIncomingAction& record = *m_recipient->GetIncomingActions()[0];
    EXPECT_EQ(record.GetInteraction()->GetAnswer(), CCharacterInteraction::ANSWER_QUEUED);
    // The first offer gets number 0, so 0 is a valid number and cannot be read as "not numbered".
    EXPECT_EQ(record.GetInteraction()->GetInteractionId(), 0);
    EXPECT_EQ(record.GetAdded(), CDate("1600.1.1"));
    // A raw date of 0 means that no day for the answer has been chosen yet; the recipient's daily
    // processing sets it.
    EXPECT_EQ(record.GetAnswerDate().GetRaw(), 0);
    // Payment falls due when the offer is made, which is why the later answer costs nothing.
    EXPECT_EQ(m_actor->GetWealth(), CFixedPoint(80));
    EXPECT_EQ(m_actor->GetHonor(), CFixedPoint(7));
    EXPECT_EQ(Carried(command).m_accepted + Carried(command).m_declined, 0);
    // Queueing counts as a resolution for the listener, even though neither effect has run.
    EXPECT_EQ(g_resolutions, 1);
    EXPECT_FALSE(Logged("Message GIFT"));
    // A second offer of his is impossible while the first waits.
    EXPECT_FALSE(CInteractionCommand(Gift()).IsValid());
}

TEST_F(InteractionCommandTest, AnAcceptanceTakesEffectLeavesTheQueueAndForgetsAnEarlierRefusal) {
    Services().m_ai.insert(m_recipient);
    // Planted so that its removal by the acceptance can be seen. It does not keep the new offer
    // from being queued.
    m_recipient->AddRejectedAction(Gift());
    std::unique_ptr<CInteractionCommand> answer = QueueAndAnswer(CCharacterInteraction::ANSWER_ACCEPTED);
    // The flag is set on the reply, since the answering command consults the interaction it
    // carries.
    Carried(*answer).m_wakesActor = true;
    ASSERT_TRUE(answer->IsValid());
    answer->Execute();
    EXPECT_EQ(Carried(*answer).m_accepted, 1);
    EXPECT_TRUE(m_recipient->GetIncomingActions().empty());
    EXPECT_TRUE(m_recipient->GetRejectedActions().empty());
    EXPECT_EQ(m_actor->CalcOpinionOf(m_recipient), 15);
    EXPECT_EQ(g_woken, std::vector<CCharacter*>{m_actor});
    EXPECT_TRUE(Logged("Message GIFT_ACCEPT:"));
    // The answer is not paid for: the offer was.
    EXPECT_EQ(m_actor->GetWealth(), CFixedPoint(80));
}

TEST_F(InteractionCommandTest, ARefusalIsRememberedOnlyBetweenAPlayerAndTheAI) {
    // The first round sets a player against the AI; the second leaves the AI set empty, so both
    // sides are players and nothing is to be remembered.
    for (bool oneAI : {true, false}) {
        SCOPED_TRACE(oneAI);
        Services().m_ai.clear();
        if (oneAI) Services().m_ai.insert(m_recipient);
        Services().m_localPlayer = m_actor;
        m_sounds->m_played.clear();
        std::unique_ptr<CInteractionCommand> answer = QueueAndAnswer(CCharacterInteraction::ANSWER_DECLINED);
        answer->Execute();
        EXPECT_EQ(Carried(*answer).m_declined, 1);
        EXPECT_TRUE(m_recipient->GetIncomingActions().empty());
        EXPECT_EQ(m_recipient->GetRejectedActions().size(), oneAI ? 1u : 0u);
        EXPECT_EQ(m_sounds->m_played, std::vector<std::string>{"diplomaticfailure"});
        EXPECT_TRUE(Logged("Message GIFT_DECLINE:"));
        EXPECT_TRUE(g_woken.empty());
        // The refusal kept in the first round must go, or the second would find it and miss its
        // expected count of 0.
        while (!m_recipient->GetRejectedActions().empty())
            m_recipient->RemoveRejectedAction(*m_recipient->GetRejectedActions()[0]->GetInteraction());
    }
    // Two refusals were given, yet the opinion is -10 and not -20: the same modifier does not add
    // up.
    EXPECT_EQ(m_actor->CalcOpinionOf(m_recipient), -10);
}

// The host's check of a command from another machine.
TEST_F(InteractionCommandTest, AnotherMachineSendsOnlyItsOwnOffersAndItsOwnAnswersToWhatWaits) {
    CCharacter* stranger = AddCharacter(3, "Hideyori");
    // Only the address is used, as a sender that is not null. No connection stands behind it, so
    // the pointer must not be dereferenced.
    int connection = 0;
    // The player is the character the sending machine plays, sameOffer tells whether the answer
    // keeps the queued number, and logged is the expected reason, or nullptr where no refusal is
    // due.
    const struct {
        const char* what;
        int32_t answer;
        CCharacter* player;
        bool sameOffer;
        bool valid;
        const char* logged;
    } cases[] = {
        {"his own new offer", CCharacterInteraction::ANSWER_NEW, m_actor, true, true, nullptr},
        {"a new offer of another", CCharacterInteraction::ANSWER_NEW, stranger, true, false,
         "not by its character"},
        {"the recipient's answer", CCharacterInteraction::ANSWER_ACCEPTED, m_recipient, true, true, nullptr},
        {"the actor's answer", CCharacterInteraction::ANSWER_ACCEPTED, m_actor, true, false,
         "not by the recipient"},
        {"an answer to another offer", CCharacterInteraction::ANSWER_DECLINED, m_recipient, false, false,
         "no offer queued"},
        {"a queued state", CCharacterInteraction::ANSWER_QUEUED, m_recipient, true, false, "state 1"},
        {"a machine without a character", CCharacterInteraction::ANSWER_NEW, nullptr, true, false,
         "plays no character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_log.clear();
        // Four of the cases queue a gift at 3 honour each, 12 in all against the 10 he starts
        // with, so his means are restored for each case.
        m_actor->SetHonor(CFixedPoint(10));
        m_actor->SetWealth(CFixedPoint(100));
        std::unique_ptr<CInteractionCommand> command;
        if (c.answer == CCharacterInteraction::ANSWER_NEW) {
            command = std::make_unique<CInteractionCommand>(Gift());
        } else {
            command = QueueAndAnswer(c.answer);
            // The number 99 matches no waiting gift, while all other fields still agree; the
            // number alone must be enough to reject the answer.
            if (!c.sameOffer) command->GetInteraction()->SetInteractionId(99);
        }
        command->SetSender(reinterpret_cast<CNetConnection*>(&connection));
        command->SetMachineId(4);
        Services().m_machineCharacter = c.player;
        EXPECT_EQ(command->IsValid(), c.valid);
        if (c.logged) {
            EXPECT_TRUE(Logged(c.logged));
            EXPECT_TRUE(Logged("from machine 4"));
        }
        // The same command made on this machine is not checked for a sender.
        command->SetSender(nullptr);
        // Without a sender even the answer numbered 99 is valid. The queued state is left out, as
        // the test claims nothing about it for a local command.
        if (c.answer != CCharacterInteraction::ANSWER_QUEUED) {
            EXPECT_TRUE(command->IsValid());
        }
        // An offer left waiting would make the actor's next one impossible and spoil the count in
        // QueueAndAnswer.
        while (!m_recipient->GetIncomingActions().empty())
            m_recipient->RemoveIncomingAction(*m_recipient->GetIncomingActions()[0]->GetInteraction());
    }
    // A kind's further character or title that is none.
    for (bool title : {true, false}) {
        m_log.clear();
        // The machine plays the actor, so the sender's check passes and the refusal can only come
        // from the further title or character.
        Services().m_machineCharacter = m_actor;
        CInteractionCommand further(Gift());
        CTestInteraction& gift = Carried(further);
        // Each pass sets one of the two to the null object and leaves the other nullptr, so the
        // logged text tells which of the checks refused.
        gift.m_title = title ? GetNullLandedTitle() : nullptr;
        gift.m_third = title ? nullptr : GetNullCharacter();
        further.SetSender(reinterpret_cast<CNetConnection*>(&connection));
        EXPECT_FALSE(further.IsValid());
        EXPECT_TRUE(
            Logged(title ? "an unknown title or character" : "a further character it names is unknown"));
    }
    // A party that names no character.
    m_log.clear();
    CInteractionCommand lost(Gift());
    lost.GetInteraction()->SetRecipient(nullptr);
    lost.SetSender(reinterpret_cast<CNetConnection*>(&connection));
    EXPECT_FALSE(lost.IsValid());
    EXPECT_TRUE(Logged("unknown character"));
}

TEST_F(InteractionCommandTest, TheQueueDeclinesTheImpossibleThroughTheCommandAndSendsDecidedAnswers) {
    const auto day = [](CDate date) { return CDayContext(date, true, 0, std::vector<int32_t>(64, 7)); };
    CInteractionCommand(Gift()).Execute();
    // A death before the world's date of 1600.1.1 makes the waiting offer impossible, and the next
    // daily pass declines it at once without first choosing an answer date.
    m_actor->SetDeathDate(CDate("1599.6.1"));
    m_recipient->ProcessIncomingActions(day(CDate("1600.1.1")));
    EXPECT_TRUE(m_recipient->GetIncomingActions().empty());
    EXPECT_TRUE(Logged("Message GIFT_DECLINE:"));

    // A decided answer goes to the session when there is one.
    m_actor->SetDeathDate(CDate());
    // With a sink present the answer is posted as a command and lands in m_posted, instead of
    // being executed on the spot.
    Services().m_commandSink = true;
    CInteractionCommand(Gift()).Execute();
    // The first pass only chooses the day of the answer, so the offer must still be waiting after
    // it.
    m_recipient->ProcessIncomingActions(day(CDate("1600.1.1")));
    ASSERT_EQ(m_recipient->GetIncomingActions().size(), 1u);
    const CDate due = m_recipient->GetIncomingActions()[0]->GetAnswerDate();
    // The world's date moves along with the day handed to the queue, so both agree that the answer
    // is due.
    m_state->SetDate(due);
    m_recipient->ProcessIncomingActions(day(due));
    ASSERT_EQ(Services().m_posted.size(), 1u);
    const CInteractionCommand* posted =
        dynamic_cast<const CInteractionCommand*>(Services().m_posted[0].get());
    ASSERT_NE(posted, nullptr);
    // The AI accepts this kind always (its rule gives 100).
    EXPECT_EQ(posted->GetInteraction()->GetAnswer(), CCharacterInteraction::ANSWER_ACCEPTED);
}

// The answer's on-action fires on every machine alike whenever a player's character made the offer (its
// one random entry draws from the shared generator when it fires), and never for the AI's offers.
TEST_F(InteractionCommandTest, TheAnswersOnActionFiresForAPlayersOfferOnly) {
    // Each list has a single entry, so firing the on-action costs exactly one draw, and the draw
    // count shows whether it fired.
    COnActionManager::GetInstance()->ReadFile(
        *TextParser("GIFT_ACCEPT_EVENT = { random_events = { 1 = 999 } }\n"
                    "GIFT_DECLINE_EVENT = { random_events = { 1 = 999 } }\n"));
    const struct {
        bool playerActor;
        int32_t answer;
        int32_t draws;
    } cases[] = {{true, CCharacterInteraction::ANSWER_ACCEPTED, 1},
                 {true, CCharacterInteraction::ANSWER_DECLINED, 1},
                 {false, CCharacterInteraction::ANSWER_ACCEPTED, 0}};
    for (const auto& c : cases) {
        // Without a local player the actor does not count as a player's character, which stands
        // for an offer made by the AI.
        Services().m_localPlayer = c.playerActor ? m_actor : nullptr;
        m_actor->SetHonor(CFixedPoint(10));
        m_actor->SetWealth(CFixedPoint(100));
        std::unique_ptr<CInteractionCommand> answer = QueueAndAnswer(c.answer);
        // Taken after the offer is queued, so that only draws made by the answer are counted. The
        // difference matters, not the total, as the generator is shared.
        const int32_t before = GetGameRandomCount();
        answer->Execute();
        EXPECT_EQ(GetGameRandomCount() - before, c.draws) << c.playerActor << " " << c.answer;
    }
    // The manager is a single shared instance; dropping it keeps the on-actions read here from
    // firing in later tests.
    COnActionManager::DestroyInstance();
}

}  // namespace
