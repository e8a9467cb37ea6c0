// CSiegeDefenderSide: the defenders of a besieged province, the choice of the garrison commander and the
// side's save block.
#include "source/military/siegedefenderside.h"

#include <algorithm>
#include <ostream>

#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/map/province.h"
#include "source/military/combat.h"
#include "source/military/unit.h"
#include "source/titles/jobtitle.h"
#include "source/titles/titledatabase.h"

namespace {

bool IsAvailable(const CCharacter* character) {
    return character && character->IsValid() && character->CanLeadArmy();
}

const CSiegeDefenderSide& Self(const CPersistent& record) {
    return static_cast<const CSiegeDefenderSide&>(record);
}

const CRecordRegistration SIEGE_DEFENDER_RECORD({"siege defender side", &CSiegeDefenderSide::Table,
                                                 []() -> std::unique_ptr<CPersistent> {
                                                     return std::make_unique<CSiegeDefenderSide>(
                                                         nullptr, std::weak_ptr<CCombat>());
                                                 }});

}  // namespace

CSiegeDefenderSide::CSiegeDefenderSide(CCombat* combat, std::weak_ptr<CCombat> holder)
    : CCombatSide(combat, std::move(holder), false) {}

CSiegeDefenderSide::~CSiegeDefenderSide() = default;

// ---- Save block ----

SRecordTable CSiegeDefenderSide::Table() {
    typedef CSiegeDefenderSide T;
    struct SLeaderField {
        static void Read(CParser& p, CSiegeDefenderSide& r) {
            CId id;
            if (p.ReadId(id)) r.m_savedCommander = id;
        }
        // The linked commander; before the link after a load, the id read.
        static void Write(CWriter& w, int key, const CSiegeDefenderSide& r) {
            w.WriteId(key, r.m_commander ? r.m_commander->GetId() : r.m_savedCommander);
        }
        static void Fill(CSiegeDefenderSide& r, const CId& reference) { r.m_savedCommander = reference; }
    };
    static constexpr SRecordField FIELDS[] = {
        // The commander by id, linked after the load (one that names no living character then is passed
        // over and the commander chosen anew).
        RecordCustom<SLeaderField>(TOKEN_LEADER, RECORD_FORM_BLOCK,
                                   [](const CPersistent& r) {
                                       const T& side = Self(r);
                                       return side.m_commander ? side.m_commander->IsValid()
                                                               : !side.m_savedCommander.IsNull();
                                   }),
    };
    return RecordTable(FIELDS);
}

void CSiegeDefenderSide::WriteFields(CWriter& writer) const {
    CCombatSide::WriteFields(writer);
    WriteRecordFields(writer, *this, Table());
}

void CSiegeDefenderSide::ReadField(CParser& parser, int keyId) {
    if (!ReadRecordField(parser, keyId, *this, RecordIndexOf<CSiegeDefenderSide>()))
        CCombatSide::ReadField(parser, keyId);
}

// ---- Armies ----

void CSiegeDefenderSide::ReleaseAll() {
    for (CUnit* unit : m_units) unit->ClearSiege();
}

CCharacter* CSiegeDefenderSide::GetCommander() const {
    return m_commander ? m_commander : GetNullCharacter();
}

namespace {

// The character's clan leader; a character outside any clan (a rebel) stands for himself.
const CCharacter* LeaderOf(const CCharacter* character) {
    const CCharacter* leader = character->GetClanLeader();
    return leader->IsValid() ? leader : character;
}

}  // namespace

bool CSiegeDefenderSide::IsHostileToHolder(const CUnit* unit) const {
    const CProvince* location = m_combat ? m_combat->GetLocation() : nullptr;
    if (!unit || !location) return false;
    return LeaderOf(location->GetOwner())->IsHostileTo(LeaderOf(unit->GetOwner()));
}

// ---- Commander ----

void CSiegeDefenderSide::SetCommander(CCharacter* commander) {
    if (commander && !commander->IsValid()) commander = nullptr;
    if (commander == m_commander) {
        if (m_commander) m_commander->SetCommandedCombat(m_holder);
        return;
    }
    ReleaseCommander();
    m_commander = commander;
    if (m_commander) m_commander->SetCommandedCombat(m_holder);
}

void CSiegeDefenderSide::ReleaseCommander() {
    if (!m_commander) return;
    // Only his link to this siege: he may have been given another command since.
    if (m_commander->GetCommandedCombat().get() == m_combat) m_commander->ClearCommandedCombat();
    m_commander = nullptr;
}

void CSiegeDefenderSide::SelectCommander() {
    const CProvince* location = m_combat ? m_combat->GetLocation() : nullptr;
    CCharacter* owner = location ? location->GetOwner() : nullptr;
    // The current commander counts as available for his own command: he is still the same man.
    CCharacter* current = m_commander;
    if (current) ReleaseCommander();
    CCharacter* chosen = nullptr;
    if (owner && owner->IsValid()) {
        const CDemesne& demesne = owner->GetDemesne();
        if (demesne.GetFirstProvince() == location && IsAvailable(owner)) chosen = owner;
        if (!chosen) {
            for (const CJobTitle* job : GetTitleDatabase()->GetJobTitles()) {
                if (!job || !job->IsMarshal()) continue;
                CCharacter* marshal = demesne.FindCourtierWithJobTitle(job);
                if (IsAvailable(marshal)) {
                    chosen = marshal;
                    break;
                }
            }
        }
        if (!chosen) {
            int32_t best = -1;
            for (CCharacter* courtier : demesne.GetCourtiers()) {
                if (!IsAvailable(courtier)) continue;
                const int32_t martial = GetCommanderMartial(courtier);
                if (martial > best) {
                    best = martial;
                    chosen = courtier;
                }
            }
        }
    }
    // Without anyone available the commander stays, unless he died: a dead man commands nobody.
    if (!chosen && current && current->IsLiving()) chosen = current;
    SetCommander(chosen);
}
