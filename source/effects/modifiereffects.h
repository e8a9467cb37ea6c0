// The modifier effects: a named static or event modifier attached to the scope's province or character
// for a number of days, or taken away again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "source/effects/effect.h"

class CNamedModifier;

// The block of an add effect: `name` (the modifier), `duration` (days; 0 when missing, below 0 for good)
// and `hidden` (no tooltip line). Other keys are passed over silently; a repeated key overwrites.
class CAddModifierEffect : public CEffect {
public:
    void ReadField(CParser& parser, int keyId) override;

    // The modifier of the name; null when the name named none or was not given.
    const CNamedModifier* GetModifier() const { return m_modifier; }
    int32_t GetDuration() const { return m_duration; }
    bool IsHidden() const { return m_hidden; }

protected:
    // The line "MODIFIER_ADDED" for the holder's display name: the modifier's name, the date the entry
    // is dated (today for a duration of 0; the game's end date for a permanent one) and the modifier's
    // values.
    std::string MakeAddedLine(const std::string& where) const;

    int32_t m_duration = 0;
    const CNamedModifier* m_modifier = nullptr;
    bool m_hidden = false;

private:
    // `name`: the modifier of the name; an unknown name is logged with file and line.
    void ReadName(CParser& parser);
};

// add_province_modifier: the scope's province (nothing without one) gets an entry unless it holds one
// of the modifier already; an existing entry keeps its date.
class CAddProvinceModifierEffect : public CAddModifierEffect {
public:
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;
};

// add_character_modifier: the scope's valid character gets one more entry every time it runs.
class CAddCharacterModifierEffect : public CAddModifierEffect {
public:
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;

protected:
    // Whether the entries pass to the heir.
    virtual bool IsInherited() const { return false; }
};

// add_inherited_modifier: as add_character_modifier, with entries that pass to the heir; its line says so.
class CAddInheritedModifierEffect : public CAddCharacterModifierEffect {
public:
    std::string GetTooltipLine(CEventScope& scope) const override;

protected:
    bool IsInherited() const override { return true; }
};

// The value of a remove effect: the modifier's name (logged when it names none).
class CRemoveModifierEffect : public CEffect {
public:
    bool SetValue(const CToken& value) override;
    const CNamedModifier* GetModifier() const { return m_modifier; }

protected:
    const CNamedModifier* m_modifier = nullptr;
};

// remove_province_modifier: every entry of the modifier leaves the scope's province (nothing without
// one).
class CRemoveProvinceModifierEffect : public CRemoveModifierEffect {
public:
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;
};

// remove_character_modifier: every entry of the modifier leaves the scope's valid character.
class CRemoveCharacterModifierEffect : public CRemoveModifierEffect {
public:
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;
};
