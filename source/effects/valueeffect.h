// The four right-hand-side forms of effects: an integer, yes/no, a fixed-point amount and a name,
// each also taking a scope word; and the shared value lines of the amount effects' tooltips.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "source/effects/effect.h"

class CCulture;

// A scope word sets its flag; any other token is read as a decimal integer (leading digits, optional
// sign; 0, logged with the statement's place, when the text starts with no number).
class CIntValueEffect : public CEffect {
public:
    bool SetValue(const CToken& value) override;
    int32_t GetValue() const { return m_value; }

    // The value line of the key: VALUE (the coloured amount), DIRECTION (gain or loss), WHO (the
    // scope's character) and WHERE (the scope's province). No line break is added.
    std::string GetValueTooltip(const CEventScope& scope, const std::string& key) const;

protected:
    int32_t m_value = 0;
};

// A scope word sets its flag; otherwise the value is true exactly for the keyword yes (any keyword but
// yes and no is logged).
class CBoolValueEffect : public CEffect {
public:
    bool SetValue(const CToken& value) override;
    bool GetValue() const { return m_value; }

protected:
    bool m_value = false;
};

// A scope word sets its flag; otherwise the text as a decimal number in thousandths (0.000, logged,
// when it is no number).
class CFixedValueEffect : public CEffect {
public:
    bool SetValue(const CToken& value) override;
    CFixedPoint GetValue() const { return m_value; }

    // The value line of the key: VALUE, DIRECTION, PERC (the amount as a multiplier, 1.25 gives +25.0%),
    // WHO and WHERE. No line break is added.
    std::string GetValueTooltip(const CEventScope& scope, const std::string& key) const;

protected:
    CFixedPoint m_value;
};

// A scope word sets its flag; any other token names a culture. A name the culture database does not hold
// is logged with file and line and leaves the effect without a culture.
class CCultureValueEffect : public CEffect {
public:
    bool SetValue(const CToken& value) override;
    // The named culture; null for a scope word or a name that named none.
    const CCulture* GetCulture() const { return m_culture; }

protected:
    // The culture of the character the scope word names (null when he is not valid), else the named one.
    CCulture* GetNamedCulture(const CEventScope& scope) const;

    CCulture* m_culture = nullptr;
};

// The token's text, whatever it is (a scope word is kept as plain text and sets no flag).
class CStringValueEffect : public CEffect {
public:
    bool SetValue(const CToken& value) override;
    const std::string& GetValue() const { return m_value; }

protected:
    std::string m_value;
};
