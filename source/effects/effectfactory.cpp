// CEffectFactory: every effect keyword with its form; the classes plug in their makers here.
#include "source/effects/effectfactory.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "source/conditions/keywordtable.h"
#include "source/effects/charactereffects.h"
#include "source/effects/controleffects.h"
#include "source/effects/effect.h"
#include "source/effects/eventeffects.h"
#include "source/effects/flageffects.h"
#include "source/effects/iteratingeffects.h"
#include "source/effects/modifiereffects.h"
#include "source/effects/provinceeffects.h"
#include "source/effects/scopeeffect.h"
#include "source/effects/titleeffects.h"
#include "source/effects/traiteffects.h"

namespace {

// The rows of the keywords whose class is not built yet have no maker: they read as unknown keys until
// their family arrives.
SKeyword<CEffect> ROWS[] = {
    {TOKEN_ADD_BUILDING, EKeywordForm::VALUE, &CAddBuildingEffect::Make},
    {TOKEN_ADD_CASTLE_LEVEL, EKeywordForm::VALUE, &CBuildingLevelEffect::Make},
    {TOKEN_ADD_CHARACTER_MODIFIER, EKeywordForm::BLOCK, &MakeKeyword<CEffect, CAddCharacterModifierEffect>},
    {TOKEN_ADD_CITY_LEVEL, EKeywordForm::VALUE, &CBuildingLevelEffect::Make},
    {TOKEN_ADD_CONSTRUCTION_TIME, EKeywordForm::VALUE, &CAddConstructionTimeEffect::Make},
    {TOKEN_ADD_INHERITED_MODIFIER, EKeywordForm::BLOCK, &MakeKeyword<CEffect, CAddInheritedModifierEffect>},
    {TOKEN_ADD_LAW, EKeywordForm::VALUE, &CLawEffect::Make},
    {TOKEN_ADD_OBJECTIVE, EKeywordForm::VALUE, nullptr},  // CAddObjectiveEffect
    {TOKEN_ADD_PROVINCE_MODIFIER, EKeywordForm::BLOCK, &MakeKeyword<CEffect, CAddProvinceModifierEffect>},
    {TOKEN_ADD_SPOUSE, EKeywordForm::VALUE, nullptr},  // CAddSpouseEffect
    {TOKEN_ADD_TRAIT, EKeywordForm::VALUE, &CAddTraitEffect::Make},
    {TOKEN_ANY_BACKED_CHARACTER, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_ANY_CHARACTER, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_ANY_CHILD, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_ANY_COURTIER, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_ANY_DIRECT_VASSAL, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_ANY_FRIEND, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_ANY_KORI_IN_KUNI, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_ANY_NEIGHBOR_PROVINCE, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_ANY_PLOT_BACKER, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_ANY_RIVAL, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_ANY_SIBLING, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_ARCHERS, EKeywordForm::VALUE, nullptr},  // CTroopTypeEffect
    {TOKEN_ARQUEBUS, EKeywordForm::VALUE, &CArquebusEffect::Make},
    {TOKEN_BACK_PLOT, EKeywordForm::VALUE, nullptr},          // CBackPlotEffect
    {TOKEN_BANISH, EKeywordForm::VALUE, nullptr},             // CBanishEffect
    {TOKEN_CANCEL_JOB_ACTION, EKeywordForm::VALUE, nullptr},  // CCancelJobActionEffect
    {TOKEN_CANCEL_OBJECTIVE, EKeywordForm::VALUE, nullptr},   // CCancelObjectiveEffect
    {TOKEN_CAVALRY, EKeywordForm::VALUE, nullptr},            // CTroopTypeEffect
    {TOKEN_CHANGE_DIPLOMACY, EKeywordForm::VALUE, &CCharacterValueEffect::Make},
    {TOKEN_CHANGE_INTRIGUE, EKeywordForm::VALUE, &CCharacterValueEffect::Make},
    {TOKEN_CHANGE_MARTIAL, EKeywordForm::VALUE, &CCharacterValueEffect::Make},
    {TOKEN_CHANGE_SIEGE, EKeywordForm::VALUE, &CChangeSiegeEffect::Make},
    {TOKEN_CHANGE_VARIABLE, EKeywordForm::BLOCK, &MakeKeyword<CEffect, CChangeVariableEffect>},
    {TOKEN_CHARACTER_CULTURE, EKeywordForm::VALUE, &CCharacterCultureEffect::Make},
    {TOKEN_CHARACTER_EVENT, EKeywordForm::BLOCK, &CCharacterEventEffect::Make},
    {TOKEN_CIVIL_WAR, EKeywordForm::VALUE, nullptr},  // CCivilWarEffect
    {TOKEN_CLR_CHARACTER_FLAG, EKeywordForm::VALUE, &MakeKeyword<CEffect, CClrCharacterFlagEffect>},
    {TOKEN_CLR_GLOBAL_FLAG, EKeywordForm::VALUE, &MakeKeyword<CEffect, CClrGlobalFlagEffect>},
    {TOKEN_CLR_PROVINCE_FLAG, EKeywordForm::VALUE, &MakeKeyword<CEffect, CClrProvinceFlagEffect>},
    {TOKEN_CREATE_CLAN, EKeywordForm::BLOCK, nullptr},    // CCreateClanEffect
    {TOKEN_CREATE_REVOLT, EKeywordForm::VALUE, nullptr},  // CCreateRevoltEffect
    {TOKEN_CULTURE, EKeywordForm::VALUE, &CCultureEffect::Make},
    {TOKEN_DEATH, EKeywordForm::VALUE, nullptr},         // CDeathEffect
    {TOKEN_DYNASTY, EKeywordForm::VALUE, nullptr},       // CDynastyEffect
    {TOKEN_END_WAR, EKeywordForm::VALUE, nullptr},       // CEndWarEffect
    {TOKEN_EXECUTE_PLOT, EKeywordForm::VALUE, nullptr},  // CExecutePlotEffect
    {TOKEN_FAMILY, EKeywordForm::VALUE, nullptr},        // CDynastyEffect
    {TOKEN_GAIN_ALL_OCCUPIED_TITLES, EKeywordForm::VALUE, &CGainAllOccupiedTitlesEffect::Make},
    {TOKEN_GAIN_TITLE, EKeywordForm::VALUE, &CGainTitleEffect::Make},
    {TOKEN_GENERATE_RANDOM_COURTIERS, EKeywordForm::VALUE, nullptr},  // CGenerateRandomCourtiersEffect
    {TOKEN_GIVE_JOB_TITLE, EKeywordForm::VALUE, &CGiveJobTitleEffect::Make},
    {TOKEN_GRANT_TITLE, EKeywordForm::VALUE, &CGainTitleEffect::Make},
    {TOKEN_HEALTH, EKeywordForm::VALUE, &CCharacterValueEffect::Make},
    {TOKEN_HEAVY_INFANTRY, EKeywordForm::VALUE, nullptr},  // CTroopTypeEffect
    {TOKEN_HIDDEN_TOOLTIP, EKeywordForm::BLOCK, &CHiddenTooltipEffect::Make},
    {TOKEN_HONOR, EKeywordForm::VALUE, &CCharacterValueEffect::Make},
    {TOKEN_HORSE_ARCHERS, EKeywordForm::VALUE, nullptr},  // CTroopTypeEffect
    {TOKEN_IF, EKeywordForm::BLOCK, &CIfEffect::Make},
    {TOKEN_INHERIT_TITLE, EKeywordForm::VALUE, &CGainTitleEffect::Make},
    {TOKEN_LEAVE_PLOT, EKeywordForm::VALUE, nullptr},  // CLeavePlotEffect
    {TOKEN_LETTER_EVENT, EKeywordForm::BLOCK, &CCharacterEventEffect::Make},
    {TOKEN_MERC_ARCHERS, EKeywordForm::VALUE, nullptr},         // CMercenaryTroopTypeEffect
    {TOKEN_MERC_CAVALRY, EKeywordForm::VALUE, nullptr},         // CMercenaryTroopTypeEffect
    {TOKEN_MERC_HEAVY_INFANTRY, EKeywordForm::VALUE, nullptr},  // CMercenaryTroopTypeEffect
    {TOKEN_MERC_HORSE_ARCHERS, EKeywordForm::VALUE, nullptr},   // CMercenaryTroopTypeEffect
    {TOKEN_MERC_MILITIA, EKeywordForm::VALUE, nullptr},         // CMercenaryTroopTypeEffect
    {TOKEN_MERC_WARELEPHANT, EKeywordForm::VALUE, nullptr},     // CMercenaryTroopTypeEffect
    {TOKEN_MILITIA, EKeywordForm::VALUE, nullptr},              // CTroopTypeEffect
    {TOKEN_MOVE_CHARACTER, EKeywordForm::VALUE, nullptr},       // CMoveCharacterEffect
    {TOKEN_NARRATIVE_EVENT, EKeywordForm::BLOCK, &CCharacterEventEffect::Make},
    {TOKEN_OPINION, EKeywordForm::BLOCK, nullptr},   // COpinionEffect
    {TOKEN_PRISONER, EKeywordForm::VALUE, nullptr},  // CPrisonerEffect
    {TOKEN_PROVINCE_EVENT, EKeywordForm::BLOCK, &CProvinceEventEffect::Make},
    {TOKEN_RANDOM, EKeywordForm::BLOCK, &CRandomEffect::Make},
    {TOKEN_RANDOM_BACKED_CHARACTER, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_RANDOM_CHARACTER, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_RANDOM_CHILD, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_RANDOM_CLAN_MEMBER, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_RANDOM_COURTIER, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_RANDOM_DIRECT_VASSAL, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_RANDOM_EMPTY_NEIGHBOR_PROVINCE, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_RANDOM_FRIEND, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_RANDOM_GARRISONED_PROVINCE, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_RANDOM_INDEPENDENT_NEIGHBOR, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_RANDOM_KORI_IN_KUNI, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_RANDOM_LIST, EKeywordForm::BLOCK, &CRandomListEffect::Make},
    {TOKEN_RANDOM_NEIGHBOR, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_RANDOM_NEIGHBOR_PROVINCE, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_RANDOM_PLOT_BACKER, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_RANDOM_RIVAL, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_RANDOM_SIBLING, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_RANDOM_VASSAL, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_REMOVE_BUILDING, EKeywordForm::VALUE, &CRemoveBuildingEffect::Make},
    {TOKEN_REMOVE_CHARACTER_MODIFIER, EKeywordForm::VALUE,
     &MakeKeyword<CEffect, CRemoveCharacterModifierEffect>},
    {TOKEN_REMOVE_OPINION, EKeywordForm::BLOCK, nullptr},  // CRemoveOpinionEffect
    {TOKEN_REMOVE_PROVINCE_MODIFIER, EKeywordForm::VALUE,
     &MakeKeyword<CEffect, CRemoveProvinceModifierEffect>},
    {TOKEN_REMOVE_SPOUSE, EKeywordForm::VALUE, nullptr},  // CRemoveSpouseEffect
    {TOKEN_REMOVE_TITLE, EKeywordForm::VALUE, &CRemoveTitleEffect::Make},
    {TOKEN_REMOVE_TRAIT, EKeywordForm::VALUE, &CRemoveTraitEffect::Make},
    {TOKEN_REVEAL_PLOT, EKeywordForm::VALUE, nullptr},             // CRevealPlotEffect
    {TOKEN_REVERSE_BACK_PLOT, EKeywordForm::VALUE, nullptr},       // CBackPlotEffect
    {TOKEN_REVERSE_LEAVE_PLOT, EKeywordForm::VALUE, nullptr},      // CLeavePlotEffect
    {TOKEN_REVERSE_OPINION, EKeywordForm::BLOCK, nullptr},         // COpinionEffect
    {TOKEN_REVERSE_REMOVE_OPINION, EKeywordForm::BLOCK, nullptr},  // CRemoveOpinionEffect
    {TOKEN_REVOKE_LAW, EKeywordForm::VALUE, &CLawEffect::Make},
    {TOKEN_REVOLT_RISK, EKeywordForm::VALUE, &CRevoltRiskEffect::Make},
    {TOKEN_SET_CHARACTER_FLAG, EKeywordForm::VALUE, &MakeKeyword<CEffect, CSetCharacterFlagEffect>},
    {TOKEN_SET_CROWN_CITY_CHARTERS_ONLY, EKeywordForm::VALUE, nullptr},  // CSetCrownCityChartersOnlyEffect
    {TOKEN_SET_DEFACTO_LIEGE, EKeywordForm::VALUE, &CSetDefactoLiegeEffect::Make},
    {TOKEN_SET_GLOBAL_FLAG, EKeywordForm::VALUE, &MakeKeyword<CEffect, CSetGlobalFlagEffect>},
    {TOKEN_SET_HEREDITARY_JOB, EKeywordForm::BLOCK, &CSetHereditaryJobEffect::Make},
    {TOKEN_SET_INVESTITURE, EKeywordForm::VALUE, &CSetInvestitureEffect::Make},
    {TOKEN_SET_NAME, EKeywordForm::BLOCK, nullptr},  // CSetNameEffect
    {TOKEN_SET_PROVINCE_FLAG, EKeywordForm::VALUE, &MakeKeyword<CEffect, CSetProvinceFlagEffect>},
    {TOKEN_SET_PROVINCE_OWNER, EKeywordForm::VALUE, &CSetProvinceOwnerEffect::Make},
    {TOKEN_SET_THE_KINGS_PEACE, EKeywordForm::VALUE, nullptr},  // CSetTheKingsPeaceEffect
    {TOKEN_SET_VARIABLE, EKeywordForm::BLOCK, &MakeKeyword<CEffect, CSetVariableEffect>},
    {TOKEN_SPAWN_REBELS, EKeywordForm::BLOCK, nullptr},    // CSpawnRebelsEffect
    {TOKEN_SPAWN_REGIMENT, EKeywordForm::BLOCK, nullptr},  // CSpawnRegimentEffect
    {TOKEN_SUCCESSION, EKeywordForm::VALUE, &CSuccessionEffect::Make},
    {TOKEN_TREASURY, EKeywordForm::VALUE, &CCharacterValueEffect::Make},
    {TOKEN_TRIREME, EKeywordForm::VALUE, nullptr},         // CTroopTypeEffect
    {TOKEN_WAR, EKeywordForm::VALUE, nullptr},             // CWarEffect
    {TOKEN_WAR_EXHAUSTION, EKeywordForm::VALUE, nullptr},  // CWarExhaustionEffect
    {TOKEN_WARELEPHANT, EKeywordForm::VALUE, nullptr},     // CTroopTypeEffect
    {TOKEN_WEALTH, EKeywordForm::VALUE, &CCharacterValueEffect::Make},
    {TOKEN_WESTERN, EKeywordForm::VALUE, &CWesternEffect::Make},
    {TOKEN_WESTERN_COMPLETE, EKeywordForm::VALUE, &CWesternCompleteEffect::Make},
};

// Any key that is no effect keyword and has a block is a change of scope: a scope keyword, a province
// number or a landed title key.
bool HasBlock(const CParser& parser) { return parser.IsBlockStatement(); }

// A block under a word that names no scope is kept (it never runs) and logged.
std::unique_ptr<CEffect> MakeScope(const CParser& parser) {
    std::unique_ptr<CScopeEffect> scope(new CScopeEffect(parser.GetKeyToken()));
    if (!scope->NamesScope()) {
        Log("effect", __LINE__, LOGCAT_ERROR)
            << "Effect block under '" << parser.GetKeyToken().GetText() << "', which names no scope, in "
            << parser.GetFileName() << " : " << parser.GetLineNumber() << std::endl;
    }
    return scope;
}

}  // namespace

CKeywordTable<CEffect>& CEffectFactory::GetTable() {
    static CKeywordTable<CEffect> table("effect", ROWS, &HasBlock, &MakeScope);
    return table;
}
