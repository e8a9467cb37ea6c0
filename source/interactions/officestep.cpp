// The AI court's office step: each office of the court goes to the courtier who scores best for it.
#include "source/interactions/officestep.h"

#include <algorithm>

#include "brennagardlib/core/fixedpoint.h"
#include "source/characters/character.h"
#include "source/characters/characteraction.h"
#include "source/interactions/appointtoofficeinteraction.h"
#include "source/titles/jobtitle.h"
#include "source/titles/titledatabase.h"

namespace {

// The age below which a candidate gets the young man's bonus, and the bonus.
constexpr int32_t YOUNG_AGE = 50;
constexpr int32_t YOUNG_BONUS = 13;

// Busy with a character action: a job action or a building action.
bool IsBusy(const CCharacter* character) {
    return character->GetJobAction()->IsValid() || character->GetBuildingActionKind() >= 0;
}

}  // namespace

int32_t RunOfficeStep(CCharacter* lord, const OfficeScore& score) {
    const std::vector<CJobTitle*>& offices = GetTitleDatabase()->GetJobTitles();
    std::vector<const CCharacter*> winners;
    bool first = true;
    for (CJobTitle* office : offices) {
        // The list starts with the null office; the first real office is never filled by the AI.
        if (!office->IsValid()) continue;
        if (first) {
            first = false;
            continue;
        }
        if (office->IsViceroy()) continue;
        CCharacter* holder = lord->GetDemesne().FindCourtierWithJobTitle(office);
        if (holder->IsValid() && IsBusy(holder)) continue;

        CCharacter* winner = nullptr;
        int32_t best = 0;
        for (CCharacter* candidate : lord->GetDemesne().GetCourtiers()) {
            if (std::find(winners.begin(), winners.end(), candidate) != winners.end()) continue;
            const int32_t own = score(*office, *candidate, winners, candidate == holder);
            if (own <= 0) continue;
            const int32_t total = own + lord->CalcOpinionOf(candidate) / 10 +
                                  candidate->CalcOpinionOf(lord) / 10 + candidate->GetHealth().ToInt() +
                                  (candidate->GetAge() < YOUNG_AGE ? YOUNG_BONUS : 0);
            if (total > best) {
                best = total;
                winner = candidate;
            }
        }
        if (!winner) continue;
        winners.push_back(winner);
        if (winner == holder) continue;
        CAppointToOfficeInteraction appointment(lord, winner, false);
        appointment.ChooseTitle(office);
        appointment.Send();
    }
    return OFFICE_STEP_COUNTDOWN;
}
