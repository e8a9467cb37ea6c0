// The control commands of the players: controllers, the victory claim, player records, arrivals in the
// in-game lobby and chat lines.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/objectref.h"
#include "brennagardlib/session/declaredcommand.h"
#include "source/application/controlcommand.h"

// set_controller: a player takes a character; another character may go back to the AI. `other` is
// written only when it names a character.
class CSetControllerCommand : public TDeclaredCommand<CSetControllerCommand, CControlCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CSetControllerCommand();
    CSetControllerCommand(const CObjectRef& character, const CObjectRef& other, int32_t machineId);
    void Execute() override;

    const CNamedObjectRef& GetCharacter() const { return m_character; }
    const CNamedObjectRef& GetOther() const { return m_other; }
    int32_t GetPlayerMachineId() const { return m_playerMachineId; }

protected:
    bool IsValidHere() const override;
    int32_t GetNamedMachineId() const override { return m_playerMachineId; }
    bool IsAllowedFrom(const SCommandSender& sender, std::string& reason) const override;

private:
    int32_t m_playerMachineId = 0;
    CNamedObjectRef m_character;
    CNamedObjectRef m_other;
};

// clear_all_controllers: every character returns to the AI.
class CClearAllControllersCommand : public TDeclaredCommand<CClearAllControllersCommand, CControlCommand> {
public:
    static const SCommandDeclaration& Declaration();
    void Execute() override;
};

// addplayer: adds (value true) or removes (false) the player record of a machine.
class CAddPlayerCommand : public TDeclaredCommand<CAddPlayerCommand, CControlCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CAddPlayerCommand() = default;
    CAddPlayerCommand(const std::string& name, int32_t machineId, bool value)
        : m_playerName(name), m_playerMachineId(machineId), m_value(value) {}
    void Execute() override;
    const std::string& GetPlayerName() const { return m_playerName; }
    int32_t GetPlayerMachineId() const { return m_playerMachineId; }
    bool GetValue() const { return m_value; }

protected:
    // A name, and never an added player without a machine.
    bool IsValidHere() const override;
    int32_t GetNamedMachineId() const override { return m_playerMachineId; }

private:
    std::string m_playerName;
    int32_t m_playerMachineId = -1;
    bool m_value = true;
};

// playerconnected: a player arrived at (value true) or left the in-game lobby.
class CPlayerConnectedCommand : public TDeclaredCommand<CPlayerConnectedCommand, CControlCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CPlayerConnectedCommand() = default;
    CPlayerConnectedCommand(const std::string& name, int32_t machineId, bool value, const CObjectRef& lobby);
    void Execute() override;
    const std::string& GetPlayerName() const { return m_playerName; }
    int32_t GetPlayerMachineId() const { return m_playerMachineId; }
    bool GetValue() const { return m_value; }
    const CNamedObjectRef& GetLobby() const { return m_lobby; }

protected:
    // The lobby resolves.
    bool IsValidHere() const override;
    int32_t GetNamedMachineId() const override { return m_playerMachineId; }

private:
    std::string m_playerName;
    int32_t m_playerMachineId = -1;
    bool m_value = true;
    CNamedObjectRef m_lobby;
};

// writetochatbuffer: appends "user> text" to a chat buffer. Its copies keep the name given to Clone.
class CWriteToChatBufferCommand : public TDeclaredCommand<CWriteToChatBufferCommand, CControlCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CWriteToChatBufferCommand() = default;
    CWriteToChatBufferCommand(const CObjectRef& chatBuffer, const std::string& text, const std::string& user);
    void Execute() override;
    const CNamedObjectRef& GetChatBuffer() const { return m_chatBuffer; }
    const std::string& GetText() const { return m_text; }
    const std::string& GetUser() const { return m_user; }

protected:
    // The chat buffer resolves.
    bool IsValidHere() const override;

private:
    CNamedObjectRef m_chatBuffer;
    std::string m_text;
    std::string m_user;
};
