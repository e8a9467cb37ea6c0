// CCombatSide: one side of a combat: its armies, participants, die, roll modifiers and men counts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/script/persistent.h"
#include "source/characters/characterstypes.h"
#include "source/military/militarytypes.h"

class CCombat;
struct SRecordTable;

// The base of the sides of a combat. The combat owns its two sides; a side knows its combat by pointer
// and by a weak reference to the shared holder the combat manager keeps for it, so that it can hand
// weak links to the armies that join it.
class CCombatSide : public CPersistent {
public:
    // One named term of the day's die roll.
    typedef std::pair<std::string, int32_t> SRollModifier;

    CCombatSide(CCombat* combat, std::weak_ptr<CCombat> holder, bool attacker);
    ~CCombatSide() override;
    CCombatSide(const CCombatSide&) = delete;
    CCombatSide& operator=(const CCombatSide&) = delete;

    // The fields of the record in their written order: dice, one unit entry per army, losses, the men at
    // start of each category above 0, and the state the battle end and a reload need: the men lost, the
    // wiped-out flag and the rebel faction.
    static SRecordTable Table();
    void WriteFields(CWriter& writer) const override;
    // The keys above; an army that does not resolve, or that fights in another battle already, is
    // logged and skipped. Other keys are logged with file and line and skipped.
    void ReadField(CParser& parser, int keyId) override;
    // Nothing.
    void PostRead() override {}
    // Every army drops its link to the combat.
    virtual void ReleaseAll() = 0;
    // Adds the army: after the last valid army of its owner already here (else at the end), its owner
    // to the participants when new, and a rebel owner's faction when the side has none yet. Each of its
    // regiments forgets its target.
    virtual void AddUnit(CUnit* unit);
    // Takes the army out; while the game runs the participants and the rebel faction are rebuilt from
    // the armies left. `flag` is handed on by the combat (kept for the battle rules).
    virtual void RemoveUnit(CUnit* unit, bool flag);
    // One of the side's armies has passed to another owner: while the game runs the participants and
    // the rebel faction are rebuilt from the armies, so that they stay what a reload rebuilds.
    void NoteOwnerChange(CUnit* unit);
    // Forgets a regiment that left the combat (the base keeps no regiments).
    virtual void ForgetRegiment(CSubUnit* /*regiment*/) {}
    // ---- The day of a battle (landbattleday.cpp) ----

    // Rebuilds the roll modifiers for the phase against the enemy: dice, martial, and for the attacker
    // of a land battle terrain and crossing or strait.
    virtual void ComputeRollModifiers(int32_t phase, const CCombatSide& enemy);
    // One day of the side's attacks on the enemy (nothing for the base).
    virtual void Fight(CCombatSide& /*enemy*/, int32_t /*phase*/) {}
    // Applies the pending losses of the armies' regiments, category by category, adding the men lost.
    void ApplyLosses();
    // The regiments without strength leave both sides' lines and their armies; an army left without
    // regiments leaves the combat and is deleted through the world.
    void RemoveDeadRegiments();
    // Wiped out, no strength left, no front troops, or broken morale in a prolonged battle.
    bool IsBeaten() const;
    // Marks the side wiped out and counts every man left in its armies as lost.
    void WipeOut();
    // Deletes every army of the side through the world until none is left.
    void DestroyArmies();
    // The beaten side leaves the field: rebels lose their leaders and armies; other armies drop their
    // link and retreat (ordered by the host only) or are deleted when they have nowhere to go.
    void Retreat();
    // The total strength of the side's armies.
    CFixedPoint GetTotalStrength() const;

    // True when the side has armies and the unit may fight every one of them.
    virtual bool IsHostileToAll(const CUnit* unit) const;
    // The side's commander: the leader who ranks first among the armies' valid leaders (highest title
    // tier, then a job title, then martial; ties keep the earlier). The null character when none.
    virtual CCharacter* GetCommander() const;
    // The side's morale: the armies' average morale weighted by their regiment counts.
    virtual CFixedPoint GetAverageMorale() const;
    // True when the average morale is below 0.010.
    virtual bool IsMoraleBroken() const;
    // True when the mean morale of every regiment of the side is below 0.250 (0 without regiments), or
    // the side has no front troops.
    virtual bool IsCollapsing() const;
    // True while the side has regiments that can be attacked in front; always true for the base.
    virtual bool HasFrontTroops() const { return true; }
    // Takes the regiment out of the side's line (nothing in the base).
    virtual void RemoveRegiment(CSubUnit* /*regiment*/) {}

