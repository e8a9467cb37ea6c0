// Fuzz target of the army blocks of a save. In the loaded sample world, any bytes stand for the army
// blocks of the first character with armies in the armies save (regiments, paths, orders, links to
// owner, location and combat) in the frame save fuzz/frames/army_fuzz.kdv, which is loaded the way the
// program loads a save game; the world read is written again. Nothing may crash, leak or read freed
// memory.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzworld.h"

FUZZ_SAVE_BLOCK_TARGET("army_fuzz")
