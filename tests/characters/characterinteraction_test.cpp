// Tests of the common part of every interaction: honour cost by opinion band, the possibility test in
// its order, the requirement lines and the save form.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/script/keywords.h"
#include "source/characters/characterinteraction.h"
#include "source/characters/incomingaction.h"
#include "source/titles/opinionmodifierdatabase.h"
#include "tests/support/englishtexts.h"
#include "tests/support/testinteraction.h"
#include "tests/support/worldfixture.h"

namespace {

using gametest::CTestInteraction;

const int GIFT = TOKEN_SEND_GIFT_INTERACTION;
// The gift's row of the cost table.
const int ROW = 13;

// The tests compare whole lines built from these texts, so a changed word here changes the
// expected strings below. $COST$ and $OPINION$ are filled in by the code under test.
const char* const TEXTS =
    "INTERACTION_REQUIRES_NO_SELF;Not yourself;x\n"
    "INTERACTION_REQUIRES_AT_WAR;At war;x\n"
    "INTERACTION_REQUIRES_MALE;A man;x\n"
    "INTERACTION_REQUIRES_MONEY;$COST$ gold;x\n"
    "INTERACTION_REQUIRES_HONOR;$COST$ honour;x\n"
    "BASE_HONOR_COST;base $COST$;x\n"
    "HONOR_FROM_OPINION;opinion $OPINION$: $COST$;x\n"
    "send_gift_interaction_DESC;A gift;x\n";

// One value inside a band and one on a band's lower edge: 60 lies in 50 to 74 and gives the factor
// 800, and -25 is the lowest opinion that gives 200.
const char* const MODIFIERS =
    "opinion_60 = { opinion = 60 }\n"
    "opinion_minus_25 = { opinion = -25 }\n";

// Two living characters and a gift between them that is possible as it stands, so that a test
// changes only what it is about. The members are public because the captureless functions in the
// case tables reach them through a plain reference to this class, which protected access would
// refuse.
class CharacterInteractionTest : public worldtest::WorldTest {
public:
    void SetUp() override {
        WorldTest::SetUp();
        gametest::UseEnglishTexts(TEXTS);
        GetOpinionModifierDatabase()->ReadOpinionModifiersFile(*TextParser(MODIFIERS));
        // The cost table is shared by the whole test program. The row has to be copied before
        // SetCosts overwrites it, or TearDown would put back the zeros.
        for (int kind = 0; kind < NDefines::COST_KIND_COUNT; ++kind)
            m_row[kind] = NDefines::INTERACTION_COSTS[ROW][kind];
        SetCosts(0, 0, 0);
        m_actor = AddCharacter(1, "Ieyasu");
        m_recipient = AddCharacter(2, "Mitsunari");
        // Honour must be above the cost and not merely equal to it, so even a free gift needs an
        // actor with some honour.
        m_actor->SetHonor(CFixedPoint(5));
    }
    // The cost row and the switch are global and would otherwise carry over into later tests. The
    // switch is cleared here too, in case a test ends while it is on.
    void TearDown() override {
        for (int kind = 0; kind < NDefines::COST_KIND_COUNT; ++kind)
            NDefines::INTERACTION_COSTS[ROW][kind] = m_row[kind];
        SetAllInteractionsPossible(false);
        gametest::DropEnglishTexts();
        WorldTest::TearDown();
    }
    // Static, so the captureless case functions can call it without an object. It writes into the
    // table itself, and interactions built earlier see the new costs, because a cost is looked up
    // when it is asked for; the case loop below builds the gift first and sets the costs
    // afterwards.
    static void SetCosts(CFixedPoint money, CFixedPoint base, CFixedPoint extra) {
        NDefines::INTERACTION_COSTS[ROW][NDefines::COST_MONEY] = money;
        NDefines::INTERACTION_COSTS[ROW][NDefines::COST_HONOR_BASE] = base;
        NDefines::INTERACTION_COSTS[ROW][NDefines::COST_HONOR_EXTRA] = extra;
    }
    // A null argument means the fixture's own character, so a gift without a recipient cannot be
    // had by passing nullptr. Tests pass GetNullCharacter() or call SetRecipient(nullptr) on the
    // finished gift instead.
    std::unique_ptr<CTestInteraction> Gift(CCharacter* actor = nullptr, CCharacter* recipient = nullptr) {
        return std::make_unique<CTestInteraction>(GIFT, actor ? actor : m_actor,
                                                  recipient ? recipient : m_recipient, ROW);
    }

