// The time control commands: their declarations and what each does when executed, with the host's lag
// watch.
#include "source/application/timecommands.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keywords.h"
#include "source/application/controlcommandhandlers.h"
#include "source/application/gamestate.h"
#include "source/application/playerinfo.h"
#include "source/characters/localisedtext.h"

namespace {

// Every part of the control commands logs under the one source name.
const char* const SOURCE = "controlcommands";

// The host's lag watch: first detection and last reaction day of each of its two reactions. They live as
// long as the process.
struct SLagReaction {
    // Tells "nothing detected yet" apart from a detection on day 0.
    bool m_armed = false;
    int32_t m_lastDay = 0;
};
// Pause and slow-down keep separate days, so one reaction does not use up the other's. Both are
// shared by all players: one player's lag can arm the reaction that another's then sets off.
SLagReaction g_pauseReaction;
SLagReaction g_slowDownReaction;

// True when the reaction is due today: never on its first detection, which only arms it, nor twice on
// one day.
bool IsLagReactionDue(SLagReaction& reaction, int32_t today) {
    // Detections on days 100, 100, 101 and 101 give false, false, true and false. The reaction
    // stays armed even if the lag disappears in between, until ResetLagWatch.
    if (!reaction.m_armed) {
        reaction.m_armed = true;
        reaction.m_lastDay = today;
        return false;
    }
    if (reaction.m_lastDay == today) return false;
    reaction.m_lastDay = today;
    return true;
}

}  // namespace

// ---- pausegame ----

const SCommandDeclaration& CPauseGameCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CPauseGameCommand::m_playerName>(TOKEN_NAME),
        RecordField<&CPauseGameCommand::m_value>(TOKEN_VALUE),
        RecordField<&CPauseGameCommand::m_option>(TOKEN_OPTION),
    };
    // Anyone may send this command, so IsAllowedFrom has to narrow what another machine can ask
    // for.
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_PAUSEGAME, SENDER_ANYONE, COMMAND_RECORDED, FIELDS);
    return DECLARATION;
}

bool CPauseGameCommand::IsAllowedFrom(const SCommandSender& sender, std::string& reason) const {
    // The sender check runs on the host only: a sender is another machine, never the host itself.
    if (m_value) {
        reason = "only the host may force a pause";
        return false;
    }
    CGameState* state = GetGameState();
    // The record is found by the sender's machine id, not by the name in the command, so a machine
    // cannot borrow another player's name. A missing game state or an unknown machine is refused
    // with the same reason.
    const CPlayerInfo* player = state ? FindPlayerRecord(*state, sender.machineId) : nullptr;
    if (!player || player->GetName() != m_playerName) {
        reason = "it names player \"" + m_playerName + "\"";
        return false;
    }
    return true;
}

void CPauseGameCommand::Execute() {
    CControlCommandHandler* handler = GetControlCommandHandler();
    // With the option set, a command that arrives during a held pause ends here and cannot lift
    // it; without the option it goes through to the handler.
    if (!handler || (m_option && handler->IsPauseHeld())) return;
    handler->OnPauseCommand(m_value, m_playerName);
}

// ---- doautosave ----

const SCommandDeclaration& CDoAutosaveCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CDoAutosaveCommand::m_start>(TOKEN_START),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_DOAUTOSAVE, SENDER_HOST, COMMAND_NOT_RECORDED, FIELDS);
    return DECLARATION;
}

void CDoAutosaveCommand::Execute() {
    // Only passes the request on; no save is written here.
    if (CControlCommandHandler* handler = GetControlCommandHandler()) handler->SetAutosaveRequest(m_start);
}

// ---- daily_tick ----

const SCommandDeclaration& CDailyTickCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CDailyTickCommand::m_values>(TOKEN_VALUE),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_DAILY_TICK, SENDER_HOST, COMMAND_NOT_RECORDED, FIELDS);
    return DECLARATION;
}

