// The conditions' forward declarations: what other directories need of the condition blocks without
// their class headers.
#pragma once

#include <cstdint>

class CTrigger;
class CAndTrigger;
// The keyword table of a script family (conditions, effects), keywordtable.h.
template <class Base>
class CKeywordTable;
