// CHistoryDatabase: every history read from the "history" data directory of the game and the mod, and
// its application between two dates (start-up, reset, bookmarks, game start).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/list.h"
#include "source/history/historytypes.h"

class CCharacter;
class CCharacterManager;
class CDate;
class CWar;

// One instance, created on first use. It owns the province, title and global histories, the diplomatic
// history, the war aggregate and the wars that history creates; the character histories are listed here
// and owned with their characters' files until Reset.
class CHistoryDatabase {
public:
    // The instance, created empty on first use.
    static CHistoryDatabase* GetInstance();
    // Forgets the histories of the instance (when it exists) and deletes it; the characters stay the
    // world's.
    static void DestroyInstance();
    // The running world's characters, whom history makes and changes; null while no world runs.
    static CCharacterManager* GetWorldCharacters();

    CHistoryDatabase();
    ~CHistoryDatabase();
    CHistoryDatabase(const CHistoryDatabase&) = delete;
    CHistoryDatabase& operator=(const CHistoryDatabase&) = delete;

    // Reads every history file of the game and the mod by the history directory's mode: global files,
    // then characters (one new historical character per file, its id the file's number), provinces, titles,
    // diplomacy and wars. Empties the character manager first.
    void Load();
    // Applies history from one date to the other (backward when `to` is the earlier). Nothing when equal.
    void ExecuteHistory(const CDate& from, const CDate& to);
    // The two applications of start-up and reset: from -1.1.1 to 2.1.1 (every undated command and its
    // consequences), then from 2.1.1 to the date.
    void ExecuteFromStart(const CDate& date);
    // Deletes every history and every war read from files, empties the character manager and starts a new
    // diplomatic history.
    void Reset();
    // Reset without the characters: after a save was read, whose characters are the world's now.
    void ForgetHistories();
    // Takes the war out of the active, inactive and generated lists (the war is being destroyed).
    void RemoveWar(CWar* war);
    // Game start: see the new-game completion (dead holders, courts, history logs, wars).
    void FinishHistory(const CDate& date);

    // The container without owner that lists every dated block of every war.
    CHistory* GetWarAggregate() const { return m_warAggregate.get(); }
    // The wars made at game start (the world owns them).
    CList<CWar*>& GetGeneratedWars() { return m_generatedWars; }
    const CList<CWar*>& GetActiveWars() const { return m_activeWars; }
    const CList<CWar*>& GetInactiveWars() const { return m_inactiveWars; }
    // The history wars that had ended by the game start (the world's past wars).
    const CList<CWar*>& GetPastWars() const { return m_pastWars; }

    // The histories read: per province id (slot 0 included), per landed title index - 1, per global
    // file, per character file.
    const std::vector<std::unique_ptr<CHistory>>& GetProvinceHistories() const { return m_provinceHistories; }
    const std::vector<std::unique_ptr<CHistory>>& GetTitleHistories() const { return m_titleHistories; }
    const std::vector<std::unique_ptr<CHistory>>& GetGlobalHistories() const { return m_globalHistories; }
    // A character's history, owned; the character is the world's.
    struct SCharacterHistory {
        CCharacter* m_character;
        std::unique_ptr<CHistory> m_history;
    };
    const std::vector<SCharacterHistory>& GetCharacterHistories() const { return m_characterHistories; }
    CHistory* GetDiplomaticHistory() const { return m_diplomaticHistory.get(); }

private:
    // The steps of Load.
    void LoadCharacters(const std::vector<std::string>& paths);
    void LoadProvinces(const std::vector<std::string>& paths);
    void LoadTitles(const std::vector<std::string>& paths);
    void LoadDiplomacy(const std::vector<std::string>& paths);
    void LoadWars(const std::vector<std::string>& paths);
    void LoadGlobal(int32_t mode, const std::string& gameDirectory, const std::string& modDirectory);
    // The steps of ExecuteHistory.
    void FillVacantProvinceTitles();
    void RunCharacters(const CDate& from, const CDate& to);
    void StartCivilWars();
    void SortWars();
    // Deletes the containers and empties the vectors and lists.
    void DeleteHistories();

    std::vector<std::unique_ptr<CHistory>> m_provinceHistories;
    std::vector<std::unique_ptr<CHistory>> m_titleHistories;
    std::vector<std::unique_ptr<CHistory>> m_globalHistories;
    std::vector<SCharacterHistory> m_characterHistories;
    std::unique_ptr<CHistory> m_diplomaticHistory;
    std::unique_ptr<CHistory> m_warAggregate;
    CList<CWar*> m_activeWars;
    CList<CWar*> m_inactiveWars;
    CList<CWar*> m_generatedWars;
    CList<CWar*> m_pastWars;
};
