// CRebelFaction: a rebellion's armies and provinces, and its save block.
#include "source/military/rebelfaction.h"

#include <algorithm>
#include <ostream>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/writer.h"
#include "brennagardlib/session/messagehandler.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/characters/eventscope.h"
#include "source/map/province.h"
#include "source/military/army.h"
#include "source/military/rebeltypedatabase.h"
#include "source/military/subunit.h"
#include "source/military/subunittypedatabase.h"
#include "source/military/unit.h"
#include "source/titles/dynasty.h"
#include "source/titles/landedtitle.h"
#include "source/world/idcounters.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"
#include "source/world/worldplayers.h"

// Runs a live rebellion: it raises armies, finds them commanders, takes provinces and drops armies
// that no longer exist. Armies are listed by id and looked up with FindById at each use, so a
// deleted army is passed over until DailyUpdate removes its id. GetLeader is asked afresh each
// time, and its answer decides whether a new army joins the leader's demesne or the faction's own
// unheld list, so a leader has to be in place before SpawnArmy for the army to be his. The record
// table at the end saves the type, the army ids and the provinces, but neither m_leader nor the
// unheld list.
CRebelFaction::CRebelFaction(const CRebelType* type) : m_type(type) {}

CRebelFaction::~CRebelFaction() = default;

// The taken provinces are checked first because that needs no lookups. After that an army's mere
// presence is enough, with no siege won, which also raises the answer of GetSupplyLimit.
bool CRebelFaction::HoldsProvince(int32_t provinceId) const {
    if (m_provinces.Contains(provinceId)) return true;
    for (auto* node = m_armies.GetHead(); node; node = node->GetNext()) {
        // The cast gives null both for an id that finds nothing and for an object that is not a
        // unit, so ids of deleted armies do no harm here.
        const CUnit* unit = dynamic_cast<CUnit*>(FindById(node->GetValue()));
        if (unit && unit->GetLocation() && unit->GetLocation()->GetId() == provinceId) return true;
    }
    return false;
}

// A valid leader title decides alone: its holder is returned even when m_leader is set. Callers
// here use IsValid on the result without a null check, so the fallback is the null character and
// not a null pointer.
CCharacter* CRebelFaction::GetLeader() const {
    const CLandedTitle* title = m_type ? m_type->GetLeaderTitle() : nullptr;
    if (title && title->IsValid()) return title->GetHolder();
    return m_leader ? m_leader : GetNullCharacter();
}

// The same test as in GetLeader picks the place to store the leader, so that GetLeader reads back
// what was set here. The second title is only touched when the leader title is valid.
void CRebelFaction::MakeLeader(CCharacter* character) {
    CLandedTitle* leaderTitle = m_type ? m_type->GetLeaderTitle() : nullptr;
    if (!leaderTitle || !leaderTitle->IsValid()) {
        m_leader = character;
        return;
    }
    leaderTitle->SetHolder(character, false, true, false);
    CLandedTitle* second = m_type->GetSecondTitle();
    if (second && second->IsValid()) second->SetHolder(character, false, true, false);
}

// Goes from character to dynasty to type to faction. The first type bound to the dynasty settles
// the answer, even if no faction of that type is found. Types without a dynasty cannot match, as a
// null dynasty has already been turned away.
CRebelFaction* CRebelFaction::FindOfCharacter(const CCharacter* character) {
    CWorldLists* lists = GetWorldLists();
    if (!lists || !character || !character->IsValid()) return nullptr;
    const CDynasty* dynasty = character->GetDynasty();
    if (!dynasty || !dynasty->IsValid()) return nullptr;
    for (const CRebelType* type : CRebelTypeDatabase::GetInstance()->GetObjects()) {
        if (type->GetDynasty() == dynasty) return lists->FindRebelFaction(type);
    }
    return nullptr;
}

namespace {

// The culture of the province's owner, for the rebels raised there.
CCulture* OwnerCulture(const CProvince* province) {
    return province ? province->GetOwner()->GetCulture() : nullptr;
}

// The random log's tag of the draw seeding the scope of a taken province.
constexpr int32_t TAKE_PROVINCE_DRAW_SITE = 60;

}  // namespace

