// CGameState: the world of a running game (characters, provinces, wars, players, date, victory race) and
// its save record. The global instance, the game-wide counters and the save game files: gamestatefiles.h.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/color.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/core/objectref.h"
#include "brennagardlib/core/persistentlist.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/persistent.h"
#include "brennagardlib/session/chronicle.h"
#include "source/application/applicationtypes.h"
#include "source/application/gamestatefiles.h"
#include "source/application/playerinfo.h"
#include "source/characters/charactermanager.h"
#include "source/characters/characterstypes.h"
#include "source/interactions/agent.h"
#include "source/interactions/aistate.h"
#include "source/interactions/interactionstypes.h"
#include "source/map/maptypes.h"
#include "source/military/militarytypes.h"
#include "source/titles/titlestypes.h"
#include "source/world/worldcontext.h"

class CBorderingClanCache;
class CCommand;
class CGameWorldServices;
class CHintManager;
class CIdler;
class CMission;
class CObjective;
class CRetinueManager;
class CStatisticsSeries;
class CParser;
class CWriter;
struct SRecordTable;

// The world: one object that holds or points at everything that changes while a game runs, and the
// game-wide counters and switches. Its save record is the save game. Every subsystem reaches it through
// the one global instance (GetGameState).
class CGameState : public CPersistent {
public:
    // Number of values of the calendar cache.
    static constexpr int CALENDAR_VALUE_COUNT = 6;
    // Most entries of the clan standings.
    static constexpr int32_t MAX_CLAN_STANDINGS = 5;

    // A world with the construction values: empty lists, the default date, no provinces.
    CGameState();
    // Destroys what the world owns: its characters, wars, rebel factions, AI holders and spare war.
    ~CGameState() override;
    CGameState(const CGameState&) = delete;
    CGameState& operator=(const CGameState&) = delete;

    // ---- Save record ----

    // The fields of the save record in their written order (numbered keys written by a row without a
    // key of its own, read by ReadField's fallback).
    static SRecordTable Table();
    // Writes the save record, key by key in its fixed order.
    void WriteFields(CWriter& writer) const override;
    // Reads one key of the save record. A "rel_" key reads held opinion modifiers; a number key reads the
    // province of that id when 0 < id < GetProvinceCount; any other key is logged and its value (a whole
    // block included) skipped.
    void ReadField(CParser& parser, int keyId) override;
    // Nothing: a read record is completed by the link pass of LoadSave (LinkAfterRead).
    void PostRead() override;
    // The number of entries of the province table.
    virtual int32_t GetProvinceCount() const { return static_cast<int32_t>(m_provinces.size()); }

    // Empties the world before a new game or a load (the players, the controller map, the interface
    // state, the date, the technology, the random check values and the province table stay).
    void Reset();
    // Reads a save record from the parser into this world, in one order (gamestateload.cpp): Reset and
    // the counters of a new load; every block read, the readers recording the ids they read; then one link
    // pass (LinkAfterRead) that ends with the validation. False, with the cause in GetLoadFailure, when
    // the reading stopped at a file exception or the file ended inside a block: nothing is linked, and
    // the world, read only partly, must be discarded or emptied.
    bool LoadSave(CParser& parser);
    // Why the save last read was refused (LoadSave, CheckSaveComplete); empty when it was not.
    const std::string& GetLoadFailure() const { return m_loadFailure; }
    // After LoadSave: true when the record holds what every save holds (a date, the characters, the
    // titles, the dynasties when the world has dynasties of its own, and its last statement); otherwise
    // false, with the cause in GetLoadFailure.
    bool CheckSaveComplete();
    // LoadSave and CheckSaveComplete of the parser's save, exceptions caught: false with the cause.
    bool ReadWholeSave(CParser& parser, std::string& failure);
    // Registers a character pointer slot, read by the parser's current statement, to be filled from the
    // reference once every character of the save being read exists; outside a load the slot is filled at
    // once.
    void DeferCharacterRef(CCharacter** slot, const CObjectRef& reference, const CParser& parser);
    // The reference of the player character that the save read names (resolved by the game set-up).
    const CNamedObjectRef& GetSavedPlayer() const { return m_savedPlayer; }

    // ---- Accessors ----

