// CTitleDatabase: the one database that owns the landed, job and minor titles, finds them by key and
// index, reads their files and saves the landed titles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/namedregistry.h"
#include "brennagardlib/script/persistent.h"
#include "source/characters/characterstypes.h"
#include "source/titles/titlestypes.h"

class CCharacterAction;

// Owns every title of the three kinds, each kind in index order with its shared null title at index 0,
// and a name table per kind (511 buckets for the job and minor titles, 8191 for the landed titles, which a
// map of thousands of provinces counts in thousands, so that a look-up compares about one key): a lookup by
// key finds the title entered last under that key; a failed lookup answers the null title of the kind. The
// game state saves it under "title": one block per landed title with a valid holder, keyed by the title's
// key.
class CTitleDatabase : public CPersistent {
public:
    static constexpr uint32_t BUCKET_COUNT = 511;

    CTitleDatabase();
    // Deletes every title it made (not the shared null landed and job titles).
    ~CTitleDatabase() override;
    CTitleDatabase(const CTitleDatabase&) = delete;
    CTitleDatabase& operator=(const CTitleDatabase&) = delete;

    // Writes every valid landed title that has a valid holder, in index order, as its key and its block.
    void WriteFields(CWriter& writer) const override;
    // The key names a landed title; a valid one reads its block. Any other key's value is skipped whole
    // (logged with file and line).
    void ReadField(CParser& parser, int keyId) override;
    // A block read alone is linked at once (LinkAfterRead); while a whole save is read (IsWorldBeingRead)
    // the world's link pass links it.
    void PostRead() override;
    // The links of a read save block, every step in index order: the holders (with the previous holders
    // and the nominations), then the lieges, then each holder's clan, and the emperor clans' relation
    // tables and factions. Ids that name no character are logged with the file and their line.
    void LinkAfterRead(const std::string& fileName);
    // A refused read: every title forgets what its block named, unlinked.
    void ForgetReadLinks();

    // ---- Files ----

    // "landed_titles.txt": the landed titles nested in their de jure lieges, with the tier from the key.
    // Replaces the landed titles read before. Logs one Setup line per title.
    void ReadLandedTitles(CParser& parser);
    // "job_titles.txt": replaces the job titles; the last one with `viceroy` is the viceroy title.
    void ReadJobTitles(CParser& parser);
    // "minor_titles.txt": replaces the minor titles with a new null minor title; the last one with
    // `regent` is the regent title.
    void ReadMinorTitles(CParser& parser);

    // ---- Landed titles ----

    // A new landed title with the key, the tier and the next index, entered under its key; a template
    // gives it its data (CLandedTitle::CopyFrom).
    CLandedTitle* CreateLandedTitle(const std::string& key, int32_t tier,
                                    const CLandedTitle* source = nullptr);
    // A generated title keyed by the template's key and the suffix, with the template's tier and data.
    CLandedTitle* CreateLandedTitleFrom(const CLandedTitle& source, const std::string& suffix);
    // Deletes every generated title; the others keep their indexes.
    void DropGeneratedTitles();
    // The title entered last under the key, else the null landed title.
    CLandedTitle* GetLandedTitle(const std::string& key) const;
    // The title at the index, else the null landed title.
    CLandedTitle* GetLandedTitleByIndex(int32_t index) const;
    // The landed titles in index order, the null landed title first.
    const std::vector<CLandedTitle*>& GetLandedTitles() const { return m_landed; }
    // When a game starts: every valid landed title in index order takes its historical laws.
    void ApplyHistoricalLaws();
    // When a new game starts: the dead holders of titles die, and every vacant landless title and county
    // (with the unheld lieges above it) gets a new man of a free dynasty of its province's culture.
    void FillVacantTitles(CCharacterManager& characters);
    // Every valid landed title back to the state of a new game.
    void ResetLandedTitles();
    // Every landed title with a valid holder, in index order, under the title its holder serves.
    void RecomputeDeFactoLieges();
    // Deletes every landed title but the null one.
    void Clear();

    // ---- Religious factions ----