// Makes the rebel first, then lets him lead only if nobody valid does, so calling this again adds
// a further rebel without displacing the leader. The province may be null: the rebel then gets no
// culture from an owner and the log shows province 0.
CCharacter* CRebelFaction::CreateLeader(CProvince* province) {
    CWorldLists* lists = GetWorldLists();
    CCharacterManager* manager = lists ? lists->GetCharacterManager() : nullptr;
    if (!manager) return nullptr;
    CDynasty* dynasty = m_type ? m_type->GetDynasty() : nullptr;
    // A type without its house has no clan titles for a leader to hold: its armies stay leaderless (held
    // by the faction and saved with it) rather than led by a man no save would remember as leader.
    if (!dynasty) return nullptr;
    CCharacter* rebel = manager->CreateCharacter(GetNullCharacter(), OwnerCulture(province), false, dynasty,
                                                 province, -1, false);
    rebel->SetRebel(true);
    if (!GetLeader()->IsValid()) MakeLeader(rebel);
    CLandedTitle* leaderTitle = m_type ? m_type->GetLeaderTitle() : nullptr;
    // This comes after MakeLeader, so the title already has its new holder when its enemies are
    // refreshed. It also runs for a rebel who did not become leader, which puts him in the same
    // clan.
    if (leaderTitle && leaderTitle->IsValid()) {
        leaderTitle->RefreshEnemies();
        rebel->SetClan(leaderTitle);
    }
    // His totals were taken at his creation, before he was a rebel of the rising's house: the next day
    // takes them again (as a loaded game does).
    rebel->MarkModifiersDirty();
    Log("rebelfaction", __LINE__, LOGCAT_GAME)
        << "RISING_LEADER: " << rebel->GetFullName() << " (" << rebel->GetId().GetId() << ") leads the "
        << m_type->GetKey() << " in province " << (province ? province->GetId() : 0) << std::endl;
    return rebel;
}

// The leader's name is filled in at the time of the call, so an army keeps the name of whoever led
// when it was raised. Without a valid leader the general's name is an empty text, and without a
// type the whole name is empty.
std::string CRebelFaction::GetArmyName() const {
    if (!m_type) return std::string();
    const CCharacter* leader = GetLeader();
    return LocalizeKeyWithArgs(m_type->GetArmyKey(), "PRETENDER_GENERAL",
                               leader->IsValid() ? leader->GetFullName() : std::string(), "PRETENDER_MONARCH",
                               " ");
}

// Works in a fixed order: raise the army, give it a commander, announce its arrival, then tell the
// player. The arrival is announced only once the commander is assigned, so whatever reacts to it
// finds the army complete.
CId CRebelFaction::SpawnArmy(CProvince* province, int32_t regiments) {
    CUnit* army = AddRebelArmy(province, regiments, GetArmyName());
    if (!army) return CId();
    CCharacter* leader = GetLeader();
    if (leader->IsValid()) {
        const CUnit* commanded = leader->GetUnit();
        CWorldLists* lists = GetWorldLists();
        CCharacterManager* manager = lists ? lists->GetCharacterManager() : nullptr;
        // A leader who already commands a valid unit stays with it, and a newly created general of
        // the same dynasty takes this army. If he commands none, or there is no character manager
        // to create a general, the leader takes the army himself.
        if (commanded && commanded->IsValid() && manager) {
            CCharacter* general =
                manager->CreateCharacter(leader, OwnerCulture(province), false,
                                         m_type ? m_type->GetDynasty() : nullptr, nullptr, -1, false);
            // Like the leader in CreateLeader, the general becomes a rebel only after his
            // creation, so his modifiers are marked to be taken again.
            general->SetRebel(true);
            general->MarkModifiersDirty();
            CUnit::AssignUnitLeader(army, general);
            leader->GetClan()->EnsureRelationTable();
            leader->SetClan(leader->GetPrimaryOrEmployerTitle());
        } else {
            CUnit::AssignUnitLeader(army, leader);
        }
    }
    if (IsRandomLogEnabled()) Log("rebelfaction", __LINE__, LOGCAT_RANDOM) << "Add rebel army" << std::endl;
    if (CWorldLists* lists = GetWorldLists()) {
        if (province) lists->NewUnitArrived(army, province);
    }
    ReportRising(province);
    return army->GetId();
}

// Stays silent unless the rising concerns the local player: he owns the province himself, or its
// owner is his vassal. A rising in a foreign realm, or with no local player, posts nothing.
void CRebelFaction::ReportRising(const CProvince* province) const {
    CCharacter* player = FindLocalPlayerCharacter();
    if (!province || !m_type || !player || !player->IsValid()) return;
    CCharacter* owner = province->GetOwner();
    if (!owner->IsValid() || (owner != player && !owner->IsVassalOf(player))) return;
    CTextParameterList parameters;
    owner->FillTextScope(parameters);
    parameters.Append("MESSENGER", CMessageHandler::LocalizeKey("MESSAGE_HEAD_MARS"));
    parameters.Append("FACTION", m_type->GetNameKey());
    parameters.Append("PROV", province->GetName());
    CMessageHandler* messages = CMessageHandler::GetInstance();
    messages->PostMessage(std::make_unique<CMessageValue>(messages->FindMessageType("REVOLT"), parameters,
                                                          owner->GetId(), province->GetId(),
                                                          GetLeader()->GetId(), CId()));
    // The "revolt" sound plays here once the game has sound.
}

