// The sets of characters the script's iterators walk, and their filters.
#include "source/conditions/characterwalk.h"

#include <algorithm>

#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/characters/demesne.h"
#include "source/characters/objective.h"
#include "source/titles/dynasty.h"
#include "source/world/worldlists.h"

namespace {

// A template because the sources are lists of different types that need only be iterable. It
// copies the pointers in list order; the characters themselves stay where they are.
template <class List>
void Append(std::vector<CCharacter*>& out, const List& list) {
    for (CCharacter* character : list) out.push_back(character);
}

// A null-terminated array of the demesne.
void AppendTerminated(std::vector<CCharacter*>& out, CCharacter* const* array) {
    // Stops at the first null entry, and takes a null array as an empty one.
    for (; array && *array; ++array) out.push_back(*array);
}

// The living go in before the dead. Without a character manager the set stays empty.
void AppendWorld(std::vector<CCharacter*>& out, bool withDead) {
    const CCharacterManager* manager = GetWorldCharacterManager();
    if (!manager) return;
    // Room for both lists is taken at once, so that adding the dead does not move the living
    // again.
    out.reserve(manager->GetLivingCharacters().size() + (withDead ? manager->GetDeadCharacters().size() : 0));
    Append(out, manager->GetLivingCharacters());
    if (withDead) Append(out, manager->GetDeadCharacters());
}

}  // namespace

CCharacterWalk::CCharacterWalk(EWalkSet set, const CCharacter* owner) {
    // Handled before the owner is looked at, since these two sets need none: a null owner still
    // gets them.
    if (set == EWalkSet::ALL_CHARACTERS || set == EWalkSet::LIVING_CHARACTERS) {
        AppendWorld(m_candidates, set == EWalkSet::ALL_CHARACTERS);
        return;
    }
    if (!owner || !owner->IsValid()) return;
    switch (set) {
        case EWalkSet::COURT:
            Append(m_candidates, owner->GetDemesne().GetCourtiers());
            break;
        case EWalkSet::EMPLOYER_COURT:
            Append(m_candidates, owner->GetEmployerDemesne().GetCourtiers());
            break;
        case EWalkSet::DIRECT_VASSALS:
            m_candidates = owner->GetDemesne().GetVassals();
            break;
        case EWalkSet::CHILDREN:
            Append(m_candidates, owner->GetChildren());
            break;
        case EWalkSet::SIBLINGS:
            m_candidates = owner->GetSiblings();
            break;
        case EWalkSet::DYNASTY_MEMBERS: {
            const CDynasty* dynasty = owner->GetDynasty();
            // A character without a dynasty has an empty set; he is not added himself.
            if (!dynasty) break;
            Append(m_candidates, dynasty->GetLivingList());
            Append(m_candidates, dynasty->GetDeadList());
            break;
        }
        case EWalkSet::NEIGHBORS:
            AppendTerminated(m_candidates, owner->GetDemesne().GetNeighbours());
            break;
        case EWalkSet::INDEPENDENT_NEIGHBORS:
            AppendTerminated(m_candidates, owner->GetDemesne().GetBorderingClanHolders());
            break;
        case EWalkSet::PLOT_BACKERS:
            // Without an ambition there are no backers, and the set stays empty.
            if (const CObjective* plot = owner->GetAmbition()) m_candidates = plot->GetBackers();
            break;
        case EWalkSet::BACKED_PLOT_OWNERS:
            // Owners are not checked for repeats: one who owned two of the backed plots would be
            // visited twice.
            for (const CObjective* plot : owner->GetBackedPlots()) m_candidates.push_back(plot->GetOwner());
            break;
        // Already answered by the early return above; named here so that the switch covers every
        // set.
        case EWalkSet::ALL_CHARACTERS:
        case EWalkSet::LIVING_CHARACTERS:
            break;
    }
}

bool CCharacterWalk::PassesLifeFilter(const CCharacter& character) { return character.IsLiving(); }

// Null candidates are dropped whatever the filters are, so a visitor called through FindFirst or
// ForEach need not test for null.
bool CCharacterWalk::Passes(const CCharacter* candidate) const {
    if (!candidate || candidate == m_skip) return false;
    // The life filter is asked now and not when the snapshot was taken, which is what lets it
    // notice deaths during the walk.
    return !m_onlyLiving || PassesLifeFilter(*candidate);
}
