// Tests of the clan interactions: founding a clan, joining or being invited into one, and taking one
// over; their requirement lines, texts, save blocks, and what their answers change in a small world.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/eventscope.h"
#include "source/characters/incomingaction.h"
#include "source/characters/objective.h"
#include "source/characters/objectivedatabase.h"
#include "source/effects/ploteffects.h"
#include "source/interactions/characterai.h"
#include "source/interactions/formclaninteraction.h"
#include "source/interactions/interactioncommand.h"
#include "source/interactions/interactionfactory.h"
#include "source/interactions/joinclaninteraction.h"
#include "source/interactions/usurpclaninteraction.h"
#include "tests/characters/clanworld.h"
#include "tests/support/scriptmemoryio.h"

namespace {

using clanworld::ClanWorldTest;

// Expected text of an unmet requirement: the failure mark, the message and a line break. The
// join-clan table also has plain lines written out without this helper, because those carry no
// mark.
std::string Failed(const std::string& text) { return FormatConditionMark(false, "\xA7!") + text + "\n"; }

// A declaration of war that takes effect at once and only records who declared war on whom; it stands in
// for the real one under its keyword while a test runs.
class CRecordedDeclaration : public CCharacterInteraction {
public:
    CRecordedDeclaration(CCharacter* actor, CCharacter* recipient)
        : CCharacterInteraction(actor, recipient) {}
    // The keyword passed in is ignored and both parties start as null, so they have to be filled
    // in before the declaration is accepted; otherwise a pair of nulls would be recorded.
    static CCharacterInteraction* Make(int) { return new CRecordedDeclaration(nullptr, nullptr); }
    int GetType() const override { return TOKEN_DECLARE_WAR_INTERACTION; }
    std::string GetName() const override { return "RECORDED_DECLARATION"; }
    // Copies through the protected copy constructor, which keeps the actor and recipient; the
    // caller receives a new heap object.
    CCharacterInteraction* Clone() const override { return new CRecordedDeclaration(*this); }
    int GetCostIndex() const override { return 11; }
    // Needs no answer from the recipient, so the war is on record as soon as the code under test
    // has sent it and no test has to answer a declaration.
    bool IsAutoAccept() const override { return true; }
    bool PostsMessage() const override { return false; }
    // Puts no rule of its own in the way, whoever the two parties are, so the recorded list
    // reflects what the refused or executed plot asked for rather than the rules of declaring war.
    bool IsPossibleForClass(bool) const override { return true; }
    // Appends in the order of acceptance. The tests compare whole vectors, so they check the order
    // of the wars and the absence of extra ones as well as the pairs themselves.
    void OnAccept(CTextParameterList&) override { s_wars.emplace_back(GetActor(), GetRecipient()); }

