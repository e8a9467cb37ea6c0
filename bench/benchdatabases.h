// The databases the character benchmarks load: the static modifiers of the sample world with three timed
// ones and two that fortify a province, temples of the three faiths, twelve traits, a few opinion modifiers
// and the regent's title; read from text, so that no benchmark needs the data folder.
#pragma once

#include "brennagardlib/core/id.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/characters/character.h"
#include "source/map/buildingdatabase.h"
#include "source/map/culturedatabase.h"
#include "source/map/modifiertype.h"
#include "source/map/staticmodifiermanager.h"
#include "source/titles/dynasty.h"
#include "source/titles/dynastydatabase.h"
#include "source/titles/landedtitle.h"
#include "source/titles/opinionmodifierdatabase.h"
#include "source/titles/titledatabase.h"
#include "source/titles/traitdatabase.h"
#include "tests/support/scriptmemoryio.h"

namespace benchdb {

// Every static modifier the recomputation adds, as the sample world defines them, and three that the
// characters carry as timed modifiers.
inline const char* const kModifiers =
    "base_values = { levy_size = 1.0 health = 5 }\n"
    "very_easy_player = { global_tax_modifier = 0.25 }\n"
    "easy_player = { global_tax_modifier = 0.1 }\n"
    "hard_player = { global_tax_modifier = -0.1 }\n"
    "very_hard_player = { global_tax_modifier = -0.25 }\n"
    "very_easy_ai = { global_tax_modifier = -0.25 }\n"
    "easy_ai = { global_tax_modifier = -0.1 }\n"
    "hard_ai = { global_tax_modifier = 0.1 }\n"
    "very_hard_ai = { global_tax_modifier = 0.25 }\n"
    "static_diplomacy_mod = { global_revolt_risk = -0.05 }\n"
    "static_intrigue_mod = { ninja_recruitment_chance = 0.01 }\n"
    "static_martial_mod = { land_morale = 0.01 }\n"
    "war_exhaustion = { global_revolt_risk = 1 }\n"
    "shinto_ratio_modifier = { shinto_relation = 10 }\n"
    "buddhist_ratio_modifier = { buddhist_relation = 10 }\n"
    "christian_ratio_modifier = { christian_relation = 10 global_revolt_risk = 1 }\n"
    "shinto_temple_modifier = { local_revolt_risk = -0.5 shinto_relation = 1 }\n"
    "buddhist_temple_modifier = { local_revolt_risk = -0.5 buddhist_relation = 1 }\n"
    "christian_temple_modifier = { local_revolt_risk = -0.5 christian_relation = 1 }\n"
    "shinto_bonus = { shinto_relation = 5 global_revolt_risk = -0.5 }\n"
    "buddhist_bonus = { buddhist_relation = 5 global_tax_modifier = 0.05 }\n"
    "christian_bonus = { christian_relation = 5 musket_value = 0.1 }\n"
    "shinto_leader = { monthly_character_honor = 0.05 }\n"
    "buddhist_leader = { monthly_character_honor = 0.05 }\n"
    "christian_leader = { monthly_character_honor = 0.05 }\n"
    "negative_money_modifier = { global_revolt_risk = 2 land_morale = -0.25 }\n"
    "clan_leader_peace = { monthly_character_honor = 0.1 }\n"
    "COUNT_modifier = { monthly_character_honor = 0.05 }\n"
    "DUKE_modifier = { monthly_character_honor = 0.1 }\n"
    "KING_modifier = { monthly_character_honor = 0.2 }\n"
    "EMPEROR_modifier = { monthly_character_honor = 0.5 }\n"
    "demesne_limit_penalty = { global_tax_modifier = -0.1 global_revolt_risk = 0.5 }\n"
    "retinue_limit_penalty = { maintenance_cost = 0.1 }\n"
    "cannot_afford_levy_modifier = { land_morale = -0.1 levy_reinforce_speed = -0.1 }\n"
    "province_base_values = { supply_limit = 4 max_attrition = 5 }\n"
    "land_province = { fort_level = 1 }\n"
    "temple = { local_revolt_risk = -0.25 }\n"
    "feast = { monthly_character_honor = 0.1 }\n"
    "wound = { health = -1 martial = -1 }\n"
    "blessing = { fertility = 0.1 }\n"
    "earthworks = { fort_level = 1 }\n"
    "stone_walls = { fort_level = 2 }\n";
inline const char* const kTimed[] = {"feast", "wound", "blessing"};
// Province modifiers that raise the fort level (the generated world's land).
inline const char* const kFortModifiers[] = {"earthworks", "stone_walls"};

inline const char* const kBuildings =
    "temple = {\n"
    "  shrine = { faction = shinto local_revolt_risk = -0.5 }\n"
    "  pagoda = { faction = buddhist local_revolt_risk = -0.5 }\n"
    "  church = { faction = christian local_revolt_risk = -0.5 }\n"
    "}\n";
inline const char* const kTemples[] = {"shrine", "pagoda", "church"};

inline const char* const kTraits =
    "brave = { personality = yes martial = 1 }\n"
    "craven = { personality = yes martial = -1 intrigue = 1 combat = rally }\n"
    "patient = { personality = yes diplomacy = 1 }\n"
    "wrathful = { personality = yes martial = 1 diplomacy = -1 }\n"
    "poet = { lifestyle = yes diplomacy = 2 }\n"
    "hunter = { lifestyle = yes martial = 1 health = 0.5 }\n"
    "strong = { congenital = yes martial = 1 health = 1 combat = wedge }\n"
    "inbred = { congenital = yes health = -1.5 fertility = -0.3 }\n"
    "ill = { is_health = yes health = -1 }\n"
    "scholar = { education = yes diplomacy = 3 }\n"
    "swordsman = { education = yes martial = 3 combat = envelope }\n"
    "shadow = { education = yes intrigue = 3 }\n";
inline const char* const kTraitKeys[] = {"brave",  "craven", "patient", "wrathful", "poet",      "hunter",
                                         "strong", "inbred", "ill",     "scholar",  "swordsman", "shadow"};

inline const char* const kOpinionModifiers =
    "sent_gift = { opinion = 10 months = 12 }\n"
    "insult = { opinion = -20 months = 2 }\n"
    "oath = { opinion = 30 }\n";
inline const char* const kOpinionKeys[] = {"sent_gift", "insult", "oath"};

// The regent's title, which a lord too young to govern gives the courtier who governs for him.
inline const char* const kMinorTitles = "title_regent = { dignity = 100 regent = yes grant_limit = 1 }\n";

inline void LoadDatabases() {
    CTokenRegistry::EnsureBuilt();
    InitIdRegistry(0, 0);
    // The houses start empty, numbered from 1: a world read before in the same process (a game's
    // houses from its data) would otherwise lend this one its houses and its next house id.
    DestroyDynastyDatabase();
    SetDynastyIdCounter(0);
    CModifierType::CreateAll();
    CStaticModifierManager::GetInstance()->Read(*TextParser(kModifiers));
    CBuildingDatabase::GetInstance()->Read(*TextParser(kBuildings));
    GetTraitDatabase()->ReadTraitsFile(*TextParser(kTraits));
    GetOpinionModifierDatabase()->ReadOpinionModifiersFile(*TextParser(kOpinionModifiers));
    GetTitleDatabase()->ReadMinorTitles(*TextParser(kMinorTitles));
    CreateNullLandedTitle();
    CreateNullCharacter();
}

inline void UnloadDatabases() {
    // The houses list their members: a world's characters must not outlive it in the next world's houses.
    // As a game's reset does, the generated houses go and the others forget their members and take their
    // file's prestige and civil-war links again.
    GetDynastyDatabase()->DeleteGeneratedDynasties();
    GetDynastyDatabase()->ResetStaticDynasties();
    DestroyTitleDatabase();
    DestroyTraitDatabase();
    DestroyOpinionModifierDatabase();
    CBuildingDatabase::DestroyInstance();
    // The culture database stays: the null character, made once for the process, keeps its null culture,
    // and the next world's characters and houses take it from him.
    CStaticModifierManager::DestroyInstance();
    CModifierType::DestroyAll();
}

}  // namespace benchdb
