// CDemesne: the part of a character that holds his realm: armies, held titles, court, provinces, vassals,
// neighbours and the lines of succession of his titles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/core/objectref.h"
#include "brennagardlib/script/persistent.h"
#include "source/characters/characterstypes.h"
#include "source/map/maptypes.h"
#include "source/military/militarytypes.h"
#include "source/titles/titlestypes.h"

struct SRecordTable;

// A run of province ids in an array, for a range-for.
struct SProvinceIdRange {
    const int32_t* first;
    const int32_t* last;
    const int32_t* begin() const { return first; }
    const int32_t* end() const { return last; }
    size_t size() const { return static_cast<size_t>(last - first); }
};

// Every character carries one demesne, constructed and destroyed with him, and saved in his record under
// "demesne". It keeps his units, the landed titles he holds and held (highest rank first; the first held
// title is the primary title), his court, the provinces of his titles with the seat first, the vassals of
// his realm and three arrays of neighbours. None of these lists owns its entries.
class CDemesne : public CPersistent {
public:
    // An empty demesne of the owner; the neighbour arrays are the shared empty array.
    explicit CDemesne(CCharacter* owner);
    ~CDemesne() override;
    CDemesne(const CDemesne&) = delete;
    CDemesne& operator=(const CDemesne&) = delete;

    // The fields of the record in their written order: war_exhaustion, courtier, abroad, army (units
    // saved with their owner), capital, old_holding, titles_dirty.
    static SRecordTable Table();
    template <int WHICH>
    static struct SRecordField NeighbourField();
    void WriteFields(CWriter& writer) const override;
    // The keys above; courtiers and abroad wait as ids until ResolveReferences; other keys are ignored.
    void ReadField(CParser& parser, int keyId) override;

    // The owning character.
    CCharacter* GetOwner() const { return m_owner; }

    // ---- Units ----

    // Takes the unit from its former owner's armies, appends it unless it is here and hands it to the
    // owner.
    void AddUnit(CUnit* unit);
    // Takes the unit out of the armies (nothing when absent).
    void RemoveUnit(CUnit* unit);
    // The armies, in order of adding.
    const CList<CUnit*>& GetUnits() const { return m_army; }

    // ---- Titles ----

    // Inserts the title by rank (unless it is held already), then rebuilds the provinces.
    void AddTitle(CLandedTitle* title);
    // Takes the title out of the held titles, then rebuilds the provinces.
    void RemoveTitle(CLandedTitle* title);
    // The held titles, highest rank first.
    const CList<CLandedTitle*>& GetTitles() const { return m_titles; }
    // The province ids other than 0 that the held titles name, in the order of GetTitles.
    SProvinceIdRange GetTitleProvinceIds() const {
        return {m_titleProvinceIds.get(), m_titleProvinceIds.get() + m_titleProvinceIdCount};
    }
    // True when a title is held: the count kept by every change of the list, so that the daily walks ask
    // it of every character without walking the list's nodes.
    bool HasTitles() const { return m_titleCount > 0; }
    // The first held title; when none is held the first old holding; else the null landed title. Kept at
    // each change of either list: every daily pass asks it of every character, and the lists' nodes lie
    // apart on the heap.
    CLandedTitle* GetPrimaryTitle() const { return m_primaryTitle ? m_primaryTitle : GetNullLandedTitle(); }
    // True when the primary title is a valid title of the emperor tier (kept with it).
    bool IsPrimaryTitleEmperorTier() const { return m_primaryEmperorTier; }
    // Titles held before, highest rank first; AddOldHolding adds a title once.
    void AddOldHolding(CLandedTitle* title);
    const CList<CLandedTitle*>& GetOldHoldings() const { return m_oldHoldings; }
    // The first old holding, else the null landed title.
    CLandedTitle* GetFirstOldHolding() const;
    // True when the title is among the held titles.
    bool HoldsTitle(const CLandedTitle* title) const;
    // A title's rank: tier * 1000 + dignity.
    static int32_t GetRankValue(const CLandedTitle* title);
    // Inserts the title behind the last title whose rank is at least its own (at the head when none):
    // descending rank, equal ranks in order of adding.
    static void InsertTitleByRank(CList<CLandedTitle*>& list, CLandedTitle* title);
    // Sum over the held titles of the tier plus the tiers of the title's de facto vassal titles.
    int32_t GetTitleWeight() const;
    // The old holdings become the held titles' list and the held titles are emptied (nothing when no
    // title is held).
    void MoveTitlesToOldHoldings();

    // ---- Provinces and seat ----

