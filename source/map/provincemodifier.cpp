// CProvinceModifier: the province's modifier sum, named and prefixed with the province's name in breakdowns.
#include "source/map/provincemodifier.h"

#include "brennagardlib/script/internationalizedtext.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"

CProvinceModifier::CProvinceModifier(CProvince* owner) : m_owner(owner) {}

std::string CProvinceModifier::GetName() const {
    // Resolved once and kept for the run; province totals are only described on the main thread.
    static const std::string name = LocalizeKey("PROVINCE_MODIFIER");
    return name;
}

bool CProvinceModifier::ShowsOwnerName() const { return true; }

std::string CProvinceModifier::GetOwnerName() const {
    // The province's display name is its template's name (what the province's tooltip interface shows).
    if (!m_owner || !m_owner->GetTemplate()) {
        return std::string();
    }
    return m_owner->GetTemplate()->GetName();
}