void CDailyTickCommand::Execute() {
    // Without a game state the tick is dropped, and its check values with it.
    if (CGameState* state = GetGameState()) state->DailyTick(m_values);
}

// ---- increase_game_speed, decrease_game_speed ----

const SCommandDeclaration& CIncreaseGameSpeedCommand::Declaration() {
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_INCREASE_GAME_SPEED, SENDER_HOST, COMMAND_NOT_RECORDED);
    return DECLARATION;
}

void CIncreaseGameSpeedCommand::Execute() {
    // No limit is applied here: at speed 4 this passes 5, so the upper bound rests on SetSpeed.
    if (CGameState* state = GetGameState()) state->SetSpeed(state->GetSpeed() + 1);
}

const SCommandDeclaration& CDecreaseGameSpeedCommand::Declaration() {
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_DECREASE_GAME_SPEED, SENDER_HOST, COMMAND_NOT_RECORDED);
    return DECLARATION;
}

void CDecreaseGameSpeedCommand::Execute() {
    // Likewise passes -1 at speed 0 and leaves the lower bound to SetSpeed.
    if (CGameState* state = GetGameState()) state->SetSpeed(state->GetSpeed() - 1);
}

// ---- client_ping ----

const SCommandDeclaration& CClientPingCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CClientPingCommand::m_date, RECORD_FIELD_DATE_HOURS>(TOKEN_DATE),
        RecordField<&CClientPingCommand::m_playerMachineId>(TOKEN_MACHINEID),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_CLIENT_PING, SENDER_OWN_MACHINE, COMMAND_NOT_RECORDED, FIELDS);
    return DECLARATION;
}

void CClientPingCommand::Execute() {
    CGameState* state = GetGameState();
    if (!state) return;
    CPlayerInfo* player = FindPlayerRecord(*state, m_playerMachineId);
    if (!player) return;
    // The date is stored on host and clients alike; only the host goes on to judge the lag.
    player->SetLastReportedDate(m_date);
    if (!state->IsHost()) return;

    const int32_t today = state->GetDate().GetDayNumber();
    // With today at day 120, a report of day 113 gives 7 and slows the game, day 110 gives 10 and
    // still only slows it, and day 109 gives 11 and pauses. A report from ahead gives a negative
    // lag and no reaction.
    const int32_t lag = today - m_date.GetDayNumber();
    CControlCommandHandler* handler = GetControlCommandHandler();
    // The larger limit has to be tested first: a lag above 10 is also above 5, so in the other
    // order the pause would never be reached.
    if (lag > PAUSE_LAG_DAYS) {
        if (IsLagReactionDue(g_pauseReaction, today)) {
            // This is a toggle, so a second call could undo the first. While the date stands
            // still, the once-a-day check keeps further pings from repeating it.
            if (handler) handler->TogglePause();
            if (handler) handler->PostChatNote(MakeFromKeyWith1("LAG_PAUSE", "PLAYER", player->GetName()));
            Log(SOURCE, __LINE__, LOGCAT_GAME) << "Paused for the lag of " << player->GetName() << std::endl;
        }
    } else if (lag > SLOW_DOWN_LAG_DAYS) {
        if (IsLagReactionDue(g_slowDownReaction, today)) {
            // Without a handler nothing slows down, yet the day counts as used and the log line is
            // still written.
            if (handler) handler->OnSpeedButton();
            if (handler)
                handler->PostChatNote(MakeFromKeyWith1("LAG_DECREASE_SPEED", "PLAYER", player->GetName()));
            Log(SOURCE, __LINE__, LOGCAT_GAME)
                << "Slowed down for the lag of " << player->GetName() << std::endl;
        }
    }
}

void CClientPingCommand::ResetLagWatch() {
    // Fresh values disarm both reactions, so the next detection only arms again instead of acting
    // on a day remembered from before.
    g_pauseReaction = SLagReaction();
    g_slowDownReaction = SLagReaction();
}
