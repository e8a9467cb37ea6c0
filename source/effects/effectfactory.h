// CEffectFactory: the table of every effect keyword, its statement form and the class that serves it.
#pragma once

#include "source/conditions/conditionstypes.h"

class CEffect;

// The effect keywords. A keyword whose class is not built yet has no maker: the reader treats it as an
// unknown key. Any other key with a block is a change of scope (CScopeEffect).
class CEffectFactory {
public:
    // The table (129 keywords); its ReadStatement is the reading of one statement of an effect block.
    static CKeywordTable<CEffect>& GetTable();
};