    // Appends the province unless it is there already (for tools and tests that place provinces).
    void AddProvince(CProvince* province);
    // Takes the province out.
    void RemoveProvince(CProvince* province);
    // The provinces of the owner's own titles, the seat first.
    const std::vector<CProvince*>& GetProvinces() const { return m_provinces; }
    int32_t GetProvinceCount() const { return static_cast<int32_t>(m_provinces.size()); }
    // The seat province, else null.
    CProvince* GetFirstProvince() const { return m_provinces.empty() ? nullptr : m_provinces.front(); }
    // The seat province's id, 0 when there is none (kept at each change of the provinces).
    int32_t GetFirstProvinceValue() const { return m_seatProvinceId; }
    // The number of ports of the demesne's provinces: none are counted yet, so 0 for every demesne.
    int32_t GetPortCount() const { return 0; }
    // With titles: the county title of the seat province (the null landed title without provinces);
    // without: the first old holding with a province; else the null landed title.
    CLandedTitle* GetSeatTitle() const;
    // The provinces of the realm: the owner's own, plus with `withVassals` those of every realm vassal.
    // Each vassal counts once, also when he stands twice in the vassal lists.
    int32_t CountProvinces(bool withVassals) const;
    // The provinces of the held titles (of the old holdings when none is held), the seat first and the
    // others in title order. Ids the world's province table lacks are skipped.
    void RebuildProvinces();
    // Puts the province of the title first (also when it was not in the vector).
    void MoveProvinceToFront(const CLandedTitle* title);
    // The capital read from a save becomes the seat; then the capital is forgotten.
    void ApplyCapital();
    CLandedTitle* GetCapital() const { return m_capital; }
    // Appends the provinces (then recursively those of each direct vassal) to the list.
    void CollectProvincesRecursive(CList<CProvince*>& list) const;
    // Appends the held titles (then recursively those of each direct vassal) to the list.
    void CollectTitlesRecursive(CList<CLandedTitle*>& list) const;

    // ---- Court (each add appends only a character not yet in the list) ----

    // Characters living at this court.
    void AddCourtier(CCharacter* character);
    void RemoveCourtier(CCharacter* character);
    const CList<CCharacter*>& GetCourtiers() const { return m_courtiers; }
    // The same courtiers in the same order, in one block: a walk over many courts (the AI's marriage
    // search) reads them without waiting for each list node in turn, and can ask for the records of the
    // courtiers a few places ahead. Kept equal to the list after every change of it.
    const std::vector<CCharacter*>& GetCourtierArray() const { return m_courtierArray; }
    // How many times the court list, or the employer or host of a character this court employs or hosts,
    // changed: a count of the household (CountHousehold) holds while this stays the same.
    uint32_t GetCourtChanges() const { return m_courtChanges; }
    void NoteCourtChange() { ++m_courtChanges; }
    // Asks the processor for the lines of the titles' and the court's lists and of the court's count of
    // changes, which a monthly step of pass 3 reads (the household, the revolt roll's test of titles).
    // Always inlined, as the character record's prefetch helpers.
    [[gnu::always_inline]] void PrefetchForMonthlyStep() const {
        __builtin_prefetch(&m_titles);
        __builtin_prefetch(&m_courtiers);
        __builtin_prefetch(&m_courtChanges);
    }
    // Characters of this court staying elsewhere.
    void AddAbroad(CCharacter* character);
    void RemoveAbroad(CCharacter* character);
    const CList<CCharacter*>& GetAbroad() const { return m_abroad; }
    // Characters holding a job title at this court.
    void AddCouncillor(CCharacter* character);
    void RemoveCouncillor(CCharacter* character);
    void ClearCouncillors() { m_councillors.Clear(); }
    const CList<CCharacter*>& GetCouncillors() const { return m_councillors; }
    // The first councillor holding the job title, else the null character.
    CCharacter* FindCourtierWithJobTitle(const CJobTitle* jobTitle) const;
    // The courtier and abroad ids of a save become the characters of the manager's world; ids that name
    // none are logged with file and line and dropped.
    void ResolveReferences(const CCharacterManager& characters);
    // The neighbour arrays from the ids read (part of ResolveReferences); ids of no character are logged
    // and dropped.
    void ResolveNeighbours(const CCharacterManager& characters);
    // Gives the three neighbour arrays room for `capacity` entries (terminator included), emptied when
    // they grow.
    void ReserveNeighbourArrays(int32_t capacity);

    // ---- War exhaustion ----

    CFixedPoint GetWarExhaustion() const { return m_warExhaustion; }
    // Adds the value; the result is never below 0.
    void AddWarExhaustion(CFixedPoint value);

    // ---- Vassals ----

