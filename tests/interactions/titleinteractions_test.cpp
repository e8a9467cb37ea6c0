// Tests of the title interactions: revoking, granting and petitioning for landed titles, appointing to
// and removing from office, and the AI court's office step; their tests, lines, save blocks and results.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/incomingaction.h"
#include "source/interactions/appointtoofficeinteraction.h"
#include "source/interactions/grantlandedtitleinteraction.h"
#include "source/interactions/interactioncommand.h"
#include "source/interactions/interactionfactory.h"
#include "source/interactions/officestep.h"
#include "source/interactions/petitionfordaimyotitleinteraction.h"
#include "source/interactions/revoketitleinteraction.h"
#include "source/interactions/titleinteraction.h"
#include "source/titles/jobtitle.h"
#include "source/titles/titledatabase.h"
#include "tests/characters/clanworld.h"
#include "tests/support/scriptmemoryio.h"

namespace {

using clanworld::ClanWorldTest;

// Builds the mark that expected requirement lines start with, so the tests compare the whole line,
// mark included. The escape is the single byte 0xA7, and it ends at '!' because that is no hex
// digit.
std::string Mark(bool met) { return FormatConditionMark(met, "\xA7!"); }

// The appointments the office step sent, as "office:recipient".
std::vector<std::string> s_sent;

// Shared ground for the tests below: two clans, with m_king, the kingdom title of m_oda's clan, as
// the liege title under which most test titles are placed.
class TitleInteractionTest : public ClanWorldTest {
protected:
    void SetUp() override {
        // The order matters: the king title is read through m_oda, so the base fixture and
        // TwoClans have to run first.
        ClanWorldTest::SetUp();
        TwoClans();
        m_king = m_oda->GetKingClanTitle();
    }
    // Not owned here. SetUp fetches it anew, so a test that rebuilds the world by hand must not
    // keep the earlier pointer.
    CLandedTitle* m_king = nullptr;
};

// ---- Revoke ----

TEST_F(TitleInteractionTest, RevokeTestsTheRecipientsTierBeforeAndTheChosenTitleAfterChoosing) {
    // The vassal holds a tier 3 and a tier 2 title, while a third title belongs to m_tak. The last
    // one shows that a title of somebody else is neither offered nor accepted.
    CCharacter* vassal = Person(20, "1560.1.1", nullptr);
    CLandedTitle* duchy = Held("d_v", 3, vassal, m_king);
    CLandedTitle* county = Held("c_v", 2, vassal, duchy, 1);
    CLandedTitle* other = Held("c_other", 2, m_tak, nullptr, 2);
    Refresh({m_lord});
    CRevokeTitleInteraction revoke(m_lord, vassal);
    EXPECT_TRUE(revoke.IsShown());
    // With true the test runs before a title is chosen and can pass without one. With false it
    // also needs a fitting title, so the same object fails the next line until one is chosen.
    EXPECT_TRUE(revoke.IsPossibleForClass(true));
    EXPECT_FALSE(revoke.IsPossibleForClass(false));
    std::vector<CTitle*> selectable;
    revoke.GetSelectableTitles(selectable);
    // Comparing vectors also fixes the order: the duchy comes before the county.
    EXPECT_EQ(selectable, (std::vector<CTitle*>{duchy, county}));
    // ChooseTitle takes a title that was not offered; it is the class test that turns it down.
    // Choosing the county afterwards makes the interaction possible, so an earlier wrong choice
    // does not linger.
    revoke.ChooseTitle(other);
    EXPECT_FALSE(revoke.IsPossibleForClass(false));
    revoke.ChooseTitle(county);
    EXPECT_TRUE(revoke.IsPossibleForClass(false));
    std::string line;
    std::vector<std::string> arguments;
    revoke.GetClassRequirementText(line, false, arguments);
    EXPECT_EQ(line, Mark(true) + "P20 to " + m_lord->GetFullName());
    // m_tak is not the vassal's liege, so the interaction is not even shown to him.
    EXPECT_FALSE(CRevokeTitleInteraction(m_tak, vassal).IsShown());
}

TEST_F(TitleInteractionTest, RevokeAcceptedMovesTheVassalsOfAHolderLeftWithCountiesOnly) {
    for (bool keepsDuchy : {false, true}) {
        SCOPED_TRACE(keepsDuchy);
        // Accepting changes holders and lieges, so the second pass needs a new world. The
        // framework has already called SetUp and will call TearDown at the end; tearing down first
        // and setting up again keeps the calls paired over both passes.
        TearDown();
        SetUp();
        CCharacter* vassal = Person(20, "1560.1.1", nullptr);
        CLandedTitle* revoked = Held("d_v", 3, vassal, m_king);
        // In the first pass the vassal is left with a tier 2 title alone; in the second he still
        // has another tier 3 title. Either way the title above b_sub stays his.
        CLandedTitle* kept = keepsDuchy ? Held("d_w", 3, vassal, m_king) : Held("c_v", 2, vassal, revoked, 1);
        CCharacter* sub = Person(21, "1570.1.1", nullptr);
        Held("b_sub", 1, sub, kept);
        Refresh({m_lord});
        // The final check means something only if sub starts under the vassal, so a failure here
        // ends the test.
        ASSERT_EQ(sub->GetLiege(), vassal);

        CRevokeTitleInteraction revoke(m_lord, vassal);
        revoke.ChooseTitle(revoked);
        CTextParameterList parameters;
        revoke.OnAccept(parameters);
        EXPECT_EQ(revoked->GetHolder(), m_lord);
        // Left with c_v alone, the vassal loses sub to m_lord. With d_w still in hand he keeps
        // him, though he has lost d_v in both passes.
        EXPECT_EQ(sub->GetLiege(), keepsDuchy ? vassal : m_lord);
    }
}

TEST_F(TitleInteractionTest, RevokeRefusedCostsTheRecipientHonour) {
    // Set here so that the result does not hang on a configured cost: 10 - 4 = 6. No title is
    // chosen, as the refusal costs the same without one.
    NDefines::NDiplomacy::DECLINE_REVOKE_TITLE_HONOR_COST = CFixedPoint(4);
    CCharacter* vassal = Person(20, "1560.1.1", nullptr);
    vassal->SetHonor(CFixedPoint(10));
    CRevokeTitleInteraction revoke(m_lord, vassal);
    CTextParameterList parameters;
    revoke.OnDecline(parameters);
    EXPECT_EQ(vassal->GetHonor(), CFixedPoint(6));
}

TEST_F(TitleInteractionTest, RequirementLinesShowTheLiegeLineThenTheClassLine) {
    // The test compares the complete text, so the costs in this row are cleared for all kinds,
    // leaving just the liege line and the class line.
    for (int kind = 0; kind < NDefines::COST_KIND_COUNT; ++kind)
        NDefines::INTERACTION_COSTS[8][kind] = CFixedPoint();
    CCharacter* vassal = Person(20, "1560.1.1", nullptr);
    Held("d_v", 3, vassal, m_king);
    Refresh({m_lord});
    // The two actors differ in whether they are the vassal's liege, which should change the mark
    // on the first line and nothing in the second but the actor's name.
    const struct {
        CCharacter* actor;
        bool liege;
    } cases[] = {{m_lord, true}, {m_tak, false}};
    for (const auto& c : cases) {
        CRevokeTitleInteraction revoke(c.actor, vassal);
        std::string lines;
        std::string description;
        revoke.GetRequirementTexts(lines, true, description);
        // A failed liege line does not suppress the class line. The lines are joined by one
        // newline, with none after the last. The class line is met even for m_tak, because before
        // choosing it does not ask who the liege is.
        EXPECT_EQ(lines, Mark(c.liege) + "INTERACTION_REQUIRES_ACTOR_LIEGE_OF_RECIPIENT\n" + Mark(true) +
                             "P20 to " + c.actor->GetFullName())
            << c.liege;
    }
}

// ---- Grant ----

TEST_F(TitleInteractionTest, GrantKeepsTheActorACountyAndOffersADuchyOnlyWhereTheRecipientHasLand) {
    CLandedTitle* first = Held("c_1", 2, m_lord, m_king, 1);
    CLandedTitle* second = Held("c_2", 2, m_lord, m_king, 2);
    CLandedTitle* duchy = Held("d_1", 3, m_lord, m_king);
    // Without a holder, c_3 is nobody's land at first: it is not offered by the actor and does not
    // yet give the courtier a foothold in the duchy.
    CLandedTitle* part = Held("c_3", 2, nullptr, duchy, 3);
    // The de jure link is set explicitly, since it is what ties holding c_3 to being offered d_1.
    duchy->AddDeJureVassal(part);
    CCharacter* courtier = Member(20, m_lord, "1570.1.1");
    Refresh({m_lord});

    CGrantLandedTitleInteraction grant(m_lord, courtier);
    std::vector<CTitle*> selectable;
    grant.GetSelectableTitles(selectable);
    // d_1 is missing although m_lord holds it, because the courtier has no land there.
    EXPECT_EQ(selectable, (std::vector<CTitle*>{first, second}));
    grant.ChooseTitle(first);
    // The same vector is passed again with two titles still in it, so the call has to clear it
    // before filling it.
    grant.GetSelectableTitles(selectable);
    // The second county would leave the actor none.
    EXPECT_TRUE(selectable.empty());

    // A landless recipient needs a county among the titles.
    EXPECT_TRUE(grant.IsPossibleForClass(true));
    // The chosen county would give the landless courtier his land, so the full test passes here,
    // while the duchy alone fails below.
    EXPECT_TRUE(grant.IsPossibleForClass(false));
    CGrantLandedTitleInteraction duchyOnly(m_lord, courtier);
    EXPECT_FALSE(duchyOnly.IsPossibleForClass(false));
    // Choosing the duchy works even though it was not offered; the full test still refuses it.
    duchyOnly.ChooseTitle(duchy);
    EXPECT_FALSE(duchyOnly.IsPossibleForClass(false));
    // Now the courtier holds c_3 inside the duchy. The title chosen earlier becomes acceptable
    // without being chosen again, so the answer comes from the present holders, not from those at
    // the time of choosing.
    part->SetHolder(courtier, false, false, true);
    duchyOnly.GetSelectableTitles(selectable);
    EXPECT_NE(std::find(selectable.begin(), selectable.end(), duchy), selectable.end());
    EXPECT_TRUE(duchyOnly.IsPossibleForClass(false));
}

TEST_F(TitleInteractionTest, GrantRefusesTitlesTheActorDoesNotHold) {
    // Two counties of his own make sure that the refusals below do not come from the rule that the
    // actor keeps one.
    Held("c_1", 2, m_lord, m_king, 1);
    Held("c_2", 2, m_lord, m_king, 2);
    CLandedTitle* foreign = Held("c_tak", 2, m_tak, m_takeda->GetKingClanTitle(), 3);
    CCharacter* courtier = Member(20, m_lord, "1570.1.1");
    Refresh({m_lord, m_tak});
    CGrantLandedTitleInteraction grant(m_lord, courtier);
    grant.ChooseTitle(foreign);
    EXPECT_FALSE(grant.IsPossibleForClass(false));
    grant.ChooseTitle(m_oda->GetEmperorClanTitle());
    EXPECT_FALSE(grant.IsPossibleForClass(false));
}

TEST_F(TitleInteractionTest, GrantToACourtierMakesARulerWithHisFamilyAndPaysHonourPerTitle) {
    // The two honour values differ so that the result shows which was paid: from 1, the ordinary
    // reward gives 1 + 3 = 4 and the huge one would give 9.
    NDefines::NDiplomacy::GRANT_KOKUJIN_TITLE_HONOR = CFixedPoint(3);
    NDefines::NDiplomacy::GRANT_KOKUJIN_TITLE_HONOR_HUGE = CFixedPoint(8);
    NDefines::NDiplomacy::HUGE_KOKUJIN_PRECENTAGE = 100;
    CLandedTitle* first = Held("c_1", 2, m_lord, m_king, 1);
    Held("c_2", 2, m_lord, m_king, 2);
    CCharacter* courtier = Member(20, m_lord, "1570.1.1");
    // The last argument makes him the courtier's son. He starts in m_lord's court and has to
    // follow his father when the father becomes a ruler.
    CCharacter* son = Member(21, m_lord, "1590.1.1", false, courtier);
    CCharacter* vassal = Person(22, "1560.1.1", nullptr);
    Held("c_v", 2, vassal, m_king, 3);
    Refresh({m_lord});
    m_lord->SetHonor(CFixedPoint(1));

    CGrantLandedTitleInteraction grant(m_lord, courtier);
    grant.ChooseTitle(first);
    EXPECT_EQ(grant.GetOfferText(), "offers " + first->GetName());
    // Read just before accepting, so that draws made while building the world do not count. The
    // vassal list it is compared with is read after the grant.
    const int32_t draws = GetGameRandomCount();
    CTextParameterList parameters;
    grant.OnAccept(parameters);
    EXPECT_EQ(first->GetHolder(), courtier);
    // Being his own employer marks the courtier as head of a court, while m_lord remains his
    // liege.
    EXPECT_EQ(courtier->GetEmployer(), courtier);
    EXPECT_EQ(courtier->GetLiege(), m_lord);
    EXPECT_EQ(son->GetEmployer(), courtier);
    EXPECT_EQ(son->GetHost(), courtier);
    EXPECT_EQ(m_lord->GetHonor(), CFixedPoint(4));
    // One seed drawn for each vassal the kori on-actions tell.
    EXPECT_EQ(GetGameRandomCount() - draws, static_cast<int32_t>(m_lord->GetDemesne().GetVassals().size()));
}

TEST_F(TitleInteractionTest, GrantGivesCountiesBeforeOtherTitles) {
    CLandedTitle* duchy = Held("d_1", 3, m_lord, m_king);
    // c_0 and c_2 stay with m_lord, so giving c_1 away does not leave him without a county.
    Held("c_0", 2, m_lord, m_king, 4);
    CLandedTitle* county = Held("c_1", 2, m_lord, duchy, 1);
    Held("c_2", 2, m_lord, duchy, 2);
    duchy->AddDeJureVassal(county);
    CCharacter* courtier = Member(20, m_lord, "1570.1.1");
    Refresh({m_lord});
    CGrantLandedTitleInteraction grant(m_lord, courtier);
    // The duchy is deliberately chosen first. The title text keeps this order, but accepting has
    // to hand over the county first, since a landless recipient needs land before a duchy.
    grant.ChooseTitle(duchy);
    grant.ChooseTitle(county);
    EXPECT_EQ(grant.GetTitleListText(), duchy->GetName() + " and " + county->GetName());
    CTextParameterList parameters;
    grant.OnAccept(parameters);
    EXPECT_EQ(county->GetHolder(), courtier);
    EXPECT_EQ(duchy->GetHolder(), courtier);
}

// ---- Petition ----

TEST_F(TitleInteractionTest, PetitionFindsTheDuchyMostlyHeldAndIsShownOnlyBeforeTwoDuchies) {
    NDefines::NDiplomacy::GRANT_DAIMYO_TITLE_HONOR = CFixedPoint(5);
    CLandedTitle* duchy = Held("d_1", 3, m_lord, m_king);
    CCharacter* vassal = Person(20, "1560.1.1", nullptr);
    // The vassal gets c_1 and c_2 and m_lord gets c_3, so the vassal holds two of the duchy's
    // three counties, a majority.
    for (int32_t i = 1; i <= 3; ++i) {
        CLandedTitle* county = Held("c_" + std::to_string(i), 2, i < 3 ? vassal : m_lord, duchy, i);
        duchy->AddDeJureVassal(county);
    }
    Refresh({m_lord});
    CPetitionForDaimyoTitleInteraction petition(vassal, m_lord);
    // m_lord holds one duchy here, and granting it would leave him none. After d_2 is added the
    // same object is shown, so the answer is worked out anew on each call.
    EXPECT_FALSE(petition.IsShown());
    Held("d_2", 3, m_lord, m_king);
    EXPECT_TRUE(petition.IsShown());
    // No title was chosen: the petition finds it from the counties held. d_2 has no de jure
    // counties here, so it is no candidate.
    EXPECT_EQ(petition.GetPetitionTitle(), duchy);
    EXPECT_TRUE(petition.IsPossibleForClass(false));
    CTextParameterList parameters;
    petition.OnAccept(parameters);
    EXPECT_EQ(duchy->GetHolder(), vassal);
    // The giver is rewarded once, for one title. His honour is not set in this test, so the 5 also
    // relies on his starting at zero.
    EXPECT_EQ(m_lord->GetHonor(), CFixedPoint(5));
    // Nothing left to petition for.
    EXPECT_FALSE(CPetitionForDaimyoTitleInteraction(vassal, m_lord).IsPossibleForClass(false));
}

// ---- Appoint and remove ----

class OfficeTest : public TitleInteractionTest {
protected:
    void SetUp() override {
        TitleInteractionTest::SetUp();
        // The order of the entries matters to the office step, which passes over the first one.
        // The viceroy entry is there to be skipped as well, leaving the marshal and the spy to be
        // filled.
        GetTitleDatabase()->ReadJobTitles(*TextParser(
            "job_first = { }\njob_marshal = { }\njob_viceroy = { viceroy = yes }\njob_spy = { }\n"));
        // The office can be looked up only after the block has been read.
        m_marshal = GetTitleDatabase()->GetJobTitle("job_marshal");
    }
    CJobTitle* m_marshal = nullptr;
};

TEST_F(OfficeTest, AppointmentReplacesThePresentHolderAndARemovalOnlyDismisses) {
    CCharacter* old = Member(20, m_lord, "1570.1.1");
    CCharacter* next = Member(21, m_lord, "1570.1.1");
    // Puts the old holder in office directly, without an interaction, so that the appointment has
    // someone to displace.
    old->SetJobTitle(m_marshal);

    CAppointToOfficeInteraction appoint(m_lord, next, false);
    appoint.ChooseTitle(m_marshal);
    EXPECT_TRUE(appoint.IsAutoAccept());
    // The appointment is never offered in the list of interactions here, yet it is possible and
    // accepts itself.
    EXPECT_FALSE(appoint.IsShown());
    EXPECT_TRUE(appoint.IsPossibleForClass(false));
    CTextParameterList parameters;
    appoint.OnAccept(parameters);
    EXPECT_EQ(next->GetJobTitle(), m_marshal);
    // A character without an office still returns a title object, one that is not valid, so it can
    // be asked without a null check.
    EXPECT_FALSE(old->GetJobTitle()->IsValid());
    EXPECT_EQ(parameters.Find("OLD_HOLDER"), old->GetFullName());

    // The third argument turns the appointment into a removal, which also changes the name. The
    // recipient is then the man who loses the office, and nobody takes his place.
    CAppointToOfficeInteraction remove(m_lord, next, true);
    EXPECT_EQ(remove.GetName(), "REMOVE_FROM_OFFICE_INTERACTION");
    remove.ChooseTitle(m_marshal);
    CTextParameterList removal;
    remove.OnAccept(removal);
    EXPECT_FALSE(next->GetJobTitle()->IsValid());
    EXPECT_EQ(removal.Find("OLD_HOLDER"), next->GetFullName());

    // An empty office: no OLD_HOLDER.
    CTextParameterList fresh;
    // The first interaction still has its chosen office and can be accepted again. It needs a new
    // parameter list, because the earlier one already holds OLD_HOLDER.
    appoint.OnAccept(fresh);
    EXPECT_EQ(next->GetJobTitle(), m_marshal);
    EXPECT_EQ(fresh.GetCount(), 0);
}

TEST_F(OfficeTest, AnAppointmentWithoutAValidOfficeIsRefusedAndChangesNobody) {
    // An idle courtier without an office. Looking for the present holder of no office must not
    // pick him out.
    CCharacter* idle = Member(20, m_lord, "1570.1.1");
    CCharacter* next = Member(21, m_lord, "1570.1.1");
    CAppointToOfficeInteraction appoint(m_lord, next, false);
    EXPECT_TRUE(appoint.IsPossibleForClass(true));
    EXPECT_FALSE(appoint.IsPossibleForClass(false));
    // Read from a block naming an office that does not exist: logged and skipped.
    TextParser("job_title = \"job_nowhere\"", "offers.txt")->ReadObject(appoint);
    // The unknown name leaves the interaction without an office, so it is refused just as if none
    // had been chosen.
    EXPECT_TRUE(Logged("job_nowhere"));
    EXPECT_FALSE(appoint.IsPossibleForClass(false));
    CTextParameterList parameters;
    // Accepting is called in spite of the refusal, to show that it checks the office itself:
    // nobody is changed and no parameter is added.
    appoint.OnAccept(parameters);
    EXPECT_FALSE(idle->GetJobTitle()->IsValid());
    EXPECT_FALSE(next->GetJobTitle()->IsValid());
    EXPECT_EQ(parameters.GetCount(), 0);
    // A landed recipient may hold no office.
    Held("c_next", 2, next, m_king, 1);
    // The office is valid now, so the land he holds is what causes the refusal.
    appoint.ChooseTitle(m_marshal);
    EXPECT_FALSE(appoint.IsPossibleForClass(false));
}

// An office is no landed title: another machine's appointment names a valid one and is taken, while
// one naming no office is refused.
TEST_F(OfficeTest, AnotherMachinesAppointmentNeedsAValidOfficeNotALandedTitle) {
    CCharacter* courtier = Member(20, m_lord, "1570.1.1");
    m_lord->SetHonor(CFixedPoint(50));
    m_state->GetServices().m_machineCharacter = m_lord;
    // Its address serves as a connection that is not null. There is no connection object behind
    // it, so it may be compared but never used.
    int connection = 0;
    for (bool office : {true, false}) {
        // Emptied on each pass, so that the check of the message sees this pass alone.
        m_log.clear();
        auto* appoint = new CAppointToOfficeInteraction(m_lord, courtier);
        if (office) appoint->ChooseTitle(m_marshal);
        CInteractionCommand command(appoint);
        command.SetSender(reinterpret_cast<CNetConnection*>(&connection));
        command.SetMachineId(4);
        EXPECT_EQ(command.IsValid(), office);
        // The message has to appear for the refused command and must be absent for the accepted
        // one.
        EXPECT_EQ(Logged("an unknown title or character"), !office);
    }
}

// ---- Save blocks ----

TEST_F(OfficeTest, TitleSaveBlocksRoundTripWithTheirTitlesFirst) {
    // Create builds an object from its type alone, so the types have to be registered before the
    // blocks are read back.
    RegisterInteractionTypes();
    CCharacter* vassal = Person(20, "1560.1.1", nullptr);
    CLandedTitle* county = Held("c_1", 2, m_lord, m_king, 1);
    CLandedTitle* duchy = Held("d_1", 3, m_lord, m_king);
    auto grant = std::make_unique<CGrantLandedTitleInteraction>(m_lord, vassal);
    grant->ChooseTitle(county);
    grant->ChooseTitle(duchy);
    auto revoke = std::make_unique<CRevokeTitleInteraction>(m_lord, vassal);
    revoke->ChooseTitle(county);
    // Written as a removal on purpose: the flag changes the name, so comparing names after reading
    // shows whether it was saved.
    auto appoint = std::make_unique<CAppointToOfficeInteraction>(m_lord, vassal, true);
    appoint->ChooseTitle(m_marshal);
    auto petition = std::make_unique<CPetitionForDaimyoTitleInteraction>(vassal, m_lord);
    // Borrowed pointers; the unique pointers above remain the owners and outlive the loop.
    const std::vector<CCharacterInteraction*> cases = {grant.get(), revoke.get(), appoint.get(),
                                                       petition.get()};
    for (CCharacterInteraction* interaction : cases) {
        SCOPED_TRACE(interaction->GetName());
        interaction->SetInteractionId(3);
        const std::string text = WriteText([&](CWriter& writer) { interaction->WriteFields(writer); });
        std::unique_ptr<CCharacterInteraction> read(CCharacterInteraction::Create(interaction->GetType()));
        ASSERT_NE(read, nullptr);
        TextParser(text)->ReadObject(*read);
        EXPECT_EQ(read->GetName(), interaction->GetName());
        EXPECT_EQ(read->GetActorId(), interaction->GetActorId());
        EXPECT_EQ(read->GetRecipientId(), interaction->GetRecipientId());
        EXPECT_EQ(read->GetInteractionId(), 3);
        // Titles are compared where the interaction has a list of them. The cast of the copy needs
        // no check, as it was created from the same type.
        if (const auto* titles = dynamic_cast<const CTitleInteraction*>(interaction)) {
            EXPECT_EQ(static_cast<const CTitleInteraction&>(*read).GetTitles(), titles->GetTitles());
        }
        // Writing the copy again must give the same text, which also covers saved fields that are
        // not compared one by one above.
        EXPECT_EQ(WriteText([&](CWriter& writer) { read->WriteFields(writer); }), text);
    }
    const std::string text = WriteText([&](CWriter& writer) { grant->WriteFields(writer); });
    // A search from the end that may start at position 0 only is a test for the beginning of the
    // text: the titles have to come before the other fields.
    EXPECT_EQ(text.rfind("landed_title", 0), 0u) << text;
    auto* readGrant =
        static_cast<CGrantLandedTitleInteraction*>(CCharacterInteraction::Create(grant->GetType()));
    TextParser(text)->ReadObject(*readGrant);
    EXPECT_EQ(readGrant->GetTitles(), grant->GetTitles());
    // The first title read is the current one.
    EXPECT_EQ(readGrant->GetChosenTitle(), county);
    delete readGrant;
}

// ---- The AI's office step ----

TEST_F(OfficeTest, OfficeStepFillsEachOfficeOnceSkippingTheFirstTheViceroyAndBusyHolders) {
    // The three differ in birth year but get the same health and, below, the same score, so the
    // step's own bonus has to decide between them.
    CCharacter* old = Member(20, m_lord, "1540.1.1");
    CCharacter* young = Member(21, m_lord, "1580.1.1");
    CCharacter* second = Member(22, m_lord, "1560.1.1");
    for (CCharacter* c : {old, young, second}) c->SetHealth(CFixedPoint(3));
    // Takes the place of real sending. It records and reports success but appoints nobody, so the
    // step itself must remember whom it has just used, or the young man could be sent for the spy
    // office too.
    CCharacterInteraction::SetSender([](const CCharacterInteraction& interaction) {
        const auto& appoint = static_cast<const CAppointToOfficeInteraction&>(interaction);
        s_sent.push_back(appoint.GetCurrentTitle()->GetTag() + ":" + appoint.GetRecipient()->GetFullName());
        return true;
    });
    // The list outlives a test, so it is emptied before the step runs.
    s_sent.clear();
    std::vector<std::string> scored;
    // The scoring function gives everyone 10 and notes the office it was asked about, so the test
    // can also see which offices were never considered.
    const int32_t countdown = RunOfficeStep(
        m_lord, [&](const CJobTitle& office, const CCharacter&, const std::vector<const CCharacter*>&, bool) {
            scored.push_back(office.GetTag());
            return 10;
        });
    // The sender is shared by all interactions and has to be taken out again before other tests
    // run.
    CCharacterInteraction::SetSender(nullptr);
    EXPECT_EQ(countdown, 5);
    // Everyone scores alike: the young man's bonus decides the marshal, the next one takes the spy office.
    EXPECT_EQ(s_sent, (std::vector<std::string>{"job_marshal:" + young->GetFullName(),
                                                "job_spy:" + second->GetFullName()}));
    // The skipped offices must not even reach scoring, which is stricter than not being filled.
    for (const std::string& tag : scored) {
        EXPECT_NE(tag, "job_first");
        EXPECT_NE(tag, "job_viceroy");
    }
}

// ---- The base's requirements before the class's own test ----

TEST_F(OfficeTest, EachClassRequirementIsTestedBeforeItsOwnTest) {
    CCharacter* courtier = Member(20, m_lord, "1570.1.1");
    CCharacter* lady = Member(21, m_lord, "1570.1.1", true);
    CCharacter* foreign = Member(22, m_tak, "1570.1.1");
    CCharacter* vassal = Person(23, "1560.1.1", nullptr);
    CLandedTitle* duchy = Held("d_v", 3, vassal, m_king);
    // A second county follows, so granting c_1 still leaves m_lord one and the grant can fail for
    // no other reason than the recipient.
    CLandedTitle* county = Held("c_1", 2, m_lord, m_king, 1);
    Held("c_2", 2, m_lord, m_king, 2);
    Refresh({m_lord, m_tak});
    // Ample honour for all, so that no case is refused for its cost.
    for (CCharacter* c : {m_lord, m_tak, courtier, lady, foreign, vassal}) c->SetHonor(CFixedPoint(50));

    std::vector<std::pair<std::unique_ptr<CTitleInteraction>, bool>> cases;
    // Takes ownership of the new interaction and stores it with the expected answer. The titles
    // are chosen here, so a failing case does not fail for lack of a title.
    auto add = [&](CTitleInteraction* interaction, CTitle* title, bool possible) {
        interaction->ChooseTitle(title);
        cases.emplace_back(interaction, possible);
    };
    add(new CRevokeTitleInteraction(m_lord, vassal), duchy, true);
    // Not his liege.
    add(new CRevokeTitleInteraction(m_tak, vassal), duchy, false);
    add(new CGrantLandedTitleInteraction(m_lord, courtier), county, true);
    // A woman.
    add(new CGrantLandedTitleInteraction(m_lord, lady), county, false);
    add(new CAppointToOfficeInteraction(m_lord, courtier), m_marshal, true);
    // Serves another lord.
    add(new CAppointToOfficeInteraction(m_lord, foreign), m_marshal, false);
    // IsPossible is the full question, the common requirements together with the class's own test,
    // unlike IsPossibleForClass used above.
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].first->IsPossible(), cases[i].second) << i << " " << cases[i].first->GetName();
    // The petition needs the recipient above the actor.
    EXPECT_FALSE(CPetitionForDaimyoTitleInteraction(m_lord, vassal).IsPossible());
}

