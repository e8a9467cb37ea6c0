// CUnit: an army: its regiments, place, owner and leader, sums and hostility tests.
#include "source/military/unit.h"

#include "source/characters/character.h"
#include "source/map/province.h"
#include "source/military/army.h"
#include "source/military/militarycontext.h"
#include "source/military/nullunit.h"
#include "source/military/subunit.h"

CUnit::CUnit() = default;

CUnit::~CUnit() {
    for (CSubUnit* regiment : m_regiments) delete regiment;
}

void CUnit::WriteFields(CWriter& writer) const { CIdHolder::WriteFields(writer); }

void CUnit::ReadField(CParser& parser, int keyId) { CIdHolder::ReadField(parser, keyId); }

void CUnit::PostRead() {}

void CUnit::CreateNewId() {
    CMilitaryContext* context = GetMilitaryContext();
    if (context)
        SetId(CId(ID_TYPE_UNIT, static_cast<uint32_t>(context->TakeNextUnitId())));
    else
        AssignNewId();
}

bool CUnit::IsOwnedByLocalPlayer() const { return false; }

std::string CUnit::GetTooltip() const { return std::string(); }

void CUnit::Select() {}

std::string CUnit::GetShortName(int32_t n) const {
    if (n > 2 && n < static_cast<int32_t>(m_name.size())) return m_name.substr(0, n - 3) + "...";
    return m_name;
}

CFixedPoint CUnit::GetCombatValue(CFixedPoint& out, bool reduced, bool moraleWeighted,
                                  const CProvince* province, bool crossing,
                                  const CList<CSubUnit*>* excluded) const {
    return SumCombatValue(m_regiments, out, reduced, moraleWeighted, province, crossing, excluded);
}

CFixedPoint CUnit::GetSnapshotCombatValue(CFixedPoint& out, bool reduced, bool moraleWeighted,
                                          const CProvince* province, bool crossing,
                                          const CList<CSubUnit*>* excluded) const {
    return SumCombatValue(m_snapshot, out, reduced, moraleWeighted, province, crossing, excluded);
}

CFixedPoint CUnit::SumCombatValue(const CList<CSubUnit*>& /*regiments*/, CFixedPoint& out, bool /*reduced*/,
                                  bool /*moraleWeighted*/, const CProvince* /*province*/, bool /*crossing*/,
                                  const CList<CSubUnit*>* /*excluded*/) const {
    out = CFixedPoint();
    return out;
}

CFixedPoint CUnit::GetQualityValue(CFixedPoint& out) const {
    out = CFixedPoint();
    return out;
}

CFixedPoint CUnit::GetMaxMorale(CFixedPoint& out) const {
    out = CFixedPoint();
    return out;
}

CFixedPoint CUnit::GetRegimentCountValue(CFixedPoint& out) const {
    out = CFixedPoint(GetRegimentCount());
    return out;
}

void CUnit::SetLocation(CProvince* province) {
    if (m_location) m_location->RemoveUnit(this);
    m_location = province;
    if (m_location) m_location->AddUnit(this);
}

CCharacter* CUnit::GetOwner() const { return m_owner ? m_owner : GetNullCharacter(); }

void CUnit::SetOwner(CCharacter* owner) { m_owner = owner; }

CCharacter* CUnit::GetLeader() const { return m_leader ? m_leader : GetNullCharacter(); }

bool CUnit::HasLeader() const { return false; }

CCharacter* CUnit::GetFriend() const { return GetNullCharacter(); }

void CUnit::SetFriend(CCharacter* character) { m_friend.SetObject(character); }

void CUnit::AddObserver(CAgent* agent) {
    if (!m_observers.Contains(agent)) m_observers.AddTail(agent);
}

void CUnit::RemoveObserver(CAgent* agent) { m_observers.Remove(agent); }

void CUnit::AssignUnitLeader(CUnit* army, CCharacter* character) {
    if (army) army->m_leader = character;
}

void CUnit::ChooseLeader() {}

const CList<CSubUnit*>* CUnit::GetRegimentsOf(const CUnit* unit) {
    return unit && unit->IsValid() ? &unit->m_regiments : nullptr;
}

void CUnit::AddSubUnit(CSubUnit* regiment) {
    if (!regiment || m_regiments.Contains(regiment)) return;
    m_regiments.AddTail(regiment);
    regiment->SetUnit(this);
}

bool CUnit::RemoveSubUnit(CSubUnit* regiment) {
    if (!m_regiments.Remove(regiment)) return false;
    if (regiment->GetUnit() == this) regiment->SetUnit(nullptr);
    return true;
}

void CUnit::RemoveDeadRegiments() {}

CFixedPoint CUnit::GetTotalStrength(CFixedPoint& out) const {
    out = CFixedPoint();
    for (const CSubUnit* regiment : m_regiments) out += regiment->GetStrength();
    return out;
}

CFixedPoint CUnit::GetTotal(CFixedPoint& out, int32_t /*category*/) const {
    out = CFixedPoint();
    return out;
}

int32_t CUnit::CountRegimentsOfCategory(int32_t /*category*/) const { return 0; }

int32_t CUnit::CountNonCavalryRegiments() const { return 0; }

CFixedPoint CUnit::ApplyPendingLosses(CFixedPoint& out, int32_t /*category*/) {
    out = CFixedPoint();
    return out;
}

CFixedPoint CUnit::GetAverageMorale(CFixedPoint& out) const {
    out = CFixedPoint();
    return out;
}

CFixedPoint CUnit::GetNonCavalryMorale(CFixedPoint& out) const {
    out = CFixedPoint();
    return out;
}

CFixedPoint CUnit::GetEffectiveStrength(CFixedPoint& out) const {
    out = CFixedPoint();
    return out;
}

CFixedPoint CUnit::GetSnapshotStrength(CFixedPoint& out) const {
    out = CFixedPoint();
    return out;
}

CFixedPoint CUnit::GetSnapshotEffectiveStrength(CFixedPoint& out) const {
    out = CFixedPoint();
    return out;
}

CFixedPoint CUnit::GetSnapshotMoraleRatio(CFixedPoint& out) const {
    out = CFixedPoint(1);
    return out;
}

int32_t CUnit::GetIconKind() const { return 1; }

bool CUnit::IsHostileTo(const CUnit* /*other*/) const { return false; }

bool CUnit::CanFight(const CUnit* /*other*/) const { return false; }

bool CUnit::CanBesiege(const CProvince* /*province*/) const { return false; }

bool CUnit::CanSiege() const { return false; }

void CUnit::RestoreMorale() {}

void CUnit::TakeSnapshot() {
    m_snapshot.Clear();
    for (CSubUnit* regiment : m_regiments) {
        m_snapshot.AddTail(regiment);
        regiment->SetSnapshotUnit(this);
    }
}

CUnit* CUnit::GetPlaceholderUnit() {
    // Never deleted: references to it may outlive every world.
    static CUnit* const placeholder = new CNullUnit();
    return placeholder;
}
