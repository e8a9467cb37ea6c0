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
#include "source/effects/familyeffects.h"
#include "source/effects/flageffects.h"
#include "source/effects/iteratingeffects.h"
#include "source/effects/modifiereffects.h"
#include "source/effects/opinioneffects.h"
#include "source/effects/ploteffects.h"
#include "source/effects/provinceeffects.h"
#include "source/effects/scopeeffect.h"
#include "source/effects/titleeffects.h"
#include "source/effects/traiteffects.h"
#include "source/effects/wareffects.h"

namespace {

// The rows of the keywords whose class is not built yet have no maker: they read as unknown keys until
// their family arrives.
SKeyword<CEffect> ROWS[] = {
    {TOKEN_ADD_BUILDING, EKeywordForm::VALUE, &MakeKeyword<CEffect, CAddBuildingEffect>},
    {TOKEN_ADD_CASTLE_LEVEL, EKeywordForm::VALUE, &CBuildingLevelEffect::Make},
    {TOKEN_ADD_CHARACTER_MODIFIER, EKeywordForm::BLOCK, &MakeKeyword<CEffect, CAddCharacterModifierEffect>},
    {TOKEN_ADD_CITY_LEVEL, EKeywordForm::VALUE, &CBuildingLevelEffect::Make},
    {TOKEN_ADD_CONSTRUCTION_TIME, EKeywordForm::VALUE, &MakeKeyword<CEffect, CAddConstructionTimeEffect>},
    {TOKEN_ADD_INHERITED_MODIFIER, EKeywordForm::BLOCK, &MakeKeyword<CEffect, CAddInheritedModifierEffect>},
    {TOKEN_ADD_LAW, EKeywordForm::VALUE, &CLawEffect::Make},
    {TOKEN_ADD_OBJECTIVE, EKeywordForm::VALUE, &CObjectiveEffect::Make},
    {TOKEN_ADD_PROVINCE_MODIFIER, EKeywordForm::BLOCK, &MakeKeyword<CEffect, CAddProvinceModifierEffect>},
    {TOKEN_ADD_SPOUSE, EKeywordForm::VALUE, &MakeKeyword<CEffect, CAddSpouseEffect>},
    {TOKEN_ADD_TRAIT, EKeywordForm::VALUE, &MakeKeyword<CEffect, CAddTraitEffect>},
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
    {TOKEN_ARCHERS, EKeywordForm::VALUE, &MakeKeyword<CEffect, CTroopTypeEffect>},
    {TOKEN_ARQUEBUS, EKeywordForm::VALUE, &MakeKeyword<CEffect, CArquebusEffect>},
    {TOKEN_BACK_PLOT, EKeywordForm::VALUE, &CPlotBackingEffect::Make},
    {TOKEN_BANISH, EKeywordForm::VALUE, &MakeKeyword<CEffect, CBanishEffect>},
    {TOKEN_CANCEL_JOB_ACTION, EKeywordForm::VALUE, &MakeKeyword<CEffect, CCancelJobActionEffect>},
    {TOKEN_CANCEL_OBJECTIVE, EKeywordForm::VALUE, &CObjectiveEffect::Make},
    {TOKEN_CAVALRY, EKeywordForm::VALUE, &MakeKeyword<CEffect, CTroopTypeEffect>},
    {TOKEN_CHANGE_DIPLOMACY, EKeywordForm::VALUE, &CCharacterValueEffect::Make},
    {TOKEN_CHANGE_INTRIGUE, EKeywordForm::VALUE, &CCharacterValueEffect::Make},
    {TOKEN_CHANGE_MARTIAL, EKeywordForm::VALUE, &CCharacterValueEffect::Make},
    {TOKEN_CHANGE_SIEGE, EKeywordForm::VALUE, &MakeKeyword<CEffect, CChangeSiegeEffect>},
    {TOKEN_CHANGE_VARIABLE, EKeywordForm::BLOCK, &MakeKeyword<CEffect, CChangeVariableEffect>},
    {TOKEN_CHARACTER_CULTURE, EKeywordForm::VALUE, &MakeKeyword<CEffect, CCharacterCultureEffect>},
    {TOKEN_CHARACTER_EVENT, EKeywordForm::BLOCK, &MakeKeyword<CEffect, CCharacterEventEffect>},
    {TOKEN_CIVIL_WAR, EKeywordForm::VALUE, &MakeKeyword<CEffect, CCivilWarEffect>},
    {TOKEN_CLR_CHARACTER_FLAG, EKeywordForm::VALUE, &MakeKeyword<CEffect, CClrCharacterFlagEffect>},
    {TOKEN_CLR_GLOBAL_FLAG, EKeywordForm::VALUE, &MakeKeyword<CEffect, CClrGlobalFlagEffect>},
    {TOKEN_CLR_PROVINCE_FLAG, EKeywordForm::VALUE, &MakeKeyword<CEffect, CClrProvinceFlagEffect>},
    {TOKEN_CREATE_CLAN, EKeywordForm::BLOCK, &MakeKeyword<CEffect, CCreateClanEffect>},
    {TOKEN_CREATE_REVOLT, EKeywordForm::VALUE, &MakeKeyword<CEffect, CCreateRevoltEffect>},
    {TOKEN_CULTURE, EKeywordForm::VALUE, &MakeKeyword<CEffect, CCultureEffect>},
    {TOKEN_DEATH, EKeywordForm::VALUE, &MakeKeyword<CEffect, CDeathEffect>},
    {TOKEN_DYNASTY, EKeywordForm::VALUE, &MakeKeyword<CEffect, CDynastyEffect>},
    {TOKEN_END_WAR, EKeywordForm::VALUE, &MakeKeyword<CEffect, CEndWarEffect>},
    {TOKEN_EXECUTE_PLOT, EKeywordForm::VALUE, &CPlotActionEffect::Make},
    {TOKEN_FAMILY, EKeywordForm::VALUE, &MakeKeyword<CEffect, CDynastyEffect>},
    {TOKEN_GAIN_ALL_OCCUPIED_TITLES, EKeywordForm::VALUE,
     &MakeKeyword<CEffect, CGainAllOccupiedTitlesEffect>},
    {TOKEN_GAIN_TITLE, EKeywordForm::VALUE, &CGainTitleEffect::Make},
    {TOKEN_GENERATE_RANDOM_COURTIERS, EKeywordForm::VALUE,
     &MakeKeyword<CEffect, CGenerateRandomCourtiersEffect>},
    {TOKEN_GIVE_JOB_TITLE, EKeywordForm::VALUE, &MakeKeyword<CEffect, CGiveJobTitleEffect>},
    {TOKEN_GRANT_TITLE, EKeywordForm::VALUE, &CGainTitleEffect::Make},
    {TOKEN_HEALTH, EKeywordForm::VALUE, &CCharacterValueEffect::Make},
    {TOKEN_HEAVY_INFANTRY, EKeywordForm::VALUE, &MakeKeyword<CEffect, CTroopTypeEffect>},
    {TOKEN_HIDDEN_TOOLTIP, EKeywordForm::BLOCK, &MakeKeyword<CEffect, CHiddenTooltipEffect>},
    {TOKEN_HONOR, EKeywordForm::VALUE, &CCharacterValueEffect::Make},
    {TOKEN_HORSE_ARCHERS, EKeywordForm::VALUE, &MakeKeyword<CEffect, CTroopTypeEffect>},
    {TOKEN_IF, EKeywordForm::BLOCK, &MakeKeyword<CEffect, CIfEffect>},
    {TOKEN_INHERIT_TITLE, EKeywordForm::VALUE, &CGainTitleEffect::Make},
    {TOKEN_LEAVE_PLOT, EKeywordForm::VALUE, &CPlotBackingEffect::Make},
    {TOKEN_LETTER_EVENT, EKeywordForm::BLOCK, &MakeKeyword<CEffect, CCharacterEventEffect>},
    {TOKEN_MERC_ARCHERS, EKeywordForm::VALUE, &MakeKeyword<CEffect, CMercenaryTroopTypeEffect>},
    {TOKEN_MERC_CAVALRY, EKeywordForm::VALUE, &MakeKeyword<CEffect, CMercenaryTroopTypeEffect>},
    {TOKEN_MERC_HEAVY_INFANTRY, EKeywordForm::VALUE, &MakeKeyword<CEffect, CMercenaryTroopTypeEffect>},
    {TOKEN_MERC_HORSE_ARCHERS, EKeywordForm::VALUE, &MakeKeyword<CEffect, CMercenaryTroopTypeEffect>},
    {TOKEN_MERC_MILITIA, EKeywordForm::VALUE, &MakeKeyword<CEffect, CMercenaryTroopTypeEffect>},
    {TOKEN_MERC_WARELEPHANT, EKeywordForm::VALUE, &MakeKeyword<CEffect, CMercenaryTroopTypeEffect>},
    {TOKEN_MILITIA, EKeywordForm::VALUE, &MakeKeyword<CEffect, CTroopTypeEffect>},
    {TOKEN_MOVE_CHARACTER, EKeywordForm::VALUE, &MakeKeyword<CEffect, CMoveCharacterEffect>},
    {TOKEN_NARRATIVE_EVENT, EKeywordForm::BLOCK, &MakeKeyword<CEffect, CCharacterEventEffect>},
    {TOKEN_OPINION, EKeywordForm::BLOCK, &COpinionEffect::Make},
    {TOKEN_PRISONER, EKeywordForm::VALUE, &MakeKeyword<CEffect, CPrisonerEffect>},
    {TOKEN_PROVINCE_EVENT, EKeywordForm::BLOCK, &MakeKeyword<CEffect, CProvinceEventEffect>},
    {TOKEN_RANDOM, EKeywordForm::BLOCK, &MakeKeyword<CEffect, CRandomEffect>},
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
    {TOKEN_RANDOM_LIST, EKeywordForm::BLOCK, &MakeKeyword<CEffect, CRandomListEffect>},
    {TOKEN_RANDOM_NEIGHBOR, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_RANDOM_NEIGHBOR_PROVINCE, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_RANDOM_PLOT_BACKER, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_RANDOM_RIVAL, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_RANDOM_SIBLING, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_RANDOM_VASSAL, EKeywordForm::BLOCK, &CIteratingEffect::Make},
    {TOKEN_REMOVE_BUILDING, EKeywordForm::VALUE, &MakeKeyword<CEffect, CRemoveBuildingEffect>},
    {TOKEN_REMOVE_CHARACTER_MODIFIER, EKeywordForm::VALUE,
     &MakeKeyword<CEffect, CRemoveCharacterModifierEffect>},
    {TOKEN_REMOVE_OPINION, EKeywordForm::BLOCK, &CRemoveOpinionEffect::Make},
    {TOKEN_REMOVE_PROVINCE_MODIFIER, EKeywordForm::VALUE,
     &MakeKeyword<CEffect, CRemoveProvinceModifierEffect>},
    {TOKEN_REMOVE_SPOUSE, EKeywordForm::VALUE, &MakeKeyword<CEffect, CRemoveSpouseEffect>},
    {TOKEN_REMOVE_TITLE, EKeywordForm::VALUE, &MakeKeyword<CEffect, CRemoveTitleEffect>},
    {TOKEN_REMOVE_TRAIT, EKeywordForm::VALUE, &MakeKeyword<CEffect, CRemoveTraitEffect>},
    {TOKEN_REVEAL_PLOT, EKeywordForm::VALUE, &CPlotActionEffect::Make},
    {TOKEN_REVERSE_BACK_PLOT, EKeywordForm::VALUE, &CPlotBackingEffect::Make},
    {TOKEN_REVERSE_LEAVE_PLOT, EKeywordForm::VALUE, &CPlotBackingEffect::Make},
    {TOKEN_REVERSE_OPINION, EKeywordForm::BLOCK, &COpinionEffect::Make},
    {TOKEN_REVERSE_REMOVE_OPINION, EKeywordForm::BLOCK, &CRemoveOpinionEffect::Make},
    {TOKEN_REVOKE_LAW, EKeywordForm::VALUE, &CLawEffect::Make},
    {TOKEN_REVOLT_RISK, EKeywordForm::VALUE, &MakeKeyword<CEffect, CRevoltRiskEffect>},
    {TOKEN_SET_CHARACTER_FLAG, EKeywordForm::VALUE, &MakeKeyword<CEffect, CSetCharacterFlagEffect>},
    {TOKEN_SET_CROWN_CITY_CHARTERS_ONLY, EKeywordForm::VALUE, &CCrownFlagEffect::Make},
    {TOKEN_SET_DEFACTO_LIEGE, EKeywordForm::VALUE, &MakeKeyword<CEffect, CSetDefactoLiegeEffect>},
    {TOKEN_SET_GLOBAL_FLAG, EKeywordForm::VALUE, &MakeKeyword<CEffect, CSetGlobalFlagEffect>},
    {TOKEN_SET_HEREDITARY_JOB, EKeywordForm::BLOCK, &MakeKeyword<CEffect, CSetHereditaryJobEffect>},
    {TOKEN_SET_INVESTITURE, EKeywordForm::VALUE, &MakeKeyword<CEffect, CSetInvestitureEffect>},
    {TOKEN_SET_NAME, EKeywordForm::BLOCK, &MakeKeyword<CEffect, CSetNameEffect>},
    {TOKEN_SET_PROVINCE_FLAG, EKeywordForm::VALUE, &MakeKeyword<CEffect, CSetProvinceFlagEffect>},
    {TOKEN_SET_PROVINCE_OWNER, EKeywordForm::VALUE, &MakeKeyword<CEffect, CSetProvinceOwnerEffect>},
    {TOKEN_SET_THE_KINGS_PEACE, EKeywordForm::VALUE, &CCrownFlagEffect::Make},
    {TOKEN_SET_VARIABLE, EKeywordForm::BLOCK, &MakeKeyword<CEffect, CSetVariableEffect>},
    {TOKEN_SPAWN_REBELS, EKeywordForm::BLOCK, &MakeKeyword<CEffect, CSpawnRebelsEffect>},
    {TOKEN_SPAWN_REGIMENT, EKeywordForm::BLOCK, &MakeKeyword<CEffect, CSpawnRegimentEffect>},
    {TOKEN_SUCCESSION, EKeywordForm::VALUE, &MakeKeyword<CEffect, CSuccessionEffect>},
    {TOKEN_TREASURY, EKeywordForm::VALUE, &CCharacterValueEffect::Make},
    {TOKEN_TRIREME, EKeywordForm::VALUE, &MakeKeyword<CEffect, CTroopTypeEffect>},
    {TOKEN_WAR, EKeywordForm::VALUE, &MakeKeyword<CEffect, CWarEffect>},
    {TOKEN_WAR_EXHAUSTION, EKeywordForm::VALUE, &MakeKeyword<CEffect, CWarExhaustionEffect>},
    {TOKEN_WARELEPHANT, EKeywordForm::VALUE, &MakeKeyword<CEffect, CTroopTypeEffect>},
    {TOKEN_WEALTH, EKeywordForm::VALUE, &CCharacterValueEffect::Make},
    {TOKEN_WESTERN, EKeywordForm::VALUE, &MakeKeyword<CEffect, CWesternEffect>},
    {TOKEN_WESTERN_COMPLETE, EKeywordForm::VALUE, &MakeKeyword<CEffect, CWesternCompleteEffect>},
};

// Any key that is no effect keyword and has a block is a change of scope: a scope keyword, a province
// number or a landed title key.
bool HasBlock(const CParser& parser) { return parser.IsBlockStatement(); }

// A block under a word that names no scope is kept (it never runs) and logged.
std::unique_ptr<CEffect> MakeScope(const CParser& parser) {
    // The object is made from the key alone, so the parser must still stand at the statement whose
    // key is the scope word. The block's contents are read afterwards by the new object itself.
    // The variable has the derived type because NamesScope is asked of CScopeEffect before the
    // object is handed on as a plain CEffect.
    std::unique_ptr<CScopeEffect> scope(new CScopeEffect(parser.GetKeyToken()));
    // A bad scope word is reported but does not stop the reading. Returning null here would leave
    // the effect out of its parent's children; returning the object keeps the statement's place in
    // the tree. The message takes the key's text, the file and the line from the parser, so it has
    // to be written now, while the parser is still at this statement.
    if (!scope->NamesScope()) {
        Log("effect", __LINE__, LOGCAT_ERROR)
            << "Effect block under '" << parser.GetKeyToken().GetText() << "', which names no scope, in "
            << parser.GetFileName() << " : " << parser.GetLineNumber() << std::endl;
    }
    // Ownership passes to the table's reader and from there to CEffect::ReadField, which appends
    // the object to the parent's children. The conversion to a pointer to the base is sound
    // because CEffect's destructor is virtual, so deleting the child through the base also
    // destroys the CScopeEffect part.
    return scope;
}

}  // namespace

// Every statement that reaches CEffect::ReadField is looked up in this one table. A row ties a
// keyword to the form its value must have and to the function that makes its object. Rows with
// MakeKeyword name the class directly, and several may name the same one, as TOKEN_DYNASTY and
// TOKEN_FAMILY do. Rows with a class's own Make leave the creation to that class, which serves
// several keywords: TOKEN_GAIN_TITLE, TOKEN_GRANT_TITLE and TOKEN_INHERIT_TITLE all go to
// CGainTitleEffect::Make. To add a keyword, add its row with the right form; a value of the other
// form is logged and skipped.
CKeywordTable<CEffect>& CEffectFactory::GetTable() {
    // The table is built on the first call and only once, even when several threads make that call
    // together, so it does not depend on the order in which static objects of different source
    // files are set up. The last two arguments handle keys without a usable row. HasBlock decides
    // whether such a key may be a change of scope, and MakeScope then builds it. So a province
    // number with a block becomes a CScopeEffect, while the same number with a plain value fails
    // HasBlock and is logged and skipped as an unknown key.
    static CKeywordTable<CEffect> table("effect", ROWS, &HasBlock, &MakeScope);
    // The reference stays valid until the program ends, so callers may keep it, and all of them
    // work on the same object.
    return table;
}
