// The family, court and plot kinds as a whole: their class answers in one table, their save blocks read
// back the same, and the order in which costs and the kind's own test bind a new offer and an answer.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/characters/incomingaction.h"
#include "source/characters/rejectedaction.h"
#include "source/interactions/interactioncommand.h"
#include "source/interactions/interactionfactory.h"
#include "source/interactions/offermarrigeinteraction.h"
#include "tests/interactions/familyfixture.h"
#include "tests/support/offerqueuetext.h"
#include "tests/support/testworldservices.h"

namespace {

struct SKind {
    int keyword;
    bool atPeace;
    bool actorLiege;
    bool inCourt;
    bool independent;
    bool autoAccept;
    bool wakesAI;
    bool twoCharacters;
};

const SKind KINDS[] = {
    {TOKEN_OFFER_MARRIGE_INTERACTION, true, false, false, false, false, true, true},
    {TOKEN_BREAK_BETROTHAL_INTERACTION, false, false, false, false, true, false, false},
    {TOKEN_DEMAND_SEPPUKU_INTERACTION, false, true, false, false, false, true, false},
    {TOKEN_RETIRE_TO_MONASTERY_INTERACTION, false, true, true, false, true, false, false},
    {TOKEN_SEND_GIFT_INTERACTION, false, false, false, false, true, true, false},
    {TOKEN_ABANDON_AMBITION_INTERACTION, false, false, false, false, false, false, false},
    {TOKEN_MAKE_CHIEF_NEGOTIATOR_INTERACTION, false, false, false, true, false, false, false},
    {TOKEN_DEMAND_NEGOTIATION_RIGHTS_INTERACTION, false, false, false, true, false, false, false},
    {TOKEN_WITHDRAW_NEGOTIATION_RIGHTS_INTERACTION, false, false, false, true, true, false, false},
    {TOKEN_INVITE_TO_PLOT, true, false, false, false, false, false, false},
};

class FamilyInteractionKindsTest : public familytest::FamilyTest {
protected:
    void SetUp() override {
        FamilyTest::SetUp();
        RegisterInteractionTypes();
    }
    static std::unique_ptr<CCharacterInteraction> Make(int keyword) {
        return std::unique_ptr<CCharacterInteraction>(CCharacterInteraction::Create(keyword));
    }
};

TEST_F(FamilyInteractionKindsTest, EachKindAnswersItsClassQuestions) {
    for (const SKind& kind : KINDS) {
        SCOPED_TRACE(GetTokenText(kind.keyword));
        std::unique_ptr<CCharacterInteraction> made = Make(kind.keyword);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->RequiresAtPeace(), kind.atPeace);
        EXPECT_EQ(made->RequiresActorLiegeOfRecipient(), kind.actorLiege);
        EXPECT_EQ(made->RequiresRecipientInCourt(), kind.inCourt);
        EXPECT_EQ(made->RequiresIndependentActor(), kind.independent);
        EXPECT_EQ(made->RequiresIndependentRecipient(), kind.independent);
        EXPECT_EQ(made->IsAutoAccept(), kind.autoAccept);
        EXPECT_EQ(made->WakesActorAI(), kind.wakesAI);
        EXPECT_EQ(made->WakesRecipientAI(), kind.wakesAI);
        EXPECT_EQ(made->HasTwoCharacters(), kind.twoCharacters);
        // The other flags are never set by these kinds.
        EXPECT_FALSE(made->RequiresAtWar() || made->RequiresMaleRecipient() ||
                     made->RequiresRecipientInPrison() || made->RequiresActorMasterOfRecipient() ||
                     made->RequiresRecipientMasterOfActor() || made->RequiresRecipientLiegeOfActor());
    }
}

// Written, read into a fresh object of the keyword and written again: the same block, the parties and
// partners found again.
TEST_F(FamilyInteractionKindsTest, EachKindsSaveBlockReadsBackTheSame) {
    CCharacter* actor = Lord(1, "Masamune");
    CCharacter* recipient = Lord(2, "Kagekatsu");
    CCharacter* son = Member(actor, 3, "Tadamune", "1585.1.1", false, actor);
    CCharacter* daughter = Member(recipient, 4, "Iroha", "1586.1.1", true, recipient);
    for (const SKind& kind : KINDS) {
        SCOPED_TRACE(GetTokenText(kind.keyword));
        std::unique_ptr<CCharacterInteraction> written = Make(kind.keyword);
        written->SetActor(actor);
        written->SetRecipient(recipient);
        written->SetFirstCharacter(son);
        written->SetSecondCharacter(daughter);
        written->SetAnswer(CCharacterInteraction::ANSWER_QUEUED);
        written->SetInteractionId(17);
        const std::string text = WriteText([&](CWriter& writer) { written->WriteFields(writer); });
        std::unique_ptr<CCharacterInteraction> read = Make(kind.keyword);
        TextParser(text)->ReadObject(*read);
        EXPECT_EQ(WriteText([&](CWriter& writer) { read->WriteFields(writer); }), text);
        EXPECT_EQ(read->GetActor(), actor);
        EXPECT_EQ(read->GetRecipient(), recipient);
        EXPECT_EQ(read->GetAnswer(), CCharacterInteraction::ANSWER_QUEUED);
        EXPECT_EQ(read->GetInteractionId(), 17);
        EXPECT_TRUE(read->IsSameOffer(*written));
        if (kind.twoCharacters) {
            // The partners come first, the actor's before the recipient's.
            EXPECT_LT(text.find("extra_actor"), text.find("extra_recipient"));
            EXPECT_LT(text.find("extra_recipient"), text.find("interaction_id"));
            EXPECT_LT(text.find("}", text.find("extra_recipient")), text.find("type=1"));
            EXPECT_EQ(read->GetFirstCharacter(), son);
            EXPECT_EQ(read->GetSecondCharacter(), daughter);
        } else {
            EXPECT_EQ(text.find("extra_"), std::string::npos);
        }
    }
}

