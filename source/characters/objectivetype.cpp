// CObjectiveType: the blocks of one kind of objective and how they are read.
#include "source/characters/objectivetype.h"

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "source/conditions/trigger.h"
#include "source/effects/effect.h"
#include "source/effects/meantimetohappen.h"

namespace {

// The kind of a `type` word; a word outside the table gives OBJECTIVE_SELF.
int32_t KindOfWord(int token) {
    // A new kind needs a row here as well as its enum value, or its word would silently read as
    // OBJECTIVE_SELF.
    static const int WORDS[][2] = {
        {TOKEN_SPOUSE, OBJECTIVE_SPOUSE},
        {TOKEN_RIVALS, OBJECTIVE_RIVALS},
        {TOKEN_FRIENDS, OBJECTIVE_FRIENDS},
        {TOKEN_CHILDREN, OBJECTIVE_CHILDREN},
        {TOKEN_SIBLINGS, OBJECTIVE_SIBLINGS},
        {TOKEN_LIEGE_TITLES, OBJECTIVE_LIEGE_TITLES},
        {TOKEN_REALM_CHARACTERS, OBJECTIVE_REALM_CHARACTERS},
        {TOKEN_INDEPENDENT_RULERS, OBJECTIVE_INDEPENDENT_RULERS},
        {TOKEN_CLAN_CHIEF, OBJECTIVE_CLAN_CHIEF},
        {TOKEN_FORM_CLAN, OBJECTIVE_FORM_CLAN},
        {TOKEN_TAKE_OVER_CLAN, OBJECTIVE_TAKE_OVER_CLAN},
        {TOKEN_ATTACK_TITLE, OBJECTIVE_ATTACK_TITLE},
    };
    for (const auto& word : WORDS) {
        if (word[0] == token) return word[1];
    }
    return OBJECTIVE_SELF;
}

// A condition block read again replaces the earlier one.
void ReadTrigger(std::unique_ptr<CAndTrigger>& block, CParser& parser) {
    // The caller's own pointer is replaced before reading, so conditions from an earlier block of
    // the same key do not add up with the new ones.
    block.reset(new CAndTrigger());
    parser.ReadObject(*block);
}

}  // namespace

// Every block gets an empty object here, because the getters and the evaluating methods
// dereference them without a check; a type whose file entry leaves out a block, and "no_objective"
// which reads none, rely on it. The display name is looked up once, so GetName keeps returning the
// text found at construction.
CObjectiveType::CObjectiveType(const std::string& name)
    : m_key(name),
      m_displayName(LocalizeKey("CURRENT_AMBITION")),
      m_chance(new CMeanTimeToHappen()),
      m_potential(new CAndTrigger()),
      m_allow(new CAndTrigger()),
      m_success(new CAndTrigger()),
      m_abort(new CAndTrigger()),
      m_effect(new CEffect()),
      m_abortEffect(new CEffect()),
      m_leaveEffect(new CEffect()),
      m_cancelEffect(new CEffect()),
      m_exposeEffect(new CEffect()) {}

// Defined here, where the trigger, effect and chance classes are complete; the header only
// declares them, which is not enough for the unique_ptrs to delete them.
CObjectiveType::~CObjectiveType() = default;

void CObjectiveType::ReadField(CParser& parser, int keyId) {
    using T = CObjectiveType;
    // The table is built once and shared by all types, so its functions capture nothing and get
    // the type being read as an argument.
    static const CKeyTable<T> KEYS(
        {{TOKEN_TYPE, KEY_VALUE,
          [](T& t, CParser& p) { t.m_kind = KindOfWord(p.GetValueToken().GetType()); }},
         {TOKEN_CHANCE, KEY_BLOCK,
          [](T& t, CParser& p) {
              // A second `chance` block replaces the first, as with the condition and effect
              // blocks.
              t.m_chance.reset(new CMeanTimeToHappen());
              p.ReadObject(*t.m_chance);
          }},
         {TOKEN_POTENTIAL, KEY_BLOCK, [](T& t, CParser& p) { ReadTrigger(t.m_potential, p); }},
         {TOKEN_ALLOW, KEY_BLOCK, [](T& t, CParser& p) { ReadTrigger(t.m_allow, p); }},
         {TOKEN_SUCCESS, KEY_BLOCK, [](T& t, CParser& p) { ReadTrigger(t.m_success, p); }},
         {TOKEN_ABORT, KEY_BLOCK, [](T& t, CParser& p) { ReadTrigger(t.m_abort, p); }},
         {TOKEN_EFFECT, KEY_BLOCK, [](T& t, CParser& p) { t.m_effect = CEffect::ReadBlock(p); }},
         {TOKEN_ABORT_EFFECT, KEY_BLOCK, [](T& t, CParser& p) { t.m_abortEffect = CEffect::ReadBlock(p); }},
         {TOKEN_CANCEL_EFFECT, KEY_BLOCK, [](T& t, CParser& p) { t.m_cancelEffect = CEffect::ReadBlock(p); }},
         {TOKEN_LEAVE_EFFECT, KEY_BLOCK, [](T& t, CParser& p) { t.m_leaveEffect = CEffect::ReadBlock(p); }},
         {TOKEN_EXPOSE_EFFECT, KEY_BLOCK, [](T& t, CParser& p) { t.m_exposeEffect = CEffect::ReadBlock(p); }},
         {TOKEN_PLOT, KEY_VALUE, [](T& t, CParser& p) { p.ReadBool(t.m_plot); }}},
        {KEY_ANY, [](T& t, CParser& p) { t.CModifier::ReadField(p, p.GetKeyId()); }});
    // A key outside the table ends in the KEY_ANY entry. Its call names CModifier::ReadField
    // outright, since a plain virtual call would come back to this method and recurse without end.
    KEYS.Dispatch(*this, parser, keyId);
}

// ChooseObjective passes the owner's scope here, and to IsAllowed the scope aimed at a possible
// subject, so the two blocks see different characters in the same choice.
bool CObjectiveType::IsPotential(const CEventScope& scope) const { return m_potential->Evaluate(scope); }

bool CObjectiveType::IsAllowed(const CEventScope& scope) const { return m_allow->Evaluate(scope); }

CFixedPoint CObjectiveType::GetWeight(const CEventScope& scope) const {
    // The number from the `chance` block is taken as raw thousandths, not whole units: 1500
    // becomes a weight of 1.5.
    return CFixedPoint::FromRaw(m_chance->GetValue(scope));
}
