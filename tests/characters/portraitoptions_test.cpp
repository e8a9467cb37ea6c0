// Tests of the portrait options: the file's reading, the weighted pick in a character scope, and the
// properties a character draws from them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "brennagardlib/core/random.h"
#include "source/characters/charactermanager.h"
#include "source/characters/eventscope.h"
#include "source/characters/portraitoptions.h"
#include "tests/support/worldfixture.h"

namespace {

using PortraitOptionsTest = worldtest::WorldTest;

TEST_F(PortraitOptionsTest, TheFileFillsTheListsByNumber) {
    struct SCase {
        const char* m_text;
        std::vector<int32_t> m_counts;
    };
    const SCase cases[] = {
        // An empty file: no position has options.
        {"", {0, 0, 0, 0, 0, 0}},
        // Options 0 and 2 make three; a position may come twice and its options add to the same list.
        {"1 = { 0 = { factor = 2 } 2 = { factor = 3 } }\n4 = { 0 = { } }\n1 = { 3 = { } }",
         {0, 4, 0, 0, 1, 0}},
        // A position block without options leaves the position without options.
        {"2 = { }", {0, 0, 0, 0, 0, 0}},
        // Positions outside 0 to 5, negative options, keys that are no numbers and plain values are
        // skipped whole; the statements after them still count.
        {"6 = { 0 = { } }\n-1 = { 0 = { } }\nhair = { 0 = { } }\n0 = { -2 = { } x = { } 1 = 5 1 = { } }\n"
         "5 = 3\n3 = { 0 = { } }",
         {2, 0, 0, 1, 0, 0}},
    };
    for (const SCase& c : cases) {
        CPortraitOptions options;
        options.Read(*TextParser(c.m_text));
        std::vector<int32_t> counts;
        for (int32_t position = 0; position < CPortraitOptions::POSITION_COUNT; ++position)
            counts.push_back(options.GetCount(position));
        EXPECT_EQ(counts, c.m_counts) << c.m_text;
        EXPECT_FALSE(options.Has(-1));
        EXPECT_FALSE(options.Has(6));
    }
}

TEST_F(PortraitOptionsTest, ThePickWeighsEachOptionInTheScope) {
    CPortraitOptions options;
    // Option 1 is never filled: weight 1000 whatever the conditions. Option 2 weighs 0 for a man.
    options.Read(
        *TextParser("0 = { 0 = { factor = 3 } 2 = { factor = 4 modifier = { factor = 0 is_female = no } } }\n"
                    "1 = { 0 = { factor = 0 } 1 = { factor = 0 } }\n"
                    "2 = { 0 = { } }"));
    CCharacter* man = AddCharacter(7, "Nobunaga");
    CEventScope scope(99);
    scope.SetCharacter(man);
    // Weights 3000, 1000, 0: the draw's remainder by 4000 decides.
    CLcgRandom random(99);
    for (int i = 0; i < 50; ++i) {
        const int32_t r = random.Next() % 4000;
        EXPECT_EQ(options.Pick(0, scope), r < 3000 ? 0 : 1);
    }
    // No weight above 0: any option by the draw.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(options.Pick(1, scope), random.Next() % 2);
    // One option: always option 0, and the draw is still made.
    EXPECT_EQ(options.Pick(2, scope), 0);
    random.Next();
    EXPECT_EQ(scope.Random(), random.Next());
}

TEST_F(PortraitOptionsTest, PropertiesDrawFromOptionsWhereThereAreAny) {
    CCharacterManager& manager = m_state->GetCharacterManager();
    const std::string path = ::testing::TempDir() + "portrait_properties_test.txt";
    {
        FILE* file = fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        // Position 1 has 19 options, only the last weighing anything: option 18 stores 'a'.
        std::string text = "1 = { 18 = { factor = 5 } ";
        for (int i = 0; i < 18; ++i) text += std::to_string(i) + " = { factor = 0 } ";
        text += "}\n3 = { 0 = { } }\n";
        fputs(text.c_str(), file);
        fclose(file);
    }
    manager.ReadPortraitProperties(path);
    EXPECT_TRUE(manager.HasPortraitOptions(1));
    EXPECT_FALSE(manager.HasPortraitOptions(0));
    CCharacter* character = AddCharacter(5, "Hideyoshi");
    character->GeneratePortraitProperties();
    // The positions without options take the scope generator's draws in turn.
    CLcgRandom random(5);
    CCharacterProperties expected;
    for (size_t i = 0; i < 6; ++i) expected.SetValue(i, random.Next());
    expected.SetValue(1, 18);
    expected.SetValue(3, 0);
    EXPECT_EQ(character->GetProperties(), expected.ToString());
    EXPECT_EQ(character->GetProperties()[1], 'a');
    // Regenerating redraws only the positions with options.
    character->RegeneratePortraitProperties();
    EXPECT_EQ(character->GetProperties(), expected.ToString());
    // A missing file leaves no options; reading replaces the whole table.
    manager.ReadPortraitProperties(path + ".missing");
    EXPECT_FALSE(manager.HasPortraitOptions(1));
    std::remove(path.c_str());
}

}  // namespace