    bool IsWesternInfluenceActive() const { return m_westernInfluence; }
    void SetWesternInfluence(bool active) { m_westernInfluence = active; }
    bool IsWesternComplete() const { return m_westernComplete; }
    void SetWesternComplete(bool complete) { m_westernComplete = complete; }
    CCharacterManager& GetCharacterManager() { return m_characterManager; }
    const CCharacterManager& GetCharacterManager() const { return m_characterManager; }
    // The active and the ended wars, in order; the world owns them.
    const CList<CWar*>& GetWars() const { return m_wars; }
    const CList<CWar*>& GetEndedWars() const { return m_endedWars; }
    // Appends a war to the active or to the ended wars; the world takes it over.
    CWar* AddWar(std::unique_ptr<CWar> war);
    CWar* AddEndedWar(std::unique_ptr<CWar> war);
    // The missions in play, in creation order (gamestatemissions.cpp). The world owns them.
    const std::vector<std::unique_ptr<CMission>>& GetMissions() const { return m_missions; }
    void AddMission(std::unique_ptr<CMission> mission);
    // The day's mission step: a mission whose creation trigger no longer holds leaves the list; on the
    // first of the month the host then orders the AI lords' new missions (OfferMissions).
    void CheckMissions();
    // For every living lord no human plays, in list order, and every mission type, in load order, that
    // he may create (potential_creator), whose creation trigger holds in his scope and of which he holds
    // none: a create_mission_command with his scope as scope and root, posted by the host.
    void OfferMissions();
    const CList<SClanStanding>& GetClanStandings() const { return m_clanStandings; }
    // The province at the id; null outside the table.
    CProvince* GetProvince(int32_t id) const;
    // Clears the province table and copies the map's provinces in order; counts the land provinces
    // (positions above 0 whose template is land).
    void SetProvinces(const std::vector<CProvince*>& provinces);
    // The number of land provinces, counted by SetProvinces; a world without a map sets it directly.
    int32_t GetLandProvinceCount() const { return m_world.GetLandProvinceCount(); }
    void SetLandProvinceCount(int32_t count) { m_world.SetLandProvinceCount(count); }
    bool IsLoadedFromSave() const { return m_loadedFromSave; }
    // The tutorial asked for: its number (from 1), 0 for none. Cleared when a game is set up or reset;
    // the in-game screen starts it.
    void SetTutorialRequest(int32_t number) { m_tutorialRequest = number > 0 ? number : 0; }
    int32_t GetTutorialRequest() const { return m_tutorialRequest; }
    void ClearLoadedFromSave() { m_loadedFromSave = false; }
    bool IsGameStarted() const { return m_world.IsGameStarted(); }
    // Stores the game-started flag.
    void SetGameStarted(bool started) { m_world.SetGameStarted(started); }
    // See CWorldLists::IsRealmRebuildEnabled.
    bool IsRealmRebuildEnabled() const;
    void SetRealmRebuildEnabled(bool enabled);
    // Returns the players-changed flag and clears it.
    bool TakePlayersChanged();
    // The current interface state (not owned), or null.
    CIdler* GetInterfaceState() const { return m_interfaceState; }
    // Stores the current interface state.
    void SetInterfaceState(CIdler* state) { m_interfaceState = state; }
    CDate GetDate() const { return m_world.GetDate(); }
    // The narrow view of this world (date, started flag, counts) that code below the game state reads
    // through GetWorldContext while this world is the global instance.
    const CWorldContext& GetWorldContext() const { return m_world; }
    // This world's services (session role, players, id counters, lists), installed with its context while
    // it is the global instance.
    CGameWorldServices& GetWorldServices() { return *m_services; }
    // Sets the date and refreshes the calendar cache.
    void SetDate(CDate date);
    // A value of the calendar cache: year, days of the month, day of the month, day of the year, month,
    // day number since year 0 (index 0 to 5).
    int32_t GetCalendarValue(int index) const;
    int32_t GetTechnology() const { return m_technology; }
    void SetTechnology(int32_t technology) { m_technology = technology; }
    int32_t GetSpeed() const { return m_speed; }
    CPersistentList& GetFlags() { return m_flags; }
    int32_t GetStatisticsSampleIndex() const { return m_statisticsSampleIndex; }
    // The running year's counts of wars, peace, marriages, births, deaths and decisions.
    CChronicle& GetChronicle() { return m_chronicle; }
    // The yearly series of the dynasties' realm sizes, in their last sorted order.
    const std::vector<std::unique_ptr<CStatisticsSeries>>& GetStatistics() const { return m_statistics; }
    // When a game starts without series: the first recording.
    void StartStatistics();
    bool HasShownEndScreen() const { return m_endScreenShown; }
    void SetEndScreenShown(bool shown) { m_endScreenShown = shown; }
    // The running combats (always present).
    CCombatManager& GetCombatManager() const { return *m_combatManager; }
    // The ronin bands and retinue recruitments (always present).
    CRetinueManager& GetRetinueManager() const { return *m_retinueManager; }
    // The hints of "hints.txt" (always present; a loaded game takes over the one it replaces).
    CHintManager* GetHintManager() const { return m_hintManager.get(); }
    // The spare war (created by the reset), or null.
    CWar* GetSpareWar() const { return m_spareWar.get(); }
    // True while a reset runs; the combat code and the modifier recalculation read them.
    bool IsResetting() const { return m_resetting; }
    bool IsModifierResetActive() const { return m_modifierReset; }
    // The random check values (the shared generator's draw count and seed first).
    const std::vector<int32_t>& GetRandomCheckValues() const { return m_randomCheckValues; }
    // The game's start date.
    CDate GetGameStartDate() const { return m_gameStartDate; }
    // The generators of this machine alone (never for synchronised draws).
    CRandom& GetLocalRandom() { return m_localRandom; }

