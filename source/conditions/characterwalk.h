// CCharacterWalk: the sets of characters that the script's iterators walk (a court, a lord's vassals,
// children, siblings, a dynasty, every character, the neighbours), taken as a snapshot and visited with
// the iterators' filters.
#pragma once

#include <cstdint>
#include <vector>

class CCharacter;

// The sets a walk can take, all of one character (the owner of the set).
enum class EWalkSet : uint8_t {
    COURT,                  // the courtier list of his own demesne, in list order
    EMPLOYER_COURT,         // the courtier list of his employer's demesne, in list order
    DIRECT_VASSALS,         // the vassal list of his demesne, in order
    CHILDREN,               // his child list, in order
    SIBLINGS,               // his father's children, then his mother's not yet listed, never himself
    DYNASTY_MEMBERS,        // his dynasty's living member list, then its dead list
    ALL_CHARACTERS,         // the world's living characters, then the dead ones (he is not asked)
    LIVING_CHARACTERS,      // the world's living characters (he is not asked)
    NEIGHBORS,              // the rulers bordering his lands (his demesne's neighbour array)
    INDEPENDENT_NEIGHBORS,  // the holders of the clans bordering his clan (his demesne's array)
    PLOT_BACKERS,           // the backers of his ambition, in order
    BACKED_PLOT_OWNERS,     // the owners of the plots he backs, in the order he joined them
};

// One walk over a set. The candidates are copied when the walk is made, so that what a visit changes
// (a courtier who leaves, a child born, a death) neither skips nor repeats a candidate of this walk. The
// filters are tested when a candidate is visited, so that a candidate killed by an earlier visit is seen
// as dead. The null character (or null) as the owner gives an empty set.
class CCharacterWalk {
public:
    CCharacterWalk(EWalkSet set, const CCharacter* owner);

    // Passes over this character (null: nobody); several iterators skip PREV's or ROOT's character.
    CCharacterWalk& Skip(const CCharacter* character) {
        m_skip = character;
        return *this;
    }
    // Lets through only characters that pass the life filter (PassesLifeFilter).
    CCharacterWalk& OnlyLiving() {
        m_onlyLiving = true;
        return *this;
    }

    // The life filter of the iterators: alive today, or never died (the death date lies in year 1 or
    // earlier).
    static bool PassesLifeFilter(const CCharacter& character);

    // True when the candidate passes the walk's skip and life filter.
    bool Passes(const CCharacter* candidate) const;
    // Every candidate of the snapshot, unfiltered, in order.
    const std::vector<CCharacter*>& GetCandidates() const { return m_candidates; }

    // Visits the candidates that pass the filters, in order, until the visitor answers true; answers
    // whether one did.
    template <class Visitor>
    bool FindFirst(Visitor&& visit) const {
        for (CCharacter* candidate : m_candidates) {
            if (Passes(candidate) && visit(candidate)) return true;
        }
        return false;
    }
    // Visits every candidate that passes the filters, in order.
    template <class Visitor>
    void ForEach(Visitor&& visit) const {
        for (CCharacter* candidate : m_candidates) {
            if (Passes(candidate)) visit(candidate);
        }
    }

private:
    std::vector<CCharacter*> m_candidates;
    const CCharacter* m_skip = nullptr;
    bool m_onlyLiving = false;
};
