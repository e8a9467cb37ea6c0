// CAIPlanNinja: the plan with which an AI character gives orders to the ninja clans that work for him.
#pragma once

#include <cstdint>

#include "source/interactions/aiplan.h"

class CNinjaMission;

// A clan that has the character as its employer and waits idle for orders is sent on a mission the plan
// chooses, against a character or a province, when the character can pay for it. The plan also keeps AI
// flag 1 of the character: 5 while a mission against him was found out less than 60 days ago and no
// clan waits, 1 when no clan waits but the budget would pay for one, else 0 (the court plan reads it).
class CAIPlanNinja : public CAIPlan {
public:
    // The AI flag the plan keeps.
    static constexpr int32_t AI_FLAG_NINJA = 1;
    // The hours after a found-out mission in which the character looks to his own guard first.
    static constexpr int32_t RECENT_NINJA_HOURS = 1440;

    using CAIPlan::CAIPlan;
    int32_t GetPlanType() const override { return -1; }
    // Priority 9999.0, started, first step tomorrow.
    void Start() override;
    void OnTimer() override { Step(); }

    // The plan's step: the timer, the waiting clans, the budget and AI flag 1.
    void Step();
    // The mission for a waiting clan, with its target character (null: none) or province (null: none).
    int32_t ChooseMission(CCharacter*& target, CProvince*& province);
    // Fills in the targets of the mission type and posts the hire order for the waiting clan; nothing is
    // posted when the type finds no target.
    void Hire(const CNinjaMission* waiting, int32_t type, CCharacter* target, CProvince* province);
    // The location of the first of the character's armies that is besieging while he is at war; null
    // otherwise.
    CProvince* FindSiegedProvince() const;
};

// Whether a neighbour of the province (through any adjacency but an impassable one) is owned by a member
// of the character's clan.
bool BordersClan(const CProvince* province, const CCharacter* character);
