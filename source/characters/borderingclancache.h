// CBorderingClanCache: the holders of the clans bordering each clan, listed once a day for the first
// parallel pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class CAdjacency;
class CCharacter;
class CLandedTitle;

// The list of bordering clan holders depends on the clan alone, and nothing in the first parallel pass
// changes a province's owner or a character's clan: the daily update builds one for the pass and sets it
// in the day context, and CDemesne::UpdateNeighbours copies the list of the owner's clan from it instead
// of scanning every province once per landed character (a clan it lacks is scanned, with the same
// result). Built and destroyed on the main thread, outside the passes; the tasks only read it.
class CBorderingClanCache {
public:
    // Runs a step for each index of [0, count), in any order and on any threads; a step writes only what
    // belongs to its index.
    using IndexRunner = std::function<void(size_t count, const std::function<void(size_t)>& step)>;

    // The lists of the clans of the provinces' owners, from the province table alone: the daily update
    // builds them before the pass that reads them, with no walk over the characters. Each clan's list is
    // made through the runner when one is given (the daily update shares them out among threads), else
    // one after another.
    explicit CBorderingClanCache(const IndexRunner& runner = nullptr);
    // The lists of the clans of the characters with provinces alone.
    explicit CBorderingClanCache(const std::vector<CCharacter*>& characters,
                                 const IndexRunner& runner = nullptr);
    ~CBorderingClanCache();
    CBorderingClanCache(const CBorderingClanCache&) = delete;
    CBorderingClanCache& operator=(const CBorderingClanCache&) = delete;

    // The clan's list. A clan that owns no province borders no one: a cache of every owner's clan
    // answers an empty list for it; one of some characters' clans answers null for a clan it lacks.
    const std::vector<CCharacter*>* Find(const CLandedTitle* clan) const;

    // What the neighbour scans read of a province slot.
    struct SSlot {
        // The county title's holder; null for an empty slot or a holder that is not valid.
        CCharacter* owner;
        // His clan leader (the null character without a clan); null with no owner.
        CCharacter* clanLeader;
        // The province template's adjacency records (null and 0 for an empty slot or one without
        // template).
        const CAdjacency* adjacencies;
        int32_t adjacencyCount;
    };
    // The slots by province id, taken in the same walk as the clans: the neighbour scans of every landed
    // character walk their provinces' adjacencies and read each neighbour's owner, over a clan's whole
    // land and several times a day; through the province, its template, its county title and its holder
    // each read was a chain of cache misses.
    const std::vector<SSlot>& GetSlots() const { return m_slots; }

private:
    // Lists the clans of the characters with provinces (all the owners' clans when null), and makes
    // their lists.
    void Build(const std::vector<CCharacter*>* characters, const IndexRunner& runner);

    // The clans in the order of their addresses (for a binary search alone), and each clan's list.
    std::vector<const CLandedTitle*> m_clans;
    std::vector<std::vector<CCharacter*>> m_lists;
    std::vector<SSlot> m_slots;
    // Built with every owner's clan.
    bool m_everyOwner = false;
};
