// CGameState: the missions in play, read from a save and dropped once their creation trigger fails.
#include <algorithm>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "source/application/createmissioncommand.h"
#include "source/application/gamestate.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/characters/eventscope.h"
#include "source/characters/mission.h"
#include "source/characters/missiontype.h"
#include "source/conditions/trigger.h"

// Keeps the list of missions in play, which owns them. A mission enters ready-made or parsed from
// a file, and a null one is turned away, so the walks over the list dereference entries unchecked.
// The check first erases lapsed missions and then, on day 0, makes offers. Offering leaves the
// list alone: it posts creation commands and reads the list only to pass over what a lord already
// holds.
void CGameState::AddMission(std::unique_ptr<CMission> mission) {
    if (mission) m_missions.push_back(std::move(mission));
}

void CGameState::ReadMissionField(CParser& parser) {
    if (!parser.IsValueBlock()) {
        Log("gamestate", __LINE__, LOGCAT_ERROR)
            << "Mission without a block, skipped, in file " << parser.GetFileName() << " : "
            << parser.GetLineNumber() << std::endl;
        // The value is consumed even though it is unusable, so that parsing resumes after it.
        parser.SkipValue();
        return;
    }
    // Taken before ReadObject moves the parser on, so that the error below gives the line where
    // the mission began.
    const int line = parser.GetLineNumber();
    std::unique_ptr<CMission> mission = std::make_unique<CMission>();
    parser.ReadObject(*mission);
    // A mission of no known type (logged when its type was read) cannot be taken or lapse: dropped.
    if (!mission->GetType()->IsValid()) {
        if (!mission->HasTypeRead()) {
            Log("gamestate", __LINE__, LOGCAT_ERROR) << "Mission without a type, dropped, in file "
                                                     << parser.GetFileName() << " : " << line << std::endl;
        }
        return;
    }
    m_missions.push_back(std::move(mission));
}

void CGameState::CheckMissions() {
    // In list order, so that the log lines and the remaining order are the same on every machine.
    const auto lapsed = [](const std::unique_ptr<CMission>& mission) {
        if (!mission->HasLapsed()) return false;
        Log("gamestate", __LINE__, LOGCAT_GAME)
            << "The mission " << mission->GetType()->GetName() << " lapses" << std::endl;
        return true;
    };
    // remove_if tests each mission exactly once, so each lapse is logged once. With A, B, C and B
    // lapsed, A, C remain.
    m_missions.erase(std::remove_if(m_missions.begin(), m_missions.end(), lapsed), m_missions.end());
    // Offers follow the erasure: a mission that just lapsed no longer counts as held, so its type
    // can be offered again in this same call.
    if (GetDate().GetDay() == 0) OfferMissions();
}

void CGameState::OfferMissions() {
    if (!IsHost() || !HasCommandSink()) return;
    const auto& types = GetMissionDatabase()->GetAll();
    if (types.empty()) return;
    for (CCharacter* lord : GetCharacterManager().GetLivingCharacters()) {
        if (!lord->IsLiving() || !lord->HoldsTitles() || GetController(lord->GetId().GetId()) != 0) continue;
        CEventScope scope;
        scope.SetCharacter(lord);
        for (const auto& type : types) {
            // The creation trigger is evaluated only for a lord who passes the potential test.
            if (!type->GetPotentialCreator().Evaluate(scope) || !type->GetCreationTrigger().Evaluate(scope))
                continue;
            const auto held = [&](const std::unique_ptr<CMission>& mission) {
                // Types are compared by address, so a mission must point to the database's own
                // entry to count as held.
                return mission->GetType() == type.get() && mission->GetCreationScope().GetCharacter() == lord;
            };
            if (std::any_of(m_missions.begin(), m_missions.end(), held)) continue;
            PostCommand(new CCreateMissionCommand(type->GetName(), scope, scope));
        }
    }
}
