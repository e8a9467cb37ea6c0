// CSiege: the combat of armies that besiege a province's fort, phase by phase or by assault.
#pragma once

#include <cstdint>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/objectref.h"
#include "source/military/combat.h"

class CCharacter;
class CSiegeDefenderSide;

// A siege: besieging armies on the attacking side (a battle side), the province's defenders and its
// garrison commander on the defending side. The garrison is the province's own value. Each day either
// counts towards the end of a siege phase, whose roll may starve, breach or break the garrison, or,
// while an assault is ordered, storms the walls with losses on both sides.
class CSiege : public CCombat {
public:
    // What the last siege phase brought (the previous field).
    enum EPrevious : int32_t {
        PREVIOUS_WEAK = -1,
        PREVIOUS_NOTHING = 0,
        PREVIOUS_FOOD = 1,
        PREVIOUS_WATER = 2,
        PREVIOUS_BREACH = 3,
        PREVIOUS_DESERTION = 4,
        PREVIOUS_SURRENDER = 5,
    };
    // The four figures of one day of an assault.
    struct SAssault {
        CFixedPoint garrisonMoraleLoss;
        CFixedPoint garrisonLoss;
        CFixedPoint attackerMoraleLoss;
        CFixedPoint attackerLoss;
    };

    CSiege();
    ~CSiege() override;

    // A battle side attacking, a siege defender side whose commander is the null character.
    void Init() override;
    int GetKeyword() const override;
    int32_t GetType() const override { return TYPE_SIEGE; }
    bool IsProlonged() const override { return true; }

    // The base fields, then morale, breach, total, result, previous, bonus, the day of the last dice
    // and assault (only when ordered).
    static SRecordTable Table();
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;
    // The armies' links and the province's siege link.
    void PostRead() override;
    // Once the load has linked characters and titles: the besieged owner (the location's owner) and the
    // garrison commander (the saved one when he can still command, else chosen anew).
    void LinkAfterRead();
    // The common start, then the province's siege link and the besieged owner.
    void OnStart() override;
    // The base's detach, then the province's siege link when it names this siege; the garrison
    // commander is released.
    void Detach() override;
    // One day of the siege; true when it is won or can no longer go on.
    bool DailyUpdate() override;
    // The base's location, then the garrison's morale from the owner's land morale.
    void SetLocation(CProvince* province) override;
    // An army of an owner whose clan leader is hostile to the location owner's, not besieging yet and
    // standing still, joins the attackers. A siege takes in no defenders.
    bool TryJoin(CUnit* unit) override;

    // Orders or cancels an assault; the next assault day rolls the dice.
    void SetAssault(bool assault);
    bool IsAssaultOrdered() const { return m_assault; }
    // result += amount, within 0..SIEGE_MAX_RESULT.
    void AddResult(int32_t amount);
    // The four figures of an assault day for the two dice.
    SAssault ComputeAssault(int32_t defenderDie, int32_t attackerDie) const;
    // The expected endurance of the attackers against the garrison's; above 1.0 the attackers outlast.
    CFixedPoint EstimateAssault() const;
    // The status line of the last phase's outcome, localised.
    std::string GetStatusText() const;
    // The progress text: weak attackers, breach, and the stage of the result, localised.
    std::string GetTooltip() const;

    // The location's battle garrison.
    CFixedPoint GetGarrison() const;
    CFixedPoint GetMorale() const { return m_morale; }
    void SetMorale(CFixedPoint morale) { m_morale = morale; }
    bool HasBreach() const { return m_breach > 0; }
    int32_t GetBreach() const { return m_breach; }
    int32_t GetResult() const { return m_result; }
    int32_t GetPrevious() const { return m_previous; }
    void SetPrevious(int32_t previous) { m_previous = previous; }
    int32_t GetBonus() const { return m_bonus; }
    int32_t GetTotal() const { return m_total; }
    CDate GetLastDiceDate() const { return m_lastDiceDate; }
    // The owner of the province when the siege started or was loaded; the null character when gone.
    CCharacter* GetBesiegedOwner() const;
    // The attacking side's total strength is at least the battle garrison.
    bool AttackerExceedsGarrison() const;
    CSiegeDefenderSide* GetDefenderSide() const;

    // The siege is won: the province changes hands, the war's score, the garrison, the on-actions and
    // the player's report (combatevents.cpp).
    void OnVictory(bool byAssault);

private:
    // One assault day; true when the siege is won.
    bool AssaultDay();
    // One day of waiting for the end of the phase and its roll; true when the garrison surrenders.
    bool PhaseDay();
    // The siege becomes the province's siege.
    void RegisterWithLocation();
    // The location's local_defensive plus its owner's global_defensive.
    CFixedPoint GetDefensiveBonus() const;
    // The garrison's morale recovers a third of the owner's land morale, never above it.
    void RecoverMorale();

    CDate m_lastDiceDate;
    int32_t m_breach = 0;
    int32_t m_result = 0;
    int32_t m_previous = 0;
    int32_t m_bonus = 0;
    CFixedPoint m_morale;
    bool m_assault = false;
    CObjectRef m_besiegedOwner;
    int32_t m_total = 0;
};
