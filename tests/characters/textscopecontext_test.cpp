// Tests of the bracketed expressions: a table of expressions against a small world of one house, the
// title lists and ranks, the unknown names and stray brackets, and the relation lines and name lists.
#include "source/characters/textscopecontext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/session/messagehandler.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/character.h"
#include "source/characters/charactertext.h"
#include "source/characters/demesne.h"
#include "source/military/diplomaticrelation.h"
#include "source/military/war.h"
#include "source/titles/dynasty.h"
#include "source/titles/landedtitle.h"
#include "tests/characters/housetest.h"
#include "tests/support/testinteraction.h"

namespace {

// Expands bracketed expressions against a small family and compares the results with names taken
// from the same objects. These lines, each a key, its text and a closing x, are handed to the
// fixture's base and give the short texts that the expected strings are built from. A test binds a
// character, an interaction, a title or the global scope to a context, then substitutes text that
// walks from there. Later tests cover tooltips, messages, title lists and relation lines. The
// message expander and the arms slot source are shared hooks, so the tests that set them also
// clear them.
const char* const TEXTS =
    "EV_HE;he;x\n"
    "EV_SHE;she;x\n"
    "EV_HIS;his;x\n"
    "EV_HER;her;x\n"
    "AND;and ;x\n"
    "LIEGE_NAME;liege $LIEGE$;x\n"
    "LIST_TITLES;$COUNT$: $TITLES$;x\n"
    "AND_MORE; +$COUNT$;x\n"
    "HAS_NO_TITLES;none;x\n"
    "CLAN_LEADER_OF;leads $CLAN$;x\n"
    "NOT_CLAN_LEADER;leads none;x\n"
    "CLAN_LEADER;clan leader;x\n"
    "DAIMYO;daimyo;x\n"
    "KOKUJIN;kokujin;x\n"
    "NOT_LANDED;landless;x\n"
    "ATWARWITH;war: $LIST$;x\n"
    "ATCIVILWARWITH;civil war: $LIST$;x\n"
    "TRUCE_WITH;truce $WHO$ $DATE$;x\n"
    "HAS_HOSTAGE;holds from $CLAN$;x\n"
    "GIVEN_HOSTAGE;gave to $CLAN$;x\n"
    "CHIEF_NEGOTIATOR;we negotiate: $LIST$;x\n"
    "OTHER_CHIEF_NEGOTIATOR;they negotiate: $LIST$;x\n"
    "emperor;Tenno;x\n"
    "emperor_foa;Heika;x\n"
    "count_deed;Deed to;x\n"
    "GREET_TITLE;greeting;x\n"
    "GREET_OFFER;[Actor.GetName] greets [GetOfferDesc] again;x\n"
    "GREETING_LOG;[GetName] greets $WHO$ on [Global.GetDate];x\n"
    "THE_FATHER;[Father.GetName];x\n";

// Keeps a chain of three generations: the son's father is character 2 and his father is character
// 1, who has no father himself. The wife is linked only as the son's mother. The tests add titles,
// clans and employers as they need them.
class TextScopeContextTest : public HouseTest {
protected:
    TextScopeContextTest() : HouseTest(TEXTS) {}

    void SetUp() override {
        HouseTest::SetUp();
        m_grandfather = Person(1, "Nobuhide", false);
        m_father = Person(2, "Nobunaga", false);
        m_father->SetFather(m_grandfather);
        m_son = Person(3, "Nobutada", false);
        m_son->SetFather(m_father);
        m_wife = Person(4, "Kicho", true);
        m_son->SetMother(m_wife);
    }

    // Uses a fresh context for each call, so no binding is carried from one expansion to the next.
    std::string Expand(const CCharacter* character, const std::string& text) {
        CTextScopeContext context;
        context.SetCharacterScope(character);
        return context.Substitute(text);
    }

