// The keyword tables of conditions and effects against their committed transcriptions: every keyword
// with its reading form, and whether its class is built. A row that differs, a keyword the table lacks
// or a keyword the transcription lacks fails here; a class built for a keyword marked absent too (mark
// it built in the transcription in the same change).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/conditions/keywordtable.h"
#include "source/conditions/trigger.h"
#include "source/conditions/triggerfactory.h"
#include "source/effects/effect.h"
#include "source/effects/effectfactory.h"
#include "tests/support/registrytable.h"

namespace {

using gametest::ReadRegistryTable;
using gametest::SRegistryRow;

// Checks a table against its transcription: keyword, form (one of `forms`), built or absent.
template <class Base>
void ExpectTableMatches(const CKeywordTable<Base>& table, const std::vector<SRegistryRow>& rows,
                        const std::map<std::string, EKeywordForm>& forms) {
    ASSERT_FALSE(rows.empty());
    std::set<int> transcribed;
    for (const SRegistryRow& row : rows) {
        SCOPED_TRACE(row.m_line);
        ASSERT_EQ(row.m_fields.size(), 3u);
        const int token = GetTokenId(row.m_fields[0]);
        ASSERT_LT(token, TOKEN_FIRST_DYNAMIC) << "no keyword of the token table";
        EXPECT_TRUE(transcribed.insert(token).second) << "transcribed twice";
        const SKeyword<Base>* keyword = table.Find(token);
        ASSERT_NE(keyword, nullptr) << "missing from the keyword table";
        const auto form = forms.find(row.m_fields[1]);
        ASSERT_NE(form, forms.end()) << "no such form";
        EXPECT_EQ(keyword->m_form, form->second);
        ASSERT_TRUE(row.m_fields[2] == "built" || row.m_fields[2] == "absent");
        EXPECT_EQ(keyword->m_make != nullptr, row.m_fields[2] == "built");
    }
    // Every row of the table, once, is transcribed; none stands twice (the second would never be found).
    std::set<int> tokens;
    for (size_t i = 0; i < table.GetCount(); ++i) {
        const int token = table.GetRow(i).m_token;
        EXPECT_TRUE(tokens.insert(token).second) << GetTokenText(token) << " stands twice";
        EXPECT_EQ(table.Find(token), &table.GetRow(i)) << GetTokenText(token);
        EXPECT_EQ(transcribed.count(token), 1u) << GetTokenText(token) << " is not transcribed";
    }
}

TEST(KeywordRegistryTest, TheConditionKeywordsMatchTheirTranscription) {
    const std::vector<SRegistryRow> rows = ReadRegistryTable("conditionkeywords.txt");
    EXPECT_EQ(rows.size(), 183u);
    ExpectTableMatches(CTriggerFactory::GetTable(), rows,
                       {{"block", EKeywordForm::BLOCK},
                        {"block_with_sub_keys", EKeywordForm::BLOCK},
                        {"yes_no", EKeywordForm::VALUE},
                        {"integer", EKeywordForm::VALUE},
                        {"fixed_point", EKeywordForm::VALUE},
                        {"scope_word", EKeywordForm::VALUE},
                        {"own_value", EKeywordForm::VALUE},
                        {"religion", EKeywordForm::RELIGION},
                        {"troop", EKeywordForm::TROOP}});
}

TEST(KeywordRegistryTest, TheEffectKeywordsMatchTheirTranscription) {
    const std::vector<SRegistryRow> rows = ReadRegistryTable("effectkeywords.txt");
    EXPECT_EQ(rows.size(), 129u);
    ExpectTableMatches(CEffectFactory::GetTable(), rows,
                       {{"effects_block", EKeywordForm::BLOCK},
                        {"limit_and_effects_block", EKeywordForm::BLOCK},
                        {"chance_and_effects_block", EKeywordForm::BLOCK},
                        {"weighted_blocks", EKeywordForm::BLOCK},
                        {"own_block", EKeywordForm::BLOCK},
                        {"scope_word", EKeywordForm::VALUE},
                        {"integer", EKeywordForm::VALUE},
                        {"yes_no", EKeywordForm::VALUE},
                        {"fixed_point", EKeywordForm::VALUE},
                        {"name", EKeywordForm::VALUE},
                        {"own_value", EKeywordForm::VALUE}});
}

}  // namespace
