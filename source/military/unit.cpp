// CUnit: an army: its regiments, place, owner and leader, save block, sums and hostility tests.
#include "source/military/unit.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/soundsystem.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/attributes.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/map/adjacency.h"
#include "source/map/map.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/military/army.h"
#include "source/military/combat.h"
#include "source/military/nullunit.h"
#include "source/military/subunit.h"
#include "source/military/subunittype.h"
#include "source/military/unitagentevents.h"
#include "source/titles/dynasty.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/titles/title.h"
#include "source/world/idcounters.h"
#include "source/world/worldlists.h"
#include "source/world/worldplayers.h"

namespace {

// Swaps a null pointer for the null character, so that callers can chain calls on the result and
// test it with IsValid instead of comparing with nullptr.
CCharacter* OrNull(CCharacter* character) { return character ? character : GetNullCharacter(); }

// Answers null while there is no current map, so callers must be ready for null even when the id
// is a good one.
CProvince* ProvinceOf(int32_t id) {
    CMap* map = CMap::GetCurrent();
    return map ? map->GetProvince(id) : nullptr;
}

// "<what> in file: "<file>" near line: <line>" to the error log: a bad statement of a saved army.
void LogBadSave(const CParser& parser, const std::string& what) {
    Log("unit", __LINE__, LOGCAT_ERROR) << what << " in file: \"" << parser.GetFileName()
                                        << "\" near line: " << parser.GetLineNumber() << std::endl;
}

// A province id the AI marked an army with: 0 (none) or a province of the table; any other id is logged
// and leaves 0.
void ReadAIProvince(CParser& parser, int32_t& out, const char* what) {
    int32_t id = 0;
    // A value that is no integer leaves the mark as it was; only a readable but unusable id resets
    // it to 0.
    if (!parser.ReadInt(id)) return;
    if (id == 0 || CUnit::IsSavedProvinceId(id)) {
        out = id;
        return;
    }
    out = 0;
    LogBadSave(parser, std::string(what) + " " + std::to_string(id) + " is no province, dropped");
}

CCharacter* LocalPlayer() {
    CWorldPlayers* context = GetWorldPlayers();
    return OrNull(context ? context->GetLocalPlayerCharacter() : nullptr);
}

// There is one handler for the whole program; setting another replaces it.
ArmyGoneHandler g_armyGone = nullptr;
void* g_armyGoneContext = nullptr;

}  // namespace

void SetArmyGoneHandler(ArmyGoneHandler handler, void* context) {
    g_armyGone = handler;
    // The context is dropped together with the handler, so GetArmyGoneContext answers null once no
    // handler is set.
    g_armyGoneContext = handler ? context : nullptr;
}

void* GetArmyGoneContext() { return g_armyGoneContext; }

CUnit::CUnit() = default;

