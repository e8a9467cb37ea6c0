// Forwards to the game-state test support's home, for the tests that still include it from here.
#pragma once

#include "tests/support/gameworld.h"
