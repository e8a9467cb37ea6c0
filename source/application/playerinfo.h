// CPlayerInfo: one player of the game: name, machine id, held character, flags and last reported date.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/core/objectref.h"

// The record of one player, a plain copyable value. Each machine of a session has one; the game state
// keeps them in order of addition.
class CPlayerInfo {
public:
    // The default record: empty name, machine id -1, the null character, chat on.
    CPlayerInfo();
    // A player of the machine: no character, primary-local off, chat on, the default date.
    CPlayerInfo(const std::string& name, int32_t machineId);
    CPlayerInfo(const CPlayerInfo& other) = default;
    CPlayerInfo& operator=(const CPlayerInfo& other) = default;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // The machine of the player; -1 when the record belongs to no machine.
    int32_t GetMachineId() const { return m_machineId; }
    void SetMachineId(int32_t machineId) { m_machineId = machineId; }
    // A copy of the reference of the held character.
    CNamedObjectRef GetCharacterId() const { return m_character; }
    // Makes the character (null: the null character) the one the player holds.
    void SetCharacter(CIdHolder* character);
    // Set on the machine's primary local player; the set_controller command clears it.
    bool IsPrimaryLocal() const { return m_primaryLocal; }
    void SetPrimaryLocal(bool primaryLocal) { m_primaryLocal = primaryLocal; }
    // While set, the chat window shows the player's shield.
    bool GetChatFlag() const { return m_chat; }
    void SetChatFlag(bool chat) { m_chat = chat; }
    // The date the player's machine last reported.
    CDate GetLastReportedDate() const { return m_lastReported; }
    void SetLastReportedDate(CDate date) { m_lastReported = date; }

    // Records are equal when all their fields are (the character compared by id).
    bool operator==(const CPlayerInfo& other) const;
    bool operator!=(const CPlayerInfo& other) const { return !(*this == other); }

private:
    std::string m_name;
    int32_t m_machineId;
    CNamedObjectRef m_character;
    bool m_primaryLocal = false;
    bool m_chat = true;
    CDate m_lastReported;
};

// Walks the player list from the start node and returns the first node whose record has the machine id
// of the given record; null when none has it.
CList<CPlayerInfo>::Node* FindPlayerNodeByMachineId(CList<CPlayerInfo>::Node* start,
                                                    const CPlayerInfo& player);