    // ---- Session role ----

    // Tells the game state the role of this machine in the session: whether it orders the commands
    // (host) and its machine id. Until told: not the host, machine id 0.
    void SetSessionRole(bool host, int32_t machineId);
    bool IsHost() const { return m_host; }
    int32_t GetMachineId() const { return m_machineId; }
    // Installs the AI holder hooks (process-wide).
    static void SetAIHolderHooks(const SAIHolderHooks& hooks);

    // ---- Players and controllers ----

    // The first record of this machine's id, else the default record.
    const CPlayerInfo& GetLocalPlayer() const;
    // The first record with the machine id, else the default record.
    const CPlayerInfo& FindPlayerByMachineId(int32_t machineId) const;
    // Appends a copy of the record.
    void AddPlayer(const CPlayerInfo& player);
    // Removes the first record with the record's machine id (nothing when none).
    void RemovePlayer(const CPlayerInfo& player);
    // Removes every record, empties the controller map, no local player character.
    void ClearPlayers();
    // Empties the controller map and gives every record the null character.
    void ResetPlayerCharacters();
    // Every record with the machine id gets -1.
    void ClearMachineId(int32_t machineId);
    const CList<CPlayerInfo>& GetPlayers() const { return m_players; }
    // Mutable access to the records (the chat buttons and the lobby change them in place).
    CList<CPlayerInfo>& GetPlayers() { return m_players; }
    const CPlayerInfo& GetDefaultPlayer() const { return m_defaultPlayer; }
    // True when the controller map has no entry for the character's id or the entry is 0.
    bool IsAIControlled(const CCharacter* character) const;
    // The controller of the character id; 0 when it has no entry.
    int32_t GetController(uint32_t characterId) const;
    // Hands the character to a controller (0 the AI, 1 this machine's player, 2 another machine's).
    void SetController(const CObjectRef& character, int32_t controller);
    // Takes a dying or leaving character from the humans and, on the host, its AI holder away.
    void RemoveHumanController(const CObjectRef& character);
    // A player's character died: the heir (new character) takes over the old one's controller.
    void TransferPlayerCharacter(const CObjectRef& newCharacter, const CId& oldId);
    // Resolves the reference and makes the character the local player character.
    void SetLocalPlayerCharacter(const CObjectRef& character);
    // The character of this machine's player; the null character when none.
    CCharacter* GetPlayerCharacter() const;
    // At launch: every playable character that no player holds goes back to the AI.
    void ReleaseOrphanControllers();
    // When the in-game screen is made, on the host: builds the AI holders of the AI-run playable characters.
    void StartAI();
    // Makes and releases AI holders so that they match the playable characters the AI runs, as StartAI
    // would make them: called at the end of each day.
    void SyncAIHolders();
    // The AI holder of the character id, or null.
    CCharacterAI* GetAIHolder(uint32_t characterId) const;
    // SyncAIHolders over every holder and every living character, and over the characters of the ids
    // alone (sorted and without repeats): the same releases and creations, in the same order, when every
    // other character stands as the last sync left him.
    void SyncAllAIHolders(CDate today);
    void SyncChangedAIHolders(const std::vector<uint32_t>& ids, CDate today);
    // The character of an AI holder's id, as GetCharacterById finds him (the null character for none).
    CCharacter* FindAIHolderCharacter(uint32_t characterId) const;
    // A mark per entry of the holder table: 1 where `test` holds of its character on the day (one whose
    // id names nobody is the shared null character).
    std::vector<uint8_t> MarkAIHolders(bool (*test)(const CCharacter*, CDate), CDate today) const;
    // The AI work queue and the released holders.
    const std::vector<CCharacterAI*>& GetAIQueue() const { return m_aiQueue; }
    // Empties the AI queue without running it (a bench that runs and times the holders itself).
    void ClearAIQueue() { m_aiQueue.clear(); }
    const CList<CCharacterAI*>& GetReleasedAIHolders() const { return m_releasedAIHolders; }
    // Appends the holder to the AI work queue.
    void QueueAIHolder(CCharacterAI* holder);
    // Destroys the released holders and takes every one of them out of the AI work queue first, so that
    // the queue never runs a destroyed holder.
    void DestroyReleasedAIHolders();

