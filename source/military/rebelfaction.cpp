// CRebelFaction: a rebellion's armies and provinces, and its save block.
#include "source/military/rebelfaction.h"

#include <vector>

#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/map/province.h"
#include "source/military/unit.h"

CRebelFaction::CRebelFaction() = default;

CRebelFaction::~CRebelFaction() = default;

bool CRebelFaction::HoldsProvince(int32_t provinceId) const {
    if (m_provinces.Contains(provinceId)) return true;
    for (auto* node = m_armies.GetHead(); node; node = node->GetNext()) {
        const CUnit* unit = dynamic_cast<CUnit*>(FindById(node->GetValue()));
        if (unit && unit->GetLocation() && unit->GetLocation()->GetId() == provinceId) return true;
    }
    return false;
}

void CRebelFaction::WriteFields(CWriter& writer) const {
    CIdHolder::WriteFields(writer);
    for (const CId& army : m_armies) writer.WriteId(TOKEN_ARMY, army);
    std::vector<int> provinces;
    for (int32_t province : m_provinces) provinces.push_back(province);
    if (!provinces.empty()) writer.WriteIntList(TOKEN_PROVINCES, provinces);
}

void CRebelFaction::ReadField(CParser& parser, int keyId) {
    switch (keyId) {
        case TOKEN_ARMY: {
            CId id;
            if (parser.ReadId(id)) m_armies.AddTail(id);
            break;
        }
        case TOKEN_PROVINCES:
            parser.ReadIntList(m_provinces);
            break;
        default:
            CIdHolder::ReadField(parser, keyId);
            if (keyId == TOKEN_ID) SetId(m_id);
    }
}
