// CHistoryKinds: what the history database needs of the kinds of history (characters, provinces, titles,
// wars, diplomacy, global files), so that the database reads and runs them without their headers.
#pragma once

#include <cstdint>

#include "source/history/historytypes.h"

class CCharacter;
class CDate;
class CLandedTitle;
class CParser;
class CProvince;
class CWar;

// One set for the program, installed by the kinds' own code (InstallHistoryKinds); tests install their
// own. Containers are created empty, owned by their object (or by none).
class CHistoryKinds {
public:
    virtual ~CHistoryKinds() = default;

    virtual CHistory* NewCharacterHistory(CCharacter* owner) const = 0;
    virtual CHistory* NewProvinceHistory(CProvince* owner) const = 0;
    virtual CHistory* NewTitleHistory(CLandedTitle* owner) const = 0;
    virtual CHistory* NewGlobalHistoryFile() const = 0;
    virtual CHistory* NewDiplomaticHistory() const = 0;
    // The container without owner that lists every dated block of every war.
    virtual CHistory* NewWarAggregate() const = 0;

    // Reads a diplomacy file (its hostage records) into the diplomatic history.
    virtual void ReadHostageFile(CHistory* diplomacy, CParser& parser) const = 0;
    // Reads the value of a war file's statement as the war's own history; answers its top-level entry
    // count.
    virtual int32_t ReadWar(CWar* war, CParser& parser) const = 0;

    // The diplomatic records by their own date rule (start and end dates).
    virtual void ExecuteDiplomacy(CHistory* diplomacy, const CDate& from, const CDate& to) const = 0;

    // The history log each character, province and landed title keeps of its own (filled at game start).
    virtual CHistory* GetCharacterLog(CCharacter* character) const = 0;
    virtual CHistory* GetProvinceLog(CProvince* province) const = 0;
    virtual CHistory* GetTitleLog(CLandedTitle* title) const = 0;

    // The civil-war marks that a character's history sets: the leader mark and the follower mark. Clear
    // takes one back.
    virtual bool IsCivilWarLeader(const CCharacter* character) const = 0;
    virtual bool IsCivilWarFollower(const CCharacter* character) const = 0;
    virtual void ClearCivilWarLeader(CCharacter* character) const = 0;
    virtual void ClearCivilWarFollower(CCharacter* character) const = 0;
};

// The installed kinds; null before any is installed (the database then reads no history).
const CHistoryKinds* GetHistoryKinds();
// Installs the kinds (null: none); the installer keeps them alive.
void SetHistoryKinds(const CHistoryKinds* kinds);
// Installs the running world's kinds (the program's start-up; tests that read real history).
void InstallWorldHistoryKinds();