    // ---- Units ----

    // Appends the unit's id to the pending deletions.
    void MarkUnitForDeletion(const CUnit* unit);
    const CList<CId>& GetPendingUnitDeletions() const { return m_pendingUnitDeletions; }
    // Removes the unit from the world and destroys it.
    void DeleteUnit(CUnit* unit);
    // Destroys every unit of every character (a world emptied or destroyed leaves none registered).
    void DeleteAllUnits();
    bool IsDeletingUnit() const { return m_deletingUnit; }
    // The next unit and regiment numbers (ids of types 41 and 42).
    int32_t TakeNextUnitId() { return ++m_nextUnitId; }
    int32_t TakeNextRegimentId() { return ++m_nextRegimentId; }
    int32_t GetNextUnitId() const { return m_nextUnitId; }
    int32_t GetNextRegimentId() const { return m_nextRegimentId; }
    // Raises the counter of the id's type (41 or 42) to its number.
    void RaiseUnitIdCounter(const CId& id);

    // ---- Wars ----

    // Moves every active war with an empty side, after removing its remaining parties, to the ended
    // wars. Always ends.
    void EndEmptyWars();
    // True when an active or ended war has exactly the name.
    bool IsWarNameUsed(const std::string& name) const;

    // ---- Rebel factions ----

    // Creates a rebel faction with the next rebel faction id (type 39) and appends it.
    CRebelFaction* CreateRebelFaction();
    const std::vector<std::unique_ptr<CRebelFaction>>& GetRebelFactions() const { return m_rebelFactions; }
    // The first faction whose armies hold the unit's id, else null.
    CRebelFaction* FindRebelFactionOfUnit(const CUnit* unit) const;
    // The first faction that holds the province, else null.
    CRebelFaction* FindRebelFactionOfProvince(const CProvince* province) const;

    // ---- Map objects ----

    // Appends the object unless it is listed; nothing while the local player character is not valid.
    void AddMapObject(CMapObject* object);
    // Removes every object of the kind.
    void RemoveMapObjectsOfKind(int32_t kind);
    void RemoveMapObject(CMapObject* object) { m_mapObjects.Remove(object); }
    void ClearMapObjects() { m_mapObjects.Clear(); }
    const CList<CMapObject*>& GetMapObjects() const { return m_mapObjects; }

    // ---- Victory race ----

    // Starts a claim of the character when none is active.
    void StartClaim(CCharacter* character);
    // The claim's daily check (claimant gone, dead or below the share) and the victory at the claim date.
    void UpdateClaim();
    // Ranks the living clan leaders by their realms' provinces (at most five entries) and derives the
    // leading clan, the local player's share and a sole remaining clan's victory.
    void UpdateClanStandings();
    // The same from the living clan leaders that have a standing, in the order of the living list, each
    // with his count of GetClanStandingProvinces (0 or more).
    void UpdateClanStandings(const std::vector<SClanStanding>& leaders);
    // The provinces of the character's realm when he is a living clan leader outside the rebels, else -1.
    int32_t GetClanStandingProvinces(const CCharacter* character) const;
    // The character of the first standings entry, else the null character.
    CCharacter* GetStandingsLeader() const;
    CCharacter* GetLeadingClan() const;
    int32_t GetLocalPlayerShare() const { return m_localPlayerShare; }
    bool IsClaimActive() const { return m_claimActive; }
    CDate GetClaimDate() const { return m_claimDate; }
    CCharacter* GetClaimant() const;
    bool IsVictory() const { return m_victory; }

    // ---- Western provinces ----