    // Appends a direct vassal unless he is there already (for tools and tests).
    void AddVassal(CCharacter* vassal);
    // The direct vassals as of the last RebuildVassals.
    const std::vector<CCharacter*>& GetVassals() const { return m_vassals; }
    // Every vassal of the realm at any depth, breadth first, as of the last RebuildAllVassals.
    const std::vector<CCharacter*>& GetRealmVassals() const { return m_realmVassals; }
    // The holders of the held titles' de facto, then de jure vassal titles whose liege is the owner.
    void RebuildVassals();
    // The realm vassals from the direct vassals and their own (not rebuilt) direct vassals.
    void RebuildAllVassals();
    // Once the game has started and realm rebuilding is on: the direct and realm vassals of the whole
    // realm anew, then the owner's clan. `beforeStart` rebuilds all the same (the link pass of a loaded
    // world, which gives it the realms a started game has).
    void RebuildRealmVassals(bool beforeStart = false);
    // Appends the holders of the held titles' de facto vassal titles whose liege is the owner, once each;
    // characters living at the owner's court only with includeCourtResidents.
    void CollectDirectVassals(bool includeCourtResidents, CList<CCharacter*>& list) const;

    // ---- Neighbours (computed by UpdateNeighbours in the first parallel pass) ----

    // Recomputes the three arrays; a demesne without provinces keeps its last ones. Writes nothing but
    // this demesne's arrays. The bordering clan holders are copied from `borderingClans` when it lists
    // the owner's clan (the day's lists, CDayContext::GetBorderingClans), else scanned. Never inlined:
    // pass A calls it for the tenth of everyone with provinces, and inlined in the step it made every
    // step save and restore the registers and the stack it needs.
    [[gnu::noinline]] void UpdateNeighbours(const CBorderingClanCache* borderingClans = nullptr);
    // The arrays as the day's pass left them go into the save and come back with it: the first passes of
    // the next day read them before that day's pass recomputes them, and a demesne that lost its
    // provinces keeps them.
    // Characters of other clans bordering the owner's land or the land of his clan connected to it.
    bool IsNeighbour(const CCharacter* character) const;
    // Holders of the clans bordering the owner's clan.
    bool IsBorderingClanHolder(const CCharacter* character) const;
    bool BordersClan(const CLandedTitle* clan) const;
    // Clan leaders of whoever borders the owner's land or the land of his vassals.
    bool IsRealmNeighbourLeader(const CCharacter* character) const;
    // The holders of the clans bordering the clan's land, as UpdateNeighbours lists them (none for an
    // invalid clan), from the positions of the provinces whose owner's clan it is (ListClanProvinces);
    // written into `holders` (emptied first). See CBorderingClanCache.
    static void CollectBorderingClanHolders(const CLandedTitle* clan, const std::vector<int32_t>& provinces,
                                            std::vector<CCharacter*>& holders);
    // The positions in the world's province table of the provinces whose owner's clan is the clan, in
    // ascending order, into `provinces` (emptied first).
    static void ListClanProvinces(const CLandedTitle* clan, std::vector<int32_t>& provinces);
    // The arrays, null-terminated.
    CCharacter* const* GetNeighbours() const { return m_neighbours; }
    CCharacter* const* GetBorderingClanHolders() const { return m_borderingClanHolders; }
    CCharacter* const* GetRealmNeighbourLeaders() const { return m_realmNeighbourLeaders; }

    // ---- Succession ----

    // Set when the lines of succession must be rebuilt at the next daily realm update.
    bool AreTitlesDirty() const { return m_titlesDirty; }
    void SetTitlesDirty() { m_titlesDirty = true; }
    // After a save is read and linked: the titles' changed mark is the one the save gave (linking the
    // titles to their holders marks them changed).
    void ApplyReadMarks() { m_titlesDirty = m_titlesDirtyRead; }
    // After a save is read and linked, before the realms are rebuilt: the titles take the order the save
    // gave them. Linking lists them in the title table's order, while the game lists titles of one rank in
    // the order gained, which realms, successions and seats follow.
    void ApplyReadTitleOrder();
    // True when the titles stand in the order linking a save gives them (the "title_order" key is
    // written only otherwise).
    bool HasLinkedTitleOrder() const;
    // Up to three candidates per held title by its succession law, then the liege, vassal and courtier
    // fallbacks; the cached heir of the owner. Runs on the main thread once the game has started, or with
    // `beforeStart` (the link pass of a loaded world).
    void UpdateTitles(bool beforeStart = false);
    // A courtier's claim in thousandths: -1000 when he serves elsewhere, 0 for a woman, else age, title
    // weight, honour and wealth.
    int32_t ScoreCourtier(const CCharacter* character) const;

    // ---- Lifecycle ----

    // The heir's demesne takes the dead owner's units (unless keepUnits) and courtiers.
    void InheritFrom(CDemesne& other, bool keepUnits);
    // Empties the armies, court lists and provinces, clears the war exhaustion and the neighbour arrays;
    // titles, old holdings, vassals and the capital stay.
    void Clear();
    // Clear, and the held titles and old holdings too (a character reset).
    void ClearAll();

