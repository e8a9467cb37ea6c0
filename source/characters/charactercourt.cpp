// CCharacter: service and court: employer and host with the court lists, prison, hostage stays, the
// choice of a new court, and where a character is; CCharacterCourt's list of owed hostages.
#include "source/characters/charactercourt.h"

#include <algorithm>

#include "brennagardlib/core/luadefines.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/map/culture.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/military/diplomaticrelation.h"
#include "source/military/unit.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldcontext.h"

void CCharacter::SetEmployer(CCharacter* employer) {
    // The households of both employers may count him differently now.
    for (CCharacter* court : {m_employer, employer}) {
        if (court) court->m_demesne.NoteCourtChange();
    }
    m_employer = employer;
    if (employer && employer->IsValid()) SetClan(employer->FindClan());
}

void CCharacter::SetHost(CCharacter* host) {
    CCharacter* old = m_host;
    if (host == old) return;
    // The households of both hosts and of his employer may count him differently now.
    for (CCharacter* court : {old, host, m_employer}) {
        if (court) court->m_demesne.NoteCourtChange();
    }
    const bool living = IsLiving();
    if (old && old->IsValid()) old->m_demesne.RemoveCourtier(this);
    if (host && host->IsValid() && host != this && living) host->m_demesne.AddCourtier(this);
    CCharacter* employer = m_employer;
    if (employer && employer != this && old == employer && host != employer && living)
        employer->m_demesne.AddAbroad(this);
    if (employer && host == employer) employer->m_demesne.RemoveAbroad(this);
    // An office holder sits in his host's council: he moves with his host, as a load seats him.
    if (HasJobTitle()) {
        if (old && old->IsValid()) old->m_demesne.RemoveCouncillor(this);
        if (host && host->IsValid() && living) {
            host->m_demesne.AddCouncillor(this);
            host->MarkModifiersDirty();
        }
        if (old && old->IsValid()) old->MarkModifiersDirty();
    }
    m_host = host;
}

CDemesne& CCharacter::GetEmployerDemesne() const {
    CCharacter* employer = m_employer ? m_employer : const_cast<CCharacter*>(this);
    return employer->m_demesne;
}

void CCharacter::LeaveHostCourt() {
    if (m_host) m_host->m_demesne.RemoveCourtier(this);
}

void CCharacter::ReleaseFromPrison() {
    m_prisoner = false;
    SetHost(m_employer);
}

void CCharacter::Imprison(CCharacter* jailer) {
    m_prisoner = true;
    if (jailer && jailer->IsValid() && m_host != jailer) SetHost(jailer);
    AbortPlotOnImprisonment();
}

bool CCharacter::IsHostage() const { return GetHostageAt()->IsValid(); }

void CCharacterCourt::SetInHostageList(CCharacter* receiver, bool on) {
    const auto it = std::find(m_hostageList.begin(), m_hostageList.end(), receiver);
    if (on && it == m_hostageList.end()) m_hostageList.push_back(receiver);
    if (!on && it != m_hostageList.end()) m_hostageList.erase(it);
}

void CCharacter::SetHostage(CLandedTitle* clan) {
    if (!clan) clan = GetNullLandedTitle();
    if (IsHostage() && GetHostageAt() != clan) ReturnHostage();
    if (HasJobTitle()) RemoveJobTitle(true);
    CLandedTitle* own = GetClan();
    m_hostageAt = clan;
    CDate end = GetWorldDate();
    end.AddMonths(NDefines::NDiplomacy::HOSTAGE_MONTHS);
    own->GetOrCreateRelationWith(clan)->SetHostage(this, end, clan);
    // A clan without a holder has no court to keep him: he stays at his own employer's until it has one
    // (never with the null character as his host, which a load would take for himself).
    CCharacter* keeper = clan->GetHolder();
    SetHost(keeper && keeper->IsValid() ? keeper : m_employer);
}

void CCharacter::ReturnHostage() {
    CLandedTitle* holder = GetHostageAt();
    if (!holder->IsValid()) return;
    CLandedTitle* own = FindClan();
    CDiplomaticRelation* relation = own->GetRelationWith(holder);
    if (relation->IsReal()) {
        relation->SetHostage(GetNullCharacter(), CDate(), holder);
    } else {
        relation = holder->GetRelationWith(own);
        // Found only from the holder's side: the stay was recorded, if at all, as the hostage the
        // holder keeps; that slot is cleared when it names him, and no other record changes.
        if (relation->IsReal() && relation->GetHostage(holder) == this)
            relation->SetHostage(GetNullCharacter(), CDate(), holder);
    }
    // The stay is over whether or not a relation records it: he goes back to his employer's court. (A
    // relation between the two clans that holds nothing is not saved, so a loaded game may lack one the
    // unbroken game has; where he lives must not hang on it.)
    SetHost(m_employer);
    m_hostageAt = GetNullLandedTitle();
}

