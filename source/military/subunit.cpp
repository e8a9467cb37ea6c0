// CSubUnit: a regiment: its values, owners, save block, combat figures and texts.
#include "source/military/subunit.h"

#include <algorithm>
#include <cstdio>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/military/subunittypedatabase.h"
#include "source/military/unit.h"
#include "source/world/idcounters.h"

namespace {

// Keeps one regiment's strength, morale and character links consistent between the save, the army
// that carries it and the characters that list it. A regiment is read field by field through a
// record table. PostRead then settles its id, and Relink enters it in the character lists once the
// pending character slots are filled. In battle, losses are first gathered and then applied in one
// step. Strength changes are passed on to the carrying army, while morale changes are not. The
// current owner is looked up by id at each use, whereas the first owner and the holder are plain
// pointers that must stay valid as long as the regiment does.
int32_t g_liveRegiments = 0;

// Lets the getters below answer a character object in place of a null pointer, so callers can go
// straight to IsValid or GetId.
CCharacter* OrNull(CCharacter* character) { return character ? character : GetNullCharacter(); }

const CFixedPoint ONE = CFixedPoint(1);

}  // namespace

// A null type ends as the default type through SetType, so m_type is usable as soon as the
// constructor is done.
CSubUnit::CSubUnit(const CSubUnitType* type) : m_type(nullptr) {
    SetType(type);
    ++g_liveRegiments;
}

// While a world is being read, the loader may still hold the addresses of m_firstOwner and
// m_holder, handed over by the Slot reader. They must be forgotten here, or the later fill would
// write into freed memory. Both characters are dereferenced afterwards, so they have to outlive
// the regiment. The removal from the owned list is asked for without checking whether the regiment
// was ever entered there, as a levy may not be.
CSubUnit::~CSubUnit() {
    --g_liveRegiments;
    // A regiment of an army that a save names but that is dropped while the save is read.
    if (IsWorldBeingRead()) ForgetPendingCharacterReferencesIn(this, sizeof(*this));
    if (m_firstOwner && m_firstOwner->IsValid()) m_firstOwner->RemoveOwnedRegiment(this);
    if (m_holder && m_holder->IsValid()) m_holder->RemoveHeldRegiment(this);
}

int32_t CSubUnit::GetLiveCount() { return g_liveRegiments; }

// ---------------------------------------------------------------------------------------------------------
// Save block

namespace {

// The cast is unchecked: it holds only because this table is used with CSubUnit records.
const CSubUnit& Self(const CPersistent& record) { return static_cast<const CSubUnit&>(record); }

const CRecordRegistration SUB_UNIT_RECORD({"sub-unit", &CSubUnit::Table, &MakeRecordWithId<CSubUnit>});

// A character of the world for a filled record (the record registry's round trip).
CCharacter* Named(const CId& reference) { return dynamic_cast<CCharacter*>(FindById(reference)); }

// A number read through its setter, which keeps it within its bounds.
template <auto Member, void (CSubUnit::*Setter)(CFixedPoint)>
constexpr SRecordHandlers Bounded() {
    struct SBoundedHandlers {
        static void Read(CParser& p, CSubUnit& r) {
            // A value that fails to parse leaves the field as it was, since the setter is then not
            // called.
            CFixedPoint value;
            if (p.ReadFixedPoint(value)) (r.*Setter)(value);
        }
        // Writing takes the member directly; it is already within bounds because reading went
        // through the setter.
        static void Write(CWriter& w, int key, const CSubUnit& r) { w.WriteFixedPoint(key, r.*Member); }
    };
    return RecordHandlers<SBoundedHandlers>();
}

// A character slot written by id when it names a valid character. The characters may come later in the
// save: the slot is filled once every character is read.
template <auto Member, CCharacter* (CSubUnit::*Getter)() const>
constexpr SRecordHandlers Slot() {
    struct SSlotHandlers {
        // Hands over the address of the member itself, so the regiment must stay at the same place
        // in memory until the slot is filled. The destructor withdraws the address if the regiment
        // goes first.
        static void Read(CParser& p, CSubUnit& r) { ReadPendingCharacterReference(p, &(r.*Member)); }
        static void Write(CWriter& w, int key, const CSubUnit& r) { w.WriteId(key, (r.*Getter)()->GetId()); }
        static void Fill(CSubUnit& r, const CId& id) { r.*Member = Named(id); }
    };
    return RecordHandlers<SSlotHandlers>();
}
// The getter answers the null character for an empty slot, so IsValid can be asked without a null
// test. A slot that fails this is left out of the save.
template <CCharacter* (CSubUnit::*Getter)() const>
bool WhenSlotSet(const CPersistent& record) {
    return (Self(record).*Getter)()->IsValid();
}

}  // namespace