    // The size of a demesne beyond which it grows unwieldy (the define MAX_DEMESNE_SIZE).
    static int32_t GetDemesneLimit();

private:
    // Makes the courtier array again from the list's nodes that are not marked removed.
    void SyncCourtierArray();
    // CountProvinces(true) with a visited set: the walk for a realm whose vassal lists name one twice.
    int32_t CountProvincesVisited() const;
    // The collections of UpdateNeighbours (demesneneighbours.cpp).
    class CVisitedProvinces;
    struct SNeighbourScan;
    void CollectNeighbours(SNeighbourScan& scan, const CDemesne& demesne, bool useClanLeader,
                           bool followClan) const;
    static void CollectBorderingClanHolders(SNeighbourScan& scan, const CLandedTitle* clan,
                                            const std::vector<int32_t>& provinces);
    // The steps of UpdateTitles (demesnesuccession.cpp).
    struct SSuccessionWork;
    void CollectDescendants(SSuccessionWork& work, CCharacter* character, int32_t depth) const;
    void CollectFromAncestors(SSuccessionWork& work, CCharacter* father) const;
    void UpdateTitleCandidates(CLandedTitle* title, CLandedTitle* primary, CDate today);
    void UpdateCachedHeir();
    // Takes the live count of the held titles and the primary title after a change of either list.
    void CountTitles();
    // Takes the seat's id after a change of the provinces.
    void NoteSeat();
    // Releases a unit from its former owner's armies.
    static void TakeFromOwner(CUnit* unit);
    // Logs a title reference of the save block (the key or index read) that names no landed title.
    void LogUnknownTitle(const CParser& parser, const char* what, const std::string& value) const;

    // What the daily passes read of nearly every demesne comes first (see the owner's record).
    bool m_titlesDirty = false;
    // Whether m_primaryTitle is a valid emperor-tier title (CountTitles).
    bool m_primaryEmperorTier = false;
    // The live entries of m_titles (CountTitles after each change of the list).
    int32_t m_titleCount = 0;
    // The id of m_provinces' first, 0 when there is none (NoteSeat after each change of the list).
    int32_t m_seatProvinceId = 0;
    CCharacter* m_owner;
    // The first live held title, else the first old holding, else null (CountTitles).
    CLandedTitle* m_primaryTitle = nullptr;
    // Next to the count: a place's walk asks a court whether it holds titles, then for its seat.
    std::vector<CProvince*> m_provinces;
    // On the next line, filling it: what the daily realm strength of every character reads (his titles'
    // provinces, his armies and his vassals).
    // The province ids other than 0 of the held titles, in held-title order, and their count
    // (CountTitles): the daily strength sums and neighbour scans read them without a walk over the title
    // list's nodes and the titles.
    std::unique_ptr<int32_t[]> m_titleProvinceIds;
    int32_t m_titleProvinceIdCount = 0;
    CList<CUnit*> m_army;
    std::vector<CCharacter*> m_vassals;
    CList<CLandedTitle*> m_titles;
    CList<CLandedTitle*> m_oldHoldings;
    CList<CCharacter*> m_courtiers;
    std::vector<CCharacter*> m_courtierArray;
    uint32_t m_courtChanges = 0;
    std::vector<SReadId> m_pendingCourtiers;
    // The neighbour arrays read from a save (in the order of m_neighbours, m_borderingClanHolders,
    // m_realmNeighbourLeaders), waiting as ids for ResolveReferences.
    std::vector<SReadId> m_pendingNeighbours[3];
    CList<CCharacter*> m_abroad;
    std::vector<SReadId> m_pendingAbroad;
    CList<CCharacter*> m_councillors;
    CFixedPoint m_warExhaustion;
    // The titles' changed mark of the save being read.
    bool m_titlesDirtyRead = false;
    // The titles' order of the save being read (indexes of the landed titles).
    std::vector<int> m_readTitleOrder;
    std::vector<CCharacter*> m_realmVassals;
    CLandedTitle* m_capital = nullptr;
    CCharacter** m_neighbours;
    CCharacter** m_borderingClanHolders;
    CCharacter** m_realmNeighbourLeaders;
    // The entries the neighbour arrays have room for; 0 while they are the shared empty array.
    int32_t m_neighbourCapacity = 0;
    int32_t m_neighbourCount = 0;
    int32_t m_borderingClanHolderCount = 0;
    int32_t m_realmNeighbourLeaderCount = 0;
    // The generation of the bordering clans' lists that the arrays were made from (CBorderingClanCache::
    // GetGeneration), when those lists cover everything the scans read; 0 when the arrays were made or
    // written otherwise.
    uint64_t m_neighbourGeneration = 0;
};
