// CArmy: the concrete army: its regiment sums and the AI's saved values.
#include "source/military/army.h"

#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/military/combat.h"
#include "source/military/subunit.h"
#include "source/military/subunittype.h"

CArmy::CArmy() = default;

CArmy::~CArmy() {
    // The battle and the siege must not keep the army or its regiments in their lines.
    if (const std::shared_ptr<CCombat> battle = GetCombat()) battle->ForgetUnit(this);
    if (const std::shared_ptr<CCombat> siege = GetSiege()) siege->ForgetUnit(this);
}

namespace {

const CRecordRegistration ARMY_RECORD({"army", &CArmy::Table, &MakeRecordWithId<CArmy>});

}  // namespace

SRecordTable CArmy::Table() {
    typedef CArmy A;
    static constexpr SRecordField FIELDS[] = {
        RecordField<&A::m_invasion>(TOKEN_INVASION, &WhenSet<&A::m_invasion>),
        RecordField<&A::m_target>(TOKEN_TARGET),
        RecordField<&A::m_stagingProvince>(TOKEN_STAGING_PROVINCE),
        RecordField<&A::m_base>(TOKEN_BASE,
                                [](const CPersistent& r) { return static_cast<const A&>(r).m_base > 0; }),
    };
    return RecordTable(FIELDS);
}

void CArmy::WriteFields(CWriter& writer) const {
    CUnit::WriteFields(writer);
    WriteRecordFields(writer, *this, Table());
}

void CArmy::ReadField(CParser& parser, int keyId) {
    if (!ReadRecordField(parser, keyId, *this, RecordIndexOf<CArmy>())) CUnit::ReadField(parser, keyId);
}

namespace {

// True when every step of the path, from the location on, leads to a province of the table that
// borders the one before.
bool IsWalkable(const CProvince* location, const CList<int32_t>& path) {
    const CMap* map = CMap::GetCurrent();
    if (!map) return true;
    const CProvince* from = location;
    for (int32_t id : path) {
        if (!CUnit::IsSavedProvinceId(id) || !from || !from->GetTemplate() ||
            from->GetTemplate()->GetNeighbourIndex(id) < 0)
            return false;
        from = map->GetProvince(id);
    }
    return true;
}

void LogSkipped(const CParser& parser, const CArmy& army, const char* what) {
    Log("army", __LINE__, LOGCAT_ERROR)
        << "Army " << army.GetId().GetId() << " " << what << " in file: \"" << parser.GetFileName()
        << "\" near line: " << parser.GetLineNumber() << std::endl;
}

}  // namespace

CArmy* CArmy::ReadSaved(CParser& parser) {
    auto* army = new CArmy();
    army->m_saveLine = parser.GetLineNumber();
    parser.ReadObject(*army);
    // An army stands somewhere: on a map, a block without a location (or location 0) makes no army of
    // the world. Without a map loaded there is no province to stand in, as IsSavedProvinceId takes it.
    if (!army->IsReadRejected() && CMap::GetCurrent() &&
        (!army->m_location || !army->m_location->IsValid())) {
        LogSkipped(parser, *army, "stands in no province, skipped");
        army->m_readRejected = true;
    }
    if (army->IsReadRejected()) {
        // The location's reason is logged where it was read.
        const CIdHolder* holder = army->GetId().IsNull() ? nullptr : FindById(army->GetId());
        if (holder && holder != army) LogSkipped(parser, *army, "was read before, skipped");
        army->SetLocation(nullptr);
        delete army;
        return nullptr;
    }
    if (!IsWalkable(army->m_location, army->m_path)) {
        LogSkipped(parser, *army, "has a path through provinces that are no neighbours, path dropped");
        army->m_path.Clear();
        army->m_movementProgress = CFixedPoint();
    }
    return army;
}

CFixedPoint CArmy::GetMissingStrength(CFixedPoint& out) const {
    out = CFixedPoint();
    for (const CSubUnit* regiment : m_regiments) out += CFixedPoint(1) - regiment->GetStrength();
    return out;
}

CFixedPoint CArmy::GetMissingStrengthNonMercenary(CFixedPoint& out) const {
    out = CFixedPoint();
    for (const CSubUnit* regiment : m_regiments) {
        if (!regiment->IsMercenary()) out += CFixedPoint(1) - regiment->GetStrength();
    }
    return out;
}

int32_t CArmy::GetMenOfCategory(int32_t category) const {
    CFixedPoint men;
    for (const CSubUnit* regiment : m_regiments) {
        if (regiment->GetType()->GetCategory() == category) men += CountRegimentMen(*regiment);
    }
    return men.GetRaw() / 1000;
}

int32_t CArmy::GetMen() const {
    return GetMenOfCategory(REGIMENT_INFANTRY) + GetMenOfCategory(REGIMENT_CAVALRY) +
           GetMenOfCategory(REGIMENT_ARQUEBUSIERS);
}
