// Triggered modifiers with real condition blocks: a landed character gains them on his monthly step while
// their conditions hold and loses them when they stop holding, each change logged; his total counts them
// at his next recalculation; a save keeps them; a demesne handed over passes them on.
#include "source/conditions/triggerconditionblock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/map/modifiertype.h"
#include "source/map/triggeredmodifier.h"
#include "source/map/triggeredmodifiermanager.h"
#include "tests/conditions/conditionworld.h"

namespace {

// Triggered modifiers are read from script text whose conditions become real condition trees, and
// then put on the characters of the shared test world. SetUp installs the condition blocks and
// modifier types before the manager reads elder and matron, and TearDown removes them all before
// the world itself goes. A character's list changes in UpdateTriggeredModifiers, while his total
// follows only in RecalculateModifiers, so the order of these two calls decides what a check sees.
class TriggerConditionBlockTest : public conditiontest::ConditionWorldTest {
protected:
    void SetUp() override {
        ConditionWorldTest::SetUp();
        InstallConditionBlocks();
        CModifierType::CreateAll();
        CTriggeredModifierManager::GetInstance()->Read(
            *TextParser("elder = { potential = { age = 16 } trigger = { age = 35 is_female = no } "
                        "monthly_character_honor = 0.5 }\n"
                        "matron = { trigger = { is_female = yes } monthly_character_honor = 2 }\n"));
    }
    void TearDown() override {
        SetConditionBlockFactory(nullptr);
        CTriggeredModifierManager::DestroyInstance();
        CModifierType::DestroyAll();
        ConditionWorldTest::TearDown();
    }
    static std::vector<std::string> Names(const CCharacter* character) {
        std::vector<std::string> names;
        for (const CTriggeredModifier* modifier : character->GetTriggeredModifiers())
            names.push_back(modifier->GetTag());
        return names;
    }
    // Reads the stored total, which shows the state of the last RecalculateModifiers and not the
    // present list.
    static CFixedPoint MonthlyHonor(const CCharacter* character) {
        return character->GetModifierTotal().GetValue(MODIFIER_MONTHLY_CHARACTER_HONOR);
    }
};

TEST_F(TriggerConditionBlockTest, ReadBlocksAreConditionTrees) {
    const CTriggeredModifier* elder = CTriggeredModifierManager::GetInstance()->FindModifier("elder");
    ASSERT_NE(elder, nullptr);
    EXPECT_FALSE(elder->GetTrigger().IsEmpty());
    EXPECT_TRUE(elder->IsActiveFor(m_lord));  // 50 years old
    EXPECT_FALSE(elder->IsActiveFor(m_son));
    EXPECT_FALSE(elder->IsActiveFor(m_courtier));
}

TEST_F(TriggerConditionBlockTest, TheMonthlyStepAddsAndDropsThemAndTheRecalculationCountsThem) {
    // A fresh total without elder is the baseline, so the later difference comes from the modifier
    // alone.
    m_lord->RecalculateModifiers();
    const CFixedPoint before = MonthlyHonor(m_lord);
    m_log.clear();
    m_lord->UpdateTriggeredModifiers();
    EXPECT_EQ(Names(m_lord), std::vector<std::string>{"elder"});
    EXPECT_TRUE(Logged("TRIGMOD elder for Kiriya P1 (1)"));
    // The total takes it at the next recalculation only.
    EXPECT_EQ(MonthlyHonor(m_lord), before);
    m_lord->RecalculateModifiers();
    // Raw values count thousandths, so 0.5 is 500. Had matron been counted as well, the difference
    // would be 2500.
    EXPECT_EQ(MonthlyHonor(m_lord).GetRaw() - before.GetRaw(), 500);
    // Younger again, he loses it.
    m_lord->SetBirthDate(CDate("1580.1.1"));
    // The age has to be brought up to date after the birth date changes and before the triggers
    // are asked again.
    m_lord->UpdateAge();
    m_lord->UpdateTriggeredModifiers();
    EXPECT_TRUE(Names(m_lord).empty());
    EXPECT_TRUE(Logged("TRIGMODLOST elder for Kiriya P1 (1)"));
    // A landless character's list is not touched.
    m_son->UpdateTriggeredModifiers();
    m_courtier->UpdateTriggeredModifiers();
    EXPECT_TRUE(Names(m_courtier).empty());
}

TEST_F(TriggerConditionBlockTest, ASaveKeepsThemAndAnUnknownNameIsLoggedAndSkipped) {
    m_lord->UpdateTriggeredModifiers();
    CCharacter* copy = AddCharacter(40, "Copy");
    TextParser(
        "triggered_modifier = \"elder\" triggered_modifier = \"no_such\" triggered_modifier = \"elder\"")
        ->ReadObject(*copy);
    // The name given twice yields one entry, and the unknown name between the two does not stop
    // the reading.
    EXPECT_EQ(Names(copy), std::vector<std::string>{"elder"});
    EXPECT_TRUE(Logged("Triggered modifier 'no_such' of character 40 is none"));
    const std::string saved = WriteText([this](CWriter& writer) { m_lord->WriteFields(writer); });
    // The search for elder starts at the key, so the same word earlier in the text cannot satisfy
    // the check.
    const size_t key = saved.find("triggered_modifier");
    ASSERT_NE(key, std::string::npos) << saved;
    EXPECT_NE(saved.find("elder", key), std::string::npos) << saved;
}

TEST_F(TriggerConditionBlockTest, ADemesneHandedOverPassesOnWhatTheNewOwnerLacks) {
    m_lord->UpdateTriggeredModifiers();
    m_son->GetDemesne().InheritFrom(m_lord->GetDemesne(), true);
    // The son gets elder although its trigger does not hold for him, so the handover does not ask
    // the conditions again. It moves the entry, leaving the father's list empty.
    EXPECT_EQ(Names(m_son), std::vector<std::string>{"elder"});
    EXPECT_TRUE(Names(m_lord).empty());
}

}  // namespace