SRecordTable CSubUnit::Table() {
    typedef CSubUnit S;
    struct SHomeField {
        // Without a current map the number is still consumed but the home stays null, and the
        // regiment then counts as a retinue one everywhere HasNoHome is asked.
        static void Read(CParser& p, CSubUnit& r) {
            int32_t id = 0;
            CMap* map = CMap::GetCurrent();
            if (p.ReadInt(id) && map) r.SetHome(map->GetProvince(id));
        }
        // Dereferences m_home unchecked and relies on the condition given with the field in
        // FIELDS, which skips a regiment without a home.
        static void Write(CWriter& w, int key, const CSubUnit& r) { w.WriteInt(key, r.m_home->GetId()); }
    };
    struct STypeField {
        static void Read(CParser& p, CSubUnit& r) {
            std::string name;
            p.ReadString(name);
            // Find is asked only to decide on the log line; FindType then supplies the type, which
            // is the default one for an unknown name. m_type therefore never becomes null by
            // reading.
            const CSubUnitTypeDatabase* types = CSubUnitTypeDatabase::GetInstance();
            if (!types->Find(name)) {
                Log("subunit", __LINE__, LOGCAT_ERROR)
                    << "Unknown regiment type " << name << ", the default type taken in file: \""
                    << p.GetFileName() << "\" near line: " << p.GetLineNumber() << std::endl;
            }
            r.m_type = types->FindType(name);
        }
        static void Write(CWriter& w, int key, const CSubUnit& r) { w.WriteString(key, r.m_type->GetName()); }
    };
    // Only the id is stored on reading. The reference resolves itself when ResolveOwner is called,
    // so unlike the two character slots it needs no pending entry and no fixed address. It has no
    // condition either, so the key is written even when no owner is set.
    struct SOwnerField {
        static void Read(CParser& p, CSubUnit& r) { p.ReadId(r.m_owner); }
        static void Write(CWriter& w, int key, const CSubUnit& r) { w.WriteId(key, r.m_owner); }
        static void Fill(CSubUnit& r, const CId& id) { r.m_owner.SetObject(Named(id)); }
    };
    static constexpr SRecordField FIELDS[] = {
        RecordField<&S::m_name>(TOKEN_NAME),
        // The home province by its id in the current map.
        RecordCustom<SHomeField>(TOKEN_HOME, RECORD_FORM_VALUE,
                                 [](const CPersistent& r) { return Self(r).m_home != nullptr; }),
        // The type by its name. An unknown type: logged, and the regiment keeps the default type.
        RecordCustom<STypeField>(TOKEN_TYPE, RECORD_FORM_VALUE),
        RecordCustom(TOKEN_MORALE, RECORD_FORM_VALUE, Bounded<&S::m_morale, &S::SetMorale>()),
        RecordCustom(TOKEN_STRENGTH, RECORD_FORM_VALUE, Bounded<&S::m_strength, &S::SetStrength>()),
        RecordCustom<SOwnerField>(TOKEN_OWNER, RECORD_FORM_ANY),
        // The characters may come later in the save: the slots are filled once every character is read.
        RecordCustom(TOKEN_ORIGINAL_OWNER, RECORD_FORM_ANY, Slot<&S::m_firstOwner, &S::GetOwner>(),
                     &WhenSlotSet<&S::GetOwner>),
        RecordCustom(TOKEN_BUILDER, RECORD_FORM_ANY, Slot<&S::m_holder, &S::GetHolder>(),
                     &WhenSlotSet<&S::GetHolder>),
        RecordField<&S::m_mercenary>(TOKEN_MERCENARY, &WhenSet<&S::m_mercenary>),
    };
    return RecordTable(FIELDS);
}