// The trigger and the effect run before the id is appended, so during the effect this capture is
// not yet in the provinces list. Both share one scope, and the effect runs only if the trigger
// holds.
void CRebelFaction::TakeProvince(int32_t provinceId) {
    // The draw is made before the type is looked at, so each capture uses up one random number
    // whether or not an effect follows. Moving it inside the condition would shift the later draws
    // of the game.
    CEventScope scope(static_cast<uint32_t>(GetGameRandom(TAKE_PROVINCE_DRAW_SITE, 0)));
    scope.SetDate(GetWorldDate());
    scope.SetProvince(provinceId);
    if (m_type && m_type->IsSiegeWonTriggered(scope)) m_type->ExecuteSiegeWonEffect(scope);
    m_provinces.AddTail(provinceId);
}

// Because HoldsProvince also counts a standing army, a province the faction's army is in already
// gets factor 4, siege or not. Factors 2 and 1 are left for provinces it neither took nor stands
// in. A null province gives a default value.
CFixedPoint CRebelFaction::GetSupplyLimit(const CProvince* province) const {
    if (!province) return CFixedPoint();
    if (HoldsProvince(province->GetId())) return province->GetSupplyLimit(4);
    return province->GetSupplyLimit(province->HasSiege() ? 2 : 1);
}

void CRebelFaction::CollectArmies(std::vector<CUnit*>& armies) const {
    for (auto* node = m_armies.GetHead(); node; node = node->GetNext()) {
        if (CUnit* unit = dynamic_cast<CUnit*>(FindById(node->GetValue()))) armies.push_back(unit);
    }
}

void CRebelFaction::DailyUpdate() {
    if (m_type && m_type->IsSmart()) {
        std::vector<CUnit*> armies;
        CollectArmies(armies);
        std::vector<CProvince*> besieged;
        for (const CUnit* army : armies) {
            CProvince* location = army->GetLocation();
            if (army->IsSieging() && location &&
                std::find(besieged.begin(), besieged.end(), location) == besieged.end())
                besieged.push_back(location);
        }
        // A smart faction storms a siege its armies lead once the estimate and the besiegers' morale
        // allow; the decision is taken here once sieges can be stormed.
    }
    // The ids are gathered first and removed in a second pass, so the list is not changed while
    // its nodes are being walked. With armies 31, 32 and 33 listed and 32 deleted, gone holds 32
    // and the list keeps 31 and 33 in order.
    std::vector<CId> gone;
    for (auto* node = m_armies.GetHead(); node; node = node->GetNext()) {
        if (!dynamic_cast<CUnit*>(FindById(node->GetValue()))) gone.push_back(node->GetValue());
    }
    for (const CId& id : gone) m_armies.Remove(id);
}

// Builds the army and its regiments, hands it to a holder and lists its id. The refusals come
// before any id is taken, so a failed call uses up no number from the counters.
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
    // Read once before the loop, so all regiments of the army start with the same morale. Without
    // a valid leader, regiments get neither an owner nor a morale here.
    const CFixedPoint morale = leader->IsValid() ? leader->GetLandMorale() : CFixedPoint();
    // The count is raised to at least one: 0 or -3 gives a single regiment, 5 gives five, each
    // with its own regiment id.
    for (int32_t i = 0; i < std::max(count, 1); ++i) {
        CSubUnit* regiment = new CSubUnit(type);
        regiment->SetId(CId(ID_TYPE_REGIMENT, static_cast<uint32_t>(context->TakeNextRegimentId())));
        regiment->SetName(type->GetDisplayName());
        if (leader->IsValid()) {
            regiment->SetOwner(leader);
            regiment->SetMorale(morale);
        }
        army->AddSubUnit(regiment);
    }
    if (province) {
        army->SetLocation(province);
    }
    // An army has one holder: the leader's demesne or the faction's unheld list. Being in both
    // would have it stepped and saved twice, since the world goes through the unheld lists along
    // with the characters' armies.
    if (leader->IsValid()) {
        leader->GetDemesne().AddUnit(army);
    } else {
        HoldUnheldArmy(army);
    }
    // The id is listed whoever holds the army, so HoldsProvince, CollectArmies and DailyUpdate see
    // led and leaderless armies alike.
    m_armies.AddTail(army->GetId());
    return army;
}

