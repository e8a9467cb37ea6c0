// CTactic: a named combat tactic (a modifier set with a trigger, timing, effects and a phase it switches
// to); the tactic phases and the combat events that traits name.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "source/map/modifier.h"

class CAndTrigger;
class CEffect;
class CMeanTimeToHappen;

// A combat tactic read from a block: its own keys below, every other key a modifier value. Tactics are
// never written back. Nothing in the battle rules picks or applies one; the table of tactics that the
// condition naming a tactic looks in stays empty unless data fills it.
class CTactic : public CModifier {
public:
    // The tactic phases; PHASE_NONE as phase switch means none.
    enum EPhase : int32_t { PHASE_SKIRMISH = 0, PHASE_MELEE = 1, PHASE_PURSUE = 2, PHASE_NONE = 3 };
    // The side a siege tactic serves.
    enum ESiegeUse : int32_t { SIEGE_NO = 0, SIEGE_ATTACKER = 1, SIEGE_DEFENDER = 2 };

    // Empty trigger, timing and effects; days 1, sprite 1, no siege use, no phase switch; the display name
    // is the localised name.
    CTactic(const std::string& name, int32_t index);
    ~CTactic() override;

    // trigger, mean_time_to_happen, effect, end_effect, days, sprite, siege (no, attacker, defender) and
    // change_phase_to (skirmish, melee, pursue); any other key is a modifier value.
    void ReadField(CParser& parser, int keyId) override;
    void PostRead() override {}
    std::string GetName() const override { return m_displayName; }

    const std::string& GetKey() const { return m_name; }
    const std::string& GetDisplayName() const { return m_displayName; }
    int32_t GetIndex() const { return m_index; }
    int32_t GetDays() const { return m_days; }
    int32_t GetSprite() const { return m_sprite; }
    bool IsAttackerSiegeTactic() const { return m_siegeAttacker; }
    bool IsDefenderSiegeTactic() const { return m_siegeDefender; }
    int32_t GetPhaseSwitch() const { return m_phaseSwitch; }
    const CAndTrigger& GetTrigger() const { return *m_trigger; }
    const CMeanTimeToHappen& GetMeanTimeToHappen() const { return *m_meanTime; }
    const CEffect& GetEffect() const { return *m_effect; }
    const CEffect& GetEndEffect() const { return *m_endEffect; }

    // The table of tactics by name.
    typedef std::map<std::string, std::unique_ptr<CTactic>> Registry;
    // The tactic of that name; a table without it answers its first tactic, an empty table null.
    static const CTactic* FindTactic(const Registry& registry, const std::string& name);
    // The two named tactics of the flank rules, made on first use (their names localised then).
    static const CTactic& GetFlankRetreatOdds();
    static const CTactic& GetFlankPursueOdds();

private:
    std::unique_ptr<CAndTrigger> m_trigger;
    std::unique_ptr<CMeanTimeToHappen> m_meanTime;
    std::unique_ptr<CEffect> m_effect;
    std::unique_ptr<CEffect> m_endEffect;
    std::string m_name;
    std::string m_displayName;
    int32_t m_days = 1;
    int32_t m_index = 0;
    int32_t m_sprite = 1;
    bool m_siegeAttacker = false;
    bool m_siegeDefender = false;
    int32_t m_phaseSwitch = PHASE_NONE;
};

// The localised name of a tactic phase 0..2 ("PHASE_SKIRMISH", "PHASE_MELEE", "PHASE_PURSUE"); empty for
// any other.
std::string GetTacticPhaseName(int32_t phase);

// The combat events a trait may name, by index; COMBAT_EVENT_NONE for any other keyword.
enum ECombatEvent : int32_t {
    COMBAT_EVENT_RALLY = 0,
    COMBAT_EVENT_ENVELOPE = 1,
    COMBAT_EVENT_WEDGE = 2,
    COMBAT_EVENT_HOLD_GROUND = 3,
    COMBAT_EVENT_FORCE_ATTACK = 4,
    COMBAT_EVENT_NONE = 5,
};
// The index of the keyword (rally, envelope, wedge, hold_ground, force_attack), else COMBAT_EVENT_NONE.
int32_t ParseCombatEvent(const std::string& keyword);
// The localised name of the event; empty for COMBAT_EVENT_NONE and any index outside 0..4.
std::string GetCombatEventName(int32_t index);
