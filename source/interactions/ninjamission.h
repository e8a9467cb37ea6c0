// CNinjaMission: the current mission of one ninja clan: its employer, its type, target and progress, and
// how it runs day by day, ends and takes effect.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/script/persistent.h"

class CCharacter;
class CNinjaClan;
class CNinjaMissionType;
class CProvince;
struct SRecordTable;

// One clan's record. It works for one employer at a time (the null character when none): waiting for his
// order ("idle"), guarding him ("protect") or acting against a target character or province. The record
// refers to its clan and to a type of the clan manager, which outlive it.
class CNinjaMission : public CPersistent {
public:
    // A new record of the clan: no province, no target, no employer, the type given (the manager's
    // "idle"), progress and discovery mark 0.
    CNinjaMission(const CNinjaClan* clan, const CNinjaMissionType* idle);

    // In order: "target" and "employer" (id blocks, only when valid), "province" (only above 0),
    // "progress", "mission" (the type's number), "discovered".
    static SRecordTable Table();
    void WriteFields(CWriter& writer) const override;
    // The keys above. A character id that names none leaves the null character; a type number outside
    // 0..8 is logged with file and line and leaves the type as it was.
    void ReadField(CParser& parser, int keyId) override;

    // A new mission of the type against the province and target: progress back to 0, and the progress
    // at which the defender discovers it drawn against his spymaster and the employer's guards.
    void Start(const CNinjaMissionType* type, CProvince* province, CCharacter* target);
    // The clan moves on: a weighted pick among the recruiting provinces' owners (or the character of the
    // all-ninja mode) becomes the employer, and the clan waits idle for his orders.
    void FindNewEmployer();
    // The day's step: progress is made (and the defender may discover the mission on the day it passes
    // the mark); at or above the type's time the outcome is applied. True when the mission ended today.
    bool Resolve();
    // The outcome of a mission that has run its time: success and capture are rolled, guards of the
    // defender weigh in, the players concerned are told, a success takes effect and a captured agent
    // fires an on-action and sours the defender's opinion of the employer.
    void ApplyOutcome();
    // Tells the local player, when he is the defender or the employer, how the mission ended.
    void NotifyOutcome(CCharacter* defender, bool success, bool captured) const;

    // The target's host for a valid target, else the owner of a real province, else the null character.
    CCharacter* GetDefender() const;

    const CNinjaClan* GetClan() const { return m_clan; }
    const CNinjaMissionType* GetType() const { return m_type; }
    int32_t GetTypeNumber() const;
    // The target province; null for none (id 0).
    CProvince* GetProvince() const;
    int32_t GetProvinceId() const { return m_provinceId; }
    CCharacter* GetTarget() const { return m_target; }
    CCharacter* GetEmployer() const { return m_employer; }
    void SetEmployer(CCharacter* employer);
    int32_t GetProgress() const { return m_progress; }
    void SetProgress(int32_t progress) { m_progress = progress; }
    int32_t GetDiscovered() const { return m_discovered; }
    void SetDiscovered(int32_t discovered) { m_discovered = discovered; }

private:
    // The line of the game log that tells how a mission ended, whoever plays.
    void LogOutcome(const CCharacter* defender, bool success, bool captured) const;
    // Fires the on-action of a captured agent with its three scopes (their seeds drawn in the order each
    // kind takes them).
    void FireCapturedOnAction(CCharacter* defender, bool success) const;
    // The effect of a successful mission of the record's type.
    void ApplySuccess();

    const CNinjaClan* m_clan;
    int32_t m_provinceId = 0;
    CCharacter* m_target;
    CCharacter* m_employer;
    const CNinjaMissionType* m_type;
    int32_t m_progress = 0;
    int32_t m_discovered = 0;
};

// The first courtier of the character whose job title is of intrigue kind; the null character when he
// has none, and for no character.
CCharacter* GetNinjaSpymaster(const CCharacter* character);
// The guard's catch: with the raw draws a and b, the agent is caught when (b x his clan's stealth) rem 100
// lies below (a x (the type's discovery chance + the guard clan's stealth)) rem 100, each product wrapped
// to 32 bits and each remainder keeping the product's sign (-99..99).
bool NinjaGuardCatches(int32_t a, int32_t b, int32_t stealth, int32_t discovery, int32_t guardStealth);
// His intrigue as the ninja rolls count it: the base value plus the intrigue modifier in whole units
// (truncated toward zero), without a floor.
int32_t GetNinjaIntrigue(const CCharacter* character);
// The key of a mission type (its table name; empty for a number outside 0..8).
std::string GetNinjaMissionKey(int32_t type);
// Whether the candidate may be the target of a mission of the type in the province: none for types
// above 8; for types 1 and 8 a living, valid courtier of the province's owner; type 3 as those and of
// another clan than the mission owner's, not his own employer; type 4 as types 1 and 8 and a hostage;
// every other type anyone.
bool IsNinjaMissionTarget(int32_t type, const CCharacter* missionOwner, const CCharacter* candidate,
                          const CProvince* province);
