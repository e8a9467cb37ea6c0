// CRebelFaction: a rebellion's armies and provinces, and its save block.
#include "source/military/rebelfaction.h"

#include <algorithm>
#include <ostream>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "brennagardlib/session/idcounters.h"
#include "source/characters/character.h"
#include "source/map/province.h"
#include "source/military/army.h"
#include "source/military/rebeltypedatabase.h"
#include "source/military/subunit.h"
#include "source/military/subunittypedatabase.h"
#include "source/military/unit.h"

CRebelFaction::CRebelFaction(const CRebelType* type) : m_type(type) {}

CRebelFaction::~CRebelFaction() = default;

bool CRebelFaction::HoldsProvince(int32_t provinceId) const {
    if (m_provinces.Contains(provinceId)) return true;
    for (auto* node = m_armies.GetHead(); node; node = node->GetNext()) {
        const CUnit* unit = dynamic_cast<CUnit*>(FindById(node->GetValue()));
        if (unit && unit->GetLocation() && unit->GetLocation()->GetId() == provinceId) return true;
    }
    return false;
}

CCharacter* CRebelFaction::GetLeader() const { return m_leader ? m_leader : GetNullCharacter(); }

void CRebelFaction::TakeNewLeader(CProvince* /*province*/) {
    // A new character of the rebel type's dynasty, holding its clan title, is made here once characters
    // can be generated.
}

CUnit* CRebelFaction::AddRebelArmy(CProvince* province, int32_t count, const std::string& name) {
    CIdCounters* context = GetIdCounters();
    // A type without a regiment type raises no armies.
    if (!context || (m_type && m_type->GetUnitName().empty())) return nullptr;
    CCharacter* leader = GetLeader();
    CUnit* army = new CArmy();
    army->SetId(CId(ID_TYPE_UNIT, static_cast<uint32_t>(context->TakeNextUnitId())));
    army->SetName(name);
    if (leader->IsValid()) army->SetOwner(leader);
    const CSubUnitType* type =
        CSubUnitTypeDatabase::GetInstance()->FindType(m_type ? m_type->GetUnitName() : std::string());
    for (int32_t i = 0; i < std::max(count, 1); ++i) {
        CSubUnit* regiment = new CSubUnit(type);
        regiment->SetId(CId(ID_TYPE_REGIMENT, static_cast<uint32_t>(context->TakeNextRegimentId())));
        regiment->SetName(type->GetDisplayName());
        if (leader->IsValid()) regiment->SetOwner(leader);
        army->AddSubUnit(regiment);
    }
    if (province) {
        army->SetLocation(province);
    }
    if (leader->IsValid()) leader->GetDemesne().AddUnit(army);
    m_armies.AddTail(army->GetId());
    return army;
}

void CRebelFaction::WriteFields(CWriter& writer) const {
    CIdHolder::WriteFields(writer);
    if (m_type) writer.WriteString(TOKEN_TYPE, m_type->GetKey());
    for (const CId& army : m_armies) writer.WriteId(TOKEN_ARMY, army);
    std::vector<int> provinces;
    for (int32_t province : m_provinces) provinces.push_back(province);
    if (!provinces.empty()) writer.WriteIntList(TOKEN_PROVINCES, provinces);
}

void CRebelFaction::ReadField(CParser& parser, int keyId) {
    typedef CRebelFaction F;
    static const CKeyTable<F> KEYS(
        {{TOKEN_ARMY, KEY_ANY,
          [](F& f, CParser& p) {
              CId id;
              if (p.ReadId(id)) f.m_armies.AddTail(id);
          }},
         {TOKEN_PROVINCES, KEY_ANY, [](F& f, CParser& p) { p.ReadIntList(f.m_provinces); }},
         {TOKEN_TYPE, KEY_VALUE,
          [](F& f, CParser& p) {
              std::string key;
              if (!p.ReadString(key)) return;
              f.m_type = CRebelTypeDatabase::GetInstance()->FindType(key);
              if (f.m_type) return;
              Log("rebelfaction", __LINE__, LOGCAT_ERROR)
                  << "Unknown rebel type '" << key << "' of rebel faction in " << p.GetFileName() << " : "
                  << p.GetLineNumber() << std::endl;
          }}},
        {KEY_ANY, [](F& f, CParser& p) {
             // Taken before the id block is read, which moves the parser on.
             const int keyId = p.GetKeyId();
             f.CIdHolder::ReadField(p, keyId);
             if (keyId == TOKEN_ID) f.SetId(f.m_id);
         }});
    KEYS.Dispatch(*this, parser, keyId);
}
