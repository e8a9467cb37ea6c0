// CAIRebuildTables: what a pass of AI record rebuilds on one day looks up alike, listed once for the pass
// instead of once per rebuild.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "brennagardlib/core/pointerslots.h"

class CCharacter;
class CLandedTitle;

// Each rebuild would otherwise walk every province of the map (for the provinces worth conquering) and
// every landed title (for the lines of succession the character stands in): the tables list both once,
// by owner and by candidate, so that a rebuild visits only the provinces of the owners it weighs and the
// titles it is a candidate for. Nothing a rebuild writes changes what the tables hold, so a pass of
// rebuilds that reads them finds what each rebuild's own walk would find.
class CAIRebuildTables {
public:
    // A land province held by a valid owner, with the values the conquest score reads.
    struct SOwnedLand {
        int32_t m_province;
        int32_t m_fortLevel;
        int64_t m_taxRaw;
    };

    // Runs a step for each index of [0, count), in any order and on any threads; a step writes only what
    // belongs to its index.
    using IndexRunner = std::function<void(size_t count, const std::function<void(size_t)>& step)>;

    // Lists the world as it stands: the land provinces of the world's table by owner, the landed titles of
    // the title database by candidate. `rulers` is ListIndependentRulers of the living list. With a
    // runner, the provinces are looked at through it (each read apart into a slot of its own, then chained
    // in table order).
    explicit CAIRebuildTables(std::vector<CCharacter*> rulers, const IndexRunner& runner = nullptr);

    const std::vector<CCharacter*>& GetRulers() const { return m_rulers; }

    // Calls visit(const SOwnedLand&) for each land province whose owner is the character, in the order of
    // the province table.
    template <typename Visit>
    void ForEachOwnedLand(const CCharacter* owner, Visit visit) const {
        for (int32_t at = m_landOwners.Find(owner); at >= 0; at = m_landNext[static_cast<size_t>(at)])
            visit(m_land[static_cast<size_t>(at)]);
    }
    // Calls visit(CLandedTitle*) for each valid landed title that lists the character among its candidates
    // behind the first, once per title, in the order of the title database; none whose first candidate he
    // is.
    template <typename Visit>
    void ForEachTitleAsCandidate(const CCharacter* candidate, Visit visit) const {
        for (int32_t at = m_candidates.Find(candidate); at >= 0; at = m_titleNext[static_cast<size_t>(at)])
            visit(m_titles[static_cast<size_t>(at)]);
    }

private:
    // Each key's entries as a chain through a list of next positions, first to last in the order they
    // were added; the keys found in a table of slots (CPointerSlots).
    class CChains {
    public:
        // Room for up to `keys` distinct keys; before it, no key has an entry.
        void Reserve(size_t keys);
        // The key's first entry, -1 when it has none.
        int32_t Find(const void* key) const {
            const size_t slot = m_keys.Find(key);
            return slot < m_keys.GetSlotCount() ? m_first[slot] : -1;
        }
        // Appends the entry at `position` to the key's chain (`next` holds the chains' links); the key is
        // not null.
        void Append(const void* key, int32_t position, std::vector<int32_t>& next);

    private:
        CPointerSlots m_keys;
        // By slot, the key's first and last entries.
        std::vector<int32_t> m_first;
        std::vector<int32_t> m_last;
    };

    std::vector<CCharacter*> m_rulers;
    std::vector<SOwnedLand> m_land;
    std::vector<int32_t> m_landNext;
    CChains m_landOwners;
    std::vector<CLandedTitle*> m_titles;
    std::vector<int32_t> m_titleNext;
    CChains m_candidates;
};