// A null army is ignored, and so is one already in the list, as the world would otherwise step and
// delete it twice.
void CRebelFaction::HoldUnheldArmy(CUnit* army) {
    if (army && !m_unheldArmies.Contains(army)) m_unheldArmies.AddTail(army);
}

namespace {

// The cast is unchecked, so it may only be given records of this class, as the presence tests in
// the table do.
const CRebelFaction& Self(const CPersistent& record) { return static_cast<const CRebelFaction&>(record); }

const CRecordRegistration REBEL_FACTION_RECORD({"rebel faction", &CRebelFaction::Table,
                                                &MakeRecordWithId<CRebelFaction>});

}  // namespace

// Each field struct pairs a reader with a writer, and the order of FIELDS is the order in the
// save. A new saved member needs an entry here to be both written and read.
SRecordTable CRebelFaction::Table() {
    struct STypeField {
        static void Read(CParser& p, CRebelFaction& r) {
            std::string key;
            if (!p.ReadString(key)) return;
            CRebelFaction& f = r;
            // The result is stored even when it is null, so an unknown key also clears a type the
            // faction had before.
            f.m_type = CRebelTypeDatabase::GetInstance()->FindType(key);
            if (f.m_type) return;
            Log("rebelfaction", __LINE__, LOGCAT_ERROR)
                << "Unknown rebel type '" << key << "' of rebel faction in " << p.GetFileName() << " : "
                << p.GetLineNumber() << std::endl;
        }
        static void Write(CWriter& w, int key, const CRebelFaction& r) {
            // The type is used without a check because the presence test in FIELDS skips this
            // field when there is none.
            w.WriteString(key, r.m_type->GetKey());
        }
    };
    struct SArmyField {
        static void Read(CParser& p, CRebelFaction& r) {
            CId id;
            // Only the id is stored, so the army itself need not exist yet while the faction is
            // being read. A repeated key appends another id.
            if (p.ReadId(id)) r.m_armies.AddTail(id);
        }
        static void Write(CWriter& w, int key, const CRebelFaction& r) {
            for (const CId& army : r.m_armies) w.WriteId(key, army);
        }
        static void Fill(CRebelFaction& r, const CId&) {
            // Two ids make the writer above produce two separate army blocks, 31 and then 32.
            r.m_armies.AddTail(CId(ID_TYPE_UNIT, 31));
            r.m_armies.AddTail(CId(ID_TYPE_UNIT, 32));
        }
    };
    struct SProvincesField {
        static void Read(CParser& p, CRebelFaction& r) { p.ReadIntList(r.m_provinces); }
        static void Write(CWriter& w, int key, const CRebelFaction& r) {
            std::vector<int> provinces;
            for (int32_t province : r.m_provinces) provinces.push_back(province);
            w.WriteIntList(key, provinces);
        }
        static void Fill(CRebelFaction& r, const CId&) {
            // Both numbers go into a single list, written in list order as 12 and then 7, without
            // sorting.
            r.m_provinces.AddTail(12);
            r.m_provinces.AddTail(7);
        }
    };
    static constexpr SRecordField FIELDS[] = {
        // The type by its key; an unknown key is logged and leaves no type.
        RecordCustom<STypeField>(TOKEN_TYPE, RECORD_FORM_VALUE,
                                 [](const CPersistent& r) { return Self(r).m_type != nullptr; }),
        // One id block an army.
        RecordCustom<SArmyField>(TOKEN_ARMY, RECORD_FORM_ANY),
        // The provinces as one list, not written when empty.
        RecordCustom<SProvincesField>(TOKEN_PROVINCES, RECORD_FORM_ANY,
                                      [](const CPersistent& r) { return !Self(r).m_provinces.IsEmpty(); }),
    };
    return RecordTable(FIELDS);
}

// The id holder writes first, so the id stands ahead of the type, armies and provinces.
void CRebelFaction::WriteFields(CWriter& writer) const {
    CIdHolder::WriteFields(writer);
    WriteRecordFields(writer, *this, Table());
}

void CRebelFaction::ReadField(CParser& parser, int keyId) {
    // The table gets the first chance at a key, and only keys it does not take reach the id
    // holder.
    if (ReadRecordField(parser, keyId, *this, RecordIndexOf<CRebelFaction>())) return;
    CIdHolder::ReadField(parser, keyId);
    // The id holder has just read m_id, and passing it back through SetId registers the faction
    // under that id.
    if (keyId == TOKEN_ID) SetId(m_id);
}
