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

    // Takes the province table again and brings the lists and patches up to date with it: they are made
    // again only when something that they, or the neighbour scans of a covered owner (CoversOwner), read
    // changed since they were made; else they stay, with their generation. Owners, titles, clans and
    // lieges change on a few days a year, and the lists were made again every day.
    void Refresh(const IndexRunner& runner = nullptr);
    // The number of the lists' content, unique in the process: lists of the same generation were made
    // from the same world, as far as the scans of a covered owner read it.
    uint64_t GetGeneration() const { return m_generation; }
    // Whether the generation covers everything that CDemesne::UpdateNeighbours reads for the owner of
    // the province ids (the demesne's title provinces): he owns the province they name first (the slots
    // then hold his titles' provinces and his lieges), in a cache of every owner's clan.
    bool CoversOwner(const CCharacter* owner, const int32_t* firstId, const int32_t* lastId) const;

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

    // The neighbours that CDemesne::UpdateNeighbours' scan along the clan's land finds for the owner of
    // the province ids (the demesne's title provinces), when the day's patches give them; else null (the
    // scan is made). That scan follows the land of the owner's clan from province to bordering province
    // and from a member's province to all of his: it covers the patch of land of one clan leader that the
    // owner's provinces lie in, and finds the owners of other clans' provinces bordering it, the same
    // for every member whose land lies in that patch. A patch of more than `maxSize` provinces gives null
    // (the scan stops that deep and may cover less of it), and so does every patch on a day when some
    // owner's titles do not name exactly the provinces he owns (the scan follows the titles).
    const std::vector<CCharacter*>* FindPatchNeighbours(const CCharacter* owner, const int32_t* firstId,
                                                        const int32_t* lastId, int32_t maxSize) const;

private:
    // Lists the clans of the characters with provinces (all the owners' clans when null), and makes
    // their lists.
    void Build(const std::vector<CCharacter*>* characters, const IndexRunner& runner);
    // Makes the patches from the slots (see FindPatchNeighbours).
    void BuildPatches();

    // The clans in the order of their addresses (for a binary search alone), and each clan's list.
    std::vector<const CLandedTitle*> m_clans;
    std::vector<std::vector<CCharacter*>> m_lists;
    std::vector<SSlot> m_slots;
    // The patch of each slot (-1: no owner), each patch's province count and its neighbours in the order
    // of their ids; made when m_patchesMade.
    std::vector<int32_t> m_patchOfSlot;
    std::vector<int32_t> m_patchSizes;
    std::vector<std::vector<CCharacter*>> m_patchNeighbours;
    bool m_patchesMade = false;
    // Built with every owner's clan.
    bool m_everyOwner = false;
    // What the lists, the patches and the covered owners' scans were made from: a record per run of
    // m_ownerRun slots (each slot's province, owner, clan, clan leader and adjacencies, and at the first
    // province an owner's titles name, those provinces and his chain of lieges), then the owners whose
    // first named province is not theirs, with theirs, then each clan's holder. The runs' records are
    // compared run by run (a record taken in runs of another length counts as changed), the rest whole.
    std::vector<std::vector<uintptr_t>> m_runRecords;
    size_t m_ownerRun = 0;
    std::vector<uintptr_t> m_otherRecords;
    uint64_t m_generation = 0;
};
