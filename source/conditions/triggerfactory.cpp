// The condition keywords and the reading of one condition statement.
#include "source/conditions/triggerfactory.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/token.h"
#include "source/conditions/scopetrigger.h"
#include "source/conditions/trigger.h"
#include "source/conditions/valueplace.h"
#include "source/conditions/worldtriggers.h"
#include "source/effects/eventscope.h"
#include "source/effects/scopekeyword.h"
#include "source/map/religion.h"

namespace {

// Turns one statement of a condition block into a condition object under its parent. ReadCondition
// looks the key up in g_keywords, checks that the statement has the form the keyword takes, and
// only then makes the object, attaches it and lets it read its block or take its value. A key
// outside the table is tried as a scope word. Statements that cannot be used are logged and passed
// over, so that reading goes on with the next one. The table is shared by all readers, must stay
// in token id order, and can be changed through SetMaker.
template <class T>
CTrigger* Make() {
    return new T();
}

// Every condition keyword in token id order, with its form and, once its class exists, its maker.
CTriggerFactory::SKeyword g_keywords[] = {
    {TOKEN_YEAR, CTriggerFactory::FORM_VALUE, Make<CYearTrigger>},
    {TOKEN_MONTH, CTriggerFactory::FORM_VALUE, Make<CMonthTrigger>},
    {TOKEN_PORT, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_FERTILITY, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_INTRIGUE, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_MARTIAL, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_CHARACTER, CTriggerFactory::FORM_VALUE, Make<CCharacterTrigger>},
    {TOKEN_ANY_RIVAL, CTriggerFactory::FORM_BLOCK, nullptr},
    {TOKEN_ANY_FRIEND, CTriggerFactory::FORM_BLOCK, nullptr},
    {TOKEN_TRAIT, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_DYNASTY, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_SIBLING, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_WEALTH, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_HOLDER, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_ANY_COURTIER, CTriggerFactory::FORM_BLOCK, nullptr},
    {TOKEN_HONOR, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_CULTURE, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_REVOLT_RISK, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_TREASURY, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_HEAVY_INFANTRY, CTriggerFactory::FORM_TROOP, nullptr},
    {TOKEN_HORSE_ARCHERS, CTriggerFactory::FORM_TROOP, nullptr},
    {TOKEN_ARCHERS, CTriggerFactory::FORM_TROOP, nullptr},
    {TOKEN_DIPLOMACY, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_PHASE, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_WAR_EXHAUSTION, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_CONTINENT, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_AND, CTriggerFactory::FORM_BLOCK, Make<CAndTrigger>},
    {TOKEN_OR, CTriggerFactory::FORM_BLOCK, Make<COrTrigger>},
    {TOKEN_NOT, CTriggerFactory::FORM_BLOCK, Make<CNotTrigger>},
    {TOKEN_DAYS, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_OWNS, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_CONTROLS, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_NUM_OF_PORTS, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_WAR, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_TITLE, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_CULTURE_GROUP, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_DIFFICULTY, CTriggerFactory::FORM_VALUE, Make<CDifficultyTrigger>},
    {TOKEN_ANY_NEIGHBOR_PROVINCE, CTriggerFactory::FORM_BLOCK, nullptr},
    {TOKEN_MILITARY, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_OWNED_BY, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_HAS_PROVINCE_FLAG, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_HAS_BUILDING, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_MONTHLY_INCOME, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_HAS_PROVINCE_MODIFIER, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_UNITS_IN_PROVINCE, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_WAR_WITH, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_UNIT_IN_BATTLE, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_UNIT_IN_SIEGE, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_HAS_SIEGE, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_PURE_REVOLT_RISK, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_FAMILY, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_ANY_CHARACTER, CTriggerFactory::FORM_BLOCK, nullptr},
    {TOKEN_CHECK_VARIABLE, CTriggerFactory::FORM_BLOCK, Make<CCheckVariableTrigger>},
    {TOKEN_IS_RIVAL, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_IS_FRIEND, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_IS_FEMALE, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_AGE, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_IN_COMMAND, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_IS_RULER, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_IS_MARRIED, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_NUM_OF_TRAITS, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_ANY_CHILD, CTriggerFactory::FORM_BLOCK, nullptr},
    {TOKEN_ANY_EMPTY_NEIGHBOR_PROVINCE, CTriggerFactory::FORM_BLOCK, nullptr},
    {TOKEN_AI, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_PRISONER, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_HAS_EMPTY_ADJACENT_PROVINCE, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_HEALTH, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_HAS_CHARACTER_FLAG, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_NUM_OF_CHILDREN, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_IS_CAPITAL, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_CONTROLLED_BY, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_AT_LOCATION, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_PROVINCE_ID, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_HAS_OWNER, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_CIVIL_WAR, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_ANY_NEIGHBOR, CTriggerFactory::FORM_BLOCK, nullptr},
    {TOKEN_ANY_INDEPENDENT_NEIGHBOR, CTriggerFactory::FORM_BLOCK, nullptr},
    {TOKEN_ANY_CLAN_MEMBER, CTriggerFactory::FORM_BLOCK, nullptr},
    {TOKEN_HIDDEN_TOOLTIP, CTriggerFactory::FORM_BLOCK, Make<CAndTrigger>},
    {TOKEN_HEALTH_TRAITS, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_HAS_JOB_ACTION, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_HAS_OPINION_MODIFIER, CTriggerFactory::FORM_BLOCK, nullptr},
    {TOKEN_EDUCATION_TRAITS, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_WESTERN, CTriggerFactory::FORM_VALUE, Make<CWesternTrigger>},
    {TOKEN_WESTERN_COMPLETE, CTriggerFactory::FORM_VALUE, Make<CWesternCompleteTrigger>},
    {TOKEN_WESTERN_ACTIVE, CTriggerFactory::FORM_VALUE, Make<CWesternActiveTrigger>},
    {TOKEN_HAS_GLOBAL_FLAG, CTriggerFactory::FORM_VALUE, Make<CHasGlobalFlagTrigger>},
    {TOKEN_HAD_GLOBAL_FLAG, CTriggerFactory::FORM_BLOCK, Make<CHadGlobalFlagTrigger>},
    {TOKEN_ANY_DIRECT_VASSAL, CTriggerFactory::FORM_BLOCK, nullptr},
    {TOKEN_IS_AT_COURT, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_NUM_DEMESNE_PROVINCES, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_FIRST_SON, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_CLAIMANT, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_CIVIL_WAR_PRETENDER, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_IS_LAND, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_HAS_MORE_WEALTH_THAN_RULER, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_FROM_RULER_DYNASTY, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_HAS_OBJECTIVE, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_IS_GENERAL, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_IS_ADMIRAL, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_HAS_JOB_TITLE, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_HAS_MINOR_TITLE, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_ALWAYS, CTriggerFactory::FORM_VALUE, Make<CAlwaysTrigger>},
    {TOKEN_IS_COUNCILLOR, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_COMPLETED_OBJECTIVE, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_HAS_LAW, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_ALLIANCE_WITH, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_ANY_SIBLING, CTriggerFactory::FORM_BLOCK, nullptr},
    {TOKEN_IS_ALIVE, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_IS_PRIMARY_HEIR, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_EMPTY, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_ANY_DYNASTY_MEMBER, CTriggerFactory::FORM_BLOCK, nullptr},
    {TOKEN_CAN_HOLD_TITLE, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_IS_PRETENDER, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_IS_BASTARD, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_TIER, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_IS_FEUDAL, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_IS_THEOCRACY, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_IS_REPUBLIC, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_OPINION, CTriggerFactory::FORM_BLOCK, nullptr},
    {TOKEN_INDEPENDENT, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_IS_PRIMARY_TYPE_TITLE, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_IS_LANDLESS_TYPE_TITLE, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_ANY_PLOT_BACKER, CTriggerFactory::FORM_BLOCK, nullptr},
    {TOKEN_HAS_LANDED_TITLE, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_THEIR_OPINION, CTriggerFactory::FORM_BLOCK, nullptr},
    {TOKEN_PERSONALITY_TRAITS, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_CONGENITAL_TRAITS, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_LIFESTYLE_TRAITS, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_NUM_TRAITS, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_HAS_CLAIM, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_CLAIMED_BY, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_DE_JURE_LIEGE, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_DE_FACTO_LIEGE, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_IS_PRIMARY_HOLDER_TITLE, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_VASSAL_OF, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_OVERLORD_OF, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_IS_MOTHER, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_IS_FATHER, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_IS_GUARDIAN, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_IS_LIEGE, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_LIGHT_CAVALRY, CTriggerFactory::FORM_TROOP, nullptr},
    {TOKEN_LIGHT_INFANTRY, CTriggerFactory::FORM_TROOP, nullptr},
    {TOKEN_KNIGHTS, CTriggerFactory::FORM_TROOP, nullptr},
    {TOKEN_PIKEMEN, CTriggerFactory::FORM_TROOP, nullptr},
    {TOKEN_GALLEYS, CTriggerFactory::FORM_TROOP, nullptr},
    {TOKEN_HAS_MISSION, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_IS_RETREATING, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_IS_FLANKING, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_COMBAT_TACTIC, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_ANY_DEMESNE_TITLE, CTriggerFactory::FORM_BLOCK, nullptr},
    {TOKEN_ANY_DEMESNE_PROVINCE, CTriggerFactory::FORM_BLOCK, nullptr},
    {TOKEN_ANY_REALM_TITLE, CTriggerFactory::FORM_BLOCK, nullptr},
    {TOKEN_ANY_REALM_PROVINCE, CTriggerFactory::FORM_BLOCK, nullptr},
    {TOKEN_IS_PLAYABLE, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_HAS_CHARACTER_MODIFIER, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_NUM_OF_PLOT_BACKERS, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_ANY_BACKED_CHARACTER, CTriggerFactory::FORM_BLOCK, nullptr},
    {TOKEN_PLOT_POWER, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_PLOT_MONTHS, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_IS_PLOT_TARGET_OF, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_RULED_YEARS, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_SHINTO_RELATION, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_BUDDHIST_RELATION, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_CHRISTIAN_RELATION, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_HAS_SIDED_WITH_FACTION, CTriggerFactory::FORM_RELIGION, nullptr},
    {TOKEN_IS_FACTION_LEADER, CTriggerFactory::FORM_RELIGION, nullptr},
    {TOKEN_TECH_LEVEL, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_CONSTRUCTION, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_IS_LANDED, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_PLOT_TARGET, CTriggerFactory::FORM_BLOCK, nullptr},
    {TOKEN_ARQUEBUS, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_OWNED_BY_REBELS, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_CIVIL_WAR_POWER, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_ANY_KORI_IN_KUNI, CTriggerFactory::FORM_BLOCK, nullptr},
    {TOKEN_RELATIVE_POWER, CTriggerFactory::FORM_BLOCK, nullptr},
    {TOKEN_SPENDABLE_MONEY, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_NUMBER_OF_VASSALS, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_OWNED_PROVINCES, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_AI_WANT_CIVIL_WAR, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_IS_HOSTAGE, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_IS_REBEL, CTriggerFactory::FORM_VALUE, nullptr},
    {TOKEN_OWNED_PROVINCES_OVER_MAX, CTriggerFactory::FORM_VALUE, nullptr},
};

// The key's text for a log line (a long key is cut by the token, so the line stays bounded).
void LogUnknown(const CParser& parser) {
    // Also reached for a keyword that is in the table without a maker. This only logs; the caller
    // still has to skip the value.
    Log("trigger", __LINE__, LOGCAT_ERROR)
        << "Unknown trigger-type " << parser.GetKeyText() << " in " << parser.GetFileName() << " : "
        << parser.GetLineNumber() << std::endl;
}

// Only writes the log line and leaves the parser where it stands. The flag says what the keyword
// takes, not what was found: true gives "needs a block", false gives "needs a plain value".
void LogWrongForm(const CParser& parser, bool wantsBlock) {
    Log("trigger", __LINE__, LOGCAT_ERROR)
        << "Trigger-type " << parser.GetKeyText() << (wantsBlock ? " needs a block" : " needs a plain value")
        << " in " << parser.GetFileName() << " : " << parser.GetLineNumber() << std::endl;
}

// True when the statement has a braced value; otherwise logs the wrong form (the plain value, if any, is
// already consumed).
bool ExpectBlock(CParser& parser) {
    if (parser.IsBlockStatement()) return true;
    LogWrongForm(parser, true);
    // No SkipValue here, unlike in ExpectValue: the plain value has been read already, and a
    // further skip could take away part of the next statement.
    return false;
}

// True when the statement has a plain value; otherwise logs the wrong form and skips the block whole.
bool ExpectValue(CParser& parser) {
    // Both halves are needed: the operator must be an equals sign and the value must not open a
    // block. So year = 1200 passes, while year = { ... } or a key with another operator is logged
    // and skipped.
    if (parser.GetOperatorToken().Is(TOKEN_EQUALS) && !parser.IsValueBlock()) return true;
    LogWrongForm(parser, false);
    parser.SkipValue();
    return false;
}

}  // namespace

