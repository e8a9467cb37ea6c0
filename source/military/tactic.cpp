// CTactic: the tactic block, the lookup by name, the phase names and the combat events.
#include "source/military/tactic.h"

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "source/conditions/trigger.h"
#include "source/effects/effect.h"
#include "source/effects/meantimetohappen.h"

namespace {

// Both event tables are indexed by ECombatEvent, so entry i of the words and entry i of the keys
// must mean the same event. COMBAT_EVENT_NONE is the loop limit and must stay equal to the number
// of entries.
const char* const COMBAT_EVENT_WORDS[] = {"rally", "envelope", "wedge", "hold_ground", "force_attack"};
const char* const COMBAT_EVENT_KEYS[] = {"RALLY", "ENVELOPE", "WEDGE", "HOLD_GROUND", "FORCE_ATTACK"};
const char* const PHASE_KEYS[] = {"PHASE_SKIRMISH", "PHASE_MELEE", "PHASE_PURSUE"};

}  // namespace

// The four blocks are allocated even for a tactic that names none of them, because the getters
// dereference the pointers without a test. An empty name is not looked up and leaves an empty
// display name.
CTactic::CTactic(const std::string& name, int32_t index)
    : m_trigger(new CAndTrigger()),
      m_meanTime(new CMeanTimeToHappen()),
      m_effect(new CEffect()),
      m_endEffect(new CEffect()),
      m_name(name),
      m_displayName(name.empty() ? std::string() : LocalizeKey(name)),
      m_index(index) {}

// Defined here because the header only forward-declares the types its unique_ptr members must
// delete.
CTactic::~CTactic() = default;

void CTactic::ReadField(CParser& parser, int keyId) {
    using T = CTactic;
    static const CKeyTable<T> KEYS(
        {{TOKEN_TRIGGER, KEY_BLOCK,
          [](T& t, CParser& p) {
              // A fresh trigger takes the place of the old one, so a second trigger block replaces
              // the first instead of adding to it.
              t.m_trigger.reset(new CAndTrigger());
              p.ReadObject(*t.m_trigger);
          }},
         {TOKEN_MEAN_TIME_TO_HAPPEN, KEY_BLOCK,
          [](T& t, CParser& p) {
              t.m_meanTime.reset(new CMeanTimeToHappen());
              p.ReadObject(*t.m_meanTime);
          }},
         {TOKEN_EFFECT, KEY_BLOCK, [](T& t, CParser& p) { t.m_effect = CEffect::ReadBlock(p); }},
         {TOKEN_END_EFFECT, KEY_BLOCK, [](T& t, CParser& p) { t.m_endEffect = CEffect::ReadBlock(p); }},
         {TOKEN_DAYS, KEY_VALUE, [](T& t, CParser& p) { p.ReadInt(t.m_days); }},
         {TOKEN_SPRITE, KEY_VALUE, [](T& t, CParser& p) { p.ReadInt(t.m_sprite); }},
         {TOKEN_SIEGE, KEY_VALUE,
          [](T& t, CParser& p) {
              // One word sets both flags, so at most one is true and a later line overrides an
              // earlier one; "no", like any other word, clears both.
              const int word = p.GetValueToken().GetType();
              t.m_siegeAttacker = word == TOKEN_ATTACKER;
              t.m_siegeDefender = word == TOKEN_DEFENDER;
          }},
         {TOKEN_CHANGE_PHASE_TO, KEY_VALUE,
          [](T& t, CParser& p) {
              const int word = p.GetValueToken().GetType();
              t.m_phaseSwitch = word == TOKEN_SKIRMISH ? PHASE_SKIRMISH
                                : word == TOKEN_MELEE  ? PHASE_MELEE
                                : word == TOKEN_PURSUE ? PHASE_PURSUE
                                                       : PHASE_NONE;
          }}},
        {KEY_ANY, [](T& t, CParser& p) { t.CModifier::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

const CTactic& CTactic::GetFlankRetreatOdds() {
    static const CTactic tactic("flank_retreat_odds", 0);
    return tactic;
}

const CTactic& CTactic::GetFlankPursueOdds() {
    static const CTactic tactic("flank_pursue_odds", 0);
    return tactic;
}

const CTactic* CTactic::FindTactic(const Registry& registry, const std::string& name) {
    // The map is sorted by name, so the fallback is the alphabetically first tactic, not the first
    // one loaded: a miss in a table of "wedge" and "charge" answers "charge".
    const auto found = registry.find(name);
    if (found != registry.end()) return found->second.get();
    // An empty table has no first entry to fall back on.
    return registry.empty() ? nullptr : registry.begin()->second.get();
}

std::string GetTacticPhaseName(int32_t phase) {
    return phase >= 0 && phase < 3 ? LocalizeKey(PHASE_KEYS[phase]) : std::string();
}

int32_t ParseCombatEvent(const std::string& keyword) {
    // The comparison is exact and case-sensitive: "wedge" gives 2, "Wedge" gives
    // COMBAT_EVENT_NONE.
    for (int32_t i = 0; i < COMBAT_EVENT_NONE; ++i) {
        if (keyword == COMBAT_EVENT_WORDS[i]) return i;
    }
    return COMBAT_EVENT_NONE;
}

std::string GetCombatEventName(int32_t index) {
    return index >= 0 && index < COMBAT_EVENT_NONE ? LocalizeKey(COMBAT_EVENT_KEYS[index]) : std::string();
}