    // The row's costs as they were before the test, kept from SetUp to TearDown.
    CFixedPoint m_row[NDefines::COST_KIND_COUNT];
    CCharacter* m_actor = nullptr;
    CCharacter* m_recipient = nullptr;
};

TEST(InteractionHonorBandTest, TheFactorFollowsTheOpinionBandsWithTheirLowerEdgesIncluded) {
    // Factors are in thousandths: 200 is a fifth of the extra cost and 1000 the whole of it. The
    // cases come in pairs around each edge, such as -26 with 0 and -25 with 200, so an edge moved
    // by one point fails.
    const struct {
        int32_t opinion;
        int32_t factor;
    } cases[] = {{-100, 0}, {-26, 0},  {-25, 200}, {-1, 200}, {0, 400},   {24, 400},
                 {25, 600}, {49, 600}, {50, 800},  {74, 800}, {75, 1000}, {100, 1000}};
    for (const auto& c : cases)
        EXPECT_EQ(CCharacterInteraction::HonorFactorForOpinion(c.opinion), c.factor) << c.opinion;
}

TEST_F(CharacterInteractionTest, HonorCostIsTheBasePlusTheOpinionShareOfTheExtraWithItsBreakdown) {
    // Raw values are thousandths: a base of 1.5 and an extra of 2.345.
    SetCosts(0, CFixedPoint::FromRaw(1500), CFixedPoint::FromRaw(2345));
    m_actor->AddOpinionModifier(m_recipient, "opinion_60");
    // The factor hangs on the actor's opinion of the recipient, not the other way round. If
    // anything else moved it out of the band 50 to 74, the sums below would be wrong, so the test
    // stops here.
    ASSERT_EQ(m_actor->CalcOpinionOf(m_recipient), 60);
    CFixedPoint cost;
    std::string text;
    Gift()->GetHonorCost(cost, &text);
    // 1.5 + 0.8 x 2.345 = 1.5 + 1.876
    EXPECT_EQ(cost.GetRaw(), 3376);
    // The shown number is cut to two decimals and not rounded: 3.376 reads 3.37, and the share of
    // 1.876 below reads 1.87. Position 0 means the total comes before its breakdown.
    EXPECT_EQ(text.find("3.37 honour"), 0u) << text;
    EXPECT_NE(text.find("\n   base "), std::string::npos) << text;
    EXPECT_NE(text.find("\n   opinion "), std::string::npos) << text;
    EXPECT_NE(text.find("1.87"), std::string::npos) << text;

    // An opinion of exactly -25 still takes a fifth of the extra.
    m_actor->RemoveOpinionModifier(m_recipient, "opinion_60");
    // The first modifier had to go before this one, since the opinion must be exactly -25 to stand
    // on the band's edge.
    m_actor->AddOpinionModifier(m_recipient, "opinion_minus_25");
    ASSERT_EQ(m_actor->CalcOpinionOf(m_recipient), -25);
    // The breakdown is optional: with a null text only the cost is worked out.
    Gift()->GetHonorCost(cost, nullptr);
    // 0.2 x 2.345 = 0.469, so the whole cost is 1.969.
    EXPECT_EQ(cost.GetRaw(), 1500 + 469);
}

// Each case breaks one step of the test; the steps before it hold.
TEST_F(CharacterInteractionTest, IsPossibleFailsAtTheFirstBrokenStepInItsOrder) {
    CCharacter* other = AddCharacter(3, "Hideyori");
    // The arrange functions are plain function pointers and cannot capture, so the fixture, the
    // gift and the third character are handed in as arguments.
    const struct {
        const char* what;
        bool possible;
        void (*arrange)(CharacterInteractionTest& test, CTestInteraction& gift, CCharacter* other);
    } cases[] = {
        {"all holds", true, [](CharacterInteractionTest&, CTestInteraction&, CCharacter*) {}},
        {"no recipient", false,
         [](CharacterInteractionTest&, CTestInteraction& gift, CCharacter*) { gift.SetRecipient(nullptr); }},
        {"himself", false,
         [](CharacterInteractionTest& test, CTestInteraction& gift, CCharacter*) {
             gift.SetRecipient(test.m_actor);
         }},
        {"a rebel", false,
         [](CharacterInteractionTest& test, CTestInteraction&, CCharacter*) {
             test.m_recipient->SetRebel(true);
         }},
        {"dead", false,
         [](CharacterInteractionTest& test, CTestInteraction&, CCharacter*) {
             test.m_recipient->SetDeathDate(CDate("1599.1.1"));
         }},
        {"another offer of his waits", false,
         [](CharacterInteractionTest& test, CTestInteraction& gift, CCharacter*) {
             // The list gets a clone because the gift itself belongs to the loop's unique_ptr. The
             // clone has the same actor, and that is what blocks a second offer; the next case
             // shows that another actor's offer does not.
             test.m_recipient->AddIncomingAction(gift.Clone());
         }},
        {"an offer of someone else waits", true,
         [](CharacterInteractionTest& test, CTestInteraction&, CCharacter* other) {
             test.m_recipient->AddIncomingAction(new CTestInteraction(GIFT, other, test.m_recipient));
         }},
        {"the answer to his waiting offer", true,
         [](CharacterInteractionTest& test, CTestInteraction& gift, CCharacter*) {
             test.m_recipient->AddIncomingAction(gift.Clone());
             // The same waiting offer as above, but a gift that carries an answer is no longer a
             // new offer and is not blocked by it.
             gift.SetAnswer(CCharacterInteraction::ANSWER_ACCEPTED);
         }},
        {"not at war", false,
         [](CharacterInteractionTest&, CTestInteraction& gift, CCharacter*) { gift.m_atWar = true; }},
        {"too poor", false,
         [](CharacterInteractionTest& test, CTestInteraction&, CCharacter*) {
             // 9.999 gold against a cost of 10: one thousandth too little already fails.
             SetCosts(CFixedPoint(10), 0, 0);
             test.m_actor->SetWealth(CFixedPoint::FromRaw(9999));
         }},
        {"rich enough", true,
         [](CharacterInteractionTest& test, CTestInteraction&, CCharacter*) {
             SetCosts(CFixedPoint(10), 0, 0);
             // Wealth equal to the cost is enough, unlike honour, where the next case fails on
             // equality.
             test.m_actor->SetWealth(CFixedPoint(10));
         }},
        {"honour equal to the cost", false,
         [](CharacterInteractionTest&, CTestInteraction&, CCharacter*) { SetCosts(0, CFixedPoint(5), 0); }},
        {"no honour at all, nothing to pay", false,
         [](CharacterInteractionTest& test, CTestInteraction&, CCharacter*) { test.m_actor->SetHonor(0); }},
        {"an answer binds no cost", true,
         [](CharacterInteractionTest&, CTestInteraction& gift, CCharacter*) {
             // Both costs are far beyond the actor, whose honour is 5, so the case can pass only
             // if an answered interaction skips the cost test.
             SetCosts(CFixedPoint(100), CFixedPoint(50), 0);
             gift.SetAnswer(CCharacterInteraction::ANSWER_DECLINED);
         }},
        {"auto-accepted binds the cost", false,
         [](CharacterInteractionTest&, CTestInteraction& gift, CCharacter*) {
             SetCosts(0, CFixedPoint(50), 0);
             gift.SetAnswer(CCharacterInteraction::ANSWER_DECLINED);
             // The answer alone would lift the cost, as in the case above. Auto-acceptance brings
             // it back, and 50 honour is more than the actor's 5.
             gift.m_autoAccept = true;
         }},
        {"a woman", false,
         [](CharacterInteractionTest& test, CTestInteraction& gift, CCharacter*) {
             gift.m_male = true;
             test.m_recipient->SetFemale(true);
         }},
        {"the class says no", false,
         [](CharacterInteractionTest&, CTestInteraction& gift, CCharacter*) { gift.m_possible = false; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh gift, so flags and answers set on it need no undoing. Changes to
        // the characters and to the cost table do.
        std::unique_ptr<CTestInteraction> gift = Gift();
        c.arrange(*this, *gift, other);
        EXPECT_EQ(gift->IsPossible(), c.possible);
        // The switch makes everything possible.
        SetAllInteractionsPossible(true);
        // The switch overrides every broken step in the table, a missing or dead recipient
        // included. It must be off again before the next case, which would otherwise pass whatever
        // it broke.
        EXPECT_TRUE(gift->IsPossible());
        SetAllInteractionsPossible(false);
        // Undo what the case changed.
        SetCosts(0, 0, 0);
        // A new case that changes anything else on the characters has to be undone here as well.
        // Wealth is not put back, so a case that depends on it must set it itself.
        m_actor->SetHonor(CFixedPoint(5));
        m_recipient->SetRebel(false);
        m_recipient->SetDeathDate(CDate());
        m_recipient->SetFemale(false);
        // The front is read afresh on each pass because every removal changes the list.
        while (!m_recipient->GetIncomingActions().empty())
            m_recipient->RemoveIncomingAction(*m_recipient->GetIncomingActions().front()->GetInteraction());
    }
}

// The kind's own test is asked first, once: a kind that says no costs no lookup of the parties and no
// opinion for the honour cost. The answer is the same whatever fails first.
TEST_F(CharacterInteractionTest, TheKindsTestComesFirstAndAKindThatSaysNoWeighsNoCost) {
    // The gift counts how often its own test is asked and its honour cost weighed, which shows the
    // order of steps that the result alone cannot show.
    const struct {
        const char* what;
        bool possible;
        bool honorWeighed;
        void (*arrange)(CharacterInteractionTest& test, CTestInteraction& gift);
    } cases[] = {
        {"all holds", true, true, [](CharacterInteractionTest&, CTestInteraction&) {}},
        {"no recipient", false, false,
         [](CharacterInteractionTest&, CTestInteraction& gift) { gift.SetRecipient(nullptr); }},
        {"a dead recipient", false, false,
         [](CharacterInteractionTest& test, CTestInteraction&) {
             test.m_recipient->SetDeathDate(CDate("1599.1.1"));
         }},
        {"not at war", false, false,
         [](CharacterInteractionTest&, CTestInteraction& gift) { gift.m_atWar = true; }},
        {"the kind says no", false, false,
         [](CharacterInteractionTest&, CTestInteraction& gift) { gift.m_possible = false; }},
        {"the kind says no and the honour is short", false, false,
         [](CharacterInteractionTest& test, CTestInteraction& gift) {
             // Two steps fail at once. That the honour is never weighed shows that the kind's
             // refusal ended the test first.
             gift.m_possible = false;
             test.m_actor->SetHonor(0);
         }},
        {"the honour is short", false, true,
         [](CharacterInteractionTest& test, CTestInteraction&) { test.m_actor->SetHonor(0); }},
        {"a woman, after the costs", false, true,
         [](CharacterInteractionTest& test, CTestInteraction& gift) {
             // The honour is weighed although the gift fails, so the check for a man comes after
             // the costs.
             gift.m_male = true;
             test.m_recipient->SetFemale(true);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CTestInteraction> gift = Gift();
        c.arrange(*this, *gift);
        EXPECT_EQ(gift->IsPossible(), c.possible);
        // This holds for the case without a recipient too, so a kind's own test runs before the
        // parties are checked and has to cope with a missing one.
        EXPECT_EQ(gift->m_classAsked, 1);
        EXPECT_EQ(gift->m_honorWeighed > 0, c.honorWeighed);
        m_actor->SetHonor(CFixedPoint(5));
        m_recipient->SetDeathDate(CDate());
        m_recipient->SetFemale(false);
    }
    // The requirement lines do not follow the test's order: a kind that says no changes none of them.
    std::unique_ptr<CTestInteraction> gift = Gift();
    gift->m_atWar = true;
    // A cost of 5 against an honour of 5 gives a failed honour line next to the failed war line.
    SetCosts(0, CFixedPoint(5), 0);
    std::string kindSaysYes;
    std::string kindSaysNo;
    std::string description;
    gift->GetRequirementTexts(kindSaysYes, true, description);
    gift->m_possible = false;
    gift->GetRequirementTexts(kindSaysNo, true, description);
    EXPECT_EQ(kindSaysNo, kindSaysYes);
    // X marks a failed condition. The opinion line is absent from the breakdown because the extra
    // cost is 0. A hex escape in C++ takes in every hex digit after it, so a letter from A to F
    // straight after \xA7 would need a split string.
    EXPECT_EQ(kindSaysNo, "(\xA7RX\xA7!) At war\n(\xA7RX\xA7!) 5.00 honour\n   base \xA7R5.00\xA7!");
}

TEST_F(CharacterInteractionTest, RequirementLinesMarkEachConditionAsTheTestJudgesIt) {
    std::string lines;
    std::string description;
    // Actor and recipient are the same person, which breaks the self condition alone.
    Gift(m_actor, m_actor)->GetRequirementTexts(lines, true, description);
    // Only the self line, failed (honour 5 is above the cost 0, which shows no line).
    EXPECT_EQ(lines, "(\xA7RX\xA7!) Not yourself");

    std::unique_ptr<CTestInteraction> gift = Gift();
    gift->m_atWar = true;
    gift->m_male = true;
    SetCosts(CFixedPoint(3), CFixedPoint(5), 0);
    // Wealth and honour both equal their costs, 3 and 5, yet the gold line passes and the honour
    // line fails.
    m_actor->SetWealth(CFixedPoint(3));
    gift->GetRequirementTexts(lines, true, description);
    // An honour equal to the cost fails the test, and so its line shows the failed mark.
    EXPECT_FALSE(gift->IsPossible());
    // The lines run war, man, gold, honour, while the test itself checks for a man only after the
    // costs.
    EXPECT_EQ(lines,
              "(\xA7RX\xA7!) At war\n(\xA7G*\xA7!) A man\n(\xA7G*\xA7!) 3.00 gold\n(\xA7RX\xA7!) 5.00 honour"
              "\n   base \xA7R5.00\xA7!");
    EXPECT_EQ(description, "A gift");

    // A missing party gives no lines.
    Gift(m_actor, GetNullCharacter())->GetRequirementTexts(lines, true, description);
    // The string still held the lines of the gift before, so the call replaces its content and
    // does not append to it.
    EXPECT_EQ(lines, "");
}

TEST_F(CharacterInteractionTest, TheSaveFormHoldsStatePartiesAndNumberAndCopiesLoseTheWindowFlag) {
    std::unique_ptr<CTestInteraction> gift = Gift();
    // The queued state is saved as type=1, the value looked for below.
    gift->SetAnswer(CCharacterInteraction::ANSWER_QUEUED);
    gift->SetInteractionId(17);
    gift->SetWindow(true);
    const std::string text = WriteText([&gift](CWriter& writer) { writer.WriteObject(GIFT, *gift); });
    EXPECT_NE(text.find("type=1"), std::string::npos) << text;
    EXPECT_NE(text.find("interaction_id=17"), std::string::npos) << text;
    // The order in the save is fixed: state, actor, recipient, number.
    EXPECT_LT(text.find("type=1"), text.find("actor="));
    EXPECT_LT(text.find("recipient="), text.find("interaction_id="));

    CTestInteraction read(GIFT);
    std::unique_ptr<CParser> parser = TextParser(text);
    // The parser has to stand on the object's key before ReadObject can read what follows it.
    ASSERT_TRUE(parser->Next());
    parser->ReadObject(read);
    EXPECT_EQ(read.GetAnswer(), CCharacterInteraction::ANSWER_QUEUED);
    EXPECT_EQ(read.GetInteractionId(), 17);
    EXPECT_EQ(read.GetActor(), m_actor);
    EXPECT_EQ(read.GetRecipient(), m_recipient);
    EXPECT_TRUE(read.IsSameOffer(*gift));
    EXPECT_TRUE(read.IsSameKind(*gift));
    // The flag was set on the gift before saving, so it is not part of the save form; the clone
    // below drops it as well.
    EXPECT_FALSE(read.HasWindow());
    std::unique_ptr<CCharacterInteraction> copy(gift->Clone());
    EXPECT_FALSE(copy->HasWindow());
    EXPECT_TRUE(copy->IsSameOffer(*gift));
}

TEST_F(CharacterInteractionTest, AStateOutsideItsFourValuesIsLoggedAndSkipped) {
    CTestInteraction read(GIFT);
    // A state is set before reading, so the check below can tell a skipped value from one that was
    // taken over.
    read.SetAnswer(CCharacterInteraction::ANSWER_QUEUED);
    // The number comes after the bad state, so reading it as 3 shows that the rest of the object
    // is still read.
    std::unique_ptr<CParser> parser = TextParser("gift={ type=7 interaction_id=3 }");
    ASSERT_TRUE(parser->Next());
    parser->ReadObject(read);
    EXPECT_EQ(read.GetAnswer(), CCharacterInteraction::ANSWER_QUEUED);
    EXPECT_EQ(read.GetInteractionId(), 3);
    EXPECT_TRUE(Logged("Interaction state 7 is none of 0 to 3, skipped, in file"));
}

}  // namespace
