// Tests of the attributes: their save block, the growth step and the effective value's bounds.
#include <vector>

#include <gtest/gtest.h>

#include "source/characters/charactermanager.h"
#include "source/world/worldcontext.h"
#include "tests/support/worldfixture.h"

namespace {

using AttributesTest = worldtest::WorldTest;

TEST_F(AttributesTest, TheBlockReadsBackAndDropsFertilityAndHealth) {
    CAttributes attributes;
    attributes.SetBase(CAttributes::DIPLOMACY, 4);
    attributes.SetBase(CAttributes::MARTIAL, -1);
    attributes.SetBase(CAttributes::INTRIGUE, 9);
    const std::string text = WriteText([&attributes](CWriter& writer) { attributes.WriteFields(writer); });
    // Martial first, then diplomacy and intrigue.
    EXPECT_EQ(text, "martial=-1\ndiplomacy=4\nintrigue=9\n");
    CAttributes read;
    std::unique_ptr<CParser> parser = TextParser(text + "fertility=7\nhealth=3\n");
    parser->ReadObject(read);
    for (int32_t a = 0; a < CAttributes::COUNT; ++a) EXPECT_EQ(read.GetBase(a), attributes.GetBase(a)) << a;
    EXPECT_TRUE(TextsOfCategory(m_log, LOGCAT_ERROR).empty());
    // An unknown key is reported; the rest stays.
    std::unique_ptr<CParser> bad = TextParser("stewardship=5\n");
    bad->ReadObject(read);
    EXPECT_EQ(read.GetBase(CAttributes::INTRIGUE), 9);
    bool reported = false;
    for (const SLogLine& line : m_log)
        reported = reported || line.m_text.find("stewardship") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(AttributesTest, KindsMapToTheirModifierTypes) {
    EXPECT_EQ(AttributeKindToIndex(CAttributes::DIPLOMACY), MODIFIER_DIPLOMACY);
    EXPECT_EQ(AttributeKindToIndex(CAttributes::MARTIAL), MODIFIER_MARTIAL);
    EXPECT_EQ(AttributeKindToIndex(CAttributes::INTRIGUE), MODIFIER_INTRIGUE);
    EXPECT_EQ(AttributeKindToIndex(7), MODIFIER_INTRIGUE);
}

TEST_F(AttributesTest, GrowthChoosesByWeightAndPassesTheCapOn) {
    struct Case {
        int32_t snapshot[3];  // diplomacy, martial, intrigue of the weight source
        int32_t start[3];
        int32_t attributeDraw;
        int32_t amountDraw;
        int32_t expected[3];
    };
    const Case cases[] = {
        // Equal weights 2, 2, 2: 5 - 2 - 2 - 2 < 0 at intrigue; 19 mod 10 = 9 gives 2.
        {{0, 0, 0}, {1, 1, 1}, 5, 19, {1, 1, 3}},
        // 9 stays above 0 after three subtractions: martial.
        {{0, 0, 0}, {1, 1, 1}, 9, 5, {1, 2, 1}},
        // 0 reaches 0 at once: diplomacy.
        {{0, 0, 0}, {1, 1, 1}, 10, 2, {2, 1, 1}},
        // Amount 10 and 21 give nothing, nor does 1; a negative draw keeps its sign (-3).
        {{0, 0, 0}, {1, 1, 1}, 0, 10, {1, 1, 1}},
        {{0, 0, 0}, {1, 1, 1}, 0, 21, {1, 1, 1}},
        {{0, 0, 0}, {1, 1, 1}, 0, -3, {1, 1, 1}},
        // A heavy diplomacy weight (8): 7 is used up there.
        {{3, 0, 0}, {1, 1, 1}, 7, 2, {2, 1, 1}},
        // Diplomacy at the cap passes to intrigue, then martial.
        {{0, 0, 0}, {9, 1, 1}, 0, 2, {9, 1, 2}},
        {{0, 0, 0}, {9, 1, 9}, 0, 2, {9, 2, 9}},
        // Martial at the cap passes to intrigue, then diplomacy; intrigue to martial, then diplomacy.
        {{0, 0, 0}, {1, 12, 1}, 9, 2, {1, 12, 2}},
        {{0, 0, 0}, {1, 9, 9}, 5, 2, {2, 9, 9}},
        // The cap is tested before the increase: 8 plus 2 gives 10; all at the cap: nothing.
        {{0, 0, 0}, {1, 8, 1}, 9, 9, {1, 10, 1}},
        {{0, 0, 0}, {9, 9, 9}, 5, 9, {9, 9, 9}},
    };
    for (const Case& c : cases) {
        CCharacter character;
        for (int32_t a = 0; a < 3; ++a) {
            character.SetAttribute(a, c.start[a]);
            character.SetMorningAttribute(a, c.snapshot[a]);
        }
        character.GrowAttribute(c.attributeDraw, c.amountDraw);
        for (int32_t a = 0; a < 3; ++a)
            EXPECT_EQ(character.GetAttributes().GetBase(a), c.expected[a])
                << "draws " << c.attributeDraw << " " << c.amountDraw << " attribute " << a;
    }
}

TEST_F(AttributesTest, AChildGrowsByHisFathersSnapshot) {
    CCharacter* father = AddCharacter(1, "Nobuhide");
    CCharacter* son = AddCharacter(2, "Nobunaga");
    son->SetFather(father);
    son->SetBirthDate(CDate("1595.1.1"));
    son->UpdateAge();
    // The father's snapshot weighs diplomacy 2, martial 20, intrigue 2: draw 5 falls on martial.
    father->SetMorningAttribute(CAttributes::MARTIAL, 9);
    for (int32_t a = 0; a < 3; ++a) son->SetAttribute(a, 0);
    son->GrowAttribute(5, 2);
    EXPECT_EQ(son->GetAttributes().GetBase(CAttributes::MARTIAL), 1);
    // Grown up, he weighs by his own (equal) snapshot: 5 falls on intrigue.
    son->SetBirthDate(CDate("1570.1.1"));
    son->UpdateAge();
    son->GrowAttribute(5, 2);
    EXPECT_EQ(son->GetAttributes().GetBase(CAttributes::INTRIGUE), 1);
}

// The morning's attributes are the attributes as his last turn of the first pass found them: a change
// later in the day leaves them (the first change copies them aside), his next turn takes the new ones,
// and before his first turn they are empty.
TEST_F(AttributesTest, TheMorningAttributesStandUntilHisNextTurnOfTheFirstPass) {
    struct Case {
        const char* name;
        // Before each step the martial is raised by the step's amount; a step with a turn then has his
        // turn of the first pass.
        struct Step {
            int32_t raise;
            bool turn;
        } steps[3];
        int32_t morningMartial;
    };
    const Case cases[] = {
        {"no turn yet", {{2, false}, {0, false}, {0, false}}, 0},
        {"a turn, nothing since", {{0, true}, {0, false}, {0, false}}, 4},
        {"a change after the turn", {{0, true}, {3, false}, {0, false}}, 4},
        {"two changes after the turn", {{0, true}, {3, false}, {1, false}}, 4},
        {"a change, then the next turn", {{0, true}, {3, false}, {0, true}}, 7},
        {"a change before the first turn", {{3, true}, {2, false}, {0, false}}, 7},
    };
    uint32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCharacter* character = AddCharacter(id++, "Nobuhide");
        character->SetBirthDate(CDate("1560.3.5"));
        for (int32_t a = 0; a < CAttributes::COUNT; ++a) character->SetAttribute(a, 4);
        const CDayContext day(m_state->GetDate(), true, 13, std::vector<int32_t>(DAILY_DRAW_COUNT, 4));
        for (const Case::Step& step : c.steps) {
            character->AddMartial(step.raise);
            if (step.turn)
                character->FinishFirstPassSteps(
                    day, character->RunOwnFirstPassSteps(day, character->IsMonthlySlot(day)));
        }
        EXPECT_EQ(character->GetMorningAttributes().GetBase(CAttributes::MARTIAL), c.morningMartial);
        // The other attributes: his own, but empty before any turn.
        EXPECT_EQ(character->GetMorningAttributes().GetBase(CAttributes::DIPLOMACY),
                  c.morningMartial ? 4 : 0);
    }
}

TEST_F(AttributesTest, TheEffectiveValueIsNeverNegativeAndARegentStandsIn) {
    CCharacter* ruler = AddCharacter(1, "Hideyori");
    CCharacter* regent = AddCharacter(2, "Ieyasu");
    ruler->SetAttribute(CAttributes::DIPLOMACY, -1);
    ruler->SetAttribute(CAttributes::MARTIAL, 2);
    EXPECT_EQ(ruler->GetEffectiveAttribute(CAttributes::DIPLOMACY), 0);
    EXPECT_EQ(ruler->GetEffectiveAttribute(CAttributes::MARTIAL), 2);
    regent->SetAttribute(CAttributes::MARTIAL, 8);
    ruler->AddMartial(3);
    EXPECT_EQ(ruler->GetAttributes().GetBase(CAttributes::MARTIAL), 5);
    // The regent's attributes replace the ruler's own.
    ruler->SetRegent(regent);
    EXPECT_EQ(ruler->GetEffectiveAttribute(CAttributes::MARTIAL), 8);
}

}  // namespace

// The first pass stores the morning's snapshot only when it differs: a difference in any one base, or
// in the type token that an assignment copies too, must count.
TEST(AttributesSameAs, EveryCopiedFieldCounts) {
    CAttributes base;
    for (int32_t a = 0; a < CAttributes::COUNT; ++a) base.SetBase(a, 3 + a);
    CAttributes copy;
    copy = base;
    EXPECT_TRUE(copy.IsSameAs(base));
    for (int32_t a = 0; a < CAttributes::COUNT; ++a) {
        CAttributes changed;
        changed = base;
        changed.SetBase(a, base.GetBase(a) + 1);
        EXPECT_FALSE(changed.IsSameAs(base)) << a;
        EXPECT_FALSE(base.IsSameAs(changed)) << a;
    }
    CAttributes typed;
    typed = base;
    typed.SetTypeToken(base.GetTypeToken() + 1);
    EXPECT_FALSE(typed.IsSameAs(base));
}
