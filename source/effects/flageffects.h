// The flag and variable effects: the script's memory. Flags (set or cleared, with the date last set) of
// the world, of provinces and of characters; fixed-point variables of provinces and characters. None of
// them has a tooltip line.
#pragma once

#include <memory>
#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "source/effects/valueeffect.h"

class CPersistentList;
class CVariableTable;

// A flag effect: the value is the flag's name (the token text, a scope word included). Setting renews
// the flag's date even when it was set; clearing keeps the date; either makes the entry when missing.
class CFlagEffect : public CStringValueEffect {
public:
    // Where the flag lives.
    enum EHolder { HOLDER_WORLD, HOLDER_PROVINCE, HOLDER_CHARACTER };

    void Execute(CEventScope& scope) const override;
    EHolder GetHolder() const { return m_holder; }
    bool IsSetting() const { return m_set; }

protected:
    CFlagEffect(EHolder holder, bool set) : m_holder(holder), m_set(set) {}

private:
    // The flag set of the scope: the world's, the scope's province's (none without a province) or the
    // scope's valid character's (none without one).
    CPersistentList* FindFlags(const CEventScope& scope) const;

    EHolder m_holder;
    bool m_set;
};

// set_global_flag / clr_global_flag: the world's flags, whatever the scope.
class CSetGlobalFlagEffect : public CFlagEffect {
public:
    CSetGlobalFlagEffect() : CFlagEffect(HOLDER_WORLD, true) {}
};
class CClrGlobalFlagEffect : public CFlagEffect {
public:
    CClrGlobalFlagEffect() : CFlagEffect(HOLDER_WORLD, false) {}
};
// set_province_flag / clr_province_flag: the scope's province's flags; nothing in a scope without a
// province.
class CSetProvinceFlagEffect : public CFlagEffect {
public:
    CSetProvinceFlagEffect() : CFlagEffect(HOLDER_PROVINCE, true) {}
};
class CClrProvinceFlagEffect : public CFlagEffect {
public:
    CClrProvinceFlagEffect() : CFlagEffect(HOLDER_PROVINCE, false) {}
};
// set_character_flag / clr_character_flag: the scope's character's flags; nothing without a valid one.
class CSetCharacterFlagEffect : public CFlagEffect {
public:
    CSetCharacterFlagEffect() : CFlagEffect(HOLDER_CHARACTER, true) {}
};
class CClrCharacterFlagEffect : public CFlagEffect {
public:
    CClrCharacterFlagEffect() : CFlagEffect(HOLDER_CHARACTER, false) {}
};

// A variable effect: a block with `which` (the name) and `value` (a fixed-point number; 0.000 when
// missing or no number). Other keys are passed over silently. The variables are the scope's province's
// when it has one, else its valid character's, else none (nothing happens).
class CVariableEffect : public CEffect {
public:
    void ReadField(CParser& parser, int keyId) override;
    // The scope's valid character alone in a scope without a province; nobody otherwise.
    void GetAffectedCharacters(CEventScope& scope, CAffectedCharacters& into) const override;

    const std::string& GetName() const { return m_name; }
    CFixedPoint GetValue() const { return m_value; }

protected:
    // The variables of the scope (see above); null when it has none.
    static CVariableTable* FindVariables(const CEventScope& scope);

    std::string m_name;
    CFixedPoint m_value;
};

// set_variable: the variable takes the value.
class CSetVariableEffect : public CVariableEffect {
public:
    void Execute(CEventScope& scope) const override;
};

// change_variable: the value is added to the variable (a missing one counts as 0.000), unclamped.
class CChangeVariableEffect : public CVariableEffect {
public:
    void Execute(CEventScope& scope) const override;
};