    // True when western × 1000 × 1000 / (entries × 1000) is above the ratio in thousandths; false for no
    // entries.
    static bool IsWesternRatioReached(int32_t westernCount, int32_t entryCount, int32_t ratioThousandths);
    // Sets the province's own western flag, then recomputes the all-western switch
    // (RecomputeWesternComplete).
    void SetProvinceWestern(CProvince* province, bool western);
    // The all-western switch: on when more than half of the provinces of the table (the null province 0
    // left out) have their own western flag set.
    void RecomputeWesternComplete();

    // ---- Time: clock, daily tick and daily update ----

    // Number of speeds; the speed index runs from 0 to SPEED_COUNT - 1.
    static constexpr int32_t SPEED_COUNT = 5;
    // Seconds of frame time per game day at the speed (clamped to 0..4): 1.6, 0.8, 0.4, 0.2, 0.001.
    static float GetSecondsPerDay(int32_t speed);
    // Stores the speed clamped to 0..4 and returns the stored value.
    int32_t SetSpeed(int32_t speed);
    // Adds the frame's seconds to the clock. On the host, with no daily tick running and an empty AI work
    // queue, a clock that has reached the seconds per day of the speed posts one daily_tick carrying the
    // random check values and starts again from 0. Called by the in-game screen each unpaused frame.
    void UpdateClock(float frameSeconds);
    // Seconds of frame time since the last posted daily_tick.
    float GetClockAccumulator() const { return m_clockAccumulator; }
    // True from the first to the last step of DailyTick.
    bool IsDailyTickInProgress() const { return m_dailyTickInProgress; }
    // The platform clock's time when the daily tick started or a frame was last drawn during it.
    double GetLastTickTime() const { return m_lastTickTime; }
    // True once a mismatch of the random check values was reported in this game.
    bool IsOutOfStepReported() const { return m_outOfStepReported; }
    // Sets the first two random check values to the shared generator's draw count and seed.
    void StoreRandomCheckValues();
    // One game day on this machine (the daily_tick command's Execute): client_ping, the date one day on,
    // the out-of-step check against the host's check values (logged; the host's seed and draw count are
    // adopted), the new check values, the daily update, the monthly and yearly steps at their turns and
    // the deletion of the units marked during the day.
    void DailyTick(const std::vector<int32_t>& hostValues);
    // Simulates one day of the world in the fixed order of the day's steps (the table of gamestateday.cpp,
    // run by CDayScheduler).
    void DailyUpdate();
    // The steps at the turn of a month: every province but position 0, in table order.
    void MonthlyUpdate();
    // The step at the turn of a year: the dynasty statistics.
    void YearlyUpdate();
    // Deletes the units whose ids were marked for deletion during the day (the last step of a tick).
    void DeletePendingUnits();
    // Records one statistics sample per ruling dynasty and advances the sample index.
    void RecordDynastyStatistics();
    // Runs the AI holders' steps from the front of the work queue, in blocks of holders stepped in
    // parallel (RunAIBlock), until more than 0.05 seconds have passed, at least one block when the queue is
    // not empty; the holders of a block leave the queue when it ends. Called every frame. Without the time
    // limit (`timed` false) the whole queue runs as one block: where the commands posted meanwhile execute
    // must not hang on the machine's speed when a run has to come out the same every time. Each holder
    // draws from its own stream of the day's key.
    void RunAIQueue(bool timed = true);
    // The whole steps of the queue's holders [begin, end): in parallel but for the King's defences in
    // which a plan steps (those of one clan one after another in queue order, on one thread, beside the
    // other clans' and the rest of the other holders' steps); the orders and log lines of each step follow
    // in queue order after.
    void RunAIBlock(size_t begin, size_t end, uint64_t dayKey);
    uint64_t GetAIDayKey() const { return m_aiDayKey; }
    // The blocks the timed runs of the AI queue ran, and the longest of them in seconds.
    struct SAIBlockStats {
        int64_t m_blocks = 0;
        double m_longest = 0.0;
    };
    const SAIBlockStats& GetAIBlockStats() const { return m_aiBlockStats; }
    // The least holders of the first block of a timed run of the queue: a few for each thread of the
    // parallel passes.
    static size_t GetAITimedBlockSize();
    // The start of a run of the AI queue: the AI's day tables are gathered anew (commands executed since
    // the last run may have changed owners).
    void PrepareAIRun();
    // During a daily tick with smoothing on: when the smoothing interval of the speed has passed since the
    // last drawing, runs one frame of the main loop (without executing commands).
    void SmoothFrame();

