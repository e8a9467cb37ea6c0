// Tests of the static keyword table and of the named keyword ids generated from it.
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/token.h"
#include "brennagardlib/script/tokenregistry.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks the static keyword table against everything that leans on it: its own numbering, the
// tokens made from it, the named constants and the word list on disk. One rule ties these
// together: slot 0 has id 11, and a later slot has an id 20 above its own index, so the place of a
// word decides its id. Adding, removing or moving a word therefore shifts the ids after it, and
// several tests fail together. The text helper folds case, so that words differing only in case
// count as the same.
std::string Lower(const std::string& text) {
    std::string result = text;
    for (char& c : result) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return result;
}

TEST(KeywordTableTest, CountAndIdsRunWithoutGaps) {
    // The count is asserted first, since the fixed index 1957 below is only valid for a table of
    // this length.
    ASSERT_EQ(CTokenRegistry::GetStaticTokenCount(), 1958);
    const SStaticKeyword* table = CTokenRegistry::GetStaticKeywordTable();
    EXPECT_EQ(table[0].m_id, 11);
    // Slot 0 stays out of the loop because its id 11 breaks the rule: 20 + 0 would be 20, the id
    // of TOKEN_UNSIGNED. Slot 1 gives 21 and slot 1957 gives 1977.
    for (int slot = 1; slot < CTokenRegistry::GetStaticTokenCount(); ++slot) {
        ASSERT_EQ(table[slot].m_id, 20 + slot) << "slot " << slot;
    }
    EXPECT_EQ(table[1957].m_id, 1977);
}

TEST(KeywordTableTest, TextsAreValidAndUniqueIgnoringCase) {
    const SStaticKeyword* table = CTokenRegistry::GetStaticKeywordTable();
    std::set<std::string> seen;
    for (int slot = 0; slot < CTokenRegistry::GetStaticTokenCount(); ++slot) {
        const std::string text = table[slot].m_text;
        // The stored length leaves out the terminating zero, so "id" must have 2.
        ASSERT_EQ(static_cast<int>(text.size()), table[slot].m_length) << text;
        ASSERT_FALSE(text.empty());
        for (char c : text) {
            // The cast matters because isalnum is undefined for a negative char value.
            ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '_') << text;
        }
        // insert reports false when the folded text is already in the set. The underscore still
        // counts, so "anisotropicFiltering" and "anisotropic_filtering" pass as two words.
        EXPECT_TRUE(seen.insert(Lower(text)).second) << "duplicate keyword " << text;
    }
}

TEST(KeywordTableTest, SampleIds) {
    struct Case {
        int id;
        const char* text;
    };
    const Case cases[] = {
        {11, "id"},
        {21, "idtype"},
        {22, "machineid"},
        {26, "name"},
        {31, "x"},
        {32, "y"},
        {46, "size"},
        {168, "3dButtonType"},
        {204, "status"},
        {217, "type"},
        {231, "game"},
        {279, "data"},
        {343, "EffectStartFrame"},
        {355, "anisotropicFiltering"},
        {387, "anisotropic_filtering"},
        {397, "none"},
        {399, "long_float"},
        {552, "yes"},
        {553, "no"},
        {554, "date"},
        {703, "start_date"},
        {704, "end_date"},
        {1112, "chance"},
        {1464, "feudal_elective"},
        {1467, "primogeniture"},
        {1977, "args"},
    };
    const SStaticKeyword* table = CTokenRegistry::GetStaticKeywordTable();
    for (const Case& c : cases) {
        // Turns the numbering rule round: id 217 lies in slot 197. Id 11 needs its own branch, as
        // 11 - 20 would give the index -9.
        const int slot = c.id == 11 ? 0 : c.id - 20;
        EXPECT_EQ(table[slot].m_id, c.id);
        EXPECT_STREQ(table[slot].m_text, c.text) << "id " << c.id;
    }
}

