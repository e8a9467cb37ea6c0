// CCharacter: the changes of a character's own record: traits, minor and job titles, money, honour,
// fertility and health, age, faction, regiments, and the tests that guard them.
#include <algorithm>
#include <cstdint>

#include "brennagardlib/core/luadefines.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/map/modifier.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/titles/minortitle.h"
#include "source/titles/titledatabase.h"
#include "source/titles/trait.h"
#include "source/world/worldcontext.h"

namespace {

// Removes the first occurrence of the value, keeping the order of the rest; false when absent.
template <class T>
bool RemoveFirst(std::vector<T*>& vector, const T* value) {
    // Elements are compared by address, so an equal but separate object is not found. Taking a
    // const pointer lets callers search with one while the vector itself holds mutable pointers.
    auto it = std::find(vector.begin(), vector.end(), value);
    if (it == vector.end()) return false;
    vector.erase(it);
    return true;
}

}  // namespace

// ---- Traits ----

bool CCharacter::HasTrait(const CTrait* trait) const {
    // A negative index turns into a huge unsigned number here, so the one comparison with the
    // table size below rejects it as well.
    const size_t index = static_cast<size_t>(trait->GetIndex());
    return trait->IsValid() && index < m_traitMembership.size() && m_traitMembership[index] != 0;
}

bool CCharacter::HasEducationTrait() const {
    return std::any_of(m_traits.begin(), m_traits.end(),
                       [](const CTrait* trait) { return trait->IsEducation(); });
}

// A pure test that changes nothing. AddTrait does not call it, so a caller that wants opposites, a
// second education or a second tactic refused has to ask here first.
bool CCharacter::CanGainTrait(const CTrait* trait) const {
    if (!trait->IsValid() || HasTrait(trait)) return false;
    // Education is granted only from adult age on, and only once.
    if (trait->IsEducation() && (HasEducationTrait() || m_age < GetAdultAge())) return false;
    // With no traits held there is nothing to be opposed to and no tactic to clash with, so the
    // scan can be skipped.
    if (m_traits.empty()) return true;
    bool holdsTactic = false;
    for (const CTrait* held : m_traits) {
        if (held == trait || held->IsOppositeOf(trait)) return false;
        if (held->GetCombatEvent() != CTrait::COMBAT_NONE) holdsTactic = true;
    }
    // At most one trait with a combat tactic.
    return !(holdsTactic && trait->GetCombatEvent() != CTrait::COMBAT_NONE);
}

namespace {

// The one counter a trait feeds: the first category that applies, in the order congenital,
// personality, lifestyle, health, education; -1 for none.
int32_t TraitCounterOf(const CTrait* trait, int32_t congenital, int32_t personality, int32_t lifestyle,
                       int32_t health, int32_t education) {
    // The order decides the counter: a trait that is both congenital and a health trait counts as
    // congenital only. AddTrait and RemoveTrait must both go through this function, or a counter
    // would be raised in one category and lowered in another.
    if (trait->IsCongenital()) return congenital;
    if (trait->IsPersonality()) return personality;
    if (trait->IsLifestyle()) return lifestyle;
    if (trait->IsHealth()) return health;
    if (trait->IsEducation()) return education;
    return -1;
}

}  // namespace

