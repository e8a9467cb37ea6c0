// COpinionModifierEntry: one timed opinion modifier that a character holds towards another.
#pragma once

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/script/persistent.h"

class COpinionModifier;

// A held entry: the modifier (owned by the database) and the date on which it expires.
class COpinionModifierEntry : public CPersistent {
public:
    COpinionModifierEntry(COpinionModifier* modifier, CDate expiry)
        : m_modifier(modifier), m_expiry(expiry) {}

    COpinionModifier* GetModifier() const { return m_modifier; }
    CDate GetExpiry() const { return m_expiry; }
    void SetExpiry(CDate expiry) { m_expiry = expiry; }

private:
    COpinionModifier* m_modifier;
    CDate m_expiry;
};