    CCharacter* m_grandfather = nullptr;
    CCharacter* m_father = nullptr;
    CCharacter* m_son = nullptr;
    CCharacter* m_wife = nullptr;
};

TEST_F(TextScopeContextTest, ExpressionsWalkFromTheBoundCharacter) {
    // The names are read from the characters, so the expectations hold whatever form the full name
    // takes.
    const std::string son = m_son->GetFullName();
    const std::string father = m_father->GetFullName();
    const std::string grandfather = m_grandfather->GetFullName();
    struct SCase {
        std::string text;
        std::string expected;
    };
    const SCase cases[] = {
        {"[GetName] rides", son + " rides"},
        {"[Father.Father.GetName]", grandfather},
        // Every expression starts from the bound character, whatever the one before it walked to.
        {"[Father.GetName] and [GetName]", father + " and " + son},
        {"[Mother.HeShe] [Mother.HisHer] [HeShe] [HisHer]", "she her he his"},
        {"[GetID]", "3"},
        {"[GetClan]", "Oda"},
        {"[Global.GetDate]", "1600.1.1"},
        {"[]", ""},
        {"a ] b", "a ] b"},
        {"", ""},
        // A step from an empty slot stays where it is; a value over an empty slot writes NULL.
        {"[Father.Father.Father.GetName]", GetNullCharacter()->GetFullName()},
    };
    // In the last case the son's first two steps reach the father and the grandfather. The third
    // finds no father, and the name written is that of the null character. An empty pair of
    // brackets vanishes, while a closing bracket without an opening one is plain text.
    for (const SCase& c : cases) EXPECT_EQ(Expand(m_son, c.text), c.expected) << c.text;
}

TEST_F(TextScopeContextTest, UnknownNamesAndStrayBracketsStayVisibleAndTheScopeIsKept) {
    CTextScopeContext context;
    context.SetCharacterScope(m_son);
    // A step alone yields another scope and no text, so the expression stays as it was written.
    EXPECT_EQ(context.Substitute("x [Father] y"), "x [Father] y");
    EXPECT_EQ(context.Substitute("[Uncle.GetName]!"), "[Uncle.GetName]!");
    // The missing closing bracket affects only the last expression; the complete one before it is
    // still expanded.
    EXPECT_EQ(context.Substitute("[GetName] [Father.GetName"), m_son->GetFullName() + " [Father.GetName");
    // The walks above, including the failed ones, must leave the context bound to the son, or the
    // next text would start from the wrong character.
    EXPECT_EQ(context.GetScope().GetKind(), CTextScope::CHARACTER);
    EXPECT_EQ(context.GetScope().GetObject(), m_son);

    CTextScopeContext empty;
    empty.SetCharacterScope(nullptr);
    // A null character bound directly writes NULL, unlike a walk to a missing father, which gives
    // the null character's name.
    EXPECT_EQ(empty.Substitute("[GetName]"), "NULL");
    // The global scope answers without an object; a copy keeps the binding.
    CTextScopeContext global;
    global.SetGlobalScope();
    CTextScopeContext copy = global;
    // The global scope is already bound, so the date needs no step in front of it.
    EXPECT_EQ(copy.Substitute("[GetDate]"), "1600.1.1");
}

TEST_F(TextScopeContextTest, InteractionsNameTheirPartiesTitleCostsAndOffer) {
    gametest::CTestInteraction offer(TOKEN_ACTION, m_son, m_father);
    // The name is the stem of the text keys: GREET_TITLE answers GetName and GREET_OFFER answers
    // GetOfferDesc.
    offer.m_name = "GREET";
    CTextScopeContext context;
    context.SetActionScope(&offer);
    struct SCase {
        std::string text;
        std::string expected;
    };
    const SCase cases[] = {
        {"[Actor.GetName] asks [Recipient.Father.GetName]: [GetName]",
         m_son->GetFullName() + " asks " + m_grandfather->GetFullName() + ": greeting"},
        // The kind names no further character and no title here.
        {"[ThirdPartyCharacter.GetName]", GetNullCharacter()->GetFullName()},
        {"[ThirdPartyTitle.GetName]", "greeting"},
        {"[HonorCost]/[MoneyCost]", "0/0"},
        // The offer text expands with the interaction bound; naming itself, it stops at one level.
        {"<[GetOfferDesc]>", "<" + m_son->GetFullName() + " greets  again>"},
    };
    // Without a third title the step stays on the interaction, so GetName gives its own name,
    // "greeting". A missing third character gives the null character instead. The offer text
    // contains its own expression; the inner one comes out empty, which leaves two spaces before
    // "again".
    for (const SCase& c : cases) EXPECT_EQ(context.Substitute(c.text), c.expected) << c.text;
    EXPECT_EQ(context.GetScope().GetKind(), CTextScope::ACTION);
}

TEST_F(TextScopeContextTest, ALandedTitleGivesItsDeed) {
    CLandedTitle* county = GetTitleDatabase()->CreateLandedTitle("c_kiyosu", 2);
    county->AssignHolder(m_father);
    CTextScopeContext context;
    context.SetLandedTitleScope(county);
    // The text of count_deed has no space at its end, so the space before the title's name comes
    // from the expansion.
    EXPECT_EQ(context.Substitute("[GetDeedName]"), "Deed to " + county->GetLocalizedName());
}

TEST_F(TextScopeContextTest, TooltipsAndMessagesExpandTheirBrackets) {
    // A tooltip carries a copy of its producer's context; one with none bound reads the global scope.
    CTooltip tooltip;
    tooltip.GetTitle() = "[GetName]";
    tooltip.GetText() = "[Father.GetName] on [Global.GetDate]";
    CTextScopeContext context;
    context.SetCharacterScope(m_son);
    SetTooltipTextScope(tooltip, context);
    // Binding the wife after the context was handed over must not reach the tooltip, whose texts
    // still start from the son.
    context.SetCharacterScope(m_wife);
    const CTooltip copy = tooltip;
    std::string title;
    std::string text;
    ExpandTooltipTexts(copy, title, text);
    EXPECT_EQ(title, m_son->GetFullName());
    EXPECT_EQ(text, m_father->GetFullName() + " on 1600.1.1");
    // The reset also drops the bound context, so the next text finds the date without a step to
    // the global scope.
    tooltip.Reset();
    tooltip.GetText() = "[GetDate]";
    ExpandTooltipTexts(tooltip, title, text);
    EXPECT_EQ(text, "1600.1.1");

    // A message names its first subject.
    CMessageHandler* handler = CMessageHandler::GetInstance();
    const CMessageType* type = handler->AddMessageType("GREETING");
    CTextParameterList parameters;
    // A key given again takes the later value, whose own localised text may name characters too.
    parameters.Append("WHO", "nobody");
    parameters.Append("WHO", "THE_FATHER");
    SetMessageTextExpander(&ExpandMessageText);
    // The son's id makes him the first subject. WHO resolves to the text THE_FATHER, whose own
    // brackets are then walked from the son and give his father's name.
    const CMessageValue message(type, parameters, m_son->GetId(), 0, CId(), CId());
    EXPECT_EQ(message.GetLogText(),
              " " + m_son->GetFullName() + " greets " + m_father->GetFullName() + " on 1600.1.1");
    // The same message now shows its brackets unexpanded, so the log text is made anew at each
    // call and not kept from the first. The parameter WHO is still filled in without the expander.
    SetMessageTextExpander(nullptr);
    EXPECT_EQ(message.GetLogText(), " [GetName] greets [Father.GetName] on [Global.GetDate]");
    CMessageHandler::DestroyInstance();
}

TEST_F(TextScopeContextTest, TitleListsAndRanks) {
    EXPECT_EQ(Expand(m_father, "[GetDaimyoTitles]|[GetHighestTitle]|[GetClanLeaderTitles]"),
              "none|landless|leads none");
    CLandedTitle* manor = GetTitleDatabase()->CreateLandedTitle("k_manor", 2);
    manor->AssignHolder(m_father);
    // The title gets its holder and is also entered in the holder's demesne; the ranks and lists
    // below are read after both steps.
    m_father->GetDemesne().AddTitle(manor);
    EXPECT_EQ(Expand(m_father, "[GetHighestTitle]"), "kokujin");
    // The loop makes three titles more than the 100 that a list names.
    for (int32_t i = 0; i < 103; ++i) {
        CLandedTitle* title = GetTitleDatabase()->CreateLandedTitle("d_" + std::to_string(i), 3);
        title->AssignHolder(m_father);
        m_father->GetDemesne().AddTitle(title);
    }
    const std::string list = Expand(m_father, "[GetDaimyoTitles]");
    // The count at the front covers all 103 titles, the names stop after d_99, and the remaining
    // three appear as " +3". That makes d_100 the first name that must be absent.
    EXPECT_EQ(list.substr(0, 5), "103: ");
    EXPECT_EQ(list.substr(list.size() - 3), " +3");
    EXPECT_EQ(list.find("d_100"), std::string::npos);
    // The 103 new titles lift the rank from kokujin to daimyo. The manor is not counted among them
    // and stands alone in the other list.
    EXPECT_EQ(Expand(m_father, "[GetHighestTitle]|[GetHatamotoTitles]"),
              "daimyo|1: \xA7Y" + manor->GetLocalizedName());
    AddClan("e_oda", m_father);
    // Leading a clan outranks the daimyo titles, which the father still holds.
    EXPECT_EQ(Expand(m_father, "[GetHighestTitle]"), "clan leader");
    EXPECT_EQ(Expand(m_father, "[GetClanLeaderTitles]"), "leads " + m_father->GetClan()->GetLocalizedName());
}

TEST_F(TextScopeContextTest, NameListsJoinWithCommasAndAndAndCarryTheArmsSlot) {
    CLandedTitle* a = AddClan("e_a", m_father);
    CLandedTitle* b = AddClan("e_b", m_grandfather);
    CLandedTitle* c = AddClan("e_c", m_son);
    // The source answers 7 for whichever dynasty it is asked about. The lists write it with three
    // digits, as @007, followed by a space that stays even before a comma and at the end of the
    // list.
    SetArmsSlotSource([](const CDynasty*) { return 7; });
    EXPECT_EQ(FormatTitleList({a}), a->GetName() + " @007 ");
    EXPECT_EQ(FormatTitleList({a, b}), a->GetName() + " @007  and " + b->GetName() + " @007 ");
    EXPECT_EQ(FormatTitleList({a, b, c}),
              a->GetName() + " @007 , " + b->GetName() + " @007  and " + c->GetName() + " @007 ");
    SetArmsSlotSource(nullptr);
    // This list carries bare clan names. A title list without a source would still show a slot,
    // @000, as the relation lines do.
    EXPECT_EQ(FormatCharacterRealmList({m_father, m_son}), a->GetName() + " and " + c->GetName());
    m_wife->SetEmployer(m_father);
    // The wife leads no clan, so the clan of her employer stands for her.
    EXPECT_EQ(FormatCharacterRealmList({m_wife}), a->GetName());
}

TEST_F(TextScopeContextTest, RelationLinesShowWarsTrucesHostagesAndNegotiators) {
    std::vector<std::string> lines;
    std::vector<int32_t> titles;
    CLandedTitle* small = AddClan("d_small", m_son, 4);
    (void)small;
    // A clan without war, truce, hostage or negotiation rights yields no lines at all.
    m_son->GetRelationLines(lines, titles);
    EXPECT_TRUE(lines.empty());

    CLandedTitle* own = AddClan("e_own", m_father);
    CLandedTitle* foe = AddClan("e_foe", m_grandfather);
    CCharacter* third = Person(5, "Third", false);
    CLandedTitle* friendClan = AddClan("e_friend", third);
    CWar war;
    war.AddAttacker(foe, false);
    war.AddDefender(own, false);
    war.LinkRelations();
    CDiplomaticRelation* truce = own->GetOrCreateRelationWith(friendClan);
    truce->SetTruceDate(CDate("1601.2.3"));
    // The last argument is the side that holds the hostage. Here the father's clan holds one from
    // its friend, which gives the "holds from" line; the next call swaps the sides and gives "gave
    // to".
    truce->SetHostage(Person(6, "Held", false), CDate("1605.1.1"), own);
    truce->SetHostage(Person(7, "Given", false), CDate("1606.1.1"), friendClan);
    truce->SetNegotiationRights(own);
    m_father->GetRelationLines(lines, titles);
    // One relation may give several lines: the war makes the first, and the truce, the two
    // hostages and the negotiation rights with the friendly clan make the other four, in this
    // order.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "war: " + foe->GetName() + " @000 ");
    // The two vectors run side by side: the index at a position belongs to the clan named in the
    // line at that position.
    EXPECT_EQ(titles[0], foe->GetIndex());
    EXPECT_EQ(lines[1], "truce " + friendClan->GetName() + " 1601.2.3");
    EXPECT_EQ(lines[2], "holds from " + friendClan->GetName());
    EXPECT_EQ(lines[3], "gave to " + friendClan->GetName());
    EXPECT_EQ(lines[4], "we negotiate: " + friendClan->GetName() + " @000 ");
    EXPECT_EQ(titles[4], friendClan->GetIndex());

    // The attacker's side sees the defenders.
    lines.clear();
    // Both vectors are emptied together, because their positions have to keep matching.
    titles.clear();
    m_grandfather->GetRelationLines(lines, titles);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "war: " + own->GetName() + " @000 ");
}

TEST_F(TextScopeContextTest, MessageKeysNameTheRulerAndTheCharacter) {
    CLandedTitle* clan = AddClan("e_oda", m_father);
    m_wife->SetEmployer(m_father);
    CTextParameterList parameters;
    // The wife has no clan of her own, so the ruler's name and the country come from her employer,
    // and only NAME is hers.
    m_wife->FillTextScope(parameters);
    ASSERT_EQ(parameters.GetCount(), 5);
    EXPECT_EQ(parameters.Find("MONARCHNAME"), m_father->GetFullName());
    EXPECT_EQ(parameters.Find("COUNTRY"), clan->GetName());
    // The clan's texts differ by key: MONARCHTITLE takes the emperor_foa text and RULERTITLE the
    // plain emperor text.
    EXPECT_EQ(parameters.Find("MONARCHTITLE"), "Heika");
    EXPECT_EQ(parameters.Find("RULERTITLE"), "Tenno");
    EXPECT_EQ(parameters.Find("NAME"), m_wife->GetFullName());
}

}  // namespace