// The id goes first, ahead of the fields of the table.
void CSubUnit::WriteFields(CWriter& writer) const {
    CIdHolder::WriteFields(writer);
    WriteRecordFields(writer, *this, Table());
}

// The table is tried first; a key it does not hold, such as the id, falls through to the base.
void CSubUnit::ReadField(CParser& parser, int keyId) {
    if (!ReadRecordField(parser, keyId, *this, RecordIndexOf<CSubUnit>()))
        CIdHolder::ReadField(parser, keyId);
}

// Three cases end here. A null id gets a new number; an id that is free or already this regiment's
// own is registered; an id held by another object returns early, leaving the counter untouched.
void CSubUnit::PostRead() {
    // Another holder's id: left unregistered for the army's reader to skip.
    if (!m_id.IsNull() && !IsRegistered() && FindById(m_id)) return;
    if (m_id.IsNull())
        CreateNewId();
    else
        SetId(m_id);
    // Lifts the world's counter to cover the id just taken, so that a regiment created later is
    // not given the same number.
    CIdCounters* context = GetIdCounters();
    if (context) context->RaiseIdCounter(m_id);
}

// Without a world's counters the number comes from the general id source instead, so a regiment
// can also be made outside a world.
void CSubUnit::CreateNewId() {
    CIdCounters* context = GetIdCounters();
    if (context)
        SetId(CId(ID_TYPE_REGIMENT, static_cast<uint32_t>(context->TakeNextRegimentId())));
    else
        AssignNewId();
}