// Returns the entry inside the shared table, not a copy, so a later SetMaker shows through a
// pointer obtained here. Null means that the key is not in the table; an entry without a maker is
// still found, and callers have to test m_make themselves.
const CTriggerFactory::SKeyword* CTriggerFactory::Find(int keyId) {
    const SKeyword* end = std::end(g_keywords);
    // The binary search relies on ascending token ids. A row put in the wrong place could make its
    // own keyword, or others, impossible to find, and nothing in this lookup would notice.
    const SKeyword* found =
        std::lower_bound(std::cbegin(g_keywords), end, keyId,
                         [](const SKeyword& entry, int id) { return entry.m_keyId < id; });
    // lower_bound gives the first entry whose id is not below keyId. With ids 10, 20 and 30, a
    // search for 20 stops on 20 and matches, 25 stops on 30 and fails the equality test, and 35
    // gives end, which has to be ruled out before the entry is read.
    return found != end && found->m_keyId == keyId ? found : nullptr;
}

size_t CTriggerFactory::GetKeywordCount() { return std::size(g_keywords); }

// The index is a position in the table, not a token id, and is not checked here: it must be below
// GetKeywordCount().
const CTriggerFactory::SKeyword& CTriggerFactory::GetKeyword(size_t index) { return g_keywords[index]; }

