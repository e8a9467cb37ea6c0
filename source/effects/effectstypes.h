// The effects' forward declarations: what other directories need of the decisions and laws without
// their class headers.
#pragma once

#include <cstdint>

class CDecision;
class CDecisionDatabase;
