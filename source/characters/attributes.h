// CAttributes: a character's three base attributes (diplomacy, martial, intrigue) and their save block.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/script/persistent.h"

struct SRecordTable;

// The base attributes of a character. The effective values add the character's modifier totals (and
// his regent's, spouse's and council's shares, CCharacter::GetEffectiveAttribute).
class CAttributes : public CPersistent {
public:
    enum EAttribute : int32_t { DIPLOMACY = 0, MARTIAL = 1, INTRIGUE = 2, COUNT = 3 };

    CAttributes() = default;
    // diplomacy, martial, intrigue as whole numbers, always (the order saves have always had).
    void WriteFields(CWriter& writer) const override;
    // The three keys; "fertility" and "health" (of older blocks) are read and dropped; others are
    // reported.
    void ReadField(CParser& parser, int keyId) override;
    // The field table of the three keys.
    static SRecordTable Table();

    // The base value of the attribute (0 for an index outside the three).
    int32_t GetBase(int32_t attribute) const;
    void SetBase(int32_t attribute, int32_t value);
    // True when an assignment from `other` would change nothing (the bases and the type token).
    bool IsSameAs(const CAttributes& other) const {
        return m_base[0] == other.m_base[0] && m_base[1] == other.m_base[1] && m_base[2] == other.m_base[2] &&
               GetTypeToken() == other.GetTypeToken();
    }

private:
    int32_t m_base[COUNT] = {0, 0, 0};
};

// The modifier type of the attribute kind: diplomacy 22, martial 20, intrigue (and any other kind) 21.
int32_t AttributeKindToIndex(int32_t attribute);
// The localised source name of the attribute in modifier breakdowns ("STEWARDSHIP_MOD" for a kind
// outside the three).
std::string GetAttributeModifierName(int32_t attribute);
