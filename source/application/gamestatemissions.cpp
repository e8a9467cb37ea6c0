// CGameState: the missions in play, read from a save and dropped once their creation trigger fails.
#include <algorithm>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "source/application/gamestate.h"
#include "source/characters/mission.h"
#include "source/characters/missiontype.h"

void CGameState::AddMission(std::unique_ptr<CMission> mission) {
    if (mission) m_missions.push_back(std::move(mission));
}

void CGameState::ReadMissionField(CParser& parser) {
    if (!parser.IsValueBlock()) {
        Log("gamestate", __LINE__, LOGCAT_ERROR)
            << "Mission without a block, skipped, in file " << parser.GetFileName() << " : "
            << parser.GetLineNumber() << std::endl;
        parser.SkipValue();
        return;
    }
    std::unique_ptr<CMission> mission = std::make_unique<CMission>();
    parser.ReadObject(*mission);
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
    m_missions.erase(std::remove_if(m_missions.begin(), m_missions.end(), lapsed), m_missions.end());
}
