// Tests of the war and peace interactions: the honour cost of a declaration, the war it starts, the
// five kinds of peace terms, their texts, save block and what an accepted peace changes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/eventscope.h"
#include "source/characters/incomingaction.h"
#include "source/effects/effect.h"
#include "source/interactions/agent.h"
#include "source/interactions/aiacceptance.h"
#include "source/interactions/characterai.h"
#include "source/interactions/declarewarinteraction.h"
#include "source/interactions/interactioncommand.h"
#include "source/interactions/interactionfactory.h"
#include "source/interactions/offerpeaceinteraction.h"
#include "source/military/diplomaticrelation.h"
#include "source/military/war.h"
#include "source/titles/opinionmodifierdatabase.h"
#include "source/world/worldlists.h"
#include "tests/characters/clanworld.h"
#include "tests/support/scriptmemoryio.h"

namespace {

using clanworld::ClanWorldTest;

// Checks the honour price of declaring war, the war a declaration opens, and how each kind of
// peace is worded, judged, saved and carried out between Lord's Oda clan and Tak's Takeda clan.
// The fixture sets its own costs and gives both leaders 60 honour, so each expected figure can be
// worked out from the values in this file. Most peace tests call StartWar first, since an offer
// without a war is not possible, and then build the offer, set its type and call OnAccept. Later
// tests reach the same outcomes through script effects, a filed answer and the AI's search.
// Expected strings are built from the texts below.
const char* const TEXTS =
    "DEMAND_SUBJUGATION;$RECIPIENT$ serves $ACTOR$\n"
    "DEMAND_CONCEDE_DEFEAT;$RECIPIENT$ yields to $ACTOR$\n"
    "WHITE_PEACE;$ACTOR$ and $RECIPIENT$ part\n"
    "OFFER_CONCEDE_DEFEAT;$ACTOR$ yields to $RECIPIENT$\n"
    "OFFER_SUBJUGATION;$ACTOR$ serves $RECIPIENT$\n"
    "WHITE_PEACE_INSTANT;now\n"
    "SUBJUGATION_LOSE_HONOR;$WHO$ $HONOR$\n"
    "NO_CIVIL_PEACE;no civil\n"
    "ONLY_CLAN_PEACE;leaders\n"
    "INCLUDED_IN_NEGOTIATIONS;with $LIST$\n"
    "TRUCE_HONOR_COST;truce $COST$\n"
    "KILL_HOSTAGE_HONOR_COST;kill $COST$\n"
    "ATTACK_WHEN_OTHER_HAS_HOSTAGE_HONOR_COST;held $COST$\n"
    "ATTACK_WHEN_HOSTILE_TROOPS_HONOR_COST;troops $COST$\n"
    "ATTACKING_MUCH_BIGGER_HONOR;much bigger $COST$\n"
    "ATTACKING_BIGGER_HONOR;bigger $COST$\n"
    "ATTACKING_SMALLER_HONOR;smaller $COST$\n"
    "ATTACKING_MUCH_SMALLER_HONOR;much smaller $COST$\n"
    "WAR_NAME;The $FIRST$ war\n"
    "WAR_EFFECT;war on $WHO$\n"
    "END_WAR_EFFECT;ended: \n";

class WarInteractionTest : public ClanWorldTest {
protected:
    void SetUp() override {
        ClanWorldTest::SetUp();
        gametest::UseEnglishTexts(TEXTS);
        // The tests look both modifiers up by these names: the first is laid on the one attacked,
        // the second on the subjugated side.
        GetOpinionModifierDatabase()->ReadOpinionModifiersFile(
            *TextParser("declared_war = { opinion = -50 months = 60 }\n"
                        "opinion_subjugated = { opinion = -40 months = 120 }\n"));
        RegisterInteractionTypes();
        // Costs and terms of their own, so that each term shows in a sum.
        using namespace NDefines::NDiplomacy;
        // These four and the two for smaller realms are distinct powers of two, so any sum shows
        // which terms went into it: 7 can only be 1, 2 and 4.
        BREAK_TRUCE_HONOR_COST = CFixedPoint(1);
        KILL_HOSTAGE_HONOR_COST = CFixedPoint(2);
        ATTACK_WHEN_OTHER_HAS_HOSTAGE_HONOR_COST = CFixedPoint(4);
        HOSTILE_TROOPS_HONOR_COST = CFixedPoint(8);
        // Negative costs: attacking a bigger realm lowers the price of the declaration.
        ATTACKING_MUCH_BIGGER_HONOR = CFixedPoint(-3);
        ATTACKING_BIGGER_HONOR = CFixedPoint(-1);
        ATTACKING_SMALLER_HONOR = CFixedPoint(16);
        ATTACKING_MUCH_SMALLER_HONOR = CFixedPoint(32);
        SUBJUGATION_HONOR = CFixedPoint(25);
        CONCEDE_DEFEAT_HONOR = CFixedPoint(10);
        // The same figure as the subjugation loss but another role: it is the floor below which
        // that loss may not push anyone. From 60 the full 25 is lost, from 40 only 15.
        NDefines::NCharacter::LOW_HONOR = CFixedPoint(25);
        for (int kind = 0; kind < NDefines::COST_KIND_COUNT; ++kind) {
            // Row 11 holds the declaration's costs. The table is global, so this also clears the
            // base of 5 that one test puts there.
            NDefines::INTERACTION_COSTS[11][kind] = CFixedPoint();
            NDefines::INTERACTION_COSTS[12][kind] = CFixedPoint();
        }
        TwoClans();
        m_lord->SetHonor(CFixedPoint(60));
        m_tak->SetHonor(CFixedPoint(60));
        Refresh({m_lord, m_tak});
    }
    // Read through the leader at each call, so the result stays right in the tests that rebuild
    // the world inside a loop.
    CLandedTitle* OdaClan() const { return m_lord->GetClan(); }
    CLandedTitle* TakedaClan() const { return m_tak->GetClan(); }
    // Makes the relation if there is none yet, so it can be used before the clans have dealt with
    // each other.
    CDiplomaticRelation* Relation() const { return OdaClan()->GetOrCreateRelationWith(TakedaClan()); }
    // The leader holds a county of each of the provinces under his king clan title.
    void Counties(CCharacter* leader, std::initializer_list<int32_t> provinces) {
        // The key comes from the province number alone, so the two leaders must be given different
        // numbers within one test. Callers run Refresh afterwards, before they ask for costs.
        for (int32_t province : provinces)
            Held("c_" + std::to_string(province), 2, leader, leader->GetDynasty()->GetKingClanTitle(),
                 province);
    }
    CFixedPoint Cost(CCharacter* actor, CCharacter* recipient, std::string* text = nullptr) {
        CDeclareWarInteraction war(actor, recipient);
        CFixedPoint value;
        war.CalcHonorCost(value, text);
        return value;
    }
    // Lord's clan declares war on Tak's at once.
    CWar* StartWar() {
        CDeclareWarInteraction declaration(m_lord, m_tak);
        // Resolve carries the declaration out on the spot, with no answer from Tak. The war is
        // then looked up between the two leaders, and tests that use the returned pointer first
        // check it for null.
        CInteractionCommand(declaration.Clone()).Resolve(false);
        return m_lord->GetWarWith(m_tak);
    }
};

// ---- Declare war ----

TEST_F(WarInteractionTest, RealmSizeTermsOfTheHonourCost) {
    const struct {
        const char* label;
        // The braces hold province numbers, not sizes: {2, 3, 4} means three provinces. What
        // counts is how many each side has, so 1 against 3 costs -3, 3 against 2 costs 16 and 1
        // against none costs 32.
        std::initializer_list<int32_t> mine;
        std::initializer_list<int32_t> theirs;
        CFixedPoint cost;
        // Null where no size term applies; the text must then stay empty.
        const char* line;
    } cases[] = {
        {"equal", {1}, {2}, CFixedPoint(), nullptr},
        {"more than twice as big", {1}, {2, 3, 4}, CFixedPoint(-3), "much bigger"},
        // Exactly twice as big is not much bigger, but bigger.
        {"twice as big", {1, 2}, {3, 4, 5}, CFixedPoint(-1), "bigger"},
        {"smaller", {1, 2, 3}, {4, 5}, CFixedPoint(16), "smaller"},
        {"more than four times smaller", {1}, {}, CFixedPoint(32), "much smaller"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The framework builds one fixture per test, so a fresh world for each case has to be made
        // by hand. SetUp runs again on the same object, and the provinces of the case before must
        // be cleared or they would carry over.
        TearDown();
        m_provinces.clear();
        SetUp();
        Counties(m_lord, c.mine);
        Counties(m_tak, c.theirs);
        Refresh({m_lord, m_tak});
        // Guards the setup: a cost means nothing if the provinces did not reach the demesne.
        ASSERT_EQ(m_lord->GetDemesne().CountProvinces(true), static_cast<int32_t>(c.mine.size()));
        std::string text;
        EXPECT_EQ(Cost(m_lord, m_tak, &text), c.cost);
        if (c.line)
            EXPECT_EQ(text,
                      "\n   " + std::string(c.line) + " " + FormatColouredSignedFixed(c.cost, 2, false));
        else
            EXPECT_EQ(text, "");
    }
}

TEST_F(WarInteractionTest, TruceAndHostageTermsAddUpAfterTheBaseCost) {
    NDefines::INTERACTION_COSTS[11][NDefines::COST_HONOR_BASE] = CFixedPoint(5);
    Counties(m_lord, {1});
    Counties(m_tak, {2});
    Refresh({m_lord, m_tak});
    // One province each, so no size term applies and the base stands alone. The later sums
    // therefore grow only by truce and hostages.
    EXPECT_EQ(Cost(m_lord, m_tak), CFixedPoint(5));

    CDate truce = GetWorldDate();
    // Six months ahead, so the truce is in force on the day the cost is asked.
    truce.AddMonths(6);
    Relation()->SetTruceDate(truce);
    // A hostage of Tak's held by Lord's clan, and one of Lord's held by Tak's.
    CCharacter* takSon = Person(11, "1580.1.1", m_tak);
    takSon->SetEmployer(m_tak);
    takSon->SetHost(m_tak);
    // The argument is the clan that holds him. From Lord's side this son is one he would kill by
    // attacking (2), while his own son with Takeda is the one put at risk (4).
    takSon->SetHostage(OdaClan());
    CCharacter* lordSon = Person(2, "1580.1.1", m_lord);
    lordSon->SetEmployer(m_lord);
    lordSon->SetHost(m_lord);
    lordSon->SetHostage(TakedaClan());
    std::string text;
    EXPECT_EQ(Cost(m_lord, m_tak, &text), CFixedPoint(5 + 1 + 2 + 4));
    // The base cost writes its own text first, so the comparison starts at the truce line. From
    // there the order is fixed: truce, kill, held.
    const size_t base = text.find("\n   truce");
    ASSERT_NE(base, std::string::npos) << text;
    EXPECT_EQ(text.substr(base), "\n   truce " + FormatColouredSignedFixed(CFixedPoint(1), 2, false) +
                                     "\n   kill " + FormatColouredSignedFixed(CFixedPoint(2), 2, false) +
                                     "\n   held " + FormatColouredSignedFixed(CFixedPoint(4), 2, false));
    // A dead hostage counts no more.
    lordSon->SetDeathDate(CDate("1599.1.1"));
    // With Lord's son dead the 4 drops out and 12 becomes 8, while the living hostage on the other
    // side still counts.
    EXPECT_EQ(Cost(m_lord, m_tak), CFixedPoint(5 + 1 + 2));
}

TEST_F(WarInteractionTest, DeclarationStartsANamedWarAndTheRecipientResentsIt) {
    CDeclareWarInteraction declaration(m_lord, m_tak);
    EXPECT_TRUE(declaration.IsShown());
    EXPECT_TRUE(declaration.IsPossible());
    // Not within one clan.
    CCharacter* vassal = Vassal(20, m_lord, "c_v");
    Refresh({m_lord});
    EXPECT_FALSE(CDeclareWarInteraction(m_lord, vassal).IsPossibleForClass(false));

    CWar* war = StartWar();
    ASSERT_NE(war, nullptr);
    // Checked before the head is read, since an empty list would have none. The two sides are
    // lists of clan titles, not of characters.
    ASSERT_EQ(war->GetAttackers().GetCount(), 1);
    EXPECT_EQ(war->GetAttackers().GetHead()->GetValue(), OdaClan());
    EXPECT_EQ(war->GetDefenders().GetHead()->GetValue(), TakedaClan());
    EXPECT_EQ(war->GetStartDate(), GetWorldDate());
    EXPECT_EQ(war->GetActionDate(), GetWorldDate());
    EXPECT_FALSE(war->GetName().empty());
    // The direction matters: Tak bears the grudge and Lord is its object.
    EXPECT_TRUE(m_tak->HasOpinionModifier(m_lord, GetOpinionModifierDatabase()->GetModifier("declared_war")));
    // Once the war runs, the attacked side can neither see nor make a declaration of its own
    // against the same enemy.
    EXPECT_FALSE(CDeclareWarInteraction(m_tak, m_lord).IsShown());
    EXPECT_FALSE(CDeclareWarInteraction(m_tak, m_lord).IsPossible());
}

// ---- Peace terms ----

TEST_F(WarInteractionTest, PeaceTermsTextsColoursAndBiases) {
    // Chosen so that both subjugation lines show a loss cut short by the low mark of 25: Tak loses
    // 40 - 25 = 15 and Lord 30 - 25 = 5, not the full 25.
    m_tak->SetHonor(CFixedPoint(40));
    m_lord->SetHonor(CFixedPoint(30));
    const std::string oda = OdaClan()->GetName();
    const std::string takeda = TakedaClan()->GetName();
    const struct {
        int32_t type;
        std::string text;
        // The mark depends on who reads. A demand is G for the actor and R for the recipient, an
        // offer the reverse, and a white peace is Y for both.
        const char* actorColour;
        const char* recipientColour;
        int32_t bias;
    } cases[] = {
        {0, takeda + " serves " + oda + "\n" + m_tak->GetFullName() + " 15.00", "\xA7G", "\xA7R", -30},
        {1, takeda + " yields to " + oda, "\xA7G", "\xA7R", -15},
        {2, oda + " and " + takeda + " part", "\xA7Y", "\xA7Y", 0},
        {3, oda + " yields to " + takeda, "\xA7R", "\xA7G", 15},
        {4, oda + " serves " + takeda + "\n" + m_lord->GetFullName() + " 5.00", "\xA7R", "\xA7G", 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CPeaceOffer offer(m_lord, m_tak, c.type);
        // The bias speaks for the recipient: it rises in even steps from -30 for being asked to
        // submit to 30 for being offered submission, with the white peace at 0 between them.
        EXPECT_EQ(offer.GetAcceptanceBias(), c.bias);
        std::string text;
        // The first flag adds the colours, the second takes the recipient's view. The string is
        // reused across the three calls and each must replace it.
        offer.GetTermsText(text, false, false);
        EXPECT_EQ(text, c.text);
        offer.GetTermsText(text, true, false);
        EXPECT_EQ(text, c.actorColour + c.text + "\xA7!");
        offer.GetTermsText(text, true, true);
        EXPECT_EQ(text, c.recipientColour + c.text + "\xA7!");
    }
}

TEST_F(WarInteractionTest, SubjugationHonourLossStopsAtTheLowMark) {
    // The loss is the smaller of 25 and what lies above the low mark, and never negative. At 60
    // there are 35 to spare, so 25 goes; at 40 only 15; at 10 he is already below the mark and
    // loses nothing, rather than gaining 15.
    const struct {
        int honour;
        int loss;
    } cases[] = {{60, 25}, {40, 15}, {25, 0}, {10, 0}};
    for (const auto& c : cases) {
        m_tak->SetHonor(CFixedPoint(c.honour));
        EXPECT_EQ(GetSubjugationHonorLoss(m_tak), CFixedPoint(c.loss)) << c.honour;
    }
}

TEST_F(WarInteractionTest, PeaceTestNeedsWarLeadersAndNoSplitClanToSubjugate) {
    CCharacter* vassal = Vassal(20, m_lord, "c_v");
    Refresh({m_lord});
    // The same pair passes below, so it is the missing war alone that stops this offer.
    EXPECT_FALSE(COfferPeaceInteraction(m_lord, m_tak).IsPossible());
    StartWar();
    COfferPeaceInteraction peace(m_lord, m_tak);
    EXPECT_TRUE(peace.IsShown());
    EXPECT_TRUE(peace.IsPossible());
    EXPECT_FALSE(COfferPeaceInteraction(vassal, m_tak).IsPossibleForClass(false));

    // Tak's clan splits: he may not be asked to submit, nor may he offer to.
    CCharacter* rebel = Vassal(21, m_tak, "c_r");
    Refresh({m_tak});
    // From here Takeda is split. The table shows that this bars only the terms by which Takeda
    // would be subjugated, whichever side proposes them, and leaves Tak free to receive a
    // submission.
    TakedaClan()->StartCivilWar(rebel);
    const struct {
        CCharacter* actor;
        CCharacter* recipient;
        int32_t type;
        bool possible;
    } cases[] = {
        {m_lord, m_tak, CPeaceOffer::DEMAND_SUBJUGATION, false},
        {m_lord, m_tak, CPeaceOffer::WHITE_PEACE, true},
        {m_lord, m_tak, CPeaceOffer::OFFER_SUBJUGATION, true},
        {m_tak, m_lord, CPeaceOffer::OFFER_SUBJUGATION, false},
        {m_tak, m_lord, CPeaceOffer::DEMAND_SUBJUGATION, true},
        // Across the civil war no peace at all.
        {m_tak, rebel, CPeaceOffer::WHITE_PEACE, false},
    };
    for (const auto& c : cases) {
        COfferPeaceInteraction offer(c.actor, c.recipient);
        // The type sits in the peace offer inside the interaction, and the test of possibility
        // reads it from there, so it must be set before asking.
        offer.GetPeaceOffer().SetType(c.type);
        EXPECT_EQ(offer.IsPossibleForClass(false), c.possible) << c.type;
        std::string lines;
        std::vector<std::string> arguments;
        offer.GetClassRequirementText(lines, true, arguments);
        // Only the first mark follows the outcome. The leaders line holds in each case, even for
        // the rebel, so the refusals here come from the civil war and not from a missing leader.
        EXPECT_EQ(lines, FormatConditionMark(c.possible, "\xA7!") + "no civil\n" +
                             FormatConditionMark(true, "\xA7!") + "leaders\n");
    }
}

// ---- Accepted peace ----

TEST_F(WarInteractionTest, WhitePeaceEndsTheWarAndThoseOfTheRepresentedClans) {
    CCharacter* ally = Person(30, "1550.1.1", nullptr);
    LeadClan(ally, NewDynasty("Hojo"));
    Refresh({ally});
    CWar* war = StartWar();
    ASSERT_NE(war, nullptr);
    // Hojo fights Takeda in a war of its own, and has given Oda its negotiations.
    CDeclareWarInteraction second(ally, m_tak);
    CInteractionCommand(second.Clone()).Resolve(false);
    ASSERT_NE(ally->GetWarWith(m_tak), nullptr);
    // The right is stored on the relation between Oda and Hojo and names its holder. It is what
    // draws Hojo's war into a peace that Hojo takes no part in making.
    OdaClan()->GetOrCreateRelationWith(ally->GetClan())->SetNegotiationRights(OdaClan());

    COfferPeaceInteraction peace(m_lord, m_tak);
    // No type was set, so a new offer starts as a white peace. Its full text has three lines: the
    // coloured terms, the line for peace at once, and the clans the actor speaks for.
    EXPECT_EQ(peace.GetFullText(), "\xA7Y" + OdaClan()->GetName() + " and " + TakedaClan()->GetName() +
                                       " part\xA7!\nnow\nwith " + ally->GetClan()->GetName());
    CTextParameterList parameters;
    peace.OnAccept(parameters);
    // OnAccept also fills this parameter for the messages, with the terms free of colour marks.
    EXPECT_EQ(parameters.Find("TERMS"), OdaClan()->GetName() + " and " + TakedaClan()->GetName() + " part");
    EXPECT_EQ(m_lord->GetWarWith(m_tak), nullptr);
    // Hojo was neither actor nor recipient, yet his separate war with Takeda has ended too.
    EXPECT_EQ(ally->GetWarWith(m_tak), nullptr);
    EXPECT_TRUE(Relation()->HasTruce());
    EXPECT_EQ(m_tak->GetLiege(), m_tak);
}

// ---- The war effects ----

namespace {

// The effect block of the text run on the scope; its tooltip, taken before.
std::string RunEffect(const std::string& text, CEventScope& scope) {
    std::unique_ptr<CEffect> block = CEffect::ReadBlock(*TextParser(text));
    // Must come before Execute: the effect changes the world the tooltip describes, and an ended
    // war would leave no terms to show.
    const std::string tooltip = block->GetTooltip(scope);
    block->Execute(scope);
    return tooltip;
}

// Counts the wars of the whole world, so a second war between the same clans would show, where
// looking one up by its two leaders would still find just one.
int32_t WarCount() { return GetWorldLists()->GetWarList()->GetLiveCount(); }

}  // namespace

// Mended: the effect only showed its line.
TEST_F(WarInteractionTest, TheWarEffectDeclaresRootsWarOnTheScopesCharacterAsADirectDeclaration) {
    CEventScope root;
    root.SetCharacter(m_lord);
    CEventScope scope;
    scope.SetCharacter(m_tak);
    scope.SetRoot(root);
    // The title key changes nothing: ROOT declares on the scope's character.
    EXPECT_EQ(RunEffect("war = e_nowhere", scope), "war on " + m_tak->GetFullName());
    CWar* war = m_lord->GetWarWith(m_tak);
    ASSERT_NE(war, nullptr);
    EXPECT_EQ(war->GetAttackers().GetHead()->GetValue(), OdaClan());
    EXPECT_EQ(war->GetDefenders().GetHead()->GetValue(), TakedaClan());
    EXPECT_TRUE(m_tak->HasOpinionModifier(m_lord, GetOpinionModifierDatabase()->GetModifier("declared_war")));
    EXPECT_EQ(m_lord->GetHonor(), CFixedPoint(60));
    EXPECT_EQ(WarCount(), 1);

    // Declarations that would make no war, or a second one.
    CCharacter* vassal = Vassal(20, m_lord, "c_v");
    Refresh({m_lord});
    CEventScope vassalRoot;
    vassalRoot.SetCharacter(vassal);
    CEventScope nobody;
    struct SCase {
        const char* label;
        CCharacter* recipient;
        // Null stands for Tak as ROOT, which gives the reversed declaration from him against Lord.
        // An empty scope, by contrast, stands for having no declarer.
        const CEventScope* root;
    };
    for (const SCase& c :
         {SCase{"already at war", m_tak, &root}, SCase{"the other way round", m_lord, nullptr},
          SCase{"within one clan", m_lord, &vassalRoot}, SCase{"no declarer", m_tak, &nobody}}) {
        SCOPED_TRACE(c.label);
        CEventScope target;
        target.SetCharacter(c.recipient);
        CEventScope takRoot;
        takRoot.SetCharacter(m_tak);
        target.SetRoot(c.root ? *c.root : takRoot);
        RunEffect("war = root", target);
        // The war from the first half is still running, so one is the right count: a declaration
        // that took effect would make it two.
        EXPECT_EQ(WarCount(), 1);
    }
}

// Mended: the effect read its word and did nothing.
TEST_F(WarInteractionTest, EndWarMakesAWhitePeaceBetweenTheLeadersOfTheScopesWar) {
    CWar* war = StartWar();
    ASSERT_NE(war, nullptr);
    // Kept as a string from before, as the terms are compared after the war has gone.
    const std::string terms = OdaClan()->GetName() + " and " + TakedaClan()->GetName() + " part";
    CEventScope withoutWar;
    withoutWar.SetCharacter(m_tak);
    // A known word but a scope without a war: both tooltip and effect come to nothing.
    EXPECT_EQ(RunEffect("end_war = on_fail", withoutWar), "");
    CEventScope scope;
    scope.SetCharacter(m_tak);
    scope.SetWar(war);
    // A word that is none of the three leaves the outcome none: nothing happens.
    EXPECT_EQ(RunEffect("end_war = maybe", scope), "");
    EXPECT_EQ(m_lord->GetWarWith(m_tak), war);

    // The word only has to be a known one. Even this one ends in a white peace, so the tooltip
    // carries those terms and both leaders remain their own lieges.
    EXPECT_EQ(RunEffect("end_war = on_reverse_demand", scope), "ended: " + terms + "\n");
    EXPECT_EQ(m_lord->GetWarWith(m_tak), nullptr);
    EXPECT_TRUE(Relation()->HasTruce());
    EXPECT_EQ(m_tak->GetLiege(), m_tak);
    EXPECT_EQ(m_lord->GetLiege(), m_lord);
}

TEST_F(WarInteractionTest, ConcededDefeatPaysHonourAndAHostageMadeWhenNoRelativeFits) {
    Counties(m_tak, {2});
    Refresh({m_tak});
    for (int32_t type : {CPeaceOffer::DEMAND_CONCEDE_DEFEAT, CPeaceOffer::OFFER_CONCEDE_DEFEAT}) {
        SCOPED_TRACE(type);
        StartWar();
        // Reset after the declaration, because declaring costs honour itself; in the second round
        // it includes the price of killing the hostage. The sums below then show the concession
        // alone: 60 + 10 and 60 - 10.
        m_lord->SetHonor(CFixedPoint(60));
        m_tak->SetHonor(CFixedPoint(60));
        // Lord demands that Tak yields (type 1), or Tak offers to yield to Lord (type 3).
        const bool demand = type == CPeaceOffer::DEMAND_CONCEDE_DEFEAT;
        // The sides swap with the type, so Tak is the one who yields both times and the same
        // checks fit both rounds.
        COfferPeaceInteraction peace(demand ? m_lord : m_tak, demand ? m_tak : m_lord);
        peace.GetPeaceOffer().SetType(type);
        // Taken after the war has begun. The second declaration costs the earlier hostage his
        // life, and counting sooner would hide the youth made below.
        const size_t before = m_state->GetCharacterManager().GetLivingCharacters().size();
        CTextParameterList parameters;
        peace.OnAccept(parameters);
        EXPECT_EQ(m_lord->GetHonor(), CFixedPoint(70));
        EXPECT_EQ(m_tak->GetHonor(), CFixedPoint(50));
        const CCharacter* hostage = Relation()->GetHostage(OdaClan());
        ASSERT_TRUE(IsValidCharacter(hostage));
        EXPECT_EQ(hostage->GetHostageAt(), OdaClan());
        EXPECT_EQ(hostage->GetDynasty(), m_takeda);
        // Tak's court holds nobody: a youth is made for it (the first one died when the second war began).
        EXPECT_EQ(m_state->GetCharacterManager().GetLivingCharacters().size(), before + 1);
        EXPECT_GE(hostage->GetAge(), 16);
        EXPECT_LE(hostage->GetAge(), 18);
        // Both leave the war, with a truce: the next round needs a new war, past the truce.
        EXPECT_EQ(m_lord->GetWarWith(m_tak), nullptr);
        Relation()->SetTruceDate(CDate());
    }
}

TEST_F(WarInteractionTest, SubjugationMakesTheLoserAVassalWhoResentsTheWinnersFamily) {
    CCharacter* lordChild = Person(2, "1580.1.1", m_lord);
    // The father given to Person is one side of the bond. The child is also entered in the
    // parent's own list, and the same is done for Tak.
    m_lord->AddChild(lordChild);
    CCharacter* takChild = Person(11, "1580.1.1", m_tak);
    m_tak->AddChild(takChild);
    m_tak->SetHonor(CFixedPoint(40));
    StartWar();
    COfferPeaceInteraction peace(m_tak, m_lord);
    peace.GetPeaceOffer().SetType(CPeaceOffer::DEMAND_SUBJUGATION);
    // Oda's demand turned round: Tak demands and Lord submits.
    peace.SetActor(m_lord);
    peace.SetRecipient(m_tak);
    // The peace offer keeps an actor and a recipient of its own, so both setters have to pass the
    // change on to it. After the two calls Lord makes the demand and Tak is the one to submit.
    EXPECT_EQ(peace.GetPeaceOffer().GetActor(), m_lord);
    EXPECT_EQ(peace.GetPeaceOffer().GetRecipient(), m_tak);
    CTextParameterList parameters;
    peace.OnAccept(parameters);
    EXPECT_EQ(m_tak->GetLiege(), m_lord);
    // Tak started at 40 and stops at the low mark, losing 15.
    EXPECT_EQ(m_tak->GetHonor(), CFixedPoint(25));
    EXPECT_EQ(m_lord->GetWarWith(m_tak), nullptr);
    const COpinionModifier* subjugated = GetOpinionModifierDatabase()->GetModifier("opinion_subjugated");
    // The grudge falls on the winner and his child from the loser, but from the loser's child on
    // the winner's child alone. The last check pins that gap down.
    EXPECT_TRUE(m_tak->HasOpinionModifier(m_lord, subjugated));
    EXPECT_TRUE(m_tak->HasOpinionModifier(lordChild, subjugated));
    EXPECT_TRUE(takChild->HasOpinionModifier(lordChild, subjugated));
    EXPECT_FALSE(takChild->HasOpinionModifier(m_lord, subjugated));
}

TEST_F(WarInteractionTest, PeaceAcceptedWithoutAWarResolvesAsARefusal) {
    StartWar();
    CInteractionCommand(COfferPeaceInteraction(m_lord, m_tak).Clone()).Execute();
    ASSERT_EQ(m_tak->GetIncomingActions().size(), 1u);
    // A copy held by the test, since the offer filed with Tak goes away once it has been answered.
    std::unique_ptr<CCharacterInteraction> answer(m_tak->GetIncomingActions()[0]->GetInteraction()->Clone());
    // The war ends some other way before the answer comes.
    CWar* war = m_lord->GetWarWith(m_tak);
    // Taking both clans out of the war ends it without any peace, so the offer still waits with
    // Tak but no longer has a war to settle.
    war->RemoveAttacker(OdaClan());
    war->RemoveDefender(TakedaClan());
    answer->SetAnswer(CCharacterInteraction::ANSWER_ACCEPTED);
    // Emptied so that the messages checked below can only come from the answer.
    m_log.clear();
    // The command takes ownership, hence the release: the pointer must not delete the interaction
    // a second time. Although Tak says yes, the offer is removed and logged as declined.
    CInteractionCommand(answer.release()).Execute();
    EXPECT_TRUE(m_tak->GetIncomingActions().empty());
    EXPECT_TRUE(Logged("OFFER_PEACE_INTERACTION_DECLINE"));
    EXPECT_FALSE(Logged("OFFER_PEACE_INTERACTION_ACCEPT"));
}

// ---- The AI's peace search ----

std::unique_ptr<CCharacterInteraction> g_sent;
// Stands in for the real sending and is registered as a plain function, so it leaves its result in
// a global. It copies the interaction, which belongs to the caller, and returns true to report it
// as sent.
bool RecordSent(const CCharacterInteraction& interaction) {
    g_sent.reset(interaction.Clone());
    return true;
}

// Lord's clan fights Takeda's (for a year, Lord scoring as given) and Hojo's (since today), and Lord
// stands well: he seeks peace with Tak, the only enemy fought long enough, trying the terms from the
// harshest. Tak, beaten and alone, values a white peace at 70, a demanded concession at 25 with 5
// points scored against him (0 without), and a demanded subjugation at 0. A no threshold above 0 (the
// sample world's 1) makes that 0 a no, and the mildest terms Tak would take are offered and accepted;
// with a no threshold of 0 or below, every value is at least a maybe, so the demand of subjugation,
// accepted by no roll, wins the search whatever else Tak would take.
TEST_F(WarInteractionTest, ThePeaceSearchOffersTheHarshestTermsTheEnemyMayAccept) {
    const struct {
        int32_t no;
        int32_t score;
        // Tak's values of a demanded subjugation, a demanded concession and a white peace.
        int32_t values[3];
        int32_t term;
        bool accepted;
    } cases[] = {
        {1, 0, {0, 0, 70}, CPeaceOffer::WHITE_PEACE, true},
        {1, 5, {0, 25, 75}, CPeaceOffer::DEMAND_CONCEDE_DEFEAT, true},
        {0, 0, {0, 0, 70}, CPeaceOffer::DEMAND_SUBJUGATION, false},
        {-10, 5, {0, 25, 75}, CPeaceOffer::DEMAND_SUBJUGATION, false},
    };
    CAIGenerator generator;
    // A fixed seed makes the AI's rolls the same on each run.
    generator.Seed(7);
    SetAIGenerator(&generator);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.no) + " " + std::to_string(c.score));
        TearDown();
        m_provinces.clear();
        SetUp();
        // Set after SetUp has run, so that the case's own thresholds are the ones in force for the
        // search.
        NDefines::NAI::INTERACTION_THRESHOLD_FOR_NO = c.no;
        NDefines::NAI::INTERACTION_THRESHOLD_FOR_YES = 10;
        NDefines::NAI::MINIMUM_WAR_MONTHS = 6;
        CCharacter* hojo = Person(30, "1550.1.1", nullptr);
        LeadClan(hojo, NewDynasty("Hojo"));
        Counties(m_lord, {1, 2});
        Refresh({m_lord, m_tak, hojo});
        CWar* war = StartWar();
        ASSERT_NE(war, nullptr);
        // 400 days is well past the minimum of 6 months set above. Hojo's war starts today and
        // falls short, which leaves Tak as the only enemy to approach.
        war->SetStartDate(CDate(GetWorldDate().GetRaw() - 400 * CDate::HOURS_PER_DAY));
        // Five points for the attackers lift Tak's value of a conceded defeat from 0 to 25 and of
        // a white peace from 70 to 75, while a subjugation stays at 0.
        war->AddAttackerScore(c.score);
        CInteractionCommand(CDeclareWarInteraction(hojo, m_lord).Clone()).Resolve(false);
        ASSERT_EQ(m_lord->GetEnemyTitles().size(), 2u);
        // Lord's realm outweighs his enemies' (no war pressure), and his income exceeds his treasury.
        m_lord->SetRealmStrength(CFixedPoint(100));
        m_lord->SetWealth(CFixedPoint(-10));

        COfferPeaceInteraction terms(m_lord, m_tak);
        // Goes through the two demands and the white peace, types 0 to 2, from the harshest to the
        // mildest. Checking the values first shows whether a wrong choice below comes from the
        // valuation or from the search.
        for (int32_t type = 0; type < 3; ++type) {
            terms.GetPeaceOffer().SetType(type);
            EXPECT_EQ(GetAIAcceptanceValue(m_tak, terms, nullptr), c.values[type]) << type;
        }

        // Dropped before each search, so a leftover from the case before cannot pass for a new
        // offer.
        g_sent.reset();
        CCharacterInteraction::SetSender(&RecordSent);
        CCharacterAI holder(m_lord);
        EXPECT_TRUE(holder.SeekPeace());
        ASSERT_NE(g_sent, nullptr);
        ASSERT_EQ(g_sent->GetRecipient(), m_tak);
        const auto& offer = static_cast<const COfferPeaceInteraction&>(*g_sent);
        EXPECT_EQ(offer.GetPeaceOffer().GetType(), c.term);
        // Starts as the opposite of what is expected, so a call that left it unset would fail the
        // check.
        bool accepted = !c.accepted;
        GetAIInteractionAcceptance(m_tak, offer, &accepted, nullptr);
        EXPECT_EQ(accepted, c.accepted);
    }
    // Sender and generator are global, and the generator is a local of this test, so both are
    // taken back before it goes out of scope. The recorded offer points at characters of this
    // world and is dropped with them.
    CCharacterInteraction::SetSender(nullptr);
    SetAIGenerator(nullptr);
    g_sent.reset();
}

