// Fuzz target of the combat block of a save. In the loaded sample world, any bytes stand for the inside
// of the game state's "combat" block of a save played to the middle of a battle (the battles, their
// sides, armies and losses) in the frame save fuzz/frames/combat_fuzz.kdv, which is loaded the way the
// program loads a save game; the world read is written again. Nothing may crash, leak or read freed
// memory.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzworld.h"

FUZZ_SAVE_BLOCK_TARGET("combat_fuzz")
