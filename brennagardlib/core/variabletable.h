// The table of named numeric variables that provinces and characters carry for scripts (CVariableTable).
#pragma once

#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/ternarytree.h"
#include "brennagardlib/script/persistent.h"

class CParser;
class CWriter;

// One script variable: its name as first inserted and its value.
struct SVariable {
    std::string m_name;
    CFixedPoint m_value;
};

// Named fixed-point variables, names compared without regard to the case of ASCII letters. The table
// owns its entries. Written as one statement name = value per variable whose value is not zero, in the
// order of the lower-cased names; a variable at zero is not saved, so reading a save back gives it zero
// again through GetValue.
class CVariableTable : public CRecordTree<SVariable>, public CPersistent {
public:
    // An empty table; the tree deletes its entries when destroyed or cleared, and an entry when another
    // replaces it.
    CVariableTable() = default;

    // Takes ownership of the entry and stores it under the key (CRecordTree::Insert).
    using CRecordTree<SVariable>::Insert;
    // A new entry {name, value} stored under its name (replacing an entry of that name); returns it, or
    // null for an empty name, which names no variable.
    SVariable* Insert(const std::string& name, CFixedPoint value);
    // Sets the value of the variable, creating it when missing; returns its entry (null for an empty
    // name).
    SVariable* SetValue(const std::string& name, CFixedPoint value);
    // The value of the variable; a missing variable is created with value zero and gives zero.
    CFixedPoint GetValue(const std::string& name);

    // True when some variable is not zero, that is when WriteFields writes anything.
    bool HasNonZeroValue() const;
    // Writes name = value for every variable that is not zero, in the order of the lower-cased names.
    void WriteFields(CWriter& writer) const override;
    // Reads one statement name = number as a variable, replacing any variable of that name.
    void ReadField(CParser& parser, int keyId) override;
};