// Keeps four records in step: the sorted list, the membership table, the category counters and the
// tactic marks. An invalid character or trait, or an index outside the table, leaves all of them
// untouched.
void CCharacter::AddTrait(CTrait* trait, bool recalculate) {
    const size_t index = static_cast<size_t>(trait->GetIndex());
    if (!IsValid() || !trait->IsValid() || index >= m_traitMembership.size()) return;
    // A trait already held is not inserted or counted again, but the refresh at the end still
    // runs.
    if (!m_traitMembership[index]) {
        // After the last held trait (from the tail) of at least its priority: it follows its equals.
        auto position = m_traits.begin();
        // The list runs from high to low priority. Adding a 5 to 9, 5, 5, 2 steps past the 2,
        // stops at the last 5 and gives 9, 5, 5, new 5, 2. If no held trait reaches the new
        // priority, the position stays at the front.
        for (auto it = m_traits.end(); it != m_traits.begin(); --it) {
            if ((*(it - 1))->GetSortPriority() >= trait->GetSortPriority()) {
                position = it;
                break;
            }
        }
        m_traits.insert(position, trait);
        const int32_t counter =
            TraitCounterOf(trait, TRAIT_COUNTER_CONGENITAL, TRAIT_COUNTER_PERSONALITY,
                           TRAIT_COUNTER_LIFESTYLE, TRAIT_COUNTER_HEALTH, TRAIT_COUNTER_EDUCATION);
        if (counter >= 0) ++m_traitCounters[counter];
        m_modifiers.MarkTactic(trait);
    }
    m_traitMembership[index] = 1;
    AfterTraitChange(recalculate);
}

void CCharacter::RemoveTrait(CTrait* trait, bool recalculate) {
    const size_t index = static_cast<size_t>(trait->GetIndex());
    if (!IsValid() || index >= m_traitMembership.size()) return;
    m_traitMembership[index] = 0;
    // The counter goes down only when the trait really was in the list, so removing one that is
    // not held cannot push it below its true count.
    if (RemoveFirst(m_traits, static_cast<const CTrait*>(trait))) {
        const int32_t counter =
            TraitCounterOf(trait, TRAIT_COUNTER_CONGENITAL, TRAIT_COUNTER_PERSONALITY,
                           TRAIT_COUNTER_LIFESTYLE, TRAIT_COUNTER_HEALTH, TRAIT_COUNTER_EDUCATION);
        if (counter >= 0) --m_traitCounters[counter];
        // Adding passes on just the new trait, but removal hands over the whole remaining list,
        // because another held trait may still carry a tactic.
        m_modifiers.SetTactics(m_traits);
    }
    AfterTraitChange(recalculate);
}

// Sums everything afresh from the list instead of adding and subtracting single traits, so the
// totals cannot drift from what is held. The list must therefore be up to date before this is
// called.
void CCharacter::RecountTraitSummary() {
    std::fill(std::begin(m_traitWeightSums), std::end(m_traitWeightSums), 0);
    m_incapacitatingTraits = 0;
    for (const CTrait* trait : m_traits) {
        if (!trait) continue;
        m_traitWeightSums[TRAIT_WEIGHT_AMBITION] += trait->GetAIAmbition();
        m_traitWeightSums[TRAIT_WEIGHT_HONOR] += trait->GetAIHonor();
        m_traitWeightSums[TRAIT_WEIGHT_RATIONALITY] += trait->GetAIRationality();
        m_traitWeightSums[TRAIT_WEIGHT_INNOVATION] += trait->GetAIInnovative();
        if (trait->IsIncapacitating()) ++m_incapacitatingTraits;
    }
    m_aiData.MarkTraitSumsStale();
}

// The summary is always recounted at once; only the modifiers and the portrait can wait. When
// several traits change together, pass false for all but the last to avoid recalculating each
// time.
void CCharacter::AfterTraitChange(bool recalculate) {
    RecountTraitSummary();
    if (recalculate) {
        // Mended: the change is applied at once even when nothing else had marked the modifiers dirty.
        MarkModifiersDirty();
        RecalculateModifiers();
        RegeneratePortraitProperties();
    } else {
        MarkModifiersDirty();
        m_portraitRefreshPending = true;
    }
}

// The two flags pull in opposite directions: alsoWhenAway adds a reason to be incapable, namely a
// host other than the employer, while ignoreAge takes one away, being under age.
bool CCharacter::IsIncapable(bool alsoWhenAway, bool ignoreAge) const {
    if (!ignoreAge && m_age < GetAdultAge()) return true;
    if (!IsLiving()) return true;
    if (alsoWhenAway && m_host != m_employer) return true;
    return HoldsIncapacitatingTrait();
}

