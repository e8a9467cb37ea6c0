// CControlCommand: the base of the commands that set up, steer and watch a game; and the lookup of a
// machine's player record that several of them share.
#pragma once

#include <cstdint>

#include "source/characters/characterorder.h"

class CGameState;
class CPlayerInfo;

// The commands that set up, steer and watch a game are world commands: who may send them is the
// declared sender rule with a type's further check (IsAllowedFrom).
using CControlCommand = CWorldCommand;

// The first player record of the machine id, or null when there is none (a record of no machine, -1,
// never counts as the machine's).
CPlayerInfo* FindPlayerRecord(CGameState& state, int32_t machineId);
