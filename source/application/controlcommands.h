// The control commands: the commands that set up, steer and watch a game (players, controllers,
// bookmark, saved game, date, difficulty, random seed, start, speed, pause, daily tick, lag watch,
// autosave, chat, claim), in their parts: the handler interfaces they call, the game-setup commands, the
// time commands and the player commands; and the claim, which the AI posts as well.
#pragma once

#include "brennagardlib/script/keywords.h"
#include "source/application/bookmarkrecord.h"
#include "source/application/controlcommand.h"
#include "source/application/controlcommandhandlers.h"
#include "source/application/gamesetupcommands.h"
#include "source/application/playercommands.h"
#include "source/application/timecommands.h"
#include "source/characters/claimcommand.h"