TEST(KeywordTableTest, StaticTokensMirrorTheTable) {
    const SStaticKeyword* table = CTokenRegistry::GetStaticKeywordTable();
    for (int slot = 0; slot < CTokenRegistry::GetStaticTokenCount(); ++slot) {
        // Type and text are both compared, slot by slot, so a token list shifted by one place
        // fails at once.
        const CToken& token = CTokenRegistry::GetStaticToken(slot);
        ASSERT_EQ(token.GetType(), table[slot].m_id);
        ASSERT_STREQ(token.GetText(), table[slot].m_text);
    }
    EXPECT_EQ(CTokenRegistry::GetStaticToken(0).GetType(), 11);
    EXPECT_STREQ(CTokenRegistry::GetStaticToken(1957).GetText(), "args");
    // Indexes outside the table give an unclassified empty token.
    EXPECT_EQ(CTokenRegistry::GetStaticToken(-1).GetType(), 0);
    // 1958 equals the count and is thus the first index past the last slot, 1957.
    EXPECT_EQ(CTokenRegistry::GetStaticToken(1958).GetType(), 0);
    EXPECT_STREQ(CTokenRegistry::GetStaticToken(1958).GetText(), "");
}

TEST(KeywordTableTest, NamedConstants) {
    // These checks run while compiling, so a constant with the wrong id stops the build of this
    // test.
    static_assert(TOKEN_UNCLASSIFIED == 0 && TOKEN_EQUALS == 1 && TOKEN_QUOTE == 2, "");
    static_assert(TOKEN_OPEN_BRACE == 3 && TOKEN_CLOSE_BRACE == 4, "");
    static_assert(TOKEN_OPEN_PAREN == 5 && TOKEN_CLOSE_PAREN == 6 && TOKEN_COMMA == 8, "");
    static_assert(TOKEN_COMMENT == 9 && TOKEN_INT == 12 && TOKEN_DECIMAL == 13, "");
    static_assert(TOKEN_BOOL == 14 && TOKEN_STRING == 15 && TOKEN_NEWLINE == 16, "");
    static_assert(TOKEN_TAB == 17 && TOKEN_SPACE == 18 && TOKEN_EOF == 19 && TOKEN_UNSIGNED == 20, "");
    static_assert(TOKEN_ID == 11 && TOKEN_IDTYPE == 21 && TOKEN_NAME == 26 && TOKEN_TYPE == 217, "");
    static_assert(TOKEN_NO_OF_FRAMES == 27 && TOKEN_3D_BUTTON_TYPE == 168, "");
    static_assert(TOKEN_EMFX_ACTOR_TYPE == 369, "");
    static_assert(TOKEN_ANISOTROPICFILTERING == 355 && TOKEN_ANISOTROPIC_FILTERING == 387, "");
    // Two names share id 399; the text the table holds for it is "long_float".
    static_assert(TOKEN_LONG_FLOAT == 399 && TOKEN_FIXED_POINT64 == 399, "");
    static_assert(TOKEN_YES == 552 && TOKEN_NO == 553 && TOKEN_NONE == 397, "");
    static_assert(TOKEN_FEUDAL_ELECTIVE == 1464 && TOKEN_PRIMOGENITURE == 1467, "");
    // The last slot gives 20 + 1957 = 1977, and ids made at run time start right after it.
    static_assert(TOKEN_ARGS == 1977 && TOKEN_LAST_STATIC == 1977 && TOKEN_FIRST_DYNAMIC == 1978, "");
    static_assert(TOKEN_STATIC_COUNT == CTokenRegistry::STATIC_TOKEN_COUNT, "");
}

// The generated files and the word list they come from agree.
TEST(KeywordTableTest, WordListMatchesTable) {
    std::ifstream in(std::string(BRENNAGARD_SOURCE_DIR) + "/tools/keywords.txt");
    ASSERT_TRUE(in.good());
    std::vector<std::string> words;
    std::string line;
    while (std::getline(in, line)) {
        // Empty lines take no slot, so the number in the message further down counts words.
        if (!line.empty()) {
            words.push_back(line);
        }
    }
    // Equal sizes keep table[i] inside the table in the loop below.
    ASSERT_EQ(static_cast<int>(words.size()), CTokenRegistry::GetStaticTokenCount());
    const SStaticKeyword* table = CTokenRegistry::GetStaticKeywordTable();
    for (size_t i = 0; i < words.size(); ++i) {
        ASSERT_EQ(words[i], table[i].m_text) << "line " << i + 1;
    }
}

}  // namespace