    // The emperor clans siding with the faction (0 to 2), those whose holder shares the faction first;
    // an empty list for any other number.
    const std::vector<CLandedTitle*>& GetFactionMembers(int32_t faction) const;
    // Adds the clan to the members of its faction: at the front when its holder's own faction is the
    // clan's, else at the back. Nothing for a clan of no faction or one already a member.
    void JoinFaction(CLandedTitle* clan);
    // Removes the clan from the members of every faction.
    void LeaveFactions(const CLandedTitle* clan);
    // Inserts the clan into the members of the faction (0 to 2): at the front with atFront, else at the
    // back (the religion command appends). Nothing for another number.
    void AddFactionMember(CLandedTitle* clan, int32_t faction, bool atFront);
    // Removes the first occurrence of the clan from the members of each faction, keeping the others'
    // order; then the clan sides with no faction (3), whether it was a member or not.
    void RemoveFactionMember(CLandedTitle* clan);
    // The faction's head: the holder of its first member; the null character for an empty list or a
    // number out of 0 to 2.
    CCharacter* GetFactionHead(int32_t faction) const;
    // The head's relation to the faction; 0 where GetFactionHead gives the null character.
    CFixedPoint GetFactionHeadRelation(int32_t faction) const;
    // The daily choice of the heads: in each faction the member whose holder has the largest relation
    // above 0 (the earliest on ties) swaps places with the first; the old first holder loses the head
    // mark (3) and the new one takes the faction's.
    void UpdateFactionHeads();

    // ---- Job and minor titles ----

    CJobTitle* GetJobTitle(const std::string& key) const;
    CMinorTitle* GetMinorTitle(const std::string& key) const;
    // The first job action of the name among the actions of the job titles, the titles in database order
    // and each one's actions in file order; the null character action when none has the name.
    const CCharacterAction* FindJobAction(const std::string& name) const;
    const std::vector<CJobTitle*>& GetJobTitles() const { return m_job; }
    const std::vector<CMinorTitle*>& GetMinorTitles() const { return m_minor; }
    // The valid minor titles read with `auto`, in the order of GetMinorTitles: every character asks
    // each of them every day whether he gains it.
    const std::vector<CMinorTitle*>& GetAutoMinorTitles() const { return m_autoMinor; }
    // The last job title read with `viceroy`, else the null job title.
    CJobTitle* GetViceroyTitle() const;
    // The last minor title read with `regent`, else the null minor title.
    CMinorTitle* GetRegentTitle() const;
    // The null minor title of the last minor-title reading.
    CMinorTitle* GetNullMinorTitle() const { return m_nullMinor; }

private:
    // Enters the title in the landed list and name table.
    void EnterLandedTitle(CLandedTitle* title);
    // Puts the title in its name slot: the empty one its tag's hash leads to, or the one of a title of the
    // same tag, which it replaces.
    void PlaceLandedName(CLandedTitle* title);
    // Empties the landed name table.
    void ClearLandedNames();
    // One Setup line per title of a list: prefix, index, tag and display name.
    template <class T>
    static void LogTitles(const char* prefix, const std::vector<T*>& titles);

    std::vector<CLandedTitle*> m_landed;
    static constexpr int32_t FACTION_COUNT = 3;
    std::vector<CLandedTitle*> m_factionMembers[FACTION_COUNT];
    // The landed titles by tag: one slot per tag, holding the title entered last under it, found from the
    // tag's hash by open addressing (a power of two of slots, at most half used). A save names thousands of
    // titles by tag: a slot holds the hash, so that a lookup reads one slot of a compact table and the title
    // it finds, where a chained table read a bucket, an entry and each title of the chain.
    struct SLandedName {
        uint32_t m_hash;
        CLandedTitle* m_title;  // null: an empty slot
    };
    std::vector<SLandedName> m_landedNames;
    size_t m_landedNamesUsed = 0;
    std::vector<CJobTitle*> m_job;
    CHashTable<CJobTitle> m_jobNames;
    std::vector<CMinorTitle*> m_minor;
    CHashTable<CMinorTitle> m_minorNames;
    std::vector<CMinorTitle*> m_autoMinor;
    CMinorTitle* m_nullMinor;
    CMinorTitle* m_regent;
    CJobTitle* m_viceroy;
    int32_t m_nextLandedIndex = 1;
};

// The title database, created on first use.
CTitleDatabase* GetTitleDatabase();
// Deletes the title database; the next GetTitleDatabase makes an empty one.
void DestroyTitleDatabase();
// The null minor title of the database.
CMinorTitle* GetNullMinorTitle();