bool CCharacter::CanLead() const {
    if (!IsLiving() || m_host != m_employer || HoldsIncapacitatingTrait()) return false;
    // An id that no longer leads to a unit does not hold him back; both tests must succeed.
    if (m_unit.HasId() && m_unit.Get()) return false;
    // A character under age may lead only while he has a valid regent.
    if (m_age < GetAdultAge() && !GetRegent()->IsValid()) return false;
    // True both when he never commanded a combat and when the one he commanded no longer exists.
    return m_commandedCombat.expired();
}

// ---- Minor and job titles ----

void CCharacter::AddMinorTitle(CMinorTitle* title) {
    if (!title || !title->IsValid()) return;
    // Duplicates are not filtered here, and RemoveMinorTitle takes out one entry per call, so
    // callers check HasMinorTitle first where that matters.
    m_minorTitles.push_back(title);
    MarkModifiersDirty();
}

void CCharacter::RemoveMinorTitle(CMinorTitle* title, bool markDirty) {
    if (RemoveFirst(m_minorTitles, static_cast<const CMinorTitle*>(title)) && markDirty) MarkModifiersDirty();
}

bool CCharacter::HasMinorTitle(const CMinorTitle* title) const {
    return std::find(m_minorTitles.begin(), m_minorTitles.end(), title) != m_minorTitles.end();
}

bool CCharacter::HasRegentTitle() const {
    return std::any_of(m_minorTitles.begin(), m_minorTitles.end(),
                       [](const CMinorTitle* title) { return title->IsRegent(); });
}

namespace {

// The `allow` condition of a title for a character scope of the character (seeded 4455).
bool IsTitleAllowed(const CTitle* title, const CCharacter* character) {
    return title->IsAllowedFor(character);
}

}  // namespace

namespace {

// True when one of the minor titles is automatic.
bool HasAutoMinorTitle(const std::vector<CMinorTitle*>& titles) {
    for (const CMinorTitle* title : titles) {
        if (title && title->IsAuto()) return true;
    }
    return false;
}

}  // namespace

// Asks whether the database defines any automatic titles at all, whoever the character is;
// HoldsAutoMinorTitle asks about his own.
bool CCharacter::HasAutoMinorTitles() { return !GetTitleDatabase()->GetAutoMinorTitles().empty(); }

bool CCharacter::HoldsAutoMinorTitle() const { return HasAutoMinorTitle(m_minorTitles); }

// Works in two passes: first drop the automatic titles whose condition no longer holds, then add
// those that now apply. Titles that are not automatic are left alone. The result tells whether
// either pass did anything.
bool CCharacter::UpdateMinorTitles() {
    bool changed = false;
    for (size_t i = 0; i < m_minorTitles.size();) {
        if (m_minorTitles[i]->IsAuto() && !IsTitleAllowed(m_minorTitles[i], this)) {
            // Erasing moves the next title into slot i, so i must stay put. With A, B, C and B
            // removed at 1, C is now at 1 and would be skipped by an increment.
            m_minorTitles.erase(m_minorTitles.begin() + static_cast<std::ptrdiff_t>(i));
            MarkModifiersDirty();
            changed = true;
        } else {
            ++i;
        }
    }
    for (CMinorTitle* title : GetTitleDatabase()->GetAutoMinorTitles()) {
        if (!HasMinorTitle(title) && IsTitleAllowed(title, this)) {
            AddMinorTitle(title);
            changed = true;
        }
    }
    return changed;
}