CCharacter* CCharacter::ChooseCourtToJoin(const CCharacter* excluded) const {
    const CCharacterManager* manager = GetWorldCharacterManager();
    if (!manager) return GetNullCharacter();
    const bool excludes = excluded && excluded->IsValid();
    const bool adult = m_age >= GetAdultAge();
    const CCharacter* employer = m_employer ? m_employer : this;
    const CCharacter* father = GetFather() ? GetFather() : GetNullCharacter();
    const CCharacter* mother = GetMother() ? GetMother() : GetNullCharacter();
    const CCharacter* spouseEmployer = IsMarried() ? GetCurrentSpouse()->GetEmployer() : nullptr;
    const CCharacter* provinceOwner = nullptr;
    const CMap* map = CMap::GetCurrent();
    if (m_province != 0 && map && m_province > 0 && m_province < map->GetProvinceCount())
        provinceOwner = map->GetProvince(m_province)->GetOwner();
    const CTitleRelations* employerClanTable = employer->GetClan()->GetRelationTable();

    CCharacter* best = GetNullCharacter();
    int64_t bestScore = -10000;
    for (CCharacter* candidate : manager->GetLivingCharacters()) {
        if (!candidate->IsPlayable() || candidate == m_host || (excludes && candidate == excluded)) continue;
        const uint32_t sum = GetId().GetId() + candidate->GetId().GetId() + static_cast<uint32_t>(m_age);
        int64_t score = sum % 100;
        if (adult) {
            if (employer->IsRebel() != candidate->IsRebel() ||
                employerClanTable->IsEnemy(candidate->GetClan())) {
                score -= 100;
            }
        }
        if (employer != m_host && candidate == employer) score += 1000;
        if (father->IsValid() && candidate == father->GetEmployer()) score += 705;
        if (mother->IsValid() && candidate == mother->GetEmployer()) score += 699;
        if (spouseEmployer && candidate == spouseEmployer) score += 506;
        if (provinceOwner && candidate == provinceOwner) score += 106;
        const CCulture* culture = candidate->GetCulture();
        if (culture->GetGroup() == m_culture->GetGroup()) {
            score += 101;
            if (culture == m_culture) score += 100;
        }
        for (const CCharacter* child : m_family.GetChildren()) {
            if (child->GetEmployer() == candidate && child->IsLiving())
                score += static_cast<int64_t>(child->GetId().GetId() % 99) + 500;
        }
        if (score > bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    return best;
}

CUnit* CCharacter::GetUnit() const {
    if (IsValid()) {
        CUnit* unit = dynamic_cast<CUnit*>(const_cast<CObjectRef&>(m_unit).Resolve());
        if (unit) return unit;
    }
    return CUnit::GetPlaceholderUnit();
}

namespace {

// The province of the current map's table with the id; null without a map or for an id the table lacks.
CProvince* FindMapProvince(int32_t id) {
    const CMap* map = CMap::GetCurrent();
    return map && id >= 0 && id < map->GetProvinceCount() ? map->GetProvince(id) : nullptr;
}

}  // namespace

CProvince* CCharacter::GetLocation() const {
    // A building action is the only character action so far; the others bring their own locations.
    if (m_buildingActionKind >= 0) {
        if (CProvince* location = FindMapProvince(m_actionProvinceId)) return location;
    }
    if (m_unit.HasId()) {
        CUnit* unit = dynamic_cast<CUnit*>(const_cast<CObjectRef&>(m_unit).Resolve());
        if (unit && unit->GetLocation()) return unit->GetLocation();
    }
    for (const CCharacter* court : {m_host, m_employer}) {
        if (court && court->HoldsTitles() && court->m_demesne.GetFirstProvince())
            return court->m_demesne.GetFirstProvince();
    }
    return FindMapProvince(0);
}

int32_t CCharacter::GetUnseatedLocationId() {
    const CProvince* location = FindMapProvince(0);
    return location ? location->GetId() : -1;
}

int32_t CCharacter::GetLocationId(int32_t unseatedLocationId) const {
    // GetLocation's court step: the demesne's list holds no null, so a list that is not empty has a
    // first province, whose id the demesne keeps.
    // The host first, then the employer (asked again only when he is another).
    const auto seated = [](const CCharacter* court) {
        return court && court->m_demesne.HasTitles() && court->m_demesne.GetProvinceCount() > 0;
    };
    if (m_buildingActionKind < 0 && !m_unit.HasId()) {
        if (seated(m_host)) return m_host->m_demesne.GetFirstProvinceValue();
        if (m_employer != m_host && seated(m_employer)) return m_employer->m_demesne.GetFirstProvinceValue();
        // Neither court is seated: GetLocation's last step, given (pass 3's forecast asks this of everyone
        // every day, and a third of the generated world's characters serve a court without a seat).
        return unseatedLocationId;
    }
    const CProvince* location = GetLocation();
    return location ? location->GetId() : -1;
}
