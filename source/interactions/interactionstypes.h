// The interactions' forward declarations: what other directories need of the AI without its class
// headers.
#pragma once

#include <cstdint>

class CCharacterAI;