    // Static because the declarations are made by the factory inside the code under test, where a
    // test has no handle on the instance. It outlives a test for the same reason and is cleared in
    // SetUp.
    static std::vector<std::pair<CCharacter*, CCharacter*>> s_wars;

protected:
    CRecordedDeclaration(const CRecordedDeclaration&) = default;
};
std::vector<std::pair<CCharacter*, CCharacter*>> CRecordedDeclaration::s_wars;

// The plot types that the tests pass to Plot by name. The name on the left is free, while the type
// inside decides what carrying out the plot does: a request to the clan head for form_own and
// take_over, none for attack.
const char* const PLOT_TYPES =
    "attack = { type = attack_title plot = yes }\n"
    "form_own = { type = form_clan plot = yes }\n"
    "take_over = { type = take_over_clan plot = yes }\n";

// Adds to the clan world what clan plots need: the plot types, the registered interaction kinds
// and a recording declaration of war. Some tests call TearDown and SetUp themselves to get a fresh
// world for each case, so the two must stay exact opposites and be repeatable.
class ClanInteractionTest : public ClanWorldTest {
protected:
    void SetUp() override {
        ClanWorldTest::SetUp();
        std::unique_ptr<CParser> parser = TextParser(PLOT_TYPES, "objectives.txt");
        CObjectiveDatabase::GetInstance()->Load(*parser);
        // The kinds and the command's hooks (the resolver of wars declared at once among them).
        RegisterInteractionTypes();
        // Emptied here and not in TearDown, so each rebuilt world starts without the wars of the
        // one before it.
        CRecordedDeclaration::s_wars.clear();
        CCharacterInteraction::RegisterType(TOKEN_DECLARE_WAR_INTERACTION, &CRecordedDeclaration::Make);
        TwoClans();
    }
    void TearDown() override {
        CCharacterInteraction::RegisterType(TOKEN_DECLARE_WAR_INTERACTION, nullptr);
        RegisterInteractionTypes();
        ClanWorldTest::TearDown();
        // Goes last, once the world with the plots made from these types is gone. The next SetUp
        // then loads the types into a new database instead of adding them to the old one.
        CObjectiveDatabase::DestroyInstance();
    }
    // The owner's plot of the type against the target, backed by the backers (no stake), as his ambition.
    CObjective* Plot(CCharacter* owner, CCharacter* target, const char* type,
                     std::initializer_list<CCharacter*> backers) {
        // Handed to the owner through SetAmbition below and not deleted here.
        CObjective* plot = new CObjective();
        EXPECT_TRUE(plot->InitAgainst(owner, target, type));
        owner->SetAmbition(false, 0, plot);
        // Records a stake of 2 for each backer without taking it from his honour. The answer tests
        // read a backer's honour after this call and so expect exactly 2 more once stakes are
        // returned.
        for (CCharacter* backer : backers) plot->AddBacker(backer, CFixedPoint(2));
        return owner->GetAmbition();
    }
};

// ---- Form clan ----

// The AI rules a character out of forming a clan by a few of his fields before weighing his opinion of the
// leader: whoever fails them must be refused by the interaction too, and a direct vassal with more honour
// than the leader passes both.
TEST_F(ClanInteractionTest, TheAIsFieldRulesOfFormingAClanAreTheInteractionsOwn) {
    // The bar for the rows below: 9 and 10 fail and 11 passes, so the founder's honour must be
    // strictly greater than the leader's.
    m_lord->SetHonor(CFixedPoint(10));
    CCharacter* daimyo = Person(20, "1560.1.1", nullptr);
    CLandedTitle* west = Held("k_west", 4, daimyo, m_oda->GetEmperorClanTitle());
    CCharacter* outer = Person(21, "1570.1.1", nullptr);
    // Held under the daimyo's title, so his liege is the daimyo and not the clan leader. His
    // honour of 50 is far above the leader's 10, which leaves the indirect vassalage as the reason
    // for the refusal.
    Held("c_outer", 2, outer, west);
    outer->SetHonor(CFixedPoint(50));
    Refresh({m_lord});
    const struct {
        const char* label;
        CCharacter* actor;
        int32_t honor;
        bool passes;
    } cases[] = {
        {"outer vassal", outer, 50, false},
        {"direct vassal of the leader's honour", daimyo, 10, false},
        {"direct vassal of less honour", daimyo, 9, false},
        {"direct vassal of more honour", daimyo, 11, true},
    };
    for (const auto& c : cases) {
        // Set anew for each row, because one daimyo serves three of them with different honour.
        c.actor->SetHonor(CFixedPoint(c.honor));
        EXPECT_EQ(CCharacterAI::MeetsFormClanFields(c.actor, m_lord), c.passes) << c.label;
        CFormClanInteraction form(c.actor, m_lord);
        EXPECT_EQ(form.IsPossibleForClass(false), c.passes) << c.label;
        // Checked in this direction alone: failing the class rules must make the whole interaction
        // impossible, but passing them proves nothing about IsPossible, which has general
        // conditions of its own.
        if (!c.passes) {
            EXPECT_FALSE(form.IsPossible()) << c.label;
        }
    }
}

// The second and fourth rows use the same two leaders and differ just in the answer state: new,
// the request fails three requirements; queued, it passes with no lines. A founder leads a clan
// from the moment he sends the request, so without this pass his own pending offer would turn
// impossible. The row of a character asking himself stops at the first line, although his honour
// is not above his own either.
TEST_F(ClanInteractionTest, FormClanRequirementLinesAndThePassOncePending) {
    CCharacter* vassal = Vassal(20, m_lord, "c_v");
    vassal->SetHonor(CFixedPoint(10));
    Refresh({m_lord, m_tak});
    const struct {
        const char* label;
        CCharacter* actor;
        CCharacter* recipient;
        int32_t state;
        bool possible;
        std::string lines;
    } cases[] = {
        {"direct vassal", vassal, m_lord, CCharacterInteraction::ANSWER_NEW, true, ""},
        {"leader", m_lord, m_tak, CCharacterInteraction::ANSWER_NEW, false,
         Failed("not your clan") + Failed("leads") + Failed("honour")},
        {"self", vassal, vassal, CCharacterInteraction::ANSWER_NEW, false, Failed("not your clan")},
        {"leader, pending", m_lord, m_tak, CCharacterInteraction::ANSWER_QUEUED, true, ""},
    };
    for (const auto& c : cases) {
        CFormClanInteraction form(c.actor, c.recipient);
        form.SetAnswer(c.state);
        EXPECT_EQ(form.IsPossibleForClass(false), c.possible) << c.label;
        // Starts empty in each row, so the comparison sees this row's lines and no others.
        std::string lines;
        std::vector<std::string> arguments;
        form.GetClassRequirementText(lines, true, arguments);
        EXPECT_EQ(lines, c.lines) << c.label;
    }
}

TEST_F(ClanInteractionTest, FormClanFoundsTheClanWhenSentAndTakesTheOldClansBackersAlong) {
    CCharacter* founder = Vassal(20, m_lord, "c_f");
    CCharacter* inside = Vassal(21, m_lord, "c_in");
    CCharacter* outside = Vassal(22, m_tak, "c_out");
    Refresh({m_lord, m_tak});
    Plot(founder, m_lord, "form_own", {inside, outside});

    CFormClanInteraction form(founder, m_lord);
    // Sending alone founds the clan, before the old liege has answered. The backer from the old
    // clan moves under the founder at once; the one who serves Tak keeps his liege.
    form.OnSent();
    EXPECT_TRUE(founder->IsClanLeader());
    EXPECT_NE(founder->GetClan(), m_oda->GetEmperorClanTitle());
    EXPECT_EQ(inside->GetLiege(), founder);
    EXPECT_EQ(outside->GetLiege(), m_tak);
    EXPECT_TRUE(Logged("JOIN_NEW_FORMED_CLAN_OTHER"));
    // Pending now, the test passes whatever has changed.
    form.SetAnswer(CCharacterInteraction::ANSWER_QUEUED);
    EXPECT_TRUE(form.IsPossibleForClass(false));
}

TEST_F(ClanInteractionTest, FormClanAnswers) {
    for (bool accepted : {true, false}) {
        SCOPED_TRACE(accepted);
        // The framework has already run SetUp once, so the world is torn down before it is built
        // again; the last one built is left for the framework's own TearDown.
        TearDown();
        SetUp();
        CCharacter* founder = Vassal(20, m_lord, "c_f");
        CCharacter* inside = Vassal(21, m_lord, "c_in");
        CCharacter* vassalOfTak = Vassal(22, m_tak, "c_out");
        Refresh({m_lord, m_tak});
        // One backer for each situation: a vassal of the old clan, a vassal of another clan and
        // the head of another clan. On refusal just the last of them goes to war for the founder.
        Plot(founder, m_lord, "form_own", {inside, vassalOfTak, m_tak});
        // Read after the plot is set up, so it is the honour with the stake still outstanding:
        // acceptance must raise it by 2 and refusal must leave it as it is.
        const CFixedPoint stake = m_tak->GetHonor();
        CFormClanInteraction form(founder, m_lord);
        // Has to come before either answer, since the new clan is founded here; the answer then
        // settles the plot and decides on war.
        form.OnSent();
        CTextParameterList parameters;
        if (accepted) {
            form.OnAccept(parameters);
            EXPECT_TRUE(CRecordedDeclaration::s_wars.empty());
            // Stakes back.
            EXPECT_EQ(m_tak->GetHonor(), stake + CFixedPoint(2));
        } else {
            form.OnDecline(parameters);
            // The old liege first, then the backer who leads a clan outside both realms.
            const std::vector<std::pair<CCharacter*, CCharacter*>> wars = {{m_lord, founder},
                                                                           {m_tak, m_lord}};
            EXPECT_EQ(CRecordedDeclaration::s_wars, wars);
            EXPECT_EQ(m_tak->GetHonor(), stake);
        }
        // The plot ends with either answer, unlike a plot that is still waiting for one.
        EXPECT_EQ(founder->GetAmbition(), nullptr);
    }
}

// The clan is founded by the request itself and does not depend on a plot. Without one there are
// no backers to call on, which leaves the old liege's war as the sole entry.
TEST_F(ClanInteractionTest, FormClanRefusedWithoutAPlotStartsOnlyTheOldLiegesWar) {
    CCharacter* founder = Vassal(20, m_lord, "c_f");
    Refresh({m_lord, m_tak});
    CFormClanInteraction form(founder, m_lord);
    form.OnSent();
    EXPECT_TRUE(founder->IsClanLeader());
    CTextParameterList parameters;
    form.OnDecline(parameters);
    const std::vector<std::pair<CCharacter*, CCharacter*>> wars = {{m_lord, founder}};
    EXPECT_EQ(CRecordedDeclaration::s_wars, wars);
}

TEST_F(ClanInteractionTest, OfferTextsListOutsideBackersAndTheFullTextOfTwoLeadersIsAnError) {
    CCharacter* founder = Vassal(20, m_lord, "c_f");
    CCharacter* inside = Vassal(21, m_lord, "c_in");
    Refresh({m_lord, m_tak});
    // The head of a third clan, needed to test how two outside backers are joined with "and".
    CCharacter* third = Person(30, "1540.1.1", nullptr);
    LeadClan(third, NewDynasty("Hojo"));
    Refresh({third});

    const std::string name = founder->GetFullName();
    CFormClanInteraction form(founder, m_lord);
    EXPECT_EQ(form.GetOfferText(), name + " leaves");
    // Two backers, but one name in the text: the vassal of the old clan is left out and Tak
    // appears under the name of his clan.
    Plot(founder, m_lord, "form_own", {inside, m_tak});
    const std::string takClan = m_tak->GetClan()->GetName();
    EXPECT_EQ(form.GetOfferText(), name + " leaves backed by " + takClan);
    founder->GetAmbition()->AddBacker(third, CFixedPoint(1));
    EXPECT_EQ(form.GetOfferText(),
              name + " leaves backed by " + takClan + " and " + third->GetClan()->GetName());

    // The founder still has his plot with three backers, yet the text of the usurpation names none
    // of them.
    CUsurpClanInteraction usurp(founder, m_lord);
    EXPECT_EQ(usurp.GetOfferText(), name + " usurps");
    // Tak leads a clan of his own, so he is no vassal who could leave or usurp Lord's clan, and
    // both kinds give the error text instead of a sentence.
    EXPECT_EQ(CFormClanInteraction(m_tak, m_lord).GetFullText(), "ERROR");
    EXPECT_EQ(CUsurpClanInteraction(m_tak, m_lord).GetFullText(), "ERROR");
}

// ---- Usurp clan ----

TEST_F(ClanInteractionTest, UsurpAcceptedHandsOverTheClanTitlesAndEndsThePlotWithStakesBack) {
    CCharacter* usurper = Vassal(20, m_lord, "c_u");
    CCharacter* backer = Vassal(21, m_lord, "c_b");
    // A county of Lord's own beneath the clan title. It must stay his, which shows that the
    // handover covers the clan's titles and not everything the old leader holds.
    CLandedTitle* lordCounty = Held("c_lord", 2, m_lord, m_oda->GetKingClanTitle());
    Refresh({m_lord, m_tak});
    Plot(usurper, m_lord, "take_over", {backer});
    // Taken after the plot is made, so the return of the stake shows as exactly 2 more.
    const CFixedPoint backerHonor = backer->GetHonor();

    CUsurpClanInteraction usurp(usurper, m_lord);
    EXPECT_TRUE(usurp.IsPossibleForClass(false));
    CTextParameterList parameters;
    // Answered directly without OnSent, since the usurper gains the titles through the acceptance
    // and not through the sending.
    usurp.OnAccept(parameters);
    EXPECT_EQ(m_oda->GetEmperorClanTitle()->GetHolder(), usurper);
    EXPECT_EQ(m_oda->GetKingClanTitle()->GetHolder(), usurper);
    EXPECT_EQ(lordCounty->GetHolder(), m_lord);
    EXPECT_TRUE(usurper->IsClanLeader());
    EXPECT_EQ(usurper->GetAmbition(), nullptr);
    EXPECT_EQ(backer->GetHonor(), backerHonor + CFixedPoint(2));
}

TEST_F(ClanInteractionTest, UsurpRefusedStartsACivilWarOnceAndKeepsThePlotWhenOneIsOn) {
    CCharacter* usurper = Vassal(20, m_lord, "c_u");
    Refresh({m_lord, m_tak});
    Plot(usurper, m_lord, "take_over", {m_tak});
    CUsurpClanInteraction usurp(usurper, m_lord);
    CTextParameterList parameters;
    usurp.OnDecline(parameters);
    CLandedTitle* clan = m_oda->GetEmperorClanTitle();
    ASSERT_TRUE(clan->GetCivilWarOpponent()->IsValid());
    // The usurper's own fight is the civil war, where he holds the opposing title. It is therefore
    // not in the recorded list, which has just the outside backer's declaration against the old
    // leader.
    EXPECT_EQ(clan->GetCivilWarOpponent()->GetHolder(), usurper);
    const std::vector<std::pair<CCharacter*, CCharacter*>> wars = {{m_tak, m_lord}};
    EXPECT_EQ(CRecordedDeclaration::s_wars, wars);
    EXPECT_EQ(usurper->GetAmbition(), nullptr);

    // A second usurper of the split clan: impossible, and a refusal changes nothing.
    CCharacter* second = Vassal(23, usurper, "c_second");
    Refresh({usurper});
    Plot(second, usurper, "take_over", {});
    CUsurpClanInteraction again(second, usurper);
    EXPECT_FALSE(again.IsPossibleForClass(false));
    // Called although the request is impossible, to show that the refusal itself checks for a
    // running civil war. The second plotter keeps his plot, where the first one's ended with the
    // refusal.
    again.OnDecline(parameters);
    EXPECT_NE(second->GetAmbition(), nullptr);
    EXPECT_FALSE(second->IsClanLeader());
}

// ---- Join clan ----

TEST_F(ClanInteractionTest, JoinClanRequirementLinesAccumulateWithoutMarks) {
    CCharacter* vassal = Vassal(20, m_lord, "c_v");
    Refresh({m_lord, m_tak});
    // The old leader's honour, which the new leader has to exceed: Tak passes with 6 and fails
    // with 5 in rows that otherwise have the same parties.
    m_lord->SetHonor(CFixedPoint(5));
    const struct {
        const char* label;
        CFixedPoint takHonor;
        CCharacter* actor;
        CCharacter* recipient;
        bool invite;
        bool possible;
        std::string lines;
    } cases[] = {
        {"asks", CFixedPoint(6), vassal, m_tak, false, true, ""},
        {"invited", CFixedPoint(6), m_tak, vassal, true, true, ""},
        {"equal honour", CFixedPoint(5), vassal, m_tak, false, false, "too little honour\n"},
        {"to a vassal", CFixedPoint(6), m_tak, vassal, false, false,
         "no leader\nnot a direct vassal\ntoo little honour\n" + Failed("not leader")},
    };
    for (const auto& c : cases) {
        m_tak->SetHonor(c.takHonor);
        // The invite flag turns the roles round. With it the recipient is the joiner, so Tak and
        // the vassal pass as "invited", while the same pair without the flag has Tak asking to
        // join a vassal and fails each of the four requirements listed.
        CJoinClanInteraction join(c.actor, c.recipient, c.invite);
        EXPECT_EQ(join.IsPossibleForClass(false), c.possible) << c.label;
        std::string lines;
        std::vector<std::string> arguments;
        join.GetClassRequirementText(lines, true, arguments);
        EXPECT_EQ(lines, c.lines) << c.label;
    }
}

TEST_F(ClanInteractionTest, JoinClanCostRowTextAndChargeShareOnePairing) {
    // Two different costs, so that an index paired with the wrong direction shows up in the amount
    // as well as in the name.
    NDefines::INTERACTION_COSTS[29][NDefines::COST_HONOR_BASE] = CFixedPoint(7);
    NDefines::INTERACTION_COSTS[35][NDefines::COST_HONOR_BASE] = CFixedPoint(3);
    CCharacter* vassal = Vassal(20, m_lord, "c_v");
    Refresh({m_lord, m_tak});
    m_tak->SetHonor(CFixedPoint(6));
    for (bool invite : {false, true}) {
        SCOPED_TRACE(invite);
        // Actor and recipient are swapped together with the flag, which makes the vassal the
        // joiner both times. That is why the expected cost line below names him in both passes,
        // with -7 when he asks and -3 when he is invited.
        CJoinClanInteraction join(invite ? m_tak : vassal, invite ? vassal : m_tak, invite);
        EXPECT_EQ(join.GetCostIndex(), invite ? 35 : 29);
        EXPECT_EQ(join.GetName(), invite ? "ASK_JOIN_CLAN_INTERACTION" : "JOIN_CLAN_INTERACTION");
        const CFixedPoint cost(invite ? 3 : 7);
        EXPECT_EQ(join.GetJoinerHonorCost(), cost);
        const std::string line =
            "\n" + vassal->GetFullName() + " " + FormatColouredSignedFixed(-cost, 2, true);
        EXPECT_NE(join.GetOfferText().find(line), std::string::npos) << join.GetOfferText();
    }
    // The charge is the amount the texts show, paid by the joiner.
    const CFixedPoint before = vassal->GetHonor();
    CJoinClanInteraction join(vassal, m_tak, false);
    CTextParameterList parameters;
    // The joiner's honour is charged inside OnAccept itself, as no command runs here. The old
    // clan's name also has to be saved by this call, since the vassal has changed clans by the
    // time it returns.
    join.OnAccept(parameters);
    EXPECT_EQ(vassal->GetLiege(), m_tak);
    EXPECT_EQ(vassal->GetHonor(), before - CFixedPoint(7));
    EXPECT_EQ(parameters.Find("OLDCLAN"), m_oda->GetNameText());
}

TEST_F(ClanInteractionTest, JoinClanCostsTheCivilWarRowTowardsTheOpposingClan) {
    CCharacter* rebel = Vassal(20, m_lord, "c_r");
    CCharacter* vassal = Vassal(21, m_lord, "c_v");
    Refresh({m_lord, m_tak});
    // Makes the rebel a clan leader opposed to Lord's clan. The vassal still belongs to Lord's
    // side, so joining the rebel takes row 31, while joining the uninvolved Tak stays at row 29.
    m_oda->GetEmperorClanTitle()->StartCivilWar(rebel);
    ASSERT_TRUE(rebel->IsClanLeader());
    EXPECT_EQ(CJoinClanInteraction(vassal, rebel, false).GetCostIndex(), 31);
    EXPECT_EQ(CJoinClanInteraction(vassal, m_tak, false).GetCostIndex(), 29);
}

TEST_F(ClanInteractionTest, JoinClanRefusalChangesNothing) {
    CCharacter* vassal = Vassal(20, m_lord, "c_v");
    Refresh({m_lord, m_tak});
    CJoinClanInteraction join(vassal, m_tak, false);
    CTextParameterList parameters;
    // Goes through the public entry point. No parameters are added either, so a refusal supplies
    // no old clan for the message texts.
    join.Decline(parameters);
    EXPECT_EQ(vassal->GetLiege(), m_lord);
    EXPECT_EQ(parameters.GetCount(), 0);
}

// ---- Save blocks ----

TEST_F(ClanInteractionTest, SaveBlocksRoundTripUnderTheirKeywords) {
    RegisterInteractionTypes();
    CCharacter* vassal = Vassal(20, m_lord, "c_v");
    // The last two rows share one keyword and differ in the direction of the request. An object is
    // created from the keyword alone, so the invite flag has to travel in the saved block or the
    // invitation would come back as a request to join.
    const struct {
        int keyword;
        std::unique_ptr<CCharacterInteraction> interaction;
        const char* name;
    } cases[] = {
        {TOKEN_FORM_CLAN, std::make_unique<CFormClanInteraction>(vassal, m_lord), "FORM_CLAN_INTERACTION"},
        {TOKEN_USURP_TITLE_INTERACTION, std::make_unique<CUsurpClanInteraction>(vassal, m_lord),
         "USURP_CLAN_INTERACTION"},
        {TOKEN_JOIN_CLAN, std::make_unique<CJoinClanInteraction>(vassal, m_tak, false),
         "JOIN_CLAN_INTERACTION"},
        {TOKEN_JOIN_CLAN, std::make_unique<CJoinClanInteraction>(m_tak, vassal, true),
         "ASK_JOIN_CLAN_INTERACTION"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The answer and the number below differ from those of a new interaction, so a field that
        // is not written or not read back shows up in the comparisons.
        c.interaction->SetAnswer(CCharacterInteraction::ANSWER_QUEUED);
        c.interaction->SetInteractionId(17);
        EXPECT_EQ(c.interaction->GetType(), c.keyword);
        const std::string text = WriteText([&](CWriter& writer) { c.interaction->WriteFields(writer); });
        // Made without parties or direction; everything compared below has to come from the block.
        std::unique_ptr<CCharacterInteraction> read(CCharacterInteraction::Create(c.interaction->GetType()));
        ASSERT_NE(read, nullptr);
        TextParser(text)->ReadObject(*read);
        EXPECT_EQ(read->GetName(), c.name);
        EXPECT_EQ(read->GetActorId(), c.interaction->GetActorId());
        EXPECT_EQ(read->GetRecipientId(), c.interaction->GetRecipientId());
        EXPECT_EQ(read->GetAnswer(), CCharacterInteraction::ANSWER_QUEUED);
        EXPECT_EQ(read->GetInteractionId(), 17);
        // Writing the object again catches differences in saved fields that have no comparison
        // above.
        EXPECT_EQ(WriteText([&](CWriter& writer) { read->WriteFields(writer); }), text);
    }
    // The invitation is made from its own keyword with the flag set.
    std::unique_ptr<CCharacterInteraction> invite(CCharacterInteraction::Create(TOKEN_INVITE_TO_CLAN));
    ASSERT_NE(invite, nullptr);
    EXPECT_EQ(invite->GetName(), "ASK_JOIN_CLAN_INTERACTION");
    // It goes by the join keyword from here on, so the invitation is saved and read back under
    // that keyword, with its flag marking the direction.
    EXPECT_EQ(invite->GetType(), TOKEN_JOIN_CLAN);
}

// ---- Through the command ----

TEST_F(ClanInteractionTest, FormClanSentThroughTheCommandFoundsTheClanAndItsRefusalBringsWar) {
    CCharacter* founder = Vassal(20, m_lord, "c_f");
    CCharacter* stranger = Vassal(21, m_tak, "c_s");
    Refresh({m_lord, m_tak});
    // Both have more honour than Lord's 5, so the stranger is not refused for lack of honour but
    // because his liege is Tak.
    for (CCharacter* c : {founder, stranger}) c->SetHonor(CFixedPoint(20));
    m_lord->SetHonor(CFixedPoint(5));
    // The recipient must be the actor's liege, before the class's own rules.
    EXPECT_FALSE(CFormClanInteraction(stranger, m_lord).IsPossible());
    CFormClanInteraction form(founder, m_lord);
    ASSERT_TRUE(form.IsPossible());

    // The command gets a heap copy of its own, which leaves the local object unchanged and still
    // new. Executing it founds the clan and puts the offer in Lord's queue.
    CInteractionCommand(form.Clone()).Execute();
    EXPECT_TRUE(founder->IsClanLeader());
    ASSERT_EQ(m_lord->GetIncomingActions().size(), 1u);
    // Copied out of the queue, because answering empties the queue and the command needs an object
    // that does not belong to it.
    CCharacterInteraction* answer = m_lord->GetIncomingActions()[0]->GetInteraction()->Clone();
    // Pending, the offer stays possible although the actor now leads a clan.
    EXPECT_TRUE(answer->IsPossible());
    // The answer travels back as the same interaction with its state changed; executing it runs
    // the refusal and removes the waiting offer.
    answer->SetAnswer(CCharacterInteraction::ANSWER_DECLINED);
    CInteractionCommand(answer).Execute();
    EXPECT_TRUE(m_lord->GetIncomingActions().empty());
    const std::vector<std::pair<CCharacter*, CCharacter*>> wars = {{m_lord, founder}};
    EXPECT_EQ(CRecordedDeclaration::s_wars, wars);
}

TEST_F(ClanInteractionTest, JoinClanAcceptedThroughTheCommandMovesTheJoinerAndNamesHisOldClan) {
    CCharacter* vassal = Vassal(20, m_lord, "c_v");
    Refresh({m_lord, m_tak});
    vassal->SetHonor(CFixedPoint(20));
    m_tak->SetHonor(CFixedPoint(10));
    CJoinClanInteraction join(vassal, m_tak, false);
    ASSERT_TRUE(join.IsPossible());
    // Sending a join request moves nobody yet: it waits in Tak's queue, and the liege changes when
    // the accepted copy is executed.
    CInteractionCommand(join.Clone()).Execute();
    ASSERT_EQ(m_tak->GetIncomingActions().size(), 1u);
    CCharacterInteraction* answer = m_tak->GetIncomingActions()[0]->GetInteraction()->Clone();
    answer->SetAnswer(CCharacterInteraction::ANSWER_ACCEPTED);
    CInteractionCommand(answer).Execute();
    EXPECT_EQ(vassal->GetLiege(), m_tak);
    EXPECT_EQ(vassal->GetClan(), m_tak->GetClan());
    EXPECT_TRUE(m_tak->GetIncomingActions().empty());
}

// ---- Plots carried out ----

TEST_F(ClanInteractionTest, APlotCarriedOutSendsItsClanRequestOrItsBackersWars) {
    const struct {
        const char* type;
        int keyword;  // the request queued at the plotter's clan head; 0: none
    } cases[] = {
        {"form_own", TOKEN_FORM_CLAN},
        {"take_over", TOKEN_USURP_TITLE_INTERACTION},
        {"attack", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        TearDown();
        SetUp();
        // A vassal plots to break away or take over; Lord, a clan head, to attack Tak.
        CCharacter* plotter = c.keyword ? Vassal(20, m_lord, "c_p") : m_lord;
        CCharacter* insider = Vassal(21, m_lord, "c_in");
        CCharacter* takVassal = Vassal(22, m_tak, "c_tv");
        // A third clan head backs the plot from outside.
        CCharacter* other = Person(30, "1540.1.1", nullptr);
        LeadClan(other, NewDynasty("Mori"));
        Refresh({m_lord, m_tak, other});
        // The plotter's honour before the plot is carried out; the same value afterwards proves
        // that he paid nothing for the request.
        const CFixedPoint honor(20);
        plotter->SetHonor(honor);
        CCharacter* target = c.keyword ? m_lord : m_tak;
        Plot(plotter, target, c.type, {insider, takVassal, other});

        CEventScope scope;
        // The effect learns whose plot to carry out from the scope's character, so this has to be
        // set before it is executed.
        scope.SetCharacter(plotter);
        CPlotActionEffect(false).Execute(scope);

        // Free of cost in every case.
        EXPECT_EQ(plotter->GetHonor(), honor);
        if (c.keyword) {
            ASSERT_EQ(m_lord->GetIncomingActions().size(), 1u);
            const CCharacterInteraction* request = m_lord->GetIncomingActions()[0]->GetInteraction();
            EXPECT_EQ(request->GetType(), c.keyword);
            EXPECT_EQ(request->GetActor(), plotter);
            EXPECT_EQ(request->GetAnswer(), CCharacterInteraction::ANSWER_QUEUED);
            // The plot waits for the answer, in motion.
            EXPECT_NE(plotter->GetAmbition(), nullptr);
            EXPECT_TRUE(plotter->GetFlags().IsSet("PLOT_IN_MOTION"));
            // The outside backer's war must wait for the answer, because an accepted request ends
            // without one.
            EXPECT_TRUE(CRecordedDeclaration::s_wars.empty());
            // Forming a clan takes effect on sending, even when the plot sends it, so the plotter
            // leads already. A usurper gains nothing until he is answered.
            if (c.keyword == TOKEN_FORM_CLAN) {
                EXPECT_TRUE(plotter->IsClanLeader());
            }
        } else {
            // Tak's vassal joins Lord's clan; the clan head outside declares war on Tak; Lord's own
            // vassal, neither, does nothing. The plot is over.
            EXPECT_EQ(takVassal->GetClan(), plotter->GetClan());
            // Lord's own attack is not in the list: carrying out the plot brings in his backers,
            // and the one war recorded is that of the clan head outside.
            const std::vector<std::pair<CCharacter*, CCharacter*>> wars = {{other, m_tak}};
            EXPECT_EQ(CRecordedDeclaration::s_wars, wars);
            EXPECT_EQ(plotter->GetAmbition(), nullptr);
            EXPECT_TRUE(m_lord->GetIncomingActions().empty());
        }
    }
}

}  // namespace