    // Posts a command of the game state to the session. Takes ownership.
    typedef void (*CommandPoster)(CCommand* command);
    // Installs where the game state's commands go; null restores the default, the application's session
    // (commands are dropped, with a log line, while no application exists).
    static void SetCommandPoster(CommandPoster poster);
    // Hands the command to the installed poster (owned from here on).
    static void PostCommand(CCommand* command);
    // True when a poster is installed or the application has a session.
    static bool HasCommandSink();
    // Runs one frame of the main loop from inside a long daily update.
    typedef void (*FrameRunner)();
    // Installs the frame runner; null restores the default, the application's RunFrame(false).
    static void SetFrameRunner(FrameRunner runner);
    // The smoothing switch (on at start): while off, no frame is drawn during a daily update.
    static void SetSmoothingEnabled(bool enabled);
    static bool IsSmoothingEnabled();
    // The number of threads of the daily update's parallel passes (the threads= option); 0 or less lets
    // the task scheduler choose. Kept for the rest of the process, or until set again.
    static void SetParallelThreadCount(int32_t count);
    // The fewest characters a pass of the daily update shares out among threads (the parallel_min=
    // option; GetParallelPassMinimum); less than 0 sets the default back. Kept for the rest of the
    // process, or until set again.
    static void SetParallelPassMinimum(int32_t count);
    // For tests: the AI queue runs its blocks' defences by group also where it runs them on one thread,
    // the groups (of each block) in the reverse order of their first defences, where the results must be
    // those of any order (off at start).
    static void SetAIDefenceGroupsReversed(bool reversed);

private:
    // Points the world context at this game state's own western switches and the services' lists at its
    // province table.
    void BindWorldContext();
    // Rebuilds the random check values from the shared generator and, with random logging on, the world.
    void RebuildRandomCheckValues();
    // The out-of-step report of differing check values and the adoption of the host's generator state.
    void ReportOutOfStep(const std::vector<int32_t>& hostValues);
    // The AI step of the daily update: every valid, living AI-held character's holder joins the queue.
    void FillAIQueue();
    // The key of a day's AI steps: two draws of the AI generator (0 without one).
    static uint64_t DrawAIDayKey();
    // How many holders of the AI queue the last timed run stepped in `seconds`, at the pace of its slowest
    // block (0 when none was measured; at most the queue).
    size_t HoldersInTime(double seconds) const;

private:
    // The steps of the day's table (gamestateday.cpp) run the game state's own steps.
    friend class CDaySteps;

    // Reads the value of a statement that must be a block into the object; anything else is skipped.
    static void ReadBlock(CParser& parser, CPersistent& object);
    // The other keys: "rel_" blocks and province blocks.
    void ReadOtherField(CParser& parser);
    bool ReadIdCounter(CParser& parser, const std::string& key);
    // An active or ended war of the record, kept for the link pass.
    void ReadWarField(CParser& parser);
    // One saved "mission" block appended to the missions; a key without a block is logged and skipped.
    void ReadMissionField(CParser& parser);
    // Records the statements that every save holds (CheckSaveComplete).
    void NoteSaveKey(const CParser& parser, int keyId);
    // The link pass of a read save in its documented order, then the validation of the characters and
    // the realms a started game has (gamestateload.cpp); `fileName` names the save in the log lines of
    // references that name nothing.
    void LinkAfterRead(const std::string& fileName);
    // The wars read: their parties, then the world keeps them (an active war only with both sides).
    void LinkReadWars();
    // Gives each army read at the top level to the first rebel faction that lists its id; one that no
    // faction lists, or that has an owner, is logged and deleted. Appends those kept to `armies`.
    void LinkReadUnheldArmies(const std::string& fileName, std::vector<CUnit*>& armies);
    // Hands each ambition or plot read to its owner, once the characters are linked; one of no valid type
    // or owner is logged with file and line and dropped.
    void LinkReadObjectives(const std::string& fileName);
    // The "active_objective" statement of a save.
    void ReadActiveObjective(CParser& parser);
    void HandReadObjective(std::unique_ptr<CObjective> objective, const std::string& fileName, int32_t line);
    // A refused read: the ids and wars waiting for links are forgotten.
    void AbandonRead();
    // Reads the held opinion modifiers of a "rel_" block.
    void ReadRelations(CParser& parser, uint32_t ownerId);
    // Refreshes the calendar cache from the date.
    void RefreshCalendarCache();
    // Takes the holder of the character id out of the AI holders, disables it, detaches it and puts it
    // on the released list.
    void ReleaseAIHolder(uint32_t characterId);
    // Makes, attaches and stores a holder for the character unless he has one.
    void CreateAIHolder(CCharacter* character);
    // Moves the war's remaining parties out (attackers, then defenders).
    static void RemoveAllParties(CWar* war);
    // The AI holder hooks (process-wide).
    static SAIHolderHooks& AIHolderHooks();
    // Destroys the AI holders (detaching them from their characters when detachLedgers) and empties the
    // holders and the AI work queue.
    void DestroyAIHolders(bool detachLedgers);
    // Writes the controller of the character id into m_controllers (the AI's by removing the entry).
    void SetControllerEntry(uint32_t characterId, int32_t controller);

