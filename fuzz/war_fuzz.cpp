// Fuzz target of the war blocks of a save. In the loaded sample world, any bytes stand for the battle
// save's war blocks (the spare "war", "active_war" and "previous_war": parties, scores, battle results
// and the relations the wars set) in the frame save fuzz/frames/war_fuzz.kdv, which is loaded the way
// the program loads a save game; the world read is written again. Nothing may crash, leak or read
// freed memory.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzworld.h"

FUZZ_SAVE_BLOCK_TARGET("war_fuzz")
