// The iterating effects on a small family and court: whom each keyword runs its children for, the skips
// and the limit, the snapshot, the tooltips with their headers, the affected sets, and the random rows
// choosing the same candidate for tooltip, execution and affected set.
#include "source/effects/iteratingeffects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "source/characters/attributes.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/characters/eventscope.h"
#include "source/effects/effect.h"
#include "tests/characters/demesneworld.h"
#include "tests/effects/effectdoubles.h"
#include "tests/support/englishtexts.h"
#include "tests/support/scriptmemoryio.h"

namespace {

const std::string Y = "\xA7Y";
const std::string W = "\xA7W";
const std::string R = "\xA7!";

const char* const TEXTS =
    "GAIN;gains;x\n"
    "LOSE;loses;x\n"
    "MARTIALEFFECT;+$VALUE$|;x\n"
    "ALL_COURTIERS;all court;x\n"
    "ALL_CHILDREN;all children;x\n"
    "ALL_CHARACTERS;everyone;x\n";

// The lord P1 (holding the county of province 1) with his wife P2; his children P3, P4 (dead) and P5
// (P5 also the wife's), who serve at his court; the wife's son P6 by another father; a stranger P7.
class IteratingEffectsTest : public demesnetest::DemesneTest {
protected:
    void SetUp() override {
        DemesneTest::SetUp();
        gametest::UseEnglishTexts(TEXTS);
        m_family = MakeLordFamily();
        m_stranger = Person(7, "1570.1.1", nullptr);
        for (CCharacter* person : {m_family.lord, m_family.wife, m_family.first, m_family.dead, m_family.last,
                                   m_family.half, m_stranger})
            person->SetMartial(0);
    }
    void TearDown() override {
        gametest::DropEnglishTexts();
        DemesneTest::TearDown();
    }

    static std::unique_ptr<CEffect> Read(const std::string& text) {
        return CEffect::ReadBlock(*TextParser(text));
    }
    // The people whose martial the block raised, as "P<id>" in id order.
    std::vector<std::string> Raised() const {
        std::vector<std::string> raised;
        for (const CCharacter* person : {m_family.lord, m_family.wife, m_family.first, m_family.dead,
                                         m_family.last, m_family.half, m_stranger}) {
            if (person->GetAttributes().GetBase(CAttributes::MARTIAL) > 0)
                raised.push_back(person->GetDisplayName());
        }
        return raised;
    }
    void ResetMartial() {
        for (CCharacter* person : {m_family.lord, m_family.wife, m_family.first, m_family.dead, m_family.last,
                                   m_family.half, m_stranger})
            person->SetMartial(0);
    }
    static void Mark(CCharacter* person) { person->GetVariables().SetValue("picked", CFixedPoint(1)); }

