// CTriggerFactory: the table of every condition keyword with its reading form and class.
#pragma once

#include "source/conditions/conditionstypes.h"

// The condition keywords. Each keyword has a reading form and, once its class is built, a maker; a keyword
// without a maker reads like a key that is no keyword (logged and skipped). Any other key that names a
// scope makes a CScopeTrigger.
class CTriggerFactory {
public:
    // The table (183 keywords); its ReadStatement is the reading of one statement of a condition block.
    static CKeywordTable<CTrigger>& GetTable();
};
