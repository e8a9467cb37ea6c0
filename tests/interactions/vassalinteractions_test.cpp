// Tests of the vassal and hostage interactions: moving a vassal under a kokujin, vassalage offered, the
// exchange of hostages and their early return.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/incomingaction.h"
#include "source/interactions/exchangehostageinteraction.h"
#include "source/interactions/interactioncommand.h"
#include "source/interactions/interactionfactory.h"
#include "source/interactions/offervassalizationinteraction.h"
#include "source/interactions/returnhostageinteraction.h"
#include "source/interactions/transfervassalinteraction.h"
#include "source/military/diplomaticrelation.h"
#include "source/titles/opinionmodifierdatabase.h"
#include "tests/characters/clanworld.h"
#include "tests/support/scriptmemoryio.h"

namespace {

using clanworld::ClanWorldTest;

// Runs the transfer, vassalage, hostage exchange and hostage return interactions against a small
// world of two clans, led by Lord and Tak. The fixture loads short texts and zeroes the costs
// first, then gives both leaders the same honour, so that expected strings and sums hold only what
// a test put there. Tests hand out titles, call Refresh, and only then build an interaction, since
// its constructor may already pick a vassal from the world as it stands. Changes are then made
// either by a command run on a clone or by calling OnAccept directly, which skips the command's
// own checks.
class VassalInteractionTest : public ClanWorldTest {
protected:
    void SetUp() override {
        ClanWorldTest::SetUp();
        // Expected strings in the tests are pieced together from these texts, so a changed word
        // here fails the comparisons. The exchange text, for one, is the prefix "swap: " followed
        // by HOSTAGE_DESC with both names filled in.
        gametest::UseEnglishTexts(
            "INTERACTION_REQUIRES_VASSAL;a vassal\n"
            "CAN_ONLY_TRANSFER_TO_SAME_DYNASTY;same house\n"
            "INTERACTION_REQUIRES_VALID_LIEGE;his vassal\n"
            "TRANSFER_BAD_RELATION_COST;dislike $COST$\n"
            "TRANSFER_PRETENDER_COST;pretender $COST$\n"
            "HOSTAGE_DESC;$ACTOR$ for $RECIPIENT$\n"
            "UNKNOWN_RELATIVE;someone\n"
            "EXCHANGE_HOSTAGE_INTERACTION_FULL;swap: \n");
        GetOpinionModifierDatabase()->ReadOpinionModifiersFile(*TextParser("hated = { opinion = -50 }\n"));
        RegisterInteractionTypes();
        // The table is global and outlives a test. Row 6 is the one the transfer tests raise to 2,
        // and zeroing it here keeps that 2 out of the next test's sums.
        for (int row : {6, 14, 15, 16}) {
            for (int kind = 0; kind < NDefines::COST_KIND_COUNT; ++kind)
                NDefines::INTERACTION_COSTS[row][kind] = CFixedPoint();
        }
        // 7 and 3 differ from each other and from the base of 2, so a total of 12 can only be
        // reached with both extras added once.
        NDefines::NDiplomacy::TRANSFER_BAD_RELATION_EXTRA_HONOR = CFixedPoint(7);
        NDefines::NDiplomacy::TRANSFER_PRETENDER_EXTRA_HONOR = CFixedPoint(3);
        TwoClans();
        m_lord->SetHonor(CFixedPoint(60));
        m_tak->SetHonor(CFixedPoint(60));
    }
    // A vassal of the leader holding a title of the tier under his king clan title, of the dynasty.
    CCharacter* VassalOfTier(uint32_t id, CCharacter* leader, int32_t tier, CDynasty* dynasty) {
        CCharacter* vassal = Person(id, "1560.1.1", nullptr);
        Join(vassal, dynasty);
        vassal->SetHonor(CFixedPoint(40));
        // The key is made from the id (21 gives "t_21"), so an id may be used once per test. The
        // leader needs his dynasty beforehand, as the title is placed under its king clan title.
        Held("t_" + std::to_string(id), tier, vassal, leader->GetDynasty()->GetKingClanTitle());
        return vassal;
    }
    // A courtless lord of forty with a court of nobody.
    static CCharacter* Alone(CCharacter* character) {
        // Employer and host are both himself, so he belongs to no other lord's court.
        character->SetEmployer(character);
        character->SetHost(character);
        return character;
    }
};

// ---- Transfer vassal ----

TEST_F(VassalInteractionTest, TransferOffersOnlyDaimyoOfTheSharedDynastyWhoCanServeTheRecipient) {
    // A recipient whose title ranks above the daimyo's (tier 4, under the clan title) can take them.
    CCharacter* high = Person(20, "1560.1.1", nullptr);
    Join(high, m_oda);
    Held("t_20", 4, high, m_oda->GetEmperorClanTitle());
    CCharacter* foreign = VassalOfTier(21, m_lord, 3, NewDynasty("Mori"));
    CCharacter* kin = VassalOfTier(22, m_lord, 3, m_oda);
    // Of tier 2, he appears in neither list below. The tier 4 holders are not offered either,
    // which leaves the two of tier 3.
    VassalOfTier(23, m_lord, 2, m_oda);
    CCharacter* stranger = Person(24, "1560.1.1", nullptr);
    Join(stranger, NewDynasty("Ito"));
    Held("t_24", 4, stranger, m_oda->GetEmperorClanTitle());
    Refresh({m_lord});
    // The lists below rest on this recipient being one of Lord's own men, so the test stops here
    // if the setup did not bring that about.
    ASSERT_EQ(high->GetLiege(), m_lord);

    CTransferVassalInteraction toKin(m_lord, high);
    std::vector<CCharacter*> vassals;
    toKin.GetSelectableVassals(vassals);
    EXPECT_EQ(vassals, std::vector<CCharacter*>({kin}));
    // Nobody was chosen by hand: the constructor took the first selectable vassal.
    EXPECT_EQ(toKin.GetThirdCharacter(), kin);
    CTransferVassalInteraction toStranger(m_lord, stranger);
    // The vector still holds kin from the call before. The expected result has two entries, not
    // three, so the method replaces the contents instead of adding to them. The recipient is of
    // another dynasty than Lord here, so the dynasty rule does not apply and both tier 3 vassals
    // are listed.
    toStranger.GetSelectableVassals(vassals);
    EXPECT_EQ(vassals, std::vector<CCharacter*>({foreign, kin}));
    EXPECT_EQ(toStranger.GetThirdCharacter(), foreign);

    // The kin one passes for the kin lord, the foreign one does not.
    toKin.SetThirdCharacter(foreign);
    EXPECT_FALSE(toKin.IsPossibleForClass(false));
    // With true the chosen vassal is left out of account: the pair passes although the foreign
    // choice has just failed.
    EXPECT_TRUE(toKin.IsPossibleForClass(true));
    std::string lines;
    std::vector<std::string> arguments;
    toKin.GetClassRequirementText(lines, true, arguments);
    EXPECT_EQ(lines, FormatConditionMark(true, "\xA7!") + "a vassal\nsame house");
    toKin.GetClassRequirementText(lines, false, arguments);
    // The mark is good even though this choice fails the test above. This line covers whether the
    // chosen man is Lord's to give and can serve the recipient, and says nothing of the dynasty.
    EXPECT_EQ(lines, FormatConditionMark(true, "\xA7!") + "his vassal");
    toKin.SetThirdCharacter(kin);
    EXPECT_TRUE(toKin.IsPossibleForClass(false));
    // Tak's vassal is not Lord's to give.
    toStranger.SetThirdCharacter(m_tak);
    EXPECT_FALSE(toStranger.IsPossibleForClass(false));

    // Carried out: the kin daimyo now serves the recipient.
    CInteractionCommand(toKin.Clone()).Execute();
    EXPECT_EQ(kin->GetLiege(), high);
    EXPECT_FALSE(Logged("cannot serve"));
}

TEST_F(VassalInteractionTest, ADaimyoIsNeverTransferredToAKokujinHeCannotServeNorPaidFor) {
    // A daimyo's title cannot serve a kokujin's lower one: he is not offered, the transfer naming him is
    // not possible, and the command is refused before anything is paid.
    NDefines::INTERACTION_COSTS[6][NDefines::COST_HONOR_BASE] = CFixedPoint(2);
    CCharacter* kokujin = VassalOfTier(20, m_lord, 2, NewDynasty("Ito"));
    CCharacter* daimyo = VassalOfTier(21, m_lord, 3, NewDynasty("Mori"));
    Refresh({m_lord});
    CTransferVassalInteraction transfer(m_lord, kokujin);
    std::vector<CCharacter*> vassals;
    transfer.GetSelectableVassals(vassals);
    EXPECT_TRUE(vassals.empty());
    // Even without regard to a chosen vassal the transfer fails, because there is nobody to
    // choose: the only tier 3 vassal cannot serve a tier 2 lord.
    EXPECT_FALSE(transfer.IsPossible(true));
    std::string lines;
    std::vector<std::string> arguments;
    transfer.GetClassRequirementText(lines, true, arguments);
    // The "same house" line is absent, since Lord and this recipient are of different dynasties.
    EXPECT_EQ(lines, FormatConditionMark(false, "\xA7!") + "a vassal");

    // Setting him by hand goes round the selectable list, so the refusal has to come from the test
    // of the chosen vassal itself.
    transfer.SetThirdCharacter(daimyo);
    EXPECT_FALSE(transfer.IsPossible());
    transfer.GetClassRequirementText(lines, false, arguments);
    EXPECT_EQ(lines, FormatConditionMark(false, "\xA7!") + "his vassal");
    CInteractionCommand command(transfer.Clone());
    EXPECT_FALSE(command.IsValid());
    EXPECT_EQ(m_lord->GetHonor(), CFixedPoint(60));
    EXPECT_EQ(daimyo->GetLiege(), m_lord);
}

TEST_F(VassalInteractionTest, TransferToADislikingPretenderCostsTheExtraHonour) {
    NDefines::INTERACTION_COSTS[6][NDefines::COST_HONOR_BASE] = CFixedPoint(2);
    CCharacter* lord = Person(20, "1560.1.1", nullptr);
    Join(lord, NewDynasty("Ito"));
    Held("t_20", 4, lord, m_oda->GetEmperorClanTitle());
    CCharacter* daimyo = VassalOfTier(21, m_lord, 3, NewDynasty("Mori"));
    Refresh({m_lord});
    CTransferVassalInteraction transfer(m_lord, lord);
    CFixedPoint value;
    transfer.CalcHonorCost(value, nullptr);
    // Only the base cost: the recipient does not dislike Lord yet and is no candidate to his clan.
    EXPECT_EQ(value, CFixedPoint(2));

    lord->AddOpinionModifier(m_lord, "hated");
    ASSERT_LT(lord->CalcOpinionOf(m_lord), 0);
    m_lord->GetClan()->AddCandidate(lord);
    std::string text;
    transfer.CalcHonorCost(value, &text);
    // The variable still held 2 from the first call. The result is 12 and not 14, so the method
    // sets the value afresh.
    EXPECT_EQ(value, CFixedPoint(2 + 7 + 3));
    const std::string tail = "\n   dislike " + FormatColouredSignedFixed(CFixedPoint(7), 2, false) +
                             "\n   pretender " + FormatColouredSignedFixed(CFixedPoint(3), 2, false);
    // Only the end is compared, because the base cost writes its own text in front of the two
    // extra lines.
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

    // Carried out at once and paid.
    ASSERT_TRUE(transfer.IsPossible());
    CInteractionCommand(transfer.Clone()).Execute();
    EXPECT_EQ(m_lord->GetHonor(), CFixedPoint(60 - 12));
    EXPECT_EQ(daimyo->GetLiege(), lord);
}

TEST_F(VassalInteractionTest, TheChosenVassalRoundTripsUnderThirdparty) {
    CCharacter* kokujin = Person(20, "1560.1.1", nullptr);
    Join(kokujin, NewDynasty("Ito"));
    Held("t_20", 4, kokujin, m_oda->GetEmperorClanTitle());
    CCharacter* daimyo = VassalOfTier(21, m_lord, 3, NewDynasty("Mori"));
    Refresh({m_lord});
    CTransferVassalInteraction transfer(m_lord, kokujin);
    ASSERT_EQ(transfer.GetThirdCharacter(), daimyo);
    const std::string text = WriteText([&](CWriter& writer) { transfer.WriteFields(writer); });
    // A search backwards from position 0 can match only at the start, so this demands that the
    // chosen vassal is written before the other fields.
    EXPECT_EQ(text.rfind("thirdparty=21", 0), 0u) << text;
    std::unique_ptr<CCharacterInteraction> read(
        CCharacterInteraction::Create(TOKEN_TRANSFER_VASSAL_INTERACTION));
    ASSERT_NE(read, nullptr);
    TextParser(text)->ReadObject(*read);
    EXPECT_EQ(read->GetThirdCharacter(), daimyo);
    EXPECT_EQ(read->GetActor(), m_lord);
    std::unique_ptr<CCharacterInteraction> copy(read->Clone());
    EXPECT_EQ(copy->GetThirdCharacter(), daimyo);
    // Equal text shows that the clone carries each field that gets written, not just the vassal
    // checked above.
    EXPECT_EQ(WriteText([&](CWriter& writer) { copy->WriteFields(writer); }), text);
}

// ---- Offer vassalization ----

TEST_F(VassalInteractionTest, VassalageAcceptedMovesTheRecipientButNeverUnderHisOwnVassal) {
    CCharacter* vassal = VassalOfTier(20, m_lord, 3, NewDynasty("Ito"));
    Refresh({m_lord});
    EXPECT_TRUE(COfferVassalizationInteraction(m_lord, m_tak).IsPossibleForClass(false));
    // The vassal may not take his liege as vassal.
    COfferVassalizationInteraction upward(vassal, m_lord);
    EXPECT_FALSE(upward.IsPossibleForClass(false));
    CTextParameterList parameters;
    // Called directly, OnAccept has no earlier test to rely on and must itself refuse to put a
    // lord under his own vassal, which would close the chain of lieges into a loop.
    upward.OnAccept(parameters);
    // A lord who serves nobody is his own liege, which is how independence is tested throughout.
    EXPECT_EQ(m_lord->GetLiege(), m_lord);
    EXPECT_EQ(vassal->GetLiege(), m_lord);

    // Unlike a transfer, this needs consent: Execute only files the offer with Tak. His liege
    // changes when a clone of the filed offer, marked as accepted, is run as a second command.
    CInteractionCommand(COfferVassalizationInteraction(m_lord, m_tak).Clone()).Execute();
    ASSERT_EQ(m_tak->GetIncomingActions().size(), 1u);
    CCharacterInteraction* answer = m_tak->GetIncomingActions()[0]->GetInteraction()->Clone();
    answer->SetAnswer(CCharacterInteraction::ANSWER_ACCEPTED);
    CInteractionCommand(answer).Execute();
    EXPECT_EQ(m_tak->GetLiege(), m_lord);
}

// ---- Hostages ----

TEST_F(VassalInteractionTest, ExchangeWithoutRelativesMakesTwoYouthsAndReturnSendsOneHome) {
    Alone(m_lord);
    Alone(m_tak);
    Refresh({m_lord, m_tak});
    CExchangeHostageInteraction exchange(m_lord, m_tak);
    EXPECT_TRUE(exchange.IsPossible());
    EXPECT_EQ(exchange.GetFullText(), "swap: someone for someone");
    const size_t before = m_state->GetCharacterManager().GetLivingCharacters().size();
    CTextParameterList parameters;
    exchange.OnAccept(parameters);
    ASSERT_EQ(m_state->GetCharacterManager().GetLivingCharacters().size(), before + 2);
    CLandedTitle* oda = m_lord->GetClan();
    CLandedTitle* takeda = m_tak->GetClan();
    const CDiplomaticRelation* relation = oda->GetRelationWith(takeda);
    // The argument names the clan that holds the hostage, not the one that gave him, so Oda's
    // hostage is of the Takeda dynasty.
    CCharacter* heldByOda = relation->GetHostage(oda);
    CCharacter* heldByTakeda = relation->GetHostage(takeda);
    ASSERT_TRUE(IsValidCharacter(heldByOda));
    ASSERT_TRUE(IsValidCharacter(heldByTakeda));
    EXPECT_EQ(heldByOda->GetDynasty(), m_takeda);
    EXPECT_EQ(heldByTakeda->GetDynasty(), m_oda);
    for (const CCharacter* hostage : {heldByOda, heldByTakeda}) {
        EXPECT_GE(hostage->GetAge(), 16);
        EXPECT_LE(hostage->GetAge(), 18);
        EXPECT_FALSE(IsValidCharacter(hostage->GetFather()));
    }
    CDate end = GetWorldDate();
    end.AddMonths(NDefines::NDiplomacy::HOSTAGE_MONTHS);
    EXPECT_EQ(relation->GetHostageEndFor(oda), end);
    // The full text now names the hostages each would give: the ones already held.
    EXPECT_EQ(exchange.GetFullText(),
              "swap: " + heldByTakeda->GetFullName() + " for " + heldByOda->GetFullName());

    // The actor sends home the hostage his clan holds. The one the other side holds is untouched,
    // as the checks below show.
    CReturnHostageInteraction back(m_lord, m_tak);
    EXPECT_TRUE(back.IsShown());
    CInteractionCommand(back.Clone()).Execute();
    EXPECT_FALSE(heldByOda->IsHostage());
    EXPECT_FALSE(IsValidCharacter(relation->GetHostage(oda)));
    EXPECT_TRUE(heldByTakeda->IsHostage());
    // Takeda's stay ends: its return is hidden once the day has passed.
    CReturnHostageInteraction theirs(m_tak, m_lord);
    EXPECT_TRUE(theirs.IsShown());
    // Raw dates count hours, so this is one day past the end. The same object was shown a moment
    // ago, so IsShown reads the date at each call.
    m_state->SetDate(CDate(end.GetRaw() + CDate::HOURS_PER_DAY));
    EXPECT_FALSE(theirs.IsShown());
}

}  // namespace
