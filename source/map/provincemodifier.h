// CProvinceModifier: the modifier set a province keeps as the total of everything that affects it.
#pragma once

#include <string>

#include "source/map/modifier.h"

class CProvince;

// A province's modifier sum. Its name is the localised "PROVINCE_MODIFIER", and a breakdown that passes
// through it prefixes its lines with the province's display name.
class CProvinceModifier : public CModifier {
public:
    // A total for the province (not owned; may be null for a total without a province).
    explicit CProvinceModifier(CProvince* owner = nullptr);

    // The localised text of "PROVINCE_MODIFIER", looked up on the first call and kept for the run.
    std::string GetName() const override;
    // True: breakdowns show the province's name before this set's lines.
    bool ShowsOwnerName() const override;
    // The province's display name (the name its tooltip interface gives); empty without an owner.
    std::string GetOwnerName() const override;

    // The province the total belongs to.
    CProvince* GetOwner() const { return m_owner; }
    void SetOwner(CProvince* owner) { m_owner = owner; }

private:
    CProvince* m_owner;
};