    demesnetest::SLordFamily m_family;
    CCharacter* m_stranger = nullptr;
};

struct SWalkCase {
    const char* m_keyword;
    // The scope's character: 1 the lord, 5 his youngest son.
    int m_subject;
    std::vector<std::string> m_raised;
};

TEST_F(IteratingEffectsTest, EachAnyRowRunsForItsCandidatesWithItsSkips) {
    const std::vector<SWalkCase> cases = {
        // His own court; the dead courtier is passed over.
        {"any_courtier", 1, {"P3", "P5"}},
        {"any_child", 1, {"P3", "P5"}},
        // The father's children, then the mother's; never himself; not the dead.
        {"any_sibling", 5, {"P3", "P6"}},
        // Every living character but ROOT's (here the scope's own).
        // (P4 died without leaving the world's living list here: any_character has no life test.)
        {"any_character", 1, {"P2", "P3", "P4", "P5", "P6", "P7"}},
        {"any_courtier", 5, {}},
        {"any_rival", 1, {}},
        {"any_friend", 1, {}},
        {"any_plot_backer", 1, {}},
        {"any_backed_character", 1, {}},
    };
    for (const SWalkCase& test : cases) {
        SCOPED_TRACE(std::string(test.m_keyword) + " of P" + std::to_string(test.m_subject));
        ResetMartial();
        std::unique_ptr<CEffect> block = Read(std::string(test.m_keyword) + " = { change_martial = 1 }");
        CEventScope scope = effecttest::OnCharacter(test.m_subject == 1 ? m_family.lord : m_family.last);
        block->Execute(scope);
        EXPECT_EQ(Raised(), test.m_raised);
    }
}

TEST_F(IteratingEffectsTest, TheLimitIsTestedInTheCandidatesScopeAtEachVisit) {
    Mark(m_family.first);
    // Each visit marks the scope's lord (PREV): the limit is asked of the candidate, not of him.
    std::unique_ptr<CEffect> block = Read(
        "any_courtier = { limit = { check_variable = { which = picked value = 0 } }"
        " change_martial = 1 PREV = { set_variable = { which = picked value = 1 } } }");
    CEventScope scope = effecttest::OnCharacter(m_family.lord);
    block->Execute(scope);
    EXPECT_EQ(Raised(), std::vector<std::string>{"P3"});
    EXPECT_EQ(m_family.lord->GetVariables().GetValue("picked"), CFixedPoint(1));
}

TEST_F(IteratingEffectsTest, AnyTooltipsShowOneAllLineWithoutALimitAndOneLinePerCandidateWithOne) {
    CEventScope scope = effecttest::OnCharacter(m_family.lord);
    EXPECT_EQ(Read("any_courtier = { change_martial = 2 }")->GetTooltip(scope),
              Y + "all court" + W + ": +" + "\xA7G" + "2.00" + W + "|");
    Mark(m_family.last);
    const std::string limited =
        Read("any_child = { limit = { check_variable = { which = picked value = 0 } } change_martial = 2 }")
            ->GetTooltip(scope);
    EXPECT_EQ(limited, Y + m_family.last->GetFullName() + W + ": +" + "\xA7G" + "2.00" + W + "|");
    // A child block that says nothing shows nothing.
    EXPECT_EQ(Read("any_child = { set_character_flag = seen }")->GetTooltip(scope), "");

    // any_character's tooltip lists the characters it runs for, not a court.
    const std::string marked = "limit = { check_variable = { which = picked value = 0 } }";
    const std::string everyone =
        Read("any_character = { " + marked + " change_martial = 2 }")->GetTooltip(scope);
    EXPECT_EQ(everyone, Y + m_family.last->GetFullName() + W + ": +" + "\xA7G" + "2.00" + W + "|");
}

TEST_F(IteratingEffectsTest, NestedIteratorsDescribeAtMostSixtyFourCandidatesInOneTooltip) {
    CEventScope scope = effecttest::OnCharacter(m_family.lord);
    const auto lines = [](const std::string& text) {
        size_t count = 0;
        for (size_t at = text.find("\xA7G2.00"); at != std::string::npos; at = text.find("\xA7G2.00", at + 1))
            ++count;
        return count;
    };
    // Everyone but the lord passes the limit: six lines for one level...
    std::string block = "change_martial = 2";
    block = "any_character = { limit = { always = yes } " + block + " }";
    EXPECT_EQ(lines(Read(block)->GetTooltip(scope)), 6u);
    // ... and 6^4 for four nested levels, which the tooltip no longer walks through.
    for (int level = 1; level < 4; ++level)
        block = "any_character = { limit = { always = yes } " + block + " }";
    const size_t described = lines(Read(block)->GetTooltip(scope));
    EXPECT_GT(described, 0u);
    EXPECT_LE(described, 64u);
    // A tooltip asked afterwards has its own budget.
    EXPECT_EQ(
        lines(Read("any_character = { limit = { always = yes } change_martial = 2 }")->GetTooltip(scope)),
        6u);
}

TEST_F(IteratingEffectsTest, AffectedCharactersFollowTheRow) {
    CEventScope scope = effecttest::OnCharacter(m_family.lord);
    CAffectedCharacters courtiers;
    // (Asked of the iterator itself: the block around it adds the scope's character.)
    Read("any_courtier = { change_martial = 1 }")->GetChildren()[0]->GetAffectedCharacters(scope, courtiers);
    EXPECT_EQ(courtiers.GetCharacters(), (std::vector<CCharacter*>{m_family.first, m_family.last}));
    // any_character keeps the default: the scope's character and the children's sets in his scope.
    CAffectedCharacters everyone;
    Read("any_character = { change_martial = 1 }")->GetChildren()[0]->GetAffectedCharacters(scope, everyone);
    EXPECT_EQ(everyone.GetCharacters(), std::vector<CCharacter*>{m_family.lord});
    // random_child: the chosen child (with the children's sets in his scope).
    CAffectedCharacters chosen;
    Read("random_child = { change_martial = 1 }")->GetChildren()[0]->GetAffectedCharacters(scope, chosen);
    ASSERT_EQ(chosen.GetCount(), 1u);
    CAffectedCharacters none;
    Read("random_clan_member = { change_martial = 1 }")->GetChildren()[0]->GetAffectedCharacters(scope, none);
    EXPECT_TRUE(none.IsEmpty());
}

TEST_F(IteratingEffectsTest, RandomRowsChooseTheSameCandidateForTooltipExecutionAndAffectedSet) {
    for (const char* keyword : {"random_child", "random_courtier", "random_sibling", "random_character"}) {
        SCOPED_TRACE(keyword);
        // Seeds that reach different candidates.
        for (uint32_t seed = 1; seed < 40; seed += 3) {
            ResetMartial();
            std::unique_ptr<CEffect> block =
                Read("random = { chance = 50 } " + std::string(keyword) + " = { change_martial = 1 }");
            CEventScope scope(seed);
            const std::string name = keyword;
            scope.SetCharacter(name == "random_sibling" ? m_family.last
                               : name == "random_child" ? m_family.lord
                                                        : m_family.first);
            const std::string tooltip = block->GetChildren()[1]->GetTooltip(scope);
            CAffectedCharacters affected;
            block->GetChildren()[1]->GetAffectedCharacters(scope, affected);
            // The random before it draws first: execution restarts the generator all the same.
            block->Execute(scope);
            const std::vector<std::string> raised = Raised();
            ASSERT_EQ(raised.size(), 1u) << seed;
            ASSERT_EQ(affected.GetCount(), 1u);
            EXPECT_EQ(affected.GetCharacters()[0]->GetDisplayName(), raised[0]);
            EXPECT_EQ(tooltip.find(Y + affected.GetCharacters()[0]->GetFullName() + R + ": "), 0u) << tooltip;
        }
    }
}

TEST_F(IteratingEffectsTest, RandomRowsTakeTheirOwnSetsAndSkips) {
    struct SCase {
        const char* m_keyword;
        CCharacter* m_subject;
        std::vector<std::string> m_possible;
    };
    const std::vector<SCase> cases = {
        // A dead child may be chosen.
        {"random_child", m_family.lord, {"P3", "P4", "P5"}},
        // His employer's court, without himself.
        {"random_courtier", m_family.first, {"P4", "P5"}},
        // random_character: a landless man's employer's court, without ROOT's character.
        {"random_character", m_family.first, {"P4", "P5"}},
        {"random_sibling", m_family.last, {"P3", "P4", "P6"}},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.m_keyword);
        std::vector<std::string> seen;
        for (uint32_t seed = 0; seed < 200; ++seed) {
            ResetMartial();
            CEventScope scope(seed);
            scope.SetCharacter(test.m_subject);
            Read(std::string(test.m_keyword) + " = { change_martial = 1 }")->Execute(scope);
            for (const std::string& name : Raised()) {
                if (std::find(seen.begin(), seen.end(), name) == seen.end()) seen.push_back(name);
            }
        }
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, test.m_possible);
    }
    // Nothing to choose from: nothing runs and the tooltip is empty.
    ResetMartial();
    CEventScope stranger = effecttest::OnCharacter(m_stranger);
    std::unique_ptr<CEffect> block = Read("random_child = { change_martial = 1 }");
    EXPECT_EQ(block->GetTooltip(stranger), "");
    block->Execute(stranger);
    EXPECT_TRUE(Raised().empty());
}

}  // namespace