bool CCharacter::CanBeGrantedTitle(const CTitle* title, const CCharacter* grantor, bool skipCondition) const {
    if (grantor == this || GetHostageAt()->IsValid()) return false;
    if (title->IsJobTitle()) {
        if (GetJobTitle()->IsValid()) return false;
        // A job can come only from his employer or his host.
        if (grantor != m_employer && grantor != m_host) return false;
    }
    if (title->IsMinorTitle()) {
        const CMinorTitle* minor = static_cast<const CMinorTitle*>(title);
        if (HasMinorTitle(minor)) return false;
        // A limit of zero or less means no limit, and without a host there is no court to count
        // in.
        if (minor->GetGrantLimit() > 0 && m_host) {
            int32_t holders = 0;
            for (const CCharacter* courtier : m_host->GetDemesne().GetCourtiers()) {
                if (courtier && courtier != this && courtier->HasMinorTitle(minor)) ++holders;
            }
            // With a limit of 2, one other holder at the court still leaves room, while two refuse
            // the grant.
            if (holders >= minor->GetGrantLimit()) return false;
        }
    }
    // skipCondition waives only the title's own condition; every test above still applies.
    return skipCondition || IsTitleAllowed(title, this);
}

// An unset pointer is answered with the null title, so callers can ask IsValid without a null
// check.
CJobTitle* CCharacter::GetJobTitle() const { return m_jobTitle ? m_jobTitle : GetNullJobTitle(); }

bool CCharacter::SetJobTitle(CJobTitle* title) {
    // A null or invalid title is refused rather than treated as a removal; clearing the office
    // goes through RemoveJobTitle.
    if (!title || !title->IsValid()) return false;
    m_jobTitle = title;
    if (m_host) {
        m_host->GetDemesne().AddCouncillor(this);
        m_host->MarkModifiersDirty();
    }
    MarkModifiersDirty();
    m_portraitRefreshPending = true;
    return true;
}

void CCharacter::RemoveJobTitle(bool markDirty) {
    // Must be read before the title is overwritten, since afterwards the answer would no longer
    // tell whether he held an office.
    const bool held = GetJobTitle()->IsValid();
    m_jobTitle = GetNullJobTitle();
    if (!held) return;
    // The office's action ends with it, and he leaves the province he acted in, so that its modifiers no
    // longer count an action nobody carries out.
    EndJobAction();
    SetBuildingAction(-1, 0, 0);
    // Mended: he leaves the council he joined, his host's, rather than his employer's.
    if (m_host) m_host->GetDemesne().RemoveCouncillor(this);
    // Passing false skips only the refresh marks; the office, its action and the council seat are
    // gone either way.
    if (markDirty) {
        MarkModifiersDirty();
        if (m_host) m_host->MarkModifiersDirty();
        m_portraitRefreshPending = true;
    }
}

// ---- Money, honour, fertility, health ----

void CCharacter::AddMoney(CFixedPoint amount, bool /*withSound*/) {
    // Income received is also tallied, while SpendMoney leaves the tally alone: gaining 30 and
    // then spending 20 raises the current income by 30, not 10.
    SetWealth(m_wealth + amount);
    m_currentIncome = m_currentIncome + amount;
}

