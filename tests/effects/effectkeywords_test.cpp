// Every keyword of the iterating effects, the character value and trait effects, the province, title
// and law effects and the family, opinion, plot and war effects has its maker, the keys its family row
// names are the ones listed here, and every text its lines use is one of ours in data/localisation.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "brennagardlib/script/tokenregistry.h"
#include "source/conditions/keywordtable.h"
#include "source/effects/charactereffects.h"
#include "source/effects/effect.h"
#include "source/effects/effectfactory.h"
#include "source/effects/iteratingeffects.h"
#include "tests/support/sampletextkeys.h"

namespace {

// Ties one script keyword to what the test expects of it. The strings are held as bare pointers,
// which is fine for the literals used in the table because those live as long as the program; a
// pointer into a temporary string would dangle.
struct SKeywordTexts {
    const char* m_keyword;
    // The key of the family row (the all-line of an any_ walk, the value line); null when the row has
    // none.
    const char* m_rowKey;
    // Texts the keyword's lines use besides the row's key.
    std::vector<const char*> m_texts;
};

// The direction every value line names.
const std::vector<const char*> GAIN_LOSE = {"GAIN", "LOSE"};

// Must stay below GAIN_LOSE: both are built at start-up in the order they are written, and the
// rows copy that list. A text goes into the middle column only if RowKey returns it. So wealth has
// TREASURY_EFFECT there, while arquebus, whose row key is expected to be null, lists
// ARQUEBUS_EFFECT with GAIN and LOSE in the last column. A new keyword is covered by this test
// once it has a row here.
const std::vector<SKeywordTexts> KEYWORDS = {
    {"any_character", "ALL_CHARACTERS", {}},
    {"any_direct_vassal", "ALL_VASSALS", {}},
    {"any_courtier", "ALL_COURTIERS", {}},
    {"any_child", "ALL_CHILDREN", {}},
    {"any_sibling", "ALL_SIBLINGS", {}},
    {"any_plot_backer", "ALL_PLOT_BACKER", {}},
    {"any_backed_character", "ALL_BACKED_CHARACTER", {}},
    {"any_neighbor_province", nullptr, {}},
    {"any_kori_in_kuni", nullptr, {}},
    {"any_rival", nullptr, {}},
    {"any_friend", nullptr, {}},
    {"random_direct_vassal", nullptr, {}},
    {"random_character", nullptr, {}},
    {"random_courtier", nullptr, {}},
    {"random_vassal", nullptr, {}},
    {"random_child", nullptr, {}},
    {"random_sibling", nullptr, {}},
    {"random_neighbor_province", nullptr, {}},
    {"random_empty_neighbor_province", nullptr, {}},
    {"random_kori_in_kuni", nullptr, {}},
    {"random_garrisoned_province", nullptr, {}},
    {"random_plot_backer", nullptr, {}},
    {"random_backed_character", nullptr, {}},
    {"random_neighbor", nullptr, {}},
    {"random_independent_neighbor", nullptr, {}},
    {"random_friend", nullptr, {}},
    {"random_rival", nullptr, {}},
    {"random_clan_member", nullptr, {}},
    {"change_martial", "MARTIALEFFECT", GAIN_LOSE},
    {"change_diplomacy", "DIPLOMACYEFFECT", GAIN_LOSE},
    {"change_intrigue", "INTRIGUEEFFECT", GAIN_LOSE},
    {"wealth", "TREASURY_EFFECT", GAIN_LOSE},
    {"treasury", "TREASURY_EFFECT", GAIN_LOSE},
    {"honor", "HONOR_EFFECT", GAIN_LOSE},
    {"health", "HEALTH_EFFECT", GAIN_LOSE},
    {"arquebus", nullptr, {"ARQUEBUS_EFFECT", "GAIN", "LOSE"}},
    {"add_trait", nullptr, {"ADDTRAITEFFECT", "REMOVETRAITEFFECT"}},
    {"remove_trait", nullptr, {"REMOVETRAITEFFECT"}},
    {"character_culture", nullptr, {"CHANGECULTUREFFECT"}},
    // The province, building, title, law and succession effects.
    {"culture", nullptr, {"PCULTURE_CHANGE"}},
    {"add_building", nullptr, {"ADD_BUILDING"}},
    {"remove_building", nullptr, {"REM_BUILDING"}},
    {"add_castle_level", nullptr, {"ADD_BUILDING", "ADD_FORT_LEVEL", "REMOVE_BUILDING", "REMOVE_FORT_LEVEL"}},
    {"add_city_level", nullptr, {"ADD_BUILDING", "ADD_FORT_LEVEL", "REMOVE_BUILDING", "REMOVE_FORT_LEVEL"}},
    {"add_construction_time", nullptr, {"ADD_CONSTRUCTION_TIME", "REMOVE_CONSTRUCTION_TIME"}},
    {"change_siege", nullptr, {}},
    {"revolt_risk", nullptr, {"REVOLTRISK_EFFECT", "GAIN", "LOSE"}},
    {"inherit_title", nullptr, {"SET_TITLE_HOLDER_INHERIT_EFFECT"}},
    {"grant_title", nullptr, {"SET_TITLE_HOLDER_GRANT_EFFECT"}},
    {"gain_title", nullptr, {"SET_TITLE_HOLDER_GAIN_EFFECT"}},
    {"succession", nullptr, {"SUCCESSION_BY", "primogeniture", "feudal_elective"}},
    {"add_law", nullptr, {"IMPLEMENT_LAW"}},
    {"revoke_law", nullptr, {"REVOKE_LAW"}},
    {"set_hereditary_job", nullptr, {"HEREDITARY_JOB_ON", "HEREDITARY_JOB_OFF"}},
    {"set_province_owner", nullptr, {"GRANT_PROVINCE"}},
    {"give_job_title", nullptr, {"GIVE_TITLE_EFFECT"}},
    {"remove_title", nullptr, {"REMOVE_TITLE_EFFECT"}},
    {"gain_all_occupied_titles", nullptr, {"GAIN_ALL_OCCUPIED_TITLES_EFFECT"}},
    {"set_defacto_liege", nullptr, {"BECOMES_INDEPENDENT_EFFECT", "BECOMES_LIEGE_EFFECT"}},
    {"set_investiture", nullptr, {"CROWN_INVESTITURE", "CHURCH_INVESTITURE", "FREE_INVESTITURE"}},
    {"western", nullptr, {"WESTERN_INFLUENCE", "WESTERN_INFLUENCE_NO"}},
    {"western_complete", nullptr, {"WESTERN_INFLUENCE_COMPLETE", "YES", "NO"}},
    {"add_spouse", nullptr, {"MARRIAGEEFFECT"}},
    {"remove_spouse", nullptr, {"DIVORCEEFFECT"}},
    {"dynasty", nullptr, {"SET_FAMILY_EFFECT"}},
    {"family", nullptr, {"SET_FAMILY_EFFECT"}},
    {"death", nullptr, {"CHARDEATHEFFECT"}},
    {"banish", nullptr, {"CHARBANISHEFFECT"}},
    {"prisoner", nullptr, {"CHARIMPRISONEFFECT", "CHARRELEASEEFFECT"}},
    {"move_character", nullptr, {"MOVE_CHARACTER"}},
    {"generate_random_courtiers", nullptr, {"generate_random_courtiers_detailed_desc", "CHARARRIVEUS"}},
    {"create_clan", nullptr, {"plot_form_clan_decision_title"}},
    {"set_name", nullptr, {"SET_NAME_EFFECT"}},
    {"opinion", nullptr, {"OPINION_CHANGE"}},
    {"reverse_opinion", nullptr, {"OPINION_CHANGE"}},
    {"remove_opinion", nullptr, {"OPINION_CHANGE"}},
    {"reverse_remove_opinion", nullptr, {"OPINION_CHANGE"}},
    {"add_objective", nullptr, {}},
    {"cancel_objective", nullptr, {}},
    {"back_plot", nullptr, {}},
    {"reverse_back_plot", nullptr, {}},
    {"leave_plot", nullptr, {}},
    {"reverse_leave_plot", nullptr, {}},
    {"reveal_plot", nullptr, {"PLOT_IS_REVEALED"}},
    {"execute_plot", nullptr, {}},
    {"cancel_job_action", nullptr, {}},
    {"set_crown_city_charters_only", nullptr, {"CROWN_CHARTERS_ONLY", "FREE_CHARTERS"}},
    {"set_the_kings_peace", nullptr, {"KINGS_PEACE_ON", "KINGS_PEACE_OFF"}},
    {"war", nullptr, {"WAR_EFFECT"}},
    {"end_war", nullptr, {}},
    {"civil_war", nullptr, {"CIVIL_WAR_EFFECT"}},
    {"war_exhaustion", nullptr, {"WAREXHAUSTION_EFFECT", "GAIN", "LOSE"}},
    {"create_revolt", nullptr, {}},
    {"spawn_rebels", nullptr, {"CREATE_REBELS"}},
    {"spawn_regiment", nullptr, {"SPAWN_REGIMENT_EFFECT", "ARMY_OF"}},
    {"militia", nullptr, {}},
    {"heavy_infantry", nullptr, {}},
    {"cavalry", nullptr, {}},
    {"horse_archers", nullptr, {}},
    {"archers", nullptr, {}},
    {"warelephant", nullptr, {}},
    {"trireme", nullptr, {}},
    {"merc_cavalry", nullptr, {}},
    {"merc_militia", nullptr, {}},
    {"merc_heavy_infantry", nullptr, {}},
    {"merc_horse_archers", nullptr, {}},
    {"merc_archers", nullptr, {}},
    {"merc_warelephant", nullptr, {}},
};

// The key the keyword's family row names; null when its family keeps none.
const char* RowKey(int token) {
    // A row found here ends the search even if its m_allKey is null, so a null result can mean a
    // row without a key as well as no row at all.
    if (const SIteratorRow* row = CIteratingEffect::FindRow(token)) return row->m_allKey;
    // Reached only by tokens the iterating family does not know; change_martial, for one, is
    // expected to get MARTIALEFFECT here.
    if (const SCharacterValueRow* row = CCharacterValueEffect::FindRow(token)) return row->m_tooltipKey;
    return nullptr;
}

// Compares tables only: no effect is created or executed. Each keyword is turned into its token
// id, and that id is looked up in the factory and in the family rows; the resulting keys are then
// searched among the sample texts.
TEST(EffectKeywordsTest, EveryKeywordHasItsMakerItsRowsTextAndEveryTextIsOurs) {
    // Fetched once for the whole loop. The set holds strings, so keys are matched by their
    // characters, case included, and not by pointer.
    const std::set<std::string> texts = gametest::SampleTextKeys();
    for (const SKeywordTexts& keyword : KEYWORDS) {
        // Adds the keyword to the message of every check that fails in this pass of the loop;
        // without it a null row would not tell which keyword it belongs to.
        SCOPED_TRACE(keyword.m_keyword);
        const int token = GetTokenId(keyword.m_keyword);
        const SKeyword<CEffect>* row = CEffectFactory::GetTable().Find(token);
        // Has to be the stopping kind of check, since the next line dereferences the row. A
        // failure leaves the whole test, so the keywords after this one are not checked in that
        // run.
        ASSERT_NE(row, nullptr);
        // Having a row is not enough, because the maker in it is a pointer of its own that can be
        // null.
        EXPECT_NE(row->m_make, nullptr);
        const char* rowKey = RowKey(token);
        // Null becomes the empty string on both sides, since a std::string must not be built from
        // a null pointer. For any_rival this compares "" with ""; for honor it compares
        // "HONOR_EFFECT" by content, where comparing the pointers would only compare addresses.
        EXPECT_EQ(std::string(rowKey ? rowKey : ""), std::string(keyword.m_rowKey ? keyword.m_rowKey : ""));
        // Looks up the key the code really uses, not the expected one, so its text is checked even
        // after a mismatch above. The guard is needed because count would turn a null pointer into
        // a std::string.
        if (rowKey) {
            EXPECT_EQ(texts.count(rowKey), 1u) << rowKey;
        }
        // A failed check does not stop the loop, so one run reports every absent text of the
        // keyword. An empty list, as for end_war, checks nothing here.
        for (const char* text : keyword.m_texts) EXPECT_EQ(texts.count(text), 1u) << text;
    }
}

}  // namespace
