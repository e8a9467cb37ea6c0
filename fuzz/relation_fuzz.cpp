// Fuzz target of the relation blocks of a save. In the loaded sample world, any bytes are read after
// the titles of the armies save in the frame save fuzz/frames/relation_fuzz.kdv: the characters'
// opinion modifiers ("rel_" blocks) and the clans' relations (a "title" block whose clans hold
// "relation" and "faction" statements). The save is loaded the way the program loads a save game and
// the world read is written again. Nothing may crash, leak or read freed memory.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzworld.h"

FUZZ_SAVE_BLOCK_TARGET("relation_fuzz")
