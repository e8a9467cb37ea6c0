// Put in front of every file of the game-rule directories by the build (a forced include): after it, a
// call of `rand`, `srand`, `time` or `clock` does not compile there.
//
// Every machine of a session runs the same rules on the same commands and must reach the same world, so
// a rule draws only from the shared game generator and reads the game's date, never the C library's
// generator or the wall clock. The C declarations are read first, so that a standard header included
// later finds them already there; from then on a call of one of the four names, bare or with `std::`,
// expands to a name that does not exist, and the compiler says which. The names are function-like macros:
// a variable or member of the same name is untouched unless an opening parenthesis follows it, so a
// variable called `clock` is initialised with braces.
#pragma once

// <algorithm> calls std::rand in an inline function of its own (the old shuffle).
#include <algorithm>
#include <cstdlib>
#include <ctime>

#define rand(...) rand_is_not_for_game_rules_draw_from_the_game_generator(__VA_ARGS__)
#define srand(...) srand_is_not_for_game_rules_the_game_generator_is_seeded_by_the_game(__VA_ARGS__)
#define time(...) time_is_not_for_game_rules_read_the_game_date(__VA_ARGS__)
#define clock(...) clock_is_not_for_game_rules_read_the_game_date(__VA_ARGS__)