    bool m_westernInfluence = false;
    bool m_westernComplete = false;
    std::vector<std::unique_ptr<CRebelFaction>> m_rebelFactions;
    CCharacterManager m_characterManager;
    CList<CPlayerInfo> m_players;
    CPlayerInfo m_defaultPlayer;
    bool m_playersChanged = false;
    std::vector<CProvince*> m_provinces;
    // The characters a player controls, by id: a character not listed is the AI's (SetControllerEntry
    // keeps no entry for the AI).
    std::map<int32_t, int32_t> m_controllers;
    // The AI holders by character id, in id order: looked up by binary search, and read as one array by
    // the parallel passes over them.
    AIHolderTable m_aiHolders;
    std::vector<CCharacterAI*> m_aiQueue;
    // The key of the day's AI steps, drawn when the day fills the queue: each holder draws from its own
    // stream of it (CAIDrawStream), however the queue's runs cut the day's steps.
    uint64_t m_aiDayKey = 0;
    SAIBlockStats m_aiBlockStats;
    // The time per holder of the slowest block of the last timed run of the AI queue (0: none measured).
    double m_aiHolderSeconds = 0.0;
    // The AI's own generator, seeded from the game's seed when the AI starts.
    CAIGenerator m_aiGenerator;
    // True while the AI holders match the playable characters as of the last SyncAIHolders, and no
    // holder or controller changed since: the next sync then looks only at the characters whose
    // playability or filing changed (CCharacterManager::TakeHolderChanges).
    bool m_aiHoldersFollowed = false;
    // The AI state a save held, put back into the holders when the AI starts.
    std::shared_ptr<CAIStateBlock> m_readAIState;
    CList<CCharacterAI*> m_releasedAIHolders;
    bool m_modifierReset = false;
    // The date, the started flag and the land-province count.
    CWorldContext m_world;
    std::unique_ptr<CGameWorldServices> m_services;
    int32_t m_calendar[CALENDAR_VALUE_COUNT] = {};
    int32_t m_technology = 0;
    float m_clockAccumulator = 0.0f;
    CIdler* m_interfaceState = nullptr;
    int32_t m_speed = 0;
    CList<CId> m_pendingUnitDeletions;
    // Every war of the world; the two lists order them.
    std::vector<std::unique_ptr<CWar>> m_ownedWars;
    CList<CWar*> m_wars;
    CList<CWar*> m_endedWars;
    std::unique_ptr<CWar> m_spareWar;
    std::vector<std::unique_ptr<CMission>> m_missions;
    std::unique_ptr<CCombatManager> m_combatManager;
    std::unique_ptr<CRetinueManager> m_retinueManager;
    std::unique_ptr<CHintManager> m_hintManager;
    // The bordering clans' lists of pass A, kept from day to day and made again only when what they read
    // changed (made on the first day).
    std::unique_ptr<CBorderingClanCache> m_borderingClans;
    CCharacter* m_localPlayerCharacter = nullptr;
    CNamedObjectRef m_savedPlayer;
    std::vector<int32_t> m_randomCheckValues;
    bool m_deletingUnit = false;
    bool m_outOfStepReported = false;
    CRandom m_localRandom;
    CLcgRandom m_lcgRandom;
    CRandom m_timeRandom;
    int32_t m_nextUnitId = 0;
    int32_t m_nextRegimentId = 0;
    CList<CMapObject*> m_mapObjects;
    CPersistentList m_flags;
    CList<SClanStanding> m_clanStandings;
    CCharacter* m_leadingClan = nullptr;
    int32_t m_localPlayerShare = 0;
    bool m_claimActive = false;
    CDate m_claimDate;
    CCharacter* m_claimant = nullptr;
    bool m_victory = false;
    bool m_dailyTickInProgress = false;
    double m_lastTickTime = 0.0;
    int32_t m_statisticsSampleIndex = 0;
    CChronicle m_chronicle;
    std::vector<std::unique_ptr<CStatisticsSeries>> m_statistics;
    CDate m_gameStartDate;
    bool m_endScreenShown = false;
    bool m_loadedFromSave = false;
    int32_t m_tutorialRequest = 0;
    bool m_resetting = false;