TEST_F(OfficeTest, AnAppointmentThroughTheCommandTakesEffectAtOnceWithoutAQueue) {
    CCharacter* courtier = Member(20, m_lord, "1570.1.1");
    m_lord->SetHonor(CFixedPoint(50));
    auto* appoint = new CAppointToOfficeInteraction(m_lord, courtier);
    appoint->ChooseTitle(m_marshal);
    CInteractionCommand command(appoint);
    EXPECT_TRUE(appoint->IsPossible());
    // Because the appointment accepts itself, executing the command changes the office at once and
    // leaves nothing waiting for the courtier to answer.
    command.Execute();
    EXPECT_EQ(courtier->GetJobTitle(), m_marshal);
    EXPECT_TRUE(courtier->GetIncomingActions().empty());
}

// An office changes hands by the appointment: its lose block runs on the dismissed holder and its gain
// block on the new one, FROM being the lord who appoints.
TEST_F(OfficeTest, AnAppointmentRunsTheOfficesLoseBlockOnTheOldHolderAndItsGainBlockOnTheNew) {
    // Reads the offices again, now with effects. The pointer has to be fetched anew afterwards, as
    // the fixture took it from the earlier reading.
    GetTitleDatabase()->ReadJobTitles(
        *TextParser("job_first = { }\njob_marshal = { gain_effect = { honor = 3 from = { honor = 2 } } "
                    "lose_effect = { honor = -1 } }\n"));
    m_marshal = GetTitleDatabase()->GetJobTitle("job_marshal");
    CCharacter* old = Member(20, m_lord, "1570.1.1");
    CCharacter* next = Member(21, m_lord, "1570.1.1");
    for (CCharacter* character : {m_lord, old, next}) character->SetHonor(CFixedPoint(10));
    // Setting the office directly runs no gain block: otherwise the old holder would end at 10 + 3
    // - 1 = 12 instead of 9.
    old->SetJobTitle(m_marshal);
    auto* appoint = new CAppointToOfficeInteraction(m_lord, next);
    appoint->ChooseTitle(m_marshal);
    CInteractionCommand(appoint).Execute();
    ASSERT_EQ(next->GetJobTitle(), m_marshal);
    // From 10 apiece: the old holder loses 1 and has 9, the new one gains 3 and has 13, and the
    // lord gets 2 through FROM and has 12.
    EXPECT_EQ(old->GetHonor(), CFixedPoint(9));
    EXPECT_EQ(next->GetHonor(), CFixedPoint(13));
    EXPECT_EQ(m_lord->GetHonor(), CFixedPoint(12));
    // A removal runs the lose block alone.
    auto* remove = new CAppointToOfficeInteraction(m_lord, next, true);
    remove->ChooseTitle(m_marshal);
    CInteractionCommand(remove).Execute();
    EXPECT_FALSE(next->GetJobTitle()->IsValid());
    // 13 - 1 = 12. The lord stays at 12, which shows that the gain block did not run a second
    // time.
    EXPECT_EQ(next->GetHonor(), CFixedPoint(12));
    EXPECT_EQ(m_lord->GetHonor(), CFixedPoint(12));
}

}  // namespace