    // True when some army's owner belongs to the clan of the character.
    bool HasPartyOfClan(const CCharacter* character) const;
    // The sum of the roll modifiers except the die itself.
    int32_t GetModifierTotal() const;
    // The parties' names: a rebel army's faction name, else its owner's full name, each once, in army
    // order, joined with ", " and the localised "AND" before the last.
    std::string GetPartyNames() const;
    // Draws the side's die (0..9) from the shared game generator.
    void RollDie();
    // The martial of a commander: base attribute plus his martial modifier in whole units, at least 0.
    static int32_t GetCommanderMartial(const CCharacter* character);
    // The casualty factor of a roll: a fixed table over rolls -2 .. 12 (0.020 .. 0.600), clamped.
    static CFixedPoint GetCasualtyFactor(int32_t roll);

    bool IsAttacker() const { return m_attacker; }
    CCombat* GetCombat() const { return m_combat; }
    // The weak reference to the combat's shared holder (empty for a combat no manager holds).
    const std::weak_ptr<CCombat>& GetCombatHolder() const { return m_holder; }
    const CList<CUnit*>& GetUnits() const { return m_units; }
    int32_t GetUnitCount() const { return m_units.GetLiveCount(); }
    // The owners of the armies, each once, in order of arrival.
    const std::vector<CCharacter*>& GetParticipants() const { return m_participants; }
    bool IsParticipant(const CCharacter* character) const;
    // Empties the army list only (the combat has dropped their links); the rest of the record stays
    // for the battle's report.
    void ClearUnits() { m_units.Clear(); }
    int32_t GetDie() const { return m_die; }
    void SetDie(int32_t die) { m_die = die; }
    std::vector<SRollModifier>& GetRollModifiers() { return m_rollModifiers; }
    const std::vector<SRollModifier>& GetRollModifiers() const { return m_rollModifiers; }
    // Men that took part and men lost, by category (0 infantry, 1 cavalry, 2 arquebusiers).
    CFixedPoint GetMenAtStart(int32_t category) const;
    void AddMenAtStart(int32_t category, CFixedPoint men);
    CFixedPoint GetMenLost(int32_t category) const;
    void AddMenLost(int32_t category, CFixedPoint men);
    int32_t GetLosses() const { return m_losses; }
    void SetLosses(int32_t losses) { m_losses = losses; }
    bool IsWipedOut() const { return m_wipedOut; }
    // True when a saved army entry read into the side named an army the save does not hold or one in
    // another combat (ReadUnitEntry).
    bool HasMissingSavedUnit() const { return m_missingSavedUnit; }
    void SetWipedOut(bool wipedOut) { m_wipedOut = wipedOut; }
    // The faction of the first rebel army that joined, or null.
    CRebelFaction* GetRebelFaction() const { return m_rebelFaction; }

protected:
    // True when the game runs (not while it is set up or loaded).
    static bool IsGameRunning();
    // Resolves a saved army entry; null (logged) when it names no army or one in another battle (both
    // noted as a missing army), one listed already or one on the other side.
    CUnit* ReadUnitEntry(CParser& parser);
    // Adds a saved army after the others, its owner to the participants when new (see Enlist).
    void AddSavedUnit(CUnit* unit);
    // The joining army's regiments forget their targets; its owner and faction are noted.
    void Enlist(CUnit* unit);
    // Rebuilds the participants and the rebel faction from the armies.
    void RebuildParticipants();
    // Adds the army's owner to the participants and its faction to the side.
    void NoteParticipant(const CUnit* unit);

    CCombat* m_combat;
    std::weak_ptr<CCombat> m_holder;
    bool m_attacker;
    std::vector<SRollModifier> m_rollModifiers;
    CList<CUnit*> m_units;
    int32_t m_die = 0;
    std::vector<CCharacter*> m_participants;
    CFixedPoint m_menAtStart[REGIMENT_CATEGORY_COUNT];
    int32_t m_losses = 0;
    CFixedPoint m_menLost[REGIMENT_CATEGORY_COUNT];
    bool m_wipedOut = false;
    bool m_missingSavedUnit = false;
    CRebelFaction* m_rebelFaction = nullptr;
};
