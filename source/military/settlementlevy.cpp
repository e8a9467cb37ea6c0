// CSettlementLevy: a castle's levy, its record and its operations.
#include "source/military/settlementlevy.h"

#include <algorithm>
#include <ostream>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/map/modifier.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/military/army.h"
#include "source/military/subunit.h"
#include "source/military/subunittype.h"
#include "source/military/subunittypedatabase.h"
#include "source/military/unit.h"
#include "source/world/idcounters.h"
#include "source/world/worldlists.h"

namespace {

// One whole regiment, and also the neutral factor. RaiseLevy tests and subtracts it, TakeLosses
// caps its ratio with it, and GetReinforceRate adds the speed modifiers to it.
const CFixedPoint ONE(1);

// The regiment of the id, or null when it is gone.
CSubUnit* FindRegiment(const CId& id) { return dynamic_cast<CSubUnit*>(FindById(id)); }

// The whole part, truncated toward zero.
CFixedPoint WholePart(CFixedPoint value) { return CFixedPoint::FromRaw(value.GetRaw() / 1000 * 1000); }

// The whole number of men of `value` regiments.
std::string Men(CFixedPoint value) {
    // ToInt drops the fraction, so less than one man shows as 0. With a REGIMENT_SIZE of 1000, a
    // value of 0.250 would read as 250.
    return std::to_string((value * CFixedPoint(NDefines::NMilitary::REGIMENT_SIZE)).ToInt());
}

}  // namespace

CSettlementLevy::CSettlementLevy() = default;

CSettlementLevy::~CSettlementLevy() = default;

// ---------------------------------------------------------------------------------------------------------
// Record

namespace {

const CRecordRegistration SETTLEMENT_LEVY_RECORD({"settlement levy", &CSettlementLevy::Table,
                                                  &MakeRecord<CSettlementLevy>});

// A value per regiment category as one braced list of three fixed-point numbers.
template <CFixedPoint (CSettlementLevy::*Member)[REGIMENT_CATEGORY_COUNT]>
constexpr SRecordHandlers CategoryHandlers() {
    // Write names the three elements by hand, so a fourth category would be left out of the save
    // without any error; the assertion stops the build instead.
    static_assert(REGIMENT_CATEGORY_COUNT == 3, "the list holds a number per category");
    struct SCategoryHandlers {
        static void Read(CParser& p, CSettlementLevy& r) { p.ReadFixedPointArray(r.*Member); }
        static void Write(CWriter& w, int key, const CSettlementLevy& r) {
            const CFixedPoint(&values)[REGIMENT_CATEGORY_COUNT] = r.*Member;
            w.WriteFixedPoint3(key, values[0], values[1], values[2]);
        }
        // Gives the three categories different values, raw 1257, 2507 and 3757 (1.257, 2.507 and
        // 3.757), so that two swapped entries can be told apart. The id is not used.
        static void Fill(CSettlementLevy& r, const CId&) {
            CFixedPoint(&values)[REGIMENT_CATEGORY_COUNT] = r.*Member;
            for (int32_t i = 0; i < REGIMENT_CATEGORY_COUNT; ++i)
                values[i] = CFixedPoint::FromRaw(1250 * (i + 1) + 7);
        }
    };
    return RecordHandlers<SCategoryHandlers>();
}

}  // namespace

SRecordTable CSettlementLevy::Table() {
    typedef CSettlementLevy L;
    static constexpr SRecordField FIELDS[] = {
        RecordCustom(TOKEN_TROOPS, RECORD_FORM_ANY, CategoryHandlers<&L::m_current>()),
        RecordCustom(TOKEN_MAX_VALUE, RECORD_FORM_ANY, CategoryHandlers<&L::m_maximum>()),
    };
    return RecordTable(FIELDS);
}

void CSettlementLevy::WriteFields(CWriter& writer) const { WriteRecordFields(writer, *this, Table()); }

void CSettlementLevy::ReadField(CParser& parser, int keyId) {
    if (!ReadRecordField(parser, keyId, *this, RecordIndexOf<CSettlementLevy>()))
        CPersistent::ReadField(parser, keyId);
}