// Needs the home, first owner and holder in place, so it belongs after the pending character slots
// are filled. Each list is left before it is joined, so calling this again does not enter the
// regiment twice.
void CSubUnit::Relink() {
    // Only a retinue regiment (no home, a holder) is listed with its owner, as in the running game: a
    // levy or a rebel regiment is not.
    const bool retinue = !m_home && m_holder && m_holder->IsValid();
    if (retinue && m_firstOwner && m_firstOwner->IsValid()) {
        m_firstOwner->RemoveOwnedRegiment(this);
        m_firstOwner->AddOwnedRegiment(this);
    }
    if (m_holder && m_holder->IsValid()) {
        m_holder->RemoveHeldRegiment(this);
        m_holder->AddHeldRegiment(this);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Values

CFixedPoint CSubUnit::GetMaxMorale() const { return ResolveOwner()->GetLandMorale(); }

CFixedPoint CSubUnit::GetMaxTroops() const { return CFixedPoint(NDefines::NMilitary::REGIMENT_SIZE); }

void CSubUnit::SetType(const CSubUnitType* type) {
    m_type = type ? type : CSubUnitTypeDatabase::GetInstance()->GetDefaultType();
}

// With the clamp, 1.500 becomes 1.000 and -0.200 becomes 0. The army is told even if the clamped
// value equals the old one.
void CSubUnit::SetStrength(CFixedPoint strength) {
    m_strength = std::min(std::max(strength, CFixedPoint()), ONE);
    if (m_unit) m_unit->OnRegimentChanged();
}

void CSubUnit::SetHome(CProvince* home) {
    m_home = home;
    if (m_unit) m_unit->OnRegimentChanged();
}

// There is no upper bound here, because the maximum depends on the owner; RecoverMorale is where
// morale is cut to a maximum.
void CSubUnit::SetMorale(CFixedPoint morale) { m_morale = std::max(morale, CFixedPoint()); }

// With a maximum of 2.000, morale 1.000 rises by 0.600 to 1.600, and 1.900 would reach 2.500 but
// is cut to 2.000. The second test also lowers morale that was above the maximum from the start,
// for instance after a change of owner.
void CSubUnit::RecoverMorale(CFixedPoint max) {
    if (m_morale < max) m_morale += max * CFixedPoint::FromRaw(300);
    if (m_morale > max) m_morale = max;
}

// Raw values count thousandths, so strength must be at least 0.001, the smallest step above zero,
// and morale at least 0.010.
bool CSubUnit::CanFight() const {
    return m_strength >= CFixedPoint::FromRaw(1) && m_morale >= CFixedPoint::FromRaw(10);
}

// Strength and morale stay untouched until ApplyPendingLosses, so figures computed in between
// still use the values from before these losses.
void CSubUnit::AddPendingLosses(CFixedPoint strengthLoss, CFixedPoint moraleLoss) {
    m_pendingStrengthLoss += strengthLoss;
    m_pendingMoraleLoss += moraleLoss;
}

// A loss is cut to what is left: strength 0.300 with 0.450 pending loses 0.300 and ends at 0, and
// the answer counts men for 0.300 only. Both pending sums are cleared, so a second call takes
// nothing. The army is told only when strength fell; a pure morale loss does not reach it.
CFixedPoint CSubUnit::ApplyPendingLosses() {
    const CFixedPoint strengthLoss = std::min(m_pendingStrengthLoss, m_strength);
    const CFixedPoint moraleLoss = std::min(m_pendingMoraleLoss, m_morale);
    m_strength -= strengthLoss;
    m_morale -= moraleLoss;
    m_pendingStrengthLoss = CFixedPoint();
    m_pendingMoraleLoss = CFixedPoint();
    if (m_unit && strengthLoss.GetRaw() != 0) m_unit->OnRegimentChanged();
    return GetMaxTroops() * strengthLoss;
}

CFixedPoint CSubUnit::GetBaseAttack(bool shock) const {
    using namespace NDefines::NMilitary;
    const int32_t category = m_type->GetCategory();
    // Keeps the category within the three rows of the tables below; any other category has no base
    // attack.
    if (category < REGIMENT_INFANTRY || category > REGIMENT_ARQUEBUSIERS) return CFixedPoint();
    if (HasNoHome()) {
        // The owner's retinue values, in the character's order: fire, shock per category (the
        // arquebusiers' shock before their fire).
        static const int32_t INDEX[3][2] = {{0, 1}, {3, 4}, {7, 6}};
        // For example, the shock of a retinue cavalry regiment is INDEX[1][1], the owner's value
        // 4. An unresolved owner answers through the null character.
        return ResolveOwner()->GetRetinueBase(INDEX[category][shock ? 1 : 0]);
    }
    // Holds the addresses of the defines rather than their values, so a define changed after the
    // first call still takes effect.
    static const CFixedPoint* const LEVY[3][2] = {{&INF_BASE_FIRE, &INF_BASE_SHOCK},
                                                  {&CAV_BASE_FIRE, &CAV_BASE_SHOCK},
                                                  {&ARQ_BASE_FIRE, &ARQ_BASE_SHOCK}};
    return *LEVY[category][shock ? 1 : 0];
}

// Multiplies strength and morale by the type's stats and then by the leader's factor. Take
// strength 0.500, morale 2.000 and a maximum of 4.000: half the morale is 1.000, times 100 and the
// strength gives 50. With moraleWeighted the ratio 0.500 is applied as well, giving 25.
CFixedPoint CSubUnit::GetCombatValue(bool reduced, bool moraleWeighted, bool crossing) const {
    const CFixedPoint halfMorale = m_morale / CFixedPoint(2);
    const CFixedPoint max = GetMaxMorale();
    const CFixedPoint ratio = max == CFixedPoint() ? CFixedPoint::FromRaw(-1) : m_morale / max;
    const CFixedPoint base = moraleWeighted ? ratio * halfMorale : halfMorale;
    CFixedPoint value = base * CFixedPoint(100);
    value = m_strength * value;

    const CSubUnitType& type = *m_type;
    // Each morale stat is halved as an integer, so 3 / 2 counts 1. Morale 3 and 3, fire 2 and 1,
    // shock 4 and 2 (offensive, defensive) give 1 + 4 + 2 + 1 + 2 + 1 + 1 = 12.
    CFixedPoint stats(
        type.GetStat(CSubUnitType::OFFENSIVE_MORALE) / 2 + type.GetStat(CSubUnitType::OFFENSIVE_SHOCK) +
        type.GetStat(CSubUnitType::OFFENSIVE_FIRE) + type.GetStat(CSubUnitType::DEFENSIVE_MORALE) / 2 +
        type.GetStat(CSubUnitType::DEFENSIVE_SHOCK) + type.GetStat(CSubUnitType::DEFENSIVE_FIRE) + 1);
    const int32_t category = type.GetCategory();
    if (category >= REGIMENT_INFANTRY && category <= REGIMENT_ARQUEBUSIERS)
        stats = stats * (GetBaseAttack(true) + GetBaseAttack(false));
    // Low or negative stats and small base attacks cannot pull the figure below what strength and
    // morale alone give.
    stats = std::max(stats, ONE);
    value = value * stats;

    CFixedPoint leaderFactor = ONE;
    if (m_unit && m_unit->HasLeader()) {
        const CCharacter* leader = m_unit->GetLeader();
        // Each point of the leader's shock or fire adds 0.050: shock 3 and fire 1 make 1.200.
        leaderFactor =
            ONE + CFixedPoint::FromRaw(50) * CFixedPoint(leader->GetLeaderShock() + leader->GetLeaderFire());
    }
    // A factor of 1.200 falls to 0.960 when reduced and to 0.480 when crossing too. Crossing has
    // no effect unless reduced is set.
    if (reduced) {
        leaderFactor = leaderFactor * CFixedPoint::FromRaw(800);
        if (crossing) leaderFactor = leaderFactor * CFixedPoint::FromRaw(500);
    }
    leaderFactor = std::max(leaderFactor, CFixedPoint::FromRaw(-990));
    return value * leaderFactor;
}

// ---------------------------------------------------------------------------------------------------------
// Owners

CCharacter* CSubUnit::GetOwner() const { return OrNull(m_firstOwner); }

// Does not touch the owned lists; Relink or the caller must enter the regiment. A current owner
// who still resolves is kept, so the two owners can differ.
void CSubUnit::SetOwner(CCharacter* owner) {
    m_firstOwner = owner;
    if (!dynamic_cast<CCharacter*>(m_owner.Resolve())) m_owner.SetObject(owner);
}

// The old state must be taken before the first owner is filled in, or the answer would be true for
// a first-time owner. Character lists are left as they are.
bool CSubUnit::ChangeOwner(CCharacter* owner) {
    const bool hadFirst = GetOwner()->IsValid();
    m_owner.SetObject(owner);
    if (!hadFirst) m_firstOwner = owner;
    return hadFirst;
}

// The cast also turns an id that now names some other kind of object into the null character.
CCharacter* CSubUnit::ResolveOwner() const { return OrNull(dynamic_cast<CCharacter*>(m_owner.Resolve())); }

CCharacter* CSubUnit::GetHolder() const { return OrNull(m_holder); }

// The old holder's list is left before the pointer is replaced, because afterwards he could no
// longer be reached. Null is allowed and leaves the regiment in no held list.
void CSubUnit::SetHolder(CCharacter* holder) {
    if (m_holder && m_holder->IsValid()) m_holder->RemoveHeldRegiment(this);
    m_holder = holder;
    if (m_holder && m_holder->IsValid()) m_holder->AddHeldRegiment(this);
}

CCharacter* CSubUnit::GetLiege() const { return m_home ? m_home->GetOwner() : GetHolder(); }

// Stores the id and not the pointer, so the enemy regiment may be destroyed while it is still
// remembered as the target.
void CSubUnit::SetTarget(const CSubUnit* target) { m_target = target ? target->GetId() : CId(); }

// ---------------------------------------------------------------------------------------------------------
// Texts

std::string CSubUnit::GetTroopText() const { return FormatTroopCount(m_strength); }

std::string CSubUnit::GetTooltip() const {
    std::string text = m_type->GetDisplayName() + "\n";
    // Province id 0 is shown like a retinue here, although HasNoHome looks only at the pointer.
    if (m_home && m_home->GetId() > 0) {
        text += LocalizeKeyWithArgs("LEVY_FROM", "PROVINCE", m_home->GetName(), "", "");
    } else {
        text += LocalizeKeyWithArgs("RETINUE_OF", "NAME", ResolveOwner()->GetFullName(), "", "");
    }
    const CFixedPoint max = GetMaxMorale();
    const CFixedPoint ratio = max == CFixedPoint() ? CFixedPoint::FromRaw(-1) : m_morale / max;
    // The colour bands change at 0.330 and 0.950 of the maximum; a maximum of zero gives -1 and so
    // the lowest band. The letter after \xA7 must not be a hexadecimal digit, or the compiler
    // would take it into the escape.
    const char* colour = ratio < CFixedPoint::FromRaw(330)   ? "\xA7R"
                         : ratio < CFixedPoint::FromRaw(950) ? "\xA7Y"
                                                             : "\xA7G";
    text += "\n" + LocalizeKeyWithArgs("REGIMENT_SIZE_NEW", "SIZE", GetTroopText(), "MORALE",
                                       colour + FloatToStringDecimals(m_morale.ToFloat(), 2));
    const CSubUnitType& type = *m_type;
    auto pair = [&type](int32_t offensive, int32_t defensive) {
        return std::to_string(type.GetStat(offensive)) + " - " + std::to_string(type.GetStat(defensive));
    };
    text += "\n" + LocalizeKey("MORALE") + ": " +
            pair(CSubUnitType::OFFENSIVE_MORALE, CSubUnitType::DEFENSIVE_MORALE);
    text +=
        "\n" + LocalizeKeyWithArgs("FIRE_STATS", "STATS",
                                   pair(CSubUnitType::OFFENSIVE_FIRE, CSubUnitType::DEFENSIVE_FIRE), "", "");
    text += "\n" + LocalizeKeyWithArgs("SHOCK_STATS", "STATS",
                                       pair(CSubUnitType::OFFENSIVE_SHOCK, CSubUnitType::DEFENSIVE_SHOCK), "",
                                       "");
    text += "\n" + LocalizeKeyWithArgs("MAN_STATS", "STATS", std::to_string(type.GetManeuver()), "", "");
    return text;
}

// Strength 0 stays 0 men; the rounding up applies only above zero.
CFixedPoint CountRegimentMen(const CSubUnit& regiment) {
    CFixedPoint count = regiment.GetMaxTroops() * regiment.GetStrength();
    // A fraction of a man counts as a whole one.
    if (count > CFixedPoint() && count < CFixedPoint(1)) count = CFixedPoint(1);
    return count;
}

// Cuts fractions off at both steps: 40.9 men show as 40, and 120999 as 120K. From 1000 to 99999
// the thousands are set apart, and %03d keeps the zeros, so 12005 becomes 12,005 and not 12,5.
std::string FormatTroopCount(CFixedPoint strength) {
    const int32_t men = static_cast<int32_t>(static_cast<double>(strength.GetRaw()) / 1000.0 *
                                             static_cast<double>(NDefines::NMilitary::REGIMENT_SIZE));
    if (men >= 100000) return std::to_string(men / 1000) + "K";
    if (men >= 1000) {
        char text[32];
        std::snprintf(text, sizeof text, "%d,%03d", men / 1000, men % 1000);
        return text;
    }
    return std::to_string(men);
}