// A new offer must be paid for; an answer to a waiting offer is not bound by the actor's means any
// more, while a kind that takes effect at once always is. The kind's own test binds both.
TEST_F(FamilyInteractionKindsTest, CostsBindNewAndAutoAcceptedOffersButNotAnswers) {
    CCharacter* lord = Lord(1, "Nobunaga");
    CCharacter* retainer = Member(lord, 2, "Mitsuhide", "1570.1.1", false, nullptr);
    CCharacter* other = Lord(3, "Ieyasu");
    retainer->SetHonor(CFixedPoint(10));
    NDefines::INTERACTION_COSTS[30][NDefines::COST_HONOR_BASE] = CFixedPoint(20);
    NDefines::INTERACTION_COSTS[13][NDefines::COST_MONEY] = CFixedPoint(20);
    lord->SetHonor(CFixedPoint(20));
    lord->SetWealth(CFixedPoint(5));

    std::unique_ptr<CCharacterInteraction> demand = Make(TOKEN_DEMAND_SEPPUKU_INTERACTION);
    demand->SetActor(lord);
    demand->SetRecipient(retainer);
    EXPECT_FALSE(demand->IsPossible());
    demand->SetAnswer(CCharacterInteraction::ANSWER_ACCEPTED);
    EXPECT_TRUE(demand->IsPossible());
    // The vassal's honour rose above the threshold: the answer is no longer possible either.
    retainer->SetHonor(NDefines::NCharacter::DEMAND_SEPPUKU_THRESHOLD + CFixedPoint(1));
    EXPECT_FALSE(demand->IsPossible());

    std::unique_ptr<CCharacterInteraction> gift = Make(TOKEN_SEND_GIFT_INTERACTION);
    gift->SetActor(lord);
    gift->SetRecipient(other);
    gift->SetAnswer(CCharacterInteraction::ANSWER_ACCEPTED);
    EXPECT_FALSE(gift->IsPossible());
    lord->SetWealth(CFixedPoint(20));
    EXPECT_TRUE(gift->IsPossible());

    NDefines::INTERACTION_COSTS[30][NDefines::COST_HONOR_BASE] = CFixedPoint(0);
    NDefines::INTERACTION_COSTS[13][NDefines::COST_MONEY] = CFixedPoint(0);
}

// From another machine a marriage offer whose partner names nobody is refused and logged with the
// machine; the same offer with known partners goes through.
TEST_F(FamilyInteractionKindsTest, AnOfferNamingAnUnknownPartnerIsRefusedFromAnotherMachine) {
    CCharacter* actor = Lord(1, "Masamune");
    CCharacter* recipient = Lord(2, "Kagekatsu");
    CCharacter* daughter = Member(recipient, 3, "Iroha", "1582.1.1", true, recipient);
    m_state->GetServices().m_machineCharacter = actor;
    int connection = 0;
    for (const bool known : {true, false}) {
        SCOPED_TRACE(known);
        m_log.clear();
        auto* offer = new COfferMarrigeInteraction(actor, recipient);
        offer->SetSecondCharacter(daughter);
        if (!known) offer->SetFirstCharacter(nullptr);
        CInteractionCommand command(offer);
        command.SetSender(reinterpret_cast<CNetConnection*>(&connection));
        command.SetMachineId(4);
        EXPECT_EQ(command.IsValid(), known);
        EXPECT_EQ(Logged("a further character it names is unknown"), !known);
        EXPECT_EQ(Logged("from machine 4"), !known);
    }
    m_state->GetServices().m_machineCharacter = nullptr;
}

