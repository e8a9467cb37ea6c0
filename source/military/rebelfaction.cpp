// CRebelFaction: a rebellion's armies and provinces, and its save block.
#include "source/military/rebelfaction.h"

#include <algorithm>
#include <ostream>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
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
    if (leader->IsValid()) {
        leader->GetDemesne().AddUnit(army);
    } else {
        HoldUnheldArmy(army);
    }
    m_armies.AddTail(army->GetId());
    return army;
}

void CRebelFaction::HoldUnheldArmy(CUnit* army) {
    if (army && !m_unheldArmies.Contains(army)) m_unheldArmies.AddTail(army);
}

namespace {

const CRebelFaction& Self(const CPersistent& record) { return static_cast<const CRebelFaction&>(record); }
CRebelFaction& Self(CPersistent& record) { return static_cast<CRebelFaction&>(record); }

const CRecordRegistration REBEL_FACTION_RECORD({"rebel faction", &CRebelFaction::Table,
                                                &MakeRecordWithId<CRebelFaction>});

}  // namespace

SRecordTable CRebelFaction::Table() {
    static constexpr SRecordField FIELDS[] = {
        // The type by its key; an unknown key is logged and leaves no type.
        RecordCustom(
            TOKEN_TYPE, RECORD_FORM_VALUE,
            {[](CParser& p, CPersistent& r) {
                 std::string key;
                 if (!p.ReadString(key)) return;
                 CRebelFaction& f = Self(r);
                 f.m_type = CRebelTypeDatabase::GetInstance()->FindType(key);
                 if (f.m_type) return;
                 Log("rebelfaction", __LINE__, LOGCAT_ERROR)
                     << "Unknown rebel type '" << key << "' of rebel faction in " << p.GetFileName() << " : "
                     << p.GetLineNumber() << std::endl;
             },
             [](CWriter& w, int key, const CPersistent& r) { w.WriteString(key, Self(r).m_type->GetKey()); },
             nullptr},
            [](const CPersistent& r) { return Self(r).m_type != nullptr; }),
        // One id block an army.
        RecordCustom(TOKEN_ARMY, RECORD_FORM_ANY,
                     {[](CParser& p, CPersistent& r) {
                          CId id;
                          if (p.ReadId(id)) Self(r).m_armies.AddTail(id);
                      },
                      [](CWriter& w, int key, const CPersistent& r) {
                          for (const CId& army : Self(r).m_armies) w.WriteId(key, army);
                      },
                      [](CPersistent& r, const CId&) {
                          Self(r).m_armies.AddTail(CId(ID_TYPE_UNIT, 31));
                          Self(r).m_armies.AddTail(CId(ID_TYPE_UNIT, 32));
                      }}),
        // The provinces as one list, not written when empty.
        RecordCustom(TOKEN_PROVINCES, RECORD_FORM_ANY,
                     {[](CParser& p, CPersistent& r) { p.ReadIntList(Self(r).m_provinces); },
                      [](CWriter& w, int key, const CPersistent& r) {
                          std::vector<int> provinces;
                          for (int32_t province : Self(r).m_provinces) provinces.push_back(province);
                          w.WriteIntList(key, provinces);
                      },
                      [](CPersistent& r, const CId&) {
                          Self(r).m_provinces.AddTail(12);
                          Self(r).m_provinces.AddTail(7);
                      }},
                     [](const CPersistent& r) { return !Self(r).m_provinces.IsEmpty(); }),
    };
    return RecordTable(FIELDS);
}

void CRebelFaction::WriteFields(CWriter& writer) const {
    CIdHolder::WriteFields(writer);
    WriteRecordFields(writer, *this, Table());
}

void CRebelFaction::ReadField(CParser& parser, int keyId) {
    if (ReadRecordField(parser, keyId, *this, RecordIndexOf<CRebelFaction>())) return;
    CIdHolder::ReadField(parser, keyId);
    if (keyId == TOKEN_ID) SetId(m_id);
}
