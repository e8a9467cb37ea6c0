// CMeanTimeToHappen, CAIChance: a base value with modifiers, read as an event's mean time to happen
// (the chance within a period) or as the AI's weight of an option, decision or law.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "brennagardlib/script/persistent.h"

class CEventScope;
class CMeanTimeToHappenModifier;

// A base value and, in file order, modifiers: each a condition block with a factor that multiplies the
// value when its conditions hold for the scope. Read from data files only; it writes nothing.
class CMeanTimeToHappen : public CDefinitionReader {
public:
    CMeanTimeToHappen();
    CMeanTimeToHappen(const CMeanTimeToHappen&) = delete;
    CMeanTimeToHappen& operator=(const CMeanTimeToHappen&) = delete;
    ~CMeanTimeToHappen() override;

    // days, months (x 30), years (x 365) and factor (read as a whole number: a fraction is logged and
    // read as its whole part) set the base, the last one read winning; modifier appends a modifier.
    // Any other key is logged with file and line and skipped whole.
    void ReadField(CParser& parser, int keyId) override;
    // Counts the modifiers.
    void PostRead() override;

    // The value in thousandths: base x 1000, multiplied in order by the factor of every modifier whose
    // conditions hold (64-bit product, the quotient by 1000 truncated, kept in 32 bits).
    int32_t GetValue(const CEventScope& scope) const;
    // As a mean time to happen in days: the chance per 1,000,000 that it happens within the period.
    // Linear in the period; a mean time of one day or less is certain; never below 1.
    int32_t GetChance(const CEventScope& scope, int32_t days) const;
    // True when the value is the same on every scope (no modifier needs asking); `value` receives it.
    bool GetKnownValue(int32_t& value) const;
    // The chance per 1,000,000 within the period of a block with the base and the value (GetChance).
    static int32_t ChanceOfValue(int32_t base, int32_t value, int32_t days);

    int32_t GetBase() const { return m_base; }
    int32_t GetModifierCount() const { return m_modifierCount; }

private:
    // days, months, years or factor: the base in days, the number read times the days of its unit.
    void ReadBase(CParser& parser, int32_t scale);
    // A modifier block: its factor and conditions.
    void ReadModifier(CParser& parser);

    int32_t m_base = 1;
    std::vector<std::unique_ptr<CMeanTimeToHappenModifier>> m_modifiers;
    int32_t m_modifierCount = 0;
    // Once read without error (PostRead): the value after the leading modifiers whose conditions need
    // asking nothing, and the first modifier to ask. Unplanned, GetValue asks every modifier.
    int32_t m_knownValue = 0;
    size_t m_firstAsked = 0;
    bool m_planned = false;
};

// The AI's weight of an event option: the block's keys, except that factor is a float multiplier of
// the value (the base stays).
class CAIChance : public CMeanTimeToHappen {
public:
    void ReadField(CParser& parser, int keyId) override;
    // (GetValue / 1000) x factor.
    float GetWeight(const CEventScope& scope) const;
    float GetFactor() const { return m_factor; }

private:
    float m_factor = 1.0f;
};