CUnit::~CUnit() {
    // Whoever keeps the army in a list of his own (the in-game screen's selection) lets go of it first.
    if (g_armyGone) g_armyGone(this, g_armyGoneContext);
    // The agent that commands the army must not keep it.
    if (m_agent) NotifyUnitDeleted(this);
    // The army owns its regiments. Each is detached before it is deleted, so that it no longer
    // points at an army that is itself being destroyed.
    for (CSubUnit* regiment : m_regiments) {
        regiment->SetUnit(nullptr);
        delete regiment;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Save block

namespace {

// The cast is unchecked, so it may be used only on records that are known to be a CUnit, as those
// handled by this table are.
const CUnit& Self(const CPersistent& record) { return static_cast<const CUnit&>(record); }

// Ties the record name "unit" to the field table below; the object made for such a record is a
// CArmy, not a plain CUnit.
const CRecordRegistration UNIT_RECORD({"unit", &CUnit::Table, &MakeRecordWithId<CArmy>});

// A province by its id; 0 for none.
template <CProvince* CUnit::*Member>
void WriteProvince(CWriter& writer, int key, const CPersistent& record) {
    const CProvince* province = Self(record).*Member;
    writer.WriteInt(key, province ? province->GetId() : 0);
}

}  // namespace

// One table drives both directions: WriteFields writes by it and ReadField finds the key in it.
// The local structs handle the fields that need more than a plain copy, such as ids that become
// pointers or lists that become objects. A new saved field needs an entry in FIELDS, and a
// condition there if it should be left out of the save in some states.
SRecordTable CUnit::Table() {
    typedef CUnit U;
    struct SLeaderField {
        static void Read(CParser& p, CUnit& r) {
            CId id;
            if (!p.ReadId(id)) return;
            U& unit = r;
            // GetLeader resolves the reference only while the cached pointer is null, so the
            // pointer must be cleared here or an earlier leader would hide the id just read.
            unit.m_leader = nullptr;
            unit.m_leaderRef.SetId(id);
        }
        static void Write(CWriter& w, int key, const CUnit& r) { w.WriteId(key, r.GetLeader()->GetId()); }
        static void Fill(CUnit& r, const CId& reference) { r.m_leader = GetCharacterById(reference); }
    };
    struct SPreviousField {
        static void Read(CParser& p, CUnit& r) {
            int32_t id = 0;
            if (!p.ReadInt(id)) return;
            U& unit = r;
            // Unlike the location, 0 is refused here once a map exists: the key is written only
            // when there is a previous province, so a saved 0 is a bad entry.
            if (IsSavedProvinceId(id)) {
                unit.m_previousLocation = ProvinceOf(id);
            } else {
                unit.m_previousLocation = nullptr;
                LogBadSave(p, "Army previous location " + std::to_string(id) + " is no province, dropped");
            }
        }
        static void Write(CWriter& writer, int key, const CPersistent& record) {
            WriteProvince<&U::m_previousLocation>(writer, key, record);
        }
    };
    struct SPathField {
        static void Read(CParser& p, CUnit& r) {
            U& unit = r;
            unit.m_path.Clear();
            p.ReadIntList(unit.m_path);
        }
        static void Write(CWriter& w, int key, const CUnit& r) {
            std::vector<int> path;
            for (int32_t id : r.m_path) path.push_back(id);
            w.WriteIntList(key, path);
        }
        static void Fill(CUnit& r, const CId&) {
            r.m_path.AddTail(12);
            r.m_path.AddTail(7);
        }
    };
    struct SLocationField {
        static void Read(CParser& p, CUnit& r) {
            int32_t id = 0;
            if (!p.ReadInt(id)) return;
            U& unit = r;
            if (id != 0 && !IsSavedProvinceId(id)) {
                LogBadSave(p, "Army location " + std::to_string(id) + " is no province, army skipped");
                // The flag only marks the army. Reading goes on to the end of the block, and
                // PostRead then stops before it gives the army an id.
                unit.m_readRejected = true;
                return;
            }
            // Goes through SetLocation so that the province lists the army as well; PostRead lists
            // it again once the id is settled.
            unit.SetLocation(ProvinceOf(id));
        }
        static void Write(CWriter& writer, int key, const CPersistent& record) {
            WriteProvince<&U::m_location>(writer, key, record);
        }
    };
    struct SHomeField {
        static void Read(CParser& p, CUnit& r) {
            U& unit = r;
            // Set even if the id turns out to be bad: the presence of the key shows that the save
            // carries the AI's marks, and WorkOutUnsavedAIMarks must then leave them alone.
            unit.m_aiMarksRead = true;
            ReadAIProvince(p, unit.m_home, "Army home");
        }
        static void Write(CWriter& w, int key, const CUnit& r) { w.WriteInt(key, r.m_home); }
        static void Fill(CUnit& r, const CId&) { r.m_home = 3; }
    };
    struct SHeadingField {
        static void Read(CParser& p, CUnit& r) { ReadAIProvince(p, r.m_aiTarget, "Army heading"); }
        static void Write(CWriter& w, int key, const CUnit& r) { w.WriteInt(key, r.m_aiTarget); }
        static void Fill(CUnit& r, const CId&) { r.m_aiTarget = 7; }
    };
    struct SRegimentField {
        static void Read(CParser& p, CUnit& r) {
            U& unit = r;
            CSubUnit* regiment = new CSubUnit();
            p.ReadObject(*regiment);
            // An unregistered regiment after the read means its id was already taken. No list
            // holds the object yet, so it has to be deleted here.
            if (!regiment->IsRegistered()) {
                LogBadSave(p, "Regiment id " + std::to_string(regiment->GetId().GetId()) +
                                  " was read before, regiment skipped");
                delete regiment;
                return;
            }
            // From here on the army owns the regiment, and the destructor or RemoveDeadRegiments
            // deletes it.
            unit.m_regiments.AddTail(regiment);
            regiment->SetUnit(&unit);
            unit.OnRegimentChanged();
        }
        static void Write(CWriter& w, int key, const CUnit& r) {
            for (const CSubUnit* regiment : r.m_regiments) w.WriteObject(key, *regiment);
        }
    };
    struct SSettlementField {
        static void Read(CParser& p, CPersistent&) { p.SkipValue(); }
    };
    static constexpr SRecordField FIELDS[] = {
        RecordField<&U::m_name>(TOKEN_NAME),
        // The leader by his id, resolved when first asked for; written while he lives.
        RecordCustom<SLeaderField>(TOKEN_LEADER, RECORD_FORM_ANY,
                                   [](const CPersistent& r) { return Self(r).HasLeader(); }),
        // A province id outside the table is logged and leaves none.
        RecordCustom<SPreviousField>(
            TOKEN_PREVIOUS, RECORD_FORM_VALUE,
            [](const CPersistent& r) { return Self(r).m_previousLocation != nullptr; }),
        RecordField<&U::m_movementProgress>(TOKEN_MOVEMENT_PROGRESS),
        // The steps still to go as one list (none written when empty); a list read replaces the path.
        RecordCustom<SPathField>(TOKEN_PATH, RECORD_FORM_BLOCK),
        // 0 is the location of an army that stands nowhere; an id outside the province table rejects the
        // army (logged).
        RecordCustom<SLocationField>(TOKEN_LOCATION, RECORD_FORM_VALUE),
        RecordField<&U::m_retreating>(TOKEN_RETREAT, &WhenSet<&U::m_retreating>),
        RecordField<&U::m_rebel>(TOKEN_REBEL, &WhenSet<&U::m_rebel>),
        // The AI's marks, saved so that a loaded game's AI sees its armies as the unbroken game's does:
        // the base (every army, 0 too: an older save without it has its marks worked out on load), the
        // province the army is headed for and the end of the step under way. A province id outside the
        // table is logged and leaves none.
        RecordCustom<SHomeField>(TOKEN_HOME, RECORD_FORM_VALUE),
        RecordCustom<SHeadingField>(TOKEN_HEADING, RECORD_FORM_VALUE,
                                    [](const CPersistent& r) { return Self(r).m_aiTarget != 0; }),
        RecordField<&U::m_nextArrivalDate>(TOKEN_END_DATE,
                                           [](const CPersistent& r) { return !Self(r).m_path.IsEmpty(); }),
        // The regiments, a block each; one whose id was read before is logged and skipped. The owner's
        // demesne gives the army (and so its regiments) their owner after the block.
        RecordCustom<SRegimentField>(TOKEN_REGIMENT, RECORD_FORM_BLOCK),
        RecordField<&U::m_friend>(TOKEN_FRIEND,
                                  [](const CPersistent& r) { return Self(r).GetFriend()->IsValid(); }),
        // An older key, passed over.
        RecordCustom<SSettlementField>(TOKEN_SETTLEMENT, RECORD_FORM_ANY),
    };
    return RecordTable(FIELDS);
}

void CUnit::WriteFields(CWriter& writer) const {
    CIdHolder::WriteFields(writer);
    WriteRecordFields(writer, *this, Table());
}

void CUnit::ReadField(CParser& parser, int keyId) {
    // The table is asked first; a key it does not hold goes to the base class, which wrote its own
    // fields ahead of these.
    if (!ReadRecordField(parser, keyId, *this, RecordIndexOf<CUnit>())) CIdHolder::ReadField(parser, keyId);
}

void CUnit::WorkOutUnsavedAIMarks() {
    // The flag comes from the home key, so a save that has it keeps the marks as read, a heading
    // of 0 included.
    if (m_aiMarksRead) return;
    // As the owner's AI marks it at its next step: headed for the end of its path.
    const CListNode<int32_t>* last = m_path.GetTail();
    // With a path of 12, 7 the target becomes 7 while the arrival date below is worked out for 12,
    // the step under way. An empty path gives target 0 and leaves the date untouched.
    m_aiTarget = last ? last->GetValue() : 0;
    if (m_path.GetHead()) GetArrivalDate(m_nextArrivalDate, GetNextProvince());
}

// The first army in list order to name a leader claims him. A later army of the same owner may
// name him too, but one of another owner loses him. If armies A and B of one owner and C of
// another all name the same man, A and B keep him and C is left without a leader. The owners are
// compared, so they must be set before this runs.
void CUnit::DropSharedLeadersAfterRead(const std::vector<CUnit*>& armies, const std::string& fileName) {
    std::vector<std::pair<const CCharacter*, const CUnit*>> claimed;
    for (CUnit* army : armies) {
        if (!army->HasLeader()) continue;
        const CCharacter* leader = army->GetLeader();
        const auto first = std::find_if(claimed.begin(), claimed.end(),
                                        [leader](const auto& entry) { return entry.first == leader; });
        if (first == claimed.end()) {
            claimed.emplace_back(leader, army);
            continue;
        }
        if (first->second->GetOwner() == army->GetOwner()) continue;
        Log("army", __LINE__, LOGCAT_ERROR)
            << "Army " << army->GetId().GetId() << " names leader " << leader->GetId().GetId()
            << ", who leads army " << first->second->GetId().GetId()
            << " of another owner; the leader is dropped, in file: \"" << fileName
            << "\" near line: " << army->m_saveLine << std::endl;
        // Both the pointer and the reference are cleared; with the reference left in place, the
        // next GetLeader would resolve the same character again.
        army->m_leader = nullptr;
        army->m_leaderRef = CObjectRef();
    }
}

// Without a map there is nothing to check against, so every id passes. With a map of 100
// provinces, 1 to 99 pass while 0 and 100 fail.
bool CUnit::IsSavedProvinceId(int32_t id) {
    const CMap* map = CMap::GetCurrent();
    return !map || (id > 0 && id < map->GetProvinceCount());
}

void CUnit::PostRead() {
    // The id is a duplicate when this army is not registered but another object is found under it.
    // Testing IsRegistered first keeps an army that already holds its id from being rejected
    // because of itself.
    if (!m_id.IsNull() && !IsRegistered() && FindById(m_id)) m_readRejected = true;
    if (m_readRejected) return;
    // A block without an id gets a new one; a block with one registers under it.
    if (m_id.IsNull()) {
        CreateNewId();
    } else {
        SetId(m_id);
        // Raises the counter for the id just read, so that CreateNewId does not hand out the same
        // id later.
        if (CIdCounters* context = GetIdCounters()) context->RaiseIdCounter(m_id);
    }
    if (m_location) {
        // Reading the location has already put the army in the province's list. Removing it first
        // avoids a double entry, and adding it again happens with the final id in place.
        m_location->RemoveUnit(this);
        m_location->AddUnit(this);
    }
}

// Takes the number from the world's counters when there are any and otherwise falls back on the
// general AssignNewId, so an army can be made without a world.
void CUnit::CreateNewId() {
    CIdCounters* context = GetIdCounters();
    if (context)
        SetId(CId(ID_TYPE_UNIT, static_cast<uint32_t>(context->TakeNextUnitId())));
    else
        AssignNewId();
}

// ---------------------------------------------------------------------------------------------------------
// Interface operations

bool CUnit::IsOwnedByLocalPlayer() const { return GetOwner()->IsValid() && GetOwner() == LocalPlayer(); }

void CUnit::Select() {
    // An army that stands nowhere has no list to be moved in, but it still plays the sound.
    if (m_location) m_location->BringUnitToFront(this);
    CSoundSystem* sound = CSoundSystem::GetInstance();
    // Selecting several armies in quick succession plays the sound once, since it is not started
    // while it is still running.
    if (!sound->IsEffectPlaying("army_selected")) sound->PlayEffect("army_selected");
}

// The shortened text has exactly n characters, the three dots included: for n = 10, "Northern
// Host" becomes "Norther...". The whole name is returned when n is 2 or less, or when n is at
// least the name's length.
std::string CUnit::GetShortName(int32_t n) const {
    if (n > 2 && n < static_cast<int32_t>(m_name.size()))
        return m_name.substr(0, static_cast<size_t>(n - 3)) + "...";
    return m_name;
}

// Like the other sums with an out parameter, it leaves the result in out and returns the same
// value. This one takes the regiments the army has now.
CFixedPoint CUnit::GetCombatValue(CFixedPoint& out, bool reduced, bool moraleWeighted,
                                  const CProvince* province, bool crossing,
                                  const CList<CSubUnit*>* excluded) const {
    return SumCombatValue(m_regiments, out, reduced, moraleWeighted, province, crossing, excluded);
}

// The same sum over the regiments the army had when the snapshot was taken, so that regiments
// added since do not count.
CFixedPoint CUnit::GetSnapshotCombatValue(CFixedPoint& out, bool reduced, bool moraleWeighted,
                                          const CProvince* province, bool crossing,
                                          const CList<CSubUnit*>* excluded) const {
    return SumCombatValue(GetSnapshot(), out, reduced, moraleWeighted, province, crossing, excluded);
}

CFixedPoint CUnit::SumCombatValue(const CList<CSubUnit*>& regiments, CFixedPoint& out, bool reduced,
                                  bool moraleWeighted, const CProvince* province, bool crossing,
                                  const CList<CSubUnit*>* excluded) const {
    // The adjacency is looked up only when the caller has not already declared a crossing. A
    // province that is no neighbour of the army's location has a negative index and changes
    // nothing.
    if (province && !crossing && m_location && m_location->GetTemplate()) {
        // A step over a crossing (any adjacency kind but a plain border) halves the reduced value.
        const CProvinceTemplate* from = m_location->GetTemplate();
        const int32_t index = from->GetNeighbourIndex(province->GetId());
        if (index >= 0 && from->GetAdjacency(index).m_type != 0) crossing = true;
    }
    out = CFixedPoint();
    for (const CSubUnit* regiment : regiments) {
        // The const_cast is there only because the list holds non-const pointers; the regiment is
        // looked up, not changed.
        if (excluded && excluded->Contains(const_cast<CSubUnit*>(regiment))) continue;
        out += regiment->GetCombatValue(reduced, moraleWeighted, crossing);
    }
    return out;
}

// Each regiment gives its strength times the stat sum of its type, divided by 100: 500 men of a
// type with stat sum 12 give 60. Morale plays no part.
CFixedPoint CUnit::GetQualityValue(CFixedPoint& out) const {
    out = CFixedPoint();
    for (const CSubUnit* regiment : m_regiments)
        out += regiment->GetStrength() * regiment->GetType()->GetStatSum() / CFixedPoint(100);
    return out;
}

CFixedPoint CUnit::GetMaxMorale(CFixedPoint& out) const {
    // The ceiling comes from the owner alone, so it is the same for all armies of one owner and
    // does not depend on the regiments.
    out = GetOwner()->GetLandMorale();
    return out;
}

CFixedPoint CUnit::GetRegimentCountValue(CFixedPoint& out) const {
    out = CFixedPoint(GetRegimentCount());
    return out;
}

// ---------------------------------------------------------------------------------------------------------
// Place, owner, leader

void CUnit::SetLocation(CProvince* province) {
    // The old province must let go before the pointer changes, since afterwards nothing here knows
    // it. The army's pointer and the province's list thus stay in step; null leaves the army
    // nowhere.
    if (m_location) m_location->RemoveUnit(this);
    m_location = province;
    if (m_location) m_location->AddUnit(this);
}

// Answers the null character rather than null for an army without an owner, which is why the code
// here chains calls on it without a test.
CCharacter* CUnit::GetOwner() const { return OrNull(m_owner); }

// Hands the regiments over, then keeps the local player's army list in step, then tells the
// combats. Null is accepted and leaves the army without an owner.
void CUnit::SetOwner(CCharacter* owner) {
    owner = OrNull(owner);
    for (CSubUnit* regiment : m_regiments) regiment->ChangeOwner(owner);
    CWorldPlayers* context = GetWorldPlayers();
    CCharacter* local = LocalPlayer();
    // The former owner is read before m_owner changes, because both the removal from the local
    // player's list and the combat notice depend on it.
    CCharacter* old = GetOwner();
    // When the local player is both old and new owner, the army is taken out and put back, so it
    // is not listed twice.
    if (context && old->IsValid() && old == local) context->RemoveLocalPlayerArmy(this);
    m_owner = owner;
    if (context && owner->IsValid() && owner == local) context->AddLocalPlayerArmy(this);
    // The combats it fights in list their participants anew, as a reload would from the armies.
    if (owner != old) {
        // Runs after m_owner is set, so that the combats see the new owner. The braced list holds
        // shared pointers, which keep both combats alive during the loop.
        for (const std::shared_ptr<CCombat>& combat : {GetCombat(), GetSiege()}) {
            if (combat) combat->NoteOwnerChange(this);
        }
    }
}

CCharacter* CUnit::GetLeader() const {
    // The resolved character is cached in m_leader. If the reference does not resolve to a
    // character, the pointer stays null, the null character is returned, and the next call tries
    // again.
    if (!m_leader && m_leaderRef.HasId()) m_leader = dynamic_cast<CCharacter*>(m_leaderRef.Resolve());
    return OrNull(m_leader);
}

bool CUnit::HasLeader() const {
    const CCharacter* leader = GetLeader();
    // A death year below 2 passes without a further test; with a later year the character counts
    // only while IsAlive says so.
    return leader->IsValid() && (leader->GetDeathDate().GetYear() < 2 || leader->IsAlive());
}

CCharacter* CUnit::GetFriend() const {
    // Resolve is not a const method, hence the const_cast. A reference that names no character
    // ends up as the null character.
    return OrNull(dynamic_cast<CCharacter*>(const_cast<CNamedObjectRef&>(m_friend).Resolve()));
}

void CUnit::SetFriend(CCharacter* character) { m_friend.SetObject(character); }

void CUnit::AddObserver(CAgent* agent) {
    // An agent is held at most once, so the single Remove in RemoveObserver is enough to drop it.
    if (agent && !m_observers.Contains(agent)) m_observers.AddTail(agent);
}

void CUnit::RemoveObserver(CAgent* agent) { m_observers.Remove(agent); }

// Null or the null character dismisses the present leader. A valid character who cannot lead is
// refused before anything changes, so the army keeps the leader it had.
void CUnit::AssignUnitLeader(CUnit* army, CCharacter* character) {
    if (!army) return;
    character = OrNull(character);
    if (character->IsValid() && !character->CanLeadArmy()) return;
    CCharacter* old = army->GetLeader();
    // The old leader is released before the new one is set. If both are the same man, he still
    // ends up pointing at this army; in the reverse order he would lose it.
    if (old->IsValid()) old->SetUnit(nullptr);
    army->m_leader = character;
    army->m_leaderRef.SetObject(character);
    if (character->IsValid()) character->SetUnit(army);
}

namespace {

// Whether the character commands an army that still exists.
bool CommandsValidArmy(const CCharacter* character) { return character->GetUnit()->IsValid(); }

// Martial in whole units plus the martial modifier, 0 when negative.
int32_t MartialValue(const CCharacter* character) {
    // A base of 5 with a modifier of -8 gives 0, not -3. Only the modifier is a fixed-point value,
    // and it is cut to whole units before the addition.
    const int32_t value = character->GetAttributes().GetBase(CAttributes::MARTIAL) +
                          character->GetModifierTotal().GetValue(MODIFIER_MARTIAL).ToInt();
    return value < 0 ? 0 : value;
}

int32_t ClanTier(const CCharacter* character) { return character->GetClan()->GetTier(); }

}  // namespace

// Tries three sources in turn: the owner himself, then his vassals, then courtiers. A later source
// is used only when the earlier ones gave nobody, and the choice is put in place by
// AssignUnitLeader.
void CUnit::ChooseLeader() {
    CCharacter* owner = GetOwner();
    const CUnit* commanded = owner->GetUnit();
    bool retinue = false;
    for (const CSubUnit* regiment : m_regiments) retinue = retinue || regiment->HasNoHome();
    // The owner leads in person only if the army holds at least one regiment without a home, he is
    // fit to lead, and he commands no other existing army. Already commanding this one is no
    // obstacle.
    if ((!commanded->IsValid() || commanded == this) && !owner->IsUnfitToLead(true, false) && retinue) {
        AssignUnitLeader(this, owner);
        return;
    }
    CCharacter* best = GetNullCharacter();
    for (CCharacter* vassal : owner->GetDemesne().GetVassals()) {
        if (!vassal->CanLeadArmy() || CommandsValidArmy(vassal)) continue;
        // The higher clan tier wins and martial only breaks ties: tier 3 with martial 2 beats tier
        // 2 with martial 15. On a full tie the vassal met first stays.
        if (!best->IsValid() || ClanTier(best) < ClanTier(vassal) ||
            (ClanTier(best) == ClanTier(vassal) && MartialValue(best) < MartialValue(vassal)))
            best = vassal;
    }
    if (!best->IsValid()) {
        // An eligible candidate is worth at least 1, so starting from 0 the first one is always
        // taken, and later ones must be strictly better.
        int32_t score = 0;
        // The return value tells whether the candidate was eligible, not whether he became the
        // best; the caller uses it to decide if the vassals' courts are searched as well.
        auto consider = [&](CCharacter* candidate, bool ownCourt) {
            if (!candidate->CanLeadArmy() || candidate->IsFemale() || CommandsValidArmy(candidate))
                return false;
            if (ownCourt && candidate->GetEmployer() != owner) return false;
            const CJobTitle* job = candidate->GetJobTitle();
            // A marshal starts at 101 and others at 1, then the owner's children add their age. A
            // marshal with martial 4 scores 105, while a son aged 20 with martial 15 scores 1 + 20
            // + 15 = 36.
            int32_t value = job && job->IsMarshal() ? 101 : 1;
            if (candidate->GetFather() == owner) value += candidate->GetAge();
            const int32_t martial = candidate->GetAttributes().GetBase(CAttributes::MARTIAL) +
                                    candidate->GetModifierTotal().GetValue(MODIFIER_MARTIAL).ToInt();
            // Negative martial is left out instead of subtracted, so it cannot push an eligible
            // candidate below 1.
            if (martial >= 0) value += martial;
            if (value > score) {
                score = value;
                best = candidate;
            }
            return true;
        };
        bool counted = false;
        // The |= calls consider for every courtier. A short-circuiting || would stop at the first
        // eligible one and miss better candidates.
        for (CCharacter* courtier : owner->GetDemesne().GetCourtiers()) counted |= consider(courtier, true);
        if (!counted) {
            // Reached only when the owner's own court has nobody eligible. These courtiers serve
            // the vassals, so the employer test is switched off.
            for (CCharacter* vassal : owner->GetDemesne().GetVassals()) {
                for (CCharacter* courtier : vassal->GetDemesne().GetCourtiers()) consider(courtier, false);
            }
        }
    }
    // If nobody was found, best is still the null character, and the call leaves the army without
    // a leader.
    AssignUnitLeader(this, best);
}

// ---------------------------------------------------------------------------------------------------------
// Regiments

const CList<CSubUnit*>* CUnit::GetRegimentsOf(const CUnit* unit) {
    // Gives the live list, not a copy: it changes as regiments come and go and is gone with the
    // army.
    return unit && unit->IsValid() ? &unit->m_regiments : nullptr;
}

// Null and a regiment already in the army are ignored, so a repeated call does not list it twice.
void CUnit::AddSubUnit(CSubUnit* regiment) {
    if (!regiment || m_regiments.Contains(regiment)) return;
    // TakeSnapshot sets only flags; the copy is made at the first addition after it. With A and B
    // in the army, adding C copies A and B, and adding D then copies nothing more.
    if (m_snapshotTaken && !m_snapshotCopied) {
        // The snapshot keeps the list as it was taken: copied now, before the list grows.
        for (CSubUnit* kept : m_regiments) m_snapshot.AddTail(kept);
        m_snapshotCopied = true;
    }
    m_regiments.AddTail(regiment);
    // An army without an owner leaves the regiment's owner as it is; SetOwner passes the owner on
    // to the regiments later.
    if (GetOwner()->IsValid()) regiment->ChangeOwner(GetOwner());
    regiment->SetUnit(this);
    OnRegimentChanged();
}

// Takes the regiment out but does not delete it, so the caller becomes responsible for it. False
// means it was not in this army and nothing was changed.
bool CUnit::RemoveSubUnit(CSubUnit* regiment) {
    if (!m_regiments.Contains(regiment)) return false;
    // Battle and siege are told first, while the regiment is still in the army. The local shared
    // pointer keeps the combat alive during the call.
    if (const std::shared_ptr<CCombat> battle = GetCombat()) battle->RemoveRegiment(regiment);
    if (const std::shared_ptr<CCombat> siege = GetSiege()) siege->RemoveRegiment(regiment);
    m_regiments.Remove(regiment);
    // A regiment that already points at another army keeps that link.
    if (regiment->GetUnit() == this) regiment->SetUnit(nullptr);
    OnRegimentChanged();
    // A copied snapshot would otherwise keep a pointer to a regiment that the caller may be about
    // to delete.
    m_snapshot.Remove(regiment);
    return true;
}

// Fallen regiments with a home go at once. Those without a home stay at zero strength as long as
// the army has any other regiment left, and go together once they are all that remains.
void CUnit::RemoveDeadRegiments() {
    std::vector<CSubUnit*> dead;
    int32_t keptRetinue = 0;
    for (CSubUnit* regiment : m_regiments) {
        if (regiment->GetStrength() > CFixedPoint()) continue;
        if (regiment->HasNoHome())
            ++keptRetinue;
        else
            dead.push_back(regiment);
    }
    // The dead are collected first and removed in a second loop, because RemoveSubUnit takes nodes
    // out of the list the first loop walks.
    for (CSubUnit* regiment : dead) {
        RemoveSubUnit(regiment);
        delete regiment;
    }
    // The count is taken after the removals above. With two fallen homeless regiments and one
    // living, 2 >= 3 fails and all stay; once the third has fallen and been removed, 2 >= 2 holds
    // and the army is emptied. The army object itself is not deleted here.
    if (keptRetinue > 0 && keptRetinue >= GetRegimentCount()) {
        // The head is fetched anew on each pass, since its node is gone after RemoveSubUnit.
        while (CListNode<CSubUnit*>* node = m_regiments.GetHead()) {
            CSubUnit* regiment = node->GetValue();
            RemoveSubUnit(regiment);
            delete regiment;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Sums

CFixedPoint CUnit::GetTotalStrength(CFixedPoint& out) const {
    out = CFixedPoint();
    for (const CSubUnit* regiment : m_regiments) out += regiment->GetStrength();
    return out;
}

CFixedPoint CUnit::GetTotal(CFixedPoint& out, int32_t category) const {
    out = CFixedPoint();
    for (const CSubUnit* regiment : m_regiments) {
        if (regiment->GetType()->GetCategory() == category) out += regiment->GetStrength();
    }
    return out;
}

int32_t CUnit::CountRegimentsOfCategory(int32_t category) const {
    int32_t count = 0;
    // The comparison counts as 1 or 0, so the sum is the number of matching regiments, whatever
    // their strength.
    for (const CSubUnit* regiment : m_regiments) count += regiment->GetType()->GetCategory() == category;
    return count;
}

int32_t CUnit::CountNonCavalryRegiments() const {
    return GetRegimentCount() - CountRegimentsOfCategory(REGIMENT_CAVALRY);
}

// Not a plain sum, despite its form: it changes the regiments of the category and adds up what
// each of them reports. Other categories keep their pending losses for their own call.
CFixedPoint CUnit::ApplyPendingLosses(CFixedPoint& out, int32_t category) {
    out = CFixedPoint();
    for (CSubUnit* regiment : m_regiments) {
        if (regiment->GetType()->GetCategory() == category) out += regiment->ApplyPendingLosses();
    }
    return out;
}

CFixedPoint CUnit::GetAverageMorale(CFixedPoint& out) const {
    out = CFixedPoint();
    const int32_t count = GetRegimentCount();
    // An empty army answers 0; without this exit the division below would be by zero.
    if (count == 0) return out;
    // Each regiment counts alike whatever its strength: morale 4 and 2 average to 3 even if one
    // has 1000 men and the other 10. The division is done per regiment, so rounding is too.
    for (const CSubUnit* regiment : m_regiments)
        out += regiment->GetMorale() * CFixedPoint(1) / CFixedPoint(count);
    return out;
}

CFixedPoint CUnit::GetNonCavalryMorale(CFixedPoint& out) const {
    out = CFixedPoint();
    // The divisor counts only the regiments that are summed below, so cavalry does not dilute the
    // average. An army of cavalry alone answers 0.
    const int32_t count = CountNonCavalryRegiments();
    if (count == 0) return out;
    for (const CSubUnit* regiment : m_regiments) {
        if (regiment->GetType()->GetCategory() != REGIMENT_CAVALRY)
            out += regiment->GetMorale() / CFixedPoint(count);
    }
    return out;
}

namespace {

// Strength weighted by morale: 500 men at morale 2 and 300 at morale 1 give 1300. It serves both
// the current list and the snapshot.
CFixedPoint Effective(const CList<CSubUnit*>& regiments) {
    CFixedPoint sum;
    for (const CSubUnit* regiment : regiments) sum += regiment->GetStrength() * regiment->GetMorale();
    return sum;
}

}  // namespace

CFixedPoint CUnit::GetEffectiveStrength(CFixedPoint& out) const { return out = Effective(m_regiments); }

CFixedPoint CUnit::GetSnapshotStrength(CFixedPoint& out) const {
    out = CFixedPoint();
    for (const CSubUnit* regiment : GetSnapshot()) out += regiment->GetStrength();
    return out;
}

CFixedPoint CUnit::GetSnapshotEffectiveStrength(CFixedPoint& out) const {
    return out = Effective(GetSnapshot());
}

// The average of morale over the owner's land morale, mercenaries left out. With land morale 4 and
// regiments at 4 and 2 the result is (1 + 0.5) / 2 = 0.75.
CFixedPoint CUnit::GetSnapshotMoraleRatio(CFixedPoint& out) const {
    const CFixedPoint landMorale = GetOwner()->GetLandMorale();
    CFixedPoint sum;
    int32_t count = 0;
    for (const CSubUnit* regiment : GetSnapshot()) {
        if (regiment->IsMercenary()) continue;
        // A land morale of zero cannot be divided by; each regiment then adds the smallest
        // negative step, which makes the result zero or just below.
        sum += landMorale == CFixedPoint() ? CFixedPoint::FromRaw(-1) : regiment->GetMorale() / landMorale;
        ++count;
    }
    // With no regiment to count, from an empty snapshot or mercenaries alone, the ratio is 1.
    out = count == 0 ? CFixedPoint(1) : sum / CFixedPoint(count);
    return out;
}

// Only the first regiment decides between 0 and the other kinds. If it has no home, or the army is
// empty, the kind is 2 when there is any arquebusier strength and 1 otherwise.
int32_t CUnit::GetIconKind() const {
    const CListNode<CSubUnit*>* first = m_regiments.GetHead();
    if (first && !first->GetValue()->HasNoHome()) return 0;
    CFixedPoint arquebusiers;
    return GetTotal(arquebusiers, REGIMENT_ARQUEBUSIERS) != CFixedPoint() ? 2 : 1;
}

// ---------------------------------------------------------------------------------------------------------
// Hostility

bool CUnit::IsHostileTo(const CUnit* other) const {
    const CCharacter* myFriend = GetFriend();
    const CCharacter* theirFriend = other->GetFriend();
    // Friendship on either side is enough to rule out hostility. The validity test matters because
    // an army without a friend and one without an owner both answer the null character, which
    // would compare as equal.
    if (myFriend->IsValid() && myFriend == other->GetOwner()) return false;
    if (theirFriend->IsValid() && theirFriend == GetOwner()) return false;
    return GetOwner()->IsHostileTo(other->GetOwner());
}

bool CUnit::CanFight(const CUnit* other) const {
    if (!other || other == this || other->GetOwner() == GetOwner()) return false;
    const bool sameBattle = IsInCombat() && other->IsInCombat() && GetCombat() == other->GetCombat();
    // Two armies in different battles cannot fight, but one that is free can still meet one
    // already in battle, and two in the same battle pass on to the hostility test.
    if ((IsInCombat() && other->IsInCombat()) && !sameBattle) return false;
    return !m_retreating && !other->m_retreating && IsHostileTo(other);
}

bool CUnit::CanBesiege(const CProvince* province) const {
    const CCharacter* myFriend = GetFriend();
    CCharacter* provinceOwner = province->GetOwner();
    if (myFriend->IsValid() && myFriend == provinceOwner) return false;
    // Between rebels the factions decide, not the characters' hostility: a siege is possible only
    // if the province and the army give different factions. Without the world's lists it is
    // refused.
    if (provinceOwner->IsValid() && provinceOwner->IsRebel() && GetOwner()->IsRebel()) {
        CWorldLists* context = GetWorldLists();
        if (!context) return false;
        return context->FindRebelFactionOfProvince(province) != context->FindRebelFactionOfUnit(this);
    }
    return GetOwner()->IsHostileTo(provinceOwner);
}

bool CUnit::CanSiege() const {
    // The strength must exceed the smallest fixed-point step, so an army worn down to that or to
    // nothing does not count.
    return !IsMoving() && !m_retreating && GetTotalStrength() > CFixedPoint::FromRaw(1);
}

void CUnit::RestoreMorale() {
    // A retreating army recovers nothing until the retreat is over.
    if (m_retreating) return;
    CFixedPoint target = GetOwner()->GetLandMorale();
    // Rebels recover towards the land morale of the owner of the province they stand in; if there
    // is no such owner, the target stays that of their own owner.
    if (GetOwner()->IsRebel() && m_location && m_location->GetOwner()->IsValid())
        target = m_location->GetOwner()->GetLandMorale();
    for (CSubUnit* regiment : m_regiments) regiment->RecoverMorale(target);
}

// Drops any earlier snapshot and copies nothing yet; AddSubUnit makes the copy when the list is
// about to grow.
void CUnit::TakeSnapshot() {
    m_snapshot.Clear();
    m_snapshotTaken = true;
    m_snapshotCopied = false;
}

void CUnit::ClearSnapshot() {
    m_snapshot.Clear();
    m_snapshotTaken = false;
    m_snapshotCopied = false;
}

CProvince* CUnit::GetNextProvince() const {
    // The path holds the steps still to go, so its head is the next province and its tail, used by
    // GetDestination, the last. An empty path gives null.
    const CListNode<int32_t>* first = m_path.GetHead();
    return first ? ProvinceOf(first->GetValue()) : nullptr;
}

CProvince* CUnit::GetDestination() const {
    const CListNode<int32_t>* last = m_path.GetTail();
    return last ? ProvinceOf(last->GetValue()) : nullptr;
}

CUnit* CUnit::GetPlaceholderUnit() {
    // Never deleted: references to it may outlive every world.
    static CUnit* const placeholder = new CNullUnit();
    return placeholder;
}

// ---------------------------------------------------------------------------------------------------------
// Tooltip

std::string CUnit::GetTooltip() const {
    if (!m_location) return std::string();
    std::string text;
    CCharacter* local = LocalPlayer();
    // The text covers the armies standing in the province, not just this one. Armies without
    // regiments are left out, and so are those for which IsArmy holds while the province is not
    // land.
    for (const CUnit* army : m_location->GetUnits()) {
        if (army->GetRegimentCount() == 0 || (army->IsArmy() && !m_location->IsLand())) continue;
        CCharacter* owner = army->GetOwner();
        const CLandedTitle* clan = owner->GetClan();
        const CCharacter* holder = clan->GetHolder();
        const CDynasty* dynasty = holder->GetDynasty();
        // The player's own clan is tested before hostility, so an army of his clan gets the first
        // colour even if its owner is hostile to him. The clan is compared only when there is a
        // local player.
        const char* colour = local->IsValid() && clan == local->GetClan() ? "\xA7G"
                             : local->IsHostileTo(owner)                  ? "\xA7R"
                                                                          : "\xA7g";
        // The clan's arms as a text icon: "@" and the atlas cell in three digits (the dynasty's id named no
        // icon and was logged as such).
        const int32_t slot = dynasty && dynasty->HasCoatOfArms() ? dynasty->GetCoatOfArms().m_atlasSlot : 0;
        char cell[8];
        // The double modulo brings any slot into 0 to 999, negative ones too: 7 gives "007", 1234
        // gives "234" and -1 gives "999". The text therefore always fits the buffer.
        std::snprintf(cell, sizeof(cell), "%03d", ((slot % 1000) + 1000) % 1000);
        text +=
            std::string("@") + cell + " " + colour + LocalizeKey("CLAN") + " " + clan->GetName() + "\xA7!\n";
        const std::string leader =
            army->HasLeader() ? army->GetLeader()->GetFullName() : LocalizeKey("NO_UNIT_LEADER");
        text += army->GetName() + " (\xA7Y" + leader + "\xA7!)\n";
        text += m_location->GetName() + "\n";
        CFixedPoint arquebusiers, cavalry, infantry;
        text += LocalizeKey("UV_MANPOWER") + " (" + FormatTroopCount(army->GetTotal(arquebusiers, 2)) +
                " / " + FormatTroopCount(army->GetTotal(cavalry, 1)) + " / " +
                FormatTroopCount(army->GetTotal(infantry, 0)) + ")\n ";
        text += "(" + LocalizeKey("UV_REGIMENTS") + " " + std::to_string(army->CountRegimentsOfCategory(0)) +
                " / " + std::to_string(army->CountRegimentsOfCategory(1)) + " / " +
                std::to_string(army->CountRegimentsOfCategory(2)) + ")";
        text += "\n";
        // The arrival line is left out during combat, even if the army still has a path.
        if (army->IsMoving() && !army->IsInCombat()) {
            // The next province can be null, and the line then shows an empty name.
            const CProvince* next = army->GetNextProvince();
            text += LocalizeKeyWithArgs(
                        "ESTIMATE_ARIVAL", "DATE",
                        army->GetNextArrivalDate().ToDisplayString(false, GetLocalizationContext()), "PROV",
                        "\xA7Y" + (next ? next->GetName() : std::string()) + "\xA7W") +
                    "\n";
        }
    }
    return text;
}
