// CWorldHistoryKinds: the kinds of history of the running world (character, province, title, war,
// diplomatic and global histories), installed by default in the history database.
#pragma once

#include "source/history/historykinds.h"

class CWorldHistoryKinds : public CHistoryKinds {
public:
    CHistory* NewCharacterHistory(CCharacter* owner) const override;
    CHistory* NewProvinceHistory(CProvince* owner) const override;
    CHistory* NewTitleHistory(CLandedTitle* owner) const override;
    CHistory* NewGlobalHistoryFile() const override;
    CHistory* NewDiplomaticHistory() const override;
    CHistory* NewWarAggregate() const override;

    void ReadHostageFile(CHistory* diplomacy, CParser& parser) const override;
    // The war keeps its history (saved with it); its blocks are listed in the database's aggregate.
    int32_t ReadWar(CWar* war, CParser& parser) const override;
    void ExecuteDiplomacy(CHistory* diplomacy, const CDate& from, const CDate& to) const override;

    // A character's log is made on first use (and by the save reader through the character's
    // factory); provinces and titles keep no log of their own yet.
    CHistory* GetCharacterLog(CCharacter* character) const override;
    CHistory* GetProvinceLog(CProvince* province) const override;
    CHistory* GetTitleLog(CLandedTitle* title) const override;

    bool IsCivilWarLeader(const CCharacter* character) const override;
    bool IsCivilWarFollower(const CCharacter* character) const override;
    void ClearCivilWarLeader(CCharacter* character) const override;
    void ClearCivilWarFollower(CCharacter* character) const override;

    // The one instance; also gives the characters their history-log factory.
    static const CWorldHistoryKinds* GetInstance();
};
