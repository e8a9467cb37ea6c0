// The war, rebel and unit effects: wars declared and ended, civil wars, war exhaustion, rebels raised,
// regiments added to a province owner's army, and the troop counts that are read and kept.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "source/effects/valueeffect.h"

class CRebelType;
class CSubUnitType;

// war = <scope word or landed title key>: ROOT's character declares war on the scope's character, the
// declaration resolved at once as another rule's declaration is (no cost, no offer); the value changes
// nothing. Nothing when either is no valid character, when they belong to one clan (or either to none)
// or when their clans are at war already: a direct declaration skips the declaration's own tests, and a
// clan at war with itself, or twice with another, would break the war and its relations.
class CWarEffect : public CEffect {
public:
    bool SetValue(const CToken& value) override;
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;
};

// end_war = on_success | on_fail | on_reverse_demand: a white peace between the leaders of the scope's war
// (the holders of the first attacker and the first defender), applied at once through the registered
// peace maker; the three words act alike. Nothing, and no line, without a war or a word.
class CEndWarEffect : public CEffect {
public:
    CEndWarEffect();
    // Takes on_success, on_fail or on_reverse_demand; refuses any other word (the outcome stays none).
    bool SetValue(const CToken& value) override;
    void Execute(CEventScope& scope) const override;
    // "END_WAR_EFFECT" followed by the terms of the white peace and a line break.
    std::string GetTooltipLine(CEventScope& scope) const override;
    int32_t GetOutcome() const { return m_outcome; }

private:
    int32_t m_outcome;
};

// civil_war = <yes or scope word>: the named character (else the scope's) splits his own clan off his clan
// and fights it; then the regiments he and his vassals own leave the armies of other clans.
class CCivilWarEffect : public CEffect {
public:
    bool SetValue(const CToken& value) override;
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;

private:
    CCharacter* FindRebel(const CEventScope& scope) const;
};

// war_exhaustion = X: the war exhaustion of the scope's character's demesne grows by X, never below 0.
class CWarExhaustionEffect : public CFixedValueEffect {
public:
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;
};

// create_revolt = N: rebels of the type the province's rebel types choose rise in the scope's province, as
// many as the province raises for N of 0 or more, one regiment for a negative N. Nothing without a province.
class CCreateRevoltEffect : public CIntValueEffect {
public:
    void Execute(CEventScope& scope) const override;
};

// The block of spawn_rebels and spawn_regiment: `size` (a number, 1.000 by default) and `type` (a rebel or
// regiment type name, logged with file and line when none has it).
class CRegimentBlockEffect : public CEffect {
public:
    void ReadField(CParser& parser, int keyId) override;
    CFixedPoint GetSize() const { return m_size; }
    const std::string& GetType() const { return m_type; }

protected:
    explicit CRegimentBlockEffect(bool rebels) : m_rebels(rebels) {}

    CFixedPoint m_size = CFixedPoint(1);
    std::string m_type;
    bool m_rebels;
};

// spawn_rebels = { size type }: rebels of the type rise in the scope's province, the province's count for
// the size as factor, at least 1. Nothing without a province or a known type.
class CSpawnRebelsEffect : public CRegimentBlockEffect {
public:
    CSpawnRebelsEffect() : CRegimentBlockEffect(true) {}
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;

private:
    int32_t GetCount(const CEventScope& scope, const CRebelType& type) const;
};

// spawn_regiment = { size type }: the owner of the scope's province gains the whole part of size regiments
// of the type in his army there; an owner without any army gets a new one there. Nothing without a province
// and its owner, when the owner's armies are all elsewhere, or when no regiment would be made (an unknown
// type, a size below 1): no army is left empty.
class CSpawnRegimentEffect : public CRegimentBlockEffect {
public:
    CSpawnRegimentEffect() : CRegimentBlockEffect(false) {}
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;
};

// militia, heavy_infantry, cavalry, horse_archers, archers, warelephant, trireme and their merc_ kin: the
// count is read and kept; nothing happens and nothing is shown.
class CTroopTypeEffect : public CIntValueEffect {
public:
    virtual bool IsMercenary() const { return false; }
    // The share of the troops the effect stands for: always 0.
    virtual int32_t GetShare() const { return 0; }
};

class CMercenaryTroopTypeEffect : public CTroopTypeEffect {
public:
    bool IsMercenary() const override { return true; }
};

// The regiments the character owns that serve in an army of another clan (after a civil war split the
// clan) leave it for an army of his own in the same province; an army left without regiments is removed.
void SplitArmiesOfCharacter(CCharacter* character);
