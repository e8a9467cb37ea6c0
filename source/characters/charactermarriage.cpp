// CCharacter: spouses, betrothals and the marriage with its test.
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/session/chronicle.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/military/diplomaticrelation.h"
#include "source/titles/landedtitle.h"

namespace {

// The weight of a spouse in the choice of who moves: 500 for a man, plus 1000 per tier of his primary
// title when he holds titles.
int64_t MarriageWeight(const CCharacter* character) {
    int64_t weight = character->IsFemale() ? 0 : 500;
    if (character->HoldsTitles()) weight += 1000 * character->GetDemesne().GetPrimaryTitle()->GetTier();
    return weight;
}

}  // namespace

void CCharacter::AddSpouse(CCharacter* spouse) {
    if (!m_spouses.Contains(spouse)) m_spouses.AddTail(spouse);
    RefreshLastSpouse();
}

void CCharacter::RemoveSpouse(CCharacter* spouse) {
    m_spouses.Remove(spouse);
    RefreshLastSpouse();
}

void CCharacter::RefreshLastSpouse() {
    m_lastSpouse = nullptr;
    for (auto* node = m_spouses.GetTail(); node; node = node->GetPrevious()) {
        if (!node->IsRemoved()) {
            // An entry of the null character is kept as none: GetCurrentSpouse then asks the entry only
            // whether he lives, without the call of IsValid through the first line of his record.
            CCharacter* value = node->GetValue();
            if (IsValidCharacter(value)) m_lastSpouse = value;
            return;
        }
    }
}

CCharacter* CCharacter::GetCurrentSpouse() const {
    // The last entry answers when he lives; with no other entry there is no one else to ask. Only then is
    // the list walked (from its tail, the last entry again included).
    if (m_lastSpouse && m_lastSpouse->IsLiving()) return m_lastSpouse;
    if (m_spouses.GetCount() <= 1) return GetNullCharacter();
    for (auto* node = m_spouses.GetTail(); node; node = node->GetPrevious()) {
        if (!node->IsRemoved() && IsLivingCharacter(node->GetValue())) return node->GetValue();
    }
    return GetNullCharacter();
}

bool CCharacter::IsMarried() const { return GetCurrentSpouse()->IsValid(); }

int32_t CCharacter::CountLivingSpouses() const {
    int32_t count = 0;
    for (const CCharacter* spouse : m_spouses) count += IsLivingCharacter(spouse) ? 1 : 0;
    return count + (IsLivingCharacter(GetBetrothed()) ? 1 : 0);
}

void CCharacter::SetBetrothal(CCharacter* other) {
    m_family.SetBetrothed(other);
    other->m_family.SetBetrothed(this);
}

void CCharacter::BreakBetrothal() {
    if (!GetBetrothed()->IsValid()) return;
    GetBetrothed()->m_family.SetBetrothed(GetNullCharacter());
    m_family.SetBetrothed(GetNullCharacter());
}

bool CCharacter::CanBetroth(const CCharacter* other) const {
    return !IsLivingCharacter(GetBetrothed()) && !IsLivingCharacter(other->GetBetrothed());
}

bool CCharacter::CanMarry(const CCharacter* other) const {
    if (!IsValid() || !other || !other->IsValid()) return false;
    if (!IsLiving() || !other->IsLiving()) return false;
    if (m_female == other->m_female) return false;
    const int32_t kinship = GetKinship(other);
    if (kinship <= KINSHIP_MATERNAL_GRANDMOTHER ||
        (kinship >= KINSHIP_GRANDSON_THROUGH_FATHER && kinship <= KINSHIP_GRANDDAUGHTER_THROUGH_MOTHER))
        return false;
    if (m_prisoner || other->m_prisoner) return false;

    const int32_t adultAge = GetAdultAge();
    const bool adult = m_age >= adultAge;
    const bool otherAdult = other->m_age >= adultAge;
    const int32_t most = NDefines::NCharacter::MAX_NUMBER_OF_MARRIAGES;
    int32_t limit = m_female || !otherAdult ? 1 : most;
    if (IsLivingCharacter(GetBetrothed())) limit = 1;
    const int32_t otherLimit =
        other->m_female || !adult || IsLivingCharacter(other->GetBetrothed()) ? 1 : most;
    if (CountLivingSpouses() >= limit || other->CountLivingSpouses() >= otherLimit) return false;
    if (!(adult && otherAdult) && !CanBetroth(other)) return false;

    const bool atHisCourt = other->m_employer == this && other->m_host == this;
    const bool atFathersCourt =
        GetFather()->IsValid() && other->m_employer == GetFather() && other->m_host == GetFather();
    const bool landedFather = other->GetFather()->IsValid() && other->GetFather()->HoldsTitles();
    if (!atHisCourt && !atFathersCourt && !other->HoldsTitles() && !landedFather) return false;
    return !GetRelationWith(other)->HasWar();
}

CCharacter* ChooseMarriageMover(CCharacter* character, CCharacter* other) {
    if (character->GetEmployer() == other->GetEmployer()) return nullptr;
    return MarriageWeight(character) < MarriageWeight(other) ? character : other;
}

bool IsMarriageMoveConfined(CCharacter* character, CCharacter* other) {
    const CCharacter* mover = ChooseMarriageMover(character, other);
    if (!mover) return true;
    const CDemesne& demesne = mover->GetDemesne();
    // The move takes his minor titles: a regent title is read by the forecast of the ward he serves.
    return !mover->HoldsTitles() && demesne.GetCourtiers().IsEmpty() && demesne.GetAbroad().IsEmpty() &&
           demesne.GetVassals().empty() && !mover->HasRegentTitle();
}

void CCharacter::Marry(CCharacter* other) {
    CountInChronicle(CChronicle::MARRIAGES);
    if (GetBetrothed()->IsValid() && GetBetrothed() == other) {
        m_family.SetBetrothed(GetNullCharacter());
        other->m_family.SetBetrothed(GetNullCharacter());
    }
    AddSpouse(other);
    other->AddSpouse(this);
    // The lighter spouse joins the other's employer, received by the other spouse, with his money and
    // without his family: spouses who serve different employers would part on the next day.
    CCharacter* mover = ChooseMarriageMover(this, other);
    CCharacterManager* manager = GetWorldCharacterManager();
    if (mover && manager) {
        CCharacter* stayer = mover == this ? other : this;
        manager->MoveToCourt(mover, stayer->GetEmployer(), stayer, CourtMoveOptions());
    }
    MarkModifiersDirty();
    other->MarkModifiersDirty();
}
