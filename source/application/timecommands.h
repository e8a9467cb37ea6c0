// The control commands of a running game's time: pause, autosave, the daily tick, the speed and the
// machines' pings for the host's lag watch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/session/declaredcommand.h"
#include "source/application/controlcommand.h"

// pausegame: pauses or resumes; with option set a held pause stays.
class CPauseGameCommand : public TDeclaredCommand<CPauseGameCommand, CControlCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CPauseGameCommand() = default;
    CPauseGameCommand(const std::string& name, bool value, bool option)
        : m_playerName(name), m_value(value), m_option(option) {}
    void Execute() override;
    const std::string& GetPlayerName() const { return m_playerName; }
    bool GetValue() const { return m_value; }
    bool GetOption() const { return m_option; }

protected:
    // Another machine pauses only in its own player's name, and only the host forces a pause.
    bool IsAllowedFrom(const SCommandSender& sender, std::string& reason) const override;

private:
    std::string m_playerName;
    bool m_value = false;
    bool m_option = false;
};

// doautosave: the autosave request.
class CDoAutosaveCommand : public TDeclaredCommand<CDoAutosaveCommand, CControlCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CDoAutosaveCommand() = default;
    explicit CDoAutosaveCommand(bool start) : m_start(start) {}
    void Execute() override;
    bool GetStart() const { return m_start; }

private:
    bool m_start = false;
};

// daily_tick: advances the world by one day; carries the host's random check values (value = { ... },
// nothing for an empty list).
class CDailyTickCommand : public TDeclaredCommand<CDailyTickCommand, CControlCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CDailyTickCommand() = default;
    explicit CDailyTickCommand(const std::vector<int32_t>& values) : m_values(values) {}
    void Execute() override;
    const std::vector<int32_t>& GetValues() const { return m_values; }

private:
    std::vector<int32_t> m_values;
};

// increase_game_speed: speed + 1 (at most 4).
class CIncreaseGameSpeedCommand : public TDeclaredCommand<CIncreaseGameSpeedCommand, CControlCommand> {
public:
    static const SCommandDeclaration& Declaration();
    void Execute() override;
};

// decrease_game_speed: speed - 1 (at least 0).
class CDecreaseGameSpeedCommand : public TDeclaredCommand<CDecreaseGameSpeedCommand, CControlCommand> {
public:
    static const SCommandDeclaration& Declaration();
    void Execute() override;
};

// client_ping: a machine's current date (written as its hour count), for the host's lag watch.
class CClientPingCommand : public TDeclaredCommand<CClientPingCommand, CControlCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CClientPingCommand() = default;
    CClientPingCommand(CDate date, int32_t machineId) : m_date(date), m_playerMachineId(machineId) {}
    void Execute() override;
    CDate GetDate() const { return m_date; }
    int32_t GetPlayerMachineId() const { return m_playerMachineId; }

    // Lag in days above which the host pauses the game, and above which it slows down.
    static constexpr int32_t PAUSE_LAG_DAYS = 10;
    static constexpr int32_t SLOW_DOWN_LAG_DAYS = 5;
    // Forgets the lag watch's detections (they otherwise last as long as the process).
    static void ResetLagWatch();

protected:
    int32_t GetNamedMachineId() const override { return m_playerMachineId; }

private:
    CDate m_date;
    int32_t m_playerMachineId = 0;
};