    // The session role (SetSessionRole).
    bool m_host = false;
    int32_t m_machineId = 0;
    // Set when a save record's date was read.
    bool m_dateRead = false;
    // The claimant's id read from a save, resolved when the whole record has been read.
    CId m_savedClaimant;
    CId m_savedLeadingClan;
    // The wars of a save being read (true: an ended war), until the link pass.
    std::vector<std::pair<std::unique_ptr<CWar>, bool>> m_readWars;
    // The armies of the save's top level (rebel armies that no character holds) with their lines, until
    // the link pass gives them to the factions that list them.
    std::vector<std::pair<CUnit*, int32_t>> m_readUnheldArmies;
    // The ambitions and plots of the save being read with their lines, until the link pass hands each to
    // its owner.
    std::vector<std::pair<std::unique_ptr<CObjective>, int32_t>> m_readObjectives;
    // The statements of every save that the record read holds (see gamestateload.cpp).
    uint32_t m_readSaveKeys = 0;
    std::string m_loadFailure;

public:
    // Setup: starting, loading and resetting a game

    // Start-up setup: no interface state, not loaded, not started; Reset; the rebel factions; the map's
    // provinces when a map exists; the region colours, given to the map's regions in order.
    void Setup();
    // Loads the text save game at the path into this world. A file that cannot be opened raises
    // CFileException before anything changes; a file that is not whole (ReadSaveFileWhole: cut short,
    // lacking a block every save holds) is refused before anything changes. A save refused later while
    // reading (ReadWholeSave: a file exception) empties the world again (Reset, rebel factions, counters)
    // so that no half-loaded game remains. A refusal is logged, its cause kept in GetLoadFailure, and
    // false returned. After a load in a game that is not multiplayer this machine's player takes the
    // saved player character (ClaimSavedPlayer).
    bool LoadSaveFromFile(const std::string& path);
    // Single player: when the saved player reference names a character, posts set_controller that moves
    // this machine's player from the local player character to it, and shows its first province.
    void ClaimSavedPlayer();
    // One rebel faction record per rebel type, in the order of the rebel types.
    void CreateRebelFactions();
    // Reads "region_colors.txt" of the common data directory (by the mod's mode) into the region colour
    // list, which it empties first. A file that cannot be opened leaves the list empty (logged).
    void ReadRegionColours();
    // The same from a file (false when it cannot be opened) or from a parser: every value of a `color`
    // key appended in file order; a `color` that is not a colour block is logged and appended as white, so
    // that the colours after it stay with their regions; other keys are passed over.
    bool ReadRegionColours(const std::string& path);
    void ReadRegionColours(CParser& parser);
    // The region colour list, in file order.
    const std::vector<CColor>& GetRegionColours() const { return m_regionColours; }
    // Records the clans of the playable characters and runs their daily step (start of a game, new
    // historical date).
    void UpdateRealms();
    // The dynasties when a game starts: the extinction sweep (which runs again on every first of the
    // month); the missing coats of arms are generated here once coats of arms exist.
    void StartDynasties();
    // The titles when a new game starts: each enacts its historical laws, and a title left without a
    // succession law takes the first possible one. A loaded game keeps the laws it saved.
    void StartTitleLaws();
    // A new game (not a loaded one): vacant titles get holders, dead holders die.
    void StartVacantTitles();
    // Every council is emptied, then every living holder of an office sits in his host's council, in the
    // order of the living characters. The link pass of a load seats them so; a new game does too, for its
    // history gives some offices before it gives their holders an employer.
    void SeatCouncils();
    // The game's end date (set by the sethistoricaldate command; the default date until then), also
    // readable through the world context.
    CDate GetEndDate() const { return m_endDate; }
    void SetEndDate(CDate date) {
        m_endDate = date;
        m_world.SetEndDate(date);
    }

private:
    std::vector<CColor> m_regionColours;
    CDate m_endDate;

    // Takes the world's characters, armies, regiments and rebel factions out of the id registry (false) or
    // puts them back (true): a save read while this world lives must find nothing of it, since it goes
    // once the save is read.
    void SetFoundById(bool found);
    // Lists the armies of the world's characters in their provinces again (after a save read over the world
    // emptied the provinces' lists, which outlive the world).
    void RelistUnits();

    friend bool LoadSaveGameFile(const std::string& path);
};