// Changes how a keyword is built for every later read; conditions already made are not touched.
// The earlier maker is returned so that a caller can put it back with a second call. A null result
// has two meanings: the key is not in the table, or its entry had no maker. Passing null turns the
// keyword off, as ReadCondition then logs and skips it.
CTriggerFactory::Maker CTriggerFactory::SetMaker(int keyId, Maker make) {
    // The cast is legal because g_keywords itself is not const, only Find's return type is. Making
    // the table const would turn the write below into undefined behaviour.
    SKeyword* entry = const_cast<SKeyword*>(Find(keyId));
    if (!entry) return nullptr;
    Maker previous = entry->m_make;
    entry->m_make = make;
    return previous;
}

// Expects the parser to stand on the statement whose key has the id keyId, since the key's text
// and token are taken from the parser again. At most one child is added to the parent, and because
// the form is checked before the object is made, a statement of the wrong form adds none.
void CTriggerFactory::ReadCondition(CTrigger& parent, CParser& parser, int keyId) {
    const SKeyword* keyword = Find(keyId);
    // This test has to come before the scope lookup: a table keyword without a maker bypasses that
    // lookup, so it is not taken for a scope word and falls through to the log and skip below.
    if (keyword && !keyword->m_make) {
        // A keyword whose class is not built yet reads like an unknown key.
        keyword = nullptr;
    } else if (!keyword) {
        // Nothing is set on this scope, as only the word itself is in question: the resolved
        // result is dropped once IsUnrecognised has been asked.
        CEventScope blank(0);
        const CScopeKeyword scopeKey(parser.GetKeyToken());
        if (!blank.ResolveScopeKeyword(scopeKey).IsUnrecognised()) {
            if (!ExpectBlock(parser)) return;
            // One class serves every scope word, so it is given the key token to tell them apart.
            // The table's makers take no argument, which is why this case does not go through
            // them.
            CScopeTrigger* condition = new CScopeTrigger(parser.GetKeyToken());
            parent.AddChild(condition);
            condition->Read(parser);
            // Without this return the null keyword would reach the branch below, which would log
            // the key as unknown and skip after a block that has already been read.
            return;
        }
    }
    if (!keyword) {
        LogUnknown(parser);
        // Passes over the value so that reading goes on at the next statement. The parent gets no
        // child, so the statement has no part in its result.
        parser.SkipValue();
        return;
    }
    if (keyword->m_form == FORM_BLOCK) {
        if (!ExpectBlock(parser)) return;
        CTrigger* condition = keyword->m_make();
        // Attached before it is read, so that the parent already holds the object while its body
        // goes through the parser; this function keeps no other pointer to it after returning.
        parent.AddChild(condition);
        condition->Read(parser);
        return;
    }
    // The other forms used in the table, FORM_VALUE, FORM_RELIGION and FORM_TROOP, all take a
    // plain value, so one check covers them.
    if (!ExpectValue(parser)) return;
    CTrigger* condition = keyword->m_make();
    parent.AddChild(condition);
    // Must be a named local that lives past the SetValue calls below: SetValue sees only the
    // token, and through this object CValuePlace::Report can add the key, file and line. An
    // unnamed temporary would end at once, and a report would then have no place or show that of
    // an outer statement.
    const CValuePlace place(parser);
    if (keyword->m_form == FORM_RELIGION) {
        CToken index;
        // The religion's name is replaced by its index in a fresh integer token, so the condition
        // receives a number and need not look up the name itself.
        index.SetIntValue(TOKEN_INT, GetReligionIndex(parser.GetValueToken().GetText()));
        condition->SetValue(index);
    } else if (keyword->m_form == FORM_TROOP) {
        // The troop class takes the key; handing it the value as its share (clamped to 0..1) comes with
        // the class, which has no maker yet.
        condition->SetValue(parser.GetKeyToken());
    } else {
        // The token is handed over as written; turning it into a number, a flag or a name is the
        // condition's own work. The result is not looked at, so the condition stays under its
        // parent even when it could not use the value.
        condition->SetValue(parser.GetValueToken());
    }
}