void CSettlementLevy::WriteRaisedRegiments(CWriter& writer) const {
    // A regiment destroyed since the last monthly refresh is left out, as every reader leaves it out.
    for (const CId& id : m_raised) {
        // Each regiment repeats the same key, in list order, which is why ReadRaisedRegiment takes
        // one id per call and appends it at the tail.
        if (FindRegiment(id)) writer.WriteId(TOKEN_UNIT, id);
    }
}

void CSettlementLevy::ReadRaisedRegiment(CParser& parser) {
    CId id;
    if (parser.ReadId(id) && !id.IsNull()) m_raised.AddTail(id);
}

void CSettlementLevy::DropMissingRaisedRegiments(const std::string& fileName, int32_t provinceId) {
    // The missing ids are gathered first and removed in a second loop, because removing from
    // m_raised inside the range-for would change the list under the loop that walks it.
    std::vector<CId> missing;
    for (const CId& id : m_raised) {
        if (!FindRegiment(id)) missing.push_back(id);
    }
    for (const CId& id : missing) {
        Log("settlementlevy", __LINE__, LOGCAT_ERROR)
            << "The levy of province " << provinceId << " in file " << fileName << " names regiment "
            << id.GetId() << " that does not exist, skipped" << std::endl;
        m_raised.Remove(id);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Troops

CFixedPoint CSettlementLevy::GetTotal() const { return m_current[0] + m_current[1] + m_current[2]; }

CFixedPoint CSettlementLevy::GetTotalMaximum() const { return m_maximum[0] + m_maximum[1] + m_maximum[2]; }

// Sizes and shares are summed over all sets before they are multiplied, so the size of one set
// also scales the shares of another. Two sets with size 1.000 and infantry share 0.500 each give
// 2.000 x 1.000 = 2.000, not 0.500 + 0.500, before TROOPAMOUNT_PER_LEVY_SIZE.
void CSettlementLevy::SetMaximumFrom(std::initializer_list<const CModifier*> sets) {
    CFixedPoint size, shares[REGIMENT_CATEGORY_COUNT];
    for (const CModifier* set : sets) {
        if (!set) continue;
        size += set->GetValue(MODIFIER_LEVY_SIZE);
        shares[REGIMENT_INFANTRY] += set->GetValue(MODIFIER_INFANTRY_LEVY);
        shares[REGIMENT_CAVALRY] += set->GetValue(MODIFIER_CAVALRY_LEVY);
        shares[REGIMENT_ARQUEBUSIERS] += set->GetValue(MODIFIER_ARTILLERY_LEVY);
    }
    // A negative sum (buildings that shrink the levy below nothing) gives no troops, not negative ones.
    // Only a changed value is written: every castle's levy is refreshed every day, and other threads read
    // it.
    for (int32_t kind = 0; kind < REGIMENT_CATEGORY_COUNT; ++kind) {
        // The fraction is cut per kind, not on the total: products of 2.900 and 1.900 give 2.000
        // and 1.000, so 3.000 in all rather than 4.000.
        const CFixedPoint maximum = std::max(
            WholePart(shares[kind] * size * NDefines::NMilitary::TROOPAMOUNT_PER_LEVY_SIZE), CFixedPoint());
        if (m_maximum[kind] != maximum) m_maximum[kind] = maximum;
    }
}

void CSettlementLevy::Clamp() {
    for (int32_t kind = 0; kind < REGIMENT_CATEGORY_COUNT; ++kind) {
        // The maximum is applied last, so it must be up to date before Clamp runs. With a maximum
        // of 2.000, a current value of 2.300 becomes 2.000 and one of -0.100 becomes 0.
        const CFixedPoint current = std::min(std::max(m_current[kind], CFixedPoint()), m_maximum[kind]);
        if (m_current[kind] != current) m_current[kind] = current;
    }
}

void CSettlementLevy::Refill() {
    for (int32_t kind = 0; kind < REGIMENT_CATEGORY_COUNT; ++kind) m_current[kind] = m_maximum[kind];
}

void CSettlementLevy::ClearCurrent() {
    // The maximum, the raised ids and m_filled stay as they are. A levy that was filled before is
    // therefore not refilled by the next Refresh; it grows back through Reinforce.
    for (CFixedPoint& current : m_current) current = CFixedPoint();
}

void CSettlementLevy::TakeLosses(CFixedPoint amount) {
    const CFixedPoint total = GetTotal();
    // An empty pool has nothing to lose, and the division below needs a total other than 0.
    if (total == CFixedPoint()) return;
    // The total is taken before the loop, so every kind loses the same share. Troops of 4.000,
    // 1.000 and 0 that lose 1.000 have a ratio of 0.200 and end at 3.200, 0.800 and 0. The cap
    // keeps an amount above the total from pushing the troops below 0.
    const CFixedPoint ratio = std::min(amount / total, ONE);
    for (CFixedPoint& current : m_current) current -= current * ratio;
}

// ---------------------------------------------------------------------------------------------------------
// Monthly step

void CSettlementLevy::Refresh(const CModifier& provinceModifiers) {
    // A raised regiment that was destroyed (its army beaten or deleted) no longer counts as raised:
    // once all are gone the levy may be raised again.
    for (CListNode<CId>* node = m_raised.GetHead(); node;) {
        // The successor is fetched first, because the node may no longer be usable after
        // RemoveNode.
        CListNode<CId>* next = node->GetNext();
        if (!node->IsRemoved() && !FindRegiment(node->GetValue())) m_raised.RemoveNode(node);
        node = next;
    }
    // The new maximum has to be in place before Clamp, so that a province whose modifiers dropped
    // loses its surplus troops at once.
    SetMaximumFrom({&provinceModifiers});
    Clamp();
    // The free fill happens only once. Without this return every refresh would give back the
    // troops that were raised or lost.
    if (m_filled) return;
    Refill();
    m_filled = true;
}

void CSettlementLevy::Reinforce(const CModifier& provinceModifiers, const CModifier* ownerModifiers,
                                bool underSiege) {
    if (underSiege) return;
    const CFixedPoint infantry = GetReinforceRate(false, provinceModifiers, ownerModifiers, nullptr);
    const CFixedPoint cavalry = GetReinforceRate(true, provinceModifiers, ownerModifiers, nullptr);
    // Growth does not depend on whether regiments are raised, and it may overshoot until Clamp
    // cuts it: 1.950 plus 0.100 with a maximum of 2.000 ends at 2.000.
    m_current[REGIMENT_INFANTRY] += infantry;
    m_current[REGIMENT_CAVALRY] += cavalry;
    m_current[REGIMENT_ARQUEBUSIERS] += cavalry;
    Clamp();
}

CFixedPoint CSettlementLevy::GetReinforceRate(bool cavalry, const CModifier& provinceModifiers,
                                              const CModifier* ownerModifiers, std::string* tooltip) {
    const CFixedPoint base =
        cavalry ? NDefines::NMilitary::BASE_LEVY_CAV_REINFORCE : NDefines::NMilitary::BASE_LEVY_INF_REINFORCE;
    const CFixedPoint global =
        ownerModifiers ? ownerModifiers->GetValue(MODIFIER_GLOBAL_LEVY_REINFORCE_SPEED) : CFixedPoint();
    // The two speed modifiers are added together, not compounded. A base of 0.050 with 0.200 from
    // the province and 0.300 from the owner gives 0.050 x 1.500 = 0.075 regiments. Without owner
    // modifiers the global part is 0.
    const CFixedPoint rate =
        base * (ONE + provinceModifiers.GetValue(MODIFIER_LEVY_REINFORCE_SPEED) + global);
    // The first assignment replaces whatever the string held; the later lines append to it. The
    // returned rate is the same with or without a tooltip.
    if (tooltip) {
        *tooltip = LocalizeKeyWithArgs("REIN_MONTHLY", "NUM", Men(rate), "", "") + "\n";
        *tooltip += LocalizeKey("BASE") + ": \xA7Y" + Men(base) + "\xA7W\n";
        *tooltip += LocalizeKey("MODIFIER_LEVY_REINFORCE_SPEED") + ":\n";
        if (ownerModifiers)
            *tooltip += ownerModifiers->GetValueBreakdown(MODIFIER_GLOBAL_LEVY_REINFORCE_SPEED, ONE, 2, -1);
        *tooltip += provinceModifiers.GetValueBreakdown(MODIFIER_LEVY_REINFORCE_SPEED, ONE, 2, -1);
    }
    return rate;
}

// ---------------------------------------------------------------------------------------------------------
// Raising and disbanding

bool CSettlementLevy::HasLevyToRaise() const {
    // Fractions of different kinds are not added up: 0.900 infantry and 0.900 cavalry cannot be
    // raised, although together they exceed one regiment.
    return !IsRaised() && (m_current[REGIMENT_INFANTRY] >= ONE || m_current[REGIMENT_CAVALRY] >= ONE);
}

bool CSettlementLevy::CanRaiseLevy(bool isClanLeader, bool force, std::string* reason) const {
    if (!isClanLeader) {
        if (reason) *reason = LocalizeKey("LEVY_ONLY_CLAN_LEADER_RAISE");
        return false;
    }
    // This branch mainly picks the right text. Without a reason string a raised levy is still
    // refused further down, since HasLevyToRaise is false for it. A forced request passes even
    // while raised, and RaiseLevy then makes its own check.
    if (reason && !force && IsRaised()) {
        *reason = LocalizeKey("LEVY_ALLREADY_RAISED");
        return false;
    }
    if (HasLevyToRaise() || force) return true;
    if (reason) *reason = LocalizeKey("LEVY_TOO_SMALL");
    return false;
}

CUnit* CSettlementLevy::RaiseLevy(const SRaise& raise) {
    CProvince* province = raise.m_province;
    if (IsRandomLogEnabled()) {
        Log("settlementlevy", __LINE__, LOGCAT_RANDOM)
            << "Raise Levy " << (province ? province->GetId() : 0) << std::endl;
    }
    CIdCounters* context = GetIdCounters();
    // A forced raise of a levy without a whole regiment would leave an empty army in the field; it
    // raises nothing instead.
    const bool wholeRegiment = m_current[REGIMENT_INFANTRY] >= ONE || m_current[REGIMENT_CAVALRY] >= ONE;
    // Everything that can refuse the raise is tested before an army is created or an id is taken,
    // so a refused call uses up no unit id and leaves the troops untouched.
    if (IsRaised() || !wholeRegiment || !context) return CUnit::GetPlaceholderUnit();

    const std::string where = province ? province->GetName() : std::string();
    CUnit* army = new CArmy();
    army->SetId(CId(ID_TYPE_UNIT, static_cast<uint32_t>(context->TakeNextUnitId())));
    army->SetName(LocalizeKey("LEVY_OF") + " " + where);
    // The null character stands in for a missing leader so that IsValid can be asked directly.
    // Without a valid leader the army gets no owner here and enters no demesne.
    CCharacter* leader = raise.m_clanLeader ? raise.m_clanLeader : GetNullCharacter();
    if (leader->IsValid()) {
        army->SetOwner(leader);
        leader->GetDemesne().AddUnit(army);
    }
    CSubUnitTypeDatabase* types = CSubUnitTypeDatabase::GetInstance();
    // Each pass takes exactly 1.000 from one kind, infantry until less than 1.000 is left, then
    // cavalry. Infantry 2.600 and cavalry 1.200 make three regiments and leave 0.600 and 0.200 in
    // the pool.
    while (m_current[REGIMENT_INFANTRY] >= ONE || m_current[REGIMENT_CAVALRY] >= ONE) {
        CSubUnit* regiment;
        if (m_current[REGIMENT_INFANTRY] >= ONE) {
            regiment = new CSubUnit(raise.m_infantryType ? raise.m_infantryType : types->GetDefaultType());
            regiment->SetName(where + "_" + regiment->GetType()->GetDisplayName());
            m_current[REGIMENT_INFANTRY] -= ONE;
        } else {
            regiment = new CSubUnit(raise.m_cavalryType ? raise.m_cavalryType : types->GetDefaultType());
            // No separator here, unlike the infantry: kept so that names read as they always have.
            regiment->SetName(where + regiment->GetType()->GetDisplayName());
            m_current[REGIMENT_CAVALRY] -= ONE;
        }
        regiment->SetId(CId(ID_TYPE_REGIMENT, static_cast<uint32_t>(context->TakeNextRegimentId())));
        regiment->SetHome(province);
        if (raise.m_owner && raise.m_owner->IsValid()) regiment->SetOwner(raise.m_owner);
        army->AddSubUnit(regiment);
        // The levy keeps the id and no pointer, so a regiment destroyed elsewhere is simply not
        // found by FindRegiment. The id must have been set before this line.
        m_raised.AddTail(regiment->GetId());
    }
    if (province) {
        army->SetLocation(province);
    }
    // The arrival is announced last, when the army already has its id, name, regiments and any
    // location.
    GetWorldLists()->NewUnitArrived(army, province);
    return army;
}

CFixedPoint CSettlementLevy::GetRetention(bool sameClan, bool hostile) {
    if (sameClan) return NDefines::NMilitary::LEVY_RETENTION_FRIENDLY;
    return hostile ? NDefines::NMilitary::LEVY_RETENTION_HOSTILE
                   : NDefines::NMilitary::LEVY_RETENTION_NEUTRAL;
}

void CSettlementLevy::DisbandLevy(const RetentionFunction& retention, const CModifier& provinceModifiers) {
    std::vector<CUnit*> touched;
    // The head is removed on every pass, also when its regiment is gone, so the loop always ends
    // with an empty list. The regiment is looked up before its node is removed.
    while (CListNode<CId>* node = m_raised.GetHead()) {
        CSubUnit* regiment = FindRegiment(node->GetValue());
        m_raised.RemoveNode(node);
        if (!regiment) continue;
        CUnit* army = regiment->GetUnit();
        const CProvince* where = army ? army->GetLocation() : nullptr;
        // Without a retention function the regiment comes back at the neutral rate.
        const CFixedPoint factor = retention ? retention(where) : GetRetention(false, false);
        const int32_t category = regiment->GetType()->GetCategory();
        // A regiment of strength 0.800 with a retention of 0.500 returns 0.400 to its kind. The
        // check guards the array index; a regiment of any other category returns nothing.
        if (IsKind(category)) m_current[category] += regiment->GetStrength() * factor;
        if (army) {
            // The regiment leaves its army before it is deleted, so the army does not hold on to a
            // dead one. Several regiments can share an army, which is noted once so that it is
            // deleted at most once.
            army->RemoveSubUnit(regiment);
            if (std::find(touched.begin(), touched.end(), army) == touched.end()) touched.push_back(army);
        }
        delete regiment;
    }
    CWorldLists* context = GetWorldLists();
    for (CUnit* army : touched) {
        // Emptiness is judged only after all regiments are out. An army that also holds regiments
        // from elsewhere survives.
        if (army->GetRegimentCount() > 0) continue;
        if (CProvince* location = army->GetLocation()) location->RemoveUnit(army);
        if (context) context->DeleteUnit(army);
    }
    // The returned troops were added without regard to the maximum; the Clamp in Refresh cuts what
    // no longer fits.
    Refresh(provinceModifiers);
}

// ---------------------------------------------------------------------------------------------------------
// Values of the raised levy

int32_t CSettlementLevy::GetLevyState(bool isClanLeader) const {
    if (!isClanLeader) return 2;
    return IsRaised() ? 1 : 0;
}

CFixedPoint CSettlementLevy::GetLevyRegimentCount() const {
    if (IsRaised()) return CFixedPoint(CountRaisedRegiments());
    // An unraised levy answers with its maximum, not its current troops, so a depleted castle
    // still reports its full size. GetLevyStrength gives the current troops.
    return WholePart(GetTotalMaximum());
}

CFixedPoint CSettlementLevy::GetLevyStrength() const {
    return IsRaised() ? GetRaisedStrength(REGIMENT_CATEGORY_COUNT) : GetTotal();
}

CFixedPoint CSettlementLevy::GetRaisedStrength(int32_t category) const {
    CFixedPoint strength;
    for (const CId& id : m_raised) {
        const CSubUnit* regiment = FindRegiment(id);
        if (!regiment) continue;
        // REGIMENT_CATEGORY_COUNT is one past the last category, so it can stand for all of them
        // without clashing with a real one.
        if (category == REGIMENT_CATEGORY_COUNT || regiment->GetType()->GetCategory() == category)
            strength += regiment->GetStrength();
    }
    return strength;
}

// The list's length is not enough, because ids of destroyed regiments stay in it until Refresh.
// Each call therefore looks up every raised id.
bool CSettlementLevy::IsRaised() const { return CountRaisedRegiments() > 0; }

int32_t CSettlementLevy::CountRaisedRegiments() const {
    int32_t count = 0;
    for (const CId& id : m_raised) count += FindRegiment(id) ? 1 : 0;
    return count;
}

void CSettlementLevy::RemoveRaisedRegiment(const CSubUnit* regiment) {
    // The entry is found by id, so the regiment object must still exist when this is called. Null
    // is ignored.
    if (regiment) m_raised.Remove(regiment->GetId());
}
