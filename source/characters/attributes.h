// CAttributes: a character's three base attributes (diplomacy, martial, intrigue) and their save block.
#pragma once

#include <cstdint>

#include "brennagardlib/script/persistent.h"

// The base attributes of a character. The effective values add the character's modifier totals; the
// growth rules and their breakdowns come with the character's attribute rules.
class CAttributes : public CPersistent {
public:
    enum EAttribute : int32_t { DIPLOMACY = 0, MARTIAL = 1, INTRIGUE = 2, COUNT = 3 };

    CAttributes() = default;
    // diplomacy, martial, intrigue as whole numbers.
    void WriteFields(CWriter& writer) const override;
    // The three keys; others are reported.
    void ReadField(CParser& parser, int keyId) override;

    // The base value of the attribute (0 for an index outside the three).
    int32_t GetBase(int32_t attribute) const;
    void SetBase(int32_t attribute, int32_t value);

private:
    int32_t m_base[COUNT] = {0, 0, 0};
};
