// Every keyword of the iterating, character state, value, trait, attribute, title, realm, war and
// province conditions has its maker, and every text its lines and headers use is one of ours in
// data/localisation.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "brennagardlib/script/tokenregistry.h"
#include "source/conditions/keywordtable.h"
#include "source/conditions/trigger.h"
#include "source/conditions/triggerfactory.h"
#include "tests/support/sampletextkeys.h"

namespace {

// Takes script keywords one at a time and checks that the condition factory can make them and that
// their text keys are known. Control runs from a hand-written table to the test: a keyword becomes
// a token id, the id finds a row in the factory's table, that row must hold a maker, and the
// listed keys are then looked up in one set of sample keys. No condition is made, read or
// evaluated on the way, so a pass says nothing about its answer or its line. Rows don't depend on
// one another, and their order decides only which failure shows first.
struct SKeywordTexts {
    // Spelt just as scripts write it, because GetTokenId turns this string into the id the factory
    // is searched by. The pointer refers to a string literal in the table below, so it stays valid
    // for the whole run and nothing has to free it.
    const char* m_keyword;
    // Mostly a pair: the text for the condition itself, then the one for its negation, as IS_ALIVE
    // and ISNT_ALIVE. Further entries are names put into the line, such as PHASE_MELEE or
    // TROOP_ARCHERS, and the any_ iterators have a single heading. The test takes the keys one by
    // one, so neither their order nor their number is checked, and an empty list leaves just the
    // maker to test.
    std::vector<const char*> m_texts;
};

// Checking goes from this table to the factory and not back, so a keyword the factory gains is
// covered only once a row is added here. Keys are matched character for character and have to be
// copied as the localisation data spells them; a tidied spelling is a different key and fails.
// Keywords may share texts: wealth, treasury and spendable_money list the same pair, and the troop
// types share TROOP_AT_LEAST and TROOP_LESS_THAN while differing in the third entry.
const std::vector<SKeywordTexts> KEYWORDS = {
    {"any_neighbor_province", {"NEIGHBOR_PROVINCE_STARTS"}},
    {"any_empty_neighbor_province", {"EMPTY_NEIGHBOR_PROVINCE_STARTS"}},
    {"any_kori_in_kuni", {"KORI_IN_KUNI_STARTS"}},
    {"any_demesne_province", {"DEMESNE_PROVINCE_STARTS"}},
    {"any_realm_province", {"REALM_PROVINCE_STARTS"}},
    {"any_demesne_title", {"DEMESNE_TITLE_STARTS"}},
    {"any_realm_title", {"REALM_TITLE_STARTS"}},
    {"any_character", {"ANY_CHARACTER_STARTS"}},
    {"any_direct_vassal", {"ANY_DIRCET_VASSAL_STARTS"}},
    {"any_dynasty_member", {"ANY_FAMILY_MEMBER_STARTS"}},
    {"any_child", {"ANY_CHILD_STARTS"}},
    {"any_sibling", {"ANY_SIBLING_STARTS"}},
    {"any_friend", {"ANY_FRIEND_STARTS"}},
    {"any_rival", {"ANY_RIVAL_STARTS"}},
    {"any_courtier", {"ANY_COURTIER_STARTS"}},
    {"any_plot_backer", {"ANY_PLOT_BACKER_STARTS"}},
    {"any_backed_character", {"ANY_BACKED_CHAR_STARTS"}},
    {"any_neighbor", {"NEIGHBOR_STARTS"}},
    {"any_independent_neighbor", {"INDEP_NEIGHBOR_STARTS"}},
    {"any_clan_member", {"CLAN_MEMBER_STARTS"}},
    {"plot_target", {"PLOT_TARGET"}},
    {"is_alive", {"IS_ALIVE", "ISNT_ALIVE"}},
    {"is_landed", {"IS_LANDED", "ISNT_LANDED"}},
    {"is_councillor", {"IS_COURTIER", "ISNT_COURTIER"}},
    {"is_bastard", {"IS_BASTARD", "ISNT_BASTARD"}},
    {"is_female", {"IS_FEMALE", "IS_MALE"}},
    {"is_hostage", {"IS_HOSTAGE", "IS_NOT_HOSTAGE"}},
    {"in_command", {"IS_COMMANDER", "IS_NOT_COMMANDER"}},
    {"is_general", {"IS_GENERAL", "IS_NOT_GENERAL"}},
    {"is_admiral", {"IS_ADMIRAL", "IS_NOT_ADMIRAL"}},
    {"is_ruler", {"IS_RULER", "IS_NOT_RULER"}},
    {"is_playable", {"IS_PLAYABLE", "IS_NOT_PLAYABLE"}},
    {"independent", {"IS_INDEPENDENT", "IS_NOT_INDEPENDENT"}},
    {"is_primary_heir", {"IS_CURRENT_HEIR", "IS_NOT_CURRENT_HEIR"}},
    {"is_married", {"IS_MARRIED", "IS_NOT_MARRIED"}},
    {"ai", {"IS_AI_CONTROLLED", "IS_PLAYER_CONTROLLED"}},
    {"prisoner", {"IS_PRISONER", "IS_NOT_PRISONER"}},
    {"is_at_court", {"IS_AT_COURT", "IS_NOT_AT_COURT"}},
    {"first_son", {"IS_FIRSTSON", "ISNT_FIRSTSON"}},
    {"is_rebel", {"IS_REBEL", "IS_NOT_REBEL"}},
    {"has_more_wealth_than_ruler", {"IS_WEALTHIER_THAN_RULER", "IS_NOT_WEALTHIER_THAN_RULER"}},
    {"age", {"IS_OLDER_THAN", "IS_YOUNGER_THAN"}},
    {"health", {"HAS_HIGHER_HEALTH_THAN", "HAS_LOWER_HEALTH_THAN"}},
    {"fertility", {"HAS_HIGHER_FERTILITY_THAN", "HAS_LOWER_FERTILITY_THAN"}},
    {"honor", {"HAS_HIGHER_HONOR_THAN", "HAS_LOWER_HONOR_THAN"}},
    {"wealth", {"HAS_HIGHER_WEALTH_THAN", "HAS_LOWER_WEALTH_THAN"}},
    {"treasury", {"HAS_HIGHER_WEALTH_THAN", "HAS_LOWER_WEALTH_THAN"}},
    {"spendable_money", {"HAS_HIGHER_WEALTH_THAN", "HAS_LOWER_WEALTH_THAN"}},
    {"num_of_children", {"HAS_MORE_CHILDREN_THAN", "HAS_FEWER_CHILDREN_THAN"}},
    {"ruled_years", {"HAS_RULED_YEARS_AT_LEAST", "HAS_RULED_FEWER_YEARS_THAN"}},
    {"arquebus", {"HAS_MORE_ARQUEBUSES_THAN", "HAS_LESS_ARQUEBUSES_THAN"}},
    {"monthly_income", {"MONTHLY_INCOME_GREATER_THAN", "MONTHLY_INCOME_LESS_THAN"}},
    {"num_demesne_provinces", {"DEMESNE_IS_MORE_THAN", "DEMESNE_IS_NOT_MORE_THAN"}},
    {"shinto_relation", {"SHINTO_RELATION_ATLEAST_THAN", "SHINTO_RELATION_LOWER_THAN"}},
    {"buddhist_relation", {"BUDDHIST_RELATION_ATLEAST_THAN", "BUDDHIST_RELATION_LOWER_THAN"}},
    {"christian_relation", {"CHRISTIAN_RELATION_ATLEAST_THAN", "CHRISTIAN_RELATION_LOWER_THAN"}},
    {"trait", {"HAS_TRAIT", "DOESNT_HAVE_TRAIT"}},
    {"num_of_traits", {"HAS_MORE_TRAITS_THAN", "HAS_LESS_TRAITS_THAN"}},
    {"num_traits", {"NUM_TRAITS_AT_LEAST", "NUM_TRAITS_FEWER_THAN"}},
    {"personality_traits", {"NUM_PERS_TRAITS_AT_LEAST", "NUM_PERS_TRAITS_FEWER_THAN"}},
    {"congenital_traits", {"NUM_CON_TRAITS_AT_LEAST", "NUM_CON_TRAITS_FEWER_THAN"}},
    {"lifestyle_traits", {"NUM_LIFE_TRAITS_AT_LEAST", "NUM_LIFE_TRAITS_FEWER_THAN"}},
    {"health_traits", {"NUM_HEALTH_TRAITS_AT_LEAST", "NUM_HEALTH_TRAITS_FEWER_THAN"}},
    {"education_traits", {"NUM_EDUCATION_TRAITS_AT_LEAST", "NUM_EDUCATION_TRAITS_FEWER_THAN"}},
    {"has_character_flag", {"HAVE_CHARACTER_FLAG", "HAVE_NOT_CHARACTER_FLAG"}},
    {"has_character_modifier", {"HAVE_THE_CHARACTER_MODIFIER", "DONT_HAVE_THE_CHARACTER_MODIFIER"}},
    {"martial", {"HAS_HIGHER_MARTIAL_THAN", "HAS_LOWER_MARTIAL_THAN"}},
    {"military", {"HAS_HIGHER_MARTIAL_THAN", "HAS_LOWER_MARTIAL_THAN"}},
    {"diplomacy", {"HAS_HIGHER_DIPLOMACY_THAN", "HAS_LOWER_DIPLOMACY_THAN"}},
    {"intrigue", {"HAS_HIGHER_INTRIGUE_THAN", "HAS_LOWER_INTRIGUE_THAN"}},
    {"relative_power", {"REALTIVE_POWER_WITHIN", "REALTIVE_POWER_NOT_WITHIN"}},
    {"claimant", {"IS_CLAIMANT", "ISNT_CLAIMANT"}},
    {"tech_level", {"TECH_LEVEL_ATLEAST", "TECH_LEVEL_LOWER_THAN"}},
    // Titles, realms, wars, ownership and provinces.
    {"has_landed_title", {"HAS_LANDED_TITLE", "DOES_NOT_HAVE_LANDED_TITLE"}},
    {"has_claim", {"HAS_CLAIM", "DOES_NOT_HAVE_CLAIM"}},
    {"claimed_by", {"CLAIMED_BY", "NOT_CLAIMED_BY"}},
    {"has_minor_title", {"HAS_TITLE", "DOES_NOT_HAVE_TITLE"}},
    {"has_job_title", {"HAS_TITLE", "DOES_NOT_HAVE_TITLE"}},
    {"has_job_action", {"HAS_ACTION", "DOES_NOT_HAVE_ACTION"}},
    {"can_hold_title", {"CAN_HOLD_TITLE", "CANNOT_HOLD_TITLE"}},
    {"holder", {"IS_HOLDER", "IS_NOT_HOLDER"}},
    {"title", {"TITLE_IS", "TITLE_IS_NOT"}},
    {"tier", {"TITLE_TIER_IS", "TITLE_TIER_IS_NOT"}},
    {"has_law", {"HAS_LAW", "DOES_NOT_HAVE_LAW"}},
    {"is_primary_holder_title", {"IS_PRIMARY_HOLDER_TITLE", "ISNT_PRIMARY_HOLDER_TITLE"}},
    {"is_primary_type_title", {"IS_PRIMARY_TYPE_TITLE", "ISNT_PRIMARY_TYPE_TITLE"}},
    {"is_landless_type_title", {"IS_LANDLESS_TYPE_TITLE", "ISNT_LANDLESS_TYPE_TITLE"}},
    {"is_feudal", {"IS_FEUDAL", "ISNT_FEUDAL"}},
    {"is_republic", {"IS_REPUBLIC", "ISNT_REPUBLIC"}},
    {"is_theocracy", {"IS_THEOCRACY", "ISNT_THEOCRACY"}},
    {"de_facto_liege", {"IS_DE_FACTO_LIEGE", "IS_NOT_DE_FACTO_LIEGE"}},
    {"de_jure_liege", {"IS_DE_JURE_LIEGE", "IS_NOT_DE_JURE_LIEGE"}},
    {"overlord_of", {"IS_OVERLORD_OF", "IS_NOT_OVERLORD_OF"}},
    {"vassal_of", {"IS_VASSAL_OF", "IS_NOT_VASSAL_OF"}},
    {"number_of_vassals", {"HAS_MORE_VASSALS_THAN", "HAS_FEWER_VASSALS_THAN"}},
    {"owned_provinces", {"HAS_MORE_PROVINCES_THAN", "HAS_FEWER_PROVINCES_THAN"}},
    {"owned_provinces_over_max", {"HAS_MORE_PROVINCES_THAN", "HAS_FEWER_PROVINCES_THAN"}},
    {"war", {"ATWAR", "ATPEACE"}},
    {"war_with", {"IS_AT_WAR_WITH", "IS_AT_PEACE_WITH"}},
    {"alliance_with", {"HAVE_ALLIANCE_WITH", "HAVE_N0T_ALLIANCE_WITH"}},
    {"war_exhaustion", {"WAR_EXHAUSTION_MORE_THAN", "WAR_EXHAUSTION_LESS_THAN"}},
    {"owns", {"OWNS", "DO_NOT_OWN"}},
    {"controls", {"CONTROLS", "DO_NOT_CONTROL"}},
    {"owned_by", {"OWNS", "DO_NOT_OWN"}},
    {"controlled_by", {"CONTROLLED_BY", "NOT_CONTROLLED_BY", "ITS_OWNER"}},
    {"owned_by_rebels", {"OWNS", "DO_NOT_OWN"}},
    {"is_capital", {"IS_CAPITAL", "ISNT_CAPITAL"}},
    {"construction", {"HAS_CONSTRUCTION", "NO_CONSTRUCTION"}},
    {"empty", {"IS_EMPTY", "IS_NOT_EMPTY"}},
    {"has_owner", {"HAVE_OWNER", "HAVE_NO_OWNER"}},
    {"port", {"HAVE_A_PORT_IN", "HAVE_NOT_A_PORT_IN"}},
    {"is_land", {"IS_LAND", "IS_NOT_LAND"}},
    {"has_siege", {"HAVE_SIEGE_IN", "HAVE_NOT_SIEGE_IN"}},
    {"has_empty_adjacent_province",
     {"HAVE_AT_LEAST_ONE_EMPTY_NEIGHBORING_PROVINCE", "HAVE_NO_EMPTY_NEIGHBORING_PROVINCE"}},
    {"unit_in_battle", {"HAVE_UNITS_IN_BATTLE", "HAVE_NO_UNITS_IN_BATTLE"}},
    {"unit_in_siege", {"HAVE_UNITS_IN_SIEGE", "HAVE_NO_UNITS_IN_SIEGE"}},
    {"units_in_province", {"HAVE_MORE_UNITS_IN_THAN", "HAVE_LESS_UNITS_IN_THAN"}},
    {"province_id", {"PROVINCE_IS", "PROVINCE_IS_NOT"}},
    {"revolt_risk", {"REVOLT_RISK_HIGHER_THAN", "REVOLT_RISK_LOWER_THAN"}},
    {"pure_revolt_risk", {"PURE_REVOLT_RISK_HIGHER_THAN", "PURE_REVOLT_RISK_LOWER_THAN"}},
    {"num_of_ports", {"HAVE_MORE_PORTS_THAN", "HAVE_LESS_PORTS_THAN"}},
    {"culture", {"HAVE_CULTURE", "HAVNT_CULTURE"}},
    {"culture_group", {"HAVE_CULTURE_GROUP", "HAVE_NOT_CULTURE_GROUP"}},
    {"continent", {"IS_ON_THE_CONTINENT", "IS_NOT_ON_THE_CONTINENT"}},
    {"has_province_flag", {"HAVE_PROVINCE_FLAG", "HAVE_NOT_PROVINCE_FLAG"}},
    {"has_province_modifier", {"HAVE_THE_PROVINCE_MODIFIER", "DONT_HAVE_THE_PROVINCE_MODIFIER"}},
    {"has_building", {"HAVE_A_X_INY", "DONT_HAVE_A_X_INY"}},
    {"at_location", {"IS_LOCATED_IN", "IS_NOT_LOCATED_IN"}},
    {"opinion", {"OPINION_AT_LEAST", "OPINION_LOWER_THAN"}},
    {"their_opinion", {"OPINION_AT_LEAST", "OPINION_LOWER_THAN"}},
    {"has_opinion_modifier", {"HAS_OPINION_MOD", "HAS_NOT_OPINION_MOD"}},
    {"is_rival", {"IS_A_RIVAL_OF", "IS_NOT_A_RIVAL_OF"}},
    {"is_friend", {"IS_A_FRIEND_OF", "IS_NOT_A_FRIEND_OF"}},
    {"sibling", {"IS_A_SIBLING", "IS_NOT_A_SIBLING"}},
    {"is_mother", {"IS_MOTHER_OF", "IS_NOT_MOTHER_OF"}},
    {"is_father", {"IS_FATHER_OF", "IS_NOT_FATHER_OF"}},
    {"is_liege", {"IS_LIEGE_OF", "IS_NOT_LIEGE_OF"}},
    {"dynasty", {"SAME_FAMILY_AS", "NOT_SAME_FAMILY_AS"}},
    {"family", {"SAME_FAMILY_AS", "NOT_SAME_FAMILY_AS"}},
    {"from_ruler_dynasty", {"IS_FROM_RULER_FAMILY", "IS_NOT_FROM_RULER_FAMILY"}},
    {"phase", {"PHASE_IS", "PHASE_IS_NOT", "PHASE_SKIRMISH", "PHASE_MELEE", "PHASE_PURSUE"}},
    {"combat_tactic", {}},
    {"heavy_infantry", {"TROOP_AT_LEAST", "TROOP_LESS_THAN", "TROOP_HEAVY_INFANTRY"}},
    {"horse_archers", {"TROOP_AT_LEAST", "TROOP_LESS_THAN", "TROOP_HORSE_ARCHERS"}},
    {"archers", {"TROOP_AT_LEAST", "TROOP_LESS_THAN", "TROOP_ARCHERS"}},
    {"light_cavalry", {"TROOP_AT_LEAST", "TROOP_LESS_THAN", "TROOP_LIGHT_CAVALRY"}},
    {"light_infantry", {"TROOP_AT_LEAST", "TROOP_LESS_THAN", "TROOP_LIGHT_INFANTRY"}},
    {"knights", {"TROOP_AT_LEAST", "TROOP_LESS_THAN", "TROOP_KNIGHTS"}},
    {"pikemen", {"TROOP_AT_LEAST", "TROOP_LESS_THAN", "TROOP_PIKEMEN"}},
    {"galleys", {"TROOP_AT_LEAST", "TROOP_LESS_THAN", "TROOP_GALLEYS"}},
    {"is_retreating", {"RETREATING_IS", "RETREATING_IS_NOT"}},
    {"is_flanking", {"FLANKING_IS", "FLANKING_IS_NOT"}},
    {"days", {"COMBAT_DAY_AT_LEAST", "COMBAT_DAYS_LESS_THAN"}},
    {"is_guardian", {"IS_GUARDIAN_OF", "IS_NOT_GUARDIAN_OF"}},
};

// One test covers the whole table, so the messages carry the keyword to show which row failed. A
// keyword with no factory row ends the test at once, while an absent maker or an unknown text is
// noted and the loop goes on. After a missing row is put right, a further run may therefore show
// failures in later rows.
TEST(CharacterKeywordsTest, EveryKeywordHasItsMakerAndEveryTextIsOurs) {
    // Fetched once before the loop, since the keys are the same for all the rows. Holding
    // std::string rather than const char* makes the lookup compare characters; in a set of
    // pointers, two equal literals at different addresses could count as different keys.
    const std::set<std::string> texts = gametest::SampleTextKeys();
    // Bound by reference, because a copy would duplicate the vector of texts for no gain.
    for (const SKeywordTexts& keyword : KEYWORDS) {
        // The factory is searched by token id, not by name, so the keyword has to pass through
        // GetTokenId first. Find answers with a pointer to a row, and null means that the id has
        // none.
        const SKeyword<CTrigger>* row = CTriggerFactory::GetTable().Find(GetTokenId(keyword.m_keyword));
        // ASSERT, not EXPECT, because the next line reads through row: with EXPECT a missing
        // keyword would go on to dereference null and could bring down the test program after the
        // report.
        ASSERT_NE(row, nullptr) << keyword.m_keyword;
        // EXPECT is enough here, as nothing below uses the maker, and the keyword's texts are
        // still checked when it is null. Such a row would be found by its id yet have no function
        // to build the condition.
        EXPECT_NE(row->m_make, nullptr) << keyword.m_keyword;
        // A set holds a key at most once, so count gives 1 for a known text and 0 for an unknown
        // one. The message names keyword and text together because shared keys come up under
        // several keywords. For phase this makes five lookups, for any_child one, and for
        // combat_tactic none.
        for (const char* text : keyword.m_texts)
            EXPECT_EQ(texts.count(text), 1u) << keyword.m_keyword << " " << text;
    }
}

}  // namespace
