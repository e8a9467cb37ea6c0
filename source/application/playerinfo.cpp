// CPlayerInfo: one player of the game.
#include "source/application/playerinfo.h"

#include "source/characters/character.h"

// Builds player records, compares them and finds one by machine id in a linked list. A record
// without a character refers to the null character object, so its reference has a target from
// construction on.
CPlayerInfo::CPlayerInfo() : m_machineId(-1), m_character(GetNullCharacter()) {}

CPlayerInfo::CPlayerInfo(const std::string& name, int32_t machineId)
    : m_name(name), m_machineId(machineId), m_character(GetNullCharacter()) {}

void CPlayerInfo::SetCharacter(CIdHolder* character) {
    m_character.SetObject(character ? character : GetNullCharacter());
}

bool CPlayerInfo::operator==(const CPlayerInfo& other) const {
    return m_name == other.m_name && m_machineId == other.m_machineId && m_character == other.m_character &&
           m_primaryLocal == other.m_primaryLocal && m_chat == other.m_chat &&
           m_lastReported == other.m_lastReported;
}

CList<CPlayerInfo>::Node* FindPlayerNodeByMachineId(CList<CPlayerInfo>::Node* start,
                                                    const CPlayerInfo& player) {
    for (CList<CPlayerInfo>::Node* node = start; node; node = node->GetNext()) {
        // Removed nodes can still be linked, so they are passed over: with a removed and a live
        // node both of machine 2, the live one is returned.
        if (!node->IsRemoved() && node->GetValue().GetMachineId() == player.GetMachineId()) return node;
    }
    return nullptr;
}
