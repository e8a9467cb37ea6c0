// CEffectFactory: every effect keyword with its form; the classes plug in their makers here.
#include "source/effects/effectfactory.h"

#include <vector>

#include "brennagardlib/script/keywords.h"
#include "source/effects/controleffects.h"
#include "source/effects/effect.h"
#include "source/effects/eventeffects.h"
#include "source/effects/flageffects.h"
#include "source/effects/modifiereffects.h"

namespace {

// The rows of the keywords whose class is not built yet have no maker: they read as unknown keys until
// their family arrives.
SEffectKeyword KEYWORDS[] = {
    {TOKEN_ADD_BUILDING, EffectForm::VALUE, nullptr},      // CAddBuildingEffect
    {TOKEN_ADD_CASTLE_LEVEL, EffectForm::VALUE, nullptr},  // CAddCastleLevelEffect
    {TOKEN_ADD_CHARACTER_MODIFIER, EffectForm::BLOCK, &CAddModifierEffect::Make},
    {TOKEN_ADD_CITY_LEVEL, EffectForm::VALUE, nullptr},         // CAddCityLevelEffect
    {TOKEN_ADD_CONSTRUCTION_TIME, EffectForm::VALUE, nullptr},  // CAddConstructionTimeEffect
    {TOKEN_ADD_INHERITED_MODIFIER, EffectForm::BLOCK, &CAddModifierEffect::Make},
    {TOKEN_ADD_LAW, EffectForm::VALUE, nullptr},        // CAddLawEffect
    {TOKEN_ADD_OBJECTIVE, EffectForm::VALUE, nullptr},  // CAddObjectiveEffect
    {TOKEN_ADD_PROVINCE_MODIFIER, EffectForm::BLOCK, &CAddModifierEffect::Make},
    {TOKEN_ADD_SPOUSE, EffectForm::VALUE, nullptr},             // CAddSpouseEffect
    {TOKEN_ADD_TRAIT, EffectForm::VALUE, nullptr},              // CAddTraitEffect
    {TOKEN_ANY_BACKED_CHARACTER, EffectForm::BLOCK, nullptr},   // CAnyBackedCharacterEffect
    {TOKEN_ANY_CHARACTER, EffectForm::BLOCK, nullptr},          // CAnyCharacterEffect
    {TOKEN_ANY_CHILD, EffectForm::BLOCK, nullptr},              // CAnyChildEffect
    {TOKEN_ANY_COURTIER, EffectForm::BLOCK, nullptr},           // CAnyCourtierEffect
    {TOKEN_ANY_DIRECT_VASSAL, EffectForm::BLOCK, nullptr},      // CAnyDirectVassalEffect
    {TOKEN_ANY_FRIEND, EffectForm::BLOCK, nullptr},             // CAnyRivalOrFriendEffect
    {TOKEN_ANY_KORI_IN_KUNI, EffectForm::BLOCK, nullptr},       // CAnyKoriInKuniEffect
    {TOKEN_ANY_NEIGHBOR_PROVINCE, EffectForm::BLOCK, nullptr},  // CAnyNeighborProvinceEffect
    {TOKEN_ANY_PLOT_BACKER, EffectForm::BLOCK, nullptr},        // CAnyPlotBackerEffect
    {TOKEN_ANY_RIVAL, EffectForm::BLOCK, nullptr},              // CAnyRivalOrFriendEffect
    {TOKEN_ANY_SIBLING, EffectForm::BLOCK, nullptr},            // CAnySiblingEffect
    {TOKEN_ARCHERS, EffectForm::VALUE, nullptr},                // CTroopTypeEffect
    {TOKEN_ARQUEBUS, EffectForm::VALUE, nullptr},               // CArquebusEffect
    {TOKEN_BACK_PLOT, EffectForm::VALUE, nullptr},              // CBackPlotEffect
    {TOKEN_BANISH, EffectForm::VALUE, nullptr},                 // CBanishEffect
    {TOKEN_CANCEL_JOB_ACTION, EffectForm::VALUE, nullptr},      // CCancelJobActionEffect
    {TOKEN_CANCEL_OBJECTIVE, EffectForm::VALUE, nullptr},       // CCancelObjectiveEffect
    {TOKEN_CAVALRY, EffectForm::VALUE, nullptr},                // CTroopTypeEffect
    {TOKEN_CHANGE_DIPLOMACY, EffectForm::VALUE, nullptr},       // CChangeDiplomacyEffect
    {TOKEN_CHANGE_INTRIGUE, EffectForm::VALUE, nullptr},        // CChangeIntrigueEffect
    {TOKEN_CHANGE_MARTIAL, EffectForm::VALUE, nullptr},         // CChangeMartialEffect
    {TOKEN_CHANGE_SIEGE, EffectForm::VALUE, nullptr},           // CChangeSiegeEffect
    {TOKEN_CHANGE_VARIABLE, EffectForm::BLOCK, &CVariableEffect::Make},
    {TOKEN_CHARACTER_CULTURE, EffectForm::VALUE, nullptr},  // CCharacterCultureEffect
    {TOKEN_CHARACTER_EVENT, EffectForm::BLOCK, &CCharacterEventEffect::Make},
    {TOKEN_CIVIL_WAR, EffectForm::VALUE, nullptr},  // CCivilWarEffect
    {TOKEN_CLR_CHARACTER_FLAG, EffectForm::VALUE, &CFlagEffect::Make},
    {TOKEN_CLR_GLOBAL_FLAG, EffectForm::VALUE, &CFlagEffect::Make},
    {TOKEN_CLR_PROVINCE_FLAG, EffectForm::VALUE, &CFlagEffect::Make},
    {TOKEN_CREATE_CLAN, EffectForm::BLOCK, nullptr},                // CCreateClanEffect
    {TOKEN_CREATE_REVOLT, EffectForm::VALUE, nullptr},              // CCreateRevoltEffect
    {TOKEN_CULTURE, EffectForm::VALUE, nullptr},                    // CCultureEffect
    {TOKEN_DEATH, EffectForm::VALUE, nullptr},                      // CDeathEffect
    {TOKEN_DYNASTY, EffectForm::VALUE, nullptr},                    // CDynastyEffect
    {TOKEN_END_WAR, EffectForm::VALUE, nullptr},                    // CEndWarEffect
    {TOKEN_EXECUTE_PLOT, EffectForm::VALUE, nullptr},               // CExecutePlotEffect
    {TOKEN_FAMILY, EffectForm::VALUE, nullptr},                     // CDynastyEffect
    {TOKEN_GAIN_ALL_OCCUPIED_TITLES, EffectForm::VALUE, nullptr},   // CGainAllOccupiedTitlesEffect
    {TOKEN_GAIN_TITLE, EffectForm::VALUE, nullptr},                 // CGainTitleEffect
    {TOKEN_GENERATE_RANDOM_COURTIERS, EffectForm::VALUE, nullptr},  // CGenerateRandomCourtiersEffect
    {TOKEN_GIVE_JOB_TITLE, EffectForm::VALUE, nullptr},             // CGiveJobTitleEffect
    {TOKEN_GRANT_TITLE, EffectForm::VALUE, nullptr},                // CGainTitleEffect
    {TOKEN_HEALTH, EffectForm::VALUE, nullptr},                     // CHealthEffect
    {TOKEN_HEAVY_INFANTRY, EffectForm::VALUE, nullptr},             // CTroopTypeEffect
    {TOKEN_HIDDEN_TOOLTIP, EffectForm::BLOCK, &CHiddenTooltipEffect::Make},
    {TOKEN_HONOR, EffectForm::VALUE, nullptr},          // CHonorEffect
    {TOKEN_HORSE_ARCHERS, EffectForm::VALUE, nullptr},  // CTroopTypeEffect
    {TOKEN_IF, EffectForm::BLOCK, &CIfEffect::Make},
    {TOKEN_INHERIT_TITLE, EffectForm::VALUE, nullptr},  // CGainTitleEffect
    {TOKEN_LEAVE_PLOT, EffectForm::VALUE, nullptr},     // CLeavePlotEffect
    {TOKEN_LETTER_EVENT, EffectForm::BLOCK, &CCharacterEventEffect::Make},
    {TOKEN_MERC_ARCHERS, EffectForm::VALUE, nullptr},         // CMercenaryTroopTypeEffect
    {TOKEN_MERC_CAVALRY, EffectForm::VALUE, nullptr},         // CMercenaryTroopTypeEffect
    {TOKEN_MERC_HEAVY_INFANTRY, EffectForm::VALUE, nullptr},  // CMercenaryTroopTypeEffect
    {TOKEN_MERC_HORSE_ARCHERS, EffectForm::VALUE, nullptr},   // CMercenaryTroopTypeEffect
    {TOKEN_MERC_MILITIA, EffectForm::VALUE, nullptr},         // CMercenaryTroopTypeEffect
    {TOKEN_MERC_WARELEPHANT, EffectForm::VALUE, nullptr},     // CMercenaryTroopTypeEffect
    {TOKEN_MILITIA, EffectForm::VALUE, nullptr},              // CTroopTypeEffect
    {TOKEN_MOVE_CHARACTER, EffectForm::VALUE, nullptr},       // CMoveCharacterEffect
    {TOKEN_NARRATIVE_EVENT, EffectForm::BLOCK, &CCharacterEventEffect::Make},
    {TOKEN_OPINION, EffectForm::BLOCK, nullptr},   // COpinionEffect
    {TOKEN_PRISONER, EffectForm::VALUE, nullptr},  // CPrisonerEffect
    {TOKEN_PROVINCE_EVENT, EffectForm::BLOCK, &CProvinceEventEffect::Make},
    {TOKEN_RANDOM, EffectForm::BLOCK, &CRandomEffect::Make},
    {TOKEN_RANDOM_BACKED_CHARACTER, EffectForm::BLOCK, nullptr},         // CRandomBackedCharacterEffect
    {TOKEN_RANDOM_CHARACTER, EffectForm::BLOCK, nullptr},                // CRandomCharacterEffect
    {TOKEN_RANDOM_CHILD, EffectForm::BLOCK, nullptr},                    // CRandomChildEffect
    {TOKEN_RANDOM_CLAN_MEMBER, EffectForm::BLOCK, nullptr},              // CRandomClanMemberEffect
    {TOKEN_RANDOM_COURTIER, EffectForm::BLOCK, nullptr},                 // CRandomCourtierEffect
    {TOKEN_RANDOM_DIRECT_VASSAL, EffectForm::BLOCK, nullptr},            // CRandomDirectVassalEffect
    {TOKEN_RANDOM_EMPTY_NEIGHBOR_PROVINCE, EffectForm::BLOCK, nullptr},  // CRandomEmptyNeighborProvinceEffect
    {TOKEN_RANDOM_FRIEND, EffectForm::BLOCK, nullptr},                   // CRandomFriendOrRivalEffect
    {TOKEN_RANDOM_GARRISONED_PROVINCE, EffectForm::BLOCK, nullptr},      // CRandomGarrisonedProvinceEffect
    {TOKEN_RANDOM_INDEPENDENT_NEIGHBOR, EffectForm::BLOCK, nullptr},     // CRandomIndependentNeighborEffect
    {TOKEN_RANDOM_KORI_IN_KUNI, EffectForm::BLOCK, nullptr},             // CRandomKoriInKuniEffect
    {TOKEN_RANDOM_LIST, EffectForm::BLOCK, &CRandomListEffect::Make},
    {TOKEN_RANDOM_NEIGHBOR, EffectForm::BLOCK, nullptr},           // CRandomNeighborEffect
    {TOKEN_RANDOM_NEIGHBOR_PROVINCE, EffectForm::BLOCK, nullptr},  // CRandomNeighborProvinceEffect
    {TOKEN_RANDOM_PLOT_BACKER, EffectForm::BLOCK, nullptr},        // CRandomPlotBackerEffect
    {TOKEN_RANDOM_RIVAL, EffectForm::BLOCK, nullptr},              // CRandomFriendOrRivalEffect
    {TOKEN_RANDOM_SIBLING, EffectForm::BLOCK, nullptr},            // CRandomSiblingEffect
    {TOKEN_RANDOM_VASSAL, EffectForm::BLOCK, nullptr},             // CRandomVassalEffect
    {TOKEN_REMOVE_BUILDING, EffectForm::VALUE, nullptr},           // CRemoveBuildingEffect
    {TOKEN_REMOVE_CHARACTER_MODIFIER, EffectForm::VALUE, &CRemoveModifierEffect::Make},
    {TOKEN_REMOVE_OPINION, EffectForm::BLOCK, nullptr},  // CRemoveOpinionEffect
    {TOKEN_REMOVE_PROVINCE_MODIFIER, EffectForm::VALUE, &CRemoveModifierEffect::Make},
    {TOKEN_REMOVE_SPOUSE, EffectForm::VALUE, nullptr},           // CRemoveSpouseEffect
    {TOKEN_REMOVE_TITLE, EffectForm::VALUE, nullptr},            // CRemoveTitleEffect
    {TOKEN_REMOVE_TRAIT, EffectForm::VALUE, nullptr},            // CRemoveTraitEffect
    {TOKEN_REVEAL_PLOT, EffectForm::VALUE, nullptr},             // CRevealPlotEffect
    {TOKEN_REVERSE_BACK_PLOT, EffectForm::VALUE, nullptr},       // CBackPlotEffect
    {TOKEN_REVERSE_LEAVE_PLOT, EffectForm::VALUE, nullptr},      // CLeavePlotEffect
    {TOKEN_REVERSE_OPINION, EffectForm::BLOCK, nullptr},         // COpinionEffect
    {TOKEN_REVERSE_REMOVE_OPINION, EffectForm::BLOCK, nullptr},  // CRemoveOpinionEffect
    {TOKEN_REVOKE_LAW, EffectForm::VALUE, nullptr},              // CRevokeLawEffect
    {TOKEN_REVOLT_RISK, EffectForm::VALUE, nullptr},             // CRevoltRiskEffect
    {TOKEN_SET_CHARACTER_FLAG, EffectForm::VALUE, &CFlagEffect::Make},
    {TOKEN_SET_CROWN_CITY_CHARTERS_ONLY, EffectForm::VALUE, nullptr},  // CSetCrownCityChartersOnlyEffect
    {TOKEN_SET_DEFACTO_LIEGE, EffectForm::VALUE, nullptr},             // CSetDefactoLiegeEffect
    {TOKEN_SET_GLOBAL_FLAG, EffectForm::VALUE, &CFlagEffect::Make},
    {TOKEN_SET_HEREDITARY_JOB, EffectForm::BLOCK, nullptr},  // CSetHereditaryJobEffect
    {TOKEN_SET_INVESTITURE, EffectForm::VALUE, nullptr},     // CSetInvestitureEffect
    {TOKEN_SET_NAME, EffectForm::BLOCK, nullptr},            // CSetNameEffect
    {TOKEN_SET_PROVINCE_FLAG, EffectForm::VALUE, &CFlagEffect::Make},
    {TOKEN_SET_PROVINCE_OWNER, EffectForm::VALUE, nullptr},   // CSetProvinceOwnerEffect
    {TOKEN_SET_THE_KINGS_PEACE, EffectForm::VALUE, nullptr},  // CSetTheKingsPeaceEffect
    {TOKEN_SET_VARIABLE, EffectForm::BLOCK, &CVariableEffect::Make},
    {TOKEN_SPAWN_REBELS, EffectForm::BLOCK, nullptr},      // CSpawnRebelsEffect
    {TOKEN_SPAWN_REGIMENT, EffectForm::BLOCK, nullptr},    // CSpawnRegimentEffect
    {TOKEN_SUCCESSION, EffectForm::VALUE, nullptr},        // CSuccessionEffect
    {TOKEN_TREASURY, EffectForm::VALUE, nullptr},          // CWealthEffect
    {TOKEN_TRIREME, EffectForm::VALUE, nullptr},           // CTroopTypeEffect
    {TOKEN_WAR, EffectForm::VALUE, nullptr},               // CWarEffect
    {TOKEN_WAR_EXHAUSTION, EffectForm::VALUE, nullptr},    // CWarExhaustionEffect
    {TOKEN_WARELEPHANT, EffectForm::VALUE, nullptr},       // CTroopTypeEffect
    {TOKEN_WEALTH, EffectForm::VALUE, nullptr},            // CWealthEffect
    {TOKEN_WESTERN, EffectForm::VALUE, nullptr},           // CWesternEffect
    {TOKEN_WESTERN_COMPLETE, EffectForm::VALUE, nullptr},  // CWesternCompleteEffect
};

constexpr int KEYWORD_COUNT = static_cast<int>(sizeof(KEYWORDS) / sizeof(KEYWORDS[0]));

// Row index by token id (-1: no keyword), built once: the reader looks every statement up here.
const std::vector<int16_t>& GetIndex() {
    static const std::vector<int16_t> index = [] {
        int32_t highest = 0;
        for (const SEffectKeyword& row : KEYWORDS) highest = row.m_token > highest ? row.m_token : highest;
        std::vector<int16_t> table(static_cast<size_t>(highest) + 1, -1);
        for (int i = 0; i < KEYWORD_COUNT; ++i)
            table[static_cast<size_t>(KEYWORDS[i].m_token)] = static_cast<int16_t>(i);
        return table;
    }();
    return index;
}

}  // namespace

const SEffectKeyword* CEffectFactory::Find(int token) {
    const std::vector<int16_t>& index = GetIndex();
    if (token < 0 || static_cast<size_t>(token) >= index.size()) return nullptr;
    const int16_t row = index[static_cast<size_t>(token)];
    return row < 0 ? nullptr : &KEYWORDS[row];
}

std::unique_ptr<CEffect> CEffectFactory::Create(int token) {
    const SEffectKeyword* row = Find(token);
    if (!row || !row->m_make) return nullptr;
    return row->m_make(token);
}

EffectMaker CEffectFactory::SetMaker(int token, EffectMaker maker) {
    SEffectKeyword* row = const_cast<SEffectKeyword*>(Find(token));
    if (!row) return nullptr;
    EffectMaker previous = row->m_make;
    row->m_make = maker;
    return previous;
}

const SEffectKeyword* CEffectFactory::GetTable(int& count) {
    count = KEYWORD_COUNT;
    return KEYWORDS;
}