// A saved offer or refusal whose marriage names a partner who is no character of the save is dropped with
// its file and line; the records naming known characters stay.
TEST_F(FamilyInteractionKindsTest, SavedMarriageOffersNamingALostPartnerAreDroppedWithTheirLine) {
    CCharacter* actor = Lord(1, "Masamune");
    CCharacter* recipient = Lord(2, "Kagekatsu");
    CCharacter* son = Member(actor, 3, "Tadamune", "1585.1.1", false, actor);
    CCharacter* daughter = Member(recipient, 4, "Iroha", "1586.1.1", true, recipient);
    for (bool refused : {false, true}) {
        auto* offer = new COfferMarrigeInteraction(actor, recipient);
        offer->SetFirstCharacter(son);
        offer->SetSecondCharacter(daughter);
        if (refused) {
            recipient->AddRejectedAction(offer);
        } else {
            recipient->AddIncomingAction(offer);
        }
    }
    const std::string lost = "\n{ " + GetTokenText(TOKEN_OFFER_MARRIGE_INTERACTION) +
                             "={ extra_actor={ id=88 type=45 } extra_recipient={ id=4 type=45 } actor={ id=1 "
                             "type=45 } recipient={ id=2 type=45 } interaction_id=9 } }";
    gametest::ReadQueuesWithRecord(m_state->GetCharacterManager(), lost, "offers.txt");
    CCharacter* read = GetCharacterById(2u);
    ASSERT_EQ(read->GetIncomingActions().size(), 1u);
    EXPECT_EQ(read->GetIncomingActions()[0]->GetInteraction()->GetFirstCharacter(), GetCharacterById(3u));
    ASSERT_EQ(read->GetRejectedActions().size(), 1u);
    EXPECT_TRUE(
        Logged("A waiting offer of character 2 names a further character who does not exist, dropped, "
               "in file offers.txt : "));
    EXPECT_TRUE(Logged("A refusal of character 2 names a further character who does not exist"));
}

// From another machine an answer to a waiting marriage offer is taken only from the recipient's machine,
// only as an acceptance or a refusal, and only when it is the queued offer field for field: a forged
// acceptance that swaps the bride, answers in the actor's place or claims another state is refused,
// logged with the machine, and leaves the offer waiting.
TEST_F(FamilyInteractionKindsTest, AForgedAnswerToAWaitingMarriageIsRefused) {
    CCharacter* actor = Lord(1, "Masamune");
    CCharacter* recipient = Lord(2, "Kagekatsu");
    CCharacter* son = Member(actor, 5, "Tadamune", "1585.1.1", false, actor);
    CCharacter* daughter = Member(recipient, 3, "Iroha", "1582.1.1", true, recipient);
    CCharacter* niece = Member(recipient, 4, "Kiku", "1583.1.1", true, recipient);
    int connection = 0;
    auto* offer = new COfferMarrigeInteraction(actor, recipient);
    offer->SetFirstCharacter(son);
    offer->SetSecondCharacter(daughter);
    CInteractionCommand(offer).Execute();
    ASSERT_EQ(recipient->GetIncomingActions().size(), 1u);
    const CCharacterInteraction& queued = *recipient->GetIncomingActions()[0]->GetInteraction();

    const struct {
        const char* what;
        int32_t answer;
        CCharacter* sender;
        CCharacter* bride;
        int32_t id;
        const char* logged;
    } cases[] = {
        {"the recipient's refusal", CCharacterInteraction::ANSWER_DECLINED, recipient, daughter, 0, nullptr},
        {"another bride", CCharacterInteraction::ANSWER_ACCEPTED, recipient, niece, 0,
         "an answer to no offer queued"},
        {"another offer's number", CCharacterInteraction::ANSWER_ACCEPTED, recipient, daughter, 1,
         "an answer to no offer queued"},
        {"the actor's acceptance", CCharacterInteraction::ANSWER_ACCEPTED, actor, daughter, 0,
         "an answer not by the recipient"},
        {"the pending state", CCharacterInteraction::ANSWER_QUEUED, recipient, daughter, 0, "state 1"},
        {"a state of no answer", 7, recipient, daughter, 0, "state 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_log.clear();
        CCharacterInteraction* reply = queued.Clone();
        reply->SetAnswer(c.answer);
        reply->SetSecondCharacter(c.bride);
        reply->SetInteractionId(queued.GetInteractionId() + c.id);
        CInteractionCommand command(reply);
        command.SetSender(reinterpret_cast<CNetConnection*>(&connection));
        command.SetMachineId(6);
        m_state->GetServices().m_machineCharacter = c.sender;
        if (c.logged) {
            EXPECT_FALSE(command.IsValid());
            EXPECT_TRUE(Logged(std::string("from machine 6: ") + c.logged));
        } else {
            // The sender's check passes (whether the marriage itself is still possible is the kind's).
            (void)command.IsValid();
            EXPECT_FALSE(Logged("Refused interaction"));
        }
    }
    EXPECT_EQ(recipient->GetIncomingActions().size(), 1u);
    m_state->GetServices().m_machineCharacter = nullptr;
}

}  // namespace