void CCharacter::AddArquebuses(int32_t count) {
    // Added in 64 bits so that the sum cannot overflow before it is clamped: 2147483647 plus 5
    // stays at 2147483647.
    const int64_t total = static_cast<int64_t>(m_arquebuses) + count;
    m_arquebuses = static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

void CCharacter::SpendMoney(CFixedPoint amount, bool /*withSound*/) { SetWealth(m_wealth - amount); }

// Only the upper end is capped; honour has no lower bound here.
void CCharacter::SetHonor(CFixedPoint honor) { m_honor = std::min(honor, NDefines::NCharacter::MAX_HONOR); }

void CCharacter::AddHonor(CFixedPoint amount) { SetHonor(m_honor + amount); }

void CCharacter::SetFertility(CFixedPoint base) {
    m_fertility[0] = base;
    // Slot 0 keeps the base and slot 1 the base plus the modifier. The sum is stored with the
    // modifier total of this moment, so it does not follow later changes by itself.
    m_fertility[1] = base + m_modifiers.GetTotal().GetValue(MODIFIER_FERTILITY);
}

void CCharacter::SetHealth(CFixedPoint base) {
    m_health[0] = std::max(base, CFixedPoint());
    // Only the base has a floor. A negative modifier larger than the base still makes the
    // effective value negative.
    m_health[1] = m_health[0] + m_modifiers.GetTotal().GetValue(MODIFIER_HEALTH);
}

CFixedPoint CCharacter::GetReligionRelation(int32_t religion) const {
    switch (religion) {
        case 0:
            return m_modifiers.GetTotal().GetValue(MODIFIER_BUDDHIST_RELATION);
        case 1:
            return m_modifiers.GetTotal().GetValue(MODIFIER_SHINTO_RELATION);
        case 2:
            return m_modifiers.GetTotal().GetValue(MODIFIER_CHRISTIAN_RELATION);
        default:
            // An unknown religion number gets the default value rather than an error.
            return CFixedPoint();
    }
}

int32_t CCharacter::GetLeaderShock() const {
    // Whole-number division drops the fraction towards zero: a raw value of 2900 gives 2, and
    // -2900 gives -2. Fire and siege below work the same way.
    return m_modifiers.GetTotal().GetValue(MODIFIER_LEADER_SHOCK).GetRaw() / 1000;
}

int32_t CCharacter::GetLeaderFire() const {
    return m_modifiers.GetTotal().GetValue(MODIFIER_LEADER_FIRE).GetRaw() / 1000;
}

int32_t CCharacter::GetLeaderSiege() const {
    return m_modifiers.GetTotal().GetValue(MODIFIER_LEADER_SIEGE).GetRaw() / 1000;
}

// A group out of range reads as 0, which cannot be told apart from a stored 0; SetTechnologyFocus
// reports the same case with false.
int32_t CCharacter::GetTechnologyFocus(int32_t group) const {
    return group >= 0 && group < GetTechnologyFocusCount() ? m_technologyFocus[static_cast<size_t>(group)]
                                                           : 0;
}

bool CCharacter::SetTechnologyFocus(int32_t group, int32_t technology) {
    if (group < 0 || group >= GetTechnologyFocusCount()) return false;
    m_technologyFocus[static_cast<size_t>(group)] = technology;
    return true;
}

void CCharacter::SetPlayable(bool playable) {
    if (playable == m_playable) return;
    m_playable = playable;
    // Told only on a real change, and after the flag is set, so that the new value is what can be
    // read from the character.
    if (m_filedBy) m_filedBy->NoteHolderChange(this);
}

void CCharacter::SetFaction(int32_t faction) {
    // Setting the same faction again must not cost a modifier recalculation.
    if (faction == m_faction) return;
    m_faction = faction;
    MarkModifiersDirty();
}

// ---- Age ----

void CCharacter::UpdateAge() { UpdateAge(GetWorldDate()); }

void CCharacter::UpdateAge(CDate today) {
    const int32_t age = AgeOn(today);
    // Asked of everyone every day, and changed once a year: stored only then, so that the record's line
    // stays shared in the other cores' caches.
    if (m_age != age) m_age = age;
}

int32_t CCharacter::AgeOn(CDate today) const {
    // For the dead the count stops at the death date, so asking ten years later still gives the
    // age at death.
    const CDate reference = IsLivingOn(today) ? today : m_deathDate;
    return YearsFromBirth(reference.GetRaw(), reference.GetRaw() / CDate::HOURS_PER_DAY,
                          m_birthDate.GetRaw());
}

// ---- Regiments ----

void CCharacter::RemoveOwnedRegiment(CSubUnit* regiment) {
    // The regiment is only taken off the list, not destroyed, and one that is not on the list is
    // silently ignored.
    RemoveFirst(m_ownedRegiments, static_cast<const CSubUnit*>(regiment));
}