// ---- Save form ----

TEST_F(WarInteractionTest, PeaceOfferRoundTripsAndBadTermsAreLoggedAndNeverPossible) {
    StartWar();
    COfferPeaceInteraction peace(m_lord, m_tak);
    // Type, answer and id are all set by hand, so a field lost in writing or reading shows in the
    // checks below.
    peace.GetPeaceOffer().SetType(CPeaceOffer::OFFER_CONCEDE_DEFEAT);
    peace.SetAnswer(CCharacterInteraction::ANSWER_QUEUED);
    peace.SetInteractionId(9);
    const std::string text = WriteText([&](CWriter& writer) { peace.WriteFields(writer); });
    EXPECT_NE(text.find("peace_offer"), std::string::npos) << text;
    std::unique_ptr<CCharacterInteraction> read(CCharacterInteraction::Create(TOKEN_OFFER_PEACE_INTERACTION));
    ASSERT_NE(read, nullptr);
    TextParser(text)->ReadObject(*read);
    const auto& offer = static_cast<COfferPeaceInteraction&>(*read).GetPeaceOffer();
    EXPECT_EQ(offer.GetType(), CPeaceOffer::OFFER_CONCEDE_DEFEAT);
    EXPECT_EQ(offer.GetActor(), m_lord);
    EXPECT_EQ(offer.GetRecipient(), m_tak);
    EXPECT_EQ(read->GetInteractionId(), 9);
    // Writing what was read must give the same text again, which also covers the fields not
    // checked one by one.
    EXPECT_EQ(WriteText([&](CWriter& writer) { read->WriteFields(writer); }), text);

    // Terms naming other parties than the offer's own are never possible.
    std::string others = text;
    // The 8 is the length of the text replaced. Only the first match changes, so the interaction
    // and its terms no longer agree on who the actor is.
    others.replace(others.find("actor=1\n"), 8, "actor=20\n");
    std::unique_ptr<CCharacterInteraction> forged(
        CCharacterInteraction::Create(TOKEN_OFFER_PEACE_INTERACTION));
    TextParser(others)->ReadObject(*forged);
    EXPECT_FALSE(forged->IsPossible());

    // The values just outside the valid types 0 to 4, one at each end.
    for (int32_t bad : {-1, 5}) {
        SCOPED_TRACE(bad);
        std::string edited = text;
        // Type 3 is the conceded defeat written above, and 6 is the length of the text replaced.
        edited.replace(edited.find("type=3"), 6, "type=" + std::to_string(bad));
        std::unique_ptr<CCharacterInteraction> wrong(
            CCharacterInteraction::Create(TOKEN_OFFER_PEACE_INTERACTION));
        m_log.clear();
        TextParser(edited, "save.kdv")->ReadObject(*wrong);
        EXPECT_TRUE(Logged("none of 0 to 4"));
        EXPECT_FALSE(wrong->IsPossible());
        CTextParameterList parameters;
        // Called without asking IsPossible first: terms of no known type must change nothing, so
        // the war has to be still there afterwards.
        wrong->OnAccept(parameters);
        EXPECT_NE(m_lord->GetWarWith(m_tak), nullptr);
    }
}

}  // namespace
