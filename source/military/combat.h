// CCombat: the record of one fight between armies in a province: its two sides, day, phase and terrain.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/script/persistent.h"
#include "source/map/maptypes.h"
#include "source/military/militarytypes.h"

class CBattleSide;
class CCombatSide;
class CTerrain;
struct SRecordTable;

// A combat: a land battle (type 1) or a siege (type 2). The combat manager holds every combat through a
// shared pointer, the only strong reference; sides, armies and provinces keep weak links taken from it
// (shared_from_this), so a combat no manager holds hands out empty links.
class CCombat : public CPersistent, public std::enable_shared_from_this<CCombat> {
public:
    // Combat type codes.
    enum EType : int32_t { TYPE_NONE = 0, TYPE_LAND_BATTLE = 1, TYPE_SIEGE = 2 };
    // Days in a phase; days fought from which a battle counts as prolonged.
    static constexpr int32_t PHASE_DAYS = 3;
    static constexpr int32_t PROLONGED_DAYS = 12;

    CCombat();
    ~CCombat() override;
    CCombat(const CCombat&) = delete;
    CCombat& operator=(const CCombat&) = delete;

    // A new combat of the saved keyword (land_combat or siege_combat), held by a shared pointer and
    // initialised (its sides exist); empty for any other keyword.
    static std::shared_ptr<CCombat> CreateFromKeyword(int keywordId);

    // The fields of the record in their written order: location, phase, day, duration, attacker,
    // defender and terrain (when set).
    static SRecordTable Table();
    void WriteFields(CWriter& writer) const override;
    // The keys above; an unknown province or terrain is logged and leaves none. Other keys are logged
    // with file and line and skipped.
    void ReadField(CParser& parser, int keyId) override;
    // The block, then PostRead also when a statement of the block was bad.
    void Read(CParser& parser) override;
    // Every army of both sides gets its link to the combat again; a land battle registers itself as
    // its location's battle.
    void PostRead() override;
    // Creates the two sides; each receives the combat and a weak reference to its shared holder.
    virtual void Init() = 0;
    // The save keyword's token id.
    virtual int GetKeyword() const = 0;
    virtual int32_t GetType() const = 0;
    // True once the combat has lasted long enough for the rules of a long fight.
    virtual bool IsProlonged() const = 0;
    // The start, once, right after the starting armies were added: the battle-start on-actions (one
    // seed draw each fired), the player's message and, for a land battle, the province's link.
    virtual void OnStart();
    // Every army of both sides drops its link here, both sides' army lists are emptied, and the
    // location's link to the combat is cleared.
    virtual void Detach();
    // One day of the combat; true when it is over.
    virtual bool DailyUpdate() = 0;
    // Sets the location and picks the battlefield terrain from random points of the province.
    virtual void SetLocation(CProvince* province);
    // Joins the unit to the side whose every army it may fight, when exactly one side qualifies; false
    // when it joins neither.
    virtual bool TryJoin(CUnit* unit);

    // The side's AddUnit, then the army's link to the combat.
    void AddAttacker(CUnit* unit);
    // The same for the defender; nothing for no unit.
    void AddDefender(CUnit* unit);
    // An army leaves: it drops its link and both sides remove it. In a running game, the last army of a
    // land battle's side leaving ends the battle lost by that side (the attacker tested first).
    virtual void RemoveUnit(CUnit* unit, bool flag);
    // Closes a land battle whose outcome is known, once: the war's battle record when significant, the
    // war's score, the won and lost on-actions and the player's "LANDBATTLEOVER" report. Moves no army.
    void EndBattle(bool attackerLost);
    // An army that is being deleted leaves: it drops its link and both sides remove it, and nothing ends
    // (a side left without armies ends the battle on its next day).
    void ForgetUnit(CUnit* unit);
    // The army has passed to another owner: the side that holds it rebuilds its participants while the
    // game runs.
    void NoteOwnerChange(CUnit* unit);
    // True while the combat may go on: a land battle while both sides have parties and every party of
    // each side is hostile to every party of the other; a siege while its attacker has a party and one
    // of its armies' owners is hostile to the location's owner and is not that owner.
    bool IsValid() const;
    // Both sides take the regiment out of their lines.
    void RemoveRegiment(CSubUnit* regiment);
    // Both sides release their armies, attacker first.
    void ReleaseAll();
    // "BATTLE_OF" or "SIEGE_OF", a blank and the location's name.
    std::string GetName() const;
    // "SHOCK_PHASE" in phase 1, else "FIRE_PHASE", localised.
    std::string GetPhaseName() const;
    // Each war between an attacking and a defending participant takes today as its action date.
    void UpdateWarDates();
    // One line of the result texts: name, ": ", a colour by the sign of value x direction, the value with
    // two decimals and "%".
    static std::string FormatChangeLine(const std::string& name, double value, int32_t direction);

    CCombatSide* GetAttacker() const { return m_attacker.get(); }
    CCombatSide* GetDefender() const { return m_defender.get(); }
    CProvince* GetLocation() const { return m_location; }
    int32_t GetDay() const { return m_day; }
    void SetDay(int32_t day) { m_day = day; }
    int32_t GetDuration() const { return m_duration; }
    void SetDuration(int32_t duration) { m_duration = duration; }
    int32_t GetPhase() const { return m_phase; }
    void SetPhase(int32_t phase) { m_phase = phase; }
    CTerrain* GetTerrain() const { return m_terrain; }
    void SetTerrain(CTerrain* terrain) { m_terrain = terrain; }
    bool IsEnded() const { return m_ended; }
    void SetEnded(bool ended) { m_ended = ended; }

protected:
    // Drops the unit's link to this combat (battle link when it points here, else its siege link).
    void DropLink(CUnit* unit);
    // Gives the unit its link to this combat (battle link for a land battle, siege link for a siege).
    void GiveLink(CUnit* unit);

    std::unique_ptr<CCombatSide> m_attacker;
    std::unique_ptr<CCombatSide> m_defender;
    CProvince* m_location = nullptr;
    int32_t m_day = -1;
    int32_t m_duration = 0;
    int32_t m_phase = 0;
    CTerrain* m_terrain = nullptr;
    bool m_ended = false;
};

// The highest land morale among the participants of both sides, at least 1.0 (the scale of the morale
// bars of the battle window and the map's combat panels).
float GetMaxCombatMorale(const CCombat& battle);
// The side's morale in percent of the battle's highest (raised to the side's own when above it).
float GetSideMoralePercent(const CCombat& battle, const CCombatSide& side);
